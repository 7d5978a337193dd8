// The base's end of the module links for tests: two listeners on free
// loopback ports (written to the tree's ZepBase.ini), frames read and written
// byte by byte as they go over the wire.
#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Eventually.h"

namespace linkpeer {

using Bytes = std::vector<uint8_t>;

inline int Listen(uint16_t port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) {
        close(s);
        return -1;
    }
    return s;
}

inline uint16_t PortOf(int s)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

inline int AcceptWithin(int listener, int ms = 10000)
{
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return b;
}

inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

inline bool SendBytes(int s, const Bytes& b)
{
    return send(s, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
}

// Reads exactly n bytes within ms; false on a close, an error or the time.
inline bool ReadExactly(int s, uint8_t* out, size_t n, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    size_t got = 0;
    while (got < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        ssize_t r = recv(s, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// One whole frame (header, data, pad, footer) as it came; empty on failure.
inline Bytes ReadFrame(int s, int ms = 10000)
{
    Bytes f(20);
    if (!ReadExactly(s, f.data(), 20, ms)) return {};
    const uint32_t len = f[0] | f[1] << 8 | f[2] << 16 | static_cast<uint32_t>(f[3]) << 24;
    if (len > 0x400000) return {};
    const size_t rest = (len + 3) / 4 * 4 + 4;
    f.resize(20 + rest);
    if (!ReadExactly(s, f.data() + 20, rest, ms)) return {};
    return f;
}

// A frame of the base: length, destination module, route kind, module 0, trace.
inline Bytes Frame(uint32_t kind, const Bytes& data, uint32_t destination = 1)
{
    Bytes f = Words({static_cast<uint32_t>(data.size()), destination, kind, 0, 2});
    Append(f, data);
    while (f.size() % 4) f.push_back(0);
    Append(f, Words({0xFFFFFFFFu}));
    return f;
}

inline uint32_t Le32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline bool ClosedByPeer(int s, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        uint8_t buf[256];
        ssize_t r = recv(s, buf, sizeof buf, 0);
        if (r <= 0) return true;  // frames before the close are passed over
    }
}

using zeptest::Eventually;

}  // namespace linkpeer
