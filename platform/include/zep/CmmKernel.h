// Kernel start, system down and the console of the base process.
#pragma once
#include <cstdint>

#if defined(__GNUC__)
#define ZEP_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZEP_PRINTF_FORMAT(fmt, args)
#endif

// The platform start of the base process: the monitor task (MonitorTask), the
// communication trace (TRS_Init), the message pools (CMM_Init_Mem), the timers
// (TIM_InitialTimer) and the timer task (priority 97). Prints
// "CMM_Init_Mem() ERROR!!" or "TIM_InitialTimer() ERROR!!" and answers 0 when
// one of those fails. The caller has run OSInitialize (and OSTraceInit).
int CMM_KernelInit();

// Module error names of the system down (index = code >> 16).
constexpr uint32_t CMM_DOWN_CMM = 1;
constexpr uint32_t CMM_DOWN_TIM = 2;
constexpr uint32_t CMM_DOWN_COMP = 3;
// Name of an index (0 to 20; "" for 0 and for any other index).
const char* CMM_SystemDownName(uint32_t index);

// Prints "    %s !! (Err Point:0x%04x)\r\n" with the name of code >> 16 and the
// point code & 0xFFFF (base process; the checker prints nothing), then the
// calling task sleeps for ever. A task asked to stop (OSDeleteTask,
// OSShutdown) ends there.
[[noreturn]] void CMM_SystemDown(uint32_t code);

// Formats into a 1024-byte buffer and prints it on the console (stdout).
void CMM_ConsolePrintf(const char* format, ...) ZEP_PRINTF_FORMAT(1, 2);
// Reads characters from the console input until a line feed, the end of input
// or 80 characters; stores them (without the line feed) and a terminating zero
// and returns their number. buffer holds at least 81 bytes; the second argument
// is not used. Port: carriage returns are dropped (as the Windows console's text
// mode does), and a task asked to stop ends while it waits for input.
int CMM_ConsoleGetLine(char* buffer, int unused);
// CMM_ConsoleGetLine under the name the base process calls it by.
inline int CMM_ConsoleGetChar(char* buffer, int size) { return CMM_ConsoleGetLine(buffer, size); }

// ---- Port helpers -----------------------------------------------------------------
// Where console output goes: null (the default) is stdout; tests capture it.
using CmmConsoleSink = void (*)(const char* text);
void CMM_SetConsoleSink(CmmConsoleSink sink);
// The file descriptor the console reads (default 0, standard input).
void CMM_SetConsoleInput(int fd);
// Whether the console input has ended (end of file or a read error).
bool CMM_ConsoleInputEnded();
