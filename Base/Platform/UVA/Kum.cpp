// KUM_API, KUMcommon, KUMmain and KUMmatrix in one file: the user-server client.
#include "Kum.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Kdm.h"
#include "Kncpc.h"
#include "UserServerAddress.h"
#include "link/cVzbClientIniAccess.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Relaxed.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

using zep::GetLe32;
using zep::PutLe32;

namespace {

// Fatal always brings the system down with this one code; the per-site numbers below only appear
// in the log line.
constexpr uint32_t kDown = 6u << 16;  // "KUM Error", point 0
constexpr uint32_t kFatalSend = 24868, kFatalRelease = 24869, kFatalTimer = 24870, kFatalChannel = 24871,
                   kFatalInternal = 24872, kFatalQueue = 24865, kFatalTaskId = 24867;
// Size of the buffer that FindItem copies an item's value into.
constexpr uint32_t kScratch = 1024;
// Names are kept to 40 characters; the arrays add one byte for the terminator.
constexpr size_t kNameMax = 40;
constexpr const char* kIniFile = "Knccfclt.ini";
constexpr const char* kIniSection = "KNCCFCLT";

// The fields KUM_GetStatus reads are Relaxed: the status is read on the
// caller's task, without a lock.
struct ChannelRec {
    // sub is the channel's column in kChannelMatrix: 0 closed, 1 opening, 2 closing, 3 open, 4
    // abandoned.
    zep::Relaxed<uint16_t> sub = 0;
    // Id of the channel's running timer, 0 when none; Classify matches a time-out message against
    // it.
    uint32_t timer = 0;
    zep::Relaxed<uint32_t> result = 0, detail = 0;
    zep::Relaxed<uint32_t> logon = 0;
    zep::Relaxed<uint32_t> address = 0;
    zep::Relaxed<uint16_t> port = 0;
    // While the channel is open it holds one small block, so that its later close can always be
    // sent. C3 and C4 return it to g.small just before SendServer pops a close block.
    MsgBlock* closeBlock = nullptr;
};

struct StateRec {
    // Main state, one of 0, 1, 3, 4 or 5; StateColumn maps any other value to no action.
    zep::Relaxed<uint16_t> state = 0;
    // The request being served, by its event number 0-3, or -1 when none. EndNotice sets 18 or 19
    // for the length of one notice.
    int32_t current = -1;
    // The request block that Finish answers; while it is set, Serve refuses new requests as busy.
    MsgBlock* pending = nullptr;
    // Blocks set aside by Reserve for the current request: closes are built in small blocks,
    // log-on and channel requests in large ones.
    pcmsg::MsgList small, large;
    uint32_t userTimer = 0;
    zep::Relaxed<uint32_t> result = 0, detail = 0;
    zep::Relaxed<uint32_t> logon = 0;
    zep::Relaxed<uint32_t> address = 0;
    zep::Relaxed<uint16_t> port = 0;
    ChannelRec ch[2];
    char account[kNameMax + 1] = {};
    char logonName[kNameMax + 1] = {};
    uint8_t option = 0;
    uint8_t accessTag = 0;
    // Two bytes past kNameMax, so a value cut to 40 bytes in KUM_ReadLogonAnswer stays terminated.
    uint8_t access[kNameMax + 2] = {};
};

// The defaults (main 23, sub 9) select no action in either table.
struct EventRec {
    int main = 23;
    int sub[2] = {9, 9};
    MsgBlock* msg = nullptr;  // null once an action took it over
    // Set by C1 when a channel has no address, so A4 can answer that channel's request at once
    // with the C1 result.
    bool noAddress[2] = {false, false};
};

StateRec g;
EventRec g_ev;
pcmsg::MsgFifo g_queue(KUM_LOCK_QUEUE);
uint16_t g_task = 0;
// Counts how many times a failed user-server change has been re-queued; OwnAnswer stops re-queuing
// once it passes 100.
uint32_t g_changeRetries = 0;

// Default neighbours: server traffic goes to KNCPC, channel answers and notices go to KDM.
int ToPcReal(int16_t c, MsgBlock* m, ErrRec* e) { return KNCPC_SendMsg(c, m, e); }
int ToKdmReal(int16_t c, MsgBlock* m, ErrRec* e) { return KDM_RecvUserServer(c, m, e); }
const KumNeighbours kReal = {ToPcReal, ToKdmReal};
KumNeighbours g_n = kReal;

constexpr uint8_t kCodes[2] = {pcmsg::kTypeChannel0, pcmsg::kTypeChannel1};

// Logs the shown code with this file and the caller's line, then takes the system down; code is
// not used.
[[noreturn]] void Fatal(uint32_t shown, uint32_t code, int line)
{
    char text[160];
    std::snprintf(text, sizeof text, "<0x%08lx>[%s:%ld]\n", static_cast<unsigned long>(shown), __FILE__,
                  static_cast<long>(line));
    TRS_WriteSysLog(KUM_TRACE, text);
    (void)code;
    CMM_SystemDown(kDown);
}

void Release(MsgBlock* m)
{
    // Null is ignored, so callers may pass empty slots such as a ChannelRec without a close block.
    if (m && !pcmsg::Release(m)) Fatal(kFatalRelease, kFatalRelease, __LINE__);
}

void ReleaseReserves()
{
    while (MsgBlock* m = KNCPC_PopBlock(&g.small)) Release(m);
    while (MsgBlock* m = KNCPC_PopBlock(&g.large)) Release(m);
}

// Hands the event's block to an action; Serve releases any block that no action took.
MsgBlock* TakeMsg()
{
    MsgBlock* m = g_ev.msg;
    g_ev.msg = nullptr;
    return m;
}

// Clears reserves, the request number and all server data. It leaves the state, sub-states,
// pending block and names as they are, so callers set g.state themselves.
void Reset()
{
    ReleaseReserves();
    g.current = -1;
    g.userTimer = g.result = g.detail = g.logon = g.address = 0;
    g.port = 0;
    g.option = g.accessTag = 0;
    std::memset(g.access, 0, sizeof g.access);
    for (ChannelRec& c : g.ch) {
        c.timer = c.result = c.detail = c.logon = c.address = 0;
        c.port = 0;
        Release(c.closeBlock);
        c.closeBlock = nullptr;
    }
}

// A zero id means that no timer runs; the slot is always zeroed afterwards.
void Cancel(uint32_t& id)
{
    if (id) {
        ErrRec e;
        TIM_CancelTimer(id, g_task, &e);
    }
    id = 0;
}

// Sets aside enough blocks for the whole exchange a request may start. For example, a log-on
// request in state 0 takes 2 small and 3 large blocks, and a change in state 3 takes 3 small.
// Other states get none, because their actions only answer.
bool Reserve(int request)
{
    uint32_t nSmall = 0, nLarge = 0;
    if (g.state == 0) {
        if (request == 0) nSmall = 2, nLarge = 3;
        else if (request == 1 || request == 2) nSmall = 1, nLarge = 2;
    } else if (g.state == 3) {
        if (request == 0) nSmall = 2, nLarge = 2;
        else if (request == 1 || request == 2) nSmall = 1, nLarge = 1;
        else nSmall = 3;
    }
    MsgBlock* s = nullptr;
    MsgBlock* l = nullptr;
    ErrRec e;
    // CMM_GetMem returns a chain linked through pst_next.
    if (nSmall && !CMM_GetMem(g_task, 1, nSmall, &s, &e)) return false;
    if (nLarge && !CMM_GetMem(g_task, 2, nLarge, &l, &e)) {
        // On failure s is released before returning, so a refused request holds no reserve.
        Release(s);
        return false;
    }
    // The chains are unlinked and pushed one by one, because KNCPC_PopBlock hands out single
    // blocks.
    for (MsgBlock* b = s; b;) {
        MsgBlock* n = b->pst_next;
        b->pst_next = nullptr;
        g.small.Push(b);
        b = n;
    }
    for (MsgBlock* b = l; b;) {
        MsgBlock* n = b->pst_next;
        b->pst_next = nullptr;
        g.large.Push(b);
        b = n;
    }
    return true;
}

// Waits for the config lock in 5000-unit tries, checking for a task stop between them, and
// releases the lock whatever the read returned.
int ReadConfig(uint32_t* address, uint16_t* port, ErrRec* err)
{
    while (!OSLockObject(KUM_LOCK_CONFIG, 5000, nullptr, 0)) OSTaskCheckStop();
    const int ok = ReadUserServerAddress(address, port, err);
    OSUnlockObject(KUM_LOCK_CONFIG, nullptr, 0);
    return ok;
}

// ---- Server messages -----------------------------------------------------------------
void PutItem(uint8_t* p, uint32_t& at, uint8_t tag, const uint8_t* value, uint32_t n)
{
    // Item layout: tag byte, length byte, value. The length is cut to 8 bits, and the callers'
    // values are 40 bytes at most.
    p[at++] = tag;
    p[at++] = static_cast<uint8_t>(n);
    if (n) std::memcpy(p + at, value, n);
    at += n;
}

void BuildRequest(MsgBlock* m, uint8_t code)
{
    const bool user = code == pcmsg::kTypeUser;
    const ChannelRec* c = user ? nullptr : &g.ch[code == pcmsg::kTypeChannel0 ? 0 : 1];
    m->pst_next = nullptr;
    pcmsg::ClearCtl(m);
    pcmsg::Ctl(m)[0] = code;
    pcmsg::SetCtlWord(m, 4, user ? g.address : c->address);
    pcmsg::SetCtlWord(m, 5, user ? g.port : c->port);
    uint8_t* h = m->pst_data;
    std::memset(h, 0, pcmsg::kHdrSize);
    uint8_t* items = h + pcmsg::kHdrSize;
    uint32_t at = 0;
    PutItem(items, at, 0x33, reinterpret_cast<const uint8_t*>(g.account), static_cast<uint32_t>(std::strlen(g.account)));
    if (user) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(g.logonName));
        // An empty logon name leaves its item out.
        if (n) PutItem(items, at, 0x40, reinterpret_cast<const uint8_t*>(g.logonName), n);
    } else {
        // The access item is sent under the tag the log-on answer used (0x45 or 0x46), and only if
        // one was read.
        if (g.accessTag) {
            uint32_t n = 0;
            while (n < kNameMax && g.access[n]) ++n;
            PutItem(items, at, g.accessTag, g.access, n);
        }
        if (g.option) {
            const uint8_t one = 1;
            PutItem(items, at, 0x4F, &one, 1);
        }
        // The channel request also carries the user server's address, as a little-endian word.
        uint8_t a[4];
        PutLe32(a, g.address);
        PutItem(items, at, 0x50, a, 4);
    }
    // The header's last field is the body length; us_size adds the header. For example, an account
    // of 11 bytes with a logon name of 14 bytes gives at = 13 + 16 = 29 and us_size 45.
    pcmsg::WriteHeader(h, code, 0x01, 0, 0, at);
    m->us_size = static_cast<uint16_t>(pcmsg::kHdrSize + at);
    m->us_msg_kind = 1;
    m->us_msg_type = 0;
    m->id_send_mod = KUM_TRACE;
}

