// Argument checks of the job-data client.
#include "KdmArgCheck.h"

#include <cstring>

namespace kdm {
namespace {

using R = CharRule;

// Each rule covers the keys first to last, with the longest length allowed and a character rule.
// These are manager type 1's names, keyed by the low byte of the type; key 12 is in no rule, so
// such a name is refused.
constexpr TextRule kNames1[] = {
    {1, 1, 0, R::None},        {2, 2, 30, R::FileName},   {3, 3, 127, R::FileName},
    {4, 7, 127, R::Trimmed},   {8, 10, 127, R::FileName}, {11, 11, 127, R::Trimmed},
    {13, 31, 127, R::FileName},
};

// Manager type 3's names, keys 129 to 143.
constexpr TextRule kNames3[] = {
    {129, 129, 0, R::None},     {130, 131, 30, R::FileName}, {132, 133, 63, R::FileName},
    {134, 134, 127, R::FileName}, {135, 136, 30, R::FileName}, {137, 143, 127, R::FileName},
};

// Field keys 1 to 13, used whenever a field key is given, whatever the manager type.
constexpr TextRule kFields[] = {
    {1, 1, 255, R::None},   {2, 2, 15, R::FileName}, {3, 3, 255, R::Path},   {4, 4, 15, R::None},
    {5, 5, 20, R::None},    {6, 6, 14, R::None},     {7, 7, 20, R::None},    {8, 8, 127, R::None},
    {9, 9, 765, R::None},   {10, 10, 127, R::None},  {11, 11, 1, R::Binary}, {12, 12, 1, R::Octal},
    {13, 13, 260, R::FileName},
};

// Field keys whose empty text passes.
constexpr uint32_t kMayBeEmpty[] = {1, 2, 3, 5, 7, 9, 13};

// True when the text holds none of the refused characters.
bool NoneOf(const char* text, const char* refused) { return std::strpbrk(text, refused) == nullptr; }

bool Passes(CharRule rule, const char* text, size_t n)
{
    switch (rule) {
    case R::None: return true;
    case R::FileName: return NoneOf(text, "\\/:;*?\"<>|");
    // Unlike FileName, a path may hold both slashes.
    case R::Path: return NoneOf(text, ":;*?\"<>|");
    // Only the first character is tested; the longest of 1 in the field rules keeps the text to
    // that character.
    case R::Binary: return text[0] == '0' || text[0] == '1';
    case R::Octal: return text[0] >= '0' && text[0] <= '7';
    // n is at least 1 here, because empty text is handled before any rule.
    case R::Trimmed: return NoneOf(text, "\"") && text[0] != ' ' && text[n - 1] != ' ';
    }
    return false;
}

bool IsOneOf(uint32_t v, std::initializer_list<uint32_t> list)
{
    for (uint32_t x : list)
        if (v == x) return true;
    return false;
}

}  // namespace

std::span<const TextRule> TextRules(TextTable table)
{
    switch (table) {
    case TextTable::Names1: return kNames1;
    case TextTable::Names3: return kNames3;
    case TextTable::Fields: return kFields;
    }
    return {};
}

int CheckItemText(uint32_t fieldKey, uint32_t nameKey, const char* text, TextTable names)
{
    // An empty name is always refused; an empty field passes only for the keys listed.
    if (!text || !*text) {
        if (fieldKey == 0) return 0;
        for (uint32_t k : kMayBeEmpty)
            if (k == fieldKey) return 1;
        return 0;
    }
    const TextTable table = fieldKey ? TextTable::Fields : names;
    // Only the low byte of a name key counts: type 0x0183 gives key 131, which Names3 allows up to
    // 30 characters.
    const uint32_t key = fieldKey ? fieldKey : (nameKey & 0xFF);
    // The first rule covering the key decides; a key covered by none is refused.
    for (const TextRule& r : TextRules(table)) {
        if (key < r.first || key > r.last) continue;
        const size_t n = std::strlen(text);
        if (n > r.longest) return 0;
        return Passes(r.rule, text, n) ? 1 : 0;
    }
    return 0;
}

uint32_t KDMAPI_CheckName(uint32_t managerType, uint32_t type, const char* text)
{
    // Type 0 passes without looking at the text.
    if (type == 0) return kArgOk;
    if (managerType != 1 && managerType != 3) return kArgRefused;
    const TextTable t = managerType == 1 ? TextTable::Names1 : TextTable::Names3;
    return CheckItemText(0, type, text, t) ? kArgOk : kArgRefused;
}

uint32_t KDMAPI_CheckPath(uint32_t managerType, uint32_t fieldKey, const char* text)
{
    if (managerType != 1 && managerType != 3) return kArgRefused;
    // With field key 0 this checks key 0 of Names1, which no rule covers, so the text is refused.
    return CheckItemText(fieldKey, 0, text, TextTable::Names1) ? kArgOk : kArgRefused;
}

uint32_t KDMAPI_CheckManagerType(uint32_t managerType)
{
    return managerType == 1 || managerType == 3 ? kArgOk : kArgRefused;
}

uint32_t KDMAPI_CheckServerType(uint32_t managerType, uint32_t serverType)
{
    if (managerType == 3) return kArgOk;
    return managerType == 1 && serverType <= 1 ? kArgOk : kArgRefused;
}

uint32_t KDMAPI_CheckDataType(uint32_t managerType, uint32_t dataType)
{
    if (managerType == 1) return dataType == 3 ? kArgOk : kArgRefused;
    if (managerType == 3) return dataType >= 130 && dataType <= 143 ? kArgOk : kArgRefused;
    return kArgRefused;
}

uint32_t KDMAPI_CheckOpenType(uint32_t managerType, uint32_t openType)
{
    if (KDMAPI_CheckManagerType(managerType)) return kArgRefused;
    return openType == 2 || openType == 3 ? kArgOk : kArgRefused;
}

uint32_t KDMAPI_CheckBlockType(uint32_t managerType, uint32_t blockType)
{
    // Manager type 1 allows block type 0 or 4 to 31 except 12.
    if (managerType == 1)
        return blockType == 0 || (blockType >= 4 && blockType <= 31 && blockType != 12) ? kArgOk : kArgRefused;
    if (managerType == 3) return blockType == 0 ? kArgOk : kArgRefused;
    return kArgRefused;
}

uint32_t KDMAPI_CheckUpper(uint32_t managerType, uint32_t upperType, const char* upperName, bool* upper)
{
    *upper = false;
    // *upper stays false unless a named upper type passes; that case also needs a non-empty name.
    const bool named = upperName && *upperName;
    if (managerType == 1) {
        if (IsOneOf(upperType, {0, 1})) return kArgOk;
        if (upperType == 2 && named) return *upper = true, kArgOk;
        return kArgRefused;
    }
    if (managerType == 3) {
        if (IsOneOf(upperType, {0, 129})) return kArgOk;
        if (upperType >= 130 && upperType <= 133 && named) return *upper = true, kArgOk;
        return kArgRefused;
    }
    return kArgRefused;
}

}  // namespace kdm
