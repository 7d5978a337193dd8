// The link protocol layer: records, send and receive tasks, state machine.
#include "link/Bmcp.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include "link/CommSocket.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

// Link index i belongs to module i / 2 + 1; Find reverses this as link + 2 * (module - 1), so
// module 3 link 1 is index 5. BMCP_SetUp rejects any other links-per-module count.
constexpr uint32_t kLinksPerModule = 2;
// BMCP_SetUp rejects more than 16 links, so at most 8 modules, which is also the number of records
// BMCP_GetStatus writes.
constexpr uint32_t kMaxLinks = 16;

// Message kinds in header word 0; the send result in word 1; a kind-6
// message's socket in word 2.
enum : uint32_t { kConnect = 1, kDisconnect = 2, kFrame = 3, kFrameWait = 4, kRetry = 5, kLinkDown = 6 };
// Events of the state machine.
enum : int { kEvConnect = 0, kEvDisconnect, kEvFrame, kEvFrameWait, kEvRecvFailed, kEvRetry, kEvLinkDown };

// One entry per (module, link) pair, shared by that index's send task and receive task.
struct Link {
    BmcpSendRec snd;
    BmcpRecvRec rcv;
    // The socket the receive task is reading (-1: none), or Closing(it) once
    // a close came meanwhile and left the close to the receive task.
    std::atomic<int> reading{-1};
};

// Maps a socket to a value below -1 that can be told apart from both "none" and any real socket:
// socket 0 becomes -2 and socket 5 becomes -7. Reading::Release compares against it to learn that
// the close was left to it.
constexpr int Closing(int sock) { return -2 - sock; }

// The caller's callbacks and settings as passed to BMCP_SetUp; every task reads them from here.
BmcpSide g_side{};
uint32_t g_modules = 0;
std::unique_ptr<Link[]> g_links;
// Holds BMCP_TOPO_BLOCK while the topology query runs, and is reported by the status reads.
std::atomic<uint32_t> g_blockWord{0};
// The last topology word seen, with bit m - 1 standing for module m; TopologyTask compares each
// new word against it.
std::atomic<uint32_t> g_topology{0};

// The first listen of each link on the base side.
struct FirstListens {
    std::mutex lock;
    std::condition_variable changed;
    uint32_t opened = 0;  // bit per link index
    // Set by any failed first listen, after which BMCP_WaitListening answers 0 even if the other
    // links opened.
    bool failed = false;
};
FirstListens& Listens()
{
    static FirstListens* l = new FirstListens;  // kept to the end: tasks may still note
    return *l;
}

// The bit or failure is recorded under the lock, and waiters are woken after it is released, so a
// woken BMCP_WaitListening sees the change.
void NoteListen(uint32_t index, bool opened)
{
    FirstListens& l = Listens();
    {
        std::lock_guard<std::mutex> g(l.lock);
        if (opened) l.opened |= 1u << index;
        else l.failed = true;
    }
    l.changed.notify_all();
}

void SosLog(uint32_t point, uint32_t code, uint32_t sub)
{
    if (g_side.log) {
        char line[96];
        std::snprintf(line, sizeof line, "[ERR]Call s_bmcpSOS s_lBmcpErrPoint = %lX\r\n",
                      static_cast<unsigned long>(point));
        BMCP_Log(1, line);
        std::snprintf(line, sizeof line, "[ERR]\tdwErrorCode   = %lX\r\n", static_cast<unsigned long>(code));
        BMCP_Log(1, line);
        std::snprintf(line, sizeof line, "[ERR]\tdwSubErrorCode= %lX\r\n", static_cast<unsigned long>(sub));
        BMCP_Log(1, line);
    }
}

// Logs the point and codes, then ends the system with downBase ORed with the point, for example
// downBase | 0x1502. Callers treat it as not returning.
[[noreturn]] void Sos(uint32_t point, uint32_t code, uint32_t sub)
{
    SosLog(point, code, sub);
    CMM_SystemDown(g_side.downBase | point);
}

// Answers nullptr before set-up, for module 0, for a module above g_modules, or for a link of 2 or
// more. For example, module 2 link 0 is index 2.
Link* Find(uint32_t module, uint32_t link)
{
    if (!g_links || module < 1 || module > g_modules || link >= kLinksPerModule) return nullptr;
    return &g_links[link + kLinksPerModule * (module - 1)];
}

