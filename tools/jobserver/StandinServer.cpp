#include "StandinServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "JobData.h"
#include "LogonItems.h"
#include "PcMsgHeader.h"
#include "TcpSocket.h"

namespace zep::standin {
namespace {

using Clock = std::chrono::steady_clock;

// Connections accepted beyond this count are closed at once in AcceptAll.
constexpr size_t kMaxConnections = 256;
// The received log keeps at most this many messages and drops the oldest; recordedTotal still
// counts all of them, so WaitReceived works past the cap.
constexpr size_t kMaxRecorded = 10000;
// Size of ReadFrom's stack buffer and the cap on a body's first reserve, so a header announcing a
// large length does not allocate it all before the bytes arrive.
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kReadPerPass = 1024 * 1024;  // one busy peer does not starve the others
// A peer that does not read its answers is not read from either, beyond this.
constexpr size_t kMaxBacklog = 8 * 1024 * 1024;
// One past the largest body, for the HugeLength play; only the header is sent.
constexpr uint32_t kHugeLength = kPcMaxBody + 1;
constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kErrorMalformedLogon = kResultMalformed;

// Swaps the two job-channel type bytes; any type other than kTypeChannel0, the user type included,
// maps to kTypeChannel0.
uint8_t OtherType(uint8_t t) { return t == kTypeChannel0 ? kTypeChannel1 : kTypeChannel0; }

// One queued answer: its encoded header and body, the time before which Flush may not send it, and
// whether the connection ends once it is fully sent.
struct Output {
    std::vector<uint8_t> bytes;
    Clock::time_point due;
    bool closeAfter = false;
};

// Loop-thread state of one peer: the header being assembled, the body once the header is judged,
// and the answer queue, where outSent counts bytes of the front answer already written and
// outBytes the total size of all queued answers.
struct Connection {
    int fd = -1;
    uint64_t id = 0;
    uint8_t type = 0;  // 0 until the first header
    bool loggedOn = false;
    uint32_t logonId = 0;
    bool dead = false;

    // Header bytes collected so far; headGot reaches kPcHeaderSize before the header is decoded
    // and is reset by Complete.
    uint8_t head[kPcHeaderSize] = {};
    size_t headGot = 0;
    bool inBody = false;
    PcHeader header;
    // JudgeHeader's decision for the current message, kept until its body is complete so Complete
    // knows how to handle it.
    HeaderVerdict verdict = HeaderVerdict::Ignore;
    std::vector<uint8_t> body;

    std::deque<Output> out;
    size_t outSent = 0;
    size_t outBytes = 0;

    std::unique_ptr<JobDataSession> session;

    // The queue is strictly in order: an answer due earlier still waits behind a delayed front
    // answer.
    bool Ready(Clock::time_point now) const { return !out.empty() && out.front().due <= now; }
};

}  // namespace

struct StandinServer::Impl {
    explicit Impl(const JobCatalogue& j) : jobs(j) {}

    const JobCatalogue& jobs;
    int listener = -1;
    // Self-pipe: Stop writes a byte to wake[1] so a poll blocked without a timeout returns; Loop
    // drains wake[0].
    int wake[2] = {-1, -1};
    uint16_t port = 0;
    // Address given to users for both job channels: the listening address, or loopback when Start
    // was given 0.0.0.0.
    uint32_t channelAddress = kLoopback;
    std::thread thread;
    std::atomic<bool> stop{false};

    std::map<uint64_t, std::unique_ptr<Connection>> conns;  // thread only
    uint64_t nextConnection = 1;
    // Log-on ids handed out in order; Logon skips 0 after wrap-around.
    uint32_t nextLogonId = 1;

    mutable std::mutex mu;
    mutable std::condition_variable cv;
    std::vector<Play> plays;
    std::deque<Received> received;
    size_t recordedTotal = 0;
    bool recordedInPass = false;  // loop thread only: watchers not yet told
    // Count of open connections, read by Connections from any thread without the lock.
    std::atomic<size_t> open{0};