void BuildClose(MsgBlock* m, uint8_t code)
{
    // A close carries the log-on id of the connection it ends, both in control word 1 and in the
    // header, and it has no body.
    const uint32_t logon = code == pcmsg::kTypeUser ? g.logon : g.ch[code == pcmsg::kTypeChannel0 ? 0 : 1].logon;
    m->pst_next = nullptr;
    pcmsg::ClearCtl(m);
    pcmsg::Ctl(m)[0] = code;
    pcmsg::SetCtlWord(m, 1, logon);
    pcmsg::WriteHeader(m->pst_data, code, 0x81, logon, 0, 0);
    m->pst_data[16] = m->pst_data[17] = 0;
    m->us_size = pcmsg::kHdrSize;
    m->us_msg_kind = 2;
    m->us_msg_type = 0;
    m->id_send_mod = KUM_TRACE;
}

void SendServer(uint8_t code, bool close, uint32_t* timerSlot)
{
    if (code != pcmsg::kTypeUser && code != pcmsg::kTypeChannel0 && code != pcmsg::kTypeChannel1)
        Fatal(KUM_E_NOTHING, kFatalInternal, __LINE__);
    MsgBlock* m = KNCPC_PopBlock(close ? &g.small : &g.large);
    // An empty reserve here is fatal, so every path that sends must have been covered by Reserve
    // or by a returned close block.
    if (!m) Fatal(KUM_E_NOTHING, kFatalInternal, __LINE__);
    if (close) BuildClose(m, code);
    else BuildRequest(m, code);
    ErrRec e;
    if (!g_n.toPc(KUM_TRACE, m, &e)) Fatal(kFatalSend, kFatalSend, __LINE__);
    ErrRec te;
    if (!TIM_StartTimer(0, KUM_SERVER_TICKS, KUM_TimeOut, 0, g_task, timerSlot, &te))
        Fatal(kFatalTimer, kFatalTimer, __LINE__);
}

