#include "PcMsgHeader.h"

#include "zep/ByteOrder.h"

namespace zep::standin {

PcHeader DecodePcHeader(const uint8_t* p)
{
    PcHeader h;
    h.type = p[0];
    h.flags = p[1];
    h.word2 = GetLe16(p + 2);
    h.logonId = GetLe32(p + 4);
    h.sequence = GetLe16(p + 8);
    h.byte10 = p[10];
    h.byte11 = p[11];
    h.length = GetLe32(p + 12);
    return h;
}

void EncodePcHeader(const PcHeader& h, uint8_t* p)
{
    p[0] = h.type;
    p[1] = h.flags;
    PutLe16(p + 2, h.word2);
    PutLe32(p + 4, h.logonId);
    PutLe16(p + 8, h.sequence);
    p[10] = h.byte10;
    p[11] = h.byte11;
    PutLe32(p + 12, h.length);
}

PcHeader AnswerHeader(const PcHeader& request, uint8_t flags, uint32_t logonId, uint32_t length)
{
    PcHeader a;
    a.type = request.type;
    a.flags = flags;
    a.logonId = logonId;
    a.sequence = request.sequence;
    a.length = length;
    return a;
}

HeaderVerdict JudgeHeader(const PcHeader& h, uint8_t connectionType, bool loggedOn, uint32_t logonId)
{
    if (h.length > kPcMaxBody) return HeaderVerdict::Refuse;
    if ((h.flags & (kFlagData | kFlagClose)) == (kFlagData | kFlagClose)) return HeaderVerdict::Refuse;
    // The word at 2-3: bit 15 clear in requests, bit 14 in answers, bit 13 always.
    const uint8_t cls = h.MessageClass();
    if (h.word2 & 0x2000) return HeaderVerdict::Refuse;
    if (cls <= kClassRequest && (h.word2 & 0x8000)) return HeaderVerdict::Refuse;
    if (cls >= kClassRefusal && (h.word2 & 0x4000)) return HeaderVerdict::Refuse;

    if (connectionType == 0) {
        // A connection's first message is its log-on request; its type byte
        // says which server the peer wants.
        if (!IsConnectionType(h.type) || !h.IsLogon() || cls != kClassRequest) return HeaderVerdict::Refuse;
        return HeaderVerdict::Logon;
    }
    if (h.type == kTypeKeepAlive && loggedOn) return HeaderVerdict::Ignore;
    if (h.type != connectionType) return HeaderVerdict::Refuse;
    if (h.IsLogon()) {
        // A new log-on only after a refused one; never a second one.
        return !loggedOn && cls == kClassRequest ? HeaderVerdict::Logon : HeaderVerdict::Refuse;
    }
    if (!loggedOn || h.logonId != logonId) return HeaderVerdict::Refuse;
    if (h.IsClose()) return HeaderVerdict::Close;
    return cls == kClassRequest ? HeaderVerdict::Data : HeaderVerdict::Ignore;
}

}  // namespace zep::standin
