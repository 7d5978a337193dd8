// Helpers of the job-data client tests: byte builders for replies and NC
// data, chains from bytes, and an exchange that records each request and
// answers from a script instead of the queues.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KdmClient.h"
#include "KdmRequest.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"

namespace kdmtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline void Add(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

inline Bytes Item(uint8_t tag, const Bytes& value)
{
    Bytes b{tag};
    Add(b, Le32(static_cast<uint32_t>(value.size())));
    Add(b, value);
    return b;
}

// A reply head (57 bytes) and its items; the item length may be given.
inline Bytes Reply(uint32_t stamp, uint8_t result, const Bytes& items, uint8_t ack = 0x43,
                   uint32_t itemLength = 0xFFFFFFFF)
{
    Bytes r(kdm::kHeadSize, 0);
    zep::PutLe32(r.data() + kdm::kOffStamp, stamp);
    r[kdm::kOffAck] = ack;
    zep::PutBe32(r.data() + kdm::kOffResult, result);
    zep::PutLe32(r.data() + kdm::kOffItemLength,
                 itemLength == 0xFFFFFFFF ? static_cast<uint32_t>(items.size()) : itemLength);
    Add(r, items);
    return r;
}

// A chain of pool-2 blocks holding the bytes, `per` bytes a block.
inline MsgBlock* Chain(const Bytes& bytes, uint32_t per = 4096)
{
    const uint32_t n = bytes.empty() ? 1 : static_cast<uint32_t>((bytes.size() + per - 1) / per);
    MsgBlock* chain = nullptr;
    ErrRec e;
    if (!CMM_GetMem(1, 2, n, &chain, &e)) return nullptr;
    size_t at = 0;
    for (MsgBlock* b = chain; b; b = b->pst_next) {
        b->pst_data = b->Data();
        const size_t take = std::min<size_t>(per, bytes.size() - at);
        if (take) std::memcpy(b->pst_data, bytes.data() + at, take);
        b->us_size = static_cast<uint16_t>(take);
        at += take;
    }
    return chain;
}

inline Bytes Flatten(const MsgBlock* chain, std::vector<uint16_t>* sizes = nullptr)
{
    Bytes out;
    for (const MsgBlock* b = chain; b; b = b->pst_next) {
        out.insert(out.end(), b->pst_data, b->pst_data + b->us_size);
        if (sizes) sizes->push_back(b->us_size);
    }
    return out;
}

// The scripted exchange: every request is recorded; the answer function
// gets the request and returns the reply bytes (empty: the exchange fails
// with failCode).
struct Script {
    std::vector<Bytes> requests;
    std::vector<std::vector<uint16_t>> sizes;
    std::function<Bytes(const Bytes&)> answer;
    uint32_t failCode = 0xE004;
    uint32_t replyBlock = 4096;
};

inline Script& TheScript()
{
    static Script s;
    return s;
}

inline int ScriptedExchange(uint32_t, MsgBlock* request, uint32_t, MsgBlock** reply, ErrRec* err)
{
    Script& s = TheScript();
    s.sizes.emplace_back();
    s.requests.push_back(Flatten(request, &s.sizes.back()));
    ErrRec e;
    CMM_RelMem(request, &e);
    const Bytes answer = s.answer ? s.answer(s.requests.back()) : Bytes{};
    if (answer.empty()) {
        ErrSet(err, s.failCode);
        return 0;
    }
    *reply = Chain(answer, s.replyBlock);
    return 1;
}

inline uint32_t StampOf(const Bytes& request) { return zep::GetLe32(request.data() + kdm::kOffStamp); }

// The relay's own failure reply to a request, as the base writes it: the
// request's first 32 bytes with the channel id (0 for a first word of 0, else
// 1) over the first word, words 4 and 8 exchanged, the code at 16, 0 at 20.
inline Bytes RelayFailure(const Bytes& request, uint32_t code)
{
    Bytes r(request.begin(), request.begin() + 32);
    zep::PutLe16(r.data(), (request[0] | request[1]) ? 1 : 0);
    std::swap_ranges(r.begin() + 4, r.begin() + 8, r.begin() + 8);
    zep::PutLe32(r.data() + 16, code);
    zep::PutLe32(r.data() + 20, 0);
    return r;
}

// NC data: a section element and its parts.
inline Bytes Section(uint8_t level, uint8_t kind, const std::string& name, const Bytes& body)
{
    Bytes b{static_cast<uint8_t>(0x10 + level), kind};
    Add(b, Le32(static_cast<uint32_t>(1 + name.size() + body.size())));
    b.push_back(static_cast<uint8_t>(name.size()));
    Add(b, Str(name));
    Add(b, body);
    return b;
}
inline Bytes Column(const std::string& name)
{
    Bytes b{0x30, static_cast<uint8_t>(name.size())};
    Add(b, Str(name));
    return b;
}
inline Bytes Value(const std::string& v, uint8_t code = 0x40)
{
    Bytes b{code, static_cast<uint8_t>(v.size())};
    Add(b, Str(v));
    return b;
}
inline Bytes SingleItem(const std::string& name, const std::string& v, uint8_t code = 0x20)
{
    Bytes b{code, static_cast<uint8_t>(name.size())};
    Add(b, Str(name));
    b.push_back(static_cast<uint8_t>(v.size()));
    Add(b, Str(v));
    return b;
}

}  // namespace kdmtest
