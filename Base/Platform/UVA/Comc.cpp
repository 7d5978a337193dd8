/*
 * Receives messages from the connection manager (COMP), the modules and the applications, routes
 * each command and answers errors, and keeps the PC and base connection tables. Each source's
 * message is appended to its own locked queue and the queue's event flag is set; COMC_CmdTask
 * waits on the three flags, drains the matching queue, and Route checks the header, asks ComcRoute
 * for a decision against a View of the tables, and Apply hands the message on. COMC_Root must run
 * first: it creates the semaphores and flags and clears every table. Failed locks, unlocks or
 * releases bring the system down through COMC_Down.
 */
#include "Comc.h"
#include "ComcLine.h"

#include "Bmcc.h"
#include "Comapib.h"
#include "ComcRoute.h"
#include "Comp.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

constexpr uint32_t kDown = 4u << 16;  // "COMC Error", point 0
constexpr uint32_t COMC_E_BAD_FLAG = 0x6114;
constexpr uint32_t COMC_E_BAD_MODULE = 0x6117;

// A FIFO linked through pst_qnext and guarded by sem; each put sets flag to value, so a waiter
// learns which queue has work.
struct Queue {
    int16_t sem;
    int16_t flag;
    uint32_t value;
    MsgBlock* first = nullptr;
    MsgBlock* last = nullptr;
};

// Q indexes this array by the ComcQueueId value, so the entries must stay in the enum's order:
// Comp, Module, App, Control, Moi.
Queue g_queues[] = {
    {COMC_SEM_COMP, COMC_FLAG_COMP, 0x5F04},       {COMC_SEM_MODULE, COMC_FLAG_MODULE, 0x5F07},
    {COMC_SEM_APP, COMC_FLAG_APP, 0x5F08},         {COMC_SEM_CONTROL, COMC_FLAG_CONTROL, 0x5F05},
    {COMC_SEM_MOI, COMC_FLAG_MOI, 0x5F06},
};

struct PcEntry {
    uint32_t host, port, connection;
};
// A free entry has host 0; lookups skip or reuse such entries.
PcEntry g_pcs[COMC_PC_ENTRIES];
ComcBase g_bases[COMC_BASE_ENTRIES];
// Indexed by module number 1 to 8; index 0 is never set.
bool g_moduleFlags[9];

Queue& Q(ComcQueueId id) { return g_queues[static_cast<int>(id)]; }

// Tries up to a million times, each attempt waiting up to ms; true on the first success.
bool Lock(int16_t sem, uint32_t ms)
{
    for (int i = 0; i < 1000000; ++i)
        if (OSLockObject(sem, ms, nullptr, 0)) return true;
    return false;
}

void LockOrDown(int16_t sem, uint32_t ms)
{
    if (!Lock(sem, ms)) COMC_Down(nullptr, 0);
}

void UnlockOrDown(int16_t sem)
{
    if (!OSUnlockObject(sem, nullptr, 0)) COMC_Down(nullptr, 0);
}

int FindBaseView(uint32_t host, uint32_t* w1, uint32_t* w2) { return COMC_FindBase(host, w1, w2); }

// Built afresh for each routing and each network reply: the own address plus callbacks that read
// the connection, base and module-ring tables.
ComcRouteView View()
{
    ComcRouteView v;
    ErrRec e;
    COMP_GetOwnAddress(&v.ownAddress, &e);
    v.findBase = [](uint32_t h, uint32_t* a, uint32_t* b) { return FindBaseView(h, a, b) != 0; };
    v.hasPcHost = [](uint32_t h) { return COMC_HasConnectionHost(h) != 0; };
    v.findPc = [](uint32_t c, uint32_t* h, uint32_t* p) { return COMC_FindConnection(c, h, p) != 0; };
    v.next = [](uint32_t s, uint32_t* n, uint32_t* h) { return COMC_GetModuleNoNext(s, n, h) != 0; };
    v.back = [](uint32_t s, uint32_t* n, uint32_t* h) { return COMC_GetModuleNoBack(s, n, h) != 0; };
    return v;
}

// Stamps the command task as sender, then sends marked or plain; the send's error record is not
// looked at.
void ToComp(MsgBlock* msg, bool marked)
{
    msg->id_send_mod = COMC_CMD_TRACE;
    ErrRec e;
    if (marked) COMP_SendMsgMarked(msg, &e);
    else COMP_SendMsg(msg, &e);
}

