/*
 * Describes the die and TVR archive blocks as static tables: section suffixes, item rows, keyword
 * tables and single-value getter rows. Both blocks share sections 0-9 and their items through one
 * macro. The die then adds sections 10 and 11, while TVR adds only section 10. The die's keyword
 * tables are the part-shape list tables followed by one table for image acquisition positions,
 * built on the first call of DieTables. VaDieBlock and VaTvrBlock return function-local statics,
 * so each block is built once on its first call and then shared.
 */
#include "VaDieTvrBlocks.h"

#include <cstddef>

namespace {

// Sections 0-9 are shared by both blocks.
const char* const kDieSuffixes[] = {
    ".INFORMATION.BODY", ".INFORMATION.LEAD", ".PROCESS.BODY", ".PROCESS.LEAD",
    ".PROCESS.PROCESS",  ".PROCESS.VISION",   ".PROCESS.PINCHECK", ".PROCESS.VDE",
    ".PROCESS.PDW",      ".PROCESS.SOLDERPASTE", ".PROCESS.DIE", ".PROCESS.TVR",
};
// Has one entry fewer than kDieSuffixes. Index 10 here is .PROCESS.TVR, which matches section 10
// of kTvrItems. In the die list, .PROCESS.TVR is index 11.
const char* const kTvrSuffixes[] = {
    ".INFORMATION.BODY", ".INFORMATION.LEAD", ".PROCESS.BODY", ".PROCESS.LEAD",
    ".PROCESS.PROCESS",  ".PROCESS.VISION",   ".PROCESS.PINCHECK", ".PROCESS.VDE",
    ".PROCESS.PDW",      ".PROCESS.SOLDERPASTE", ".PROCESS.TVR",
};

// Each section's range ends with an empty-name row, so the shared items fill indices 0-44: section
// 0 takes 0-5, section 5 takes 20-25 (PTPVINOX is 23), and section 9 takes 41-44. The enum values
// in VaDieTvrBlocks.h depend on these positions, so inserting an item shifts every later id.
#define VA_SHARED_ITEMS                                                                                         \
    {"PTPFPBC", 0}, {"PTPSZBX", 0}, {"PTPSZBY", 0}, {"PTPTLBX", 0}, {"PTPTLBY", 0}, {"", 0},                     \
    {"ElementInfo", 1}, {"PTPVIPL", 1}, {"", 1},                                                                \
    {"PTPVIMZTX", 2}, {"PTPVIMZTY", 2}, {"", 2},                                                                \
    {"PTPTLCL", 3}, {"PTPVILB", 3}, {"PTPVILCA", 3}, {"", 3},                                                   \
    {"PENBLM", 4}, {"PTPCRPUX", 4}, {"PTPCRPUY", 4}, {"", 4},                                                   \
    {"PTPVICVT", 5}, {"AreaSelectLighting", 5}, {"AreaSelectShutterSpeed", 5}, {"PTPVINOX", 5},                 \
    {"PTPVINOY", 5}, {"", 5},                                                                                   \
    {"PTPVIFPC", 6}, {"PTPVIFPL", 6}, {"PTPFPX1", 6}, {"PTPFPY1", 6}, {"PTPFPX2", 6}, {"PTPFPY2", 6},           \
    {"PTPFPALGforBtmMark", 6}, {"PTPFPALGforBump", 6}, {"PTPFPALG", 6}, {"PTPFPCGA", 6}, {"", 6},               \
    {"OddFormData", 7}, {"", 7},                                                                                \
    {"PartDataWizard", 8}, {"", 8},                                                                             \
    {"HighBrightness", 9}, {"LowBrightness", 9}, {"DoCheck", 9}, {"", 9}

// The die's section 10 takes 45-58 and section 11 starts at 59, which matches
// VA_DIE_TvrVisionType2 = 59. It ends with the empty row at 72, giving VA_DIE_ITEMS = 73. With
// fewer initializers, the trailing rows would be zero-filled with null names.
const VaItemRow kDieItems[VA_DIE_ITEMS] = {
    VA_SHARED_ITEMS,
    {"VisionType", 10}, {"TopViewLightingColor", 10}, {"TopViewLightingPattern", 10}, {"ShutterSpeed", 10},
    {"SurfacePatternInfo", 10}, {"ImagePartialFlag", 10}, {"ImageAcqPosInfo", 10}, {"BadMarkColor", 10},
    {"BadMarkReadLevel", 10}, {"BadMarkPosX", 10}, {"BadMarkPosY", 10}, {"BadMarkScanAreaX", 10},
    {"BadMarkScanAreaY", 10}, {"", 10},
    {"TvrVisionType2", 11}, {"TvrLightingColor2", 11}, {"TvrLightingPattern2", 11}, {"TvrShutterSpeed2", 11},
    {"TvrTopViewInfo2", 11}, {"TvrImagePartialFlag2", 11}, {"TvrImageAcqPosInfo2", 11}, {"TvrBadMarkColor2", 11},
    {"TvrBadMarkReadLevel2", 11}, {"TvrBadMarkPosX2", 11}, {"TvrBadMarkPosY2", 11}, {"TvrBadMarkScanAreaX2", 11},
    {"TvrBadMarkScanAreaY2", 11}, {"", 11},
};

// Section 10 fills 45-64, from TvrTopViewInfo at 45 to the empty row at 64, giving VA_TVR_ITEMS =
// 65.
const VaItemRow kTvrItems[VA_TVR_ITEMS] = {
    VA_SHARED_ITEMS,
    {"TvrTopViewInfo", 10}, {"TvrRecogPosX", 10}, {"TvrRecogPosY", 10}, {"TvrScanAreaX", 10},
    {"TvrScanAreaY", 10}, {"TvrShutterSpeed", 10}, {"TvrLightingColor", 10}, {"TvrLightingPattern", 10},
    {"TvrSkipMarkColor", 10}, {"TvrSkipMarkReadLevel", 10}, {"TvrSkipMarkPosX", 10}, {"TvrSkipMarkPosY", 10},
    {"TvrSkipMarkScanAreaX", 10}, {"TvrSkipMarkScanAreaY", 10}, {"TvrChkDirPosX", 10}, {"TvrChkDirPosY", 10},
    {"TvrChkDirScanAreaX", 10}, {"TvrChkDirScanAreaY", 10}, {"TvrDirectionMarkInfo", 10}, {"", 10},
};
#undef VA_SHARED_ITEMS

// The value and status members are byte offsets into VaAcqPos. The status offsets point at the
// int16_t flags, which start as VA_NOT_READ until a column is read.
const VaColumn kAcqPos[] = {
    {"X", VaConv::U, static_cast<int16_t>(offsetof(VaAcqPos, x)), static_cast<int16_t>(offsetof(VaAcqPos, xFlag))},
    {"Y", VaConv::U, static_cast<int16_t>(offsetof(VaAcqPos, y)), static_cast<int16_t>(offsetof(VaAcqPos, yFlag))},
};

// The part-shape kinds by index, then the acquisition positions.
const VaKeywordTable* DieTables()
{
    // There are VA_LIST_ACQ_POS + 1 entries. The enum puts VA_LIST_KINDS at 14, so these are 15
    // spans: kinds 0-13 from the part-shape tables and index 14 for kAcqPos.
    static VaKeywordTable tables[VA_LIST_ACQ_POS + 1];
    // The fill runs only on the first call; later calls return the same filled array.
    static bool made = false;
    if (!made) {
        const auto part = VaListKeywordTables();
        // At most VA_LIST_ACQ_POS entries are copied. If the part-shape span is shorter, the
        // remaining entries stay empty spans.
        for (size_t k = 0; k < part.size() && k < VA_LIST_ACQ_POS; ++k) tables[k] = part[k];
        tables[VA_LIST_ACQ_POS] = kAcqPos;
        made = true;
    }
    return tables;
}

using C = VaConv;
// These go in the genericWrites column. On an absent item, a generic read stores genericValue
// under W and leaves the output untouched under K.
constexpr bool W = true;   // the generic reader writes the value
constexpr bool K = false;  // the generic reader keeps the output

// slot, operation, item, conversion, generic absent (writes, value, result), override absent result.
const VaGetterRow kDieRows[] = {
    {2, "GetSelectShutterSpeed", VA_DIE_TvrShutterSpeed2, C::U1000, W, 0, 0, 0},
    {4, "GetVisionType", VA_DIE_TvrVisionType2, C::U, K, 0, 0, 1},
    {5, "GetBodyPolar", VA_DIE_PTPFPBC, C::U, K, 0, 0, 1},
    {6, "GetMinNumSeg", VA_DIE_PTPTLCL, C::U, K, 0, 0, 1},
    {8, "GetBacklightX", VA_DIE_PENBLM, C::O10, K, 0, 0, 1},
    {9, "GetBacklightY", VA_DIE_PENBLM, C::O10, K, 0, 0, 1},
    {10, "GetBodySizeX", VA_DIE_PTPSZBX, C::Mm, K, 0, 0, 1},
    {11, "GetBodySizeY", VA_DIE_PTPSZBY, C::Mm, K, 0, 0, 1},
    {12, "GetBodySizeTolX", VA_DIE_PTPTLBX, C::Mm, K, 0, 0, 1},
    {13, "GetBodySizeTolY", VA_DIE_PTPTLBY, C::Mm, K, 0, 0, 1},
    {14, "GetPickupX", VA_DIE_PTPCRPUX, C::Mm10, K, 0, 0, 1},
    {15, "GetPickupY", VA_DIE_PTPCRPUY, C::Mm10, K, 0, 0, 1},
    {16, "GetLeadBrightness", VA_DIE_PTPVILB, C::U, K, 0, 0, 1},
    {17, "GetLeadBrightnessMax", VA_DIE_HighBrightness, C::U, W, 0, 1, 1},
    {18, "GetLeadBrightnessMin", VA_DIE_LowBrightness, C::U, W, 0, 1, 1},
    {19, "GetModelSizeTolX", VA_DIE_PTPVIMZTX, C::O10, K, 0, 0, 1},
    {20, "GetModelSizeTolY", VA_DIE_PTPVIMZTY, C::O10, K, 0, 0, 1},
    {37, "GetVisionOffsetX", VA_DIE_PTPVINOX, C::O10, W, 0, 0, 1},
    {38, "GetVisionOffsetY", VA_DIE_PTPVINOY, C::O10, W, 0, 0, 1},
    {39, "GetBadMarkReadLevel", VA_DIE_TvrBadMarkReadLevel2, C::U, K, 0, 0, 1},
    {40, "GetBadMarkPosX", VA_DIE_TvrBadMarkPosX2, C::Mm, K, 0, 0, 1},
    {41, "GetBadMarkPosY", VA_DIE_TvrBadMarkPosY2, C::Mm, K, 0, 0, 1},
    {42, "GetBadMarkScanAreaX", VA_DIE_TvrBadMarkScanAreaX2, C::Mm, K, 0, 0, 1},
    {43, "GetBadMarkScanAreaY", VA_DIE_TvrBadMarkScanAreaY2, C::Mm, K, 0, 0, 1},
    {44, "GetBadMarkColor", VA_DIE_TvrBadMarkColor2, C::U, K, 0, 0, 1},
    {47, "GetSelectTopViewLightingColor", VA_DIE_TvrLightingColor2, C::U, W, 0, 0, 1},
    {48, "GetSelectTopViewLightingPattern", VA_DIE_TvrLightingPattern2, C::U, W, 0, 0, 1},
    {49, "GetSolderPasteCheck", VA_DIE_DoCheck, C::U, W, 0, 1, 1},
    {55, "GetImagePartialFlag", VA_DIE_TvrImagePartialFlag2, C::U, K, 0, 0, 0},
};

// Slot numbers are per block: here 39 is GetRecogPosX, while in kDieRows it is
// GetBadMarkReadLevel. Every TVR row keeps the output and returns 0 to the generic reader and 1 to
// the override reader.
const VaGetterRow kTvrRows[] = {
    {10, "GetBodySizeX", VA_TVR_PTPSZBX, C::Mm, K, 0, 0, 1},
    {11, "GetBodySizeY", VA_TVR_PTPSZBY, C::Mm, K, 0, 0, 1},
    {12, "GetBodySizeTolX", VA_TVR_PTPTLBX, C::Mm, K, 0, 0, 1},
    {13, "GetBodySizeTolY", VA_TVR_PTPTLBY, C::Mm, K, 0, 0, 1},
    {39, "GetRecogPosX", VA_TVR_TvrRecogPosX, C::Mm, K, 0, 0, 1},
    {40, "GetRecogPosY", VA_TVR_TvrRecogPosY, C::Mm, K, 0, 0, 1},
    {41, "GetScanAreaX", VA_TVR_TvrScanAreaX, C::Mm, K, 0, 0, 1},
    {42, "GetScanAreaY", VA_TVR_TvrScanAreaY, C::Mm, K, 0, 0, 1},
    {43, "GetSkipMarkReadLevel", VA_TVR_TvrSkipMarkReadLevel, C::U, K, 0, 0, 1},
    {44, "GetSkipMarkPosX", VA_TVR_TvrSkipMarkPosX, C::Mm, K, 0, 0, 1},
    {45, "GetSkipMarkPosY", VA_TVR_TvrSkipMarkPosY, C::Mm, K, 0, 0, 1},
    {46, "GetSkipMarkScanAreaX", VA_TVR_TvrSkipMarkScanAreaX, C::Mm, K, 0, 0, 1},
    {47, "GetSkipMarkScanAreaY", VA_TVR_TvrSkipMarkScanAreaY, C::Mm, K, 0, 0, 1},
    {48, "GetSkipMarkColor", VA_TVR_TvrSkipMarkColor, C::U, K, 0, 0, 1},
    {49, "GetChkDirPosX", VA_TVR_TvrChkDirPosX, C::Mm, K, 0, 0, 1},
    {50, "GetChkDirPosY", VA_TVR_TvrChkDirPosY, C::Mm, K, 0, 0, 1},
    {51, "GetChkDirScanAreaX", VA_TVR_TvrChkDirScanAreaX, C::Mm, K, 0, 0, 1},
    {52, "GetChkDirScanAreaY", VA_TVR_TvrChkDirScanAreaY, C::Mm, K, 0, 0, 1},
};

}  // namespace

