// The 16-byte header in front of every message between the base process and
// the user and job servers, and the rules by which a server takes a received
// header: which connection it opens, which it ignores, which it refuses.
//
// Layout (multi-byte fields least significant byte first):
//   0 type byte (0x80 user server, 0x82 / 0x84 job channels, 0x8F keep-alive)
//   1 flags: bits 1-0 class (1 request, 2 refusal, 3 answer), bit 6 data, bit 7 close
//   2 16-bit word, 0 in what we send
//   4 log-on id (4 bytes)
//   8 sequence number
//  10 1, 11 0
//  12 body length
#pragma once
#include <cstddef>
#include <cstdint>

namespace zep::standin {

constexpr size_t kPcHeaderSize = 16;
constexpr uint32_t kPcMaxBody = 0x300000;

constexpr uint8_t kTypeUser = 0x80;
constexpr uint8_t kTypeChannel0 = 0x82;
constexpr uint8_t kTypeChannel1 = 0x84;
constexpr uint8_t kTypeKeepAlive = 0x8F;

constexpr uint8_t kFlagData = 0x40;
constexpr uint8_t kFlagClose = 0x80;
constexpr uint8_t kClassRequest = 1;
constexpr uint8_t kClassRefusal = 2;
constexpr uint8_t kClassAnswer = 3;

struct PcHeader {
    uint8_t type = 0;
    uint8_t flags = 0;
    uint16_t word2 = 0;
    uint32_t logonId = 0;  // the 4 raw bytes, least significant first
    uint16_t sequence = 0;
    uint8_t byte10 = 1;
    uint8_t byte11 = 0;
    uint32_t length = 0;

    uint8_t MessageClass() const { return flags & 0x03; }
    bool IsData() const { return (flags & kFlagData) != 0; }
    bool IsClose() const { return (flags & kFlagClose) != 0; }
    bool IsLogon() const { return (flags & (kFlagData | kFlagClose)) == 0; }
};

PcHeader DecodePcHeader(const uint8_t* p);  // kPcHeaderSize bytes
void EncodePcHeader(const PcHeader& h, uint8_t* p);

// An answer to a request: the request's type and sequence, bytes 2-3 zero,
// bytes 10-11 = 1, 0.
PcHeader AnswerHeader(const PcHeader& request, uint8_t flags, uint32_t logonId, uint32_t length);

inline bool IsConnectionType(uint8_t t) { return t == kTypeUser || t == kTypeChannel0 || t == kTypeChannel1; }

// What a server does with a received header.
enum class HeaderVerdict {
    Logon,      // a log-on request (class 1)
    Data,       // a data request (class 1) on a logged-on connection
    Close,      // the peer closes its log-on
    Ignore,     // keep-alive, or a data message that is not a request: read and drop
    Refuse,     // broken header: close the connection
};

// connectionType is 0 before the connection's first header, else the type byte
// its first header gave; loggedOn and logonId are the connection's.
HeaderVerdict JudgeHeader(const PcHeader& h, uint8_t connectionType, bool loggedOn, uint32_t logonId);

}  // namespace zep::standin