void SetFlag(int16_t flag, uint16_t trace, uint32_t point)
{
    ErrRec err;
    // Sets the event flag by OR; a failure ends the system with code 0x6140 and the OS error code.
    if (!OSSetEventFlag(trace, flag, trace, OS_FLAG_OR, &err, 0)) Sos(point, 0x6140, err.ErrCode);
}

void Put(uint32_t box, MsgBlock* m, uint32_t point)
{
    ErrRec err;
    if (!g_side.putMailbox(box, m, &err)) Sos(point, 0x613F, err.ErrCode);
}

// Callers treat a null block as an empty mailbox (NextEvent loops until one). A failed mailbox
// call ends the system.
MsgBlock* Get(uint32_t box, uint32_t point)
{
    MsgBlock* m = nullptr;
    ErrRec err;
    if (!g_side.getMailbox(box, &m, &err)) Sos(point, 0x613F, err.ErrCode);
    return m;
}

void Release(MsgBlock* m, uint32_t point)
{
    // Null is ignored, so handlers can pass the null block of non-frame events.
    if (!m) return;
    ErrRec err;
    if (!CMM_RelMem(m, &err)) Sos(point, 0x613F, err.ErrCode);
}

// A small block marked as a control message of a kind.
MsgBlock* ControlMessage(uint32_t kind)
{
    MsgBlock* m = nullptr;
    // Waits until a small block is free, so the return value is not checked.
    BMCP_GetBlocks(0, true, &m);
    // Every header word other than the kind reads as all ones unless set later, as
    // BMCP_PostLinkDown sets word 2.
    std::memset(m->msg_header, 0xFF, CMM_HDR_AREA_SIZE);
    m->SetHdrWord(0, kind);
    return m;
}

// Shuts a socket down both ways (a task blocked on it wakes) and closes it.
void CloseSocket(std::atomic<uint32_t>& stat, int sock)
{
    if (sock < 0) return;
    stat |= BMCP_CLOSE_BLOCK;
    shutdown(sock, SHUT_RDWR);
    CommClose(sock);
    stat &= ~BMCP_CLOSE_BLOCK;
}

void CloseLink(Link& l)
{
    // Disconnect hands back the socket the receive record held. hHandle is cleared only when it
    // still names that socket, so another handle stored there stays.
    int sock = l.rcv.Disconnect();
    l.snd.hHandle.compare_exchange_strong(sock, -1);
    if (sock < 0) return;
    // A socket the receive task is reading is only shut down here, which ends
    // the read; the receive task closes it as it lets go. A new connection
    // cannot take its number under the read.
    int read = sock;
    if (l.reading.compare_exchange_strong(read, Closing(sock))) {
        shutdown(sock, SHUT_RDWR);
        return;
    }
    // The receive task is not reading this socket, so it is closed here at once.
    CloseSocket(l.rcv.dwSocketStat, sock);
}

