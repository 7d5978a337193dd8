/*
 * Runs one task that owns a table of socket records (listening, accepted, connecting, connected)
 * and moves COMAPI messages between them and COMC. Other tasks reach it only through request
 * functions. COMP_SendMsg queues messages under COMP_LOCK_SEND, COMP_ConnectBase and
 * COMP_CloseBase fill fixed arrays under COMP_LOCK_LISTS, and each raises an event flag. Readers
 * use the g_seen snapshot under a mutex. The task loop first handles any raised flag; otherwise
 * Pass polls the sockets, accepts, receives through CompSlot assembly, finishes connects and
 * resumes blocked sends, then runs timers, keep-alive and publishing. COMP_CmmRoot must run before
 * the task and the request functions, because it sizes the records and creates the locks and
 * flags.
 */
#include "Comp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Comc.h"
#include "CompStream.h"
#include "UserServerAddress.h"
#include "link/Comapi.h"
#include "link/CommSocket.h"
#include "link/cVzbClientIniAccess.h"
#include "win/Win.h"
#include "zep/ByteOrder.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

using zep::GetBe32;
using zep::PutBe32;

namespace {

using Clock = std::chrono::steady_clock;

// The down code carries CMM_DOWN_COMP in the upper 16 bits.
constexpr uint32_t kDown = CMM_DOWN_COMP << 16;
constexpr uint32_t kRecords = 4095;
constexpr uint32_t kStatusRecords = 32;
// 300 ticks give 30000 ms before After passes them through win::ScaleMs; the connect wait (600)
// and the re-listen delay (300) are counted the same way.
constexpr uint32_t kDefaultPeriod = 300;  // ticks of 100 ms
constexpr uint32_t kDefaultMisses = 1;
constexpr uint32_t kConnectTicks = 600;
constexpr uint32_t kRelistenTicks = 300;

// Indexed by the Text values and, at some call sites, by bare numbers; COMP_Text guards the range
// for outside callers.
constexpr const char* kTexts[COMP_TEXTS] = {
    "[SocketClose] Receive Size 0",     "[SocketClose] CommRecvData Error",
    "[SocketClose] CommSendData Error", "[SocketClose] CommConnect Error",
    "[SocketClose] CommCSocket Error",  "[SocketClose] CommAccept Error",
    "[SocketClose] accept Timeout",     "[SocketClose] connect Timeout",
    "[SocketClose] Length Over",        "[SocketClose] Keep Alive Timeout",
    "[SocketClose] Request",            "[SocketClose] Same Port Connect",
    "[SocketClose] Trace Port Connect", "[SocketClose] Comm Type Error",
    "[SocketOpen] Listen",              "[SocketOpen] Accept",
    "[SocketOpen] Connect",             "[SocketWait] Connect",
    "[SocketError] CommSSocket",        "[CommandRel] Send to Close",
    "[CommandRel] Length Unmatch",      "[CommandRel] NULL Pointer",
    "[Dead] No Memory",                 "[Dead] OS Error",
    "[Dead] Status Error",              "[Dead] Logic Error",
    "[Dead] Get Mem Error",             "[Dead] Rel Mem Error",
    "[Dead] CommSSocket Error",         "[Dead] CommCSocket Error",
    "[Dead] CommAccept Error",          "[Dead] CommConnect Error",
    "[Dead] CommSelect Error",          "[Dead] CommSendData Error",
    "[Dead] CommRecvData Error",        "[Dead] TIM_StartTimer Error",
    "[Dead] TIM_CancelTimer Error",     "[Dead] COMP_CloseBase Error",
    "[Dead] Other Error",
};

// Each value is the position of its text in kTexts, so kKeepAliveTimeout 9 logs "[SocketClose]
// Keep Alive Timeout".
enum Text : uint32_t {
    kRecvSize0 = 0, kRecvError = 1, kSendError = 2, kConnectError = 3, kCSocketError = 4,
    kAcceptError = 5, kConnectTimeout = 7, kLengthOver = 8, kKeepAliveTimeout = 9,
    kRequest = 10, kSamePort = 11, kTracePort = 12, kTypeError = 13, kListen = 14, kAccept = 15,
    kConnect = 16, kWaitConnect = 17, kSSocketError = 18, kSendToClose = 19, kLengthUnmatch = 20,
    kNullPointer = 21, kOsError = 23, kRelMemError = 27, kOtherError = 38,
};

// These values are also what g_seen and the status words report.
enum Kind : uint32_t { kFree = 0, kListening = 1, kAccepted = 2, kConnecting = 3, kConnected = 4 };

// One socket record. Sending, block and blockSent hold the message being written, the block of its
// chain and the offset within it. queueFirst and queueLast hold messages waiting behind it, linked
// through pst_qnext. Slot indexes g_slots for receive assembly, with -1 meaning none. kaState is 1
// when a keep-alive is due, 2 while waiting and 3 when the miss limit is passed.
struct Record {
    uint32_t kind = kFree;
    int sock = -1;
    uint32_t peer = 0;
    uint16_t peerPort = 0;
    uint32_t own = 0;
    uint16_t localPort = 0;
    uint16_t kaState = 0;
    bool kaAnswered = false;
    bool kaRunning = false;
    Clock::time_point kaDeadline;
    uint32_t misses = 0;
    uint32_t period = kDefaultPeriod;
    uint32_t missLimit = kDefaultMisses;
    bool sendBlocked = false;
    MsgBlock* sending = nullptr;
    MsgBlock* block = nullptr;
    uint32_t blockSent = 0;
    MsgBlock* queueFirst = nullptr;
    MsgBlock* queueLast = nullptr;
    bool connectRunning = false;
    Clock::time_point connectDeadline;
    int slot = -1;
};

// A listening port to retry once when is reached.
struct Relisten {
    uint16_t port;
    Clock::time_point when;
};

// An all-zero entry marks a free place and ends the list.
struct CloseRequest {
    uint32_t peer, peerPort, localPort;
};

CompConfig g_config;
// Loopback until COMP_CmmRoot resolves the real address.
uint32_t g_own = COMM_LOOPBACK;
std::vector<Record> g_records;
CompSlot g_slots[COMP_SLOTS];
std::vector<Relisten> g_relisten;
uint16_t g_task = 0;

// Send queue (lock 111) and request lists (lock 184).
MsgBlock* g_sendFirst = nullptr;
MsgBlock* g_sendLast = nullptr;
// A zero entry is free; HandleConnects stops at the first zero.
uint32_t g_connects[COMP_REQUESTS];
CloseRequest g_closes[COMP_REQUESTS];

// What other tasks may read of the records: kind, peer, peer port, local port
// of every record in use, in record order.
struct Seen {
    uint32_t kind, peer, peerPort, localPort;
};
std::mutex g_seenMu;
std::vector<Seen> g_seen;

// Writes the text with two words in hex to the trace log; text must be below COMP_TEXTS.
void Log(uint32_t text, uint32_t a, uint32_t b)
{
    char line[128];
    std::snprintf(line, sizeof line, " %s <%08lx:%08lx>\r\n", kTexts[text], static_cast<unsigned long>(a),
                  static_cast<unsigned long>(b));
    TRS_WriteSysLog(COMP_TRACE, line);
}

// Adds the record's peer, peer port and local port on a second line.
void LogConn(uint32_t text, const Record& r, uint32_t a, uint32_t b)
{
    Log(text, a, b);
    char line[96];
    std::snprintf(line, sizeof line, "IP:%08lx SPORT:%d BPORT:%d\r\n", static_cast<unsigned long>(r.peer),
                  r.peerPort, r.localPort);
    TRS_WriteSysLog(COMP_TRACE, line);
}

[[noreturn]] void Dead(uint32_t text, uint32_t code)
{
    Log(text, code, 0);
    CMM_SystemDown(kDown);
}

// Retries with a 3000 timeout until the lock is held; there is no way out but success.
void Lock(int16_t id)
{
    while (!OSLockObject(id, 3000, nullptr, 0)) {
    }
}

void Unlock(int16_t id)
{
    if (!OSUnlockObject(id, nullptr, 0)) Dead(kOsError, 0x6104);
}

// Clears the queue links before returning the block; null is ignored and a failed release takes
// the system down.
void Release(MsgBlock* m)
{
    if (!m) return;
    m->pst_qnext = m->pst_qprev = nullptr;
    ErrRec e;
    if (!CMM_RelMem(m, &e)) Dead(kRelMemError, 0x6108);
}

// For example, After(kConnectTicks) is now plus the scaled value of 60000 ms.
Clock::time_point After(uint32_t ticks) { return Clock::now() + std::chrono::milliseconds(win::ScaleMs(ticks * 100)); }

// A record counts as a PC connection when it was accepted on a port other than connectPort;
// outgoing connects have localPort 0 and count as base links.
bool IsPcPort(const Record& r) { return r.localPort != 0 && r.localPort != g_config.connectPort; }

// The copy is built outside the mutex, so the lock is held only for the swap.
void Publish()
{
    std::vector<Seen> seen;
    for (const Record& r : g_records)
        if (r.kind != kFree) seen.push_back({r.kind, r.peer, r.peerPort, r.localPort});
    std::lock_guard<std::mutex> lk(g_seenMu);
    g_seen.swap(seen);
}

// Takes the first free record and resets it; null when all kRecords are in use.
Record* NewRecord()
{
    for (Record& r : g_records)
        if (r.kind == kFree) {
            r = Record{};
            return &r;
        }
    return nullptr;
}

// Returns -1 when every slot is taken. Such a record keeps slot -1, so Pass never polls it for
// input and Receive ignores it.
int FreeSlot(int sock)
{
    for (int i = 0; i < static_cast<int>(COMP_SLOTS); ++i)
        if (g_slots[i].sock < 0) {
            g_slots[i] = CompSlot{};
            g_slots[i].sock = sock;
            return i;
        }
    return -1;
}

// Releases the message in flight and every queued one, frees the slot, closes the socket and
// returns the record to free. COMC is not told; Drop adds that.
void CloseRecord(Record& r)
{
    Release(r.sending);
    for (MsgBlock* m = r.queueFirst; m;) {
        MsgBlock* next = m->pst_qnext;
        Release(m);
        m = next;
    }
    if (r.slot >= 0) CompSlotFree(g_slots[r.slot]);
    CommClose(r.sock);
    r = Record{};
}

// Connecting records ask COMC to retry the connection, PC ports remove a connection and the rest
// report a lost base.
void NotifyClosed(const Record& r)
{
    ErrRec e;
    if (r.kind == kConnecting) COMC_StartReconnect(r.peer, &e);
    else if (IsPcPort(r)) COMC_DelConnection(r.peer, r.peerPort, r.localPort, &e);
    else COMC_BaseDisconnected(r.peer, r.peerPort, r.localPort, &e);
}

// Logging and notifying come before CloseRecord because it erases the peer and port fields.
void Drop(Record& r, uint32_t text, uint32_t a, uint32_t b)
{
    LogConn(text, r, a, b);
    NotifyClosed(r);
    CloseRecord(r);
}

void Listen(uint16_t port)
{
    int sock = -1;
    ErrRec err;
    // On failure the port is retried after kRelistenTicks rather than given up.
    if (!CommSSocket(0, port, 5, 1, 0, 0, 1, &sock, &err)) {
        Log(kSSocketError, err.ErrCode, err.SubErrCode);
        char line[32];
        std::snprintf(line, sizeof line, "BPORT:%d\r\n", port);
        TRS_WriteSysLog(COMP_TRACE, line);
        g_relisten.push_back({port, After(kRelistenTicks)});
        return;
    }
    Record* r = NewRecord();
    // A full record table here is fatal.
    if (!r) Dead(kOtherError, 0x6111);
    r->kind = kListening;
    r->sock = sock;
    r->own = g_own;
    r->localPort = port;
    Log(kListen, port, 0);
}

// Sets the period and miss limit of a new connection.
void KeepAliveValues(Record& r)
{
    // Both pairs are left at their defaults.
    r.period = kDefaultPeriod;
    r.missLimit = kDefaultMisses;
}

void Accept(Record& listener)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int s = accept4(listener.sock, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) {
        const int e = errno;
        // These errors leave the listener open for the next poll.
        if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR || e == ECONNABORTED) return;  // nothing to take
        Log(kAcceptError, COMM_E_CALL, static_cast<uint32_t>(e));
        const uint16_t port = listener.localPort;
        // Any other error closes the listener and schedules a new listen on the same port.
        CloseRecord(listener);
        g_relisten.push_back({port, After(kRelistenTicks)});
        return;
    }
    const uint16_t localPort = listener.localPort;
    Record* r = NewRecord();
    if (!r) {
        // With no record free, the new socket is closed without a log line or a COMC call.
        close(s);
        return;
    }
    r->kind = kAccepted;
    r->sock = s;
    r->peer = ntohl(a.sin_addr.s_addr);
    r->peerPort = ntohs(a.sin_port);
    r->own = g_own;
    r->localPort = localPort;
    r->kaState = 1;
    // May be -1, which leaves the connection open but never read.
    r->slot = FreeSlot(s);
    KeepAliveValues(*r);
    LogConn(kAccept, *r, 0, 0);
    ErrRec e;
    const uint32_t peer = r->peer, peerPort = r->peerPort;
    // Connections on the configured connect port are reported as bases and all others as PC
    // connections.
    if (g_config.connectPort != 0 && localPort == g_config.connectPort)
        COMC_BaseConnected(peer, peerPort, localPort, &e);
    else
        COMC_AddConnection(peer, peerPort, localPort, &e);
    // Both closes below go through CloseRecord only, so COMC gets no disconnect for them. An older
    // accepted record with the same peer and local port gives way to the new one. On the trace
    // port, a second connection from another peer closes the new record, and its kind test then
    // skips the rest of the loop.
    for (Record& o : g_records) {
        if (&o == r || o.kind != kAccepted || r->kind != kAccepted) continue;
        if (o.peer == r->peer && o.localPort == r->localPort) {
            LogConn(kSamePort, o, 0, 0);
            CloseRecord(o);
        } else if (g_config.tracePort != 0 && o.localPort == g_config.tracePort && r->localPort == g_config.tracePort) {
            LogConn(kTracePort, *r, 0, 0);
            CloseRecord(*r);
        }
    }
}