// A null record is ignored. Otherwise the record returns to its defaults, with both flags set to
// VA_NOT_READ.
void InitAcqPosRecord(VaAcqPos* record)
{
    if (record) *record = VaAcqPos{};
}

const VaArchiveBlock& VaDieBlock()
{
    // The die passes all 15 keyword tables, so a reader can reach the acquisition-position list at
    // index VA_LIST_ACQ_POS. The tables are built during this first construction.
    static const VaArchiveBlock block{5,
                                      "PARTSHAPE.",
                                      false,
                                      kDieSuffixes,
                                      kDieItems,
                                      std::span<const VaKeywordTable>(DieTables(), VA_LIST_ACQ_POS + 1),
                                      VaDieTvrHeaderKeys()};
    return block;
}

const VaArchiveBlock& VaTvrBlock()
{
    // TVR uses the part-shape tables directly and has no acquisition-position table, so its
    // keyword tables cover only the list kinds 0-13.
    static const VaArchiveBlock block{5,           "PARTSHAPE.", false, kTvrSuffixes, kTvrItems, VaListKeywordTables(),
                                      VaDieTvrHeaderKeys()};
    return block;
}

// The span lengths come from the array sizes, so adding a row needs no count change.
std::span<const VaGetterRow> VaDieGetterRows() { return kDieRows; }
std::span<const VaGetterRow> VaTvrGetterRows() { return kTvrRows; }
