// The die and TVR vision blocks as data: sections, item tables (the last
// number of each section's range is an empty name), keyword tables and the
// single-value getter rows with their absent rules.
#pragma once
#include <cstdint>
#include <span>

#include "VaArchiveTables.h"
#include "VaRecords.h"

// Items of the die block, by number.
enum VaDieItem : int {
    VA_DIE_PTPFPBC = 0, VA_DIE_PTPSZBX, VA_DIE_PTPSZBY, VA_DIE_PTPTLBX, VA_DIE_PTPTLBY,
    VA_DIE_ElementInfo = 6, VA_DIE_PTPVIPL,
    VA_DIE_PTPVIMZTX = 9, VA_DIE_PTPVIMZTY,
    VA_DIE_PTPTLCL = 12, VA_DIE_PTPVILB, VA_DIE_PTPVILCA,
    VA_DIE_PENBLM = 16, VA_DIE_PTPCRPUX, VA_DIE_PTPCRPUY,
    VA_DIE_PTPVINOX = 23, VA_DIE_PTPVINOY,
    VA_DIE_OddFormData = 37,
    VA_DIE_HighBrightness = 41, VA_DIE_LowBrightness, VA_DIE_DoCheck,
    VA_DIE_TvrVisionType2 = 59, VA_DIE_TvrLightingColor2, VA_DIE_TvrLightingPattern2, VA_DIE_TvrShutterSpeed2,
    VA_DIE_TvrTopViewInfo2, VA_DIE_TvrImagePartialFlag2, VA_DIE_TvrImageAcqPosInfo2, VA_DIE_TvrBadMarkColor2,
    VA_DIE_TvrBadMarkReadLevel2, VA_DIE_TvrBadMarkPosX2, VA_DIE_TvrBadMarkPosY2, VA_DIE_TvrBadMarkScanAreaX2,
    VA_DIE_TvrBadMarkScanAreaY2,
    VA_DIE_ITEMS = 73
};

// Items of the TVR block, by number (0-44 as the die's).
enum VaTvrItem : int {
    VA_TVR_PTPSZBX = 1, VA_TVR_PTPSZBY, VA_TVR_PTPTLBX, VA_TVR_PTPTLBY,
    VA_TVR_TvrTopViewInfo = 45, VA_TVR_TvrRecogPosX, VA_TVR_TvrRecogPosY, VA_TVR_TvrScanAreaX, VA_TVR_TvrScanAreaY,
    VA_TVR_TvrShutterSpeed, VA_TVR_TvrLightingColor, VA_TVR_TvrLightingPattern, VA_TVR_TvrSkipMarkColor,
    VA_TVR_TvrSkipMarkReadLevel, VA_TVR_TvrSkipMarkPosX, VA_TVR_TvrSkipMarkPosY, VA_TVR_TvrSkipMarkScanAreaX,
    VA_TVR_TvrSkipMarkScanAreaY, VA_TVR_TvrChkDirPosX, VA_TVR_TvrChkDirPosY, VA_TVR_TvrChkDirScanAreaX,
    VA_TVR_TvrChkDirScanAreaY, VA_TVR_TvrDirectionMarkInfo,
    VA_TVR_ITEMS = 65
};

// The die's image acquisition position list (columns X, Y): the keyword
// table after the part-shape kinds.
constexpr int VA_LIST_ACQ_POS = VA_LIST_KINDS;

// One image acquisition position: values as written, presence flags 2 until read.
struct VaAcqPos {
    int32_t x = 0;
    int32_t y = 0;
    int16_t xFlag = VA_NOT_READ;
    int16_t yFlag = VA_NOT_READ;
};
// X = 0, Y = 0, both presence flags 2.
void InitAcqPosRecord(VaAcqPos* record);

const VaArchiveBlock& VaDieBlock();
const VaArchiveBlock& VaTvrBlock();

// A single-value getter: slot, operation name, item, conversion, what an
// absent item gives the generic reader (written value or kept, result) and
// the override reader (kept, result).
struct VaGetterRow {
    int slot;
    const char* op;
    int item;
    VaConv conv;
    bool genericWrites;
    int32_t genericValue;
    int genericResult;
    int overrideResult;
};
std::span<const VaGetterRow> VaDieGetterRows();
std::span<const VaGetterRow> VaTvrGetterRows();