// ---- Answers -----------------------------------------------------------------------------
void OwnAnswer(MsgBlock* b)
{
    // Answers to KUM's own requests. A change answer (kind 18, type 1) with an error is turned
    // back into a change request and re-queued after 20 ms. A good change answer becomes a log-on
    // request (kind 17), so the task logs on again. Anything else, such as a log-on answer, is
    // released.
    if (b->us_msg_kind == 18 && b->us_msg_type == 1) {
        ErrRec e;
        if (pcmsg::CtlWord(b, 3) != 0) {
            // After 101 re-queues in a row the change is dropped; a good change answer resets the
            // count.
            if (g_changeRetries > 100) {
                Release(b);
                return;
            }
            ++g_changeRetries;
            pcmsg::ClearCtl(b);
            b->us_msg_kind = 18;
            b->us_msg_type = 0;
            b->id_send_mod = KUM_TRACE;
            OSSleep(20, nullptr, 0);
        } else {
            g_changeRetries = 0;
            pcmsg::ClearCtl(b);
            b->us_msg_kind = 17;
            b->us_msg_type = 0;
            b->id_send_mod = KUM_TRACE;
        }
        if (!KUM_SendMsg(KUM_TRACE, b, &e)) Fatal(kFatalSend, kFatalSend, __LINE__);
        return;
    }
    Release(b);
}

// Answers block b as a requester of kind k (0-3; 18, 19 a channel-closed notice).
void Answer(MsgBlock* b, int k, uint32_t error, uint32_t detail)
{
    // Requests 0 and 3 come from KUM itself, so their answers go through OwnAnswer. Error and
    // detail go in control words 3 and 4.
    pcmsg::CutAfterFirst(b);
    pcmsg::ClearCtl(b);
    b->id_send_mod = KUM_TRACE;
    ErrRec e;
    if (k == 0 || k == 3) {
        pcmsg::SetCtlWord(b, 3, error);
        pcmsg::SetCtlWord(b, 4, detail);
        b->us_msg_kind = k == 0 ? 17 : 18;
        b->us_msg_type = 1;
        OwnAnswer(b);
        return;
    }
    // Channel requests (1, 2) and closed notices (18, 19) go to KDM. They carry the channel code,
    // the channel's log-on id, and error and detail in words 1-3; requests are answered as kind 19
    // type 1, notices as kind 20 type 2.
    const int x = (k == 1 || k == 18) ? 0 : 1;
    if (k != 1 && k != 2 && k != 18 && k != 19) Fatal(KUM_E_CODE, kFatalInternal, __LINE__);
    pcmsg::Ctl(b)[0] = kCodes[x];
    pcmsg::SetCtlWord(b, 1, g.ch[x].logon);
    pcmsg::SetCtlWord(b, 2, error);
    pcmsg::SetCtlWord(b, 3, detail);
    b->us_msg_kind = (k == 18 || k == 19) ? 20 : 19;
    b->us_msg_type = (k == 18 || k == 19) ? 2 : 1;
    if (!g_n.toKdm(KUM_TRACE, b, &e)) Fatal(kFatalSend, kFatalSend, __LINE__);
}

// Only requests (events 0-3) are answered; any other event's block is released. A null block does
// nothing.
void AnswerEvent(MsgBlock* b, int event, uint32_t error, uint32_t detail)
{
    if (!b) return;
    if (event >= 0 && event <= 3) Answer(b, event, error, detail);
    else Release(b);
}

// Gives back the unused reserves, then answers the pending request under g.current. Calling it
// with nothing pending is fatal, which is why callers check current first.
void Finish(uint32_t error, uint32_t detail)
{
    ReleaseReserves();
    MsgBlock* p = g.pending;
    if (!p) Fatal(KUM_E_NOTHING, kFatalInternal, __LINE__);
    g.pending = nullptr;
    Answer(p, g.current, error, detail);
    g.current = -1;
}

// For a log-on request, the user-server result. For a channel request, the channel's own result
// first, else the user-server result. Requests 3 and -1 get 0, 0.
void ErrorOfRequest(uint32_t* error, uint32_t* detail)
{
    *error = *detail = 0;
    if (g.current == 0) {
        *error = g.result;
        *detail = g.detail;
    } else if (g.current == 1 || g.current == 2) {
        const ChannelRec& c = g.ch[g.current - 1];
        if (c.result) *error = c.result, *detail = c.detail;
        else if (g.result) *error = g.result, *detail = g.detail;
    }
}

// True when every connection the current request depends on is closed: both channels for a log-on
// or change, one channel for a channel request. It is false when nothing is current.
bool Settled()
{
    if (g.current == 0 || g.current == 3) return g.ch[0].sub == 0 && g.ch[1].sub == 0;
    if (g.current == 1) return g.ch[0].sub == 0;
    if (g.current == 2) return g.ch[1].sub == 0;
    return false;
}

// ---- Answer reading ----------------------------------------------------------------------
// Step 2 of both answer readers: 1 go on, 0 failed (result and detail set).
int ErrorStep(const MsgBlock* m, uint32_t* result, uint32_t* detail)
{
    const uint32_t err = GetLe32(m->Data() + 8);
    const bool payload = pcmsg::HasPayload(m) && m->us_size >= pcmsg::kHdrSize;
    if (err != 0) {
        if (!KNCPC_IsCodeOfClass(0x20000, err) || !payload) {
            *result = KUM_E_LOWER;
            *detail = err;
            return 0;
        }
        if ((m->pst_data[1] & 3) == 2) {
            uint8_t v[kScratch] = {};
            uint32_t len = 0;
            *result = KUM_E_REFUSED;
            if (pcmsg::FindItem(m, 0x60, v, kScratch, &len) == 1) *detail = GetLe32(v);
            return 0;
        }
    }
    // A missing payload fails as a format error, whatever the error word was.
    if (!payload) {
        *result = KUM_E_FORMAT;
        return 0;
    }
    return 1;
}

