// The OS event trace: a ring of variable-length binary records of
// low-level events (event-flag sets and releases, markers and values) in one
// buffer of 814,064 bytes, with a 1024-byte head block. Base process only: in
// the checker variant OSTraceInit answers 0, the trace stays off and every
// writer does nothing.
//
// Port: the positions in the head block (end mark, oldest record, write
// position) are byte offsets from the buffer start (the buffer start is 0),
// not addresses.
#pragma once
#include <cstdint>

constexpr uint32_t OS_TRACE_BUFFER_SIZE = 814064;
constexpr uint32_t OS_TRACE_HEAD_SIZE = 1024;
constexpr uint32_t OS_TRACE_INDEX_POOL_ADDRESS = 0xB0200400u;

// Offsets of the head block.
constexpr uint32_t OS_TRACE_HEAD_WRAPPED = 0;
constexpr uint32_t OS_TRACE_HEAD_END_MARK = 4;
constexpr uint32_t OS_TRACE_HEAD_OLDEST = 8;
constexpr uint32_t OS_TRACE_HEAD_WRITE = 12;
constexpr uint32_t OS_TRACE_HEAD_HEAD_SIZE = 16;  // 1024
constexpr uint32_t OS_TRACE_HEAD_VERSION = 20;    // 0x20010
constexpr uint32_t OS_TRACE_HEAD_BUF_SIZE = 24;   // 814,064
constexpr uint32_t OS_TRACE_HEAD_LOST = 44;

// Common record head: kind (2), 0 (2), time low (4), time high (4).
constexpr uint32_t OS_TRACE_REC_HEAD = 12;
// Length of a record of a kind (1 to 12); 0 for any other kind.
uint32_t OSTraceRecordLength(uint32_t kind);

// Starts the trace; 0 when it was started already, for a negative count, when
// memory cannot be had, or in the checker variant.
int OSTraceInit(int16_t entries);

// Writers used by the program.
void OSTraceMark(const char* text);                             // kind 5
void OSTraceLogValue(uint16_t id, uint32_t value);              // kind 8
void OSTraceLogPair(uint16_t id, uint32_t value1, uint32_t value2);  // kind 11
// Writers of the event-flag operations.
void OSTraceFlagSet(uint16_t module, uint16_t flagId, uint16_t task);  // kind 3
void OSTraceFlagRelease(uint16_t waiterModule, uint16_t flagId, uint16_t setterModule,
                        uint16_t waiterTask, uint16_t setterTask);  // kind 4
// Writers that exist with no caller.
void OSTraceText1(uint16_t id, const char* text, uint16_t id2);  // kind 1
void OSTraceText2(uint16_t id, const char* text, uint16_t id2);  // kind 2
void OSTraceValue6(uint16_t id, uint32_t value);                 // kind 6
void OSTraceValues7(uint16_t id, uint32_t v1, uint32_t v2);      // kind 7
void OSTraceValues9(uint16_t id, uint32_t v1, uint32_t v2);      // kind 9
void OSTraceValues10(uint16_t id, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4);  // kind 10
void OSTraceValues12(uint16_t id, uint32_t v1, uint32_t v2, uint32_t v3);  // kind 12

// Head setters and the registration (nothing in the program calls them).
enum OSTraceHeadText : int {
    kTraceHeadText28 = 0,  // 16 bytes at 28
    kTraceHeadText48,      // 52 bytes at 48
    kTraceHeadText100,     // 12 bytes at 100
    kTraceHeadText116,     // 64 bytes at 116
    kTraceHeadText180,     // 16 bytes at 180
};
void OSTraceSetHeadText(OSTraceHeadText field, const char* text);
// which 0: the number at 112, 1: the number at 114.
void OSTraceSetHeadNumber(int which, uint16_t value);
// Fills the next empty entry of the index table; 0 when the table is full or
// the trace is not started.
int OSTraceRegister(uint16_t first, uint16_t second);

// Reading (no caller in the program; consumes the records): copies the oldest
// record to out (up to size bytes) and answers its length, 0 when there is none.
uint32_t OSTraceReadRecord(uint8_t* out, uint32_t size);

// ---- Port helpers: views for dumps and tests ---------------------------------
bool OSTraceIsEnabled();
// The head block (1024 bytes) and the ring buffer (814,064 bytes); null while
// the trace is off. Read them only while no writer runs.
const uint8_t* OSTraceHead();
const uint8_t* OSTraceBuffer();
// Entry i of the index table (0xFFFFFFFF when empty or out of range).
uint32_t OSTraceIndexEntry(int i);