    void Loop();
    void AcceptAll();
    void ReadFrom(Connection& c);
    void Feed(Connection& c, const uint8_t* p, size_t n);
    void Complete(Connection& c);
    void Flush(Connection& c, Clock::time_point now);
    void Record(const Connection& c, bool refused);
    std::optional<Play> TakePlay(PlayOn on, uint8_t channel, int command);
    void Logon(Connection& c);
    void Request(Connection& c);
    void Send(Connection& c, PcHeader h, std::vector<uint8_t> body, const std::optional<Play>& play);
};

StandinServer::StandinServer(const JobCatalogue& jobs) : impl_(std::make_unique<Impl>(jobs)) {}

StandinServer::~StandinServer() { Stop(); }

bool StandinServer::Start(const std::string& host, uint16_t port, std::string& error)
{
    // Assigning a new std::thread over a joinable one would terminate the program, so a second
    // Start is refused.
    if (impl_->thread.joinable()) {
        error = "the server runs already";
        return false;
    }
    uint32_t address = 0;
    if (!net::ParseIpv4(host, address)) {
        error = host + ": not an IPv4 address";
        return false;
    }
    impl_->listener = net::Listen(address, port, impl_->port, error);
    if (impl_->listener < 0) return false;
    // The pipe is non-blocking, so Loop can drain it until empty and Stop's write never blocks.
    if (pipe2(impl_->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = "pipe: cannot be created";
        net::Close(impl_->listener);
        impl_->listener = -1;
        return false;
    }
    impl_->channelAddress = address == 0 ? kLoopback : address;
    // Cleared so that a server stopped earlier can start again.
    impl_->stop = false;
    impl_->thread = std::thread([this] { impl_->Loop(); });
    return true;
}

void StandinServer::Stop()
{
    // Returns at once when Start never succeeded or Stop already ran, which makes the destructor's
    // call harmless.
    if (!impl_->thread.joinable()) return;
    impl_->stop = true;
    const uint8_t b = 1;
    // The result is ignored: the stop flag is already set, and a full pipe already holds a byte
    // that wakes the poll.
    [[maybe_unused]] ssize_t r = write(impl_->wake[1], &b, 1);
    impl_->thread.join();
    // Connections are closed only after the join, since conns belongs to the loop thread.
    for (auto& [id, c] : impl_->conns) net::Close(c->fd);
    impl_->conns.clear();
    impl_->open = 0;
    net::Close(impl_->listener);
    net::Close(impl_->wake[0]);
    net::Close(impl_->wake[1]);
    impl_->listener = impl_->wake[0] = impl_->wake[1] = -1;
}

uint16_t StandinServer::Port() const { return impl_->port; }

void StandinServer::AddPlay(const Play& p)
{
    std::lock_guard lock(impl_->mu);
    impl_->plays.push_back(p);
}

void StandinServer::ClearPlays()
{
    std::lock_guard lock(impl_->mu);
    impl_->plays.clear();
}

std::vector<Received> StandinServer::ReceivedMessages() const
{
    std::lock_guard lock(impl_->mu);
    return {impl_->received.begin(), impl_->received.end()};
}

// Wakes on the loop thread's notify_all after each pass that recorded something. n counts every
// message since start, not the entries left in the capped log.
bool StandinServer::WaitReceived(size_t n, int timeoutMs) const
{
    std::unique_lock lock(impl_->mu);
    return impl_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return impl_->recordedTotal >= n; });
}

size_t StandinServer::Connections() const { return impl_->open; }