void ToControl(MsgBlock* msg)
{
    // Type 0 marks a routed command on the control queue; ReconnectExpired puts type 2 messages
    // there.
    msg->us_msg_type = 0;
    msg->id_send_mod = COMC_CMD_TRACE;
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, msg);
    COMC_PutQueue(ComcQueueId::Control, 10, msg);
}

// Applies a decision to a message of the source.
void Apply(MsgBlock* msg, const ComcDecision& d, ComcToward toward)
{
    ErrRec e;
    // A refused handover to a module or to COMAPIB is answered with COMC_E_HANDOVER toward the
    // source; an Error decision answers with the decision's own code.
    switch (d.action) {
    case ComcAction::Module:
        if (!COMC_ForwardToModule(msg, d.module, &e)) COMC_ReplyError(msg, COMC_E_HANDOVER, toward);
        return;
    case ComcAction::CompPlain:
    case ComcAction::CompMarked:
        ToComp(msg, d.action == ComcAction::CompMarked);
        return;
    case ComcAction::Comapi:
        msg->id_send_mod = COMC_CMD_TRACE;
        if (!COMAPIB_Dispatch(0, msg, &e)) COMC_ReplyError(msg, COMC_E_HANDOVER, toward);
        return;
    case ComcAction::Control:
        ToControl(msg);
        return;
    case ComcAction::Moi:
        msg->id_send_mod = COMC_CMD_TRACE;
        TRS_WriteLogTrace(COMC_MOI_TRACE, 1, msg);
        // When the MOI queue cannot take the message it is released here, so it is not lost in a
        // held state.
        if (!COMC_PutQueue(ComcQueueId::Moi, 10, msg)) COMC_Release(msg);
        return;
    case ComcAction::Error:
        COMC_ReplyError(msg, d.code, toward);
        return;
    }
}

void Route(MsgBlock* msg, ComcSource source)
{
    TRS_WriteLogTrace(COMC_CMD_TRACE, 2, msg);
    ComapiHeader h;
    // Every field is read within the message: a short or cut one goes here.
    if (!ComapiMessageFits(msg, &h)) {
        COMC_Log(ComcText::CmdLength);
        COMC_Release(msg);
        return;
    }
    // Comp maps to Network, Module to Module, and every other source, here App, to App.
    const ComcToward toward = source == ComcSource::Comp     ? ComcToward::Network
                              : source == ComcSource::Module ? ComcToward::Module
                                                             : ComcToward::App;
    const ComcDecision d = ComcRoute(source, h, View());
    // Re-encoded only when routed, so header fields the decision changed reach the message; an
    // error reply decodes the message's header itself.
    if (d.action != ComcAction::Error) EncodeComapiHeader(h, msg->Data());
    Apply(msg, d, toward);
}

// Timer callback for a reconnect: puts the host as 4 little-endian bytes in a new block, type 2,
// on the control queue with setter 11. It returns 1 on every path.
int ReconnectExpired(uint16_t, uint32_t, uint32_t host)
{
    MsgBlock* m = nullptr;
    ErrRec e;
    if (!CMM_GetMem(0, 1, 1, &m, &e)) return 1;  // nothing to ask with: the peer waits
    zep::PutLe32(m->Data(), host);
    m->us_size = 4;
    m->us_msg_type = 2;
    m->id_send_mod = COMC_CTL_TRACE;
    m->pst_qnext = m->pst_qprev = nullptr;
    if (!COMC_PutQueue(ComcQueueId::Control, 11, m)) CMM_RelMem(m, &e);
    return 1;
}

}  // namespace

void COMC_Down(ErrRec* err, uint32_t code)
{
    // The code is stored only when nonzero; the call never returns.
    if (code) ErrSet(err, code);
    CMM_SystemDown(kDown);
}

void COMC_Log(ComcText text)
{
    const ComcTextRow& r = ComcTextOf(text);
    TRS_WriteSysLog(r.module, r.text);
}

void COMC_Release(MsgBlock* msg)
{
    ErrRec e;
    // Queue links are cleared before the block goes back to the memory manager.
    msg->pst_qnext = msg->pst_qprev = nullptr;
    if (!CMM_RelMem(msg, &e)) COMC_Down(nullptr, 0);
}

// Returns 0 when the lock is not obtained or the unlock fails (in the latter case the message is
// already linked); otherwise the result of setting the flag, e.g. the App queue sets flag 980 to
// 0x5F08.
int COMC_PutQueue(ComcQueueId id, int16_t setter, MsgBlock* msg)
{
    Queue& q = Q(id);
    if (!Lock(q.sem, 10000)) return 0;
    msg->pst_qnext = nullptr;
    if (q.last) q.last->pst_qnext = msg;
    else q.first = msg;
    q.last = msg;
    if (!OSUnlockObject(q.sem, nullptr, 0)) return 0;
    return OSSetEventFlag(static_cast<uint16_t>(setter), q.flag, q.value, OS_FLAG_SET_VALUE, nullptr, 0);
}

