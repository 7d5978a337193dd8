/*
 * Relays module requests to a job server over two channels, each running its own log-on state
 * machine. The public entry points queue a message in a MsgFifo, or record a failed module under
 * KDM_LOCK, and set an event flag. KDM_Task waits on these flags and drains each queue; every
 * Read* function turns a message into an event number. Dispatch then runs the handler that kMatrix
 * chooses from that event and the channel state. A request takes an Entry until its response
 * (found by sequence) or its timer arrives. A successful job open is kept in a Slot, so the job
 * can be closed when the module's link fails. OS, timer and send failures call Down, which stops
 * the system. KDM_Init must run before the task and the entry points.
 */
#include "Kdm.h"

#include <cstdio>
#include <cstring>

#include "Bmcc.h"
#include "Kncpc.h"
#include "Kum.h"
#include "PcMsg.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Relaxed.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

using zep::GetLe16;
using zep::GetLe32;
using zep::PutLe16;
using zep::PutLe32;

namespace {

constexpr uint32_t kDown = 7u << 16;  // "KDM Error", point 0
// Timer lengths in ticks: the first log-on after task start, later log-on attempts, each request's
// answer wait, and the retries when no block was free.
constexpr uint32_t kTimerLogonFirst = 20, kTimerLogon = 200, kTimerRequest = 500, kTimerRetry = 300;
enum TimerKind : uint8_t { kTkRequest = 1, kTkLogon = 2, kTkAnswerRetry = 3, kTkCloseRetry = 4 };
enum ChState : uint8_t { kOff = 0, kPending = 1, kOn = 2, kLost = 3 };

// One outstanding request. word2, word4, word8 and word12 are copied from request bytes 2, 4, 8
// and 12, and word8 is the module the answer goes to. openFlag is 1 for a job open awaiting its
// answer, and 2 once that module's link failed, so that the answer closes the job instead.
struct Entry {
    uint8_t inUse = 0;
    uint8_t openFlag = 0;
    uint8_t dataType = 0;
    uint16_t sequence = 0;
    uint16_t word2 = 0;
    uint32_t word4 = 0, word8 = 0, word12 = 0;
    uint32_t timer = 0;
};

// The fields read without a lock (KDM_GetStatus, the open-slot count) are
// Relaxed.
struct Slot {
    uint8_t dataId[4] = {};
    zep::Relaxed<uint32_t> module = 0;
    uint8_t closePending = 0;
    uint8_t dataType = 0;
};

// state is the kMatrix column. pending counts the entries in use. sequence is the last number
// given out and is never 0 after the first request.
struct Channel {
    zep::Relaxed<uint8_t> state = kOff;
    uint8_t event = 0;
    uint8_t type = 0;
    uint8_t routeKind = 0;
    uint16_t id = 0;
    uint8_t timerCode = 0;
    uint16_t entryCount = KDM_ENTRIES;
    uint16_t slotCount = KDM_OPEN_SLOTS;
    Entry entries[KDM_ENTRIES];
    Slot slots[KDM_OPEN_SLOTS];
    uint32_t logon = 0;
    uint32_t logonTimer = 0;
    uint32_t retryTimer = 0;
    uint32_t closeTimer = 0;
    uint32_t closeRetry = 0;
    zep::Relaxed<uint16_t> sequence = 0;
    zep::Relaxed<uint16_t> pending = 0;
};

Channel g_ch[2];
pcmsg::MsgFifo g_q[5] = {pcmsg::MsgFifo(KDM_LOCK), pcmsg::MsgFifo(KDM_LOCK), pcmsg::MsgFifo(KDM_LOCK),
                         pcmsg::MsgFifo(KDM_LOCK), pcmsg::MsgFifo(KDM_LOCK)};  // 907..911 (908 unused)
// Modules reported by KDM_NotifyLinkDown, where 0 means a free place. Places are taken from index
// 0 and ReadLinkDown clears all of them under the same lock, so the used places never have gaps.
uint32_t g_failed[8];
struct Snap {
    uint32_t module, bits;
};
// Filled by ReadLinkDown only for the duration of its dispatch. Because there are no gaps,
// InSnapshot can stop at the first zero module.
Snap g_snap[8];
uint16_t g_task = 0;

int ToModuleReal(int16_t c, MsgBlock* m, uint32_t l, uint32_t mod, uint32_t k, int comp, ErrRec* e)
{
    return BMCC_SendMsg(c, m, l, mod, k, comp, e);
}
int AckReal(int16_t c, uint32_t k, uint32_t mod, uint32_t* b, ErrRec* e) { return BMCC_AckLinkState(c, k, mod, b, e); }
int ToPcReal(int16_t c, MsgBlock* m, ErrRec* e) { return KNCPC_SendMsg(c, m, e); }
int ToKumReal(int16_t c, MsgBlock* m, ErrRec* e) { return KUM_SendMsg(c, m, e); }
const KdmNeighbours kReal = {ToModuleReal, AckReal, ToPcReal, ToKumReal};
KdmNeighbours g_n = kReal;

[[noreturn]] void Down(uint32_t code)
{
    char line[64];
    std::snprintf(line, sizeof line, "[KDM] System Down code = %08lX \n", static_cast<unsigned long>(code));
    TRS_WriteSysLog(KDM_TRACE, line);
    CMM_SystemDown(kDown);
}

void SysLog(const char* text) { TRS_WriteSysLog(KDM_TRACE, text); }

// A null block is ignored; a failed release stops the system.
void Release(MsgBlock* m)
{
    if (m && !pcmsg::Release(m)) Down(0x6130);
}

// Gets one block for a reply or close request. It returns nullptr on shortage, so the caller
// either sets up a retry or gives up.
MsgBlock* Small()
{
    MsgBlock* m = nullptr;
    ErrRec e;
    if (!CMM_GetMem(g_task, 1, 1, &m, &e)) return nullptr;
    return m;
}

// param packs timerCode (channel id + 1) into bits 0-7, kind into bits 8-15 and the entry index
// into bits 16-31. Channel 1, a request timer, entry 5: 2 | 1<<8 | 5<<16 = 0x00050102. KDM_TimeOut
// stores param at message bytes 4-7, so ReadTimer reads the code at byte 4 and the kind at byte 5,
// and RequestTimeOut reads the index at bytes 6-7.
uint32_t StartTimer(const Channel& ch, int32_t ticks, uint8_t kind, uint16_t index)
{
    const uint32_t param = ch.timerCode | (static_cast<uint32_t>(kind) << 8) | (static_cast<uint32_t>(index) << 16);
    uint32_t id = 0;
    ErrRec e;
    if (!TIM_StartTimer(0, ticks, KDM_TimeOut, param, g_task, &id, &e)) Down(0x612E);
    return id;
}

// A timer that has already run out is not an error. The id is zeroed either way, so a second
// Cancel does nothing.
void Cancel(uint32_t& id)
{
    if (id) {
        ErrRec e;
        if (!TIM_CancelTimer(id, g_task, &e) && e.ErrCode != TIM_E_NOT_ACTIVE) Down(0x6136);
    }
    id = 0;
}

// Sends a reply to a module; a link that cannot take it leaves it to the caller
// (false).
bool ToModule(const Channel& ch, MsgBlock* m, uint32_t module)
{
    ErrRec e;
    // A module that is not connected, or a parameter error, returns false so the caller can
    // release the block or close the job; any other failure stops the system.
    if (g_n.toModule(KDM_CALLER, m, pcmsg::ChainSize(m), module, ch.routeKind, 0, &e)) return true;
    if (e.ErrCode == BMCC_E_NOT_CONNECTED || e.ErrCode == BMCC_E_PARAM) return false;
    Down(0x6132);
}

void ToPc(MsgBlock* m)
{
    ErrRec e;
    if (!g_n.toPc(KDM_CALLER, m, &e)) Down(0x6134);
}

// The 32-byte failure reply written from an entry into block m.
void FailureFromEntry(const Channel& ch, const Entry& en, MsgBlock* m, uint32_t code)
{
    // Only the first block of the chain is kept. The reply puts word8 at offset 4 and word4 at
    // offset 8, the same swap ReplyFailure makes, and the code goes at offset 16.
    pcmsg::CutAfterFirst(m);
    m->pst_data = m->Data();
    uint8_t* p = m->pst_data;
    std::memset(p, 0, 32);
    PutLe16(p, ch.id);
    PutLe16(p + 2, en.word2);
    PutLe32(p + 4, en.word8);
    PutLe32(p + 8, en.word4);
    PutLe32(p + 12, en.word12);
    PutLe32(p + 16, code);
    m->us_size = 32;
    m->us_msg_kind = 2;
    m->us_msg_type = 1;
    m->id_send_mod = KDM_TRACE;
    if (!ToModule(ch, m, en.word8)) Release(m);
}

// The failure reply built from the request itself (0x6186, 0x6187).
void ReplyFailure(const Channel& ch, MsgBlock* m, uint32_t code)
{
    // Rewrites the request block in place. w8, the request's bytes 8-11, is the module that
    // receives the failure.
    uint8_t* p = m->pst_data;
    PutLe16(p, ch.id);
    const uint32_t w4 = GetLe32(p + 4), w8 = GetLe32(p + 8);
    PutLe32(p + 4, w8);
    PutLe32(p + 8, w4);
    PutLe32(p + 16, code);
    PutLe32(p + 20, 0);
    std::memset(p + 24, 0, 8);
    m->us_size = 32;
    m->us_msg_kind = 2;
    m->us_msg_type = 1;
    m->id_send_mod = KDM_TRACE;
    pcmsg::CutAfterFirst(m);
    if (!ToModule(ch, m, w8)) Release(m);
}

uint16_t NextSequence(Channel& ch)
{
    // After 0xFFFF the number goes to 1, so 0 never marks a live entry.
    if (++ch.sequence == 0) ch.sequence = 1;
    return ch.sequence;
}

void WriteCtl(const Channel& ch, MsgBlock* m)
{
    // The control area starts at Data(), in front of pst_data, and carries the channel type and
    // the log-on word.
    std::memset(m->Data(), 0, pcmsg::kCtlSize);
    m->Data()[0] = ch.type;
    PutLe32(m->Data() + 4, ch.logon);
}

// Turns block m into the job close request of a slot.
void MakeCloseRequest(Channel& ch, MsgBlock* m, const Slot& s)
{
    pcmsg::CutAfterFirst(m);
    WriteCtl(ch, m);
    m->pst_data = m->Data() + pcmsg::kCtlSize;
    uint8_t* p = m->pst_data;
    pcmsg::WriteHeader(p, ch.type, 0x41, ch.logon, NextSequence(ch), 24);
    // Command 18 in byte 16 is the value Requestdata checks to treat a request as a close.
    p[16] = 18;
    PutLe32(p + 17, 0);
    PutLe32(p + 21, 15);
    p[25] = 0x81;
    PutLe32(p + 26, 1);
    p[30] = s.dataType;
    p[31] = 0x98;
    PutLe32(p + 32, 4);
    std::memcpy(p + 36, s.dataId, 4);
    m->us_size = 40;
    m->us_msg_kind = 4;
    m->us_msg_type = 0;
    m->id_send_mod = KDM_TRACE;
}

void FreeSlot(Slot& s) { s = Slot{}; }

void FreeEntry(Channel& ch, Entry& en)
{
    // The timer is cancelled before the entry is cleared, so a late expiry no longer matches.
    // pending never goes below 0.
    Cancel(en.timer);
    en = Entry{};
    if (ch.pending) --ch.pending;
}

bool InSnapshot(uint32_t module)
{
    for (const Snap& s : g_snap) {
        if (s.module == 0) break;
        if (s.module == module) return true;
    }
    return false;
}

// ---- Handlers ---------------------------------------------------------------------
using Handler = void (*)(Channel& ch, MsgBlock* msg);

void Discard(Channel&, MsgBlock* msg) { Release(msg); }
void Nothing(Channel&, MsgBlock*) {}

void Logon(Channel& ch, MsgBlock* msg)
{
    // Only the timer whose id is still logonTimer starts a log-on; a stale expiry is released.
    if (GetLe32(msg->pst_data) != ch.logonTimer) {
        Release(msg);
        return;
    }
    ch.logonTimer = 0;
    pcmsg::CutAfterFirst(msg);
    WriteCtl(ch, msg);
    // The log-on request carries log-on word 0. The state is pending until ReadUser delivers the
    // server's answer.
    PutLe32(msg->Data() + 4, 0);
    msg->pst_data = msg->Data() + pcmsg::kCtlSize;
    msg->us_size = 0;
    msg->us_msg_kind = 19;
    msg->us_msg_type = 0;
    msg->id_send_mod = KDM_TRACE;
    ch.state = kPending;
    ErrRec e;
    if (!g_n.toKum(KDM_CALLER, msg, &e)) Down(0x6133);
}

void LogonDone(Channel& ch, MsgBlock* msg)
{
    // The log-on word from control word 1 goes into every later header through WriteCtl and
    // WriteHeader.
    ch.logon = pcmsg::CtlWord(msg, 1);
    ch.state = kOn;
    Release(msg);
}

void LogonFailed(Channel& ch, MsgBlock* msg)
{
    ch.state = kOff;
    ch.logonTimer = StartTimer(ch, kTimerLogon, kTkLogon, 0);
    Release(msg);
}

void LogonLost(Channel& ch, MsgBlock* msg)
{
    SysLog("[KDM] LAN Error Logon Now \n");
    // Slots are dropped without close requests. Every entry gets KDM_E_LOGON_LOST, and the first
    // one reuses msg.
    for (Slot& s : ch.slots) FreeSlot(s);
    Cancel(ch.closeTimer);
    ch.closeRetry = 0;
    bool answered = false;
    for (Entry& en : ch.entries) {
        if (!en.inUse) continue;
        MsgBlock* b = msg;
        msg = nullptr;
        if (!b) b = Small();
        if (!b) {
            SysLog("[KDM] Response messege get NG \n");
            // In kLost the answer-retry event leads back to this handler, which goes on with the
            // entries still in use.
            ch.state = kLost;
            ch.retryTimer = StartTimer(ch, kTimerRetry, kTkAnswerRetry, 0);
            return;
        }
        const Entry copy = en;
        FreeEntry(ch, en);
        FailureFromEntry(ch, copy, b, KDM_E_LOGON_LOST);
        answered = true;
    }
    // With no entry answered, msg is still held here and must be freed.
    if (!answered) Release(msg);
    ch.retryTimer = 0;
    ch.state = kOff;
    ch.logonTimer = StartTimer(ch, kTimerLogon, kTkLogon, 0);
}

void Requestdata(Channel& ch, MsgBlock* msg)
{
    // A full table answers the module at once with KDM_E_FULL, reusing its block.
    if (ch.pending >= KDM_ENTRIES) {
        char line[96];
        std::snprintf(line, sizeof line, "[KDM] Request Block empty usAPI = %04X  max = %04X \n", ch.id,
                      static_cast<unsigned>(KDM_ENTRIES));
        SysLog(line);
        ReplyFailure(ch, msg, KDM_E_FULL);
        return;
    }
    const uint16_t seq = NextSequence(ch);
    ++ch.pending;
    int idx = 0;
    while (idx < KDM_ENTRIES && ch.entries[idx].inUse) ++idx;
    Entry& en = ch.entries[idx];
    const uint8_t* p = msg->pst_data;
    en.inUse = 1;
    en.sequence = seq;
    en.word2 = GetLe16(p + 2);
    en.word4 = GetLe32(p + 4);
    en.word8 = GetLe32(p + 8);
    en.word12 = GetLe32(p + 12);
    // Re-head: the control area in front, the header over request bytes 32-47.
    msg->pst_data += pcmsg::kCtlSize;
    msg->us_size = static_cast<uint16_t>(msg->us_size - pcmsg::kCtlSize);
    WriteCtl(ch, msg);
    const uint32_t total = pcmsg::ChainSize(msg);
    pcmsg::WriteHeader(msg->pst_data, ch.type, 0x41, ch.logon, seq, total - pcmsg::kHdrSize);
    msg->us_msg_kind = 4;
    msg->us_msg_type = 0;
    msg->id_send_mod = KDM_TRACE;
    const uint8_t command = msg->pst_data[16];
    // A close (18) frees every slot of the requesting module before it is forwarded. An open (17)
    // marks the entry so that a successful answer takes a slot.
    if (command == 18)
        for (Slot& s : ch.slots)
            if (s.module == en.word8) FreeSlot(s);
    if (command == 17) {
        en.dataType = msg->pst_data[30];
        en.openFlag = 1;
        CMM_ConsolePrintf("  KDM_Requestdata >> Job Open\n");
    } else {
        en.openFlag = 0;
        CMM_ConsolePrintf("  KDM_Requestdata >> Another\n");
    }
    ToPc(msg);
    // The timer carries the entry index, so RequestTimeOut finds the entry without a search.
    en.timer = StartTimer(ch, kTimerRequest, kTkRequest, static_cast<uint16_t>(idx));
}

void NotLoggedOn(Channel& ch, MsgBlock* msg) { ReplyFailure(ch, msg, KDM_E_NOT_LOGGED_ON); }

void Response(Channel& ch, MsgBlock* msg)
{
    const uint8_t* p = msg->pst_data;
    const uint16_t seq = GetLe16(p + 8);
    Entry* en = nullptr;
    for (Entry& e : ch.entries)
        if (e.inUse && e.sequence == seq) {
            en = &e;
            break;
        }
    // No entry with this sequence, for example after its timer ran out: the response is dropped.
    if (!en) {
        Release(msg);
        return;
    }
    const Entry req = *en;
    Slot* recorded = nullptr;
    // The success test reads bytes 1, 16, 20 and 25, and the job's data id is bytes 30-33.
    const bool opened = msg->us_size >= 34 && (p[1] & 3) == 3 && p[16] == 17 && p[20] == 0 && p[25] == 0x98;
    if (opened) {
        for (Slot& s : ch.slots)
            if (s.module == 0) {
                recorded = &s;
                break;
            }
        if (!recorded) {
            // A ninth open job: closed again at once, the module gets 0x6187.
            SysLog("[KDM] Job Open slots full: job closed again \n");
            Slot s;
            std::memcpy(s.dataId, p + 30, 4);
            s.dataType = req.dataType;
            FreeEntry(ch, *en);
            MakeCloseRequest(ch, msg, s);
            ToPc(msg);
            if (MsgBlock* b = Small()) FailureFromEntry(ch, req, b, KDM_E_FULL);
            return;
        }
        recorded->module = req.word8;
        std::memcpy(recorded->dataId, p + 30, 4);
        recorded->dataType = req.dataType;
        recorded->closePending = 0;
    }
    // The module's link failed while the open was pending: the job just opened is closed and
    // nothing is answered.
    if (req.openFlag == 2) {
        FreeEntry(ch, *en);
        if (recorded) {
            MakeCloseRequest(ch, msg, *recorded);
            ToPc(msg);
            FreeSlot(*recorded);
        } else {
            Release(msg);
        }
        return;
    }
    // pst_data moves back over the control area, and the first 16 bytes become the module reply
    // head, with word8 and word4 swapped as in the failure replies.
    msg->pst_data -= pcmsg::kCtlSize;
    msg->us_size = static_cast<uint16_t>(msg->us_size + pcmsg::kCtlSize);
    msg->id_send_mod = KDM_TRACE;
    msg->us_msg_kind = 2;
    msg->us_msg_type = 1;
    uint8_t* f = msg->pst_data;
    f[0] = ch.type;
    f[1] = 0;
    PutLe16(f + 2, req.word2);
    PutLe32(f + 4, req.word8);
    PutLe32(f + 8, req.word4);
    PutLe32(f + 12, req.word12);
    std::memset(f + 16, 0, 16);
    FreeEntry(ch, *en);
    // If the module cannot take the answer, the job just recorded is closed again so its slot is
    // freed.
    if (!ToModule(ch, msg, req.word8)) {
        if (recorded) {
            MakeCloseRequest(ch, msg, *recorded);
            ToPc(msg);
            FreeSlot(*recorded);
        } else {
            Release(msg);
        }
    }
}

void RequestTimeOut(Channel& ch, MsgBlock* msg)
{
    // The timer id and index come from the expiry message. The id check drops an expiry that
    // belongs to an entry already freed and reused.
    const uint16_t idx = GetLe16(msg->pst_data + 6);
    const uint32_t id = GetLe32(msg->pst_data);
    if (idx >= KDM_ENTRIES || !ch.entries[idx].inUse || ch.entries[idx].timer != id) {
        Release(msg);
        return;
    }
    Entry& en = ch.entries[idx];
    en.timer = 0;  // run out: nothing to cancel
    const Entry copy = en;
    FreeEntry(ch, en);
    FailureFromEntry(ch, copy, msg, KDM_E_TIMEOUT);
}

void MarkClosePending(Channel& ch)
{
    for (Slot& s : ch.slots)
        if (s.module && InSnapshot(s.module)) s.closePending = 1;
}

// For a logged-on channel, entries of the failed modules are freed without an answer, except
// opens, which wait with flag 2. Each open slot of a failed module gets a close request. If a
// close retry is already running, or no block is free, the remaining slots are only marked for
// CloseRetry.
void LinkLost(Channel& ch, MsgBlock*)
{
    SysLog("[KDM] 1394 Error Logon Now \n");
    for (Entry& en : ch.entries) {
        if (!en.inUse || !InSnapshot(en.word8)) continue;
        // An open awaiting its answer (again) waits, so that the job is closed.
        if (en.openFlag == 1 || en.openFlag == 2) en.openFlag = 2;
        else FreeEntry(ch, en);
    }
    for (Slot& s : ch.slots) {
        if (!s.module || !InSnapshot(s.module)) continue;
        if (ch.closeRetry) {
            MarkClosePending(ch);
            return;
        }
        MsgBlock* b = Small();
        if (!b) {
            SysLog("[KDM] Close messege get NG (1394 err) \n");
            s.closePending = 1;
            ch.closeTimer = StartTimer(ch, kTimerRetry, kTkCloseRetry, 0);
            ch.closeRetry = 1;
            MarkClosePending(ch);
            return;
        }
        MakeCloseRequest(ch, b, s);
        ToPc(b);
        FreeSlot(s);
    }
}

// In kLost this frees the entries of the failed modules. Once none remain, the answer retry is
// cancelled and log-on starts again from off.
void LinkLostAfterLogon(Channel& ch, MsgBlock*)
{
    SysLog("[KDM] 1394 Error LAN Err Now \n");
    for (Entry& en : ch.entries)
        if (en.inUse && InSnapshot(en.word8)) FreeEntry(ch, en);
    if (ch.pending == 0) {
        Cancel(ch.retryTimer);
        ch.state = kOff;
        ch.logonTimer = StartTimer(ch, kTimerLogon, kTkLogon, 0);
    }
}

void CloseRetry(Channel& ch, MsgBlock* msg)
{
    // Each pending slot gets a close request, and the first one reuses the timer block. A shortage
    // starts the timer again and leaves the rest marked.
    ch.closeRetry = 0;
    ch.closeTimer = 0;
    bool any = false;
    for (Slot& s : ch.slots) {
        if (!s.closePending) continue;
        MsgBlock* b = msg;
        msg = nullptr;
        if (!b) b = Small();
        if (!b) {
            SysLog("[KDM] Close messege get NG (time out) \n");
            ch.closeTimer = StartTimer(ch, kTimerRetry, kTkCloseRetry, 0);
            ch.closeRetry = 1;
            return;
        }
        MakeCloseRequest(ch, b, s);
        ToPc(b);
        FreeSlot(s);
        any = true;
    }
    if (!any) Release(msg);
}

// Handler numbers: the order of this table.
constexpr Handler kHandlers[] = {
    Discard,            // 0
    Nothing,            // 1
    Logon,              // 2
    LogonDone,          // 3
    LogonFailed,        // 4
    LogonLost,          // 5
    NotLoggedOn,        // 6
    Requestdata,        // 7
    LinkLost,           // 8
    LinkLostAfterLogon, // 9
    Response,           // 10
    RequestTimeOut,     // 11
    CloseRetry,         // 12
};

// Rows: events 0-9; columns: logged off, log-on pending, logged on, log-on lost.
constexpr uint16_t kMatrix[10][4] = {
    {2, 0, 0, 0},    // 0 log-on timer
    {0, 3, 0, 0},    // 1 log-on open
    {0, 4, 0, 0},    // 2 log-on refused
    {0, 0, 5, 0},    // 3 log-on closed
    {0, 0, 0, 5},    // 4 answer retry
    {6, 6, 7, 6},    // 5 request
    {1, 1, 8, 9},    // 6 module link failure
    {0, 0, 10, 0},   // 7 job-server message
    {0, 0, 11, 0},   // 8 request timer
    {0, 0, 12, 0},   // 9 close retry
};

// A request (event 5) on a logged-on channel (state 2) runs handler 7, Requestdata; on a
// logged-off channel it runs 6, NotLoggedOn.
void Dispatch(Channel& ch, uint8_t event, MsgBlock* msg)
{
    ch.event = event;
    kHandlers[kMatrix[event][ch.state]](ch, msg);
}

Channel& ByType(uint8_t type) { return type == pcmsg::kTypeChannel0 ? g_ch[0] : g_ch[1]; }

int Queue(int index, int16_t sender, MsgBlock* msg, uint32_t stopCode)
{
    // The sender number is stored in the block before it is traced and queued. If the flag cannot
    // be set, the system stops with stopCode.
    msg->id_send_mod = sender;
    TRS_WriteLogTrace(KDM_TRACE, 1, msg);
    if (!g_q[index].Put(msg)) Down(0x612D);
    if (!OSSetEventFlag(KDM_CALLER, static_cast<int16_t>(KDM_FLAG_MODULE + index), 0, OS_FLAG_SET_VALUE, nullptr, 0))
        Down(stopCode);
    return 1;
}

void ReadModule()
{
    while (MsgBlock* m = g_q[0].Take()) {
        TRS_WriteLogTrace(KDM_TRACE, 2, m);
        const uint32_t size = m->us_size;
        // The request must start at Data() and hold at least KDM_HEAD bytes; a job open (byte 48
        // is 17) needs KDM_OPEN_HEAD bytes. Bytes 0-1 choose the channel: 0 is channel 0, any
        // other value is channel 1.
        const bool head = size >= KDM_HEAD && m->pst_data == m->Data();
        if (!head || (m->pst_data[48] == 17 && size < KDM_OPEN_HEAD)) {
            SysLog("[KDM] Request shorter than its head released \n");
            Release(m);
            continue;
        }
        Dispatch(GetLe16(m->pst_data) == 0 ? g_ch[0] : g_ch[1], 5, m);
    }
}

void ReadLinkDown()
{
    int count = 0;
    while (!OSLockObject(KDM_LOCK, 2000, nullptr, 0)) OSTaskCheckStop();
    // Under the lock, each failed module is copied to the snapshot, its link state is
    // acknowledged, and its place is freed.
    for (int i = 0; i < 8; ++i) {
        if (!g_failed[i]) continue;
        g_snap[i].module = g_failed[i];
        ErrRec e;
        uint32_t bits = 0;
        if (!g_n.ackLink(KDM_CALLER, 4, g_failed[i], &bits, &e)) {
            OSUnlockObject(KDM_LOCK, nullptr, 0);
            Down(0x613B);
        }
        g_snap[i].bits = bits;
        g_failed[i] = 0;
        ++count;
    }
    if (!OSUnlockObject(KDM_LOCK, nullptr, 0)) Down(0x612D);
    TRS_WriteLogTrace(KDM_TRACE, 2, nullptr);
    // One event 6 per channel covers all the modules collected in this pass. The snapshot is
    // cleared afterwards, so InSnapshot sees it only during dispatch.
    if (count) {
        Dispatch(g_ch[0], 6, nullptr);
        Dispatch(g_ch[1], 6, nullptr);
    }
    for (Snap& s : g_snap) s = Snap{};
}

void ReadPc()
{
    while (MsgBlock* m = g_q[2].Take()) {
        TRS_WriteLogTrace(KDM_TRACE, 2, m);
        // Only a type 1, kind 4 message with a payload and a full header becomes event 7; anything
        // else is released.
        if (m->us_msg_type == 1 && m->us_msg_kind == 4 && pcmsg::HasPayload(m) && m->us_size >= pcmsg::kHdrSize)
            Dispatch(ByType(pcmsg::CtlType(m)), 7, m);
        else
            Release(m);
    }
}

void ReadUser()
{
    while (MsgBlock* m = g_q[3].Take()) {
        TRS_WriteLogTrace(KDM_TRACE, 2, m);
        Channel& ch = ByType(pcmsg::CtlType(m));
        // Kind 20 becomes log-on closed (3). A kind 19 answer is open (1) when control word 2 is
        // 0, and refused (2) otherwise.
        if (m->us_msg_type == 2 && m->us_msg_kind == 20) Dispatch(ch, 3, m);
        else if (m->us_msg_type == 1 && m->us_msg_kind == 19) Dispatch(ch, pcmsg::CtlWord(m, 2) == 0 ? 1 : 2, m);
        else Release(m);
    }
}

void ReadTimer()
{
    while (MsgBlock* m = g_q[4].Take()) {
        TRS_WriteLogTrace(KDM_TRACE, 2, m);
        const uint8_t code = m->pst_data[4], kind = m->pst_data[5];
        Channel& ch = code == 1 ? g_ch[0] : g_ch[1];
        // Timer kinds 1 to 4 map to events 8 (request), 0 (log-on), 4 (answer retry) and 9 (close
        // retry); code 1 is channel 0.
        static constexpr uint8_t kEvents[] = {0, 8, 0, 4, 9};
        if (kind < 1 || kind > 4) Down(0x6131);
        Dispatch(ch, kEvents[kind], m);
    }
}

void ResetChannel(Channel& ch, int id)
{
    ch.state = kOff;
    ch.event = 0;
    ch.type = id == 0 ? pcmsg::kTypeChannel0 : pcmsg::kTypeChannel1;
    ch.routeKind = id == 0 ? 4 : 5;
    ch.id = static_cast<uint16_t>(id);
    ch.timerCode = static_cast<uint8_t>(id + 1);
    ch.entryCount = KDM_ENTRIES;
    ch.slotCount = KDM_OPEN_SLOTS;
    for (Entry& e : ch.entries) e = Entry{};
    for (Slot& s : ch.slots) s = Slot{};
    ch.logon = ch.logonTimer = ch.retryTimer = ch.closeTimer = ch.closeRetry = 0;
    ch.sequence = ch.pending = 0;
}

}  // namespace

