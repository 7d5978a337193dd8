// Comparison of a value with its permissible range.
//
// Results: 0 within the range (or found), 2 above the maximum (text too
// long), 3 below the minimum (text too short), 4 not in the list.
// Modes: 0 [min, max], 1 (min, max), 2 [min, max), 3 (min, max]; any other
// mode gives 0. The upper bound is tested first.
#pragma once
#include <cstdint>

constexpr int RANGE_OK = 0;
constexpr int RANGE_ABOVE = 2;
constexpr int RANGE_BELOW = 3;
constexpr int RANGE_NOT_IN_LIST = 4;

// Doubles: a closed bound is widened by it, an open bound narrowed.
constexpr double kRangeTolerance = 0.00001;

int CmpRangeChar(int8_t value, int8_t min, int8_t max, int mode);
int CmpRangeShort(int16_t value, int16_t min, int16_t max, int mode);
int CmpRangeUShort(uint16_t value, uint16_t min, uint16_t max, int mode);
int CmpRangeInt(int32_t value, int32_t min, int32_t max, int mode);
int CmpRangeUInt(uint32_t value, uint32_t min, uint32_t max, int mode);
int CmpRangeDouble(double value, double min, double max, int mode);
// 0 when value is one of the first count entries, else 4.
int CmpShortList(int16_t value, const int16_t* list, int16_t count);
// 3 shorter than minLen, 2 longer than maxLen, else 0.
int CmpStrLen(const char* text, int16_t minLen, int16_t maxLen);
// 0 when text equals an entry of the null-ended list ignoring case, else 4.
int CmpStrList(const char* text, const char* const* list);