// The channel's result and detail are always overwritten; the log-on id (bytes 4-7) is kept only
// from a good answer.
int ReadChannelAnswer(int x, const MsgBlock* m)
{
    ChannelRec& c = g.ch[x];
    uint32_t result = 0, detail = 0;
    const int good = ErrorStep(m, &result, &detail);
    c.result = result;
    c.detail = detail;
    if (!good) return 0;
    c.logon = GetLe32(m->pst_data + 4);
    return 1;
}

void ReadUserAnswer(const MsgBlock* m)
{
    KumLogonRead r;
    r.logon = g.logon;
    r.channel[0] = g.ch[0].address;
    r.channel[1] = g.ch[1].address;
    r.accessTag = g.accessTag;
    std::memcpy(r.access, g.access, sizeof r.access);
    r.option = g.option;
    KUM_ReadLogonAnswer(m, &r);
    g.result = r.result;
    g.detail = r.detail;
    g.logon = r.logon;
    g.ch[0].address = r.channel[0];
    g.ch[1].address = r.channel[1];
    // The channels are reached on the user server's port.
    g.ch[0].port = g.ch[1].port = g.port;
    g.accessTag = r.accessTag;
    std::memcpy(g.access, r.access, sizeof g.access);
    g.option = r.option;
}

// ---- Channel actions ----------------------------------------------------------------------
int C1(int x)
{
    // A log-on request (current 0) opens no channel, even when an open sub-event arrives.
    if (g.current == 0) return 1;
    ChannelRec& c = g.ch[x];
    if (c.address == 0) {
        // No channel address was read: 0.0.0.0 would reach the local host.
        c.result = KUM_E_FORMAT;
        c.detail = 0;
        g_ev.noAddress[x] = true;
        return 1;
    }
    // Sends the channel request with the channel's own timer and moves to opening.
    SendServer(kCodes[x], false, &c.timer);
    c.sub = 1;
    return 1;
}

// A good answer while opening. It takes the close block from the small reserve, and returning 0
// when the reserve is empty makes ApplyOne fatal. The answer's log-on id is read before the
// channel counts as open.
int C2(int x)
{
    ChannelRec& c = g.ch[x];
    MsgBlock* b = KNCPC_PopBlock(&g.small);
    if (!b) return 0;
    c.closeBlock = b;
    Cancel(c.timer);
    if (g_ev.msg) ReadChannelAnswer(x, g_ev.msg);
    c.sub = 3;
    c.timer = 0;
    return 1;
}

// A failed answer (events 7, 9) or a time-out while opening or abandoned. On a time-out the timer
// has already fired, so its slot is only zeroed. A close is still sent, yet the channel goes
// straight to closed.
int C3(int x)
{
    ChannelRec& c = g.ch[x];
    c.result = c.detail = 0;
    if (g_ev.main == 7 || g_ev.main == 9) {
        Cancel(c.timer);
        if (g_ev.msg) ReadChannelAnswer(x, g_ev.msg);
        c.sub = 0;
    } else {
        c.result = KUM_E_TIMEOUT;
        c.detail = 0;
        c.timer = 0;
        if (c.closeBlock) g.small.Push(c.closeBlock);
        c.closeBlock = nullptr;
        SendServer(kCodes[x], true, &c.timer);
        c.sub = 0;
    }
    return 1;
}

// Closes an open or abandoned channel; its held close block is put back first so SendServer can
// pop it.
int C4(int x)
{
    ChannelRec& c = g.ch[x];
    if (c.closeBlock) g.small.Push(c.closeBlock);
    c.closeBlock = nullptr;
    SendServer(kCodes[x], true, &c.timer);
    c.sub = 2;
    return 1;
}

// Sends KDM a closed notice for a channel whose end was not asked for by the current request. It
// uses the event's block, so after the first notice of one event, a second channel gets none
// because the block is gone.
void EndNotice(int x)
{
    if (g.current == x + 1 || !g_ev.msg) return;
    const int32_t saved = g.current;
    g.current = 18 + x;
    Answer(TakeMsg(), 18 + x, g.ch[x].result, g.ch[x].detail);
    g.current = saved;
}

// Close done, good or failed. The close answer's control words 2 and 3 become the channel's result
// and detail.
int C5(int x)
{
    ChannelRec& c = g.ch[x];
    Cancel(c.timer);
    c.result = g_ev.msg ? pcmsg::CtlWord(g_ev.msg, 2) : 0;
    c.detail = g_ev.msg ? pcmsg::CtlWord(g_ev.msg, 3) : 0;
    c.sub = 0;
    EndNotice(x);
    return 1;
}

// The user server was lost while this channel was opening. Its answer is still awaited; the
// abandoned column then closes it (C4) or drops it (C3).
int C6(int x)
{
    g.ch[x].sub = 4;
    return 1;
}

// Connection lost (events 18, 19) takes its codes from the event. A closing time-out (events 21,
// 22) means the timer already fired. In both cases the held close block is released, not returned
// to a reserve.
int C7(int x)
{
    ChannelRec& c = g.ch[x];
    const bool lost = g_ev.main == 18 || g_ev.main == 19;
    if (lost) {
        Cancel(c.timer);
        c.result = g_ev.msg ? pcmsg::CtlWord(g_ev.msg, 2) : 0;
        c.detail = g_ev.msg ? pcmsg::CtlWord(g_ev.msg, 3) : 0;
    } else {
        c.timer = 0;
        c.result = KUM_E_TIMEOUT;
        c.detail = 0;
    }
    Release(c.closeBlock);
    c.closeBlock = nullptr;
    c.sub = 0;
    EndNotice(x);
    return 1;
}

using ChannelAction = int (*)(int x);
// Index 0 means no action, so ApplyOne skips it.
constexpr ChannelAction kChannelActions[] = {nullptr, C1, C2, C3, C4, C5, C6, C7};

