// Socket layer over POSIX sockets.
#include "link/CommSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "link/cVzbClientIniAccess.h"
#include "zep/KlOsInterface.h"

namespace {

// File, section and keys that ReadLinkPorts and ReadListenAddress read through
// cVzbClientIniAccess.
constexpr const char* kIniFile = "ZepBase.ini";
constexpr const char* kSection = "ZEPBASE";
constexpr const char* kPortKeys[2] = {"PortNumber0", "PortNumber1"};
// Longest single poll in CommWaitReady, which bounds how long a stop request can go unseen.
constexpr int kWaitSliceMs = 1000;

// Nonzero once CommStartup has run; CommResetForTest sets it back to 0.
std::atomic<int> g_started{0};
// Link ports 0 and 1 in host order, set by CommStartup and picked by index in CommSSocket and
// CommCSocket.
std::atomic<uint16_t> g_ports[2] = {COMM_DEFAULT_PORT0, COMM_DEFAULT_PORT1};
// Address that listening sockets bind to, in host order; it stays loopback until CommStartup reads
// ListenAddress.
std::atomic<uint32_t> g_listenAddress{COMM_LOOPBACK};
// Device table: host addresses by device number.
constexpr uint32_t kDevices[COMM_DEVICES] = {COMM_LOOPBACK, 0, 0, 0, 0, 0, 0, 0, 0};

// Records COMM_E_CALL with the errno, or 0 for a bad argument, and answers 0, so every failure
// path can return it directly.
int CallFailed(ErrRec* err, int error)
{
    ErrSet(err, COMM_E_CALL, static_cast<uint32_t>(error));
    return 0;
}

// Port of an index; false for an index other than 0 and 1.
bool IndexPort(uint16_t index, uint16_t* port)
{
    if (index > 1) return false;
    *port = g_ports[index].load();
    return true;
}

// Host and port are given in host order and turned into network order here, so callers never pass
// network-order values.
sockaddr_in Address(uint32_t host, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(port);
    return a;
}

// Keeps the other file status flags and adds O_NONBLOCK; false when either fcntl fails, with errno
// left set.
bool SetNonBlocking(int sock)
{
    int flags = fcntl(sock, F_GETFL, 0);
    return flags >= 0 && fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Frames and messages go out in parts (head, data, footer); without this each
// part after the first waits for the peer's delayed acknowledgement.
void SendAtOnce(int sock)
{
    int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Answers 0 or the errno of connect, retrying only on EINTR; a non-blocking socket usually answers
// EINPROGRESS.
int ConnectOnce(int sock, uint32_t host, uint16_t port)
{
    sockaddr_in a = Address(host, port);
    int r;
    do {
        r = connect(sock, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

// Errors after which accept(2) should simply be tried again: the queued
// connection died before it was taken.
bool AcceptAgain(int e)
{
    switch (e) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Accepts only decimal digits, leading zeros included, and fails at the first digit that takes the
// value above max, so "65536" with max 0xFFFF is false. The check after each digit keeps v at or
// below max*10+9, which fits in 64 bits. Null or empty text is false, and *value is written only
// on success.
bool CommParseDecimal(const char* text, uint32_t max, uint32_t* value)
{
    if (!text || !*text) return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > max) return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

// Both outputs get the defaults first and are replaced only when both keys parse, so any failure
// leaves the defaults. The second port must differ from the first: "5000" and "5000" give
// VZB_STEP_BAD_PORT.
int ReadLinkPorts(uint16_t* port0, uint16_t* port1, ErrRec* err)
{
    *port0 = COMM_DEFAULT_PORT0;
    *port1 = COMM_DEFAULT_PORT1;
    cVzbClientIniAccess ini;
    if (!ini.Init(err)) return 0;
    uint32_t values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        std::string text;
        if (!ini.Read(kIniFile, kSection, kPortKeys[i], "", text, err)) return 0;
        if (!CommParseDecimal(text.c_str(), 0xFFFF, &values[i]) || (i == 1 && values[1] == values[0])) {
            ErrSet(err, VZB_STEP_BAD_PORT);
            return 0;
        }
    }
    *port0 = static_cast<uint16_t>(values[0]);
    *port1 = static_cast<uint16_t>(values[1]);
    return 1;
}

int ReadListenAddress(uint32_t* address, ErrRec* err)
{
    *address = COMM_LOOPBACK;
    cVzbClientIniAccess ini;
    std::string text;
    if (!ini.Init(err) || !ini.Read(kIniFile, kSection, "ListenAddress", "", text, err)) return 0;
    in_addr a{};
    // Text that is not a dotted IPv4 address answers 0 without touching err and leaves the
    // loopback default.
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return 0;
    *address = ntohl(a.s_addr);
    return 1;
}

int CommStartup(ErrRec* err)
{
    // Only the first call reads the settings; later calls answer 1 at once.
    if (g_started.load() != 0) return 1;
    // Windows Sockets need starting; POSIX sockets do not.
    uint16_t p0 = 0, p1 = 0;
    ErrRec ignored;
    // Failures are ignored here because ReadLinkPorts and ReadListenAddress leave their defaults
    // in the outputs, so the globals receive the defaults.
    ReadLinkPorts(&p0, &p1, &ignored);
    g_ports[0] = p0;
    g_ports[1] = p1;
    uint32_t listen = COMM_LOOPBACK;
    ReadListenAddress(&listen, &ignored);
    g_listenAddress = listen;
    ++g_started;
    (void)err;
    return 1;
}

// Returns the globals to their state before CommStartup, so the next CommStartup reads the
// settings again.
void CommResetForTest()
{
    g_started = 0;
    g_ports[0] = COMM_DEFAULT_PORT0;
    g_ports[1] = COMM_DEFAULT_PORT1;
    g_listenAddress = COMM_LOOPBACK;
}

// Any index other than 1 gives port 0.
uint16_t CommLinkPort(int index) { return index == 1 ? g_ports[1].load() : g_ports[0].load(); }

uint32_t CommListenAddress() { return g_listenAddress.load(); }

// Unless explicitPort is 1, port is a link index (0 or 1) that is turned into the configured port;
// any other index fails with error 0. The unnamed arguments are ignored. On success *sock is a
// listening socket bound to CommListenAddress; on failure it is -1 and the socket made here is
// closed.
int CommSSocket(uint32_t, uint16_t port, int backlog, int reuse, uint32_t, uint32_t,
                int explicitPort, int* sock, ErrRec* err)
{
    if (explicitPort != 1 && !IndexPort(port, &port)) return CallFailed(err, 0);
    ErrClear(err);
    *sock = -1;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) return CallFailed(err, errno);
    // Always: on Linux it only allows binding over TIME_WAIT connections, which
    // Windows allows anyway; a live listener on the port still refuses.
    (void)reuse;
    int on = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        int e = errno;
        close(s);
        return CallFailed(err, e);
    }
    sockaddr_in a = Address(g_listenAddress.load(), port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0) {
        int e = errno;
        close(s);
        return CallFailed(err, e);
    }
    *sock = s;
    return 1;
}

// Unless explicitFlag is 1, host is a device number below COMM_DEVICES looked up in kDevices, and
// port is a link index. Answers 1 when connected, or 0 with COMM_E_IN_PROGRESS while a
// non-blocking connect goes on; *sock is then set, and the caller owns it and must finish with
// CommConnect or close it. Any other failure closes the socket and leaves *sock at -1.
int CommCSocket(uint32_t host, uint16_t port, int nonBlocking, uint32_t, int explicitFlag,
                int* sock, ErrRec* err)
{
    if (explicitFlag != 1) {
        if (host >= COMM_DEVICES || !IndexPort(port, &port)) return CallFailed(err, 0);
        host = kDevices[host];
    }
    ErrClear(err);
    *sock = -1;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) return CallFailed(err, errno);
    // Set before connecting, so it also holds on sockets that are still connecting.
    SendAtOnce(s);
    if (nonBlocking == 1 && !SetNonBlocking(s)) {
        int e = errno;
        close(s);
        return CallFailed(err, e);
    }
    int e = ConnectOnce(s, host, port);
    if (e == 0) {
        *sock = s;
        return 1;
    }
    if (e == EINPROGRESS || e == EWOULDBLOCK || e == EAGAIN) {
        *sock = s;
        ErrSet(err, COMM_E_IN_PROGRESS, static_cast<uint32_t>(e));
        return 0;
    }
    close(s);
    return CallFailed(err, e);
}

// Drives a connect to its end by calling connect again each time the socket turns writable.
// EISCONN then reports that the connect completed, and a failed connect reports its own error.
int CommConnect(int sock, uint32_t host, uint16_t port, ErrRec* err)
{
    for (;;) {
        int e = ConnectOnce(sock, host, port);
        if (e == 0 || e == EISCONN) return 1;
        if (e == EINPROGRESS || e == EALREADY || e == EWOULDBLOCK || e == EAGAIN) {
            int count = 0;
            if (!CommWaitReady(COMM_WAIT_WRITE, sock, &count)) return CallFailed(err, errno);
            continue;
        }
        return CallFailed(err, e);
    }
}

// Waits without limit, polling in slices of kWaitSliceMs and calling OSTaskCheckStop before each
// one, so a stop request is seen within about a second. Error and hang-up conditions count as
// ready, and the next socket call reports them. A closed descriptor answers 0 with errno EBADF so
// that callers can pass errno on. *count gets the poll result, which is 1 here.
int CommWaitReady(int mode, int sock, int* count)
{
    pollfd p{sock, 0, 0};
    if (mode & COMM_WAIT_READ) p.events |= POLLIN;
    if (mode & COMM_WAIT_WRITE) p.events |= POLLOUT;
    for (;;) {
        OSTaskCheckStop();
        p.revents = 0;
        int r = poll(&p, 1, kWaitSliceMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return 0;
        if (r == 0) continue;
        if (p.revents & POLLNVAL) {
            errno = EBADF;
            return 0;
        }
        if (count) *count = r;
        return 1;
    }
}

// Accepted sockets are close-on-exec and get TCP_NODELAY; the peer address and port come back in
// host order when asked for. When a listening socket would block, the code waits for it to become
// readable and then tries accept again.
int CommAccept(int listenSock, int nonBlocking, uint32_t* peerAddr, uint16_t* peerPort, int* sock,
               ErrRec* err)
{
    for (;;) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int s = accept4(listenSock, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
        if (s >= 0) {
            SendAtOnce(s);
            if (nonBlocking == 1 && !SetNonBlocking(s)) {
                int e = errno;
                close(s);
                return CallFailed(err, e);
            }
            if (peerAddr) *peerAddr = ntohl(a.sin_addr.s_addr);
            if (peerPort) *peerPort = ntohs(a.sin_port);
            *sock = s;
            return 1;
        }
        int e = errno;
        // A connection that died in the queue is skipped and the next one is taken.
        if (e == EINTR || AcceptAgain(e)) continue;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            int count = 0;
            if (!CommWaitReady(COMM_WAIT_READ, listenSock, &count)) return CallFailed(err, errno);
            continue;
        }
        return CallFailed(err, e);
    }
}

// Retries select while interrupted. A timeout answers 0 with COMM_E_TIMEOUT and sub-code 0, kept
// apart from COMM_E_SELECT. *ready gets the number of ready descriptors, and the last number
// argument is ignored.
int CommSelect(int count, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, timeval* timeout,
               int* ready, uint32_t, ErrRec* err)
{
    int r;
    do {
        r = select(count, readSet, writeSet, errorSet, timeout);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        ErrSet(err, COMM_E_SELECT, static_cast<uint32_t>(errno));
        return 0;
    }
    if (r == 0) {
        ErrSet(err, COMM_E_TIMEOUT, 0);
        return 0;
    }
    if (ready) *ready = r;
    return 1;
}

namespace {

// The outcome of a send call that was tried again while interrupted: a full
// socket buffer is 0 bytes sent, not a failure.
int Sent(ssize_t n, uint32_t* sent, ErrRec* err)
{
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            *sent = 0;
            return 1;
        }
        // Other errors become COMM_E_DATA with errno as the sub-code, which is the form
        // CommWouldBlock tests.
        ErrSet(err, COMM_E_DATA, static_cast<uint32_t>(errno));
        return 0;
    }
    *sent = static_cast<uint32_t>(n);
    return 1;
}

}  // namespace

int CommSendData(int sock, const void* buffer, uint32_t length, uint32_t* sent, ErrRec* err)
{
    ssize_t n;
    do {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        n = send(sock, buffer, length, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return Sent(n, sent, err);
}

// All pieces go out in one sendmsg call. The kernel may take only a front part of them, and the
// caller then advances the pieces by *sent.
int CommSendPieces(int sock, const iovec* pieces, int count, uint32_t* sent, ErrRec* err)
{
    msghdr m{};
    m.msg_iov = const_cast<iovec*>(pieces);
    m.msg_iovlen = static_cast<size_t>(count);
    ssize_t n;
    do {
        n = sendmsg(sock, &m, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return Sent(n, sent, err);
}

// A result of 0 received bytes means the peer closed in order. A socket that would block answers 0
// with COMM_E_DATA and EAGAIN, which CommWouldBlock recognises.
int CommRecvData(int sock, void* buffer, uint32_t size, uint32_t* received, ErrRec* err)
{
    ssize_t n;
    do {
        n = recv(sock, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        ErrSet(err, COMM_E_DATA, static_cast<uint32_t>(errno));
        return 0;
    }
    *received = static_cast<uint32_t>(n);
    return 1;
}

int CommWouldBlock(const ErrRec& err)
{
    return err.ErrCode == COMM_E_DATA && (err.SubErrCode == EAGAIN || err.SubErrCode == EWOULDBLOCK);
}

// Negative handles are ignored, and the answer is 1 even when close fails.
int CommClose(int sock)
{
    if (sock >= 0) close(sock);
    return 1;
}

// Puts 255 in *word when a pointer is given; the second argument is unused.
int CommGet1394Topology(uint32_t* word, uint32_t)
{
    if (word) *word = 255;
    return 1;
}

// Reverses the byte order, so 0x11223344 becomes 0x44332211.
uint32_t CommSwapLong(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Swaps the two bytes, so 0x1234 becomes 0x3412.
uint16_t CommSwapShort(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}