// The connected record gets a receive slot, and kaState 1 makes the next KeepAlivePass send at
// once; COMC is told with local port 0.
void ConnectUp(Record& r)
{
    r.connectRunning = false;
    r.slot = FreeSlot(r.sock);
    r.kind = kConnected;
    r.kaState = 1;
    KeepAliveValues(r);
    LogConn(kConnect, r, 0, 0);
    ErrRec e;
    COMC_BaseConnected(r.peer, r.peerPort, 0, &e);
}

// Pass calls this when a pending connect becomes writable or reports an error; CommConnect then
// decides the outcome.
void ConnectDone(Record& r)
{
    ErrRec err;
    if (!CommConnect(r.sock, r.peer, r.peerPort, &err)) {
        LogConn(kConnectError, r, err.ErrCode, err.SubErrCode);
        ErrRec e;
        COMC_StartReconnect(r.peer, &e);
        CloseRecord(r);
        return;
    }
    ConnectUp(r);
}

// Sends what the socket takes; false when the connection was closed.
bool SendMore(Record& r)
{
    // Writing continues until the socket takes less than offered. For example, with a 100-byte
    // block and 60 bytes taken, blockSent becomes 60 and sendBlocked is set; Pass then polls for
    // POLLOUT, clears the flag and offers the last 40.
    while (!r.sendBlocked) {
        if (!r.sending) {
            if (!r.queueFirst) return true;
            r.sending = r.queueFirst;
            r.queueFirst = r.sending->pst_qnext;
            if (!r.queueFirst) r.queueLast = nullptr;
            r.sending->pst_qnext = nullptr;
            r.block = r.sending;
            r.blockSent = 0;
        }
        // Steps past finished blocks of the chain, zero-length ones included; when none is left,
        // the message is released and the next one in the queue starts.
        while (r.block && r.blockSent >= r.block->us_size) {
            r.block = r.block->pst_next;
            r.blockSent = 0;
        }
        if (!r.block) {
            Release(r.sending);
            r.sending = nullptr;
            continue;
        }
        const uint32_t offer = r.block->us_size - r.blockSent;
        uint32_t sent = 0;
        ErrRec err;
        if (!CommSendData(r.sock, r.block->Data() + r.blockSent, offer, &sent, &err)) {
            // A send failure drops the record, which also releases its queue.
            Drop(r, kSendError, err.ErrCode, err.SubErrCode);
            return false;
        }
        r.blockSent += sent;
        if (sent < offer) r.sendBlocked = true;
    }
    return true;
}

