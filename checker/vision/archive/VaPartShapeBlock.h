// The part-shape vision block as data: twelve sections, the items with their
// sections, the single-value getter rows and the 2D-code rows that the
// part-shape readers walk.
#pragma once
#include <cstdint>
#include <span>

#include "VaArchiveTables.h"
#include "VaRecords.h"

enum VaPartShapeItem : int {
    PTPFPBC, PTPSZBX, PTPSZBY, PTPTLBX, PTPTLBY,
    ElementInfo, ElementInfoEX, PTPVIPL,
    PTPVIMZTX, PTPVIMZTY,
    PTPTLCL, PTPVILB, PTPVILCA,
    PENBLM, PTPCRPUX, PTPCRPUY,
    PTPVICVT, VisionSequence, AreaSelectLighting, AreaSelectShutterSpeed, AreaSelectLightingBump,
    AreaSelectShutterSpeedBump, PTPVINOX, PTPVINOY, BodyImageInfo, EnhancedMode, SpecialLeadInfo,
    SpecialElementInfo,
    Coplanarity3DEditor, Coplanarity3DShutterSpeed, Coplanarity3DTolerance, Coplanarity3DCheckPoint,
    Coplanarity3DCheckArea, Coplanarity3DMeasurementMode, Coplanarity3DTiltTolerance,
    PTPVIFPC, PTPVIFPL, PTPFPX1, PTPFPY1, PTPFPX2, PTPFPY2, PTPFPALGforBtmMark, PTPFPALGforBump, PTPFPALG,
    PTPFPCGA, BrightnessInfo, UseSpecialLighting, ExposureTime, LightingPattern,
    OddFormData,
    PartDataWizard,
    HighBrightness, LowBrightness, DoCheck,
    Item2DDoCheck, Item2DType, Item2DUpperLeftX, Item2DUpperLeftY, Item2DLowerRightX, Item2DLowerRightY,
    Item2DCameraShutterSpeed, Item2DLightingPattern,
    VA_PART_SHAPE_ITEMS
};

const VaArchiveBlock& VaPartShapeBlock();

// A single-value getter: its operation number, item, conversions (generic,
// override) and what an absent item gives: a value written (or kept) and the
// result of each reader.
struct VaValueGetterRow {
    int op;
    VaPartShapeItem item;
    VaConv conv;
    VaConv overrideConv;
    bool absentWrites;  // generic reader writes absentValue
    int32_t absentValue;
    int genericAbsentResult;
    int overrideAbsentResult;
};
std::span<const VaValueGetterRow> VaPartShapeValueRows();

// A getter into the 2D-code area: absent keeps the field (generic 0, override 1).
struct Va2DCodeRow {
    int op;
    VaPartShapeItem item;
    VaConv conv;
    int32_t Va2DCodeArea::*field;
};
std::span<const Va2DCodeRow> VaPartShape2DCodeRows();
