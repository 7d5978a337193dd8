// The tables of the package checks as data with one lookup or walk each:
// tray feeder adapter limits, tray thickness by head, tape widths and feed
// pitches, tray-unit slot ranges, tray-unit sizes by across size, the
// default dump position and the dump-area cases.
#pragma once
#include <cstdint>

#include "Findings.h"

namespace packagecheck {

inline constexpr const char* kAdapterPositions[] = {"MA", "MB", "MC", "LA", "LB"};

struct AdapterLimits {
    const char* kind;   // report text
    const char* trace;  // "!!!!! <trace> Tray XY NG"
    double acrossMin, acrossMax, alongMin, alongMax, thickMin, thickMax;
};
// By tray feeder adapter type 0..5.
inline constexpr AdapterLimits kAdapterLimits[] = {
    {"None", "JEDEC", 110, 136.15, 110, 322.85, 0, 13.0},
    {"2inch", "2inch", 50.3, 51.1, 50.3, 51.1, 3.0, 5.0},
    {"3inch", "3inch", 75.7, 76.5, 75.7, 76.5, 3.5, 5.5},
    {"4inch(Standard)", "4inch(Standard)", 101.1, 101.9, 101.1, 101.9, 7.0, 9.0},
    {"4inch(Custom)", "4inch(Custom)", 101.1, 101.9, 101.1, 101.9, 3.5, 5.5},
    {"Strip Tape", "Strip Tape", 2.0, 330.0, 2.0, 330.0, 0, 10.0},
};
inline const AdapterLimits* AdapterLimitsOf(int32_t type)
{
    return type >= 0 && type < static_cast<int32_t>(sizeof kAdapterLimits / sizeof kAdapterLimits[0])
               ? &kAdapterLimits[type]
               : nullptr;
}

// Tray thickness limit by head type of head 1 (stage type 7 first); tool
// kind 0 means any tool kind; rounded rows compare in micrometres.
struct ThicknessRow {
    int16_t stageType;  // 0: any
    int16_t heads[5];   // 0 ends the list; all 0: any head
    int toolKind;
    double limit;
    bool rounded;
};
inline constexpr ThicknessRow kThicknessRows[] = {
    {7, {0}, 0, 13.5, false},
    {0, {3}, 0, 28.5, false},
    {0, {4, 8, 13, 16, 17}, 0, 32.0, false},
    {0, {5, 10, 11, 18, 19}, 0, 25.5, false},
    {0, {6}, 0, 44.0, true},
    {0, {20, 25}, 1, 32.0, true},
    {0, {20, 25}, 2, 25.5, true},
};

// Feed pitches by tape width: a listed set, or the multiples of 4 from 4 to 80.
struct TapePitchRow {
    int16_t widths[16];  // 0 ends the list
    int16_t pitches[5];  // 0 ends; all 0: multiples of 4 from 4 to 80
};
inline constexpr TapePitchRow kTapePitchRows[] = {
    {{4}, {1, 2, 4}},
    {{8}, {1, 2, 4, 8}},
    {{12, 16, 24, 32, 44, 56, 72, 88, 104, 120, 136, 152, 168, 184, 200}, {0}},
};

// Slot codes (FeederID modulo 1000) of the tray unit.
struct SlotRange {
    int first, last;
};
inline constexpr SlotRange kTrayUnitSlots[] = {{101, 140}, {201, 210}, {301, 310}, {901, 948}};
// Beyond 900 a slot code needs its unit position: (UnitPosID, slot codes below).
struct HighSlotRule {
    int32_t unitPos;
    int below;  // slot code below this; 0: equal to 901
};
inline constexpr HighSlotRule kHighSlotRules[] = {{9, 1000}, {10, 925}, {11, 941}, {15, 0}, {16, 0}};

// Tray-unit sizes by across size P.
struct TrayUnitSize {
    double acrossMin, acrossMax, alongMin, alongMax, thickMax;
    Finding::Code alongCode, thickCode;
    const char* trace;
};
inline constexpr TrayUnitSize kTrayUnitSizes[] = {
    {135, 137, 100, 323, 13.0, Finding::PackageJedecTrayLength, Finding::PackageJedecTrayThickness, "X_JEDEC Check"},
    {50, 102, 50, 204, 10.0, Finding::PackageOtherTrayLength, Finding::PackageOtherTrayThickness, "X_PALETTE Check"},
};

// A linear form of the dump-area cases: dim x D + f x F + e x E + c, with D
// the dimension along the axis (L for X, W for Y), F the far reach and E =
// 165 - head offset.
struct Lin {
    double dim, f, e, c;
    double At(double d, double far, double reach) const { return dim * d + f * far + e * reach + c; }
};
struct Bounds {
    Lin lower, upper;
};
// One tray direction: the axis whose range depends on the FeederID parity
// and the axis whose range depends on the tray size band.
struct DumpAreaCase {
    bool parityOnX;
    Bounds odd, even;
    Bounds band, large, normal;
};
inline constexpr DumpAreaCase kDumpAreaCases[] = {
    // q 0: X by parity, Y by the width band
    {true, {{-1, 0, 0, 40}, {-1, 1, 0, 0}}, {{0, -1, 0, 0}, {0, 0, 0, -40}},
     {{1, 0, 0, -159}, {1, 0, 0, -129}}, {{1, 0, -1, 0}, {0.5, 0, 0, 30}}, {{0.5, 0, 0, -30}, {0.5, 0, 0, 30}}},
    // q 1: Y by parity, X by the length band
    {false, {{1, -1, 0, 0}, {1, 0, 0, -40}}, {{0, 0, 0, 40}, {0, 1, 0, 0}},
     {{0, 0, 0, -159}, {0, 0, 0, -129}}, {{0, 0, -1, 0}, {-0.5, 0, 0, 30}}, {{-0.5, 0, 0, -30}, {-0.5, 0, 0, 30}}},
    // q 2
    {true, {{0, -1, 0, 0}, {0, 0, 0, -40}}, {{-1, 0, 0, 40}, {-1, 1, 0, 0}},
     {{0, 0, 0, 129}, {0, 0, 0, 159}}, {{0.5, 0, 0, -30}, {0, 0, 1, 0}}, {{0.5, 0, 0, -30}, {0.5, 0, 0, 30}}},
    // q 3
    {false, {{0, 0, 0, 40}, {0, 1, 0, 0}}, {{1, -1, 0, 0}, {1, 0, 0, -40}},
     {{-1, 0, 0, 129}, {-1, 0, 0, 159}}, {{-0.5, 0, 0, -30}, {-1, 0, 1, 0}}, {{-0.5, 0, 0, -30}, {-0.5, 0, 0, 30}}},
};

// Default dump position with head offset 6: for direction q, when the
// dimension (width when onWidth, else length) is above 318, that coordinate
// takes the form.
struct DefaultDumpRow {
    int16_t q;
    bool onWidth;
    Lin form;  // dim is the same dimension
};
inline constexpr DefaultDumpRow kDefaultDumpRows[] = {
    {0, true, {1, 0, 0, -159}},
    {1, false, {0, 0, 0, -159}},
    {2, true, {0, 0, 0, 159}},
    {3, false, {-1, 0, 0, 159}},
};

}  // namespace packagecheck
