// ASCII case folding for block, section and item names, and a hash and an
// equality that ignore case without copying (eight bytes at a time).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zep::host {

constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The eight bytes of x with 'a'..'z' made upper case; other bytes unchanged.
constexpr uint64_t FoldUpper8(uint64_t x)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x80 * kOnes;
    const uint64_t low7 = x & (0x7F * kOnes);
    const uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;    // high bit: byte >= 'a'
    const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
    const uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;   // and not >= 0x80
    return x - (lower >> 2);                                  // 0x80 >> 2 == 'a' - 'A'
}

// Bytes [at, at + n) of s, n <= 8, as a little-endian word (zeros above).
inline uint64_t Word(std::string_view s, size_t at, size_t n)
{
    uint64_t w = 0;
    if (n == 8) {
        std::memcpy(&w, s.data() + at, 8);
        return w;
    }
    for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return w;
}

inline std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u) c = FoldUpper(c);
    return u;
}

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i += 8) {
        const size_t n = a.size() - i < 8 ? a.size() - i : 8;
        if (FoldUpper8(Word(a, i, n)) != FoldUpper8(Word(b, i, n))) return false;
    }
    return true;
}

// Hash and equality of names ignoring case, for unordered containers that
// are searched with any string_view (no upper-cased copy of the key).
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const
    {
        uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < s.size(); i += 8) {
            const size_t n = s.size() - i < 8 ? s.size() - i : 8;
            h = (h ^ FoldUpper8(Word(s, i, n))) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<size_t>(h);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

}  // namespace zep::host
