/*
 * Encodes and decodes the COMAPI header and its two 16-byte addresses in big-endian byte order,
 * and builds a response header from a command header. ComapiMessageFits checks a block chain
 * against the header's declared length. ComapiCheckRequestId and ComapiRequestSlots::Claimed split
 * a request id into an index and a generation and check both. A static table maps error codes to
 * rows. ComapiResponseList threads received responses through the blocks' own queue pointers until
 * Take unlinks one by request id.
 */
#include "link/Comapi.h"

#include "zep/ByteOrder.h"

using zep::GetBe16;
using zep::GetBe32;
using zep::PutBe16;
using zep::PutBe32;

// Bytes 0 to 7 are the kind, six reserved bytes and the module mask. Bytes 8 to 15 are the host
// and the connection, each 32-bit big-endian.
void EncodeComapiAddress(const ComapiAddress& a, uint8_t out[16])
{
    out[0] = a.kind;
    for (int i = 0; i < 6; ++i) out[1 + i] = a.reserved[i];
    out[7] = a.moduleMask;
    PutBe32(out + 8, a.host);
    PutBe32(out + 12, a.connection);
}

ComapiAddress DecodeComapiAddress(const uint8_t in[16])
{
    ComapiAddress a;
    a.kind = in[0];
    for (int i = 0; i < 6; ++i) a.reserved[i] = in[1 + i];
    a.moduleMask = in[7];
    a.host = GetBe32(in + 8);
    a.connection = GetBe32(in + 12);
    return a;
}

// The first half supplies the kind, reserved bytes and mask; the second supplies the host and the
// connection.
ComapiAddress ComapiAddressFromParts(const uint8_t part1[8], const uint8_t part2[8])
{
    uint8_t raw[16];
    for (int i = 0; i < 8; ++i) {
        raw[i] = part1[i];
        raw[8 + i] = part2[i];
    }
    return DecodeComapiAddress(raw);
}

void EncodeComapiHeader(const ComapiHeader& h, uint8_t out[COMAPI_HEADER_SIZE])
{
    out[0] = h.marker;
    out[COMAPI_OFF_TYPE] = h.requestType;
    PutBe16(out + 2, h.reserved);
    EncodeComapiAddress(h.destination, out + COMAPI_OFF_DESTINATION);
    EncodeComapiAddress(h.source, out + COMAPI_OFF_SOURCE);
    PutBe32(out + COMAPI_OFF_ROUTING, h.routing);
    PutBe32(out + COMAPI_OFF_COMMAND, h.commandCode);
    PutBe32(out + COMAPI_OFF_REQUEST, h.requestId);
    PutBe32(out + COMAPI_OFF_RESULT, h.result);
    PutBe32(out + COMAPI_OFF_DETAIL, h.resultDetail);
    PutBe32(out + COMAPI_OFF_LENGTH, h.dataLength);
}

// Fails only on a null argument or fewer than COMAPI_HEADER_SIZE bytes; the marker and type are
// not checked.
bool DecodeComapiHeader(const uint8_t* in, size_t size, ComapiHeader* h)
{
    if (!in || !h || size < COMAPI_HEADER_SIZE) return false;
    h->marker = in[0];
    h->requestType = in[COMAPI_OFF_TYPE];
    h->reserved = GetBe16(in + 2);
    h->destination = DecodeComapiAddress(in + COMAPI_OFF_DESTINATION);
    h->source = DecodeComapiAddress(in + COMAPI_OFF_SOURCE);
    h->routing = GetBe32(in + COMAPI_OFF_ROUTING);
    h->commandCode = GetBe32(in + COMAPI_OFF_COMMAND);
    h->requestId = GetBe32(in + COMAPI_OFF_REQUEST);
    h->result = GetBe32(in + COMAPI_OFF_RESULT);
    h->resultDetail = GetBe32(in + COMAPI_OFF_DETAIL);
    h->dataLength = GetBe32(in + COMAPI_OFF_LENGTH);
    return true;
}

