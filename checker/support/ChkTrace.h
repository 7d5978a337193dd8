// The checker's trace: time-stamped lines to memory or to the rotating trace
// files, the error blocks and the system error report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zep/ErrRec.h"
#include "Findings.h"

// Mode bits.
constexpr uint32_t CHKTRACE_MODE_SET = 0x1;
constexpr uint32_t CHKTRACE_MODE_ON = 0x2;
constexpr uint32_t CHKTRACE_MODE_FILE = 0x4;

void ChkTrace(const char* text);
// A line made by printf from format and the values, cut to 159 characters;
// made only with the trace on.
void ChkTraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ChkTraceText(const char* text, int ignored);
void ChkTraceStart(int id1, int id2, const char* name);
void ChkTraceReturn(int id1, int id2, const char* text);
void ChkTraceInt(const char* text, int32_t v);
void ChkTrace2Int(const char* text, int32_t a, int32_t b);
void ChkTrace3Int(const char* text, int32_t a, int32_t b, int32_t c);
void ChkTrace4Int(const char* text, int32_t a, int32_t b, int32_t c, int32_t d);
void ChkTraceUInt(const char* text, uint32_t v);
void ChkTrace2UInt(const char* text, uint32_t a, uint32_t b);
void ChkTrace3UInt(const char* text, uint32_t a, uint32_t b, uint32_t c);
void ChkTraceDouble(const char* text, double v);
void ChkTrace2Double(const char* text, double a, double b);
void ChkTrace3Double(const char* text, double a, double b, double c);
void ChkTrace4Double(const char* text, double a, double b, double c, double d);
void ChkTraceIdInt(int id, int32_t v);
void ChkTraceIdDouble(int id, double v);
void ChkTraceId2Int(int id, int32_t a, int32_t b);
void ChkTraceId2Double(int id, double a, double b);
void ChkTraceId3UInt(int id, uint32_t a, uint32_t b, uint32_t c);
void ChkTrace2DoubleOnly(double a, double b);
void ChkTraceTime(int phase, int slot, const char* name);

// Writes even with the trace off; raw into memory before the mode was set.
void ChkTraceLine(const char* text);
void ChkTraceHeader();
void SetChkTraceMode(uint32_t bits, int on);
void EndChkTrace();

void SetUnitError(Finding::Code code, uint32_t subCode, ErrRec* rec);
void SetScenarioError(uint32_t scenario, uint32_t subCode, ErrRec* rec);
void SetScenarioErrorKeepUnit(uint32_t scenario, uint32_t subCode, ErrRec* rec);
uint32_t GetScenarioErr(const ErrRec* rec);

// System error kinds.
constexpr int SYSERR_EXCEPTION = 0;
constexpr int SYSERR_NULL = 1;
constexpr int SYSERR_APPLICATION = 2;
int ReportSystemError(uint32_t code, uint32_t subCode, const char* place1, const char* place2,
                      int kind, long line);
int ReportNullError(uint32_t subCode, const char* place1, const char* place2, long line);

// ---- Inspection and reset (tests and library unload) ----------------------
uint32_t ChkTraceMode();
// Whether trace lines are written: a line built only for the trace is built
// only then.
inline bool ChkTraceOn() { return (ChkTraceMode() & CHKTRACE_MODE_ON) != 0; }
// The lines held in memory, as written.
std::vector<std::string> ChkTraceMemoryLines();
// Closes the file, frees the memory list and clears the mode: as at load.
void ChkTraceReset();