// The receive task's hold on the socket it reads.
class Reading {
public:
    // The socket is published before Current is checked. A concurrent CloseLink then either sees
    // the hold and defers, or has already disconnected, in which case Current answers false.
    Reading(Link& l, BmcpConn conn) : l_(l), conn_(conn) { l_.reading.store(conn.sock); }
    ~Reading() { Release(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    // Whether the connection is still the link's (a close may have come
    // between the look and the hold).
    bool Current() const { return conn_.sock >= 0 && l_.rcv.Connection() == conn_; }
    void Release()
    {
        if (conn_.sock < 0) return;
        // A Closing value means CloseLink only shut the socket down and left the close to this
        // hold.
        if (l_.reading.exchange(-1) == Closing(conn_.sock)) CloseSocket(l_.rcv.dwSocketStat, conn_.sock);
        // Clearing the socket makes a later Release, including the one in the destructor, do
        // nothing.
        conn_.sock = -1;
    }

private:
    Link& l_;
    BmcpConn conn_;
};

void Notify(Link& l, uint32_t bits)
{
    // The link is passed as its number within the module (index % 2). Bits 0 report a connect-up.
    if (g_side.linkStateChange)
        g_side.linkStateChange(l.snd.module, l.snd.index % kLinksPerModule, l.snd.hHandle.load(), bits);
}

void PostRetry(Link& l)
{
    MsgBlock* m = ControlMessage(kRetry);
    // The sleep runs on the calling send task, so the retry comes no sooner than retryMs later,
    // and no other event of the link is handled meanwhile.
    OSSleep(g_side.retryMs, nullptr, 0);
    Put(l.snd.dwSndQueueIndex, m, 0x2103);
    SetFlag(l.snd.idEventFlagId, l.snd.idTraceId, 0x2104);
}

// Word 1 carries the result that BMCP_Send reads: 0 for a written frame, 1 for a failed write or a
// link not yet up, 2 for a lost link.
void Complete(Link& l, MsgBlock* m, uint32_t result)
{
    m->SetHdrWord(1, result);
    Put(l.snd.dwSndCmpQueueIndex, m, 0x2001);
    SetFlag(l.snd.idCmpEventFlagId, l.snd.idTraceId, 0x2002);
}

// Builds the connection; false only on the module side (a refused connect).
bool Connect(Link& l)
{
    // Any earlier connection of the link is closed first. The link index serves as the port, so
    // link 3 uses port 3.
    CloseLink(l);
    const uint16_t port = static_cast<uint16_t>(l.snd.index);
    ErrRec err;
    char line[128];
    if (!g_side.server) {
        int sock = -1;
        // BMCP_SOCKET_BLOCK shows in the status reads while the connect call runs.
        l.snd.dwSocketStat |= BMCP_SOCKET_BLOCK;
        int ok = CommCSocket(0, port, 0, 0, 0, &sock, &err);
        l.snd.dwSocketStat &= ~BMCP_SOCKET_BLOCK;
        if (!ok) return false;
        l.snd.hHandle = sock;
        l.rcv.Connect(sock);
        // REC_OK clears a receive obstacle, which lets RecvTask's wait loop pick up the new
        // connection.
        l.rcv.lRecStatus = BMCP_REC_OK;
        return true;
    }
    int listener = -1;
    l.snd.dwSocketStat |= BMCP_SOCKET_BLOCK;
    int ok = CommSSocket(0, port, 1, 0, 0, 0, 0, &listener, &err);
    l.snd.dwSocketStat &= ~BMCP_SOCKET_BLOCK;
    if (!ok) {
        std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]CommSSocket Err dwErrorCode = %ld\r\n",
                      static_cast<long>(l.snd.module), static_cast<long>(port),
                      static_cast<long>(static_cast<int32_t>(err.SubErrCode)));
        BMCP_Log(1, line);
        SosLog(0x1502, 0x6141, err.SubErrCode);
        // The failure is noted before the system goes down, so a BMCP_WaitListening waiter returns
        // 0.
        NoteListen(l.snd.index, false);  // the start may end the process from here on
        CMM_SystemDown(g_side.downBase | 0x1502);
    }
    NoteListen(l.snd.index, true);
    // While the accept waits, hHandle names the listener so the status reads show it. It is reset
    // to -1 once the listener is closed.
    l.snd.hHandle = listener;
    // The accept waits in slices, so a task asked to stop can end.
    int flags = fcntl(listener, F_GETFL, 0);
    fcntl(listener, F_SETFL, flags | O_NONBLOCK);
    int sock = -1;
    l.snd.dwSocketStat |= BMCP_ACCEPT_BLOCK;
    ok = CommAccept(listener, 0, nullptr, nullptr, &sock, &err);
    l.snd.dwSocketStat &= ~BMCP_ACCEPT_BLOCK;
    // One listener serves one accept; each reconnect listens afresh.
    CommClose(listener);
    l.snd.hHandle = -1;
    if (!ok) {
        std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld ERR]CommAccept Err dwErrorCode = %ld\r\n",
                      static_cast<long>(l.snd.module), static_cast<long>(port),
                      static_cast<long>(static_cast<int32_t>(err.SubErrCode)));
        BMCP_Log(1, line);
        // A failed accept ends the system with point 0x1702.
        Sos(0x1702, 0x6141, err.SubErrCode);
    }
    l.snd.hHandle = sock;
    l.rcv.Connect(sock);
    l.rcv.lRecStatus = BMCP_REC_OK;
    return true;
}

// Connect and tell the side; the module side stays down and retries when the
// connect is refused.
void ConnectUp(Link& l)
{
    // A refused connect leaves the link lost and posts a retry. In the lost state a retry event
    // calls ConnectUp again, so a refused module side keeps trying every retryMs.
    if (!Connect(l)) {
        l.snd.lSndStatusNo = BMCP_SND_LOST;
        PostRetry(l);
        return;
    }
    l.snd.lSndStatusNo = BMCP_SND_OK;
    Notify(l, 0);
    if (g_side.afterConnect) g_side.afterConnect(l.snd.module, l.snd.index % kLinksPerModule);
}

