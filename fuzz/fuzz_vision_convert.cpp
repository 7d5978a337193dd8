// libFuzzer target: the vision conversion text. The input up to its first zero
// byte is the text for ParseTable; the bytes after it make an element table
// (four bytes each: side, kind code, flag, lead count). Every vision type a
// row names is then converted on a part with that table; the element kind
// rule of each row also runs over the table on its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CVaConvert.h"
#include "CVaPartInfo.h"
#include "VisionReset.h"

namespace {

class Table : public CVaConvert {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textLength = zero ? static_cast<size_t>(zero - data) : size;
    std::vector<char> text(data, data + textLength);  // no terminator: the length bounds every read

    std::vector<VaElement> elements;
    for (size_t i = textLength + 1; i + 4 <= size; i += 4) {
        VaElement e;
        e.sideAngle = (data[i] % 5) * 90000;
        e.kindCode = data[i + 1];
        e.flagWord = data[i + 2];
        e.leadCount = data[i + 3];
        elements.push_back(e);
    }

    Table table;
    ErrRec rec;
    if (!table.ParseTable(text.data(), static_cast<uint32_t>(text.size()), &rec)) return 0;
    table.SetEnabled(1);
    {
        CVaPartInfo part;
        for (const VaConvertRow& row : table.Rows()) {
            part.m_elements = elements;
            part.m_elementNum = static_cast<uint32_t>(elements.size() + (row.Spare & 3));  // a count past the table
            part.m_visionType = row.SrcVisionType;
            table.PDConvert(&part, part.m_visionType, &rec);
            part.m_visionType = row.DstVisionType;
            table.PDConvert(&part, part.m_visionType, &rec);
            std::vector<VaElement> copy = elements;
            VaApplyElementRule(row.ElementRule, copy.data(), static_cast<uint32_t>(copy.size()));
        }
    }
    VisionReset();
    return 0;
}