// Appends to the record's queue; SendMore drains it.
void Enqueue(Record& r, MsgBlock* m)
{
    m->pst_qnext = nullptr;
    if (r.queueLast) r.queueLast->pst_qnext = m;
    else r.queueFirst = m;
    r.queueLast = m;
}

// Zero timeout, so Receive never waits.
bool Readable(int sock)
{
    pollfd p{sock, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Turns a keep-alive request into its answer in place. Bytes 4 to 11 come from request bytes 20 to
// 27, bytes 20 to 31 from request bytes 4 to 15, and bytes 12 to 19 and 32 take the record's peer,
// peer port and local port; only the header is kept.
void MakeKeepAliveAnswer(MsgBlock* m, const Record& r)
{
    uint8_t* d = m->Data();
    uint8_t req[COMAPI_HEADER_SIZE];
    std::memcpy(req, d, sizeof req);
    d[0] = COMAPI_MARKER;
    d[1] = COMP_KEEPALIVE_ANSWER;
    std::memcpy(d + 4, req + 20, 8);
    PutBe32(d + 12, r.peer);
    PutBe32(d + 16, r.peerPort);
    std::memcpy(d + 20, req + 4, 12);
    PutBe32(d + 32, r.localPort);
    m->us_size = COMAPI_HEADER_SIZE;
}

// Every message is stamped as coming from COMP and branched on its type byte. Keep-alive requests
// go back out through the send queue, with the marked path for PC ports; answers only set
// kaAnswered. Commands, responses and asynchronous messages get the connection's peer, peer port
// and local port written into their header before COMC takes them, and a refusal there is fatal.
// Other types are released.
void Deliver(Record& r, MsgBlock* m)
{
    TRS_WriteLogTrace(COMP_TRACE, 2, m);
    m->id_send_mod = COMP_TRACE;
    m->id_send_evt = COMC_FLAG_COMP;
    m->us_msg_kind = 0;
    m->us_msg_type = 0;
    ErrRec e;
    switch (m->Data()[COMAPI_OFF_TYPE]) {
    case COMP_KEEPALIVE_REQUEST:
        MakeKeepAliveAnswer(m, r);
        // The answer is header-only, so any further blocks are released.
        if (m->pst_next) {
            MsgBlock* rest = m->pst_next;
            m->pst_next = nullptr;
            Release(rest);
        }
        if (IsPcPort(r)) COMP_SendMsgMarked(m, &e);
        else COMP_SendMsg(m, &e);
        return;
    case COMP_KEEPALIVE_ANSWER:
        r.kaAnswered = true;
        Release(m);
        return;
    case COMAPI_COMMAND:
    case COMAPI_RESPONSE:
    case COMAPI_ASYNC:
        PutBe32(m->Data() + 28, r.peer);
        PutBe32(m->Data() + 32, r.peerPort);
        PutBe32(m->Data() + 16, r.localPort);
        if (!COMC_RecvFromComp(m, &e)) Dead(kOtherError, 0x6111);
        return;
    default:
        Release(m);
    }
}

void Receive(Record& r)
{
    // Records without a receive slot are never read.
    if (r.slot < 0) return;
    CompSlot& s = g_slots[r.slot];
    while (Readable(r.sock)) {
        uint8_t* at = nullptr;
        uint32_t max = 0;
        ErrRec err;
        if (!CompSlotBuffer(s, g_task, &at, &max, &err)) {
            // With no block free or the pool busy, the data stays in the socket for a later poll.
            if (err.ErrCode == CMM_E_NO_BLOCKS || err.ErrCode == CMM_E_BUSY) return;
            Dead(26, 0x6107);
        }
        uint32_t got = 0;
        if (!CommRecvData(r.sock, at, max, &got, &err)) return Drop(r, kRecvError, err.ErrCode, err.SubErrCode);
        // Zero bytes means the peer closed the connection.
        if (got == 0) return Drop(r, kRecvSize0, 0, 0);
        MsgBlock* m = nullptr;
        switch (CompSlotAdvance(s, got, &m)) {
        case CompStep::More: break;
        case CompStep::Message: Deliver(r, m); break;
        case CompStep::LengthOver:
            // The declared data length and the maximum go to the log before the record is dropped.
            return Drop(r, kLengthOver, GetBe32(s.first->Data() + COMAPI_OFF_LENGTH), COMP_MAX_DATA);
        case CompStep::BadMarker: return Drop(r, kTypeError, s.first->Data()[0], 0);
        }
        // Stops once the record has been freed and its socket closed.
        if (r.kind == kFree) return;
    }
}

// A zeroed header with the peer at bytes 12 and 16, this side at 28 and 32, and the miss count
// little-endian at 44.
void BuildKeepAlive(uint8_t* d, const Record& r)
{
    std::memset(d, 0, COMAPI_HEADER_SIZE);
    d[0] = COMAPI_MARKER;
    d[1] = COMP_KEEPALIVE_REQUEST;
    PutBe32(d + 12, r.peer);
    PutBe32(d + 16, r.peerPort);
    d[20] = COMAPI_KIND_APPLICATION;
    PutBe32(d + 28, r.own);
    PutBe32(d + 32, r.localPort);
    zep::PutLe32(d + 44, r.misses);
}

// When a record's timer runs out, an answer resets the misses and sends again; otherwise the miss
// count rises. With missLimit 1, the first silent period gives misses 1 and one more request. The
// second gives misses 2 and state 3, so the connection drops after about two periods.
void KeepAlivePass()
{
    const Clock::time_point now = Clock::now();
    for (Record& r : g_records) {
        if (r.kind != kAccepted && r.kind != kConnected) continue;
        if (r.kaRunning && now >= r.kaDeadline) {
            r.kaRunning = false;
            if (r.kaAnswered) {
                r.misses = 0;
                r.kaState = 1;
            } else {
                ++r.misses;
                r.kaState = r.missLimit >= r.misses ? 1 : 3;
            }
        }
        switch (r.kaState) {
        case 1: {
            MsgBlock* m = nullptr;
            ErrRec e;
            bool out = false;
            // Without a block, the state stays 1 and the next pass tries again; the timer still
            // starts so misses keep being counted.
            if (CMM_GetMem(g_task, 2, 1, &m, &e)) {
                m->pst_qnext = m->pst_qprev = nullptr;
                BuildKeepAlive(m->Data(), r);
                m->us_size = COMAPI_HEADER_SIZE;
                m->id_send_mod = COMP_TRACE;
                Enqueue(r, m);
                out = true;
            } else if (e.ErrCode != CMM_E_NO_BLOCKS && e.ErrCode != CMM_E_BUSY) {
                Dead(26, 0x6107);
            }
            if (!r.kaRunning) {
                r.kaRunning = true;
                r.kaDeadline = After(r.period);
            }
            // Only an answer that arrives after this point counts for the current period.
            r.kaAnswered = false;
            if (out) {
                r.kaState = 2;
                SendMore(r);
            }
            break;
        }
        case 3: Drop(r, kKeepAliveTimeout, r.period, r.missLimit); break;
        case 0:
        case 2: break;
        // Any other state is fatal.
        default: Dead(24, 0x6110);
        }
    }
}

// Answers a command whose host has no connection. The message is cut to its header, the two
// 16-byte address halves at 4 and 20 are swapped, and the result is set to COMP_E_NO_CONNECTION.
// COMC receives it as if it came from the network.
void LocalAnswer(MsgBlock* m)
{
    if (m->pst_next) {
        MsgBlock* rest = m->pst_next;
        m->pst_next = nullptr;
        Release(rest);
    }
    m->us_size = COMAPI_HEADER_SIZE;
    uint8_t* d = m->Data();
    uint8_t half[16];
    std::memcpy(half, d + 4, 16);
    std::memcpy(d + 4, d + 20, 16);
    std::memcpy(d + 20, half, 16);
    d[0] = COMAPI_MARKER;
    d[COMAPI_OFF_TYPE] = COMAPI_RESPONSE;
    PutBe32(d + COMAPI_OFF_RESULT, COMP_E_NO_CONNECTION);
    PutBe32(d + COMAPI_OFF_DETAIL, 0);
    ErrRec e;
    if (!COMC_RecvFromComp(m, &e)) Dead(kOtherError, 0x6111);
}

void HandleSendQueue()
{
    // Only the pop runs under the lock, so senders are never held up by routing or sending.
    for (;;) {
        Lock(COMP_LOCK_SEND);
        MsgBlock* m = g_sendFirst;
        if (m) {
            g_sendFirst = m->pst_qnext;
            if (!g_sendFirst) g_sendLast = nullptr;
            m->pst_qnext = nullptr;
        }
        Unlock(COMP_LOCK_SEND);
        if (!m) break;
        TRS_WriteLogTrace(COMP_TRACE, 2, m);
        // A non-zero kind marks a re-listen request carrying the port in header half 0; kinds
        // other than 1 are fatal.
        if (m->us_msg_kind != 0) {  // a re-listen request
            if (m->us_msg_kind != 1) Dead(25, 0x6111);
            const uint16_t port = m->HdrHalf(0);
            Release(m);
            Listen(port);
            continue;
        }
        ComapiHeader h;
        // The chain must hold exactly the header plus the declared data length, or the message is
        // logged and released.
        if (!ComapiMessageFits(m, &h) || ComapiChainBytes(m) != h.dataLength + uint64_t{COMAPI_HEADER_SIZE}) {
            Log(kLengthUnmatch, m->us_size >= COMAPI_HEADER_SIZE ? h.dataLength + COMAPI_HEADER_SIZE : 0,
                static_cast<uint32_t>(ComapiChainBytes(m)));
            Release(m);
            continue;
        }
        const uint32_t host = h.destination.host;
        // The low 16 bits of the source connection select the local port of the outgoing record.
        const uint16_t port = static_cast<uint16_t>(h.source.connection);
        Record* to = nullptr;
        for (Record& r : g_records)
            if ((r.kind == kAccepted || r.kind == kConnected) && r.peer == host && r.localPort == port) {
                to = &r;
                break;
            }
        // Unroutable commands get a local error response; unroutable responses and other types are
        // only logged and released.
        if (!to && h.requestType == COMAPI_COMMAND) {
            LocalAnswer(m);
        } else if (!to) {
            Log(kSendToClose, host, port);
            Release(m);
        } else {
            Enqueue(*to, m);
        }
    }
    // Once the queue is empty, each open connection sends what its socket will take.
    for (Record& r : g_records)
        if (r.kind == kAccepted || r.kind == kConnected) SendMore(r);
}

void HandleConnects()
{
    uint32_t list[COMP_REQUESTS];
    // The list is copied and cleared under the lock and worked through without it.
    Lock(COMP_LOCK_LISTS);
    std::memcpy(list, g_connects, sizeof list);
    std::memset(g_connects, 0, sizeof g_connects);
    Unlock(COMP_LOCK_LISTS);
    for (uint32_t peer : list) {
        if (peer == 0) break;
        bool known = false;
        for (const Record& r : g_records)
            known |= (r.kind == kAccepted || r.kind == kConnecting || r.kind == kConnected) && r.peer == peer &&
                     r.peerPort == g_config.connectPort;
        if (known) continue;
        int sock = -1;
        ErrRec err;
        const int ok = CommCSocket(peer, g_config.connectPort, 1, 0, 1, &sock, &err);
        // COMM_E_IN_PROGRESS means the connect is pending and is not an error.
        if (!ok && err.ErrCode != COMM_E_IN_PROGRESS) {
            Log(kCSocketError, err.ErrCode, err.SubErrCode);
            ErrRec e;
            COMC_StartReconnect(peer, &e);
            continue;
        }
        Record* r = NewRecord();
        if (!r) Dead(25, 0x6111);
        r->kind = kConnecting;
        r->sock = sock;
        r->own = g_own;
        r->peer = peer;
        r->peerPort = g_config.connectPort;
        if (ok) {
            // An immediate connect goes straight to connected; a pending one waits kConnectTicks
            // for Pass to see the socket writable.
            ConnectUp(*r);
        } else {
            LogConn(kWaitConnect, *r, 0, 0);
            r->connectRunning = true;
            r->connectDeadline = After(kConnectTicks);
        }
    }
}

void HandleCloses()
{
    CloseRequest list[COMP_REQUESTS];
    Lock(COMP_LOCK_LISTS);
    std::memcpy(list, g_closes, sizeof list);
    std::memset(g_closes, 0, sizeof g_closes);
    Unlock(COMP_LOCK_LISTS);
    for (const CloseRequest& c : list) {
        // Every record matching the three values is dropped, and COMC is notified of each.
        if (c.peer == 0 && c.peerPort == 0 && c.localPort == 0) break;
        for (Record& r : g_records)
            if (r.kind != kFree && r.kind != kListening && r.peer == c.peer && r.peerPort == c.peerPort &&
                r.localPort == c.localPort)
                Drop(r, kRequest, 0, 0);
    }
}

void Timers()
{
    const Clock::time_point now = Clock::now();
    for (Record& r : g_records)
        if (r.kind == kConnecting && r.connectRunning && now >= r.connectDeadline) {
            r.connectRunning = false;
            LogConn(kConnectTimeout, r, 0, 0);
            ErrRec e;
            // A timed-out connect is closed through a close request; HandleCloses later drops it,
            // and since it is still connecting COMC is asked to retry.
            if (!COMP_CloseBase(r.peer, r.peerPort, r.localPort, &e)) Dead(37, 0x6111);
        }
    // Due ports are gathered first because a failed Listen pushes onto g_relisten again.
    std::vector<Relisten> due;
    for (auto it = g_relisten.begin(); it != g_relisten.end();) {
        if (now >= it->when) {
            due.push_back(*it);
            it = g_relisten.erase(it);
        } else {
            ++it;
        }
    }
    for (const Relisten& l : due) Listen(l.port);
}

void Pass()
{
    std::vector<pollfd> fds;
    std::vector<Record*> owners;
    for (Record& r : g_records) {
        short events = 0;
        // Listeners and readable connections are polled for input; connecting and blocked records
        // for output.
        if (r.kind == kListening || ((r.kind == kAccepted || r.kind == kConnected) && r.slot >= 0)) events |= POLLIN;
        if (r.kind == kConnecting || r.sendBlocked) events |= POLLOUT;
        if (!events) continue;
        fds.push_back({r.sock, events, 0});
        owners.push_back(&r);
    }
    // Polls for up to 20 ms; with no sockets at all the task sleeps instead.
    if (!fds.empty() && poll(fds.data(), fds.size(), 20) > 0) {
        for (size_t i = 0; i < fds.size(); ++i) {
            Record& r = *owners[i];
            const short ev = fds[i].revents;
            // Skips entries whose record was closed or reused earlier in the same pass.
            if (!ev || r.sock != fds[i].fd) continue;
            if (r.kind == kListening && (ev & POLLIN)) Accept(r);
            else if ((r.kind == kAccepted || r.kind == kConnected) && (ev & (POLLIN | POLLHUP | POLLERR)))
                Receive(r);
            else if (r.kind == kConnecting && (ev & (POLLOUT | POLLHUP | POLLERR)))
                ConnectDone(r);
            if (r.sendBlocked && r.sock == fds[i].fd && (ev & POLLOUT)) {
                r.sendBlocked = false;
                SendMore(r);
            }
        }
    } else if (fds.empty()) {
        OSSleep(100, nullptr, 0);
    }
    Timers();
    KeepAlivePass();
    Publish();
}

// 0 when the name cannot be read or resolved.
uint32_t OwnFromHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return 0;
    uint32_t a = 0;
    ErrRec e;
    return ResolveHostAddress(name, &a, &e) ? a : 0;
}

// Converts dotted IPv4 text to host order; out is left unchanged on failure.
bool ParseAddress(const std::string& text, uint32_t* out)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    *out = ntohl(a.s_addr);
    return true;
}

}  // namespace