// Returns the next event, or -1 when none is waiting. A receive failure comes first, then every
// control-queue message, and then at most one send-queue message per call. Frames are handed back
// in msg; other messages are released here. An unknown kind ends the system with the kind as its
// sub code.
int NextEvent(Link& l, MsgBlock** msg)
{
    *msg = nullptr;
    // Checked only while the send side is up; once Fail sets the status to lost, the same obstacle
    // is not reported again.
    if (l.snd.lSndStatusNo == BMCP_SND_OK && l.rcv.lRecStatus == BMCP_REC_OBSTACLE)
        return kEvRecvFailed;
    while (MsgBlock* m = Get(l.snd.dwCtrlQueueIndex, 0x1001)) {
        switch (m->HdrWord(0)) {
        case kConnect: Release(m, 0x1002); return kEvConnect;
        case kDisconnect: Release(m, 0x1002); return kEvDisconnect;
        case kFrame: *msg = m; return kEvFrame;
        case kLinkDown: {
            const int sock = static_cast<int>(m->HdrWord(2));
            Release(m, 0x1002);
            // A link-down for a socket the link no longer holds is dropped, and the loop goes on.
            if (sock == l.rcv.Handle()) return kEvLinkDown;
            continue;  // an old message
        }
        default: Sos(0x1003, 0x613F, m->HdrWord(0));
        }
    }
    // Only one frame is taken per call, so control messages that arrive meanwhile are taken before
    // the next frame.
    if (MsgBlock* m = Get(l.snd.dwSndQueueIndex, 0x1001)) {
        switch (m->HdrWord(0)) {
        case kFrame: *msg = m; return kEvFrame;
        case kFrameWait: *msg = m; return kEvFrameWait;
        case kRetry: Release(m, 0x1004); return kEvRetry;
        default: Sos(0x1004, 0x613F, m->HdrWord(0));
        }
    }
    return -1;
}

// Closes the link, reports the cause bits, marks it lost and schedules a reconnect through the
// retry path.
void Fail(Link& l, uint32_t bits)
{
    CloseLink(l);
    Notify(l, bits);
    l.snd.lSndStatusNo = BMCP_SND_LOST;
    PostRetry(l);
}

// Acts on an event by the send status. Before connect, frames are dropped and waiting frames
// complete with 1. When up, frames are written. When lost, frames are dropped, waiting frames
// complete with 2, and a retry reconnects.
void HandleEvent(Link& l, int ev, MsgBlock* m)
{
    switch (l.snd.lSndStatusNo.load()) {
    case BMCP_SND_INIT:
        if (ev == kEvConnect) ConnectUp(l);
        else if (ev == kEvFrame) Release(m, 0x1101);
        else if (ev == kEvFrameWait) Complete(l, m, 1);
        return;
    case BMCP_SND_OK:
        switch (ev) {
        case kEvDisconnect:
            // When lost, Fail has already closed the link, so that branch skips the close and only
            // reports the pull.
            CloseLink(l);
            Notify(l, BMCP_NOTIFY_PULL);
            l.rcv.lRecStatus = BMCP_REC_INIT;
            l.snd.lSndStatusNo = BMCP_SND_INIT;
            return;
        case kEvFrame:
        case kEvFrameWait: {
            // The write comes first: on failure, Fail closes the link and marks it lost before the
            // frame is released or completed with 1.
            const bool failed = BMCP_WriteFrame(l.snd, m) != 0;
            if (failed) Fail(l, BMCP_NOTIFY_SEND_NG);
            if (ev == kEvFrame) Release(m, 0x1102);
            else Complete(l, m, failed ? 1 : 0);
            return;
        }
        case kEvRecvFailed: Fail(l, BMCP_NOTIFY_RECV_NG); return;
        case kEvLinkDown: Fail(l, BMCP_NOTIFY_HEALTH_NG); return;
        default: return;
        }
    default:  // lost
        switch (ev) {
        case kEvDisconnect:
            Notify(l, BMCP_NOTIFY_PULL);
            l.rcv.lRecStatus = BMCP_REC_INIT;
            l.snd.lSndStatusNo = BMCP_SND_INIT;
            return;
        case kEvFrame: Release(m, 0x1103); return;
        case kEvFrameWait: Complete(l, m, 2); return;
        case kEvRecvFailed: PostRetry(l); return;
        case kEvRetry: ConnectUp(l); return;
        case kEvLinkDown: Fail(l, BMCP_NOTIFY_HEALTH_NG); return;
        default: return;
        }
    }
}

