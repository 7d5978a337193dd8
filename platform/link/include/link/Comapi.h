// The command header that begins every command message's data (60 bytes,
// big-endian, written and read field by field), its addresses, the RequestID
// checks, the response list and the 0x70xx codes: what the base side and the
// module side of the command API share.
//
//   ComapiHeader h;
//   if (DecodeComapiHeader(data, size, &h) && ComapiLengthFits(h, chainBytes)) ...
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "zep/CmmMsgBlock.h"

constexpr uint32_t COMAPI_HEADER_SIZE = 60;
constexpr uint32_t COMAPI_MAX_DATA = 81920000;
constexpr uint8_t COMAPI_MARKER = 0x40;
constexpr uint8_t COMAPI_COMMAND = 128;   // expects a response
constexpr uint8_t COMAPI_RESPONSE = 129;
constexpr uint8_t COMAPI_ASYNC = 130;     // no response
constexpr uint32_t COMAPI_REQUEST_SLOTS = 10;

// Address kinds (byte 0 of an address).
constexpr uint8_t COMAPI_KIND_MODULE = 0x00;
constexpr uint8_t COMAPI_KIND_PC = 0x04;
constexpr uint8_t COMAPI_KIND_APPLICATION = 0x80;

// 16 bytes: kind, six reserved bytes, module mask, host (big-endian),
// connection word (big-endian).
struct ComapiAddress {
    uint8_t kind = 0;
    uint8_t reserved[6] = {};
    uint8_t moduleMask = 0;
    uint32_t host = 0;
    uint32_t connection = 0;
};

struct ComapiHeader {
    uint8_t marker = COMAPI_MARKER;
    uint8_t requestType = 0;
    uint16_t reserved = 0;
    ComapiAddress destination;
    ComapiAddress source;
    uint32_t routing = 0;
    uint32_t commandCode = 0;
    uint32_t requestId = 0;
    uint32_t result = 0;
    uint32_t resultDetail = 0;
    uint32_t dataLength = 0;
};

// Field offsets in the header.
constexpr uint32_t COMAPI_OFF_TYPE = 1;
constexpr uint32_t COMAPI_OFF_DESTINATION = 4;
constexpr uint32_t COMAPI_OFF_SOURCE = 20;
constexpr uint32_t COMAPI_OFF_ROUTING = 36;
constexpr uint32_t COMAPI_OFF_COMMAND = 40;
constexpr uint32_t COMAPI_OFF_REQUEST = 44;
constexpr uint32_t COMAPI_OFF_RESULT = 48;
constexpr uint32_t COMAPI_OFF_DETAIL = 52;
constexpr uint32_t COMAPI_OFF_LENGTH = 56;

void EncodeComapiAddress(const ComapiAddress& a, uint8_t out[16]);
ComapiAddress DecodeComapiAddress(const uint8_t in[16]);
// The two 8-byte parts the API passes an address as.
ComapiAddress ComapiAddressFromParts(const uint8_t part1[8], const uint8_t part2[8]);

void EncodeComapiHeader(const ComapiHeader& h, uint8_t out[COMAPI_HEADER_SIZE]);
// false when fewer than 60 bytes are given.
bool DecodeComapiHeader(const uint8_t* in, size_t size, ComapiHeader* h);
// A response to h: addresses exchanged; routing, code and RequestID kept.
ComapiHeader ComapiResponseTo(const ComapiHeader& command, uint32_t result, uint32_t detail, uint32_t length);

// Bytes a message chain holds (the us_size of each block).
uint64_t ComapiChainBytes(const MsgBlock* first);
// Whether the chain holds a whole header and the data its length names.
bool ComapiMessageFits(const MsgBlock* first, ComapiHeader* h);

// RequestID = generation * 65536 + index. 0 when a response's id may be
// looked up; 0x7043 index 10 or more; 0x7044 generation 0.
inline uint16_t ComapiRequestIndex(uint32_t id) { return static_cast<uint16_t>(id & 0xFFFF); }
inline uint16_t ComapiRequestGeneration(uint32_t id) { return static_cast<uint16_t>(id >> 16); }
uint32_t ComapiCheckRequestId(uint32_t id);

