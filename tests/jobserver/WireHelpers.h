// Test helpers for the stand-in servers, written from the message layouts
// rather than from the servers' code: a job-data request writer, a reply and
// NC data reader, and a blocking TCP peer with time-outs.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes that already exist, least significant first, and never grows the buffer.
// For example, 0x12345678 at offset 5 gives 78 56 34 12 at offsets 5 to 8.
inline void Le32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Reads back what Le32 writes. The caller must make sure that at+3 is in range.
inline uint32_t GetLe32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Takes a by value so it can append to the copy and return it.
inline Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A job-data request tail: command, result word 0, item length, items.
class Request {
public:
    // Reserves the 9-byte prefix. Byte 0 holds the command, bytes 1 to 4 hold the result word 0,
    // and bytes 5 to 8 hold the item length, which Done fills in.
    explicit Request(uint8_t command) : b_(9, 0) { b_[0] = command; }
    // Each item is a tag byte, a four-byte little-endian length and then the value, so it adds 5
    // bytes plus the value size.
    Request& Item(uint8_t tag, const Bytes& v)
    {
        b_.push_back(tag);
        b_.resize(b_.size() + 4);
        Le32(b_, b_.size() - 4, static_cast<uint32_t>(v.size()));
        b_.insert(b_.end(), v.begin(), v.end());
        return *this;
    }
    Request& Byte(uint8_t tag, uint8_t v) { return Item(tag, Bytes{v}); }
    Request& Str(uint8_t tag, const std::string& s) { return Item(tag, Text(s)); }
    Request& Word(uint8_t tag, uint32_t v)
    {
        Bytes w(4);
        Le32(w, 0, v);
        return Item(tag, w);
    }
    // Records where the container's tag sits and writes it with length 0. Close later replaces
    // that length.
    Request& Open(uint8_t tag)
    {
        open_.push_back(b_.size());
        return Item(tag, {});
    }
    // Closes the most recently opened container. Each Close must match an earlier Open.
    Request& Close()
    {
        const size_t at = open_.back();
        open_.pop_back();
        // The length counts everything written after the container's 5-byte tag and length. For
        // example, Open at offset 9 followed by one Byte item leaves the size at 20, giving
        // 20-9-5=6.
        Le32(b_, at + 1, static_cast<uint32_t>(b_.size() - at - 5));
        return *this;
    }
    Bytes Done()
    {
        // Counts every byte after the 9-byte prefix. Done returns a copy, and a container that is
        // still open keeps the length 0.
        Le32(b_, 5, static_cast<uint32_t>(b_.size() - 9));
        return b_;
    }

private:
    Bytes b_;
    std::vector<size_t> open_;
};

struct Reply {
    uint8_t command = 0;
    uint32_t resultWord = 0;  // read most significant byte first
    std::vector<std::pair<uint8_t, Bytes>> items;
    bool ok = false;  // the layout held

    // Returns the first item with the tag. The pointer refers into items and stays valid only
    // while items is not changed.
    const Bytes* Find(uint8_t tag) const
    {
        for (const auto& [t, v] : items)
            if (t == tag) return &v;
        return nullptr;
    }
    uint32_t Word(uint8_t tag) const
    {
        const Bytes* v = Find(tag);
        // A missing item, or one that is not four bytes long, reads as 0xFFFFFFFF. That value
        // cannot be told apart from a stored 0xFFFFFFFF.
        return v && v->size() == 4 ? GetLe32(*v, 0) : 0xFFFFFFFF;
    }
};