ComapiHeader ComapiResponseTo(const ComapiHeader& command, uint32_t result, uint32_t detail, uint32_t length)
{
    // Starting from a copy keeps the routing, command code and request id, so the response carries
    // the request's id. Source and destination are then swapped.
    ComapiHeader r = command;
    r.marker = COMAPI_MARKER;
    r.requestType = COMAPI_RESPONSE;
    r.reserved = 0;
    r.destination = command.source;
    r.source = command.destination;
    r.result = result;
    r.resultDetail = detail;
    r.dataLength = length;
    return r;
}

uint64_t ComapiChainBytes(const MsgBlock* first)
{
    uint64_t n = 0;
    for (const MsgBlock* b = first; b; b = b->pst_next) n += b->us_size;
    return n;
}

// The first block must hold the whole header. The chain may be longer than the header plus
// dataLength, but not shorter. The 64-bit sum keeps a dataLength near 2^32 from wrapping.
bool ComapiMessageFits(const MsgBlock* first, ComapiHeader* h)
{
    if (!first || first->us_size < COMAPI_HEADER_SIZE) return false;
    if (!DecodeComapiHeader(first->Data(), first->us_size, h)) return false;
    return static_cast<uint64_t>(h->dataLength) + COMAPI_HEADER_SIZE <= ComapiChainBytes(first);
}

uint32_t ComapiCheckRequestId(uint32_t id)
{
    // The index is checked first, so an id with both faults reports the index error.
    if (ComapiRequestIndex(id) >= COMAPI_REQUEST_SLOTS) return COMAPI_E_REQUEST_INDEX;
    if (ComapiRequestGeneration(id) == 0) return COMAPI_E_REQUEST_GENERATION;
    return 0;
}

namespace {

// FindComapiCode searches this table linearly; each row's boolean is returned as stored.
const ComapiCodeRow kCodes[] = {
    {COMAPI_E_RELEASE_REST, true, "releasing the rest of a fully read message failed"},
    {COMAPI_E_RELEASE_READ, true, "releasing a fully read response or asynchronous command failed"},
    {COMAPI_E_RELEASE_HANDOVER, true, "releasing a message whose hand-over failed, failed too"},
    {COMAPI_E_UNLINK_ANSWERED, true, "unlinking the answered command failed"},
    {COMAPI_E_RELEASE_ANSWERED, true, "releasing the answered command failed"},
    {COMAPI_E_QUEUE_COMMAND, true, "queueing a command on its application queue failed"},
    {COMAPI_E_QUEUE_RESPONSE, true, "queueing a response on the response list failed"},
    {COMAPI_E_WAKE, true, "the wake step failed for a received response"},
    {COMAPI_E_UNLINK_RESPONSE, true, "unlinking a response from the response list failed"},
    {COMAPI_E_ORDER_WIDTH, true, "bad byte-order conversion width"},
    {COMAPI_E_SLOTS_NO_RECORD, true, "request slots set up without an error record"},
    {COMAPI_E_WAKE_NO_RECORD, true, "wake step called without an error record"},
    {COMAPI_E_RELEASE_UNCLAIMED, true, "releasing an unclaimed response failed"},
    {COMAPI_E_UNCLAIMED, false, "no request waits for the response"},
    {COMAPI_E_SLOTS_SET, false, "request slots already set up"},
    {COMAPI_E_NO_AP, false, "no application is registered for the command's group"},
    {COMAPI_E_REQUEST_TYPE, false, "unknown request type"},
    {COMAPI_E_HANDOVER, false, "handing an asynchronous command over failed"},
    {COMAPI_E_NO_ADDRESS, false, "an address part is missing"},
    {COMAPI_E_LENGTH, false, "length below 0 or above 81,920,000"},
    {COMAPI_E_NO_DATA, false, "data missing for a length above 0"},
    {COMAPI_E_NO_POINTER, false, "a required pointer argument is missing"},
    {COMAPI_E_REGISTRY_FULL, false, "the registry is full"},
    {COMAPI_E_GROUP_TWICE, false, "the group is already registered"},
    {COMAPI_E_NOT_REGISTERED, false, "the group is not registered, or the current message has another code"},
    {COMAPI_E_BUFFER_SIZE, false, "negative buffer size"},
    {COMAPI_E_NOTHING, false, "nothing waiting"},
    {COMAPI_E_NOT_IN_QUEUE, false, "answer without queue number or message, or the message is not in that queue"},
    {COMAPI_E_NO_RESPONSE, false, "no response with that RequestID"},
    {COMAPI_E_PC_PORT, false, "destination kind 0x04 with a source port below 0xC000"},
    {COMAPI_E_REQUEST_INDEX, false, "RequestID index 10 or more"},
    {COMAPI_E_REQUEST_GENERATION, false, "RequestID generation 0"},
    {COMAPI_E_DEST_KIND, false, "unknown destination kind"},
    {COMAPI_E_DEST_HOST, false, "the destination host does not suit the kind"},
    {COMAPI_E_SOURCE_KIND, false, "the source kind is not 0x80"},
    {COMAPI_E_NO_BLOCKS, false, "no message blocks"},
};

}  // namespace