// Creates the lock and the event flags that the entry points and the task use.
int KDM_Init()
{
    if (!OSCreateLockObject(KDM_LOCK, KDM_LOCK, nullptr, 0)) Down(0x6137);
    if (!OSCreateEventFlag(KDM_FLAG_MODULE, KDM_FLAG_TIMER, 1, nullptr, 0)) Down(0x612A);
    for (auto& q : g_q) q.Forget();
    for (uint32_t& f : g_failed) f = 0;
    for (Snap& s : g_snap) s = Snap{};
    ResetChannel(g_ch[0], 0);
    ResetChannel(g_ch[1], 1);
    return 1;
}

void KDM_Task(uint32_t)
{
    if (!OSGetTaskId(&g_task, nullptr, 0)) Down(0x6129);
    // Both channels try to log on shortly after the task starts.
    for (Channel& ch : g_ch) ch.logonTimer = StartTimer(ch, kTimerLogonFirst, kTkLogon, 0);
    static constexpr int16_t kFlags[] = {KDM_FLAG_MODULE, KDM_FLAG_LINKDOWN, KDM_FLAG_PC, KDM_FLAG_USER,
                                         KDM_FLAG_TIMER};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec e;
        // A wait that times out only checks for a task stop.
        if (!OSWaitAnyEvent(KDM_CALLER, 5, kFlags, 100000, &which, &value, &e, 0)) {
            OSTaskCheckStop();
            continue;
        }
        switch (which) {
        case KDM_FLAG_MODULE: ReadModule(); break;
        case KDM_FLAG_LINKDOWN: ReadLinkDown(); break;
        case KDM_FLAG_PC: ReadPc(); break;
        case KDM_FLAG_USER: ReadUser(); break;
        case KDM_FLAG_TIMER: ReadTimer(); break;
        default: Down(0x612B);
        }
    }
}