// Rows: sub-events 0-9; columns: closed, opening, closing, open, abandoned.
constexpr uint16_t kChannelMatrix[10][5] = {
    {1, 0, 0, 0, 0},  // 0 open
    {0, 0, 0, 4, 0},  // 1 close for change
    {0, 2, 0, 0, 4},  // 2 answer good
    {0, 3, 0, 0, 3},  // 3 answer failed
    {0, 0, 5, 0, 0},  // 4 close done good
    {0, 0, 5, 0, 0},  // 5 close done failed
    {0, 6, 0, 4, 0},  // 6 user server lost
    {0, 0, 7, 7, 7},  // 7 connection lost
    {0, 3, 7, 0, 3},  // 8 time-out
    {0, 0, 0, 0, 0},  // 9 none
};

// Sub-event 9 has an all-zero row, and values outside 0-9 are skipped.
void ApplyOne(int x, int sub)
{
    if (sub < 0 || sub > 9) return;
    const uint16_t a = kChannelMatrix[sub][g.ch[x].sub];
    if (a && !kChannelActions[a](x)) Fatal(KUM_E_NOTHING, kFatalChannel, __LINE__);
}

// Channel 0 is always handled before channel 1, which decides which channel's closed notice gets
// the event block.
void ApplySubEvents()
{
    ApplyOne(0, g_ev.sub[0]);
    ApplyOne(1, g_ev.sub[1]);
}

// ---- Main actions -------------------------------------------------------------------------
bool RequestDone()
{
    return g.current == 0 || (g.current == 1 && g.ch[0].sub == 3) || (g.current == 2 && g.ch[1].sub == 3);
}

// A request in state 0 first logs on to the user server. It reads the configured address under the
// lock, keeps the request pending and waits in state 1. A channel request's channel is then opened
// by A4. A config failure answers the request with the read's error codes.
int A1()
{
    uint32_t a = 0;
    uint16_t p = 0;
    ErrRec e;
    if (ReadConfig(&a, &p, &e)) {
        g.address = a;
        g.port = p;
        g.pending = TakeMsg();
        g.current = g_ev.main;
        SendServer(pcmsg::kTypeUser, false, &g.userTimer);
        g.state = 1;
        return 1;
    }
    g.current = -1;
    ReleaseReserves();
    AnswerEvent(TakeMsg(), g_ev.main, e.ErrCode, e.SubErrCode);
    g.state = 0;
    Reset();
    return 1;
}

// Requests in states 1, 4 and 5 are answered at once with KUM_E_STATE.
int A2()
{
    AnswerEvent(TakeMsg(), g_ev.main, KUM_E_STATE, 0);
    return 1;
}

// A change with nothing logged on is answered good at once, and OwnAnswer turns it into a new
// log-on.
int A3()
{
    Answer(TakeMsg(), 3, 0, 0);
    return 1;
}

// Requests in state 3, and the good log-on answer in state 1. Example: a channel 0 request in
// state 3 whose channel is already open applies no channel action, and RequestDone finishes it
// good at once.
int A4()
{
    if (g_ev.main <= 2) {
        g.pending = TakeMsg();
        g.current = g_ev.main;
    }
    if (g_ev.main == 4) {
        Cancel(g.userTimer);
        ReadUserAnswer(g_ev.msg);
    }
    ApplySubEvents();
    if (RequestDone()) Finish(0, 0);
    else if (g.current >= 1 && g.current <= 2 && g_ev.noAddress[g.current - 1])
        Finish(g.ch[g.current - 1].result, g.ch[g.current - 1].detail);
    g.state = 3;
    return 1;
}

// Change in state 3: closes the open channels through sub-event 1, then closes the user server and
// waits in state 5.
int A5()
{
    g.pending = TakeMsg();
    g.current = 3;
    ApplySubEvents();
    SendServer(pcmsg::kTypeUser, true, &g.userTimer);
    g.state = 5;
    return 1;
}

// Log-on failed (event 5), user server lost (17) or log-on time-out (20) in state 1. A log-on
// request that was not refused is answered good. Every other case gets g.result, and the task
// returns to state 0.
int A6()
{
    int cls = 2;
    if (g_ev.main == 5) {
        Cancel(g.userTimer);
        ReadUserAnswer(g_ev.msg);
        if (g.result == KUM_E_REFUSED) cls = 1;
    } else if (g_ev.main == 20) {
        g.result = KUM_E_TIMEOUT;
        g.detail = 0;
        g.userTimer = 0;
        // The timer's block is put into the small reserve so the close sent next can use it.
        g.small.Push(TakeMsg());
        SendServer(pcmsg::kTypeUser, true, &g.userTimer);
    } else if (g_ev.main == 17) {
        g.result = pcmsg::CtlWord(g_ev.msg, 2);
        g.detail = pcmsg::CtlWord(g_ev.msg, 3);
    }
    ApplySubEvents();
    if (g.current == 0 && cls == 2) Finish(0, 0);
    else Finish(g.result, g.detail);
    g.state = 0;
    Reset();
    return 1;
}

// Good channel answer in state 3. A log-on request finishes when no channel is still opening or
// closing; a channel request finishes when its channel is open.
int A7()
{
    ApplySubEvents();
    const bool each = (g.ch[0].sub == 0 || g.ch[0].sub == 3) && (g.ch[1].sub == 0 || g.ch[1].sub == 3);
    if ((g.current == 0 && each) || (g.current == 1 && g.ch[0].sub == 3) || (g.current == 2 && g.ch[1].sub == 3))
        Finish(0, 0);
    return 1;
}

// State 4: the user server is closed but channels are still closing. Each channel event may settle
// the request; once both channels are closed, the task is back in state 0 whether or not a request
// was pending.
int A9()
{
    ApplySubEvents();
    if (Settled()) {
        uint32_t e = 0, d = 0;
        ErrorOfRequest(&e, &d);
        Finish(e, d);
        g.state = 0;
        Reset();
    } else if (g.ch[0].sub == 0 && g.ch[1].sub == 0) {
        g.state = 0;
        Reset();
    }
    return 1;
}

