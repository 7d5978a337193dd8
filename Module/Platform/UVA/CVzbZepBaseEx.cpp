/*
 * Starts and stops the base program as a child process and works with it through three named
 * events: start, error exit and exit. Init reads the program path from the module ini and opens or
 * creates the events. StartProcess launches the child and waits in WaitStartEvents for either
 * start event. StopProcess sets the exit event and polls the exit code through SignalExitAndWait.
 */
#include "CVzbZepBaseEx.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "BaseStepCode.h"
#include "cVzbModuleIniAccess.h"

namespace {

CVzbZepBaseEx* g_instance = nullptr;

void SleepScaled(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(win::ScaleMs(ms))); }

// Takes back any signal a crashed run left in the event.
void Drain(const win::EventHandle& e)
{
    // Zero-timeout waits repeat until one does not report index 0.
    while (e && win::WaitForEvents({e}, 0) == 0) {
    }
}

// The checker owns the names: it creates them, the base process opens them.
win::EventHandle OpenOrCreate(const char* name, bool create)
{
    win::EventHandle e = win::OpenNamedEvent(name);
    // Creates the event only when asked and the open failed; the drain runs either way.
    if (!e && create) e = win::CreateNamedEvent(name);
    Drain(e);
    return e;
}

// Polls the exit code up to kPolls times; kStillActive when it never ended,
// false when it could not be read.
bool PollExit(const win::ProcessHandle& p, uint32_t& code)
{
    // Up to 600 polls of 100 ms each, about 60 s before scaling. A process still active after the
    // last poll answers true with code kStillActive, so callers must check the code.
    for (int i = 0; i < CVzbZepBaseEx::kPolls; ++i) {
        if (!win::GetExitCodeProcess(p, code)) return false;
        if (code != win::kStillActive) return true;
        SleepScaled(CVzbZepBaseEx::kPollMs);
    }
    return true;
}

}  // namespace

CVzbZepBaseEx::CVzbZepBaseEx()
{
    // A second object does not register, and its destructor leaves the first one's instance in
    // place.
    if (g_instance) return;
    g_instance = this;
    registered_ = true;
}

CVzbZepBaseEx::~CVzbZepBaseEx()
{
    if (registered_) g_instance = nullptr;
}

CVzbZepBaseEx* CVzbZepBaseEx::GetInstance() { return g_instance; }

int CVzbZepBaseEx::Init(ErrRec* rec)
{
    ErrClear(rec);
    program_.clear();
    cVzbModuleIniAccess ini;
    if (!ini.Init(rec)) return 0;
    std::string value;
    if (!ini.ReadPath("Data Check", "ZEPBASE", "", value)) {
        ErrSet(rec, VZB_STEP_NO_ZEPBASE);
        return 0;
    }
    program_ = ini.InstallFolder() + "\\" + value;
    log_ = ini.InstallFolder() + "\\Client\\Data\\ZepBase.log";
    // The start pair is opened, with create 1, only when one of its handles is missing. When the
    // exit event fails, the pair is closed again and rec stays cleared.
    if (!start_[0] || !start_[1]) {
        if (!OpenStartEvents(1, start_, rec)) return 0;
    }
    if (!exit_ && !OpenExitEvent(&exit_)) {
        start_[0].reset();
        start_[1].reset();
        return 0;
    }
    return 1;
}

int CVzbZepBaseEx::IsRunning()
{
    if (!process_) return 0;
    uint32_t code = 0;
    // The process is forgotten when it has ended or its exit code cannot be read.
    if (win::GetExitCodeProcess(process_, code) && code == win::kStillActive) return 1;
    process_.reset();
    return 0;
}