void SendTask(uint32_t index)
{
    OSDummy();
    Link& l = g_links[index];
    // The link starts not connected, so it connects only after a kConnect from TopologyTask.
    l.snd.lSndStatusNo = BMCP_SND_INIT;
    const int16_t flag = l.snd.idEventFlagId;
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec err;
        // One wake drains every waiting event. A flag set for a message already drained yields an
        // immediate -1 on the next wake.
        if (!OSWaitAnyEvent(l.snd.idTraceId, 1, &flag, OS_NO_TIMEOUT, &which, &value, &err, 0))
            Sos(0x401, 0x6140, err.ErrCode);
        MsgBlock* m = nullptr;
        for (int ev; (ev = NextEvent(l, &m)) >= 0;) HandleEvent(l, ev, m);
    }
}

void FailReceive(Link& l, BmcpConn conn)
{
    // Only the connection that was read fails (the send task may have closed
    // it or made a new one meanwhile).
    BMCP_DropHeld(l.rcv);
    if (l.rcv.Connection() != conn) return;
    l.rcv.lRecStatus = BMCP_REC_OBSTACLE;
    // Wakes the send task, whose NextEvent then reports the receive failure.
    SetFlag(l.snd.idEventFlagId, l.rcv.idTraceId, 0x1405);
}

void RecvTask(uint32_t index)
{
    OSDummy();
    Link& l = g_links[index];
    MsgBlock* head = nullptr;
    // A single header-sized block is reused for the header of every frame.
    BMCP_GetBlocks(CMM_LINK_HDR_SIZE, true, &head);
    for (;;) {
        BmcpConn conn;
        // An obstacle lasts until the send task reconnects (Connect sets REC_OK) or a disconnect
        // resets the status.
        while (l.rcv.lRecStatus == BMCP_REC_OBSTACLE || (conn = l.rcv.Connection()).sock < 0)
            OSSleep(500, nullptr, 0);
        Reading reading(l, conn);
        // Continuing destroys the hold, which closes the socket if a close was left to it.
        if (!reading.Current()) continue;
        if (BMCP_ReadFrame(l.rcv, conn, CMM_LINK_HDR_SIZE, head, 0)) {
            FailReceive(l, conn);
            continue;
        }
        // The first four bytes of the link header give the body length, little-endian.
        const uint32_t length = zep::GetLe32(head->pst_data);
        MsgBlock* chain = nullptr;
        // The length is checked against maxLength before any blocks are taken. BMCP_GetBlocks
        // answers false when the length needs more blocks than the pool has.
        if (length > g_side.maxLength || !BMCP_GetBlocks(length, true, &chain)) {
            FailReceive(l, conn);
            continue;
        }
        std::memcpy(chain->LinkFrameHeader(), head->pst_data, CMM_LINK_HDR_SIZE);
        if (BMCP_ReadFrame(l.rcv, conn, length, chain, 1)) {
            Release(chain, 0x1403);
            FailReceive(l, conn);
            continue;
        }
        // The hold is let go before dispatch, so a close that comes during dispatch takes effect
        // at once.
        reading.Release();
        ++l.rcv.received;
        chain->id_send_mod = g_side.traceNo;
        TRS_WriteLogTrace(g_side.traceNo, 2, chain);
        ErrRec err;
        // A failed hand-over ends the system with the dispatcher's codes.
        if (!g_side.dispatch(g_side.traceNo, chain, l.rcv.module, &err)) Sos(0x1404, err.ErrCode, err.SubErrCode);
    }
}

// Reads the topology each time the start flag is set and sends each changed module's two links a
// connect or disconnect. For example, with a previous word of 0b01 and a new word of 0b11, module
// 2 goes up, and links 2 and 3 get kConnect.
void TopologyTask(uint32_t)
{
    OSDummy();
    const int16_t flag = BMCP_FLAG_START;
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec err;
        if (!OSWaitAnyEvent(g_side.traceNo, 1, &flag, OS_NO_TIMEOUT, &which, &value, &err, 0))
            Sos(0x602, 0x6140, err.ErrCode);
        g_blockWord |= BMCP_TOPO_BLOCK;
        uint32_t word = 0;
        CommGet1394Topology(&word, 0);
        g_blockWord &= ~BMCP_TOPO_BLOCK;
        // Keeping bit 0 only means the module side acts on module 1 alone.
        if (!g_side.server) word &= 1;  // the module side looks at its own module only
        const uint32_t previous = g_topology.exchange(word);
        for (uint32_t m = 1; m <= g_modules; ++m) {
            const uint32_t bit = 1u << (m - 1);
            if ((word & bit) == (previous & bit)) continue;
            for (uint32_t link = 0; link < kLinksPerModule; ++link) {
                Link* l = Find(m, link);
                Put(l->snd.dwCtrlQueueIndex, ControlMessage(word & bit ? kConnect : kDisconnect), 0x701);
                SetFlag(l->snd.idEventFlagId, l->snd.idTraceId, 0x702);
            }
        }
    }
}