// Out-of-range indexes give an empty text.
const char* COMP_Text(uint32_t index) { return index < COMP_TEXTS ? kTexts[index] : ""; }

CompConfig COMP_ReadConfig()
{
    CompConfig c;
    cVzbClientIniAccess ini;
    ErrRec e;
    // Without the ini file every setting keeps its default.
    if (!ini.Init(&e)) return c;
    std::string text;
    uint32_t v = 0;
    if (ini.Read("ZepBase.ini", "COMP", "ListenPorts", "", text, &e)) {
        // Commas and spaces both separate ports, so "5000, 5001" gives 5000 and 5001. Words that
        // do not parse, zeros and any beyond COMP_LISTEN_PORTS are skipped.
        for (char& ch : text)
            if (ch == ',') ch = ' ';
        std::istringstream in(text);
        std::string word;
        uint32_t n = 0;
        while (in >> word && n < COMP_LISTEN_PORTS)
            if (CommParseDecimal(word.c_str(), 0xFFFF, &v) && v != 0) c.listen[n++] = static_cast<uint16_t>(v);
    }
    if (ini.Read("ZepBase.ini", "COMP", "ConnectPort", "", text, &e) && CommParseDecimal(text.c_str(), 0xFFFF, &v))
        c.connectPort = static_cast<uint16_t>(v);
    if (ini.Read("ZepBase.ini", "COMP", "TracePort", "", text, &e) && CommParseDecimal(text.c_str(), 0xFFFF, &v))
        c.tracePort = static_cast<uint16_t>(v);
    if (ini.Read("ZepBase.ini", "COMP", "OwnAddress", "", text, &e)) ParseAddress(text, &c.ownAddress);
    return c;
}

