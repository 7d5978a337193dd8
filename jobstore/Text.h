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

// The eight bytes at p, little-endian.
inline uint64_t Load8(const char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The last n bytes (1 to 7) of s, ending at s.size(), as a word with zeros
// above them.
inline uint64_t Tail(std::string_view s, size_t n)
{
    if (s.size() >= 8) return Load8(s.data() + s.size() - 8) >> (8 * (8 - n));
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i)
        w |= static_cast<uint64_t>(static_cast<unsigned char>(s[s.size() - n + i])) << (8 * i);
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
    const size_t whole = a.size() / 8 * 8;
    for (size_t i = 0; i < whole; i += 8) {
        const uint64_t x = Load8(a.data() + i), y = Load8(b.data() + i);
        if (x != y && FoldUpper8(x) != FoldUpper8(y)) return false;
    }
    if (const size_t n = a.size() - whole) {
        const uint64_t x = Tail(a, n), y = Tail(b, n);
        if (x != y && FoldUpper8(x) != FoldUpper8(y)) return false;
    }
    return true;
}

// Hash and equality of names ignoring case, for unordered containers that
// are searched with any string_view (no upper-cased copy of the key).
struct NoCaseHash {
    using is_transparent = void;
    // Over the bytes with bit 5 set: 'a' and 'A' hash alike (so do a few
    // other pairs, which only share a hash).
    size_t operator()(std::string_view s) const
    {
        constexpr uint64_t kCase = 0x2020202020202020ull;
        auto mix = [](uint64_t h) {
            h *= 0xFF51AFD7ED558CCDull;
            return h ^ (h >> 32);
        };
        uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
        const size_t whole = s.size() / 8 * 8;
        for (size_t i = 0; i < whole; i += 8) h = mix(h ^ (Load8(s.data() + i) | kCase));
        if (const size_t n = s.size() - whole) h = mix(h ^ (Tail(s, n) | kCase));
        return static_cast<size_t>(h);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

}  // namespace zep::host
