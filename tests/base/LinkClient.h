// Raw loopback sockets playing module 1 on the links, and frame bytes.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace linktest {

using Bytes = std::vector<uint8_t>;

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return b;
}

inline Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { Close(); }

    // Connects to 127.0.0.1:port, retrying while nobody listens (up to ms).
    bool Connect(uint16_t port, int ms = 10000)
    {
        Close();
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(port);
            if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
            Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void Close()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    bool Send(const Bytes& b)
    {
        size_t off = 0;
        while (off < b.size()) {
            ssize_t n = send(fd_, b.data() + off, b.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads exactly n bytes (empty when the peer closed or ms passed).
    Bytes Read(size_t n, int ms = 10000)
    {
        Bytes b(n);
        size_t off = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (off < n) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            until - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0) return {};
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return {};
            ssize_t r = recv(fd_, b.data() + off, n - off, 0);
            if (r <= 0) return {};
            off += static_cast<size_t>(r);
        }
        return b;
    }
    // True when the peer closes the connection within ms (what it sends
    // before is read and dropped).
    bool ClosedByPeer(int ms = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            until - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return false;
            char c[512];
            if (recv(fd_, c, sizeof c, 0) <= 0) return true;
        }
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// The echo exchange on a link: the keep-alive the module side sends and what
// the base answers.
inline Bytes KeepAlive(uint32_t kind, uint32_t counter)
{
    return Words({4, 0, kind, 1, 15, counter, 0xFFFFFFFFu});
}
inline Bytes Echoed(uint32_t kind, uint32_t counter)
{
    return Words({4, 1, kind, 0, 2, counter, 0xFFFFFFFFu});
}

// Connects (again) and checks one echo.
inline ::testing::AssertionResult EchoWorks(Client& c, uint16_t port, uint32_t kind)
{
    if (!c.Connect(port)) return ::testing::AssertionFailure() << "no listener on " << port;
    if (!c.Send(KeepAlive(kind, 7))) return ::testing::AssertionFailure() << "send failed";
    // Link 0 may first carry the registration message of route kind 3.
    Bytes got = c.Read(20);
    while (got.size() == 20 && got[8] == 3) {
        const uint32_t n = got[0] | (got[1] << 8) | (got[2] << 16) | (static_cast<uint32_t>(got[3]) << 24);
        c.Read(n + (4 - n % 4) % 4 + 4);
        got = c.Read(20);
    }
    got = Cat(got, c.Read(8));
    if (got != Echoed(kind, 7)) return ::testing::AssertionFailure() << "no echo (" << got.size() << " bytes)";
    return ::testing::AssertionSuccess();
}

}  // namespace linktest