int COMP_CmmRoot(ErrRec* err)
{
    // Resets every piece of shared state before the locks and flags exist, so it must run before
    // the task and its callers.
    ErrClear(err);
    g_records.assign(kRecords, Record{});
    for (CompSlot& s : g_slots) s = CompSlot{};
    g_relisten.clear();
    g_sendFirst = g_sendLast = nullptr;
    std::memset(g_connects, 0, sizeof g_connects);
    std::memset(g_closes, 0, sizeof g_closes);
    {
        std::lock_guard<std::mutex> lk(g_seenMu);
        g_seen.clear();
    }
    // Any failure to create the locks or flags is fatal.
    if (!OSCreateLockObject(COMP_LOCK_SEND, COMP_LOCK_SEND, nullptr, 0) ||
        !OSCreateLockObject(COMP_LOCK_LISTS, COMP_LOCK_LISTS, nullptr, 0) ||
        !OSCreateEventFlag(COMP_FLAG_CONNECT, COMP_FLAG_CLOSE, 1, nullptr, 0) ||
        !OSCreateEventFlag(COMP_FLAG_SEND, COMP_FLAG_SEND, 1, nullptr, 0))
        Dead(kOsError, 0x6104);
    g_config = COMP_ReadConfig();
    // The own address comes from the configuration first, then the host name, then loopback.
    g_own = g_config.ownAddress ? g_config.ownAddress : OwnFromHostName();
    if (g_own == 0) g_own = COMM_LOOPBACK;
    return 1;
}

