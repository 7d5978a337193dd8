// The monitor console task: a task at priority 126 that prints a banner and
// then reads command lines (at most 80 characters) at the prompt "MON > "
// until its input ends; "trs" goes to TRS_Command. The commands of the base
// process plug in through the hook below.
#pragma once
#include <cstdint>

// Creates the monitor task (started at once, priority 126, stack 4096 bytes,
// report flag off); answers the result of OSCreateTask.
int MonitorTask();

// A command line split into words (argv[0] is the command). Answers 1 when the
// hook ran the command, 0 to leave it to the built-in commands ("trs").
using MonitorCommandHook = int (*)(int argc, const char* const argv[]);
// Installs the hook (null: only the built-in commands); takes effect at once.
void MonitorSetCommandHook(MonitorCommandHook hook);
// The banner printed when the task starts (null restores the default).
void MonitorSetBanner(const char* banner);
// The prompt printed before each command line.
constexpr const char* kMonitorPrompt = "MON > ";
// Splits line in place at any of " (){};,=\n\r" into at most max words
// (argv needs max + 1 entries; the entry after the last word is null).
int MonitorSplit(char* line, const char* argv[], int max);
// Runs one command line as the monitor task does (split, hook, built-ins);
// answers 1 when some command ran it, 0 for an empty line or a word no
// command has (which prints "\r\n Command not found.\r\n").
int MonitorRunLine(const char* line);