// Failed channel answer, channel lost or channel time-out in state 3. Channel 0 for events 7, 18
// and 21, channel 1 otherwise.
int A10()
{
    const int x = (g_ev.main == 7 || g_ev.main == 18 || g_ev.main == 21) ? 0 : 1;
    ApplySubEvents();
    if (g_ev.main == 7 || g_ev.main == 9) {
        // A refusal closes everything: both channels take sub-event 6, the event block is kept in
        // the large reserve, and the user server is closed, as for a change.
        if (g.ch[x].result == KUM_E_REFUSED) {
            g_ev.sub[0] = g_ev.sub[1] = 6;
            ApplySubEvents();
            if (g_ev.msg) g.large.Push(TakeMsg());
            SendServer(pcmsg::kTypeUser, true, &g.userTimer);
            g.state = 5;
            return 1;
        }
    }
    // A log-on request waits while the other channel is still opening or closing. No finish is
    // made when no channel request or log-on is current, because Finish needs a pending block.
    if (g.current == 0) {
        const uint16_t other = g.ch[1 - x].sub;
        if (other != 0 && other != 3) return 1;
    } else if (g.current != 1 && g.current != 2) {
        return 1;
    }
    Finish(g.ch[x].result, g.ch[x].detail);
    return 1;
}

// State 5, waiting for the user-server close. Channel events only update the channels. User close
// done (10, 11) or its time-out (20) ends the wait: the request finishes if settled, else the task
// goes to state 4 while channels still close.
int A11()
{
    if (g_ev.main == 10 || g_ev.main == 11) Cancel(g.userTimer);
    if (g_ev.main == 20) g.userTimer = 0;
    ApplySubEvents();
    if (g_ev.main != 10 && g_ev.main != 11 && g_ev.main != 20) return 1;
    if (Settled()) {
        uint32_t e = 0, d = 0;
        ErrorOfRequest(&e, &d);
        Finish(e, d);
        g.state = 0;
        Reset();
    } else {
        g.state = (g.ch[0].sub == 0 && g.ch[1].sub == 0) ? 0 : 4;
    }
    return 1;
}

// User server lost in state 3. The loss codes from control words 2 and 3 answer the request if its
// connections are already closed; otherwise the channels keep closing in state 4.
int A13()
{
    const uint32_t e = pcmsg::CtlWord(g_ev.msg, 2), d = pcmsg::CtlWord(g_ev.msg, 3);
    ApplySubEvents();
    if (Settled()) {
        Finish(e, d);
        g.state = 0;
        Reset();
    } else {
        g.state = (g.ch[0].sub == 0 && g.ch[1].sub == 0) ? 0 : 4;
    }
    return 1;
}

// Events that only move the channels, such as close-done answers in state 3.
int A14()
{
    ApplySubEvents();
    return 1;
}

using MainAction = int (*)();
constexpr MainAction kMainActions[] = {nullptr, A1, A2, A3, A4, A5, A6, A7, nullptr, A9, A10, A11, nullptr, A13, A14};

// Rows: events 0-23; columns: states 0, 1, 3, 4, 5.
constexpr uint16_t kMainMatrix[24][5] = {
    {1, 2, 4, 2, 2},       {1, 2, 4, 2, 2},     {1, 2, 4, 2, 2},     // 0-2 requests
    {3, 2, 5, 2, 2},                                                 // 3 user server changed
    {0, 4, 0, 0, 0},       {0, 6, 0, 0, 0},                          // 4, 5 log-on answer
    {0, 0, 7, 9, 14},      {0, 0, 10, 9, 14},                        // 6, 7 channel 0 answer
    {0, 0, 7, 0, 14},      {0, 0, 10, 9, 14},                        // 8, 9 channel 1 answer
    {0, 0, 0, 0, 11},      {0, 0, 0, 0, 11},                         // 10, 11 user close done
    {0, 0, 14, 9, 11},     {0, 0, 14, 9, 11},                        // 12, 13 channel 0 close done
    {0, 0, 14, 9, 11},     {0, 0, 14, 9, 11},                        // 14, 15 channel 1 close done
    {0, 0, 0, 0, 0},                                                 // 16 unasked message
    {0, 6, 13, 9, 11},                                               // 17 user server lost
    {0, 0, 10, 9, 11},     {0, 0, 10, 9, 11},                        // 18, 19 channel lost
    {0, 6, 0, 0, 11},                                                // 20 user-server time-out
    {0, 0, 10, 9, 11},     {0, 0, 10, 9, 11},                        // 21, 22 channel time-out
    {0, 0, 0, 0, 0},                                                 // 23 anything else
};

// State 2 has no column, and any other value gives -1, which Serve turns into no action.
int StateColumn(uint16_t state)
{
    switch (state) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return -1;
    }
}

// The snapshot Classify needs to tell live answers, notices and timers from stale ones.
KumView View()
{
    KumView v{};
    v.state = g.state;
    v.subState[0] = g.ch[0].sub;
    v.subState[1] = g.ch[1].sub;
    v.userLogon = g.logon;
    v.channelLogon[0] = g.ch[0].logon;
    v.channelLogon[1] = g.ch[1].logon;
    v.userTimer = g.userTimer;
    v.channelTimer[0] = g.ch[0].timer;
    v.channelTimer[1] = g.ch[1].timer;
    v.current = g.current;
    return v;
}

void ReadNames()
{
    std::string account = "zepbaseuser", logon = "zepbaselogonid";
    cVzbClientIniAccess ini;
    ErrRec e;
    if (ini.Init(&e)) {
        std::string v;
        ErrRec r;
        if (ini.Read(kIniFile, kIniSection, "UserAccountName", account.c_str(), v, &r)) account = v;
        else if (r.ErrCode == VZB_STEP_NO_VALUE) account.clear();
        ErrRec r2;
        if (ini.Read(kIniFile, kIniSection, "UserLogonName", logon.c_str(), v, &r2)) logon = v;
        else if (r2.ErrCode == VZB_STEP_NO_VALUE) logon.clear();
    }
    std::snprintf(g.account, sizeof g.account, "%.40s", account.c_str());
    std::snprintf(g.logonName, sizeof g.logonName, "%.40s", logon.c_str());
}

