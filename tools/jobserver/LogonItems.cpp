/*
 * Decodes and appends the flat log-on items: a tag, a length of one byte (two for tag 0x70), then
 * the value. Decoding stops at the first item running past n and reports failure, keeping in out
 * the items read before it.
 */
#include "LogonItems.h"

#include "zep/ByteOrder.h"

namespace zep::standin {

bool DecodeLogonItems(const uint8_t* p, size_t n, std::vector<LogonItem>& out)
{
    out.clear();
    size_t pos = 0;
    while (pos < n) {
        const uint8_t tag = p[pos++];
        const size_t width = tag == kItemLongLength ? 2 : 1;
        // Checked before reading the length, so a tag at the very end fails instead of reading
        // past n.
        if (n - pos < width) return false;
        const size_t len = width == 2 ? GetLe16(p + pos) : p[pos];
        pos += width;
        if (n - pos < len) return false;
        // Repeated tags are all kept; FindLogonItem answers the first.
        out.push_back(LogonItem{tag, std::string(reinterpret_cast<const char*>(p + pos), len)});
        pos += len;
    }
    return true;
}

const LogonItem* FindLogonItem(const std::vector<LogonItem>& items, uint8_t tag)
{
    for (const LogonItem& i : items)
        if (i.tag == tag) return &i;
    return nullptr;
}

void PutLogonItem(std::vector<uint8_t>& out, uint8_t tag, const uint8_t* value, size_t n)
{
    out.push_back(tag);
    if (tag == kItemLongLength) {
        uint8_t len[2];
        PutLe16(len, static_cast<uint16_t>(n));
        out.insert(out.end(), len, len + 2);
    } else {
        out.push_back(static_cast<uint8_t>(n));
    }
    out.insert(out.end(), value, value + n);
}

void PutLogonWord(std::vector<uint8_t>& out, uint8_t tag, uint32_t v)
{
    uint8_t b[4];
    PutLe32(b, v);
    // Four bytes always fit the one-byte length field of any tag but 0x70.
    PutLogonItem(out, tag, b, 4);
}

}  // namespace zep::standin