int CVzbZepBaseEx::StartProcess(int* stage, ErrRec* rec)
{
    *stage = 0;
    ErrClear(rec);
    // Init runs only when the exit event or the program path is missing.
    if ((!exit_ || program_.empty()) && !Init(rec)) return 0;
    // A child that is already running counts as started at stage 0; the start pair is dropped.
    if (process_ && IsRunning()) {
        start_[0].reset();
        start_[1].reset();
        return 1;
    }
    *stage = 1;
    process_ = win::CreateChildProcess(program_, {}, log_);
    if (!process_) {
        ErrSet(rec, VZB_STEP_ERREXIT);
        exit_.reset();
        start_[0].reset();
        start_[1].reset();
        return 0;
    }
    // An error-exit event gives stage 2 and VZB_STEP_TIMEOUT, which is replaced by the child's
    // exit code when it ends within the polls. A timeout, or an end with neither event set, keeps
    // stage 1 and VZB_STEP_TIMEOUT.
    if (WaitStartEvents(start_, process_, rec)) return 1;
    if (rec->ErrCode == VZB_STEP_ERREXIT) {
        *stage = 2;
        ErrSet(rec, VZB_STEP_TIMEOUT);
        uint32_t code = 0;
        if (PollExit(process_, code) && code != win::kStillActive) ErrSet(rec, code);
    }
    // After any failed wait the exit event and the process handle are dropped; the child is not
    // stopped.
    exit_.reset();
    process_.reset();
    return 0;
}

int CVzbZepBaseEx::StopProcess(ErrRec* rec)
{
    ErrClear(rec);
    if (IsRunning()) {
        int r = SignalExitAndWait(&exit_, &process_);
        if (!r) ErrSet(rec, VZB_STEP_STOP);
        return r;
    }
    // Nothing is running: the handles are dropped and the stop succeeds.
    exit_.reset();
    process_.reset();
    return 1;
}

int OpenExitEvent(win::EventHandle* exitEvent)
{
    *exitEvent = OpenOrCreate(VZB_EV_EXIT_ZEPBASE, true);
    return *exitEvent ? 1 : 0;
}

int OpenStartEvents(int create, win::EventHandle* pair, ErrRec* rec)
{
    pair[0].reset();
    pair[1].reset();
    pair[0] = OpenOrCreate(VZB_EV_START_ZEPBASE, create == 1);
    // The error-exit event is opened only once the start event exists; if either fails, both are
    // dropped.
    if (pair[0]) pair[1] = OpenOrCreate(VZB_EV_ERREXIT_ZEPBASE, create == 1);
    if (!pair[0] || !pair[1]) {
        pair[0].reset();
        pair[1].reset();
        ErrSet(rec, VZB_STEP_NO_EVENTS);
        return 0;
    }
    return 1;
}

int WaitStartEvents(win::EventHandle* pair, const win::ProcessHandle& process, ErrRec* rec)
{
    if (!pair[0] || !pair[1]) {
        ErrSet(rec, VZB_STEP_NO_EVENTS);
        return 0;
    }
    const std::vector<win::EventHandle> events{pair[0], pair[1]};
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(win::ScaleMs(CVzbZepBaseEx::kStartWaitMs));
    int r = win::kWaitTimeout;
    for (;;) {
        // The child's end is checked before the last look, so an event it set
        // just before ending is still seen.
        uint32_t code = win::kStillActive;
        bool ended = process && win::GetExitCodeProcess(process, code) && code != win::kStillActive;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Waits in slices of at most 20 ms. Once the child has ended the slice is 0, giving one
        // last look. The loop ends on a signal, on the end of the child or at the deadline, which
        // is kStartWaitMs scaled.
        uint32_t slice = ended ? 0 : static_cast<uint32_t>(std::clamp<long long>(left.count(), 0, 20));
        r = win::WaitForEvents(events, slice);
        if (r != win::kWaitTimeout || ended || left.count() <= 0) break;
    }
    pair[0].reset();
    pair[1].reset();
    // Index 0 is start and index 1 is error exit; any other result counts as a timeout.
    if (r == 0) return 1;
    ErrSet(rec, r == 1 ? VZB_STEP_ERREXIT : VZB_STEP_TIMEOUT);
    return 0;
}

int SignalExitAndWait(win::EventHandle* exitEvent, win::ProcessHandle* process)
{
    // Without an exit event there is nothing to signal, and the answer is 1.
    if (!*exitEvent) return 1;
    win::SetEvent(*exitEvent);
    // Stopped only when it has ended: a base still running after every poll
    // (it is never killed) has not.
    uint32_t code = 0;
    const int result = PollExit(*process, code) && code != win::kStillActive ? 1 : 0;
    exitEvent->reset();
    process->reset();
    return result;
}