void StandinServer::Impl::Loop()
{
    std::vector<pollfd> fds;
    std::vector<Connection*> order;
    // Each pass rebuilds the poll set: the wake pipe at index 0, the listener at 1, then one entry
    // per connection in the same order as order, so fds[i + 2] belongs to order[i].
    while (!stop) {
        const Clock::time_point now = Clock::now();
        fds.clear();
        order.clear();
        fds.push_back(pollfd{wake[0], POLLIN, 0});
        fds.push_back(pollfd{listener, POLLIN, 0});
        int timeout = -1;
        for (auto& [id, c] : conns) {
            // Reading pauses while queued answers reach kMaxBacklog, so a peer that never reads
            // cannot grow its queue without bound.
            short ev = c->outBytes < kMaxBacklog ? POLLIN : 0;
            if (c->Ready(now)) ev |= POLLOUT;
            else if (!c->out.empty()) {
                // The poll timeout is the earliest delayed answer's due time. The +1 covers
                // duration_cast's truncation: 2.4 ms left becomes 3, so the answer is due when
                // poll returns. -1 means no answer waits.
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(c->out.front().due - now).count() + 1;
                if (timeout < 0 || wait < timeout) timeout = static_cast<int>(wait);
            }
            fds.push_back(pollfd{c->fd, ev, 0});
            order.push_back(c.get());
        }
        // A failed poll, for instance one interrupted by a signal, just starts the next pass.
        if (poll(fds.data(), fds.size(), timeout) < 0) continue;
        if (fds[0].revents) {
            uint8_t buf[64];
            while (read(wake[0], buf, sizeof buf) > 0) {}
        }
        if (stop) break;
        if (fds[1].revents & POLLIN) AcceptAll();
        for (size_t i = 0; i < order.size(); ++i) {
            Connection& c = *order[i];
            const short rev = fds[i + 2].revents;
            // POLLHUP and POLLERR also go to ReadFrom, whose receive then reports the end and
            // marks the connection dead.
            if (rev & (POLLIN | POLLHUP | POLLERR)) ReadFrom(c);
            // Flush runs each pass, not only on POLLOUT, so answers queued by the read just done
            // are tried at once against a fresh time.
            if (!c.dead) Flush(c, Clock::now());
        }
        // Watchers are notified once per pass after the answers were flushed, so a woken caller
        // finds the replies already sent.
        if (recordedInPass) {
            recordedInPass = false;
            cv.notify_all();
        }
        // Dead connections are removed only after the pass, because order holds raw pointers into
        // conns.
        for (auto it = conns.begin(); it != conns.end();) {
            if (it->second->dead) {
                net::Close(it->second->fd);
                it = conns.erase(it);
                --open;
            } else {
                ++it;
            }
        }
    }
}