// A task of the layer, recorded with the side; false when it was not created.
bool StartTask(OSTaskEntry entry, uint32_t arg, int mode, uint16_t* id, ErrRec* err)
{
    // Every task gets the same priority (98) and stack size (8192). BMCP_SetUp resumes the mode-0
    // tasks itself once they all exist.
    if (!OSCreateTask(mode, entry, arg, 98, 8192, id, err, 0)) return false;
    if (g_side.registerTask) g_side.registerTask(*id);
    return true;
}

// The OS objects of the set-up. The module side runs its set-up again in one
// process (start, stop, start): it keeps what exists and clears it.
bool CreateLocks(int16_t first, int16_t last, ErrRec* err)
{
    // The base side creates new objects; the module side's reset variants keep and clear objects
    // left by an earlier set-up.
    return g_side.server ? OSCreateLockObject(first, last, err, 0) : OSCreateOrResetLockObject(first, last, err, 0);
}

bool CreateFlag(int16_t flag, ErrRec* err)
{
    return g_side.server ? OSCreateEventFlag(flag, flag, 1, err, 0) : OSCreateOrClearEventFlag(flag, flag, 1, err, 0);
}

}  // namespace

void BMCP_Log(int kind, const char* text)
{
    // Only kind 1 is written, and only when logging is on; it goes to both the system log and the
    // console.
    if (kind != 1 || !g_side.log) return;
    TRS_WriteSysLog(g_side.traceNo, text);
    CMM_ConsolePrintf("%s", text);
}

bool BMCP_GetBlocks(uint32_t length, bool wait, MsgBlock** chain)
{
    // Up to 64 bytes take one block from pool 1. Larger lengths take pool-2 blocks of
    // CMM_LARGE_DATA bytes each, rounded up, so CMM_LARGE_DATA + 1 bytes take two blocks.
    const uint16_t pool = length <= 64 ? 1 : 2;
    const uint32_t count = length <= 64 ? 1 : (length + CMM_LARGE_DATA - 1) / CMM_LARGE_DATA;
    CmmPoolState state{};
    // A request larger than the whole pool fails at once, since waiting could never satisfy it.
    if (CMM_GetPoolState(pool, &state) && count > state.blocks) return false;
    uint16_t task = 0;
    OSGetTaskId(&task, nullptr, 0);
    for (;;) {
        ErrRec err;
        if (CMM_GetMem(task, pool, count, chain, &err)) return true;
        // Only "no blocks" and "busy" are retried, once a second when waiting; any other error
        // ends the system.
        if (err.ErrCode != CMM_E_NO_BLOCKS && err.ErrCode != CMM_E_BUSY) Sos(0x2202, err.ErrCode, 0);
        if (!wait) return false;
        OSSleep(1000, nullptr, 0);
    }
}

