// The base process as the checker sees it: finds the program (module.ini
// [Data Check] "ZEPBASE"), starts it, waits for its start or error-exit event
// and stops it through the exit event. A singleton; only a process this object
// started is watched and stopped.
#pragma once
#include <string>

#include "win/Win.h"
#include "zep/ErrRec.h"

constexpr const char* VZB_EV_EXIT_ZEPBASE = "VZB_EV_EXIT_ZEPBASE";
constexpr const char* VZB_EV_START_ZEPBASE = "VZB_EV_START_ZEPBASE";
constexpr const char* VZB_EV_ERREXIT_ZEPBASE = "VZB_EV_ERREXIT_ZEPBASE";

class CVzbZepBaseEx {
public:
    static constexpr uint32_t kStartWaitMs = 120000;
    static constexpr uint32_t kPollMs = 100;
    static constexpr int kPolls = 600;

    CVzbZepBaseEx();
    virtual ~CVzbZepBaseEx();
    CVzbZepBaseEx(const CVzbZepBaseEx&) = delete;
    CVzbZepBaseEx& operator=(const CVzbZepBaseEx&) = delete;

    static CVzbZepBaseEx* GetInstance();

    // Reads the program path and opens the events; step code in rec[0].
    int Init(ErrRec* rec);
    // 1 while the started process runs; else forgets it and answers 0.
    int IsRunning();
    // Starts the process and waits for its start; *stage: 1 after creation,
    // 2 after an error exit.
    int StartProcess(int* stage, ErrRec* rec);
    // Signals the exit event and waits for the process to end.
    int StopProcess(ErrRec* rec);

    const std::string& ProgramPath() const { return program_; }
    int ProcessId() const { return win::ProcessId(process_); }

private:
    // Where the process's output goes: install folder "\Client\Data\ZepBase.log".
    std::string log_;
    std::string program_;
    win::ProcessHandle process_;
    win::EventHandle exit_;
    win::EventHandle start_[2];  // start, error exit
    bool registered_ = false;
};

// Event operations (handles cleared on failure).
int OpenExitEvent(win::EventHandle* exitEvent);
int OpenStartEvents(int create, win::EventHandle* pair, ErrRec* rec);
// Waits for either event; also ends when the process ends with neither set.
int WaitStartEvents(win::EventHandle* pair, const win::ProcessHandle& process, ErrRec* rec);
// Sets the exit event and polls for the end: 1 once the process has ended, 0
// when it still runs after every poll or its exit code cannot be read.
int SignalExitAndWait(win::EventHandle* exitEvent, win::ProcessHandle* process);
