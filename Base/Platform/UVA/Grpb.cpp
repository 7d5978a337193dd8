/*
 * Runs this base's group task. GRPB_Init resets the GrpbGroup and the time-out queue and registers
 * the command event. GRPB_Task waits on the command and time-out event flags and hands each
 * command, or each queued time-out, to the group while holding lock 185. The three API calls try
 * the same lock without waiting and report busy if the task holds it. Timer callbacks run on the
 * timer task and pass {event, resource} pairs to GRPB_Task through a linked queue under lock 186.
 * Ports connects the group to the command API, timers, file layer and syslog.
 */
#include "Grpb.h"

#include <cstring>
#include <string>
#include <vector>

#include "BaseModules.h"
#include "Comapib.h"
#include "FileIf.h"
#include "GrpbGroup.h"
#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

// The trace id also serves as the owner of timers, of CMM memory blocks and of the event-flag
// setting done in OnTimer.
constexpr uint16_t kTimerOwner = GRPB_TRACE;
// E_READ goes to Down when a command cannot be read, E_REGISTER is returned when the command event
// cannot be registered, and E_BUSY is returned when lock 185 is held.
constexpr uint32_t E_READ = 24900, E_REGISTER = 24994, E_BUSY = 24995;

// The file steps of GRPB_WriteFile.
constexpr uint32_t kStepMkdir = 1, kStepChdir = 2, kStepCreate = 3, kStepWrite = 6, kStepClose = 7,
                   kStepRemove = 8;

// Each port returns 1 on success; on failure it stores the underlying ErrCode in *code and returns
// 0. CancelTimer passes on TIM_CancelTimer's result unchanged.
class Ports : public GrpbPorts {
public:
    int Reply(const ComapiHandle& h, const uint8_t* data, uint32_t length, uint32_t result, uint32_t detail,
              uint32_t* code) override
    {
        ErrRec e;
        if (COMAPIB_SendData(data, static_cast<int32_t>(length), h.queue, h.msg, 0, result, detail, &e)) return 1;
        *code = e.ErrCode;
        return 0;
    }
    int SendAsync(const uint8_t f[32], uint32_t command, const uint8_t* data, uint32_t length,
                  uint32_t* code) override
    {
        ErrRec e;
        // The 32-byte address block built by GrpbGroup::SendAsync is passed as four 8-byte parts.
        if (COMAPIB_SendAsyncCommand(f, f + 8, f + 16, f + 24, 0, command, data, length, &e)) return 1;
        *code = e.ErrCode;
        return 0;
    }
    int StartTimer(int32_t ticks, uint32_t arg, uint32_t* id, uint32_t* code) override;
    int CancelTimer(uint32_t id) override
    {
        ErrRec e;
        return TIM_CancelTimer(id, kTimerOwner, &e);
    }
    int WriteFile(const uint8_t* data, uint32_t length, ErrRec* err) override
    {
        return GRPB_WriteFile(GRPB_FILE, data, length, err);
    }
    void SysLog(const char* line) override { TRS_WriteSysLog(GRPB_TRACE, line); }
};

Ports g_ports;
GrpbGroup g_group(&g_ports);
// A singly linked FIFO of time-out blocks chained through pst_qnext; both ends are null when the
// queue is empty.
MsgBlock* g_first = nullptr;  // internal time-out queue (lock 186)
MsgBlock* g_last = nullptr;

// The timer callback (on the timer task): queues {event, resource} and sets 986.
int OnTimer(uint16_t, uint32_t, uint32_t arg)
{
    MsgBlock* b = nullptr;
    ErrRec e;
    // With no block, nothing is queued and no flag is set for this expiry.
    if (!CMM_GetMem(kTimerOwner, 1, 1, &b, &e)) return 0;  // tried again next tick
    // arg packs the event in bits 16-23 and the resource in the low byte. For example, (event <<
    // 16) | 5 is stored as {event, 5}.
    b->Data()[0] = static_cast<uint8_t>(arg >> 16);
    b->Data()[1] = static_cast<uint8_t>(arg);
    b->us_size = 2;
    b->us_msg_kind = 0;
    b->us_msg_type = 2;
    b->id_send_evt = GRPB_TIMEOUT_EVENT;
    b->id_send_mod = GRPB_TRACE;
    b->pst_qnext = nullptr;
    // Retries one-second waits until the lock is taken. Appending at the tail keeps time-outs in
    // the order they fired.
    while (!OSLockObject(GRPB_QUEUE_LOCK, 1000, nullptr, 0)) {
    }
    if (g_last) g_last->pst_qnext = b;
    else g_first = b;
    g_last = b;
    OSUnlockObject(GRPB_QUEUE_LOCK, nullptr, 0);
    // One wake of GRPB_Task drains the whole queue, so a single flag can stand for several queued
    // time-outs.
    OSSetEventFlag(kTimerOwner, GRPB_TIMEOUT_EVENT, arg, OS_FLAG_SET_VALUE, &e, 0);
    return 1;
}

