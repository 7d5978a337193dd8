/*
 * Decodes and encodes the tagged items of the group commands. GrpbDecode walks the top-level items
 * (a tag, a length field read by GrpbReadLength, then the value) and goes into each container (tag
 * 0x40) with WalkContainer. WalkContainer hands every inner item to TakeItem, which checks it,
 * stores its value in GrpbDecoded and sets a found bit. When the walk ends, the exact set of found
 * bits chooses the variant from kVariants. A failure returns its code with d->detail set to the
 * byte position. The writers build items with the 1-byte length form; containers get their 2-byte
 * length patched in afterwards.
 */
#include "GrpbItems.h"

#include "zep/ByteOrder.h"

namespace {

constexpr uint32_t E_DATA_END = 25008;
constexpr uint32_t E_CONTAINER_SUM = 25009;
constexpr uint32_t E_TOP_ITEM = 25010;
constexpr uint32_t E_INNER_ITEM = 25011;
constexpr uint32_t E_RESOURCE_LENGTH = 25012;
constexpr uint32_t E_ID_LENGTH = 25013;
constexpr uint32_t E_SEQUENCE_LENGTH = 25014;
constexpr uint32_t E_ANSWER_LENGTH = 25015;
constexpr uint32_t E_VARIANT = 25016;
constexpr uint32_t E_RESOURCE_VALUE = 25020;
constexpr uint32_t E_SLOT_VALUE = 25022;

// Items found -> variant.
struct VariantRow {
    uint8_t found;
    uint8_t variant;
};
// The found bits must match a row exactly. Resource plus sequence gives variant 3, while resource
// plus id matches no row and fails with E_VARIANT. The bits gather over all containers, and a
// repeated item overwrites the earlier value.
constexpr VariantRow kVariants[] = {
    {GRPB_HAS_RESOURCE, 1},
    {GRPB_HAS_ID, 2},
    {GRPB_HAS_RESOURCE | GRPB_HAS_SEQUENCE, 3},
    {GRPB_HAS_ID | GRPB_HAS_SEQUENCE, 4},
    {GRPB_HAS_SEQUENCE | GRPB_HAS_ANSWER, 5},
};

uint32_t Fail(GrpbDecoded* d, uint32_t code, size_t at)
{
    d->detail = static_cast<uint32_t>(at);
    return code;
}

// One item of a container; 0 or the code.
uint32_t TakeItem(uint8_t tag, const uint8_t* v, uint32_t n, size_t at, GrpbDecoded* d)
{
    switch (tag) {
    case GRPB_TAG_RESOURCE:
        if (n != 1) return Fail(d, E_RESOURCE_LENGTH, at);
        // Only resource numbers 1 to 32 are accepted.
        if (v[0] == 0 || v[0] > 32) return Fail(d, E_RESOURCE_VALUE, at);
        d->resource = v[0];
        d->found |= GRPB_HAS_RESOURCE;
        return 0;
    case GRPB_TAG_ID:
        if (n != 1 && n != 2) return Fail(d, E_ID_LENGTH, at);
        // The optional second byte is a slot from 1 to 8, turned into one bit: slot 3 gives 1 << 2
        // = 0x04.
        if (n == 2 && (v[1] == 0 || v[1] > 8)) return Fail(d, E_SLOT_VALUE, at);
        d->id = v[0];
        d->moduleBit = n == 2 ? static_cast<uint8_t>(1u << (v[1] - 1)) : 0;
        d->found |= GRPB_HAS_ID;
        return 0;
    case GRPB_TAG_SEQUENCE:
        if (n != 1 && n != 2) return Fail(d, E_SEQUENCE_LENGTH, at);
        d->sequence = v[0];
        d->hasGeneration = n == 2;
        d->generation = n == 2 ? v[1] : 0;
        d->found |= GRPB_HAS_SEQUENCE;
        return 0;
    case GRPB_TAG_ANSWER:
        if (n != GRPB_ANSWER_RECORD) return Fail(d, E_ANSWER_LENGTH, at);
        d->answerId = v[0];
        d->word1 = zep::GetLe32(v + 1);
        d->word2 = zep::GetLe32(v + 5);
        d->found |= GRPB_HAS_ANSWER;
        return 0;
    default:
        return 0;  // another tag of 0x41-0x4F: skipped
    }
}

// The items of a container at [begin, end) of data[0, length).
uint32_t WalkContainer(const uint8_t* data, size_t length, size_t begin, size_t end, GrpbDecoded* d)
{
    size_t pos = begin;
    while (pos < end) {
        const uint8_t tag = data[pos];
        // Any byte outside 0x41-0x4F stops the loop before end, so the check after the loop fails
        // with E_CONTAINER_SUM.
        if (tag < 0x41 || tag > 0x4F) break;  // ends the container
        uint32_t n = 0, head = 0;
        // The length field needs at least one byte after the tag, and a zero length is rejected
        // like a malformed one.
        if (pos + 1 >= length || !GrpbReadLength(data + pos + 1, length - pos - 1, &n, &head) || n == 0)
            return Fail(d, E_INNER_ITEM, pos);
        const size_t value = pos + 1 + head;
        // Running past the whole data counts as a bad item; running past only the container counts
        // as a wrong container sum.
        if (value + n > length) return Fail(d, E_INNER_ITEM, pos);
        if (value + n > end) return Fail(d, E_CONTAINER_SUM, pos);
        if (uint32_t code = TakeItem(tag, data + value, n, pos, d)) return code;
        pos = value + n;
    }
    return pos == end ? 0 : Fail(d, E_CONTAINER_SUM, pos);
}

}  // namespace