// Lock or unlock failures stop the system instead of returning, so 0 here means only that the
// queue was empty.
int COMC_TakeQueue(ComcQueueId id, MsgBlock** msg)
{
    Queue& q = Q(id);
    LockOrDown(q.sem, 10000);
    MsgBlock* m = q.first;
    if (m) {
        q.first = m->pst_qnext;
        // Removing the last message clears last too, so the next put starts the list again at
        // first.
        if (!q.first) q.last = nullptr;
        m->pst_qnext = nullptr;
    }
    UnlockOrDown(q.sem);
    *msg = m;
    return m ? 1 : 0;
}

int COMC_Root(ErrRec* err)
{
    ErrClear(err);
    // The nine COMC_SEM_* semaphores, each created with its number as both id and name; the six
    // flags below are likewise the COMC_FLAG_* values.
    const int16_t sems[] = {112, 113, 114, 115, 116, 170, 117, 118, 178};
    for (int16_t s : sems)
        if (!OSCreateLockObject(s, s, nullptr, 0)) COMC_Down(err, 0);
    const int16_t flags[] = {947, 948, 949, 950, 980, 981};
    for (int16_t f : flags)
        if (!OSCreateEventFlag(f, f, 1, nullptr, 0)) COMC_Down(err, 0);
    for (Queue& q : g_queues) q.first = q.last = nullptr;
    for (PcEntry& p : g_pcs) p = PcEntry{};
    for (ComcBase& b : g_bases) b = ComcBase{};
    for (bool& f : g_moduleFlags) f = false;
    COMC_CtlReset();
    COMC_LineReset();
    return 1;
}

int COMC_RecvFromComp(MsgBlock* msg, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CMD_TRACE, 1, msg);
    // A message from COMP that cannot be queued stops the system, as does one from a module;
    // SendFromApp instead hands the put result back to the application.
    if (!COMC_PutQueue(ComcQueueId::Comp, 8, msg)) COMC_Down(err, 0);
    return 1;
}

int COMC_RecvFromModule(int16_t setter, MsgBlock* msg, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CMD_TRACE, 1, msg);
    if (!COMC_PutQueue(ComcQueueId::Module, setter, msg)) COMC_Down(err, 0);
    return 1;
}

int COMC_SendFromApp(int16_t setter, MsgBlock* msg, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CMD_TRACE, 1, msg);
    return COMC_PutQueue(ComcQueueId::App, setter, msg);
}

int COMC_LinkEvent(int16_t, uint32_t module, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CMD_TRACE, 1, nullptr);
    uint32_t bits = 0, now = 0;
    ErrRec e;
    BMCC_AckLinkState(2, 3, module, &bits, &e);
    // The module is reported up only when the present-error read succeeds and gives zero.
    if (BMCC_ReadPresentErr(2, 3, module, &now, &e) && now == 0) COMC_ModuleUp(2, module, err);
    return 1;
}

int COMC_ModuleUp(int16_t setter, uint32_t module, ErrRec* err)
{
    // A module outside 1 to 8 stops the system before g_moduleFlags is indexed.
    if (module < 1 || module > 8) COMC_Down(err, COMC_E_BAD_MODULE);
    LockOrDown(COMC_SEM_MODULE_FLAGS, 10000);
    g_moduleFlags[module] = true;
    UnlockOrDown(COMC_SEM_MODULE_FLAGS);
    OSSetEventFlag(static_cast<uint16_t>(setter), COMC_FLAG_MODULE_UP, 0x5F09, OS_FLAG_SET_VALUE, nullptr, 0);
    return 1;
}

// Takes and clears the module flags (the control task resends to those set).
uint32_t COMC_TakeModuleFlags()
{
    uint32_t bits = 0;
    LockOrDown(COMC_SEM_MODULE_FLAGS, 10000);
    for (uint32_t m = 1; m <= 8; ++m) {
        // Module m maps to bit m-1: flags set for modules 1 and 3 give 0b101 = 5.
        if (g_moduleFlags[m]) bits |= 1u << (m - 1);
        g_moduleFlags[m] = false;
    }
    UnlockOrDown(COMC_SEM_MODULE_FLAGS);
    return bits;
}