std::span<const ComapiCodeRow> ComapiCodes() { return kCodes; }

const ComapiCodeRow* FindComapiCode(uint32_t code)
{
    // The first matching row wins; an unknown code yields nullptr.
    for (const ComapiCodeRow& r : kCodes)
        if (r.code == code) return &r;
    return nullptr;
}

// Appends at the tail in constant time. The block's queue pointers are overwritten, so it must not
// be in another list.
void ComapiResponseList::Append(MsgBlock* msg)
{
    msg->pst_qnext = nullptr;
    msg->pst_qprev = last_;
    if (last_) last_->pst_qnext = msg;
    else first_ = msg;
    last_ = msg;
}

uint32_t ComapiResponseList::Take(uint32_t requestId, MsgBlock** out)
{
    // An empty list answers COMAPI_E_NOTHING, as opposed to COMAPI_E_NO_RESPONSE when no block
    // matches.
    if (!first_) return COMAPI_E_NOTHING;
    for (MsgBlock* m = first_; m; m = m->pst_qnext) {
        // Blocks too short to hold a header are skipped. The id is read big-endian at
        // COMAPI_OFF_REQUEST.
        if (m->us_size < COMAPI_HEADER_SIZE || GetBe32(m->Data() + COMAPI_OFF_REQUEST) != requestId) continue;
        if (m->pst_qprev) m->pst_qprev->pst_qnext = m->pst_qnext;
        else first_ = m->pst_qnext;
        if (m->pst_qnext) m->pst_qnext->pst_qprev = m->pst_qprev;
        else last_ = m->pst_qprev;
        // The first match is unlinked from both neighbours, and its own pointers are cleared
        // before it is handed out.
        m->pst_qnext = m->pst_qprev = nullptr;
        *out = m;
        return 0;
    }
    return COMAPI_E_NO_RESPONSE;
}

uint32_t ComapiRequestSlots::Init()
{
    // A non-zero count means the slots are already set up; they are initialised once only.
    if (count_) return COMAPI_E_SLOTS_SET;
    for (uint32_t i = 0; i < COMAPI_REQUEST_SLOTS; ++i) {
        slots_[i] = ComapiRequestSlot{};
        slots_[i].index = static_cast<uint16_t>(i);
        slots_[i].eventFlag = static_cast<uint16_t>(firstFlag_ + i);
    }
    // Generation numbering starts at 1, matching ComapiCheckRequestId's refusal of generation 0.
    nextGeneration_ = 1;
    count_ = COMAPI_REQUEST_SLOTS;
    return 0;
}

ComapiRequestSlot* ComapiRequestSlots::Claimed(uint32_t requestId)
{
    const uint16_t index = ComapiRequestIndex(requestId);
    if (!count_ || index >= COMAPI_REQUEST_SLOTS) return nullptr;
    ComapiRequestSlot& s = slots_[index];
    // Generation 0 marks a free slot. A generation other than the id's means a stale id, so both
    // answer null, as do an index out of range and slots not yet set up.
    if (s.generation == 0 || s.generation != ComapiRequestGeneration(requestId)) return nullptr;
    return &s;
}
