#include "TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zep::standin::net {
namespace {

// Adds O_NONBLOCK to the existing file flags instead of replacing them.
bool NonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

bool ParseIpv4(const std::string& text, uint32_t& address)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

std::string FormatIpv4(uint32_t address)
{
    in_addr a{};
    a.s_addr = htonl(address);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

int Listen(uint32_t address, uint16_t port, uint16_t& boundPort, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int one = 1;
    // Lets a restarted server bind the port again while old connections linger in TIME_WAIT;
    // failure is ignored.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    socklen_t len = sizeof sa;
    // getsockname reads back the bound address, so port 0 yields the port the system picked.
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || !NonBlocking(fd)) {
        error = FormatIpv4(address) + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    boundPort = ntohs(sa.sin_port);
    return fd;
}

int Accept(int listener)
{
    const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return -1;
    const int one = 1;
    // Small answers go out at once instead of waiting to be coalesced; failure is ignored.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

long SendSome(int fd, const uint8_t* p, size_t n)
{
    for (;;) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the program.
        const ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

long RecvSome(int fd, uint8_t* p, size_t n)
{
    for (;;) {
        const ssize_t r = recv(fd, p, n, 0);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        // -2 is kept apart from 0, which recv returns when the peer has closed.
        return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
    }
}

void Close(int fd)
{
    if (fd >= 0) ::close(fd);
}

}  // namespace zep::standin::net
