// The line's base information: a 516-byte image (direction, base count, own
// index, then 16 base entries of 32 bytes) with field accessors. Host words are
// little-endian and hold the address with its first octet most significant.
#pragma once
#include <cstdint>
#include <cstring>

#include "zep/ByteOrder.h"

constexpr uint32_t LINE_TABLE_SIZE = 516;
constexpr uint32_t LINE_BASES = 16;
constexpr uint32_t LINE_ENTRY_SIZE = 32;
constexpr uint32_t LINE_SLOTS = 8;

// Slot width codes.
constexpr uint8_t LINE_SINGLE = 1;
constexpr uint8_t LINE_DOUBLE = 2;
constexpr uint8_t LINE_SECOND = 0xFF;
constexpr uint8_t LINE_TYPE5_SLOT = 0x11;

// One base entry inside a table image.
class BaseEntry {
public:
    explicit BaseEntry(uint8_t* p) : p_(p) {}
    static constexpr uint32_t kHost = 0, kType = 4, kSlots = 5, kCodes = 8, kIds = 16, kAttrs = 24;
    uint32_t Host() const { return zep::GetLe32(p_ + kHost); }
    void SetHost(uint32_t h) { zep::PutLe32(p_ + kHost, h); }
    uint8_t Type() const { return p_[kType]; }
    void SetType(uint8_t t) { p_[kType] = t; }
    uint8_t SlotCount() const { return p_[kSlots]; }
    void SetSlotCount(uint8_t n) { p_[kSlots] = n; }
    // Slot k is 1-based (1 to 8).
    uint8_t Code(uint32_t k) const { return p_[kCodes + k - 1]; }
    void SetCode(uint32_t k, uint8_t c) { p_[kCodes + k - 1] = c; }
    uint8_t Id(uint32_t k) const { return p_[kIds + k - 1]; }
    void SetId(uint32_t k, uint8_t id) { p_[kIds + k - 1] = id; }
    uint8_t* Codes() { return p_ + kCodes; }
    uint8_t* Attrs() { return p_ + kAttrs; }
    uint8_t* Bytes() { return p_; }

private:
    uint8_t* p_;
};

class LineTable {
public:
    static constexpr uint32_t kDirection = 0, kCount = 1, kOwn = 2, kEntries = 4;
    explicit LineTable(uint8_t* image) : p_(image) {}
    uint8_t Direction() const { return p_[kDirection]; }
    uint8_t Count() const { return p_[kCount]; }
    uint8_t Own() const { return p_[kOwn]; }
    void SetDirection(uint8_t d) { p_[kDirection] = d; }
    void SetCount(uint8_t n) { p_[kCount] = n; }
    void SetOwn(uint8_t i) { p_[kOwn] = i; }
    // Entry i is 0-based (0 to 15).
    BaseEntry Entry(uint32_t i) const { return BaseEntry(p_ + kEntries + LINE_ENTRY_SIZE * i); }
    uint8_t* Image() { return p_; }
    void Clear() { std::memset(p_, 0, LINE_TABLE_SIZE); }

private:
    uint8_t* p_;
};

// Slots of a base type: 1 to 4 give 2, 4, 6, 8; type 5 gives 2; 0 for any other.
inline uint32_t LineSlotsOfType(uint32_t type)
{
    switch (type) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 6;
    case 4: return 8;
    case 5: return 2;
    default: return 0;
    }
}

// A base's own layout as base information reads it.
struct BirIoInfo {
    uint8_t baseType = 0;
    uint8_t present = 0;
    uint8_t spare[2] = {};
    uint8_t codes[LINE_SLOTS] = {};
};
