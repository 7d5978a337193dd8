// KNCPCmatrix: the PC-side connections.
#include "Kncpc.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "Kdm.h"
#include "Kum.h"
#include "link/CommSocket.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

using pcmsg::kCtlSize;
using pcmsg::kHdrSize;

namespace {

// Down writes the specific stop code to the system log and then always halts with this one code,
// so the log line is the only place the cause appears.
constexpr uint32_t kDown = 5u << 16;  // "KNCPC Error", point 0
constexpr uint32_t kStopBadQueue = 0x6118;
constexpr uint32_t kStopFlag = 0x611B;
constexpr uint32_t kStopTimer = 0x611F;
constexpr uint32_t kStopRelease = 0x611E;
constexpr uint32_t kStopAction = 0x6120;
constexpr uint32_t kStopTaskId = 0x611A;
// Connection index 0 is the user connection and 1 and 2 are channels 0 and 1; kTypes and
// kTimerBits are looked up by that same index.
constexpr int kConnections = 3;
constexpr uint8_t kTypes[kConnections] = {pcmsg::kTypeUser, pcmsg::kTypeChannel0, pcmsg::kTypeChannel1};
// A timer's parameter is its connection's bit ORed with the timer number 1 to 3 in the low two
// bits; for example, timer 2 of connection 1 carries 0x40000002.
constexpr uint32_t kTimerBits[kConnections] = {0x80000000u, 0x40000000u, 0x20000000u};
constexpr uint32_t kFirstRoom = 4096 - kCtlSize - kHdrSize;  // 4048 body bytes in the first block
// GetRxBuffer tests this before it tries: after 101 failed allocations, each retried on timer 3,
// the next call fails the connection.
constexpr uint32_t kRxTriesMax = 100;
// Pull reads up to this much in one call and keeps the surplus for the frames that follow.
constexpr uint32_t kHeldSize = 64 * 1024;
// The poll waits this long only when every queue is empty; otherwise it does not block.
constexpr int kPollSliceMs = 200;

// These values are the column index of kMatrix, so they must stay 0 to 3.
enum State : uint32_t { kClosed = 0, kConnecting = 1, kAwaiting = 2, kEstablished = 3 };

struct Conn {
    uint8_t type = 0;
    // send: 1 connecting and not polled, 2 waiting to be writable, 3 idle, 4 a block partly sent.
    // recv: 1 connecting, 2 reading a header, 3 waiting for a buffer, 4 reading a body. SocketStep
    // polls only for states 2 and 4.
    uint32_t state = 0, send = 0, recv = 0;
    int sock = -1;
    // This counts timer-1 expiries while connecting; the first one arms the long wait and the
    // second one fails the connection.
    uint32_t polls = 0;
    // Each timer has a running flag and an id; QueueStep acts on an expiry only when both match,
    // so a late expiry of a cancelled or restarted timer is dropped.
    bool t1 = false;
    uint32_t t1id = 0;
    uint32_t stalls = 0;
    bool t2 = false;
    uint32_t t2id = 0;
    uint32_t rxTries = 0;
    bool t3 = false;
    uint32_t t3id = 0;
    // This block is reserved at connect time so that a later connect result or loss notice can
    // still be sent when memory is short.
    MsgBlock* result = nullptr;
    uint32_t reserved[2] = {0, 0};
    uint32_t logon = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    // This is the block being sent and how many of its bytes have already gone.
    MsgBlock* sending = nullptr;
    uint32_t sent = 0;
    pcmsg::MsgList sendq;
    // These hold the frame being received: the block chain, the block being filled, the body
    // length and the bytes still to read.
    MsgBlock* rxChain = nullptr;
    uint32_t bodyLength = 0, toRead = 0;
    MsgBlock* rxCur = nullptr;
    // This counts the header bytes gathered so far; a header may arrive over several reads.
    uint32_t hdrRead = 0;
    uint8_t hdr[kHdrSize] = {};
    // What one read took from the socket beyond the frame being read.
    std::vector<uint8_t> held;
    // The unread held bytes are those from heldAt up to heldEnd; when the two are equal, the next
    // Pull reads the socket.
    uint32_t heldAt = 0, heldEnd = 0;
};

Conn g_conn[kConnections];
// Queue 0 holds timer messages; queues 1 to 3 hold the messages for connections 0 to 2, as chosen
// by QueueIndexOf.
pcmsg::MsgFifo g_queues[4] = {pcmsg::MsgFifo(KNCPC_LOCK), pcmsg::MsgFifo(KNCPC_LOCK),
                              pcmsg::MsgFifo(KNCPC_LOCK), pcmsg::MsgFifo(KNCPC_LOCK)};  // 901..904
// Set by KNCPC_Task and used as the owner for every timer and memory call.
uint16_t g_task = 0;
// An eventfd that is written whenever a message is queued, so that a blocking poll in SocketStep
// returns at once.
int g_wake = -1;
std::mutex g_statusMu;
// Ten words per connection, filled by Publish and copied out by KNCPC_GetStatus, both under
// g_statusMu.
uint32_t g_status[30];

int ToKumReal(int16_t c, MsgBlock* m, ErrRec* e) { return KUM_SendMsg(c, m, e); }
int ToKdmReal(int16_t c, MsgBlock* m, ErrRec* e) { return KDM_RecvPcData(c, m, e); }
const KncpcNeighbours kReal = {ToKumReal, ToKdmReal};
// Results, notices and user-connection data go through toKum; frames of channel type go through
// toKdm.
KncpcNeighbours g_n = kReal;

[[noreturn]] void Down(uint32_t code)
{
    char line[64];
    std::snprintf(line, sizeof line, "[KNCPC] System Down code = %08lX \n", static_cast<unsigned long>(code));
    TRS_WriteSysLog(KNCPC_TRACE, line);
    CMM_SystemDown(kDown);
}

// Each write adds one to the eventfd counter; SocketStep reads it back to zero. The write result
// is ignored because the descriptor does not block.
void Wake()
{
    if (g_wake >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(g_wake, &one, sizeof one);
    }
}

// A null block is skipped; a failed release halts the system.
void ReleaseOrDown(MsgBlock* m)
{
    if (m && !pcmsg::Release(m)) Down(kStopRelease);
}

uint32_t StartTimer(Conn& c, int which, int32_t ticks)
{
    // The index comes from the address, so c must be an element of g_conn.
    const int idx = static_cast<int>(&c - g_conn);
    uint32_t id = 0;
    ErrRec e;
    if (!TIM_StartTimer(0, ticks, KNCPC_TimeOut, kTimerBits[idx] | static_cast<uint32_t>(which), g_task, &id, &e))
        Down(kStopTimer);
    return id;
}

// The flag and id are cleared even when no timer was running; an error from the cancel is ignored.
void CancelTimer(bool& running, uint32_t& id)
{
    if (running) {
        ErrRec e;
        TIM_CancelTimer(id, g_task, &e);
    }
    running = false;
    id = 0;
}

void Start1(Conn& c, int32_t ticks)
{
    c.t1id = StartTimer(c, 1, ticks);
    c.t1 = true;
}
void Start2(Conn& c)
{
    // Timer 2 is the idle timer of an established connection; it runs 600 ticks.
    c.t2id = StartTimer(c, 2, 600);
    c.t2 = true;
}

void CloseSocket(Conn& c)
{
    // A close error is only logged; sock is always -1 afterwards, so a second call does nothing.
    if (c.sock >= 0 && !CommClose(c.sock)) KNCPC_LogError("CommClose", COMM_E_CALL, __FILE__, __LINE__);
    c.sock = -1;
}

void Reset(Conn& c)
{
    // Reset releases every block the record owns, including the result block, so a caller that
    // must report a loss calls FromResultBlock first.
    c.sendq.ReleaseAll();
    ReleaseOrDown(c.sending);
    ReleaseOrDown(c.rxChain);
    ReleaseOrDown(c.result);
    CancelTimer(c.t1, c.t1id);
    CancelTimer(c.t2, c.t2id);
    CancelTimer(c.t3, c.t3id);
    CloseSocket(c);
    const uint8_t type = c.type;
    // The record goes back to its defaults; only its type survives.
    c = Conn{};
    c.type = type;
}

// Writes the control area of a result or notice into m and hands it on.
void Deliver(Conn& c, MsgBlock* m, uint16_t kind, uint16_t type, uint32_t error, uint32_t detail, bool toKdm)
{
    uint8_t* ctl = pcmsg::Ctl(m);
    // The error and detail words stay zero unless an error is given. A refused hand-on halts the
    // system.
    std::memset(ctl, 0, kCtlSize);
    ctl[0] = c.type;
    zep::PutLe32(ctl + 4, c.logon);
    if (error) {
        zep::PutLe32(ctl + 8, error);
        zep::PutLe32(ctl + 12, detail);
    }
    m->us_msg_kind = kind;
    m->us_msg_type = type;
    m->id_send_mod = KNCPC_TRACE;
    m->pst_qnext = m->pst_qprev = nullptr;
    ErrRec e;
    const int ok = toKdm ? g_n.toKdm(KNCPC_CALLER, m, &e) : g_n.toKum(KNCPC_CALLER, m, &e);
    if (!ok) Down(kStopFlag);
}

// A result or notice without payload from the result block.
void FromResultBlock(Conn& c, uint16_t kind, uint16_t type, uint32_t error, uint32_t detail)
{
    MsgBlock* m = c.result;
    // Taking the block out of the record keeps Reset from releasing it a second time; with no
    // block, nothing is reported.
    c.result = nullptr;
    if (!m) return;
    pcmsg::CutAfterFirst(m);
    pcmsg::ClearCtl(m);
    Deliver(c, m, kind, type, error, detail, false);
}

// The answer to a request without payload, in the request's own first block.
void AnswerRequest(Conn& c, MsgBlock* m, uint16_t kind, uint32_t error)
{
    pcmsg::CutAfterFirst(m);
    pcmsg::ClearCtl(m);
    Deliver(c, m, kind, 1, error, 0, false);
}

void QueueChain(Conn& c, MsgBlock* m)
{
    // Each block of the chain becomes its own queue entry, and the entries are sent in chain
    // order.
    while (m) {
        MsgBlock* next = m->pst_next;
        m->pst_next = nullptr;
        c.sendq.Push(m);
        m = next;
    }
}

// Connect result or loss notice, by state, from the result block.
void Fail(Conn& c, uint32_t error, uint32_t detail)
{
    // While connecting or awaiting the first answer, the report is a connect result (kind 1, type
    // 1); once established, it is a loss notice (kind 3, type 2).
    const bool connecting = c.state == kConnecting || c.state == kAwaiting;
    CloseSocket(c);
    FromResultBlock(c, connecting ? 1 : 3, connecting ? 1 : 2, error, detail);
    Reset(c);
}

// ---- Send step ---------------------------------------------------------------------
int SendStep(Conn& c)
{
    // The loop pops blocks and sends what remains of each. A whole block is released and the loop
    // goes on; a partial send records the offset, sets state 4 and waits for POLLOUT. For example,
    // if 60 bytes of a 100-byte block go, the next writable event sends the other 40.
    if (c.send != 3 && c.send != 4) return 1;
    ErrRec err;
    bool failed = false, complete = false;
    for (;;) {
        if (!c.sending) {
            c.sending = c.sendq.Pop();
            c.sent = 0;
            if (!c.sending) {
                c.send = 3;
                complete = true;
                break;
            }
        }
        MsgBlock* b = c.sending;
        uint32_t n = 0;
        const uint32_t rest = b->us_size - c.sent;
        // A block with no bytes left skips the send, and since n then equals rest, it is released.
        if (rest && !CommSendData(c.sock, b->pst_data + c.sent, rest, &n, &err)) {
            KNCPC_LogError("CommSendData", err.ErrCode, __FILE__, __LINE__);
            failed = true;
            break;
        }
        if (n == rest) {
            c.sending = nullptr;
            ReleaseOrDown(b);
            continue;
        }
        c.sent += n;
        c.send = 4;
        break;
    }
    // A send failure is reported as a loss notice in whatever state the connection is in.
    if (failed) {
        const uint32_t code = err.ErrCode, detail = err.SubErrCode;
        CloseSocket(c);
        FromResultBlock(c, 3, 2, code, detail);
        Reset(c);
        return 1;
    }
    // Draining the queue restarts the idle timer and clears the stall count, so timer 2 measures
    // the time since the last complete drain.
    if (complete && c.state == kEstablished) {
        c.stalls = 0;
        CancelTimer(c.t2, c.t2id);
        Start2(c);
    }
    return 1;
}

// ---- Receive step ------------------------------------------------------------------
// More: bytes taken, the frame is not whole yet; None: the socket has nothing
// more now (or the frame waits for a buffer).
enum class Rx { None, More, Complete, Failed };

int GetRxBuffer(Conn& c)
{
    if (c.rxTries > kRxTriesMax) {
        Fail(c, KNCPC_E_CONNECT, 0);
        return 1;
    }
    // The control area and header take 48 bytes of the first block. For example, a body of 5000
    // bytes gives (5000 + 48 + 4095) / 4096 = 2 blocks.
    const uint32_t count = (c.bodyLength + 48 + 4095) / 4096;
    MsgBlock* chain = nullptr;
    ErrRec e;
    // When memory is short, timer 3 retries after 30 ticks; recv 3 stops polling for input, while
    // unread bytes stay in the socket or in the held buffer.
    if (!CMM_GetMemEx(g_task, 2, count, &chain, &e)) {
        c.t3id = StartTimer(c, 3, 30);
        c.t3 = true;
        ++c.rxTries;
        c.recv = 3;
        return 1;
    }
    c.rxTries = 0;
    // The header is copied behind the control area, and pst_data starts after it so the body lands
    // right behind; RecvBody moves pst_data back over the header once the body is whole.
    std::memcpy(chain->Data() + kCtlSize, c.hdr, kHdrSize);
    chain->pst_data = chain->Data() + kCtlSize + kHdrSize;
    chain->us_size = 0;
    for (MsgBlock* b = chain->pst_next; b; b = b->pst_next) {
        b->pst_data = b->Data();
        b->us_size = 0;
    }
    c.rxChain = c.rxCur = chain;
    c.recv = 4;
    return 1;
}

// Copies up to n bytes to p from what the socket holds; the socket is read,
// as much as it gives, only when nothing is held. More with *got bytes.
Rx Pull(Conn& c, uint8_t* p, uint32_t n, uint32_t* got, uint32_t* error, uint32_t* detail)
{
    if (c.heldAt == c.heldEnd) {
        if (c.held.empty()) c.held.resize(kHeldSize);
        uint32_t size = 0;
        ErrRec e;
        // A would-block is reported as None; a read of zero bytes means the peer closed and is
        // reported as Failed.
        if (!CommRecvData(c.sock, c.held.data(), kHeldSize, &size, &e)) {
            if (CommWouldBlock(e)) return Rx::None;
            KNCPC_LogError("CommRecvData", e.ErrCode, __FILE__, __LINE__);
            *error = e.ErrCode;
            *detail = e.SubErrCode;
            return Rx::Failed;
        }
        if (size == 0) {
            *error = KNCPC_E_SERVER_CLOSED;
            *detail = 0;
            return Rx::Failed;
        }
        c.heldAt = 0;
        c.heldEnd = size;
    }
    *got = std::min(n, c.heldEnd - c.heldAt);
    // Only as many bytes as asked for are copied; the rest stays held for the next frame.
    std::memcpy(p, c.held.data() + c.heldAt, *got);
    c.heldAt += *got;
    return Rx::More;
}

Rx RecvHeader(Conn& c, uint32_t* error, uint32_t* detail)
{
    uint32_t n = 0;
    const Rx r = Pull(c, c.hdr + c.hdrRead, kHdrSize - c.hdrRead, &n, error, detail);
    if (r != Rx::More) return r;
    c.hdrRead += n;
    if (c.hdrRead < kHdrSize) return Rx::More;
    // The header is checked against this connection's type and log-on id; a bad one sets recv to 0
    // and the caller resets the connection.
    if (!pcmsg::HeaderGood(c.hdr, c.type, c.logon)) {
        *error = KNCPC_E_BAD_HEADER;
        *detail = 0;
        c.recv = 0;
        return Rx::Failed;
    }
    c.bodyLength = c.toRead = zep::GetLe32(c.hdr + 12);
    c.recv = 3;
    GetRxBuffer(c);
    // More lets ReceiveStep go straight on to the body; None means the frame waits for timer 3.
    return c.recv == 4 ? Rx::More : Rx::None;
}

Rx RecvBody(Conn& c, uint32_t* error, uint32_t* detail)
{
    if (c.toRead > 0) {
        MsgBlock* b = c.rxCur;
        // The first block has room for 4048 body bytes and later blocks for 4096. With a 5000-byte
        // body, the first block takes 4048 and the second takes 952.
        const uint32_t room = (b == c.rxChain ? kFirstRoom : 4096) - b->us_size;
        uint32_t n = 0;
        const Rx r = Pull(c, b->pst_data + b->us_size, std::min(room, c.toRead), &n, error, detail);
        if (r != Rx::More) return r;
        b->us_size = static_cast<uint16_t>(b->us_size + n);
        c.toRead -= n;
        if (n == room && b->pst_next) c.rxCur = b->pst_next;
    }
    if (c.toRead > 0) return Rx::More;
    // The frame now begins with its header, and its size counts the header; recv 2 starts the next
    // frame.
    c.rxChain->pst_data -= kHdrSize;
    c.rxChain->us_size = static_cast<uint16_t>(c.rxChain->us_size + kHdrSize);
    c.recv = 2;
    c.hdrRead = 0;
    c.rxCur = nullptr;
    return Rx::Complete;
}

// Reads on to the end of the next whole frame, or until the socket has
// nothing more.
Rx ReceiveStep(Conn& c, uint32_t* error, uint32_t* detail)
{
    for (;;) {
        Rx r = Rx::None;
        if (c.recv == 2) r = RecvHeader(c, error, detail);
        else if (c.recv == 4) r = RecvBody(c, error, detail);
        // Any recv state other than 2 or 4 yields None, which ends the loop.
        if (r != Rx::More) return r;
    }
}

MsgBlock* TakeReceived(Conn& c)
{
    // The caller now owns the chain.
    MsgBlock* m = c.rxChain;
    c.rxChain = nullptr;
    return m;
}

// ---- Actions -------------------------------------------------------------------------
using Action = int (*)(Conn& c, MsgBlock*& msg);

int Nothing(Conn&, MsgBlock*&) { return 1; }

int Connect(Conn& c, MsgBlock*& msg)
{
    MsgBlock* req = msg;
    msg = nullptr;
    ErrRec e;
    // The result block is taken first; without it the request is answered with KNCPC_E_CONNECT in
    // its own block.
    if (!CMM_GetMem(g_task, 1, 1, &c.result, &e)) {
        c.result = nullptr;
        AnswerRequest(c, req, 1, KNCPC_E_CONNECT);
        Reset(c);
        return 1;
    }
    c.address = pcmsg::CtlWord(req, 4);
    c.port = zep::GetLe16(pcmsg::Ctl(req) + 20);
    int s = -1;
    // An immediate connect allows sending at once. An in-progress connect waits 10 ticks before it
    // is polled for writability, because send 1 is not polled. Any other error answers the
    // request.
    if (CommCSocket(c.address, c.port, 1, 0, 1, &s, &e)) {
        c.sock = s;
        c.state = kAwaiting;
        c.send = 3;
        c.recv = 2;
    } else if (e.ErrCode == COMM_E_IN_PROGRESS) {
        c.sock = s;
        c.state = kConnecting;
        c.send = 1;
        c.recv = 1;
        Start1(c, 10);
    } else {
        KNCPC_LogError("CommCSocket", e.ErrCode, __FILE__, __LINE__);
        ReleaseOrDown(c.result);
        c.result = nullptr;
        AnswerRequest(c, req, 1, KNCPC_E_CONNECT);
        Reset(c);
        return 1;
    }
    // The request's own blocks are queued as the first outgoing data; while connecting, they go
    // only after ConnectDone.
    QueueChain(c, req);
    if (c.state == kAwaiting) SendStep(c);
    return 1;
}

int ConnectWait(Conn& c, MsgBlock*&)
{
    // The first timer-1 expiry starts polling for writability and arms a 600-tick wait; the second
    // expiry fails the connection with KNCPC_E_CONNECT_TIMEOUT.
    if (c.polls == 0) {
        c.send = 2;
        Start1(c, 600);
        ++c.polls;
        return 1;
    }
    Fail(c, KNCPC_E_CONNECT_TIMEOUT, 0);
    return 1;
}

int ConnectDone(Conn& c, MsgBlock*&)
{
    ErrRec e;
    // CommConnect confirms that the pending connection completed before the queued request is
    // sent.
    if (!CommConnect(c.sock, c.address, c.port, &e)) {
        KNCPC_LogError("CommConnect", e.ErrCode, __FILE__, __LINE__);
        Fail(c, KNCPC_E_CONNECT, 0);
        return 1;
    }
    CancelTimer(c.t1, c.t1id);
    c.state = kAwaiting;
    c.send = 3;
    c.recv = 2;
    return SendStep(c);
}

// The next whole frame; nullptr when the socket has nothing more now or the
// link failed (the connection is then reset).
MsgBlock* NextFrame(Conn& c)
{
    uint32_t error = 0, detail = 0;
    const Rx r = ReceiveStep(c, &error, &detail);
    // Fail resets the record, which leaves recv at 0, so no later NextFrame call reads on.
    if (r == Rx::Failed) Fail(c, error, detail);
    return r == Rx::Complete ? TakeReceived(c) : nullptr;
}

// Every whole frame the socket holds, in order.
int Receive(Conn& c, MsgBlock*&)
{
    for (;;) {
        MsgBlock* m = NextFrame(c);
        if (!m) return 1;
        const uint8_t flags = m->pst_data[1];
        // A frame without the data flag on an established connection is taken as the server
        // closing; the result is a loss notice.
        if (!(flags & pcmsg::kFlagData)) {
            ReleaseOrDown(m);
            Fail(c, KNCPC_E_SERVER_CLOSED, 0);
            return 1;
        }
        // Flag bits 0 to 1 choose the type: zero gives 2, anything else gives 1. A frame whose
        // first byte is not the user type goes to KDM.
        const uint16_t type = (flags & 3) == 0 ? 2 : 1;
        Deliver(c, m, 4, type, 0, 0, m->pst_data[0] != pcmsg::kTypeUser);
    }
}

int LogonAnswer(Conn& c, MsgBlock*& msg)
{
    MsgBlock* m = NextFrame(c);
    if (!m) return 1;
    const uint8_t flags = m->pst_data[1];
    // Only a plain answer is allowed as the first frame; a data or close flag fails the connect.
    if (flags & (pcmsg::kFlagData | pcmsg::kFlagClose)) {
        ReleaseOrDown(m);
        Fail(c, KNCPC_E_SERVER_CLOSED, 0);
        return 1;
    }
    // A refusal is delivered as the connect result in the answer's own block; Reset then releases
    // the unused result block.
    if ((flags & 3) == 2) {
        Deliver(c, m, 1, 1, KNCPC_E_REFUSED, 0, false);
        CloseSocket(c);
        Reset(c);
        return 1;
    }
    // The log-on id comes from bytes 4 to 7 of the answer; later headers are checked against it.
    c.logon = zep::GetLe32(m->pst_data + 4);
    c.state = kEstablished;
    c.send = 3;
    Deliver(c, m, 1, 1, 0, 0, false);
    Start2(c);
    return Receive(c, msg);  // the frames behind the answer
}

int Send(Conn& c, MsgBlock*& msg)
{
    QueueChain(c, msg);
    msg = nullptr;
    // While a block is partly sent, the pending writable event resumes the queue instead.
    if (!c.sending) SendStep(c);
    return 1;
}

int SendStepAction(Conn& c, MsgBlock*&) { return SendStep(c); }

int IdleTimer(Conn& c, MsgBlock*& msg)
{
    // The timer message's own block is reused as a header-only keep-alive frame; msg is cleared so
    // QueueStep does not release it.
    if (!c.sending) {
        MsgBlock* m = msg;
        msg = nullptr;
        pcmsg::CutAfterFirst(m);
        m->pst_data = m->Data() + kCtlSize;
        pcmsg::WriteHeader(m->pst_data, pcmsg::kTypeKeepAlive, 0x41, c.logon, 0, 0);
        m->us_size = kHdrSize;
        c.sendq.Push(m);
        return SendStep(c);
    }
    // A block still unsent at expiry counts as a stall. The first stall rearms the timer; the
    // second in a row gives a KNCPC_E_STALLED loss notice.
    if (++c.stalls < 2) {
        Start2(c);
        return 1;
    }
    CloseSocket(c);
    FromResultBlock(c, 3, 2, KNCPC_E_STALLED, 0);
    Reset(c);
    return 1;
}

// With the buffer, the frame goes on from what is held.
int RxRetry(Conn& c, MsgBlock*& msg)
{
    // If the retry fails again, timer 3 is rearmed or the connection is failed; in either case
    // recv is not 4.
    GetRxBuffer(c);
    if (c.recv != 4) return 1;
    return c.state == kEstablished ? Receive(c, msg) : LogonAnswer(c, msg);
}

int Close(Conn& c, MsgBlock*& msg)
{
    if (c.state != kClosed) CloseSocket(c);
    // Only a connection still connecting gets a connect result; an established one sends no loss
    // notice, and its result block is released by Reset.
    if (c.state == kConnecting || c.state == kAwaiting) FromResultBlock(c, 1, 1, KNCPC_E_CLOSED_CONNECTING, 0);
    MsgBlock* m = msg;
    msg = nullptr;
    pcmsg::CutAfterFirst(m);
    pcmsg::ClearCtl(m);
    // The close answer (kind 2) goes out in the close request's own first block, in any state.
    Deliver(c, m, 2, 1, 0, 0, false);
    Reset(c);
    return 1;
}

int RefuseConnect(Conn& c, MsgBlock*& msg)
{
    MsgBlock* m = msg;
    msg = nullptr;
    // The answer carries this connection's type; the log-on id of the record is not the asker's.
    const uint32_t logon = c.logon;
    // The record itself, and its log-on id, are left as they were.
    c.logon = 0;
    AnswerRequest(c, m, 1, KNCPC_E_NOT_CLOSED);
    c.logon = logon;
    return 1;
}

// Action numbers: the order of this table.
constexpr Action kActions[] = {
    Nothing,      // 0
    Connect,      // 1
    RefuseConnect,  // 2
    Close,        // 3
    Send,         // 4
    ConnectWait,  // 5
    IdleTimer,    // 6
    RxRetry,      // 7
    ConnectDone,  // 8
    SendStepAction,  // 9
    LogonAnswer,  // 10
    Receive,      // 11
};

// Rows: events 0 connect, 1 close, 2 send, 3-5 timers 1-3, 6 writable, 7
// readable, 8 other; columns: closed, connecting, awaiting the first answer,
// established.
constexpr uint16_t kMatrix[9][4] = {
    {1, 2, 2, 2},    //
    {3, 3, 3, 3},    //
    {0, 0, 0, 4},    //
    {0, 5, 0, 0},    //
    {0, 0, 0, 6},    //
    {0, 0, 7, 7},    //
    {0, 8, 9, 9},    //
    {0, 0, 10, 11},  //
    {0, 0, 0, 0},    //
};

void Run(Conn& c, int event, MsgBlock*& msg)
{
    // The action index comes from kMatrix[event][state]. An action that keeps the block sets msg
    // to null, and the caller releases whatever is left.
    const uint16_t a = kMatrix[event][c.state];
    if (kActions[a](c, msg) != 1) Down(kStopAction);
}

void Publish()
{
    std::lock_guard<std::mutex> lk(g_statusMu);
    for (int i = 0; i < kConnections; ++i) {
        const Conn& c = g_conn[i];
        // The socket word shows -1 as 0xFFFFFFFF; the tenth word is always zero.
        const uint32_t w[10] = {c.address, c.port, c.state, c.send, c.recv,
                                static_cast<uint32_t>(c.sock), c.logon, c.reserved[0], c.reserved[1], 0};
        std::memcpy(g_status + 10 * i, w, sizeof w);
    }
}

int QueueIndexOf(uint8_t type)
{
    switch (type) {
    case pcmsg::kTypeUser: return 1;
    case pcmsg::kTypeChannel0: return 2;
    case pcmsg::kTypeChannel1: return 3;
    // An unknown type gives -1, and KNCPC_SendMsg halts on it.
    default: return -1;
    }
}

// The queue step: one message, if any.
void QueueStep()
{
    MsgBlock* m = nullptr;
    int q = 0;
    // Connection queues come before the timer queue. A successful Take still runs ++q, hence the
    // --q below. For example, a message in queue 2 leaves q at 3, which becomes 2, giving
    // connection 1.
    for (q = 1; q <= 3 && !m; ++q) m = g_queues[q].Take();
    if (!m) {
        q = 0;
        m = g_queues[0].Take();
        if (!m) return;
    } else {
        --q;
    }
    TRS_WriteLogTrace(KNCPC_TRACE, 2, m);
    Conn* c = nullptr;
    int event = 8;
    if (q >= 1) {
        c = &g_conn[q - 1];
        // A type whose low nibble is not zero, or an unlisted kind, gives event 8, which runs
        // Nothing.
        if ((m->us_msg_type & 0x0F) == 0) {
            if (m->us_msg_kind == 1) event = 0;
            else if (m->us_msg_kind == 2) event = 1;
            else if (m->us_msg_kind == 4) event = 2;
        }
    } else {
        // A timer message carries the timer id in its first word and the parameter in its second;
        // a parameter with no connection bit leaves c null, and the message is only released.
        const uint32_t id = zep::GetLe32(m->pst_data);
        const uint32_t param = zep::GetLe32(m->pst_data + 4);
        for (int i = 0; i < kConnections; ++i)
            if (param & kTimerBits[i]) {
                c = &g_conn[i];
                break;
            }
        if (c) {
            const uint32_t which = param & 3;
            // The running flag is cleared before the action runs, so an action may restart the
            // same timer.
            if (which == 1 && c->t1 && c->t1id == id) {
                event = 3;
                c->t1 = false;
                c->t1id = 0;
            } else if (which == 2 && c->t2 && c->t2id == id) {
                event = 4;
                c->t2 = false;
                c->t2id = 0;
            } else if (which == 3 && c->t3 && c->t3id == id) {
                event = 5;
                c->t3 = false;
                c->t3id = 0;
            }
        }
    }
    if (c) Run(*c, event, m);
    ReleaseOrDown(m);
}

bool QueuesHold()
{
    // While any queue holds a message, SocketStep polls without waiting.
    for (const auto& q : g_queues)
        if (!q.Empty()) return true;
    return false;
}

// The socket step: one poll over the sockets that wait for something and the
// wake-up descriptor.
void SocketStep()
{
    pollfd fds[kConnections + 1];
    int who[kConnections + 1];
    int n = 0;
    for (int i = 0; i < kConnections; ++i) {
        const Conn& c = g_conn[i];
        // Only connections with a socket that wait to write or to read are polled; the wake
        // descriptor is always polled last.
        if (c.state == kClosed || c.sock < 0) continue;
        short ev = 0;
        if (c.send == 2 || c.send == 4) ev |= POLLOUT;
        if (c.recv == 2 || c.recv == 4) ev |= POLLIN;
        if (!ev) continue;
        fds[n] = {c.sock, ev, 0};
        who[n++] = i;
    }
    fds[n] = {g_wake, POLLIN, 0};
    const int timeout = QueuesHold() ? 0 : kPollSliceMs;
    int r = poll(fds, static_cast<nfds_t>(n + 1), timeout);
    // A timeout or poll error ends the step; the next loop pass polls again.
    if (r <= 0) return;
    if (fds[n].revents & POLLIN) {
        uint64_t v;
        [[maybe_unused]] ssize_t got = read(g_wake, &v, sizeof v);
    }
    for (int k = 0; k < n; ++k) {
        Conn& c = g_conn[who[k]];
        const short rev = fds[k].revents;
        if (!rev) continue;
        MsgBlock* none = nullptr;
        const bool err = (rev & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        // Error events are routed to the event the socket was polled for, so the action's own call
        // sees the failure.
        if ((rev & POLLOUT) || (err && (fds[k].events & POLLOUT))) Run(c, 6, none);
        // The writable action may have reset the connection, so its state and socket are checked
        // again before reading.
        if (c.state != kClosed && c.sock == fds[k].fd && ((rev & POLLIN) || (err && (fds[k].events & POLLIN))))
            Run(c, 7, none);
    }
}

}  // namespace

void KNCPC_LogError(const char* operation, uint32_t code, const char* file, long line)
{
    char text[256];
    // The line reads operation<0xCODE:name>[file:line].
    std::snprintf(text, sizeof text, "%s<0x%08lX:%s>[%s:%ld]\n", operation, static_cast<unsigned long>(code),
                  KNCPC_ErrorName(code), file, line);
    TRS_WriteSysLog(KNCPC_TRACE, text);
}

const char* KNCPC_ErrorName(uint32_t code)
{
    struct Row {
        uint32_t code;
        const char* name;
    };
    static constexpr Row kNames[] = {
        {0xD803, "ECODE_PARAMETER_ERR"},      {0xD801, "ECODE_NO_REQEST_QUEUE"},
        {0xD808, "ECODE_TIMEOUT"},            {0xD813, "ECODE_ACCEPTASYNC"},
        {0xD80B, "ECODE_ID_NOT_AVAIL"},       {0xD80C, "ECODE_ABORT_RETRANSMIT"},
        {0xD80D, "ECODE_DISCONNECTED"},       {0xD80A, "ECODE_CLIENT_NOT_WAIT"},
        {0xD80E, "ECODE_POINTERT_NOT_AVAIL"}, {0xD80F, "ECODE_NO_SENDDATA"},
        {0xFFFFFFFFu, "-1"},
    };
    // Lookup is linear; an unlisted code gives "Undefined".
    for (const Row& r : kNames)
        if (r.code == code) return r.name;
    return "Undefined";
}

int KNCPC_IsCodeOfClass(uint32_t cls, uint32_t code)
{
    switch (cls) {
    case 0x10000: return code == 0x6163 || (code >= 0x6165 && code <= 0x6167);
    case 0x20000: return code == 0x615D || code == 0x615F || code == 0x6160;
    case 0x30000: return code == 0x615E || code == 0x6164;
    case 0x40000: return code == 0x6161 || code == 0x6162;
    // Any other class matches every code.
    default: return 1;
    }
}

MsgBlock* KNCPC_PopBlock(pcmsg::MsgList* list) { return list ? list->Pop() : nullptr; }

uint16_t KNCPC_MatrixCell(int event, int state)
{
    // Out-of-range arguments give 0xFFFF instead of indexing the table.
    if (event < 0 || event > 8 || state < 0 || state > 3) return 0xFFFF;
    return kMatrix[event][state];
}

void KNCPC_SetNeighboursForTest(const KncpcNeighbours* n) { g_n = n ? *n : kReal; }

int KNCPC_Init(ErrRec* err)
{
    if (!OSCreateLockObject(KNCPC_LOCK, KNCPC_LOCK, err, 0)) return 0;
    // One event flag per queue, from KNCPC_FLAG_TIMEOUT up to KNCPC_FLAG_TIMEOUT + 3, which
    // KNCPC_SendMsg sets by queue index.
    if (!OSCreateEventFlag(KNCPC_FLAG_TIMEOUT, KNCPC_FLAG_TIMEOUT + 3, 1, err, 0)) return 0;
    for (auto& q : g_queues) q.Forget();
    for (int i = 0; i < kConnections; ++i) {
        g_conn[i] = Conn{};
        g_conn[i].type = kTypes[i];
    }
    // A repeated Init closes the previous eventfd before creating a new one.
    if (g_wake >= 0) close(g_wake);
    g_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (g_wake < 0) {
        ErrSet(err, 0x6119);
        return 0;
    }
    Publish();
    return 1;
}

void KNCPC_Task(uint32_t)
{
    // The task id must be known before any timer or memory call is made on behalf of the task.
    if (!OSGetTaskId(&g_task, nullptr, 0)) Down(kStopTaskId);
    for (int i = 0; i < kConnections; ++i) {
        g_conn[i].type = kTypes[i];
        g_conn[i].sock = -1;
    }
    // Each pass handles at most one queued message, one poll and one status update.
    for (;;) {
        OSTaskCheckStop();
        QueueStep();
        SocketStep();
        Publish();
    }
}

int KNCPC_SendMsg(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (!msg) {
        // A null message sets the error and returns 0; a type with no queue halts.
        ErrSet(err, kStopBadQueue);
        return 0;
    }
    const int q = QueueIndexOf(pcmsg::CtlType(msg));
    if (q < 0) Down(kStopBadQueue);
    TRS_WriteLogTrace(KNCPC_TRACE, 1, msg);
    if (!g_queues[q].Put(msg)) Down(0x6119);
    if (!OSSetEventFlag(KNCPC_TRACE, static_cast<int16_t>(KNCPC_FLAG_TIMEOUT + q), 0, OS_FLAG_SET_VALUE, nullptr, 0))
        Down(kStopFlag);
    Wake();
    return 1;
}

int KNCPC_TimeOut(uint16_t, uint32_t timerId, uint32_t param)
{
    MsgBlock* m = nullptr;
    ErrRec e;
    // If no block is available, the expiry is not queued, and its timer's flag stays set.
    if (!CMM_GetMem(0, 1, 1, &m, &e)) return 0;
    m->pst_data = m->Data() + kCtlSize;
    std::memset(m->Data(), 0, kCtlSize);
    zep::PutLe32(m->pst_data, timerId);
    zep::PutLe32(m->pst_data + 4, param);
    m->us_size = 8;
    m->us_msg_kind = 128;
    m->us_msg_type = 2;
    m->id_send_mod = KNCPC_TRACE;
    TRS_WriteLogTrace(KNCPC_TRACE, 1, m);
    // A full queue releases the block and returns 0. The flag and wake results are not checked.
    if (!g_queues[0].Put(m)) {
        pcmsg::Release(m);
        return 0;
    }
    OSSetEventFlag(KNCPC_TRACE, KNCPC_FLAG_TIMEOUT, 0, OS_FLAG_SET_VALUE, nullptr, 0);
    Wake();
    return 1;
}

int KNCPC_GetStatus(uint32_t out[30])
{
    std::lock_guard<std::mutex> lk(g_statusMu);
    // out must hold 30 words: 10 for each connection.
    std::memcpy(out, g_status, sizeof g_status);
    return 1;
}
