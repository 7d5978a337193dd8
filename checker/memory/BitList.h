// A list of bits in one block: this header, then the 32-bit words. Bit n
// lives in word n / 32 under 0x80000000 >> (n % 32).
#pragma once
#include <cstddef>
#include <cstdint>

struct BitList {
    uint32_t* words;
    int32_t count;

    // Bytes of a block that holds a list of `bits` bits.
    static constexpr size_t Bytes(int32_t bits)
    {
        return sizeof(BitList) + (bits > 0 ? static_cast<size_t>((bits - 1) / 32 + 1) * 4 : 0);
    }
    // Count <= 0: an empty list. Else the words behind the header, cleared.
    void InitBitList(int32_t bitCount);
    // Sets bit n; a bit outside the list is ignored.
    void SetBitListBit(int32_t n);
    int GetBitListBit(int32_t n) const;
    int32_t WordCount() const { return count > 0 ? (count - 1) / 32 + 1 : 0; }
};
