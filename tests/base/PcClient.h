// A PC program on the connection manager's listen port and the messages of
// the command API it exchanges; route kind 3 frames of module 1.
#pragma once
#include "BaseProcess.h"
#include "LinkClient.h"

#include <poll.h>
#include <sys/socket.h>

#include "link/Comapi.h"
#include "zep/ByteOrder.h"

namespace basetest {

using linktest::Bytes;
using linktest::Client;
using linktest::Words;

constexpr int kMs = 10000;

// A PC program: connects from a loopback address of its own.
class Pc {
public:
    Pc() = default;
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;
    ~Pc() { Close(); }
    void Close()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Takes a connected socket (an accepted one).
    void Adopt(int fd)
    {
        Close();
        fd_ = fd;
    }
    // True when the peer closes within ms; what comes before is read and dropped.
    bool ClosedByPeer(int ms = kMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return false;
            char buf[4096];
            if (recv(fd_, buf, sizeof buf, 0) <= 0) return true;
        }
    }
    // Retries while nobody listens yet (the listeners open as the base starts).
    bool ConnectFrom(uint32_t from, uint16_t port)
    {
        return zeptest::Eventually([&] { return ConnectOnce(from, port); });
    }
    bool ConnectOnce(uint32_t from, uint16_t port)
    {
        Close();
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(from);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        a.sin_addr.s_addr = htonl(0x7F000001);
        a.sin_port = htons(port);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        return true;
    }
    bool SendBytes(const Bytes& b)
    {
        size_t off = 0;
        while (off < b.size()) {
            ssize_t n = send(fd_, b.data() + off, b.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    Bytes ReadN(size_t n, int ms = kMs)
    {
        Bytes b(n);
        size_t off = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (off < n) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return {};
            ssize_t r = recv(fd_, b.data() + off, n - off, 0);
            if (r <= 0) return {};
            off += static_cast<size_t>(r);
        }
        return b;
    }
    // The next message that is no keep-alive request (those are answered).
    Bytes Message(int ms = kMs)
    {
        for (;;) {
            Bytes h = ReadN(60, ms);
            if (h.empty()) return {};
            if (h[1] == 0x40) {
                AnswerKeepAlive(h);
                continue;
            }
            Bytes d = ReadN(zep::GetBe32(h.data() + 56), ms);
            return linktest::Cat(h, d);
        }
    }
    void AnswerKeepAlive(const Bytes& request)
    {
        Bytes a = request;
        a[1] = 0x41;
        SendBytes(a);
    }
    // The first thing a PC gets: a keep-alive request, answered.
    Bytes Greeting()
    {
        Bytes h = ReadN(60);
        if (h.size() == 60 && h[1] == 0x40) AnswerKeepAlive(h);
        return h;
    }
    void Reset()
    {
        linger l{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Close();
    }
    uint16_t port_ = 0;

private:
    int fd_ = -1;
};

inline Bytes Header(uint8_t type, uint8_t kind, uint8_t mask, uint32_t host, uint32_t code, uint32_t requestId,
             uint32_t length, uint8_t sourceMask = 0)
{
    ComapiHeader h;
    h.requestType = type;
    h.destination.kind = kind;
    h.destination.moduleMask = mask;
    h.destination.host = host;
    h.source.kind = sourceMask ? 0 : 0x80;
    h.source.moduleMask = sourceMask;
    h.commandCode = code;
    h.requestId = requestId;
    h.dataLength = length;
    Bytes b(60);
    EncodeComapiHeader(h, b.data());
    return b;
}

inline Bytes Command(uint32_t code, uint32_t requestId, const Bytes& data = {}, uint8_t kind = 0x80, uint8_t mask = 0)
{
    return linktest::Cat(Header(128, kind, mask, 0, code, requestId, static_cast<uint32_t>(data.size())), data);
}

inline ComapiHeader Decoded(const Bytes& m)
{
    ComapiHeader h;
    EXPECT_TRUE(DecodeComapiHeader(m.data(), m.size(), &h));
    return h;
}

// Route kind 3 frames of module 1.
inline Bytes Frame(const Bytes& data)
{
    Bytes f = linktest::Cat(Words({static_cast<uint32_t>(data.size()), 0, 3, 1, 15}), data);
    f.resize(f.size() + (4 - data.size() % 4) % 4, 0);
    return linktest::Cat(f, Words({0xFFFFFFFFu}));
}

// The data of the next frame (its header's route kind in *kind).
inline Bytes ReadFrame(Client& c, uint32_t* kind, int ms = kMs)
{
    Bytes h = c.Read(20, ms);
    if (h.size() != 20) return {};
    const uint32_t n = zep::GetLe32(h.data());
    *kind = zep::GetLe32(h.data() + 8);
    Bytes rest = c.Read(n + (4 - n % 4) % 4 + 4, ms);
    if (rest.empty()) return {};
    rest.resize(n);
    return rest;
}

// A ZepBase test body (base_child in mode) with a PC listen port and a connect
// port in its [COMP] section, its syslog on.
// A message's data behind its 60-byte header.
inline Bytes Data(const Bytes& m) { return m.size() > 60 ? Bytes(m.begin() + 60, m.end()) : Bytes{}; }

class PcBaseTest : public ::testing::Test {
protected:
    void Start(const char* scale = nullptr, const char* mode = "syslog")
    {
        p.tree_.Write(p.tree_.ClientIni() / "ZepBase.ini",
                      "[ZEPBASE]\nPortNumber0=" + std::to_string(p.port0_) + "\nPortNumber1=" +
                          std::to_string(p.port1_) + "\n[COMP]\nListenPorts=" +
                          (listenPorts_.empty() ? std::to_string(pcPort_) + ", " + std::to_string(connectPort_)
                                                : listenPorts_) +
                          "\nConnectPort=" + std::to_string(connectPort_) + "\nOwnAddress=" + ownAddress_ + "\n");
        if (scale) setenv("ZEP_TIME_SCALE", scale, 1);
        ASSERT_TRUE(p.Start(BASE_CHILD, {mode}));
        if (scale) unsetenv("ZEP_TIME_SCALE");
        ASSERT_TRUE(BaseProcess::Came(p.start_, kMs)) << p.Output();
    }
    void TearDown() override
    {
        if (p.process_) {
            win::SetEvent(p.exit_);
            EXPECT_EQ(0u, p.Wait(kMs)) << p.Output();
        }
    }
    std::string SysLog() const
    {
        std::ifstream in(p.tree_.Root() / "TRS_SysLog.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool SysLogHas(const std::string& text, int ms = kMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (SysLog().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A PC from address from, greeted.
    void Open(Pc& pc, uint32_t from = 0x7F000001)
    {
        ASSERT_TRUE(pc.ConnectFrom(from, pcPort_));
        ASSERT_EQ(60u, pc.Greeting().size());
    }
    // Sends a command and reads its answer.
    ComapiHeader Ask(Pc& pc, const Bytes& command, Bytes* whole = nullptr)
    {
        EXPECT_TRUE(pc.SendBytes(command));
        Bytes m = pc.Message();
        EXPECT_GE(m.size(), 60u);
        if (whole) *whole = m;
        return m.size() >= 60 ? Decoded(m) : ComapiHeader{};
    }

    // Module 1 on link 0, its registration message answered.
    void RegisterModule(Client& module)
    {
        ASSERT_TRUE(module.Connect(p.port0_));
        uint32_t kind = 0;
        Bytes m = ReadFrame(module, &kind);
        ASSERT_EQ(532u, m.size());
        Bytes a(60);
        EncodeComapiHeader(ComapiResponseTo(Decoded(m), 0x7025, 0, 0), a.data());
        ASSERT_TRUE(module.Send(Frame(a)));
    }

    BaseProcess p{BaseProcess::kAll};
    std::string ownAddress_ = "127.0.0.9";
    std::string listenPorts_;  // empty: the PC port and the connect port
    zep::LoopbackPortHold pcHold_, connectHold_;
    uint16_t pcPort_ = pcHold_.Port(), connectPort_ = connectHold_.Port();
};

}  // namespace basetest
