// A fake base for the checker's module side: it listens for the two module
// links on loopback (free ports), echoes keep-alives, and answers each job-data
// request (route kind 4) as the base's relay and the job server would: the
// request is re-headed (the 32-byte front cut, a request header written over
// its next 16 bytes), handed to the stand-in job server's job-data handler
// over the loaded job files, and the answer goes back behind a 32-byte front
// on the route of the request's channel (4 or 5).
//
// Frames on the wire: five little-endian words (length, destination module,
// route kind, sender module, trace), the data, zero pad to 4 bytes, footer
// 0xFFFFFFFF. A test can take over requests (intercept), send frames of its
// own, drop the links and have the relay log on to the job server again.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JobCatalogue.h"
#include "JobData.h"
#include "PcMsgHeader.h"

namespace fakebase {

using Bytes = std::vector<uint8_t>;

inline uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
inline void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

class FakeBase {
public:
    FakeBase()
    {
        for (int link = 0; link < 2; ++link) {
            listen_[link] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = 0;
            if (bind(listen_[link], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_[link], 4) != 0) {
                close(listen_[link]);
                listen_[link] = -1;
            }
        }
    }
    ~FakeBase() { Stop(); }
    FakeBase(const FakeBase&) = delete;
    FakeBase& operator=(const FakeBase&) = delete;

    bool Ok() const { return listen_[0] >= 0 && listen_[1] >= 0; }
    uint16_t Port(int link) const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(listen_[link], reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    bool Load(const std::string& path, std::string& error) { return jobs_.Load(path, error); }

    // A test's own handling of a request's data: true when it took it. It
    // runs under a lock of its own, which the setter takes too.
    void Intercept(std::function<bool(const Bytes& request, int link)> f)
    {
        std::lock_guard<std::mutex> lk(interceptMu_);
        intercept_ = std::move(f);
    }

    void Start()
    {
        for (int link = 0; link < 2; ++link) threads_[link] = std::thread([this, link] { Serve(link); });
    }
    void Stop()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        for (int& s : listen_)
            if (s >= 0) close(s), s = -1;
    }
    bool Connected() const { return conn_[0].load() >= 0 && conn_[1].load() >= 0; }
    int Requests() const { return requests_.load(); }
    // The last request's data as it came over the link.
    Bytes LastRequest()
    {
        std::lock_guard<std::mutex> lk(mu_);
        return last_;
    }