// Splits only the top level of items. A nested container comes back as one item holding its raw
// bytes. ok stays false on any layout break, and items read before the break are kept.
inline Reply ReadReply(const Bytes& b)
{
    Reply r;
    if (b.size() < 9) return r;
    r.command = b[0];
    r.resultWord = (uint32_t(b[1]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 8) | b[4];
    const uint32_t len = GetLe32(b, 5);
    // The declared length must match the bytes after the prefix exactly. Both trailing bytes and
    // missing bytes are rejected.
    if (len != b.size() - 9) return r;
    size_t pos = 9;
    while (pos < b.size()) {
        if (b.size() - pos < 5) return r;
        const uint8_t tag = b[pos];
        const uint32_t n = GetLe32(b, pos + 1);
        pos += 5;
        if (n > b.size() - pos) return r;
        r.items.emplace_back(tag, Bytes(b.begin() + pos, b.begin() + pos + n));
        pos += n;
    }
    r.ok = true;
    return r;
}

// NC data read the way the module side reads it: every table section with
// its full path, columns and records.
struct NcTable {
    std::string path;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> records;
};

// Walks nested sections whose tag 0x10 to 0x1F gives the level. names[] holds the current name at
// each level so a table's full path can be built. len counts from byte 6, which takes in the name
// length byte, the name and the body. On false, out keeps the tables already read.
inline bool ReadNc(const Bytes& d, std::vector<NcTable>& out)
{
    std::string names[16];
    size_t pos = 0;
    while (pos < d.size()) {
        if (d.size() - pos < 7) return false;
        const uint8_t tag = d[pos];
        if (tag < 0x10 || tag > 0x1F) return false;
        const int level = tag - 0x10;
        const int kind = d[pos + 1] & 3;
        const uint32_t len = GetLe32(d, pos + 2);
        const uint8_t nameLen = d[pos + 6];
        if (len < 1u + nameLen || d.size() - pos - 6 < len) return false;
        names[level] = std::string(d.begin() + pos + 7, d.begin() + pos + 7 + nameLen);
        // Clears the deeper levels so that a later sibling does not inherit stale names from the
        // previous branch.
        for (int l = level + 1; l < 16; ++l) names[l].clear();
        const size_t bodyStart = pos + 7 + nameLen;
        const size_t bodyEnd = pos + 6 + len;
        if (kind == 0) {
            // A kind-0 section is a group. Its children are read as the sections that follow, so
            // pos does not jump to bodyEnd.
            pos = bodyStart;  // children follow
            continue;
        }
        if (kind != 2) return false;
        NcTable t;
        for (int l = 0; l <= level; ++l)
            if (!names[l].empty()) t.path += (t.path.empty() ? "" : ".") + names[l];
        size_t p = bodyStart;
        // Column names come first, each as 0x30, a one-byte length and the name.
        while (bodyEnd - p >= 2 && d[p] == 0x30) {
            t.columns.emplace_back(d.begin() + p + 2, d.begin() + p + 2 + d[p + 1]);
            p += 2 + d[p + 1];
        }
        std::vector<std::string> rec;
        while (p < bodyEnd) {
            const uint8_t k = d[p];
            // 0x4F ends a record. Empty records are dropped, so two 0x4F bytes in a row add
            // nothing.
            if (k == 0x4F) {
                if (!rec.empty()) t.records.push_back(rec);
                rec.clear();
                ++p;
                continue;
            }
            // The value marker sets the width of the length that follows: 0x40 one byte, 0x41 two
            // bytes, 0x42 four bytes, all little-endian. For example, 41 05 00 is followed by five
            // value bytes. Any other marker fails.
            size_t w = k == 0x40 ? 1 : k == 0x41 ? 2 : k == 0x42 ? 4 : 0;
            if (!w || bodyEnd - p < 1 + w) return false;
            uint32_t n = 0;
            for (size_t i = 0; i < w; ++i) n |= uint32_t(d[p + 1 + i]) << (8 * i);
            p += 1 + w;
            if (bodyEnd - p < n) return false;
            rec.emplace_back(d.begin() + p, d.begin() + p + n);
            p += n;
        }
        // A final record with no 0x4F after it is still kept.
        if (!rec.empty()) t.records.push_back(rec);
        out.push_back(std::move(t));
        pos = bodyEnd;
    }
    return true;
}

// A 16-byte header.
inline Bytes Header(uint8_t type, uint8_t flags, uint32_t logonId, uint16_t seq, uint32_t length)
{
    // The layout is the type at 0, flags at 1, zeros at 2 and 3, the logon id at 4 to 7, the
    // sequence at 8 and 9 least significant first, a fixed 1 at 10, and the body length at 12 to
    // 15.
    Bytes h(16, 0);
    h[0] = type;
    h[1] = flags;
    Le32(h, 4, logonId);
    h[8] = static_cast<uint8_t>(seq);
    h[9] = static_cast<uint8_t>(seq >> 8);
    h[10] = 1;
    Le32(h, 12, length);
    return h;
}

inline Bytes Message(uint8_t type, uint8_t flags, uint32_t logonId, uint16_t seq, const Bytes& body)
{
    // The header's length is always taken from the body size, so the two cannot disagree.
    return Cat(Header(type, flags, logonId, seq, static_cast<uint32_t>(body.size())), body);
}

inline Bytes UserLogonItems()
{
    // Each length byte must equal its text's length: 0x0B is 11 for the user text and 0x0E is 14
    // for the logon id text. Changing a text means changing its byte too.
    return Cat(Cat(Bytes{0x33, 0x0B}, Text("zepbaseuser")), Cat(Bytes{0x40, 0x0E}, Text("zepbaselogonid")));
}
inline Bytes ChannelLogonItems()
{
    // The item 0x50 is followed by a length byte of 4 and exactly four value bytes.
    return Cat(Cat(Bytes{0x33, 0x0B}, Text("zepbaseuser")), Bytes{0x50, 0x04, 0x01, 0x00, 0x00, 0x7F});
}

constexpr int kWaitMs = 10000;  // for what must come; nothing here waits that long when it works

// A blocking client connection with time-outs.
class Peer {
public:
    explicit Peer(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(0x7F000001);
        // Connects to the loopback address. On failure fd_ is -1 and ok() reports false.
        if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Peer()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return fd_ >= 0; }
    void Shut()
    {
        // Setting fd_ to -1 stops the destructor from closing the descriptor a second time.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    bool Send(const Bytes& b)
    {
        size_t sent = 0;
        while (sent < b.size()) {
            // Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a closed
            // peer show up as false instead of raising SIGPIPE.
            const ssize_t r = send(fd_, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
            if (r <= 0) return false;
            sent += static_cast<size_t>(r);
        }
        return true;
    }

    // Reads exactly n bytes; false on end of stream or time-out.
    bool Read(size_t n, Bytes& out, int timeoutMs = kWaitMs)
    {
        // out is resized to n even when the read fails. The deadline covers all partial receives
        // together, not each one.
        out.assign(n, 0);
        size_t got = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            const ssize_t r = recv(fd_, out.data() + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

    // Reads one message: header and body.
    bool ReadMessage(Bytes& header, Bytes& body, int timeoutMs = kWaitMs)
    {
        // The body length comes from header bytes 12 to 15. The time-out applies to the header and
        // the body separately, so the whole call can wait up to twice timeoutMs.
        if (!Read(16, header, timeoutMs)) return false;
        return Read(GetLe32(header, 12), body, timeoutMs);
    }

    // True when the server closes the connection (end of stream) within the
    // time-out; bytes still in flight are read and dropped.
    bool ClosedByServer(int timeoutMs = kWaitMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            uint8_t buf[4096];
            const ssize_t r = recv(fd_, buf, sizeof buf, 0);
            // A receive of 0 (end of stream) or an error counts as closed. Data keeps being
            // dropped until then, so a server that keeps sending until the deadline yields false.
            if (r <= 0) return true;
        }
    }

private:
    int fd_ = -1;
};

}  // namespace wire
