// How a job item's text is read as numbers: by the checker, and by the
// stand-in job server, whose answers follow the checker's reading.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zep {

// A number item: the decimal digits after any spaces and a sign, 0 without;
// beyond int32 the nearer bound.
inline int32_t ItemInt(const char* text)
{
    if (!text) return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The most characters of an id in a reference list.
constexpr std::size_t kRefListIdDigits = 10;

// Walks a reference list, ids separated by tabs (an empty field names
// nothing), calling take(id) for each in turn. Stops at the first field that
// is no id (more than kRefListIdDigits characters, below 0 or beyond int32)
// and answers it; empty when every field is an id.
template <class Take>
std::string_view WalkRefList(std::string_view list, Take take)
{
    while (!list.empty()) {
        const std::size_t len = std::min(list.find('\t'), list.size());
        const std::string_view field = list.substr(0, len);
        list.remove_prefix(std::min(len + 1, list.size()));
        if (field.empty()) continue;
        const long long v = std::strtoll(std::string(field).c_str(), nullptr, 10);
        if (field.size() > kRefListIdDigits || v < 0 || v > INT32_MAX) return field;
        take(static_cast<int32_t>(v));
    }
    return {};
}

}  // namespace zep