int KDM_RecvRequest(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (!msg) {
        ErrSet(err, KDM_E_NULL);
        return 0;
    }
    return Queue(0, 2, msg, 0x6132);
}

int KDM_NotifyLinkDown(int16_t, uint32_t module, ErrRec* err)
{
    // Only modules 1 to 8 are accepted. A report with all 8 places taken stops the system.
    if (module < 1 || module > 8) {
        ErrSet(err, KDM_E_BAD_MODULE);
        return 0;
    }
    while (!OSLockObject(KDM_LOCK, 2000, nullptr, 0)) OSTaskCheckStop();
    int i = 0;
    while (i < 8 && g_failed[i]) ++i;
    if (i == 8) {
        OSUnlockObject(KDM_LOCK, nullptr, 0);
        Down(0x6138);
    }
    g_failed[i] = module;
    if (!OSUnlockObject(KDM_LOCK, nullptr, 0)) Down(0x612D);
    TRS_WriteLogTrace(KDM_TRACE, 1, nullptr);
    if (!OSSetEventFlag(KDM_CALLER, KDM_FLAG_LINKDOWN, 0, OS_FLAG_SET_VALUE, nullptr, 0)) Down(0x6132);
    return 1;
}

int KDM_RecvPcData(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (!msg) {
        ErrSet(err, KDM_E_NULL);
        return 0;
    }
    return Queue(2, 5, msg, 0x6134);
}

