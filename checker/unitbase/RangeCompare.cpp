/*
 * One CmpRange template serves every integer and double width: the mode indexes a table of open or
 * closed bounds, and the upper bound is tested before the lower. Text checks compare string
 * lengths or look for a case-insensitive match in a null-ended list.
 */
#include "RangeCompare.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

struct RangeMode {
    bool openMax;  // the maximum itself is outside
    bool openMin;  // the minimum itself is outside
};

// Indexed by mode.
constexpr RangeMode kModes[] = {
    {false, false},  // 0 [min, max]
    {true, true},    // 1 (min, max)
    {true, false},   // 2 [min, max)
    {false, true},   // 3 (min, max]
};

template <class T>
int CmpRange(T v, T min, T max, int mode)
{
    // An unknown mode answers RANGE_OK, so the value passes unchecked.
    if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return RANGE_OK;
    const RangeMode& m = kModes[mode];
    if constexpr (std::is_floating_point_v<T>) {
        const double t = kRangeTolerance;
        // Example with max 10. If max is closed, 10.000005 passes because it is not above
        // 10.00001. If max is open, 9.999995 is already RANGE_ABOVE because it is >= 9.99999.
        if (m.openMax ? v >= max - t : v > max + t) return RANGE_ABOVE;
        if (m.openMin ? v <= min + t : v < min - t) return RANGE_BELOW;
    } else {
        if (m.openMax ? v >= max : v > max) return RANGE_ABOVE;
        if (m.openMin ? v <= min : v < min) return RANGE_BELOW;
    }
    return RANGE_OK;
}

// Equal ignoring case (both compared in upper case).
bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = std::toupper(static_cast<unsigned char>(*a));
        int cb = std::toupper(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        // This point is reached only when both characters are equal, so a NUL here means both
        // strings ended together.
        if (ca == 0) return true;
    }
}

}  // namespace

int CmpRangeChar(int8_t value, int8_t min, int8_t max, int mode) { return CmpRange(value, min, max, mode); }
int CmpRangeShort(int16_t value, int16_t min, int16_t max, int mode) { return CmpRange(value, min, max, mode); }
int CmpRangeUShort(uint16_t value, uint16_t min, uint16_t max, int mode)
{
    return CmpRange(value, min, max, mode);
}
int CmpRangeInt(int32_t value, int32_t min, int32_t max, int mode) { return CmpRange(value, min, max, mode); }
int CmpRangeUInt(uint32_t value, uint32_t min, uint32_t max, int mode)
{
    return CmpRange(value, min, max, mode);
}
int CmpRangeDouble(double value, double min, double max, int mode) { return CmpRange(value, min, max, mode); }

int CmpShortList(int16_t value, const int16_t* list, int16_t count)
{
    // A count of zero or less finds nothing.
    if (!list) return RANGE_NOT_IN_LIST;
    for (int16_t i = 0; i < count; ++i)
        if (list[i] == value) return RANGE_OK;
    return RANGE_NOT_IN_LIST;
}

int CmpStrLen(const char* text, int16_t minLen, int16_t maxLen)
{
    // A null text counts as length 0, so it is RANGE_BELOW whenever minLen is positive.
    const size_t len = text ? std::strlen(text) : 0;
    if (static_cast<long>(len) < minLen) return RANGE_BELOW;
    if (static_cast<long>(len) > maxLen) return RANGE_ABOVE;
    return RANGE_OK;
}

int CmpStrList(const char* text, const char* const* list)
{
    if (!list) return RANGE_NOT_IN_LIST;
    // A null text is compared as the empty string.
    for (; *list; ++list)
        if (EqualNoCase(text ? text : "", *list)) return RANGE_OK;
    return RANGE_NOT_IN_LIST;
}
