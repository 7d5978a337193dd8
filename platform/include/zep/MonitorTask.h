// The monitor console task, the least of it that the kernel start needs
// a task at priority 126 that prints a banner and then reads
// commands at the prompt "MON >" for ever; "trs" goes to TRS_Command. The full
// monitor of the base process plugs in through the hooks below.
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
constexpr const char* kMonitorPrompt = "MON >";
// Runs one command line as the monitor task does (split, hook, built-ins);
// answers 1 when some command ran it.
int MonitorRunLine(const char* line);