void COMC_CmdTask(uint32_t)
{
    OSDummy();
    const int16_t flags[] = {COMC_FLAG_COMP, COMC_FLAG_MODULE, COMC_FLAG_APP};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec err;
        // Waits with no timeout on the comp, module and app flags; a failed wait stops the system.
        if (!OSWaitAnyEvent(COMC_CMD_TRACE, 3, flags, OS_NO_TIMEOUT, &which, &value, &err, 0))
            COMC_Down(&err, COMC_E_BAD_FLAG);
        ComcQueueId q;
        ComcSource s;
        // Each flag selects its queue and source; any other flag stops the system.
        if (which == static_cast<uint16_t>(COMC_FLAG_COMP)) q = ComcQueueId::Comp, s = ComcSource::Comp;
        else if (which == static_cast<uint16_t>(COMC_FLAG_MODULE)) q = ComcQueueId::Module, s = ComcSource::Module;
        else if (which == static_cast<uint16_t>(COMC_FLAG_APP)) q = ComcQueueId::App, s = ComcSource::App;
        else COMC_Down(&err, COMC_E_BAD_FLAG);
        MsgBlock* m = nullptr;
        while (COMC_TakeQueue(q, &m)) Route(m, s);
    }
}

int COMC_ForwardToModule(MsgBlock* msg, uint32_t module, ErrRec* err)
{
    msg->id_send_mod = COMC_CMD_TRACE;
    // The chain's byte total is cut to 32 bits for the link send.
    const uint64_t sum = ComapiChainBytes(msg);
    return BMCC_SendMsg(COMC_CMD_TRACE, msg, static_cast<uint32_t>(sum), module, 3, 0, err);
}

void COMC_ReplyError(MsgBlock* msg, uint32_t code, ComcToward toward)
{
    // Only a command with a full header gets an error response; anything else is logged and
    // released, so a response is never answered with another.
    if (msg->us_size < COMAPI_HEADER_SIZE || msg->Data()[COMAPI_OFF_TYPE] != COMAPI_COMMAND) {
        COMC_Log(ComcText::CmdRequestType);
        COMC_Release(msg);
        return;
    }
    // The chained data blocks are released: the error response is the header alone.
    if (msg->pst_next) {
        MsgBlock* rest = msg->pst_next;
        msg->pst_next = nullptr;
        COMC_Release(rest);
    }
    msg->us_size = COMAPI_HEADER_SIZE;
    ComapiHeader h;
    DecodeComapiHeader(msg->Data(), COMAPI_HEADER_SIZE, &h);
    // Swapping destination and source sends the response back to the command's sender.
    std::swap(h.destination, h.source);
    h.requestType = COMAPI_RESPONSE;
    h.result = code;
    h.resultDetail = 0;
    h.dataLength = 0;
    bool sent = false;
    ErrRec e;
    if (toward == ComcToward::Network) {
        // The host decision may change h, so the header is encoded after it; an Error decision
        // leaves the message unsent and it is released below.
        const ComcDecision d = ComcForwardToHost(h, View());
        EncodeComapiHeader(h, msg->Data());
        if (d.action != ComcAction::Error) {
            ToComp(msg, d.action == ComcAction::CompMarked);
            sent = true;
        }
    } else if (toward == ComcToward::Module) {
        EncodeComapiHeader(h, msg->Data());
        // The module comes from the new destination; 0 means none is known.
        const uint32_t m = ComcModuleOf(h.destination);
        if (!m) {
            COMC_Log(ComcText::CmdDestinationUnknown);
            COMC_Release(msg);
            return;
        }
        sent = COMC_ForwardToModule(msg, m, &e) != 0;
    } else {
        EncodeComapiHeader(h, msg->Data());
        sent = COMAPIB_Dispatch(0, msg, &e) != 0;
    }
    if (!sent) {
        COMC_Log(ComcText::CmdDestinationAlarm);
        COMC_Release(msg);
    }
}

// ---- Connection tables ------------------------------------------------------------------

int COMC_AddConnection(uint32_t host, uint32_t port, uint32_t connection, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, nullptr);
    LockOrDown(COMC_SEM_CONNECTIONS, 10000);
    bool known = false;
    // A duplicate has the same nonzero host and the same connection; a duplicate or a full table
    // adds nothing and still answers 1.
    for (const PcEntry& p : g_pcs) known |= p.host == host && p.connection == connection && host != 0;
    if (!known)
        for (PcEntry& p : g_pcs)
            if (p.host == 0) {
                p = {host, port, connection};
                break;
            }
    UnlockOrDown(COMC_SEM_CONNECTIONS);
    return 1;
}