void COMP_Task(uint32_t)
{
    OSDummy();
    if (!OSGetTaskId(&g_task, nullptr, 0)) Dead(kOsError, 0x6104);
    // Listening starts on each configured port up to the first zero.
    for (uint16_t port : g_config.listen) {
        if (port == 0) break;
        Listen(port);
    }
    Publish();
    const int16_t flags[] = {COMP_FLAG_SEND, COMP_FLAG_CONNECT, COMP_FLAG_CLOSE};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        if (OSWaitAnyEvent(COMP_CALLER, 3, flags, 0, &which, &value, nullptr, 0)) {
            if (which == static_cast<uint16_t>(COMP_FLAG_SEND)) HandleSendQueue();
            else if (which == static_cast<uint16_t>(COMP_FLAG_CONNECT)) HandleConnects();
            else if (which == static_cast<uint16_t>(COMP_FLAG_CLOSE)) HandleCloses();
            continue;  // take every flag that is set before the next pass
        }
        // With no flag raised, the task checks for a stop request and runs one poll pass.
        OSTaskCheckStop();
        Pass();
    }
}

// Takes the message and always returns 1; the task later sends, answers or releases it. Kind 0
// marks a message to route rather than a re-listen request.
int COMP_SendMsg(MsgBlock* msg, ErrRec* err)
{
    ErrClear(err);
    msg->us_msg_kind = 0;
    msg->pst_qnext = nullptr;
    Lock(COMP_LOCK_SEND);
    if (g_sendLast) g_sendLast->pst_qnext = msg;
    else g_sendFirst = msg;
    g_sendLast = msg;
    Unlock(COMP_LOCK_SEND);
    OSSetEventFlag(COMP_CALLER, COMP_FLAG_SEND, 0, OS_FLAG_SET_VALUE, nullptr, 0);
    TRS_WriteLogTrace(COMP_TRACE, 1, msg);
    return 1;
}