int KDM_RecvUserServer(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (!msg) {
        ErrSet(err, KDM_E_NULL);
        return 0;
    }
    return Queue(3, 4, msg, 0x6133);
}

// Runs in the timer's context and allocates with task 0. When no block is free it returns 0 and
// this expiry is never delivered.
int KDM_TimeOut(uint16_t, uint32_t timerId, uint32_t param)
{
    MsgBlock* m = nullptr;
    ErrRec e;
    if (!CMM_GetMem(0, 1, 1, &m, &e)) {
        SysLog("[KDM] TimeOut messege get NG (time out) \n");
        return 0;
    }
    m->pst_data = m->Data();
    PutLe32(m->pst_data, timerId);
    PutLe32(m->pst_data + 4, param);
    m->us_size = 8;
    m->us_msg_kind = 0;
    m->us_msg_type = 0;
    return Queue(4, 3, m, 0x6135);
}

int KDM_GetStatus(uint32_t* buffer, uint32_t* size)
{
    // Six words, state, pending and sequence for each channel, read without the lock.
    if (!buffer || !size || *size < 24) return 0;
    for (int i = 0; i < 2; ++i) {
        buffer[3 * i] = g_ch[i].state;
        buffer[3 * i + 1] = g_ch[i].pending;
        buffer[3 * i + 2] = g_ch[i].sequence;
    }
    *size = 24;
    return 1;
}

void KDM_SetNeighboursForTest(const KdmNeighbours* n) { g_n = n ? *n : kReal; }

uint16_t KDM_MatrixCell(int event, int state)
{
    // Cells outside the 10×4 matrix answer 0xFFFF.
    if (event < 0 || event > 9 || state < 0 || state > 3) return 0xFFFF;
    return kMatrix[event][state];
}

void KDM_SetSequenceForTest(int channel, uint16_t value) { g_ch[channel & 1].sequence = value; }

int KDM_OpenSlotsForTest(int channel)
{
    int n = 0;
    for (const Slot& s : g_ch[channel & 1].slots) n += s.module != 0;
    return n;
}
