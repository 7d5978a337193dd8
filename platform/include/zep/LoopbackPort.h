// Loopback ports for listeners that another process (or a later step) is told
// to open. A port from bind(0) lies in the kernel's ephemeral range, where any
// outgoing connection or other bind(0) may take it once it is let go; a port
// held here lies below that range and stays bound (without listening) until
// the hold ends: other pickers and bind(0) pass it over, while a listener that
// sets SO_REUSEADDR, as ours do, can bind it meanwhile.
#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace zep {

class LoopbackPortHold {
public:
    LoopbackPortHold() { Pick(); }
    ~LoopbackPortHold() { Release(); }
    LoopbackPortHold(const LoopbackPortHold&) = delete;
    LoopbackPortHold& operator=(const LoopbackPortHold&) = delete;
    LoopbackPortHold(LoopbackPortHold&& o) noexcept : fd_(std::exchange(o.fd_, -1)), port_(o.port_) {}
    LoopbackPortHold& operator=(LoopbackPortHold&& o) noexcept
    {
        if (this != &o) {
            Release();
            fd_ = std::exchange(o.fd_, -1);
            port_ = o.port_;
        }
        return *this;
    }

    // The port held, or 0 when no port could be bound.
    uint16_t Port() const { return port_; }
    // Lets the port go (the listener no longer needs the hold once it listens).
    void Release()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    void Pick()
    {
        constexpr unsigned kFirst = 10000;
        unsigned ephemeralLow = 32768;
        std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralLow;
        if (ephemeralLow > kFirst + 1000) {
            const unsigned span = ephemeralLow - kFirst;
            static std::atomic<unsigned> next{Seed() % span};
            for (unsigned tries = 0; tries < 500 && port_ == 0; ++tries)
                Bind(static_cast<uint16_t>(kFirst + next.fetch_add(7919u) % span));
        }
        if (port_ == 0) Bind(0);
    }
    static unsigned Seed()
    {
        return static_cast<unsigned>(static_cast<unsigned long long>(getpid()) * 2654435761u +
                                     static_cast<unsigned long long>(
                                         std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    void Bind(uint16_t port)
    {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        const int on = 1;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
            setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
            close(s);
            return;
        }
        fd_ = s;
        port_ = ntohs(a.sin_port);
    }

    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace zep