// Returns 1 on success. A failed OS step ends the system on the base side; on the module side it
// returns 0 with the OS code and point in err. For example, 3 modules give 6 links, with link
// index 4 being module 3 link 0.
int BMCP_SetUp(const BmcpSide& side, uint32_t modules, uint32_t linksPerModule, ErrRec* err)
{
    if (linksPerModule != kLinksPerModule) {
        ErrSet(err, BMCP_E_LINKS);
        return 0;
    }
    const uint32_t n = modules * kLinksPerModule;
    if (n == 0 || n > kMaxLinks) {
        ErrSet(err, BMCP_E_LINKS);
        return 0;
    }
    g_side = side;
    g_modules = modules;
    // Replacing the array frees the links of any earlier set-up.
    g_links.reset(new Link[n]);
    {
        FirstListens& l = Listens();
        std::lock_guard<std::mutex> g(l.lock);
        l.opened = 0;
        l.failed = false;
    }
    g_topology = 0;
    g_blockWord = 0;
    // The base side stops on a failed OS step; the module side runs this on
    // its caller's thread, which must go on: it answers 0 with the OS code.
    ErrRec e;
    // Sos does not return, so the error record is filled only on the module side.
    auto fail = [&](uint32_t point, uint32_t code) {
        if (g_side.server) Sos(point, code, e.ErrCode);
        ErrSet(err, e.ErrCode, point);
        return 0;
    };
    if (!CreateLocks(BMCP_LOCK_SEND_LIST, BMCP_LOCK_RECV_LIST, &e)) return fail(0x101, 0x6140);
    for (uint32_t i = 0; i < n; ++i) {
        Link& l = g_links[i];
        l.snd.module = l.rcv.module = i / kLinksPerModule + 1;
        l.snd.index = l.rcv.index = i;
        if (!side.createMailbox(&l.snd.dwSndQueueIndex, &e) || !side.createMailbox(&l.snd.dwSndCmpQueueIndex, &e) ||
            !side.createMailbox(&l.snd.dwCtrlQueueIndex, &e))
            return fail(0x102, 0x613F);
        l.snd.idEventFlagId = static_cast<int16_t>(BMCP_FLAG_SEND + i);
        l.snd.idCmpEventFlagId = static_cast<int16_t>(BMCP_FLAG_COMPLETE + i);
        if (!CreateFlag(l.snd.idEventFlagId, &e) || !CreateFlag(l.snd.idCmpEventFlagId, &e))
            return fail(0x103, 0x6140);
        if (!StartTask(SendTask, i, 0, &l.snd.idTaskId, &e)) return fail(0x104, 0x6140);
    }
    for (uint32_t i = 0; i < n; ++i)
        if (!StartTask(RecvTask, i, 0, &g_links[i].rcv.idTaskId, &e)) return fail(0x110, 0x6140);
    // All send tasks are resumed before any receive task.
    for (uint32_t i = 0; i < n; ++i) OSResumeTask(g_links[i].snd.idTaskId, nullptr, 0);
    for (uint32_t i = 0; i < n; ++i) OSResumeTask(g_links[i].rcv.idTaskId, nullptr, 0);
    // The start flag is created before the topology task, which waits on it.
    if (!CreateFlag(BMCP_FLAG_START, &e)) return fail(0x117, 0x6140);
    uint16_t id = 0;
    if (!StartTask(TopologyTask, 0, 1, &id, &e)) return fail(0x118, 0x6140);
    return 1;
}

int BMCP_WaitListening(uint32_t ms)
{
    const uint32_t links = g_modules * kLinksPerModule;
    // The mask has one bit per link, so 4 links give 0b1111. The 32-or-more branch avoids a shift
    // by the full width.
    const uint32_t all = links >= 32 ? ~0u : (1u << links) - 1;
    FirstListens& l = Listens();
    std::unique_lock<std::mutex> g(l.lock);
    const bool done = l.changed.wait_for(g, std::chrono::milliseconds(ms),
                                         [&] { return l.failed || (l.opened & all) == all; });
    // Answers 1 only when every link's first listen opened within ms and none failed; a timeout
    // answers 0.
    return done && !l.failed ? 1 : 0;
}

// Only shuts the sockets down, which wakes blocked reads; the handles stay set and open.
void BMCP_ShutdownSockets()
{
    for (uint32_t i = 0; g_links && i < g_modules * kLinksPerModule; ++i) {
        const int sock = g_links[i].rcv.Handle();
        if (sock >= 0) shutdown(sock, SHUT_RDWR);
    }
}

void BMCP_CloseSockets()
{
    for (uint32_t i = 0; g_links && i < g_modules * kLinksPerModule; ++i) CloseLink(g_links[i]);
}

// Refused unless the link is up at the time of the call. With completion it waits without a
// timeout for the send task's answer; otherwise it returns 1 as soon as the frame is queued.
int BMCP_Send(MsgBlock* msg, uint32_t module, uint32_t link, int completion, int keepAlive, ErrRec* err)
{
    Link* l = Find(module, link);
    if (!l || l->snd.lSndStatusNo != BMCP_SND_OK) {
        ErrSet(err, BMCP_E_NOT_CONNECTED);
        return 0;
    }
    msg->SetHdrWord(0, completion ? kFrameWait : kFrame);
    TRS_WriteLogTrace(g_side.traceNo, 1, msg);
    // The control queue takes frames without completion only (kind 3).
    Put(keepAlive && !completion ? l->snd.dwCtrlQueueIndex : l->snd.dwSndQueueIndex, msg, 0x301);
    SetFlag(l->snd.idEventFlagId, l->snd.idTraceId, 0x302);
    if (!completion) return 1;
    const int16_t flag = l->snd.idCmpEventFlagId;
    MsgBlock* done = nullptr;
    while (!done) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec e;
        if (!OSWaitAnyEvent(g_side.traceNo, 1, &flag, OS_NO_TIMEOUT, &which, &value, &e, 0))
            Sos(0x303, 0x6140, e.ErrCode);
        // The flag can wake with nothing queued, so the wait repeats until a block arrives.
        done = Get(l->snd.dwSndCmpQueueIndex, 0x304);
    }
    TRS_WriteLogTrace(g_side.traceNo, 2, done);
    // Any non-zero result word, 1 or 2, is reported as BMCP_E_SEND.
    if (done->HdrWord(1) != 0) {
        ErrSet(err, BMCP_E_SEND);
        return 0;
    }
    return 1;
}