// One message per call. The event record starts fresh, and requests are refused as busy when one
// is pending, or when Reserve cannot set aside its blocks. The state's action then runs, and any
// block no action took is released.
void Serve(MsgBlock* m)
{
    g_ev = EventRec{};
    g_ev.msg = m;
    const KumEvent ev = KUM_Classify(View(), m);
    g_ev.main = ev.main;
    g_ev.sub[0] = ev.sub[0];
    g_ev.sub[1] = ev.sub[1];
    if (ev.main <= 3) {
        if (g.pending) {
            AnswerEvent(TakeMsg(), ev.main, KUM_E_BUSY, 0);
            return;
        }
        if (!Reserve(ev.main)) {
            AnswerEvent(TakeMsg(), ev.main, KUM_E_RESERVE, 0);
            return;
        }
    }
    const int col = StateColumn(g.state);
    const uint16_t a = col < 0 ? 0 : kMainMatrix[ev.main][col];
    if (a) kMainActions[a]();
    if (g_ev.msg) Release(TakeMsg());
}

}  // namespace

// After the error step the log-on id comes from bytes 4-7, and both channel address items (0x51,
// 0x53) must be present. A value shorter than 4 bytes is zero-padded; for example, a 2-byte value
// gives an address whose upper two bytes are 0.
int KUM_ReadLogonAnswer(const MsgBlock* m, KumLogonRead* r)
{
    r->result = r->detail = 0;
    if (!ErrorStep(m, &r->result, &r->detail)) return 0;
    r->logon = GetLe32(m->pst_data + 4);
    uint8_t v[kScratch];
    uint32_t len = 0;
    static constexpr uint8_t kTags[2] = {0x51, 0x53};
    for (int x = 0; x < 2; ++x) {
        std::memset(v, 0, 4);
        const int f = pcmsg::FindItem(m, kTags[x], v, kScratch, &len);
        if (f != 1) {
            r->result = KUM_E_FORMAT;
            return 0;
        }
        if (len < 4) std::memset(v + len, 0, 4 - len);
        r->channel[x] = GetLe32(v);
    }
    // Access items 0x45 and then 0x46 are optional; when both are present, the later one wins. A
    // FindItem failure (negative) is a format error.
    r->accessTag = 0;
    std::memset(r->access, 0, sizeof r->access);
    for (uint8_t tag : {uint8_t{0x45}, uint8_t{0x46}}) {
        const int f = pcmsg::FindItem(m, tag, v, kScratch, &len);
        if (f < 0) {
            r->result = KUM_E_FORMAT;
            return 0;
        }
        if (f == 1) {
            std::memset(r->access, 0, sizeof r->access);
            std::memcpy(r->access, v, len < kNameMax ? len : kNameMax);
            r->accessTag = tag;
        }
    }
    const int f = pcmsg::FindItem(m, 0x4F, v, kScratch, &len);
    if (f < 0) {
        r->result = KUM_E_FORMAT;
        return 0;
    }
    // The option is only ever set here, never cleared, so it keeps a value preloaded by
    // ReadUserAnswer.
    if (f == 1) r->option = 0x4F;
    return 1;
}

KumEvent KUM_Classify(const KumView& v, const MsgBlock* m)
{
    KumEvent ev{23, {9, 9}};
    const uint16_t type = m->us_msg_type & 0x0F;
    const uint16_t kind = m->us_msg_kind;
    const uint8_t code = m->Data()[0];
    const uint32_t w0 = GetLe32(m->Data()), w1 = GetLe32(m->Data() + 4), err = GetLe32(m->Data() + 8);
    if (type == 0) {
        if (kind == 17) ev.main = 0;
        else if (kind == 18) ev.main = 3;
        else if (kind == 19 && code == pcmsg::kTypeChannel0) ev.main = 1;
        else if (kind == 19 && code == pcmsg::kTypeChannel1) ev.main = 2;
    } else if (type == 1 && kind == 1) {
        const int e = err != 0;
        if (code == pcmsg::kTypeUser) ev.main = 4 + e;
        else if (code == pcmsg::kTypeChannel0) ev.main = 6 + e;
        else if (code == pcmsg::kTypeChannel1) ev.main = 8 + e;
    } else if ((type == 1 && kind == 2) || (type == 2 && (kind == 3 || kind == 4))) {
        int conn = -1;
        if (code == pcmsg::kTypeUser && v.state != 0 && v.state != 4 && w1 == v.userLogon) conn = 0;
        else if (code == pcmsg::kTypeChannel0 && v.subState[0] != 0 && w1 == v.channelLogon[0]) conn = 1;
        else if (code == pcmsg::kTypeChannel1 && v.subState[1] != 0 && w1 == v.channelLogon[1]) conn = 2;
        const int e = err != 0;
        if (conn >= 0) {
            // User, channel 0 and channel 1 close answers give 10/11, 12/13 and 14/15. For
            // example, a failed channel 1 close gives 10 + 4 + 1 = 15, which becomes channel
            // sub-event 5.
            if (kind == 2) ev.main = 10 + 2 * conn + e;
            else if (kind == 3) ev.main = 17 + conn;
            else if (conn == 0) ev.main = 16;
        }
    } else if (type == 2 && kind == 128 && w0 != 0) {
        if (w0 == v.userTimer) ev.main = 20;
        else if (w0 == v.channelTimer[0]) ev.main = 21;
        else if (w0 == v.channelTimer[1]) ev.main = 22;
    }
    switch (ev.main) {
    case 1: ev.sub[0] = 0; break;
    case 2: ev.sub[1] = 0; break;
    // A good log-on answer opens the channel of a pending channel request.
    case 4:
        if (v.current == 1) ev.sub[0] = 0;
        if (v.current == 2) ev.sub[1] = 0;
        break;
    case 3:
    case 5: ev.sub[0] = ev.sub[1] = 1; break;
    case 6: ev.sub[0] = 2; break;
    case 8: ev.sub[1] = 2; break;
    case 7: ev.sub[0] = 3; break;
    case 9: ev.sub[1] = 3; break;
    case 12: ev.sub[0] = 4; break;
    case 14: ev.sub[1] = 4; break;
    case 13: ev.sub[0] = 5; break;
    case 15: ev.sub[1] = 5; break;
    case 17: ev.sub[0] = ev.sub[1] = 6; break;
    case 18: ev.sub[0] = 7; break;
    case 19: ev.sub[1] = 7; break;
    case 21: ev.sub[0] = 8; break;
    case 22: ev.sub[1] = 8; break;
    default: break;
    }
    return ev;
}

