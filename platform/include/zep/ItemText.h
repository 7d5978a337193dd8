// How a job item's text is read as numbers: by the checker, and by the
// stand-in job server, whose answers follow the checker's reading.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zep {

// Number texts are read as the C library's strtol and strtoul read them with
// a 32-bit long: spaces, a sign, then the digits of the base (0: "0x" hex, a
// leading 0 octal, else decimal; 16: an optional "0x"); no digits read 0.
// Beyond 32 bits a signed reading gives the nearer bound and an unsigned one
// 0xFFFFFFFF; an unsigned reading of a negative text is its two's complement.
namespace item_text_detail {

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

struct Magnitude {
    uint64_t value = 0;  // limit + 1 when the digits pass limit
    bool negative = false;
};

constexpr Magnitude Read(const char* s, int base, uint64_t limit)
{
    Magnitude m;
    if (!s) return m;
    while (IsSpace(*s)) ++s;
    if (*s == '+' || *s == '-') m.negative = *s++ == '-';
    const bool hexPrefix = s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16;
    if (base == 0) base = hexPrefix ? 16 : s[0] == '0' ? 8 : 10;
    if (base == 16 && hexPrefix) s += 2;
    for (; DigitValue(*s) < base; ++s) {
        m.value = m.value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*s));
        if (m.value > limit) m.value = limit + 1;
    }
    return m;
}

}  // namespace item_text_detail

// A number item, as a signed 32-bit strtol reads it.
constexpr int32_t ItemInt(const char* text, int base = 10)
{
    const auto m = item_text_detail::Read(text, base, uint64_t{1} << 31);
    if (m.negative) return m.value > INT32_MAX ? INT32_MIN : -static_cast<int32_t>(m.value);
    return m.value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m.value);
}

// A number item, as a 32-bit strtoul reads it.
constexpr uint32_t ItemUnsigned(const char* text, int base = 10)
{
    const auto m = item_text_detail::Read(text, base, UINT32_MAX);
    if (m.value > UINT32_MAX) return UINT32_MAX;
    const auto u = static_cast<uint32_t>(m.value);
    return m.negative ? 0u - u : u;
}

// The most characters of an id in a reference list.
constexpr std::size_t kRefListIdDigits = 10;

// Walks a reference list, ids separated by tabs (an empty field names
// nothing), calling take(id) for each in turn. Stops at the first field that
// is no id (more than kRefListIdDigits characters, or below 0) and answers
// it; empty when every field is an id.
template <class Take>
std::string_view WalkRefList(std::string_view list, Take take)
{
    while (!list.empty()) {
        const std::size_t len = std::min(list.find('\t'), list.size());
        const std::string_view field = list.substr(0, len);
        list.remove_prefix(std::min(len + 1, list.size()));
        if (field.empty()) continue;
        if (field.size() > kRefListIdDigits) return field;
        const int32_t v = ItemInt(std::string(field).c_str());
        if (v < 0) return field;
        take(v);
    }
    return {};
}

}  // namespace zep
