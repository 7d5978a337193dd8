// Text helpers of the vision archives: number conversions as a 32-bit C
// library gives them (locale-free), millimetre conversions, flag words,
// Base64, and the line and field walk of multi-line item texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Unsigned in automatic base ("0x" hex, leading "0" octal), stopping at the
// first character that does not fit; saturates at 4294967295; "-1" gives
// 4294967295. Null or no digits: 0.
uint32_t VaTextToU(const char* text);
// Signed, automatic base, saturating at the int32 limits.
int32_t VaTextToS(const char* text);
// A decimal number (leading blanks, sign, digits, point, exponent); 0 when none.
double VaTextToD(const char* text);
// Truncation toward zero; NaN or a value beyond int32 gives INT32_MIN.
int32_t VaTruncate(double x);

// Millimetres to micrometres rounded half away from zero (x +- 0.0005) x 1000.
int32_t MmToMicrons(const char* text);
// The same in steps of 10 micrometres: (x +- 0.005) x 100 truncated, x 10.
int32_t MmToMicrons10(const char* text);
// (x + 0.0005) x 1000 truncated, whatever the sign.
int32_t MmToMicronsNonNeg(const char* text);
// (x + 0.005) x 100 truncated, x 10, whatever the sign.
int32_t MmToMicrons10NonNeg(const char* text);

// "NOT" 32, "PAS" 7, "PA" 6, "PS" 5, "P" 4, "AS" 3, "A" 2, "S" or "ON" 1,
// anything else 0 (exact, case-sensitive).
int32_t GetFlagCode(const char* text);

// Standard Base64 into out (resized to (length x 3 + 6) / 4 + 2); count is
// the number of bytes decoded. 0 for a length not a multiple of 4, a
// character outside the alphabet or "=" in the first two places of a group.
int DecodeBase64(const char* text, size_t length, std::vector<uint8_t>& out, int32_t* count);

constexpr size_t VA_FIELD_SIZE = 64;
constexpr size_t VA_LINE_SIZE = 1024;
// Next field of a line from pos: blanks, tabs and double quotes are dropped;
// it ends at a comma, a line feed, the end of the text or position 1024;
// pos moves past the separator. A field is cut at 63 characters.
void GetNextField(const char* line, char* field, size_t* pos);
// Normalises CR to LF and counts the lines that are not empty. A text not
// ending in LF gets LF and a terminator appended (two spare bytes needed)
// and length grows by one. Length 0: count unwritten.
void CountLines(size_t* length, char* text, uint32_t* count);
// Copies from pos up to the next LF (or the end of the text at length) into
// line (capacity bytes, cut to capacity - 1 characters), then skips LFs.
void GetNextLine(const char* text, char* line, size_t capacity, size_t length, size_t* pos);
