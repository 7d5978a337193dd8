// The tables of the part-number checks as data with one lookup each: report
// texts by code, LCR part-size limit rows and LCR measurement ranges.
#pragma once
#include <cstdint>

namespace partnumcheck {

struct CodeText {
    int code;
    const char* text;
};
// The text of a code; fallback for a code not listed.
template <size_t N>
const char* TextOf(const CodeText (&table)[N], int code, const char* fallback)
{
    for (const CodeText& t : table)
        if (t.code == code) return t.text;
    return fallback;
}

inline constexpr CodeText kDumpPositionByTrayType[] = {
    {0, "Matrix-Dump"}, {1, "TrayType 1"}, {2, "No Matrix-Dump"}, {3, "TrayType 3"},
    {4, "No Matrix"},   {5, "TrayType 5"}, {6, "Ref Cavity Info-Dump"}, {7, "Ref Cavity Info"},
};
inline constexpr CodeText kVisionPatterns[] = {{0, "Auto"}, {1, "All Die"}, {2, "PP First"}, {3, "Custom"}};
inline constexpr CodeText kUseShuttle[] = {{0, "No"}, {1, "Yes"}, {2, "Auto"}};
inline constexpr CodeText kRejectDumpPositions[] = {{0, "Conveyor"}, {2, "Tray"}, {3, "Pickup Tray"}};
inline constexpr CodeText kLCRTypes[] = {{0, "Inductor(L)"}, {1, "Capacitor(C)"}, {2, "Resistor(R)"}};
inline constexpr CodeText kLCRSymbols[] = {{0, "H"}, {1, "F"}, {2, "ohm"}};
inline constexpr CodeText kUnitPrefixes[] = {{6, "M"}, {3, "k"}, {-3, "m"}, {-6, "u"}, {-9, "n"}, {-12, "p"}};

// Part numbers a separated reject box may hold, by box value.
inline constexpr CodeText kRejectBoxAllowed[] = {{0, "0"}, {1, "4"}};

// LCR part-size limits (micrometres) by limit row.
struct LCRSizeRow {
    uint32_t minLength, minWidth, minHeight, maxLength, maxWidth, maxHeight;
};
inline constexpr LCRSizeRow kLCRSizeRows[] = {
    {450, 240, 200, 6300, 6000, 3000},
    {750, 375, 200, 6000, 6000, 3000},
};
inline constexpr int32_t kLCRNoUnitMaxSize = 6000;

// LCR measurement range by LCR check type: value x 10^exponent, with an allowance.
struct LCRRange {
    int16_t type;
    double lowValue;
    int16_t lowExp;
    double highValue;
    int16_t highExp;
    double allowance;
};
inline constexpr LCRRange kLCRRanges[] = {
    {0, 1.0, -6, 100.0, -6, 1e-15},
    {1, 1.0, -9, 1.0, -6, 1e-18},
    {2, 1.0, 0, 10.0, 6, 1e-9},
};
inline const LCRRange* LCRRangeOf(int16_t type)
{
    for (const LCRRange& r : kLCRRanges)
        if (r.type == type) return &r;
    return nullptr;
}

}  // namespace partnumcheck