int COMP_SendMsgMarked(MsgBlock* msg, ErrRec* err)
{
    // Messages without data or shorter than a header are logged and still queued; the length check
    // in the task then releases them.
    if (!msg->pst_data || msg->us_size < COMAPI_HEADER_SIZE) {
        Log(kNullPointer, 0, 0);
    } else {
        const uint32_t result = GetBe32(msg->Data() + COMAPI_OFF_RESULT);
        // Sets the top bit of a non-zero result, so 0x61C2 becomes 0x800061C2.
        if (result != 0) PutBe32(msg->Data() + COMAPI_OFF_RESULT, result | 0x80000000u);
    }
    return COMP_SendMsg(msg, err);
}

int COMP_ConnectBase(uint32_t peer, ErrRec* err)
{
    ErrClear(err);
    bool connected = false;
    {
        std::lock_guard<std::mutex> lk(g_seenMu);
        // Uses the snapshot of the last pass, so a connection made since then is not yet seen.
        for (const Seen& s : g_seen)
            connected |= (s.kind == kAccepted || s.kind == kConnecting || s.kind == kConnected) && s.peer == peer &&
                         s.localPort == g_config.connectPort;
    }
    Lock(COMP_LOCK_LISTS);
    // A peer already connected or already requested gives COMP_E_REQUESTED; a full list gives
    // COMP_E_LIST_FULL.
    uint32_t code = connected ? COMP_E_REQUESTED : 0;
    int freeAt = -1;
    for (uint32_t i = 0; i < COMP_REQUESTS && !code; ++i) {
        if (g_connects[i] == peer) code = COMP_E_REQUESTED;
        if (g_connects[i] == 0 && freeAt < 0) freeAt = static_cast<int>(i);
    }
    if (!code && freeAt < 0) code = COMP_E_LIST_FULL;
    if (!code) g_connects[freeAt] = peer;
    Unlock(COMP_LOCK_LISTS);
    if (code) {
        ErrSet(err, code);
        return 0;
    }
    OSSetEventFlag(COMP_CALLER, COMP_FLAG_CONNECT, 1, OS_FLAG_SET_VALUE, nullptr, 0);
    return 1;
}