// ---- The 0x70xx codes -----------------------------------------------------------
enum ComapiCode : uint32_t {
    COMAPI_E_RELEASE_REST = 0x7001,
    COMAPI_E_RELEASE_READ = 0x7002,
    COMAPI_E_RELEASE_HANDOVER = 0x7003,
    COMAPI_E_UNLINK_ANSWERED = 0x7004,
    COMAPI_E_RELEASE_ANSWERED = 0x7005,
    COMAPI_E_QUEUE_COMMAND = 0x7007,
    COMAPI_E_QUEUE_RESPONSE = 0x7009,
    COMAPI_E_WAKE = 0x700A,
    COMAPI_E_UNLINK_RESPONSE = 0x700C,
    COMAPI_E_ORDER_WIDTH = 0x700D,
    COMAPI_E_SLOTS_NO_RECORD = 0x700E,
    COMAPI_E_WAKE_NO_RECORD = 0x7010,
    COMAPI_E_RELEASE_UNCLAIMED = 0x7011,
    COMAPI_E_UNCLAIMED = 0x7022,
    COMAPI_E_SLOTS_SET = 0x7024,
    COMAPI_E_NO_AP = 0x7025,
    COMAPI_E_REQUEST_TYPE = 0x7026,
    COMAPI_E_HANDOVER = 0x702B,
    COMAPI_E_NO_ADDRESS = 0x702C,
    COMAPI_E_LENGTH = 0x702E,
    COMAPI_E_NO_DATA = 0x702F,
    COMAPI_E_NO_POINTER = 0x7031,
    COMAPI_E_REGISTRY_FULL = 0x7033,
    COMAPI_E_GROUP_TWICE = 0x7034,
    COMAPI_E_NOT_REGISTERED = 0x7035,
    COMAPI_E_BUFFER_SIZE = 0x7036,
    COMAPI_E_NOTHING = 0x7037,
    COMAPI_E_NOT_IN_QUEUE = 0x7038,
    COMAPI_E_NO_RESPONSE = 0x703A,
    COMAPI_E_PC_PORT = 0x7041,
    COMAPI_E_REQUEST_INDEX = 0x7043,
    COMAPI_E_REQUEST_GENERATION = 0x7044,
    COMAPI_E_DEST_KIND = 0x7045,
    COMAPI_E_DEST_HOST = 0x7047,
    COMAPI_E_SOURCE_KIND = 0x7048,
    COMAPI_E_NO_BLOCKS = 0x7049,
};

struct ComapiCodeRow {
    uint32_t code;
    bool fatal;
    const char* meaning;
};
std::span<const ComapiCodeRow> ComapiCodes();
// The row of a code; null when it is not one.
const ComapiCodeRow* FindComapiCode(uint32_t code);

// ---- Response list -------------------------------------------------------------------
// Responses waiting for their request, linked through the blocks' queue links.
// Not locked: the caller holds its lock.
class ComapiResponseList {
public:
    void Append(MsgBlock* msg);
    // Takes off the first response whose RequestID matches: 0x7037 on an empty
    // list, 0x703A without a match; 0 with *out set.
    uint32_t Take(uint32_t requestId, MsgBlock** out);
    bool Empty() const { return first_ == nullptr; }
    MsgBlock* First() const { return first_; }
    void Clear() { first_ = last_ = nullptr; }

private:
    MsgBlock* first_ = nullptr;
    MsgBlock* last_ = nullptr;
};

// ---- Request slots ----------------------------------------------------------------
// Ten slots; a slot's RequestID is its generation * 65536 + index. Nothing in
// the system claims one yet, so every generation stays 0.
struct ComapiRequestSlot {
    uint16_t eventFlag = 0;
    uint16_t index = 0;
    uint16_t generation = 0;
    uint32_t result = 0;
    uint32_t detail = 0;
};

class ComapiRequestSlots {
public:
    explicit ComapiRequestSlots(uint16_t firstFlag) : firstFlag_(firstFlag) {}
    // Sets the slots up; 0x7024 when they are set already (still a success).
    uint32_t Init();
    bool Ready() const { return count_ != 0; }
    void Reset() { count_ = 0; }
    // The claimed slot of a response's id, null when no request waits for it.
    // Check the id with ComapiCheckRequestId first.
    ComapiRequestSlot* Claimed(uint32_t requestId);
    const ComapiRequestSlot& Slot(uint32_t i) const { return slots_[i]; }
    uint16_t FirstFlag() const { return firstFlag_; }

private:
    uint16_t firstFlag_;
    uint32_t count_ = 0;
    uint16_t nextGeneration_ = 1;
    ComapiRequestSlot slots_[COMAPI_REQUEST_SLOTS];
};