// Test accessors return 0xFF for an event, sub-event or state outside the tables.
uint16_t KUM_MainCell(int event, int state)
{
    const int col = StateColumn(static_cast<uint16_t>(state));
    if (event < 0 || event > 23 || col < 0) return 0xFF;
    return kMainMatrix[event][col];
}

uint16_t KUM_ChannelCell(int sub, int subState)
{
    if (sub < 0 || sub > 9 || subState < 0 || subState > 4) return 0xFF;
    return kChannelMatrix[sub][subState];
}

void KUM_SetNeighboursForTest(const KumNeighbours* n) { g_n = n ? *n : kReal; }

// Creates the two event flags and the two locks, stopping at the first failure.
int KUM_Init(ErrRec* err)
{
    if (!OSCreateEventFlag(KUM_FLAG_MSG, KUM_FLAG_TIMER, 1, err, 0)) return 0;
    if (!OSCreateLockObject(KUM_LOCK_QUEUE, KUM_LOCK_QUEUE, err, 0)) return 0;
    if (!OSCreateLockObject(KUM_LOCK_CONFIG, KUM_LOCK_CONFIG, err, 0)) return 0;
    g_queue.Forget();
    return 1;
}

void KUM_Task(uint32_t)
{
    // Every task start begins from a cleared record and retry count.
    g = StateRec{};
    g_changeRetries = 0;
    if (!OSGetTaskId(&g_task, nullptr, 0)) Fatal(kFatalTaskId, kFatalTaskId, __LINE__);
    ReadNames();
    Reset();
    // The first message is a log-on request (kind 17) queued to itself, so the task logs on as
    // soon as the loop runs; memory for it is retried every 100 units.
    MsgBlock* first = nullptr;
    ErrRec e;
    while (!CMM_GetMem(g_task, 2, 1, &first, &e)) OSSleep(100, nullptr, 0);
    pcmsg::ClearCtl(first);
    first->us_msg_kind = 17;
    first->us_msg_type = 0;
    first->id_send_mod = KUM_TRACE;
    KUM_SendMsg(KUM_TRACE, first, &e);
    static constexpr int16_t kFlags[] = {KUM_FLAG_MSG, KUM_FLAG_TIMER};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        if (!OSWaitAnyEvent(KUM_TRACE, 2, kFlags, OS_NO_TIMEOUT, &which, &value, nullptr, 0)) {
            OSTaskCheckStop();
            continue;
        }
        if (which != KUM_FLAG_MSG && which != KUM_FLAG_TIMER) continue;
        // One message per wake-up; if more remain, the message flag is set again so the next wait
        // returns at once.
        bool more = false;
        MsgBlock* m = g_queue.Take(&more);
        if (more) OSSetEventFlag(5, KUM_FLAG_MSG, 0, OS_FLAG_SET_VALUE, nullptr, 0);
        if (!m) continue;
        TRS_WriteLogTrace(KUM_TRACE, 2, m);
        Serve(m);
    }
}

// The caller is ignored. A full queue, or failing to set the flag, is fatal.
int KUM_SendMsg(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (!msg) {
        ErrSet(err, KUM_E_NOTHING);
        return 0;
    }
    msg->id_send_evt = KUM_FLAG_MSG;
    TRS_WriteLogTrace(KUM_TRACE, 1, msg);
    if (!g_queue.Put(msg)) Fatal(kFatalQueue, kFatalQueue, __LINE__);
    if (!OSSetEventFlag(5, KUM_FLAG_MSG, 0, OS_FLAG_SET_VALUE, nullptr, 0)) Fatal(kFatalSend, kFatalSend, __LINE__);
    return 1;
}

// Runs in the timer's context. It posts a small kind 128 block holding the timer id and argument.
// If memory or the queue fails, the time-out is lost and 0 is returned.
int KUM_TimeOut(uint16_t, uint32_t timerId, uint32_t arg)
{
    MsgBlock* m = nullptr;
    ErrRec e;
    if (!CMM_GetMem(0, 1, 1, &m, &e)) return 0;
    pcmsg::ClearCtl(m);
    pcmsg::SetCtlWord(m, 0, timerId);
    pcmsg::SetCtlWord(m, 1, arg);
    m->id_send_mod = KUM_TRACE;
    m->id_send_evt = KUM_FLAG_TIMER;
    m->us_msg_kind = 128;
    m->us_msg_type = 2;
    TRS_WriteLogTrace(KUM_TRACE, 1, m);
    if (!g_queue.Put(m)) {
        pcmsg::Release(m);
        return 0;
    }
    OSSetEventFlag(5, KUM_FLAG_TIMER, 0, OS_FLAG_SET_VALUE, nullptr, 0);
    return 1;
}

int KUM_ChangeUserServer(int16_t, uint32_t address, uint16_t port, ErrRec* err)
{
    uint32_t a = 0;
    uint16_t p = 0;
    ErrRec e;
    // Nothing is queued when the configured address and port already match. The change carries no
    // address: A1 reads the configured one on the next log-on.
    if (ReadConfig(&a, &p, &e) && a == address && p == port) return 1;
    MsgBlock* m = nullptr;
    if (!CMM_GetMem(0, 2, 1, &m, err)) return 0;
    pcmsg::ClearCtl(m);
    m->us_msg_kind = 18;
    m->us_msg_type = 0;
    m->id_send_mod = 11;
    return KUM_SendMsg(KUM_TRACE, m, err);
}

// Three groups of seven words: the user server, then channels 0 and 1, each ending with a 0. The
// fields are read one by one without a lock, so the words need not come from one moment.
int KUM_GetStatus(uint32_t out[21])
{
    const uint32_t w[21] = {
        g.address,       g.port,          g.state,         g.logon,         g.result,        g.detail,        0,
        g.ch[0].address, g.ch[0].port,    g.ch[0].sub,     g.ch[0].logon,   g.ch[0].result,  g.ch[0].detail,  0,
        g.ch[1].address, g.ch[1].port,    g.ch[1].sub,     g.ch[1].logon,   g.ch[1].result,  g.ch[1].detail,  0,
    };
    std::memcpy(out, w, sizeof w);
    return 1;
}
