// Message blocks and their two pools.
//
// A block is a header and its data: 96 data bytes in a pool-1 block, 4096 in a
// pool-2 block. In the 32-bit layout the header is 64 bytes; here it holds
// real pointers and is larger (sizeof(MsgBlock)), while the data keep their
// sizes and follow the header at once, so the link-frame header (the last
// 20 bytes of the 32-byte message header area) and the data are one run of
// bytes, as the link layers expect. Never copy the struct to a socket or a file:
// the 32-byte area has its own byte view and little-endian accessors, and
// CMM_HeaderImage32 gives the 64-byte header of the 32-bit layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zep/ByteOrder.h"
#include "zep/ErrRec.h"

constexpr uint32_t CMM_HDR_AREA_SIZE = 32;     // message header area
constexpr uint32_t CMM_LINK_HDR_OFFSET = 12;   // link-frame header: last 5 words of the area
constexpr uint32_t CMM_LINK_HDR_SIZE = 20;
constexpr uint32_t CMM_WIRE_HEADER_SIZE = 64;  // the header in the 32-bit layout
constexpr uint32_t CMM_SMALL_DATA = 96;        // data bytes of a pool-1 block
constexpr uint32_t CMM_LARGE_DATA = 4096;      // data bytes of a pool-2 block
constexpr uint32_t CMM_SMALL_BLOCK_SIZE = 160;  // whole block in the 32-bit layout
constexpr uint32_t CMM_LARGE_BLOCK_SIZE = 4160;
constexpr uint32_t CMM_POOL1_BLOCKS = 100;
constexpr uint32_t CMM_POOL2_BLOCKS_BASE = 2000;
constexpr uint32_t CMM_POOL2_BLOCKS_CHECKER = 750;

// Codes of the pools.
constexpr uint32_t CMM_E_PARAM = 24913;       // 0x6151
constexpr uint32_t CMM_E_NO_BLOCKS = 24914;   // 0x6152
constexpr uint32_t CMM_E_FREE_LIST = 24915;   // 0x6153
constexpr uint32_t CMM_E_NOT_BLOCK = 24916;   // 0x6154
constexpr uint32_t CMM_E_ALREADY_FREE = 24917;  // 0x6155
constexpr uint32_t CMM_E_BUSY = 24918;        // 0x6156

struct MsgBlock {
    MsgBlock* pst_qnext;  // queue link 1; links the free list while the block is free
    MsgBlock* pst_qprev;  // queue link 2
    MsgBlock* pst_next;   // next block of the same message; null in the last
    uint8_t* pst_data;    // this block's data (the bytes behind the header)
    int16_t id_get_task;  // task that took the block
    uint16_t us_use;      // 1 taken, 0 free
    uint16_t us_poolNo;   // 1 or 2
    uint16_t us_size;     // data bytes used in this block
    int16_t id_send_mod;  // sender's module trace number (1 to 24)
    int16_t id_send_evt;  // event flag to raise at the receiver
    uint16_t us_msg_kind;
    uint16_t us_msg_type;
    uint8_t msg_header[CMM_HDR_AREA_SIZE];  // routing data; words 3..7 are the link-frame header

    // The data bytes behind the header.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    // Word i (0 to 7) and half-word i (0 to 15) of the message header area,
    // little-endian as on the wire.
    uint32_t HdrWord(int i) const { return zep::GetLe32(msg_header + 4 * i); }
    void SetHdrWord(int i, uint32_t v) { zep::PutLe32(msg_header + 4 * i, v); }
    uint16_t HdrHalf(int i) const { return zep::GetLe16(msg_header + 2 * i); }
    void SetHdrHalf(int i, uint16_t v) { zep::PutLe16(msg_header + 2 * i, v); }
    // The 20-byte link-frame header (area bytes 12 to 31); the data follow it.
    uint8_t* LinkFrameHeader() { return msg_header + CMM_LINK_HDR_OFFSET; }
    const uint8_t* LinkFrameHeader() const { return msg_header + CMM_LINK_HDR_OFFSET; }
};
static_assert(offsetof(MsgBlock, msg_header) + CMM_HDR_AREA_SIZE == sizeof(MsgBlock),
              "the message header area ends the header: the data follow it at once");
static_assert(sizeof(MsgBlock) % alignof(MsgBlock) == 0);

// Real strides of the pools' block arrays.
constexpr uint32_t CMM_SMALL_STRIDE = sizeof(MsgBlock) + CMM_SMALL_DATA;
constexpr uint32_t CMM_LARGE_STRIDE = sizeof(MsgBlock) + CMM_LARGE_DATA;

// Creates semaphore 109 (the checker keeps and frees one a previous start
// made) and builds both pools afresh (pool 2: 2000 blocks in the base process, 750 in
// the checker). 0 when the semaphore cannot be created.
int CMM_Init_Mem(ErrRec* err);
// Takes a chain of n blocks: 24913 bad pool or count, 24914 too few free,
// 24915 free list damaged.
int CMM_GetMem(uint16_t task, uint16_t poolNo, uint32_t count, MsgBlock** out, ErrRec* err);
// As CMM_GetMem, but 24918 while the pool is busy (more than 90 % used).
int CMM_GetMemEx(uint16_t task, uint16_t poolNo, uint32_t count, MsgBlock** out, ErrRec* err);
// Returns a whole chain: 24913 bad pool number or still queued, 24916 not a
// block of its pool, 24917 already free; nothing is released on a refusal.
int CMM_RelMem(MsgBlock* head, ErrRec* err);
// Base process: out[4] := free and used of pool 1, free and used of pool 2;
// 0 when *size < 16, else *size := 16. The checker: 0, nothing written.
int CMM_GetStatistics(uint32_t* out, uint32_t* size);

// ---- Port helpers -----------------------------------------------------------------
// The 32-bit value that stands for a pointer in texts and in the 64-byte header
// image: a pointer into pool 1 or 2 maps to a 32-bit address of the 32-bit
// layout (pool 1 from 0x01000000, pool 2 from 0x02000000, blocks 160 / 4160 bytes
// apart, data 64 bytes behind the block's start), so that "0x%08lX" prints the
// same relations between blocks and data; null is 0; any other pointer
// gives its low 32 bits.
uint32_t CMM_Addr32(const void* p);
// The header in the 32-bit layout (64 bytes, little-endian, pointers
// through CMM_Addr32): links at 0 and 4, pst_next 8, pst_data 12, id_get_task 16,
// us_use 18, us_poolNo 20, us_size 22, id_send_mod 24, id_send_evt 26,
// us_msg_kind 28, us_msg_type 30, message header area 32 to 63.
void CMM_HeaderImage32(const MsgBlock* block, uint8_t out[CMM_WIRE_HEADER_SIZE]);
// Pool state for tests and dumps (pool 1 or 2; false for another number).
struct CmmPoolState {
    uint32_t blocks, freeCount, usedCount;
    uint16_t busy;
    MsgBlock* firstFree;
    MsgBlock* lastFree;
    MsgBlock* firstBlock;
    uint32_t stride;
};
bool CMM_GetPoolState(uint16_t poolNo, CmmPoolState* state);
