// The start-up of the base process, held as data: the platform module start-up
// (INIT_AP) is a table of steps, the module tasks a table of tasks, and the main
// program a fixed order over them. BaseRun walks it and answers the exit code.
//
// Exit codes: 0 the exit event came; 1 CommStartup failed; 2 File_IF_Init
// failed; 3 an INIT_AP step failed; 4 setting event flag 913 failed; 5 the
// base memory pool was not made; 6 no exit event, or its wait failed; 7 a
// module link could not listen on its port (another process holds it), or
// the listens did not open in time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "zep/ErrRec.h"
#include "zep/KlOsInterface.h"

enum BaseExitCode : int {
    kBaseExitNormal = 0,
    kBaseExitSockets = 1,
    kBaseExitFiles = 2,
    kBaseExitModules = 3,
    kBaseExitLinkFlag = 4,
    kBaseExitPool = 5,
    kBaseExitEvent = 6,
    kBaseExitLinks = 7,
};
// How long the start waits for the module links to listen.
constexpr uint32_t kBaseListenWaitMs = 30000;

// One step of INIT_AP; run null: the step that starts the module tasks. message: printed with a line end when the step fails
// (null: the step prints its own, or nothing). checked false: the result is
// ignored.
struct InitApStep {
    int number;
    const char* name;
    int (*run)(ErrRec* err);
    const char* message;
    bool checked;
};

// One module task: started at once, priority 98, no argument. entry null: the
// module is not built yet and no task is made.
struct BaseTask {
    int order;
    const char* name;
    OSTaskEntry entry;
    uint32_t stack;
};

constexpr int16_t BASE_TASK_PRIORITY = 98;

std::span<const InitApStep> InitApSteps();
std::span<const BaseTask> BaseTasks();

// Runs the steps in order (step 11 starts the tasks); 1 when all passed.
int InitAp(std::span<const InitApStep> steps, std::span<const BaseTask> tasks);
// Starts the tasks that are built; their results are ignored.
int StartBaseTasks(std::span<const BaseTask> tasks);

// What the main program runs; tests replace one part.
struct BaseStartSteps {
    int (*commStartup)(ErrRec* err);
    int (*fileInit)(uint32_t* err);
    std::span<const InitApStep> initAp;
    std::span<const BaseTask> tasks;
};
BaseStartSteps BaseDefaultSteps();

// The main program; answers the exit code.
int BaseRun(const BaseStartSteps& steps);
// Flushes the console and ends the process with code (no static destructors
// run under working tasks).
[[noreturn]] void BaseExit(int code);

// ---- The named events ---------------------------------------------------------
constexpr const char* VZB_EV_START = "VZB_EV_START_ZEPBASE";
constexpr const char* VZB_EV_ERREXIT = "VZB_EV_ERREXIT_ZEPBASE";
constexpr const char* VZB_EV_EXIT = "VZB_EV_EXIT_ZEPBASE";

// 1: sets the start event; any other value the error-exit event. Nothing when
// the event does not exist.
void SetBaseEvent(int which);

#include "win/Win.h"

// Opens the exit event; 1 when a handle was had.
int OpenBaseExitEvent(win::EventHandle* handle);
// Waits for the exit event without limit and drops the handle; 1 when it came.
// The base also ends when the process that started it has gone: a crashed
// checker must not leave it holding the link ports. 0 for a null handle or a
// failed wait.
int WaitBaseExitEvent(win::EventHandle* handle);
