// The communication trace and the syslog of the base process.
// Both are off at start; the monitor's "trs" command and TRS_SwitchFiles switch
// them. Records go to memory buffers (for a maintenance dump) and, as text, to
// "TRS_LogTrace.txt" and "TRS_SysLog.txt" in the current folder.
//
// Port: the time value of the records and texts is the OS layer's millisecond
// counter (OSReadSystemTime, low word), as the texts' "msec" says and as the OS
// event trace stamps its records; the date and time of day come from the
// calendar clock in local time. Pointers in the texts ("0x%08lX") print
// CMM_Addr32 of the pointer (the block's address in the 32-bit layout).
#pragma once
#include <cstdint>
#include <ctime>

struct MsgBlock;

constexpr uint32_t TRS_TRACE_BUFFER_SIZE = 204700;
constexpr uint32_t TRS_TRACE_HEAD_SIZE = 28;
constexpr uint32_t TRS_TRACE_SLOT_SIZE = 128;
constexpr uint32_t TRS_TRACE_SLOTS = 1599;
constexpr uint32_t TRS_TRACE_RECORD_LIMIT = 1598;
constexpr uint32_t TRS_SYSLOG_BUFFER_SIZE = 102400;
constexpr const char* TRS_LOGTRACE_FILE = "TRS_LogTrace.txt";
constexpr const char* TRS_SYSLOG_FILE = "TRS_SysLog.txt";
constexpr int TRS_MODULES = 24;

// Modes: 0 off, 1 on, 2 on (shown as "disp").
constexpr uint8_t TRS_MODE_OFF = 0;
constexpr uint8_t TRS_MODE_ON = 1;
constexpr uint8_t TRS_MODE_DISP = 2;

// Both modes 0; creates semaphores 171 and 172 (the checker keeps and frees
// those a previous start made); writes the head of both trace buffers with the start time; indexes
// and the syslog offset 0.
void TRS_Init();
// One communication-trace record (nothing while the trace is off). direction 1:
// sent; any other: received. block may be null (a marker).
void TRS_WriteLogTrace(int16_t module, int16_t direction, MsgBlock* block);
// One syslog record (nothing while the syslog is off or for a null text).
void TRS_WriteSysLog(int16_t module, const char* text);
// Clears the record slots of both trace buffers and the syslog buffer; 0 when
// semaphore 171 is not had within 20000 ms.
int TRS_ClearBuffer();
// Base process: 0 trace off; 1 trace on and delete its file; 10 syslog off;
// 11 syslog on and delete its file; 1. The checker: 0, nothing changes.
int TRS_SwitchFiles(int operation);
// The monitor command "trs" (argv[0] is "trs"): "-o" / "-so" followed by
// "off", "on" or "disp" (any case). Answers 0.
int TRS_Command(int argc, const char* const argv[]);
// Module trace name (8 characters, blank-padded) of 1 to 24; "" for any other.
const char* TRS_ModuleName(int module);

// ---- Port helpers: state for dumps and tests ------------------------------------
uint8_t TRS_TraceMode();
uint8_t TRS_SysLogMode();
// Trace buffer 0 or 1 (TRS_TRACE_BUFFER_SIZE bytes); the buffer and record
// index the next record goes to.
const uint8_t* TRS_TraceBuffer(int which);
int TRS_CurrentBuffer();
uint32_t TRS_RecordIndex();
const uint8_t* TRS_SysLogBuffer();
uint32_t TRS_SysLogOffset();
// The clock of the logs: the 32-bit time value and the local date and time,
// read once per record. Null restores the real one.
using TrsClock = void (*)(uint32_t* value, std::tm* local);
void TRS_SetClockForTest(TrsClock clock);