// Queues the request in the first all-zero entry, so repeated requests are allowed; only a full
// list fails.
int COMP_CloseBase(uint32_t peer, uint32_t peerPort, uint32_t localPort, ErrRec* err)
{
    ErrClear(err);
    Lock(COMP_LOCK_LISTS);
    int freeAt = -1;
    for (uint32_t i = 0; i < COMP_REQUESTS && freeAt < 0; ++i) {
        const CloseRequest& c = g_closes[i];
        if (c.peer == 0 && c.peerPort == 0 && c.localPort == 0) freeAt = static_cast<int>(i);
    }
    if (freeAt >= 0) g_closes[freeAt] = {peer, peerPort, localPort};
    Unlock(COMP_LOCK_LISTS);
    if (freeAt < 0) {
        ErrSet(err, COMP_E_LIST_FULL);
        return 0;
    }
    OSSetEventFlag(COMP_CALLER, COMP_FLAG_CLOSE, 2, OS_FLAG_SET_VALUE, nullptr, 0);
    return 1;
}

int COMP_GetOwnAddress(uint32_t* address, ErrRec* err)
{
    ErrClear(err);
    *address = g_own;
    return 1;
}

// Fills COMP_STATUS_SIZE bytes. Word 0 is the number of records in use, which may exceed 32. It is
// followed by up to 32 five-word entries of peer, local port, peer port, kind and 0. With 3
// records in use, words 1 to 15 are filled and the rest stay zero.
int COMP_GetStatus(uint32_t* buffer, uint32_t* size)
{
    if (!buffer || !size || *size < COMP_STATUS_SIZE) return 0;
    *size = COMP_STATUS_SIZE;
    std::memset(buffer, 0, COMP_STATUS_SIZE);
    std::lock_guard<std::mutex> lk(g_seenMu);
    buffer[0] = static_cast<uint32_t>(g_seen.size());
    for (uint32_t i = 0; i < g_seen.size() && i < kStatusRecords; ++i) {
        uint32_t* w = buffer + 1 + 5 * i;
        w[0] = g_seen[i].peer;
        w[1] = g_seen[i].localPort;
        w[2] = g_seen[i].peerPort;
        w[3] = g_seen[i].kind;
        w[4] = 0;
    }
    return 1;
}