bool GrpbReadLength(const uint8_t* p, size_t left, uint32_t* length, uint32_t* header)
{
    // 00 05 gives length 5 with a 2-byte header; 01 34 12 gives 0x1234 (4660) with a 3-byte
    // header.
    if (left >= 2 && p[0] == 0x00) {
        *length = p[1];
        *header = 2;
        return true;
    }
    if (left >= 3 && p[0] == 0x01) {
        *length = zep::GetLe16(p + 1);
        *header = 3;
        return true;
    }
    return false;
}

uint32_t GrpbDecode(const uint8_t* data, size_t length, GrpbDecoded* d)
{
    *d = GrpbDecoded{};
    size_t pos = 0;
    while (pos < length) {
        // Fewer bytes than any item head: the walk cannot end at the end.
        if (length - pos < 3) return Fail(d, E_DATA_END, pos);
        uint32_t n = 0, head = 0;
        if (!GrpbReadLength(data + pos + 1, length - pos - 1, &n, &head) || n == 0)
            return Fail(d, E_TOP_ITEM, pos);
        const size_t value = pos + 1 + head;
        if (value + n > length) return Fail(d, E_TOP_ITEM, pos);
        // Top-level items with other tags are skipped whole and their values are not checked.
        if (data[pos] == GRPB_TAG_CONTAINER)
            if (uint32_t code = WalkContainer(data, length, value, value + n, d)) return code;
        pos = value + n;
    }
    for (const VariantRow& r : kVariants)
        if (r.found == d->found) {
            d->variant = r.variant;
            return 0;
        }
    // Here detail is the data length, because the failure belongs to no single item.
    return Fail(d, E_VARIANT, length);
}

// The value holds at most 255 bytes; the item takes 3 + length bytes.
uint32_t GrpbPutItem1(uint8_t* out, uint8_t tag, const uint8_t* value, uint8_t length)
{
    out[0] = tag;
    out[1] = 0x00;
    out[2] = length;
    for (uint8_t i = 0; i < length; ++i) out[3 + i] = value[i];
    return 3u + length;
}

uint32_t GrpbBeginContainer(uint8_t* out)
{
    out[0] = GRPB_TAG_CONTAINER;
    out[1] = 0x01;
    out[2] = out[3] = 0;
    return 4;
}

// end is measured from the container start, and the 4-byte head is left out. One item with a
// 1-byte value gives end = 4 + 4 = 8, which stores length 4.
void GrpbEndContainer(uint8_t* container, uint32_t end)
{
    zep::PutLe16(container + 2, static_cast<uint16_t>(end - 4));
}

// The 9 bytes written here match GRPB_ANSWER_RECORD and the offsets 0, 1 and 5 that TakeItem
// reads.
void GrpbPutAnswerRecord(uint8_t* out, uint8_t id, uint32_t word1, uint32_t word2)
{
    out[0] = id;
    zep::PutLe32(out + 1, word1);
    zep::PutLe32(out + 5, word2);
}
