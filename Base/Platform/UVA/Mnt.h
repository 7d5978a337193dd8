// MNT, the maintenance task: command group 0x1000 for service tools. 0x10000001
// answers the 1932-byte base report, 0x10000002 dumps the base trace to a file.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr int16_t MNT_FLAG = 992;
constexpr uint32_t MNT_REPORT_SIZE = 1932;
constexpr uint32_t MNT_COMMAND_SIZE = 128;
constexpr uint32_t MNT_REPLY_SIZE = 10240;
constexpr const char* MNT_TRACE_FILE = "/Kelo/User/Trace/M1/TrcB";
constexpr uint32_t MNT_TRACE_ADDRESS = 0xB0220000u;
constexpr uint32_t MNT_TRACE_SIZE = 0xE0000;

void MNT_Task(uint32_t arg);
int MNT_GetBaseReport(uint8_t* out, uint32_t* size, ErrRec* err);
int MNT_TraceDump(ErrRec* err);

// The fixed parts of the report: words and texts at their offsets.
struct MntWordsRow {
    uint32_t offset;
    uint32_t count;
    uint32_t words[11];
};
struct MntTextRow {
    uint32_t offset;
    uint32_t width;
    const char* text;
};
const MntWordsRow* MNT_WordRows(uint32_t* count);
const MntTextRow* MNT_TextRows(uint32_t* count);