int Ports::StartTimer(int32_t ticks, uint32_t arg, uint32_t* id, uint32_t* code)
{
    ErrRec e;
    if (TIM_StartTimer(0, ticks, OnTimer, arg, kTimerOwner, id, &e)) return 1;
    *code = e.ErrCode;
    return 0;
}

// Pops the head under lock 186. g_last is reset when the queue empties, so the next append starts
// again at g_first.
MsgBlock* TakeTimeout()
{
    while (!OSLockObject(GRPB_QUEUE_LOCK, 1000, nullptr, 0)) {
    }
    MsgBlock* b = g_first;
    if (b) {
        g_first = b->pst_qnext;
        if (!g_first) g_last = nullptr;
        b->pst_qnext = nullptr;
    }
    OSUnlockObject(GRPB_QUEUE_LOCK, nullptr, 0);
    return b;
}

// The previous code is kept as the sub code before the system is taken down with GRPB_DOWN.
void Down(uint32_t code, ErrRec* err)
{
    if (err) {
        err->SubErrCode = err->ErrCode;
        err->ErrCode = code;
    }
    CMM_SystemDown(GRPB_DOWN);
}

void Log(uint32_t point, uint32_t main, uint32_t sub)
{
    char line[160];
    GrpbGroup::PointText(point, main, sub, line, sizeof line);
    TRS_WriteSysLog(GRPB_TRACE, line);
}

// The first read fills the group's message buffer. If data remains, the message is larger than
// GRPB_BUFFER_SIZE: the rest is read into scratch and discarded, and the group answers as oversize
// with the full length. For example, a first read of the buffer size with 100 bytes left gives
// total = buffer size + 100.
void ReadCommand(uint32_t code)
{
    ErrRec err;
    int32_t read = 0, remaining = 0;
    ComapiHandle handle;
    if (!COMAPIB_ReadData(code, GRPB_BUFFER_SIZE, g_group.MessageBuffer(), &read, &remaining, &handle, &err))
        Down(E_READ, &err);
    if (remaining <= 0) {
        g_group.OnCommand(code, static_cast<uint32_t>(read), handle);
        return;
    }
    const uint32_t total = static_cast<uint32_t>(read) + static_cast<uint32_t>(remaining);
    while (remaining > 0) {
        uint8_t scratch[GRPB_BUFFER_SIZE];
        ComapiHandle h;
        // A failed read ends the draining and is logged at point 10, but the oversize reply is
        // still sent on the first read's handle.
        if (!COMAPIB_ReadData(code, sizeof scratch, scratch, &read, &remaining, &h, &err)) {
            Log(10, err.ErrCode, err.SubErrCode);
            break;
        }
    }
    g_group.OnOversize(code, total, handle);
}

// Waits zero ticks for lock 185. While GRPB_Task is serving an event, callers get 24995 at once
// instead of blocking. The action's result is returned after the lock is released.
template <typename F>
int Call(ErrRec* err, F action)
{
    ErrSet(err, GRPB_NO_ERROR, GRPB_NO_ERROR);
    if (!OSLockObject(GRPB_LOCK, 0, nullptr, 0)) {
        ErrSet(err, E_BUSY, GRPB_NO_ERROR);
        return 0;
    }
    const int ok = action();
    OSUnlockObject(GRPB_LOCK, nullptr, 0);
    return ok;
}

}  // namespace

// The state and the queue are cleared before the flags and locks are created. Only a failed
// registration of the command event is reported, as E_REGISTER with the API's code.
int GRPB_Init(ErrRec* err)
{
    ErrSet(err, GRPB_NO_ERROR, GRPB_NO_ERROR);
    g_group.Init();
    g_first = g_last = nullptr;
    ErrRec e;
    OSCreateOrClearEventFlag(GRPB_CMD_EVENT, GRPB_TIMEOUT_EVENT, 1, &e, 0);
    OSCreateOrResetLockObject(GRPB_LOCK, GRPB_LOCK, &e, 0);
    OSCreateOrResetLockObject(GRPB_QUEUE_LOCK, GRPB_QUEUE_LOCK, &e, 0);
    if (!COMAPIB_SetEvent(GRPB_COMMAND_GROUP, GRPB_CMD_EVENT, &e)) {
        ErrSet(err, E_REGISTER, e.ErrCode);
        return 0;
    }
    return 1;
}

