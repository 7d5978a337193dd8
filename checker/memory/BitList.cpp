/*
 * Keeps bits most-significant first in words placed right after the header, so the block must be
 * BitList::Bytes(count) long.
 */
#include "BitList.h"

#include <cstring>

void BitList::InitBitList(int32_t bitCount)
{
    if (bitCount <= 0) {
        count = 0;
        words = nullptr;
        return;
    }
    count = bitCount;
    words = reinterpret_cast<uint32_t*>(this + 1);
    std::memset(words, 0, static_cast<size_t>(WordCount()) * sizeof(uint32_t));
}

void BitList::SetBitListBit(int32_t n)
{
    if (n < 0 || n >= count) return;
    // Example: bit 33 sets word 1 under 0x40000000.
    words[n / 32] |= 0x80000000u >> (n % 32);
}

int BitList::GetBitListBit(int32_t n) const
{
    if (n < 0 || n >= count) return 0;
    return (words[n / 32] & (0x80000000u >> (n % 32))) ? 1 : 0;
}
