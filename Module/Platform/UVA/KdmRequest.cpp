// Job-data request writer and reply scan.
#include "KdmRequest.h"

#include <algorithm>
#include <cstring>

#include "zep/ByteOrder.h"

namespace kdm {

// Built once on first use; a longest of 0, as for DATA, lets a value of any length pass the scan.
const std::vector<ReplyTag>& ReplyTags()
{
    static const std::vector<ReplyTag> tags = {
        {kTagDataId, "DATAID", 4},
        {kTagData, "DATA", 0},
        {kTagFilterId, "FILTERID", 4},
        {kTagRecordCount, "FILTERRESNUM", 4},
        {kTagSkipped, "", 4},
    };
    return tags;
}

const ReplyTag* FindReplyTag(uint8_t tag)
{
    for (const ReplyTag& t : ReplyTags())
        if (t.tag == tag) return &t;
    return nullptr;
}

// ---- Builder ----------------------------------------------------------------

void RequestBuilder::Byte(uint8_t tag, uint32_t value)
{
    // Only the low byte is sent: 0x1234 becomes one byte 0x34.
    entries_.push_back({Op::Item, tag, std::string(1, static_cast<char>(value & 0xFF))});
}

void RequestBuilder::Text(uint8_t tag, const char* text) { entries_.push_back({Op::Item, tag, text ? text : ""}); }

void RequestBuilder::Bytes(uint8_t tag, const uint8_t* value, uint32_t n)
{
    // The n bytes are taken as they are, NUL bytes included.
    entries_.push_back({Op::Item, tag, std::string(reinterpret_cast<const char*>(value), n)});
}

void RequestBuilder::Id(uint8_t tag, uint32_t id)
{
    uint8_t b[4];
    zep::PutLe32(b, id);
    Bytes(tag, b, 4);
}

void RequestBuilder::Open(uint8_t tag) { entries_.push_back({Op::Open, tag, {}}); }
void RequestBuilder::Close() { entries_.push_back({Op::Close, 0, {}}); }

// Close entries write no bytes and add nothing; each Open adds its 5-byte group head. The sum is
// clamped to 32 bits.
uint32_t RequestBuilder::ItemLength() const
{
    uint64_t n = 0;
    for (const Entry& e : entries_)
        if (e.op != Op::Close) n += kItemHead + e.value.size();
    return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

// Follows the placement Write uses: the 57-byte head starts the first block, and an item that
// would end past kBlockData starts a new block at offset 0, its whole size counted there.
uint32_t RequestBuilder::BlockCount() const
{
    uint32_t blocks = 1;
    uint64_t used = kHeadSize;
    for (const Entry& e : entries_) {
        if (e.op == Op::Close) continue;
        const uint64_t size = kItemHead + e.value.size();
        if (used + size > kBlockData) {
            ++blocks;
            used = 0;
        }
        used += size;
    }
    return blocks;
}

uint32_t RequestBuilder::LargestItem() const
{
    uint64_t n = 0;
    for (const Entry& e : entries_)
        if (e.op != Op::Close) n = std::max<uint64_t>(n, kItemHead + e.value.size());
    return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

bool RequestBuilder::Write(MsgBlock* chain, uint16_t queueFlag, uint32_t module, uint32_t stamp,
                           uint8_t command) const
{
    if (!chain) return false;
    // Every block's data pointer is set to its own storage and fully zeroed before writing, so
    // group heads start with length 0 and unused bytes are 0.
    for (MsgBlock* b = chain; b; b = b->pst_next) {
        b->pst_data = b->Data();
        std::memset(b->pst_data, 0, kBlockData);
        b->us_size = 0;
    }
    uint8_t* head = chain->pst_data;
    zep::PutLe16(head + kOffQueueFlag, queueFlag);
    zep::PutLe32(head + kOffModule, module);
    zep::PutLe32(head + kOffStamp, stamp);
    head[kOffCommand] = command;
    // The item length comes from the entries, so it is written before any item is placed.
    zep::PutLe32(head + kOffItemLength, ItemLength());

    struct Group {
        uint8_t* head = nullptr;
        uint32_t length = 0;
    };
    // outer and inner point at the heads of the open groups so that Close can patch each length in
    // place, even after the writing has moved on to a later block.
    Group outer, inner;
    MsgBlock* cur = chain;
    uint32_t pos = kHeadSize;
    // When the size does not fit the rest of the block, room records the block's used bytes, moves
    // to the next block at offset 0, and answers false only when the chain has ended.
    auto room = [&](uint32_t size) {
        if (pos + size <= kBlockData) return true;
        cur->us_size = static_cast<uint16_t>(pos);
        cur = cur->pst_next;
        pos = 0;
        return cur != nullptr;
    };
    for (const Entry& e : entries_) {
        switch (e.op) {
        case Op::Item: {
            const uint32_t n = static_cast<uint32_t>(e.value.size());
            // An item larger than a whole block could not fit even an empty one, so it is refused
            // before room takes another block.
            if (kItemHead + static_cast<uint64_t>(n) > kBlockData || !room(kItemHead + n)) return false;
            uint8_t* p = cur->pst_data + pos;
            p[0] = e.tag;
            zep::PutLe32(p + 1, n);
            if (n) std::memcpy(p + kItemHead, e.value.data(), n);
            pos += kItemHead + n;
            // An item inside a nested group counts toward both lengths; the inner group's own head
            // was already added to outer when it opened.
            if (outer.head) outer.length += kItemHead + n;
            if (inner.head) inner.length += kItemHead + n;
            break;
        }
        case Op::Open: {
            if (!room(kItemHead)) return false;
            uint8_t* p = cur->pst_data + pos;
            p[0] = e.tag;
            zep::PutLe32(p + 1, 0);
            pos += kItemHead;
            // The head is written with length 0; its Close puts the real length in. A group's own
            // head is not part of its length.
            if (!outer.head) outer = {p, 0};
            else if (!inner.head) {
                outer.length += kItemHead;
                inner = {p, 0};
            }
            break;
        }
        case Op::Close:
            // Close ends the innermost open group first, then the outer one.
            if (inner.head) {
                zep::PutLe32(inner.head + 1, inner.length);
                inner = {};
            } else if (outer.head) {
                zep::PutLe32(outer.head + 1, outer.length);
                outer = {};
            }
            break;
        }
    }
    // The last block written gets its used bytes; blocks after it keep size 0.
    cur->us_size = static_cast<uint16_t>(pos);
    return true;
}

// ---- Reading a chain --------------------------------------------------------

uint32_t UsedBytes(const MsgBlock* b)
{
    // Pool 1 blocks hold CMM_SMALL_DATA bytes and all others CMM_LARGE_DATA; clamping us_size
    // keeps every reader inside the block's storage.
    const uint32_t cap = b->us_poolNo == 1 ? CMM_SMALL_DATA : CMM_LARGE_DATA;
    return std::min<uint32_t>(b->us_size, cap);
}

uint64_t ChainLength(const MsgBlock* chain)
{
    uint64_t n = 0;
    for (const MsgBlock* b = chain; b; b = b->pst_next) n += UsedBytes(b);
    return n;
}

bool Seek(const MsgBlock* chain, uint64_t offset, Cursor& at)
{
    at = {chain, 0};
    if (!chain) return false;
    return Skip(at, offset);
}

bool Skip(Cursor& at, uint64_t n)
{
    while (at.block) {
        // The min keeps left at 0, not wrapped, when pos is already past the used bytes.
        const uint32_t left = UsedBytes(at.block) - std::min(at.pos, UsedBytes(at.block));
        // When n equals left, the cursor stays at the block's end; the next Skip or Copy finds 0
        // left there and moves on to the next block.
        if (n <= left) {
            at.pos += static_cast<uint32_t>(n);
            return true;
        }
        n -= left;
        at.block = at.block->pst_next;
        at.pos = 0;
    }
    return false;
}

uint32_t Copy(Cursor at, uint8_t* out, uint32_t n)
{
    uint32_t done = 0;
    // The cursor is a copy, so the caller's position does not move; Read copies first and only
    // then advances with Skip.
    while (at.block && done < n) {
        const uint32_t used = UsedBytes(at.block);
        const uint32_t left = used - std::min(at.pos, used);
        const uint32_t take = std::min(left, n - done);
        if (take) std::memcpy(out + done, at.block->pst_data + at.pos, take);
        done += take;
        at.block = at.block->pst_next;
        at.pos = 0;
    }
    return done;
}

bool Read(Cursor& at, uint8_t* out, uint32_t n)
{
    if (Copy(at, out, n) != n) return false;
    return Skip(at, n);
}

namespace {

bool ReadAt(const MsgBlock* chain, uint32_t offset, uint8_t* out, uint32_t n)
{
    Cursor at;
    return Seek(chain, offset, at) && Read(at, out, n);
}

}  // namespace

bool ReadLe32(const MsgBlock* chain, uint32_t offset, uint32_t& v)
{
    uint8_t b[4];
    if (!ReadAt(chain, offset, b, 4)) return false;
    v = zep::GetLe32(b);
    return true;
}

bool ReadBe32(const MsgBlock* chain, uint32_t offset, uint32_t& v)
{
    uint8_t b[4];
    if (!ReadAt(chain, offset, b, 4)) return false;
    v = zep::GetBe32(b);
    return true;
}

bool ReadByte(const MsgBlock* chain, uint32_t offset, uint8_t& v) { return ReadAt(chain, offset, &v, 1); }

bool ScanReply(const MsgBlock* reply, uint8_t tag, Found& found)
{
    uint32_t itemLength = 0;
    // A missing or zero item length means the reply has no items to scan.
    if (!ReadLe32(reply, kOffItemLength, itemLength) || itemLength == 0) return false;
    Cursor at;
    if (!Seek(reply, kHeadSize, at)) return false;
    uint64_t consumed = 0;
    while (consumed < itemLength) {
        uint8_t head[kItemHead];
        if (!Read(at, head, kItemHead)) return false;
        const uint32_t length = zep::GetLe32(head + 1);
        consumed += kItemHead;
        // consumed counts the heads and the values passed over; a value reaching beyond the stated
        // item length ends the scan.
        if (consumed + length > itemLength) return false;
        const ReplyTag* rule = FindReplyTag(head[0]);
        // Any tag missing from ReplyTags ends the scan, since its value cannot be checked.
        if (!rule || (rule->longest && length > rule->longest)) return false;
        if (head[0] == tag) {
            // The cursor points at the value's first byte, past the 5-byte head.
            found.value = at;
            found.length = length;
            return true;
        }
        if (!Skip(at, length)) return false;
        consumed += length;
    }
    return false;
}

uint32_t SmallValue(const Found& f)
{
    uint8_t b[4] = {};
    // Example: a 2-byte value 0x34 0x12 gives 0x1234; a value longer than 4 bytes gives its first
    // four, and an empty one gives 0.
    Copy(f.value, b, std::min<uint32_t>(f.length, 4));
    return zep::GetLe32(b);
}

}  // namespace kdm