void BMCP_PostLinkDown(uint32_t module, uint32_t link, int sock)
{
    Link* l = Find(module, link);
    // Unknown modules or links are ignored.
    if (!l) return;
    // The send task closes the socket when it takes the event (and only if it
    // is still the link's), so the link-down is reported as a lost keep-alive.
    MsgBlock* m = ControlMessage(kLinkDown);
    // The socket is kept so NextEvent can drop the message if the link has reconnected by then.
    m->SetHdrWord(2, static_cast<uint32_t>(sock));
    Put(l->snd.dwCtrlQueueIndex, m, 0x201);
    SetFlag(l->snd.idEventFlagId, l->snd.idTraceId, 0x202);
}

// Fills 256 bytes as 8 records of 32 bytes, one for each of modules 1 to 8. Each record holds the
// module number, the module's logic id, and two 12-byte link entries at offsets 8 and 20, all
// little-endian. For example, module 2 link 1 starts at 32 + 8 + 12 = 52.
int BMCP_GetStatus(uint8_t* buffer, uint32_t size)
{
    if (!buffer || size < 256) return 0;
    std::memset(buffer, 0, 256);
    uint32_t ids[8] = {};
    if (g_side.logicIds) g_side.logicIds(ids);
    for (uint32_t m = 1; m <= 8; ++m) {
        uint8_t* r = buffer + 32 * (m - 1);
        zep::PutLe32(r, m);
        zep::PutLe32(r + 4, ids[m - 1]);
        for (uint32_t link = 0; link < 2; ++link) {
            uint8_t* w = r + 8 + 12 * link;
            // Modules beyond set-up leave both status words zero, though their route bits are
            // still filled.
            if (Link* l = Find(m, link)) {
                // The send status goes in the high 16 bits and the receive status in the low 16
                // bits; the socket-state word packs the send and receive states the same way.
                zep::PutLe32(w, (static_cast<uint32_t>(l->snd.lSndStatusNo) << 16) |
                                    static_cast<uint32_t>(l->rcv.lRecStatus));
                zep::PutLe32(w + 4, ((l->snd.dwSocketStat & 0xFFFF) << 16) | (l->rcv.dwSocketStat & 0xFFFF));
            }
            zep::PutLe32(w + 8, g_side.routeBits ? g_side.routeBits(link, m) : 0);
        }
    }
    return 1;
}

int Dev_StatusRead(uint32_t module, uint32_t portIndex, BmcpDevStatus* out)
{
    // The port is reduced modulo 2, so port 3 reads link 1.
    Link* l = Find(module, portIndex % kLinksPerModule);
    if (!l || !out) return 0;
    *out = {l->snd.module, l->snd.index, static_cast<uint32_t>(l->snd.lSndStatusNo.load()),
            l->snd.dwSocketStat.load(), static_cast<uint32_t>(l->snd.hHandle.load()), l->snd.sent.load(),
            static_cast<uint32_t>(l->rcv.lRecStatus.load()), l->rcv.dwSocketStat.load(),
            static_cast<uint32_t>(l->rcv.Handle()), l->rcv.received.load(),
            g_blockWord.load(), g_topology.load()};
    out->sndTaskId = l->snd.idTaskId;
    out->rcvTaskId = l->rcv.idTaskId;
    out->sndTraceId = l->snd.idTraceId;
    out->rcvTraceId = l->rcv.idTraceId;
    out->sndEventFlagId = l->snd.idEventFlagId;
    out->sndCmpEventFlagId = l->snd.idCmpEventFlagId;
    out->sndQueueIndex = l->snd.dwSndQueueIndex;
    out->sndCmpQueueIndex = l->snd.dwSndCmpQueueIndex;
    out->ctrlQueueIndex = l->snd.dwCtrlQueueIndex;
    return 1;
}

void BMCP_ResetForTest()
{
    // Frees the links and clears the side; the topology and block words are left as they are.
    g_links.reset();
    g_modules = 0;
    g_side = BmcpSide{};
}
