/*
 * Decodes and builds the tail of job-data messages: a 9-byte head (command, result word most
 * significant byte first, item length least significant first), then tagged items that may nest in
 * groups. DecodeKdmRequest checks the head's item length against the body, then DecodeItems walks
 * the items recursively, checking each tag against the RequestTags table for its kind and value
 * size. KdmReply grows one byte vector item by item and rewrites the item length after each
 * append, so its bytes form a complete tail after any call.
 */
#include "KdmTail.h"

#include "zep/ByteOrder.h"

namespace zep::standin {
namespace {

// Each item starts with its tag byte and a 4-byte length, least significant byte first.
constexpr size_t kItemHead = 5;

// Decodes the items of [pos, end) into out; depth is the number of groups
// around them.
bool DecodeItems(const uint8_t* p, size_t pos, size_t end, int depth, std::vector<KdmItem>& out)
{
    while (pos < end) {
        // An item head cut short by end, whether the body's end or the enclosing group's, fails
        // the whole decode instead of being skipped.
        if (end - pos < kItemHead) return false;
        KdmItem item;
        item.tag = p[pos];
        const uint32_t len = GetLe32(p + pos + 1);
        pos += kItemHead;
        // Compared with the bytes left rather than adding len to pos, so a huge length cannot wrap
        // pos around.
        if (len > end - pos) return false;
        const TagRule* rule = FindTagRule(item.tag);
        if (!rule) return false;
        // Bit 7 of the tag must agree with the table's kind: a group tag with bit 7 set, or a
        // value tag with it clear, is malformed.
        const bool group = (item.tag & 0x80) == 0;
        if (group != (rule->kind == TagKind::Group)) return false;
        if (group) {
            // Top-level items sit at depth 0, so a group inside a group reaches depth 2 and a
            // third level is refused.
            if (depth + 1 > kKdmMaxGroupDepth) return false;
            // The children are bounded by the group's own length, so a child overrunning its group
            // fails even when the body has bytes left after it.
            if (!DecodeItems(p, pos, pos + len, depth + 1, item.children)) return false;
        } else {
            if (rule->kind == TagKind::Byte && len != 1) return false;
            if (rule->kind == TagKind::Id && len != 4) return false;
            item.value.assign(reinterpret_cast<const char*>(p + pos), len);
        }
        pos += len;
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

const std::vector<TagRule>& RequestTags()
{
    static const std::vector<TagRule> tags = {
        {kTagDataType, TagKind::Byte},   {kTagUpperType, TagKind::Byte},  {kTagBlockType, TagKind::Byte},
        {kTagFileName, TagKind::Text},   {kTagUpperName, TagKind::Text},  {kTagBlockName, TagKind::Text},
        {kTagRevision, TagKind::Text},   {kTagDataId, TagKind::Id},       {kTagNcPath, TagKind::Text},
        {kTagOpenType, TagKind::Byte},   {kTagItemName, TagKind::Text},   {kTagValue, TagKind::Text},
        {kTagOperator, TagKind::Byte},   {kTagFilterId, TagKind::Id},     {kTagCombination, TagKind::Byte},
        {kTagCondition1, TagKind::Group}, {kTagCondition2, TagKind::Group}, {kTagBlock1, TagKind::Group},
        {kTagBlock2, TagKind::Group},    {kTagFilter, TagKind::Group},
    };
    return tags;
}

const TagRule* FindTagRule(uint8_t tag)
{
    for (const TagRule& r : RequestTags())
        if (r.tag == tag) return &r;
    return nullptr;
}

KdmDecode DecodeKdmRequest(const uint8_t* p, size_t n, KdmRequest& out)
{
    // Reset first so a failed decode never leaves fields or items from an earlier request.
    out = KdmRequest{};
    if (n < kKdmTailHead) {
        // A short body still reports its command byte when it has one, so a reply can name the
        // command.
        if (n > 0) out.command = p[0];
        return KdmDecode::Short;
    }
    out.command = p[0];
    out.resultWord = GetBe32(p + 1);
    const uint32_t itemLength = GetLe32(p + 5);
    // n is at least 9 here, so the subtraction cannot wrap.
    if (itemLength != n - kKdmTailHead) return KdmDecode::Malformed;
    if (!DecodeItems(p, kKdmTailHead, n, 0, out.items)) {
        // Items decoded before the failing one are dropped, so Malformed always leaves an empty
        // list.
        out.items.clear();
        return KdmDecode::Malformed;
    }
    return KdmDecode::Ok;
}

const KdmItem* FindItem(const std::vector<KdmItem>& items, uint8_t tag)
{
    // Returns the first match at this level only; it does not look inside groups.
    for (const KdmItem& i : items)
        if (i.tag == tag) return &i;
    return nullptr;
}

KdmReply::KdmReply(uint8_t command, uint8_t code) : bytes_(kKdmTailHead, 0)
{
    bytes_[0] = command;
    // Written most significant byte first, so the code lands in byte 4, the last of the result
    // word, and bytes 1-3 stay zero.
    PutBe32(bytes_.data() + 1, code);
}

uint8_t* KdmReply::AddItemRoom(uint8_t tag, size_t n)
{
    const size_t at = bytes_.size();
    // The resize may move the buffer, so the returned pointer holds only until the next append.
    bytes_.resize(at + kItemHead + n);
    bytes_[at] = tag;
    PutLe32(bytes_.data() + at + 1, static_cast<uint32_t>(n));
    // The item length is everything after the 9-byte head, rewritten on each append.
    PutLe32(bytes_.data() + 5, static_cast<uint32_t>(bytes_.size() - kKdmTailHead));
    return bytes_.data() + at + kItemHead;
}

void KdmReply::AddItem(uint8_t tag, const uint8_t* value, size_t n)
{
    uint8_t* room = AddItemRoom(tag, n);
    for (size_t i = 0; i < n; ++i) room[i] = value[i];
}

void KdmReply::AddWord(uint8_t tag, uint32_t v)
{
    PutLe32(AddItemRoom(tag, 4), v);
}

std::vector<uint8_t> KdmReply::Take() { return std::move(bytes_); }

}  // namespace zep::standin