void StandinServer::Impl::AcceptAll()
{
    for (;;) {
        // Accepts until Accept returns -1, meaning nothing more is waiting on the non-blocking
        // listener.
        const int fd = net::Accept(listener);
        if (fd < 0) return;
        // Over the limit, connections are still accepted and then closed, so the listener's queue
        // drains instead of keeping it readable in every pass.
        if (conns.size() >= kMaxConnections) {
            net::Close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->id = nextConnection++;
        conns[c->id] = std::move(c);
        ++open;
    }
}

void StandinServer::Impl::ReadFrom(Connection& c)
{
    uint8_t buf[kReadChunk];
    size_t total = 0;
    // Reading stops after kReadPerPass bytes or once the backlog is full; the rest stays in the
    // socket for a later pass.
    while (!c.dead && total < kReadPerPass && c.outBytes < kMaxBacklog) {
        const long r = net::RecvSome(c.fd, buf, sizeof buf);
        // -2 means nothing more is waiting right now.
        if (r == -2) return;
        if (r <= 0) {
            // The peer is gone, maybe in the middle of a message: only this
            // connection (and its channel's jobs and filters) ends.
            c.dead = true;
            return;
        }
        Feed(c, buf, static_cast<size_t>(r));
        total += static_cast<size_t>(r);
    }
}

// Splits the byte stream into messages. Header bytes fill head up to kPcHeaderSize; the header is
// then judged, and exactly header.length body bytes are collected. One chunk may finish a header
// and a whole body, and bytes past that body start the next header within the same call.
void StandinServer::Impl::Feed(Connection& c, const uint8_t* p, size_t n)
{
    while (n > 0 && !c.dead) {
        if (!c.inBody) {
            const size_t take = std::min(n, kPcHeaderSize - c.headGot);
            std::copy(p, p + take, c.head + c.headGot);
            c.headGot += take;
            p += take;
            n -= take;
            if (c.headGot < kPcHeaderSize) return;
            c.header = DecodePcHeader(c.head);
            c.verdict = JudgeHeader(c.header, c.type, c.loggedOn, c.logonId);
            // A refused header is recorded without a body and ends the connection; bytes after it
            // are not read.
            if (c.verdict == HeaderVerdict::Refuse) {
                Record(c, true);
                c.dead = true;
                return;
            }
            // The first accepted header fixes the connection's role, and JudgeHeader sees that
            // type for every later header.
            if (c.type == 0) c.type = c.header.type;
            c.inBody = true;
            c.body.clear();
            c.body.reserve(std::min<size_t>(c.header.length, kReadChunk));
        } else {
            // Takes only what the body still lacks, so the next message's bytes stay in p for the
            // header branch.
            const size_t take = std::min<size_t>(n, c.header.length - c.body.size());
            c.body.insert(c.body.end(), p, p + take);
            p += take;
            n -= take;
        }
        // Checked after both branches, so a header with length 0 completes at once without waiting
        // for more bytes.
        if (c.inBody && c.body.size() == c.header.length) Complete(c);
    }
}

void StandinServer::Impl::Complete(Connection& c)
{
    Record(c, false);
    // The parser is reset before dispatch, so the next header starts clean whatever Logon or
    // Request queue or mark.
    c.inBody = false;
    c.headGot = 0;
    switch (c.verdict) {
    case HeaderVerdict::Logon: Logon(c); break;
    case HeaderVerdict::Data: Request(c); break;
    case HeaderVerdict::Close: c.dead = true; break;
    case HeaderVerdict::Ignore:
    case HeaderVerdict::Refuse: break;
    }
    c.body.clear();
    // shrink_to_fit releases a large body's memory between messages.
    c.body.shrink_to_fit();
}

// Copies the raw header bytes, so the log shows exactly what arrived even when the header was
// refused.
void StandinServer::Impl::Record(const Connection& c, bool refused)
{
    Received r;
    r.connection = c.id;
    r.role = c.type;
    std::copy(c.head, c.head + kPcHeaderSize, r.header.begin());
    if (!refused) r.body = c.body;
    r.refused = refused;
    {
        std::lock_guard lock(mu);
        received.push_back(std::move(r));
        // Beyond kMaxRecorded the oldest entry is dropped.
        if (received.size() > kMaxRecorded) received.pop_front();
        ++recordedTotal;
    }
    // Watchers are told after the pass has sent its answers.
    recordedInPass = true;
}

// Finds the first play, in insertion order, that has times left and matches. Channel 0 matches
// either channel, user log-ons ignore the channel, and command -1 matches any command. A matching
// play with skip left uses up one skip and returns nothing, so the message gets its normal answer
// and no later play is tried. The copy returned has times already lowered; times -1 never runs
// out.
std::optional<Play> StandinServer::Impl::TakePlay(PlayOn on, uint8_t channel, int command)
{
    std::lock_guard lock(mu);
    for (Play& p : plays) {
        if (p.times == 0 || p.on != on) continue;
        if (on != PlayOn::UserLogon && p.channel != 0 && p.channel != channel) continue;
        if (on == PlayOn::Request && p.command >= 0 && p.command != command) continue;
        if (p.skip > 0) {
            --p.skip;
            return std::nullopt;
        }
        if (p.times > 0) --p.times;
        return p;
    }
    return std::nullopt;
}

void StandinServer::Impl::Logon(Connection& c)
{
    const bool user = c.type == kTypeUser;
    std::vector<LogonItem> items;
    // Valid means the items decode and hold an account; a channel log-on also needs a four-byte
    // user address.
    bool valid = DecodeLogonItems(c.body.data(), c.body.size(), items) && FindLogonItem(items, kItemAccount);
    if (!user) {
        const LogonItem* addr = FindLogonItem(items, kItemUserAddress);
        valid = valid && addr && addr->value.size() == 4;
    }
    // The play is taken even for an invalid log-on, so its skip and times count down either way.
    const std::optional<Play> play = TakePlay(user ? PlayOn::UserLogon : PlayOn::ChannelLogon, c.type, -1);
    if (play && play->action == PlayAction::Close) {
        c.dead = true;
        return;
    }
    if (play && play->action == PlayAction::Silent) return;
    // An invalid log-on gets the malformed-log-on error word even when a Refuse play matched; only
    // a valid one gets the play's errorWord.
    if (!valid || (play && play->action == PlayAction::Refuse)) {
        std::vector<uint8_t> body;
        PutLogonWord(body, kItemError, valid ? play->errorWord : kErrorMalformedLogon);
        const PcHeader h = AnswerHeader(c.header, kClassRefusal, 0, static_cast<uint32_t>(body.size()));
        // The refusal is queued without the play, so it goes out at once and the connection stays
        // logged off.
        Send(c, h, std::move(body), std::nullopt);
        return;
    }
    // Skips 0 after the counter wraps, so a logged-on connection never has log-on id 0.
    if (nextLogonId == 0) nextLogonId = 1;
    c.logonId = nextLogonId++;
    c.loggedOn = true;
    std::vector<uint8_t> body;
    // Users get the same listener address for both channels; a channel gets a job-data session
    // that serves its later requests.
    if (user) {
        PutLogonWord(body, kItemChannel0Address, channelAddress);
        PutLogonWord(body, kItemChannel1Address, channelAddress);
    } else {
        c.session = std::make_unique<JobDataSession>(jobs);
    }
    const PcHeader h = AnswerHeader(c.header, kClassAnswer, c.logonId, static_cast<uint32_t>(body.size()));
    // The play is passed on so Send can distort the answer; the connection counts as logged on
    // even when that answer is mangled or delayed.
    Send(c, h, std::move(body), play);
}

void StandinServer::Impl::Request(Connection& c)
{
    if (!c.session) return;  // data on the user-server connection: nothing asks for it
    // The first body byte is the command a play can match; an empty body matches only plays with
    // command -1.
    const int command = c.body.empty() ? -1 : c.body[0];
    const std::optional<Play> play = TakePlay(PlayOn::Request, c.type, command);
    if (play && play->action == PlayAction::Close) {
        c.dead = true;
        return;
    }
    if (play && play->action == PlayAction::Silent) return;
    std::vector<uint8_t> reply = HandleJobData(*c.session, c.body.data(), c.body.size());
    const PcHeader h = AnswerHeader(c.header, kFlagData | kClassAnswer, c.logonId, static_cast<uint32_t>(reply.size()));
    Send(c, h, std::move(reply), play);
}

// Encodes header and body into one Output after the play changes them. Refuse and ErrorClass
// replace the low two flag bits with the refusal class, HugeLength sends the header alone, CutHalf
// keeps half the body and closes after it, and Delay moves the due time. Silent and Close have no
// effect here, because both callers return before calling Send.
void StandinServer::Impl::Send(Connection& c, PcHeader h, std::vector<uint8_t> body, const std::optional<Play>& play)
{
    Output o;
    o.due = Clock::now();
    if (play) {
        switch (play->action) {
        case PlayAction::OtherType: h.type = OtherType(h.type); break;
        case PlayAction::Refuse:
        case PlayAction::ErrorClass: h.flags = static_cast<uint8_t>((h.flags & ~0x03) | kClassRefusal); break;
        case PlayAction::HugeLength:
            h.length = kHugeLength;
            body.clear();
            break;
        case PlayAction::CutHalf:
            // For example, a 7-byte body keeps 3 bytes while the header still announces 7.
            body.resize(body.size() / 2);
            o.closeAfter = true;
            break;
        case PlayAction::Delay: o.due += std::chrono::milliseconds(play->delayMs); break;
        case PlayAction::Silent:
        case PlayAction::Close: break;
        }
    }
    o.bytes.resize(kPcHeaderSize);
    EncodePcHeader(h, o.bytes.data());
    o.bytes.insert(o.bytes.end(), body.begin(), body.end());
    c.outBytes += o.bytes.size();
    c.out.push_back(std::move(o));
}

// Writes due answers in order until one is not fully taken. outSent keeps the position in the
// front answer across passes, and a send that takes 0 bytes leaves the rest for a pass that polls
// for POLLOUT.
void StandinServer::Impl::Flush(Connection& c, Clock::time_point now)
{
    while (c.Ready(now)) {
        Output& o = c.out.front();
        const long r = net::SendSome(c.fd, o.bytes.data() + c.outSent, o.bytes.size() - c.outSent);
        if (r < 0) {
            c.dead = true;
            return;
        }
        c.outSent += static_cast<size_t>(r);
        if (c.outSent < o.bytes.size()) return;  // the rest when the socket takes it
        const bool close = o.closeAfter;
        c.outBytes -= o.bytes.size();
        c.out.pop_front();
        c.outSent = 0;
        // After a CutHalf answer has fully left, the peer sees a short message and then the close.
        if (close) {
            c.dead = true;
            return;
        }
    }
}

}  // namespace zep::standin