// Never returns: each wake serves one command, or every queued time-out, while holding lock 185.
void GRPB_Task(uint32_t)
{
    uint16_t task = 0;
    OSGetTaskId(&task, nullptr, 0);
    const int16_t flags[2] = {GRPB_CMD_EVENT, GRPB_TIMEOUT_EVENT};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec err;
        // A failed wait takes the system down.
        if (!OSWaitAnyEvent(GRPB_TRACE, 2, flags, OS_NO_TIMEOUT, &which, &value, &err, 0)) Down(err.ErrCode, &err);
        while (!OSLockObject(GRPB_LOCK, 1000, nullptr, 0)) {
        }
        // Any flag other than the time-out flag is treated as a command, and the flag value is the
        // command code.
        if (which == static_cast<uint16_t>(GRPB_TIMEOUT_EVENT)) {
            while (MsgBlock* b = TakeTimeout()) {
                // The two bytes are copied out before the block is released, so OnTimeout never
                // touches freed memory.
                const uint8_t event = b->Data()[0], resource = b->Data()[1];
                ErrRec e;
                if (!CMM_RelMem(b, &e)) Log(4, e.ErrCode, e.SubErrCode);
                g_group.OnTimeout(event, resource);
            }
        } else {
            ReadCommand(value);
        }
        OSUnlockObject(GRPB_LOCK, nullptr, 0);
    }
}

int GRPB_Start(ErrRec* err)
{
    return Call(err, [&] { return g_group.Start(err); });
}

int GRPB_SetGroupInfo(const uint8_t* record, ErrRec* err)
{
    return Call(err, [&] { return g_group.SetGroupInfo(record, err); });
}

int GRPB_Stop(ErrRec* err)
{
    return Call(err, [&] { return g_group.Stop(err); });
}

uint8_t GRPB_State() { return g_group.State(); }

// Finds the deepest folder that can be entered, makes and enters the folders after it, removes the
// old file, then creates, writes and closes the new one. A failure returns 0 with ErrCode = step
// and SubErrCode = file-layer code.
int GRPB_WriteFile(const char* path, const uint8_t* data, uint32_t length, ErrRec* err)
{
    ErrClear(err);
    auto fail = [&](uint32_t step, uint32_t code) {
        ErrSet(err, step, code);
        return 0;
    };
    const std::string p = path;
    std::vector<size_t> slashes;
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '/') slashes.push_back(i);
    // The longest leading folder that can be entered.
    size_t from = 0;  // index into slashes of the first folder still to make
    uint32_t code = 0;
    // For "C:/Kelo/System/Data/Host/GrpInfo.cfg" the prefixes are "C:", ".../Kelo", ".../System",
    // ".../Data" and ".../Host". If only "C:/Kelo/System" can be entered, the loop stops at i = 2,
    // so from = 3 and Data and Host are made.
    for (size_t i = slashes.size(); i-- > 0;) {
        if (Kl_chdir(p.substr(0, slashes[i]).c_str(), &code)) {
            from = i + 1;
            break;
        }
        // Only "not found" moves on to a shorter prefix; any other error stops at step 2.
        if (code != FILE_E_NOENT) return fail(kStepChdir, code);
    }
    for (size_t i = from; i < slashes.size(); ++i) {
        const std::string folder = p.substr(0, slashes[i]);
        if (!Kl_mkdir(folder.c_str(), &code) && code != FILE_E_EXIST) return fail(kStepMkdir, code);
        if (!Kl_chdir(folder.c_str(), &code)) return fail(kStepChdir, code);
    }
    // Removing first means the file is always created fresh; a file that is not there is not an
    // error.
    if (!Kl_remove(path, &code) && code != FILE_E_NOENT) return fail(kStepRemove, code);
    FILE* f = Kl_create(path, 0, &code);
    if (!f) return fail(kStepCreate, code);
    if (Kl_fwrite(data, 1, length, f, &code) != length) {
        Kl_fclose(f, &code);
        return fail(kStepWrite, code);
    }
    if (!Kl_fclose(f, &code)) return fail(kStepClose, code);
    return 1;
}