    // Sends a frame of the base to module 1.
    bool Send(int link, uint32_t kind, const Bytes& data)
    {
        Bytes f(20);
        PutLe32(f.data(), static_cast<uint32_t>(data.size()));
        PutLe32(f.data() + 4, 1);
        PutLe32(f.data() + 8, kind);
        PutLe32(f.data() + 12, 0);
        PutLe32(f.data() + 16, 2);
        f.insert(f.end(), data.begin(), data.end());
        while (f.size() % 4) f.push_back(0);
        f.insert(f.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        std::lock_guard<std::mutex> lk(send_[link]);
        const int s = conn_[link].load();
        return s >= 0 && send(s, f.data(), f.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(f.size());
    }
    // Closes both module connections (the module side sees its links fail).
    void DropLinks()
    {
        for (int link = 0; link < 2; ++link) {
            std::lock_guard<std::mutex> lk(send_[link]);
            const int s = conn_[link].load();
            if (s >= 0) shutdown(s, SHUT_RDWR);
        }
    }

    // The relay logged on to the job server again: the job server's session
    // of the channel starts afresh, without the jobs and filters of the
    // former one.
    void NewLogon()
    {
        std::lock_guard<std::mutex> lk(sessionMu_);
        session_ = std::make_unique<zep::standin::JobDataSession>(jobs_);
    }

    // What the relay and the job server answer to a request.
    Bytes Answer(const Bytes& request)
    {
        if (request.size() < 48) return {};
        const uint8_t type = request[0] == 0 && request[1] == 0 ? zep::standin::kTypeChannel0
                                                                : zep::standin::kTypeChannel1;
        // The relay: the front cut, the request header written.
        Bytes forwarded(request.begin() + 32, request.end());
        zep::standin::PcHeader h;
        h.type = type;
        h.flags = zep::standin::kFlagData | zep::standin::kClassRequest;
        h.logonId = 0x1234;
        h.sequence = ++sequence_;
        h.length = static_cast<uint32_t>(forwarded.size() - zep::standin::kPcHeaderSize);
        zep::standin::EncodePcHeader(h, forwarded.data());
        // The job server.
        Bytes tail;
        {
            std::lock_guard<std::mutex> lk(sessionMu_);
            tail = zep::standin::HandleJobData(*session_, forwarded.data() + zep::standin::kPcHeaderSize,
                                               forwarded.size() - zep::standin::kPcHeaderSize);
        }
        const zep::standin::PcHeader a = zep::standin::AnswerHeader(
            h, zep::standin::kFlagData | zep::standin::kClassAnswer, h.logonId, static_cast<uint32_t>(tail.size()));
        // The relay's front.
        Bytes reply(32 + zep::standin::kPcHeaderSize, 0);
        reply[0] = type;
        reply[2] = request[2];
        reply[3] = request[3];
        std::copy(request.begin() + 8, request.begin() + 12, reply.begin() + 4);
        std::copy(request.begin() + 4, request.begin() + 8, reply.begin() + 8);
        std::copy(request.begin() + 12, request.begin() + 16, reply.begin() + 12);
        zep::standin::EncodePcHeader(a, reply.data() + 32);
        reply.insert(reply.end(), tail.begin(), tail.end());
        return reply;
    }
    // The route on which the relay answers a request's channel.
    static uint32_t ReplyKind(const Bytes& request) { return request.size() >= 2 && (request[0] | request[1]) ? 5 : 4; }

private:
    bool ReadExactly(int s, uint8_t* out, size_t n)
    {
        size_t got = 0;
        while (got < n) {
            if (stop_) return false;
            pollfd p{s, POLLIN, 0};
            const int r = poll(&p, 1, 50);
            if (r < 0) return false;
            if (r == 0) continue;
            const ssize_t k = recv(s, out + got, n - got, 0);
            if (k <= 0) return false;
            got += static_cast<size_t>(k);
        }
        return true;
    }

    void Serve(int link)
    {
        while (!stop_) {
            pollfd p{listen_[link], POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int s = accept4(listen_[link], nullptr, nullptr, SOCK_CLOEXEC);
            if (s < 0) continue;
            conn_[link] = s;
            for (;;) {
                uint8_t head[20];
                if (!ReadExactly(s, head, 20)) break;
                const uint32_t len = Le32(head);
                const uint32_t kind = Le32(head + 8);
                if (len > 0x400000) break;
                Bytes data((len + 3) / 4 * 4 + 4);
                if (!ReadExactly(s, data.data(), data.size())) break;
                data.resize(len);
                if (kind <= 1) Send(link, kind, data);
                else if (kind == 4) Request(data, link);
            }
            {
                std::lock_guard<std::mutex> lk(send_[link]);
                conn_[link] = -1;
                close(s);
            }
        }
    }

    void Request(const Bytes& data, int link)
    {
        {
            std::lock_guard<std::mutex> lk(mu_);
            last_ = data;
        }
        ++requests_;
        {
            std::lock_guard<std::mutex> lk(interceptMu_);
            if (intercept_ && intercept_(data, link)) return;
        }
        const Bytes reply = Answer(data);
        if (!reply.empty()) Send(link, ReplyKind(data), reply);
    }

    int listen_[2] = {-1, -1};
    std::atomic<int> conn_[2] = {-1, -1};
    std::mutex send_[2];
    std::thread threads_[2];
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mu_;
    Bytes last_;
    std::mutex interceptMu_;
    std::function<bool(const Bytes& request, int link)> intercept_;
    uint16_t sequence_ = 0;
    zep::standin::JobCatalogue jobs_;
    std::mutex sessionMu_;
    std::unique_ptr<zep::standin::JobDataSession> session_ = std::make_unique<zep::standin::JobDataSession>(jobs_);
};

}  // namespace fakebase