int COMC_DelConnection(uint32_t host, uint32_t, uint32_t connection, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, nullptr);
    // Registrations are cleared before the entry goes; only the first matching entry is removed.
    COMC_CtlForget(host, connection);
    LockOrDown(COMC_SEM_CONNECTIONS, 10000);
    for (PcEntry& p : g_pcs)
        if (p.host == host && p.connection == connection) {
            p = PcEntry{};
            break;
        }
    UnlockOrDown(COMC_SEM_CONNECTIONS);
    return 1;
}

int COMC_FindConnection(uint32_t connection, uint32_t* host, uint32_t* port)
{
    // Searched by connection alone; the first occupied match wins.
    for (const PcEntry& p : g_pcs)
        if (p.host != 0 && p.connection == connection) {
            *host = p.host;
            *port = p.port;
            return 1;
        }
    return 0;
}

int COMC_HasConnectionHost(uint32_t host)
{
    if (host == 0) return 0;
    for (const PcEntry& p : g_pcs)
        if (p.host == host) return 1;
    return 0;
}

int COMC_FindBase(uint32_t host, uint32_t* word1, uint32_t* word2)
{
    if (host == 0) return 0;
    for (const ComcBase& b : g_bases)
        if (b.host == host) {
            *word1 = b.word1;
            *word2 = b.word2;
            return 1;
        }
    return 0;
}

int COMC_HasBase(uint32_t host)
{
    uint32_t a = 0, b = 0;
    return COMC_FindBase(host, &a, &b);
}

uint32_t COMC_GetBases(ComcBase out[COMC_BASE_ENTRIES])
{
    uint32_t n = 0;
    // Copies the occupied entries to the front of out; the count is at most COMC_BASE_ENTRIES.
    for (const ComcBase& b : g_bases)
        if (b.host) out[n++] = b;
    return n;
}

namespace {

// A connection runs in the expected direction when this base opened it and
// is the one that connects, or the peer opened it and is the one that connects.
bool Expected(uint32_t host, uint32_t word2, int* peer)
{
    int weConnect = 0;
    *peer = COMC_IsLinePeer(host, &weConnect);
    // Traced: word2 0 with weConnect set gives true, word2 nonzero with weConnect clear gives
    // true, word2 0 with weConnect clear gives false; a host that is not a line peer always gives
    // false.
    return *peer && ((word2 == 0) == (weConnect != 0));
}

}  // namespace

int COMC_BaseConnected(uint32_t host, uint32_t word1, uint32_t word2, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, nullptr);
    int peer = 0;
    // A connection to a host that is not a line peer, or in the other direction, is closed at once
    // and not recorded.
    if (!Expected(host, word2, &peer)) {
        ErrRec e;
        COMP_CloseBase(host, word1, word2, &e);
        return 1;
    }
    LockOrDown(COMC_SEM_CONNECTIONS, 10000);
    // A host already present is not added twice; with all 16 entries taken the connection is not
    // recorded.
    if (!COMC_HasBase(host))
        for (ComcBase& b : g_bases)
            if (b.host == 0) {
                b = {host, word1, word2};
                break;
            }
    UnlockOrDown(COMC_SEM_CONNECTIONS);
    return 1;
}

int COMC_BaseDisconnected(uint32_t host, uint32_t, uint32_t word2, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, nullptr);
    int peer = 0;
    const bool expected = Expected(host, word2, &peer);
    // The disconnect of a peer's connection in the other direction is ignored, so it cannot remove
    // the entry of the kept one.
    if (peer && !expected) return 1;
    LockOrDown(COMC_SEM_CONNECTIONS, 10000);
    for (ComcBase& b : g_bases)
        if (b.host == host) b = ComcBase{};
    UnlockOrDown(COMC_SEM_CONNECTIONS);
    int weConnect = 0;
    // Only the base that connects restarts the connection.
    if (peer && COMC_IsLinePeer(host, &weConnect) && weConnect) COMC_StartReconnect(host, err);
    return 1;
}

int COMC_StartReconnect(uint32_t host, ErrRec* err)
{
    ErrClear(err);
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, nullptr);
    // No timer when the base is already back; otherwise ReconnectExpired runs after
    // COMC_RECONNECT_TICKS with the host as its argument.
    if (COMC_HasBase(host)) return 1;
    uint32_t id = 0;
    TIM_StartTimer(0, COMC_RECONNECT_TICKS, ReconnectExpired, host, 0, &id, nullptr);
    return 1;
}
