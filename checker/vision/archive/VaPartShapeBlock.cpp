/*
 * Describes the part-shape archive block as static data: twelve section suffixes, the item table,
 * the single-value getter rows and the rows that fill a Va2DCodeArea. Unlike the die and TVR
 * items, these items have no empty-name row closing each section, so section ranges follow only
 * from the section index on each row. The block sets announcesPartShape and uses the part-shape
 * header keys, in which GAIN is always 1.0.
 */
#include "VaPartShapeBlock.h"

namespace {

// A suffix's position is the section index in kItems: 6 is .PROCESS.COPLANARITY and 11 is
// .PROCESS.2DCODECHK, both absent from the die and TVR lists.
const char* const kSuffixes[] = {
    ".INFORMATION.BODY", ".INFORMATION.LEAD", ".PROCESS.BODY",   ".PROCESS.LEAD",
    ".PROCESS.PROCESS",  ".PROCESS.VISION",   ".PROCESS.COPLANARITY", ".PROCESS.PINCHECK",
    ".PROCESS.VDE",      ".PROCESS.PDW",      ".PROCESS.SOLDERPASTE", ".PROCESS.2DCODECHK",
};

// In the order of VaPartShapeItem.
const VaItemRow kItems[VA_PART_SHAPE_ITEMS] = {
    {"PTPFPBC", 0}, {"PTPSZBX", 0}, {"PTPSZBY", 0}, {"PTPTLBX", 0}, {"PTPTLBY", 0},
    {"ElementInfo", 1}, {"ElementInfoEX", 1}, {"PTPVIPL", 1},
    {"PTPVIMZTX", 2}, {"PTPVIMZTY", 2},
    {"PTPTLCL", 3}, {"PTPVILB", 3}, {"PTPVILCA", 3},
    {"PENBLM", 4}, {"PTPCRPUX", 4}, {"PTPCRPUY", 4},
    {"PTPVICVT", 5}, {"VisionSequence", 5}, {"AreaSelectLighting", 5}, {"AreaSelectShutterSpeed", 5},
    {"AreaSelectLightingBump", 5}, {"AreaSelectShutterSpeedBump", 5}, {"PTPVINOX", 5}, {"PTPVINOY", 5},
    {"BodyImageInfo", 5}, {"EnhancedMode", 5}, {"SpecialLeadInfo", 5}, {"SpecialElementInfo", 5},
    {"Coplanarity3DEditor", 6}, {"Coplanarity3DShutterSpeed", 6}, {"Coplanarity3DTolerance", 6},
    {"Coplanarity3DCheckPoint", 6}, {"Coplanarity3DCheckArea", 6}, {"Coplanarity3DMeasurementMode", 6},
    {"Coplanarity3DTiltTolerance", 6},
    {"PTPVIFPC", 7}, {"PTPVIFPL", 7}, {"PTPFPX1", 7}, {"PTPFPY1", 7}, {"PTPFPX2", 7}, {"PTPFPY2", 7},
    {"PTPFPALGforBtmMark", 7}, {"PTPFPALGforBump", 7}, {"PTPFPALG", 7}, {"PTPFPCGA", 7},
    {"BrightnessInfo", 7}, {"UseSpecialLighting", 7}, {"ExposureTime", 7}, {"LightingPattern", 7},
    {"OddFormData", 8},
    {"PartDataWizard", 9},
    {"HighBrightness", 10}, {"LowBrightness", 10}, {"DoCheck", 10},
    {"2DDoCheck", 11}, {"2DType", 11}, {"2DUpperLeftX", 11}, {"2DUpperLeftY", 11}, {"2DLowerRightX", 11},
    {"2DLowerRightY", 11}, {"2DCameraShutterSpeed", 11}, {"2DLightingPattern", 11},
};

using C = VaConv;
// In kValueRows, the four PTPFP position rows are the only ones whose generic and override
// conversions differ (Mm versus Mm10). Slots 11 and 12 both read PENBLM.
constexpr bool W = true;   // generic writes the value when absent
// Absent coplanarity items get defaults under W. For example, an absent Coplanarity3DShutterSpeed
// writes 10000 and returns 1, matching R1000 of "10.0" (10000.5 truncated). UseSpecialLighting
// defaults to 1, and CheckPoint to 15.
constexpr bool K = false;  // generic keeps the output

// op, item, conversion, override conversion, generic absent: written/kept,
// value, result; override absent: result.
const VaValueGetterRow kValueRows[] = {
    {1, AreaSelectLighting, C::U, C::U, W, 0, 0, 1},
    {2, AreaSelectShutterSpeed, C::U1000, C::U1000, W, 0, 0, 0},
    {3, AreaSelectLightingBump, C::U, C::U, W, 0, 0, 1},
    {4, AreaSelectShutterSpeedBump, C::U1000, C::U1000, W, 0, 0, 0},
    {6, PTPVICVT, C::U, C::U, K, 0, 0, 1},
    {8, PTPFPBC, C::U, C::U, K, 0, 0, 1},
    {9, PTPTLCL, C::U, C::U, K, 0, 0, 1},
    {11, PENBLM, C::O10, C::O10, K, 0, 0, 1},
    {12, PENBLM, C::O10, C::O10, K, 0, 0, 1},
    {13, PTPSZBX, C::Mm, C::Mm, K, 0, 0, 1},
    {14, PTPSZBY, C::Mm, C::Mm, K, 0, 0, 1},
    {15, PTPTLBX, C::Mm, C::Mm, K, 0, 0, 1},
    {16, PTPTLBY, C::Mm, C::Mm, K, 0, 0, 1},
    {17, PTPCRPUX, C::Mm10, C::Mm10, K, 0, 0, 1},
    {18, PTPCRPUY, C::Mm10, C::Mm10, K, 0, 0, 1},
    {19, PTPVILB, C::U, C::U, K, 0, 0, 1},
    {20, HighBrightness, C::U, C::U, W, 0, 1, 1},
    {21, LowBrightness, C::U, C::U, W, 0, 1, 1},
    {22, DoCheck, C::U, C::U, W, 0, 1, 1},
    {23, PTPVIMZTX, C::O10, C::O10, K, 0, 0, 1},
    {24, PTPVIMZTY, C::O10, C::O10, K, 0, 0, 1},
    {42, PTPVINOX, C::O10, C::O10, W, 0, 0, 1},
    {43, PTPVINOY, C::O10, C::O10, W, 0, 0, 1},
    {45, Coplanarity3DShutterSpeed, C::R1000, C::R1000, W, 10000, 1, 1},
    {46, Coplanarity3DTolerance, C::R1000, C::R1000, W, 100, 1, 1},
    {47, Coplanarity3DTiltTolerance, C::R100, C::R100, W, 0, 1, 1},
    {48, Coplanarity3DCheckPoint, C::T, C::T, W, 15, 1, 1},
    {49, Coplanarity3DCheckArea, C::U, C::U, W, 0, 1, 1},
    {50, Coplanarity3DMeasurementMode, C::U, C::U, W, 0, 1, 1},
    {52, PTPVIFPC, C::U, C::U, W, 0, 0, 1},
    {53, PTPVIFPL, C::U, C::U, K, 0, 0, 1},
    {54, PTPFPX1, C::Mm, C::Mm10, K, 0, 0, 1},
    {55, PTPFPY1, C::Mm, C::Mm10, K, 0, 0, 1},
    {56, PTPFPX2, C::Mm, C::Mm10, K, 0, 0, 1},
    {57, PTPFPY2, C::Mm, C::Mm10, K, 0, 0, 1},
    {58, PTPFPALGforBtmMark, C::S, C::S, K, 0, 0, 1},
    {59, PTPFPALGforBump, C::S, C::S, K, 0, 0, 1},
    {60, PTPFPALG, C::S, C::S, K, 0, 0, 1},
    {61, PTPFPCGA, C::S, C::S, K, 0, 0, 1},
    {64, UseSpecialLighting, C::U, C::U, W, 1, 1, 1},
    {65, ExposureTime, C::U1000, C::U1000, W, 0, 1, 1},
    {66, LightingPattern, C::U, C::U, W, 0, 1, 1},
    {67, Item2DDoCheck, C::S, C::S, W, 0, 0, 0},
    {84, EnhancedMode, C::U, C::U, W, 0, 1, 1},
};

// Slots 68-74 continue after Item2DDoCheck at slot 67. Each row stores its converted value into
// the named Va2DCodeArea member instead of an output value. Only the type uses signed S.
const Va2DCodeRow k2DRows[] = {
    {68, Item2DUpperLeftX, C::Mm, &Va2DCodeArea::upperLeftX},
    {69, Item2DUpperLeftY, C::Mm, &Va2DCodeArea::upperLeftY},
    {70, Item2DLowerRightX, C::Mm, &Va2DCodeArea::lowerRightX},
    {71, Item2DLowerRightY, C::Mm, &Va2DCodeArea::lowerRightY},
    {72, Item2DType, C::S, &Va2DCodeArea::type},
    {73, Item2DCameraShutterSpeed, C::U1000, &Va2DCodeArea::shutterSpeed},
    {74, Item2DLightingPattern, C::U, &Va2DCodeArea::lightingPattern},
};

}  // namespace

const VaArchiveBlock& VaPartShapeBlock()
{
    // The kind 5 and the "PARTSHAPE." prefix are the same as in the die and TVR blocks. Among the
    // three blocks, only this one tells the job-data access about itself at construction.
    static const VaArchiveBlock block{5,      "PARTSHAPE.",         true, kSuffixes, kItems,
                                      VaListKeywordTables(), VaPartShapeHeaderKeys()};
    return block;
}

// Both return spans over the static arrays above.
std::span<const VaValueGetterRow> VaPartShapeValueRows() { return kValueRows; }
std::span<const Va2DCodeRow> VaPartShape2DCodeRows() { return k2DRows; }
