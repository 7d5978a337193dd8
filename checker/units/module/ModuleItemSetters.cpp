// The item setters of the module configuration unit: the dispatch by item
// id (a rule row of ModuleItemTables.h, or a setter of its own) and the
// setters whose rules do not fit a row.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "ModuleItemTables.h"
#include "ModuleRevision.h"
#include "StrCmpNoCase.h"
#include "zep/KlOsInterface.h"

using namespace moduleitems;

namespace {

constexpr uint32_t kNullDataCode = 0x5401;
constexpr uint32_t kExceptionCode = 0xEB0008;

bool Empty(const char* v) { return !v || !*v; }
int16_t Short(const char* v) { return static_cast<int16_t>(ItemTextToInt(v)); }

int Missing(BUnitProdProg& u, const char* setter, uint32_t code, const char* value, ErrRec* rec)
{
    const char* args[] = {value ? value : ""};
    return u.ReportNotExistData(setter, __LINE__, code, 1, args, rec);
}

int Range(BUnitProdProg& u, const char* setter, uint32_t code, const char* value, ErrRec* rec)
{
    const char* args[] = {value ? value : ""};
    return u.ReportRangeError(setter, __LINE__, code, 1, args, rec);
}

bool ShortWithin(int16_t v, int16_t min, int16_t max)
{
    int result = RANGE_OK;
    BUnitProdProg::CheckRangeShort(v, min, max, 0, &result);
    return result == RANGE_OK;
}

bool IntWithin(int32_t v, int32_t min, int32_t max)
{
    int result = RANGE_OK;
    BUnitProdProg::CheckRangeInt(v, min, max, 0, &result);
    return result == RANGE_OK;
}

bool LengthWithin(const char* text, int16_t max)
{
    int result = RANGE_OK;
    BUnitProdProg::CheckStrLen(text, 0, max, &result);
    return result == RANGE_OK;
}

template <size_t N>
bool InList(int16_t v, const int16_t (&list)[N])
{
    return CmpShortList(v, list, static_cast<int16_t>(N)) == RANGE_OK;
}

// A text gated 0..maxLen, then stored cut to the field.
template <size_t N>
int SetGatedText(BUnitProdProg& u, const char* setter, char (&field)[N], int16_t maxLen, uint32_t code,
                 const char* value, ErrRec* rec)
{
    if (!LengthWithin(value, maxLen)) return Range(u, setter, code, value, rec);
    CopyItemText(field, N, value);
    return 1;
}

// ---- Conveyance items ----
struct ConveyanceRow {
    int32_t id;
    const char* setter;
    int16_t ModuleRec::*field;
    int16_t max;
    uint32_t code;
    const char* defaultTrace;  // traced when the item is absent (or on the other line)
};

constexpr ConveyanceRow kConveyanceItems[] = {
    {PRC_PNL_CONVEYANCE_SPD, "PriSetProgPanelConveyanceSpeed", &MR::PnlConveyanceSpd, 3, 0x5440, "PnlConveyanceSpdDefault->0"},
    {PRC_PNL_CLAMP_TORQUE, "PriSetProgPanelClampTorque", &MR::PnlClampTorque, 1, 0x5441, "PnlClampTorqueDefault->0"},
    {PRC_BTM_SIDE_PART_HEIGHT, "PriSetProgPanelReversePartsHeight", &MR::BtmSidePartHeight, 4, 0x5442, "BtmSidePartHeightDef->25.40mm"},
    {PRC_DECELERATE_MODULE_NO, "PriSetProgPanelConvSpDecelModuleNo", &MR::DecelerateModuleNo, 32, 0x5466, "PnlConvSpDecelModuleDefault->0"},
    {PRC_PNL_CONVEYANCE_SPD_AFTER, "PriSetProgPanelConvDecelSpeed", &MR::PnlConveyanceSpdAfter, 3, 0x5467, "PnlConvDecelSpeed->0"},
};

// Class of a bottom-side part height (mm): above 13 -> 0, above 6.5 -> 1,
// above 0 -> 2, else 3.
int16_t HeightClass(double h)
{
    if (h > 13.0) return 0;
    if (h > 6.5) return 1;
    if (h > 0.0) return 2;
    return 3;
}

// ---- Module items ----
// Stage types a module of type 1, of type 2 revision 7, or of type 2 takes.
constexpr int16_t kStagesK4[] = {1, 11};
constexpr int16_t kStagesK7Rev7[] = {2, 12, 22};
constexpr int16_t kStagesK7[] = {2, 3, 4, 5, 6, 7, 8, 12, 20, 22, 102, 112, 202, 1001, 1002};
// Head codes from 100 on that each head takes (no gate: a fixed list).
constexpr int16_t kHighHeads1[] = {101, 102, 201, 301, 302, 303, 304, 305};
constexpr int16_t kHighHeads2[] = {101, 201};
// Stage types that carry a separated reject box.
constexpr int16_t kRejectBoxStages[] = {2, 12, 22};

constexpr const char* kAdapterNames[kModuleAdapters] = {"MA", "MB", "MC", "LA", "LB"};
constexpr const char* kAutoToolNames[] = {"J6", "J73", "Empty", nullptr};

char (ModuleRec::*const kNests[6])[kModuleNameSize] = {&MR::Nest1, &MR::Nest2, &MR::Nest3,
                                                         &MR::Nest4, &MR::Nest5, &MR::Nest6};
constexpr const char* kNestSetters[6] = {"PriSetNest1", "PriSetNest2", "PriSetNest3",
                                         "PriSetNest4", "PriSetNest5", "PriSetNest6"};

// Texts of the separated reject box report.
const char* CoplanarityText(int16_t coplanarity)
{
    switch (coplanarity) {
    case 1: return "Sensor";
    case 2: return "3DVer1";
    case 3: return "3DVer2";
    default: return "None";
    }
}

}  // namespace

int CUnitCoreModuleData::PriNoRecord(const char* setter, ErrRec* rec)
{
    SetError(setter, __LINE__, kNullDataCode, UNITERR_NULL_DATA, rec);
    return 0;
}

// ---- Dispatch ----------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetGeneralItem(int32_t id, const char* value, int, ErrRec* rec)
{
    if (const ItemRule<ModuleRec>* r = FindItemRule(kGeneralRules, id)) {
        ModuleRec* m = Rec();
        return m ? ApplyItemRule(*this, *r, *m, value, rec) : PriNoRecord(r->setter, rec);
    }
    switch (id) {
    case GEN_MODULE_COUNT: return PriSetModuleCount(value, rec);
    case GEN_TARGET_HEADS_HIGH_PRODUCTIVITY: return PriSetTargetHeadsHighProductivityMode(value, rec);
    }
    return ItemTableReader::kNoSetter;
}

int CUnitCoreModuleData::PriSetProcessItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    if (const ItemRule<ModuleRec>* r = FindItemRule(kProcessRules, id)) {
        ModuleRec* m = Rec();
        return m ? ApplyItemRule(*this, *r, *m, value, rec) : PriNoRecord(r->setter, rec);
    }
    switch (id) {
    case PRC_PROD_FAMILY_NAME: return PriSetProdFamilyName(value, rec);
    case PRC_AUXILIARY_UNIT_ID: return PriSetAuxiliaryUnitID(value, rec);
    case PRC_BACKUP_PLATE_NAME: return PriSetBackupPlateName(value, rec);
    case PRC_BACKUP_PIN_AREA_Y2: return PriSetBackupPinProhibitedAreaY2(value, rec);
    case PRC_PNL_CONVEYANCE_SPD: return PriSetProgPanelConveyanceSpeed(found, value, rec);
    case PRC_PNL_CLAMP_TORQUE: return PriSetProgPanelClampTorque(found, value, rec);
    case PRC_BTM_SIDE_PART_HEIGHT: return PriSetProgPanelReversePartsHeight(found, value, rec);
    case PRC_DECELERATE_MODULE_NO: return PriSetProgPanelConvSpDecelModuleNo(found, value, rec);
    case PRC_PNL_CONVEYANCE_SPD_AFTER: return PriSetProgPanelConvDecelSpeed(found, value, rec);
    case PRC_RETRY_PANEL_EDGE_TOLERANCE: return PriSetRetryPanelEdgeTolerance(value, rec);
    case PRC_STOP_POS_LEARN_FUNC: return PriSetPanelStopPosLearningMode(value, rec);
    case PRC_FIX_PLACEMENT_PITCH: return PriSetFixPlacementPitch(value, rec);
    }
    return ItemTableReader::kNoSetter;
}

int CUnitCoreModuleData::PriSetModuleGeneralItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    if (const ItemRule<ModuleRec>* r = FindItemRule(kModuleGeneralRules, id)) {
        ModuleRec* m = Rec();
        if (!m) return PriNoRecord(r->setter, rec);
        if (id == MG_TVR_STAND1 || id == MG_TVR_STAND2) ChkTrace(r->setter);
        return ApplyItemRule(*this, *r, *m, value, rec);
    }
    switch (id) {
    case MG_MODULE_TYPE: {
        const int answer = PriSetModuleType(value, rec);
        return answer == 0 ? 1 : answer;  // 5 ends the table, -1 fails it
    }
    case MG_HEAD_TYPE1: return PriSetHeadType1(value, rec);
    case MG_HEAD_TYPE2: return PriSetHeadType2(value, rec);
    case MG_STAGE_TYPE1: return PriSetStageType1(value, rec);
    case MG_STAGE_TYPE2: return PriSetStageType2(value, rec);
    case MG_NEST1:
    case MG_NEST2:
    case MG_NEST3:
    case MG_NEST4:
    case MG_NEST5:
    case MG_NEST6: return PriSetNest(id - MG_NEST1 + 1, value, rec);
    case MG_TOOL_STATION1: return PriSetToolStation(1, value, rec);
    case MG_TOOL_STATION2: return PriSetToolStation(2, value, rec);
    case MG_AUTO_TOOL1: return PriSetAutoTool(1, value, rec);
    case MG_AUTO_TOOL2: return PriSetAutoTool(2, value, rec);
    case MG_CONVEYOR_TYPE: return PriSetConveyorType(found, value, rec);
    case MG_PART_SENSOR1: return PriSetPartSensor1(value, rec);
    case MG_ADAPTER_MA:
    case MG_ADAPTER_MB:
    case MG_ADAPTER_MC:
    case MG_ADAPTER_LA:
    case MG_ADAPTER_LB: return PriSetTrayFeederAdapter1(id - MG_ADAPTER_MA, value, rec);
    case MG_PART_SENSOR_TYPE1: return PriSetPartSensorType1(value, rec);
    case MG_PANEL_HEIGHT_SENSOR: return PriSetPanelHeightSensor(value, rec);
    case MG_SEPARATED_REJECT_BOX: return PriSetSeparatedRejectBox(value, rec);
    case MG_FINE_Q_MODE: return PriSetFineQMode(value, rec);
    }
    return ItemTableReader::kNoSetter;
}

int CUnitCoreModuleData::PriSetModuleProcessItem(int32_t id, const char* value, int, ErrRec* rec)
{
    if (const ItemRule<ModuleRec>* r = FindItemRule(kModuleProcessRules, id)) {
        ModuleRec* m = Rec();
        return m ? ApplyItemRule(*this, *r, *m, value, rec) : PriNoRecord(r->setter, rec);
    }
    if (id == MP_PAIRED_MODULE_PRODUCTION) return PriSetPairedModuleProduction(value, rec);
    return ItemTableReader::kNoSetter;
}

int CUnitCoreModuleData::PriSetNeedleSetupItem(int needle, int32_t id, const char* value, ErrRec* rec)
{
    if (const ItemRule<GlueNeedleRec>* r = FindItemRule(kNeedleSetupRules, id)) {
        ModuleRec* m = Rec();
        return m ? ApplyItemRule(*this, *r, m->GlueNeedle[needle], value, rec) : PriNoRecord(r->setter, rec);
    }
    switch (id) {
    case NS_NEEDLE_NAME: return PriSetNeedleName(needle, value, rec);
    case NS_GLUE_NAME: return PriSetGlueName(needle, value, rec);
    }
    return ItemTableReader::kNoSetter;
}

int CUnitCoreModuleData::PriSetNeedleAvailItem(int needle, int32_t id, const char* value, ErrRec* rec)
{
    if (const ItemRule<GlueNeedleRec>* r = FindItemRule(kNeedleAvailRules, id)) {
        ModuleRec* m = Rec();
        return m ? ApplyItemRule(*this, *r, m->GlueNeedle[needle], value, rec) : PriNoRecord(r->setter, rec);
    }
    switch (id) {
    case NA_NEEDLE_AVAILABLE:
        if (StrCmpNoCase(value, "Yes") == 0) return 1;
        ChkTrace("PriSet1NeedleAvail AvailNo");
        return 2;  // the rest of the record is not for this needle
    case NA_NEEDLE_TYPE: return PriSetNeedleType(needle, value, rec);
    }
    return ItemTableReader::kNoSetter;
}

// ---- GENERAL -------------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetModuleCount(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetModuleCount";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (KindIsOtherLine()) return 1;
    if (Empty(value)) return Missing(*this, kSetter, 0x540A, value, rec);
    const int16_t v = Short(value);
    if (!ShortWithin(v, 1, 32)) return Range(*this, kSetter, 0x540A, value, rec);
    m->ModuleCount = v;
    return 1;
}

int CUnitCoreModuleData::PriSetTargetHeadsHighProductivityMode(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetTargetHeadsHighProductivityMode";
    static constexpr int16_t kHeads[3] = {15, 13, 17};
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    int32_t flags[3] = {0, 0, 0};
    for (const char* p = value;;) {
        const char* tab = std::strchr(p, '\t');
        const std::string piece = tab ? std::string(p, tab) : std::string(p);
        const int32_t head = ItemTextToInt(piece.c_str());
        bool known = false;
        for (int i = 0; i < 3; ++i) {
            if (head != kHeads[i]) continue;
            flags[i] = 1;
            known = true;
        }
        // An unknown head code is no finding: an exception block and the error box, the scan goes on.
        if (!known)
            ReportSystemError(kExceptionCode, kNullDataCode, m_className, kSetter, SYSERR_EXCEPTION, __LINE__);
        if (!tab) break;
        p = tab + 1;
    }
    for (int i = 0; i < 3; ++i) m->HighProductivityHead[i] = flags[i];
    return 1;
}

// ---- PROCESS -------------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetProdFamilyName(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetProdFamilyName", rec);
    return SetGatedText(*this, "PriSetProdFamilyName", m->ProdFamilyName, 24, 0x5474, value, rec);
}

int CUnitCoreModuleData::PriSetAuxiliaryUnitID(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetAuxiliaryUnitID", rec);
    return SetGatedText(*this, "PriSetAuxiliaryUnitID", m->AuxiliaryUnitId, 255, 0xAB37, value, rec);
}

int CUnitCoreModuleData::PriSetBackupPlateName(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetBackupPlateName", rec);
    return SetGatedText(*this, "PriSetBackupPlateName", m->BackupPlateName, 24, 0x5418, value, rec);
}

int CUnitCoreModuleData::PriSetBackupPinProhibitedAreaY2(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetBackupPinProhibitedAreaY2";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    const double v = ItemTextToDouble(value);
    int result = RANGE_OK;
    CheckRangeDouble(v, m->BackupPinProhibitedAreaY1, 624.0, 0, &result);
    if (result != RANGE_OK) {
        SetError(kSetter, __LINE__, 0xAB2A, UNITERR_RANGE, rec);
        char y1[64];
        std::snprintf(y1, sizeof y1, "%10f", m->BackupPinProhibitedAreaY1);
        const char* args[] = {y1, value};
        return ReportError(2, args, rec);
    }
    m->BackupPinProhibitedAreaY2 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetConveyanceItem(int32_t id, int found, const char* value, ErrRec* rec)
{
    const ConveyanceRow* row = nullptr;
    for (const ConveyanceRow& r : kConveyanceItems)
        if (r.id == id) row = &r;
    ModuleRec* m = Rec();
    if (!row || !m) return PriNoRecord(row ? row->setter : "PriSetConveyanceItem", rec);
    if (!found || KindIsOtherLine()) {
        ChkTrace(row->defaultTrace);
        m->*row->field = 0;
        return 1;
    }
    if (Empty(value)) return Missing(*this, row->setter, row->code, value, rec);
    const int16_t v = id == PRC_BTM_SIDE_PART_HEIGHT ? HeightClass(ItemTextToDouble(value)) : Short(value);
    // A clamp torque goes with a triple conveyor (mode 3) only when it is 0.
    const int16_t max = id == PRC_PNL_CLAMP_TORQUE && m->ConveyorMode == 3 ? 0 : row->max;
    if (!ShortWithin(v, 0, max)) return Range(*this, row->setter, row->code, value, rec);
    m->*row->field = v;
    return 1;
}

int CUnitCoreModuleData::PriSetProgPanelConveyanceSpeed(int found, const char* value, ErrRec* rec)
{
    return PriSetConveyanceItem(PRC_PNL_CONVEYANCE_SPD, found, value, rec);
}
int CUnitCoreModuleData::PriSetProgPanelClampTorque(int found, const char* value, ErrRec* rec)
{
    return PriSetConveyanceItem(PRC_PNL_CLAMP_TORQUE, found, value, rec);
}
int CUnitCoreModuleData::PriSetProgPanelReversePartsHeight(int found, const char* value, ErrRec* rec)
{
    return PriSetConveyanceItem(PRC_BTM_SIDE_PART_HEIGHT, found, value, rec);
}
int CUnitCoreModuleData::PriSetProgPanelConvSpDecelModuleNo(int found, const char* value, ErrRec* rec)
{
    return PriSetConveyanceItem(PRC_DECELERATE_MODULE_NO, found, value, rec);
}
int CUnitCoreModuleData::PriSetProgPanelConvDecelSpeed(int found, const char* value, ErrRec* rec)
{
    return PriSetConveyanceItem(PRC_PNL_CONVEYANCE_SPD_AFTER, found, value, rec);
}

int CUnitCoreModuleData::PriSetRetryPanelEdgeTolerance(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetRetryPanelEdgeTolerance";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    const double v = ItemTextToDouble(value);
    // The whole-number part is gated; a value beyond any int is outside.
    const int32_t whole = std::isfinite(v) && std::fabs(v) < 2.0e9 ? static_cast<int32_t>(v) : -1;
    if (!IntWithin(whole, 0, 27)) return Range(*this, kSetter, 0x5471, value, rec);
    m->RetryPanelEdgeTolerance = v;
    return 1;
}

int CUnitCoreModuleData::PriSetPanelStopPosLearningMode(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetPanelStopPosLearningMode", rec);
    if (Empty(value)) return 1;
    const int32_t v = ItemTextToInt(value);
    m->PanelStopPosLearnFunc = IntWithin(v, 0, 1) ? v : 0;
    return 1;
}

int CUnitCoreModuleData::PriSetFixPlacementPitch(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetFixPlacementPitch";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    const int32_t v = ItemTextToInt(value);
    if (!IntWithin(v, 0, 1)) return Range(*this, kSetter, 0xAB45, value, rec);
    m->FixPlacementPitch = v;
    ChkTraceInt("Set FixPlacementPitch", v);
    return 1;
}

// ---- MODULES.n.GENERAL ---------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetModuleType(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetModuleType";
    ModuleRec* m = Rec();
    if (!m) {
        PriNoRecord(kSetter, rec);
        return -1;
    }
    if (Empty(value)) {
        Missing(*this, kSetter, 0x540E, value, rec);
        return 0;
    }
    const int16_t code = Short(value);
    const int16_t h = static_cast<int16_t>(code / 100);
    const int16_t t = static_cast<int16_t>((code % 100) / 10);
    const int16_t u = static_cast<int16_t>(code % 10);
    if (t == 1) {
        m->ModuleType = static_cast<int16_t>(code % 100);
        ChkTrace("SET DATACHK_THROUGH");
        return MODULE_SKIPPED;
    }
    if ((t != 0 && t != 3) || !ShortWithin(u, 1, 2) || !ShortWithin(h, 0, 12)) {
        Range(*this, kSetter, 0x540E, value, rec);
        return 0;
    }
    int16_t type = 0, revision = 0;
    if (!ConvertModuleTypeMarvoToMachine(code, &type, &revision)) {
        SetError("ConvertModuleTypeMarvoToMachine", __LINE__, kNullDataCode, UNITERR_NULL_DATA, rec);
        return -1;
    }
    m->ModuleType = type;
    m->ModuleRevision = revision;
    return 0;
}

int CUnitCoreModuleData::PriSetHeadType1(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetHeadType1";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    const int16_t v = Short(value);
    // Placement heads are gated; 20 and the codes from 100 on are fixed.
    const bool ok = v < 100 ? ShortWithin(v, 0, 26) && v != 20 : InList(v, kHighHeads1);
    if (!ok) return Range(*this, kSetter, 0x540F, value, rec);
    m->HeadType1 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetHeadType2(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetHeadType2";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    const int16_t v = Short(value);
    const bool ok = v < 100 ? ShortWithin(v, 0, 26) : InList(v, kHighHeads2);
    if (!ok) return Range(*this, kSetter, 0x5410, value, rec);
    m->HeadType2 = v;
    return 1;
}

int CUnitCoreModuleData::PriIsStageTypeAllowed(int16_t stageType) const
{
    const ModuleRec* m = Rec();
    if (IgnoreRangeCheck == 1) return 1;
    if (m_moduleKind != 1 && m_moduleKind != 2) return 1;
    if (!m) return 0;
    if (stageType == 0 && IsModuleKind49(m->ModuleRevision)) return 1;
    if (m->ModuleType == 1) return InList(stageType, kStagesK4) ? 1 : 0;
    if (m->ModuleType == 2 && m->ModuleRevision == 7) return InList(stageType, kStagesK7Rev7) ? 1 : 0;
    if (m->ModuleType == 2) return InList(stageType, kStagesK7) ? 1 : 0;
    return 1;
}

int CUnitCoreModuleData::PriSetStageType1(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetStageType1";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value) || (std::strcmp(value, "0") == 0 && !IsInspHeadKindB(m->HeadType1)))
        return Missing(*this, kSetter, 0x5411, value, rec);
    const int16_t v = Short(value);
    if (!PriIsStageTypeAllowed(v)) {
        char model[kCodeTextSize], unit[kCodeTextSize];
        GetModuleModelText(m->ModuleType, m->ModuleRevision, model);
        GetUnitModelText(v, unit);
        const char* args[] = {model, unit};
        return ReportRangeError(kSetter, __LINE__, 0x541E, 2, args, rec);
    }
    m->StageType1 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetStageType2(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetStageType2";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value) || std::strcmp(value, "0") == 0) return Missing(*this, kSetter, 0x5412, value, rec);
    const int16_t v = Short(value);
    if (!PriIsStageTypeAllowed(v)) {
        char model[kCodeTextSize], unit[kCodeTextSize];
        GetModuleModelText(m_moduleKind, m->ModuleRevision, model);
        GetUnitModelText(v, unit);
        const char* args[] = {model, unit};
        return ReportRangeError(kSetter, __LINE__, 0x541F, 2, args, rec);
    }
    m->StageType2 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetNest(int nest, const char* value, ErrRec* rec)
{
    const char* setter = kNestSetters[nest - 1];
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(setter, rec);
    char* field = m->*kNests[nest - 1];
    const bool none = StrCmpNoCase(value ? value : "", "NONE") == 0;
    if (nest > 2) {
        // Nest3 .. Nest6: "NONE" empties, anything else is taken as it is.
        CopyItemText(field, kModuleNameSize, none ? "" : value);
        return 1;
    }
    if (Empty(value) || none) {
        field[0] = '\0';
        return Missing(*this, setter, 0x5419, value, rec);
    }
    if (!LengthWithin(value, 32)) return Range(*this, setter, 0x5419, value, rec);
    CopyItemText(field, kModuleNameSize, value);
    return 1;
}

int CUnitCoreModuleData::PriSetToolStation(int station, const char* value, ErrRec* rec)
{
    const char* setter = station == 1 ? "PriSetToolStation1" : "PriSetToolStation2";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(setter, rec);
    char* field = station == 1 ? m->AutotoolStation1 : m->AutotoolStation2;
    if (Empty(value)) {
        field[0] = '\0';
        return 1;
    }
    if (!LengthWithin(value, 32)) {
        const char* args[] = {station == 1 ? "1" : "2", value};
        return ReportRangeError(setter, __LINE__, 0xAB04, 2, args, rec);
    }
    CopyItemText(field, kModuleNameSize, value);
    return 1;
}

int CUnitCoreModuleData::PriSetAutoTool(int head, const char* value, ErrRec* rec)
{
    const char* setter = head == 1 ? "PriSetAutoTool1" : "PriSetAutoTool2";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(setter, rec);
    auto& names = head == 1 ? m->AutoToolName1 : m->AutoToolName2;
    if (Empty(value)) {
        for (auto& name : names) name[0] = '\0';
        return 1;
    }
    int stored = 0;
    bool fault = false;
    for (const char* p = value; *p && !fault;) {
        const char* comma = std::strchr(p, ',');
        const std::string name = comma ? std::string(p, comma) : std::string(p);
        p = comma ? comma + 1 : p + name.size();
        if (name.empty()) continue;  // an empty piece between commas
        int result = RANGE_OK;
        CheckInStrList(name.c_str(), kAutoToolNames, &result);
        if (stored == kModuleToolNames || result != RANGE_OK) {
            fault = true;
            break;
        }
        CopyItemText(names[stored++], kModuleNameSize, name.c_str());
    }
    if (fault || stored == 0) {
        const char* args[] = {head == 1 ? "1" : "2", value};
        return ReportRangeError(setter, __LINE__, 0xAB05, 2, args, rec);
    }
    return 1;
}

int CUnitCoreModuleData::PriSetConveyorType(int found, const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetConveyorType";
    static constexpr int16_t kRevisions[] = {1, 2, 5, 7, 8};
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (!found || m->ModuleType != 2 || !InList(m->ModuleRevision, kRevisions)) {
        ChkTrace("ConveyorTypeDef->0");
        m->ConveyorType = 0;
        return 1;
    }
    if (Empty(value)) return Missing(*this, kSetter, 0x5448, value, rec);
    int16_t v = Short(value);
    if (m->ModuleRevision == 1 && v == 2) v = 0;
    if ((m->ModuleRevision == 2 || m->ModuleRevision == 5 || m->ModuleRevision == 7) && v == 1) v = 0;
    if (!ShortWithin(v, 0, 2)) {
        char text[kCodeTextSize];
        GetConveyorText(v, text);
        return Range(*this, kSetter, 0x5448, text, rec);
    }
    m->ConveyorType = v;
    ChkTraceInt("PriSetConveyorType:", v);
    return 1;
}

int CUnitCoreModuleData::PriSetPartSensor1(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetPartSensor1", rec);
    if (Empty(value))
        ChkTrace("PriSetPartSensor1:Defoult");
    else
        m->PartSensor1 = Short(value);
    ChkTraceInt("PriSetPartSensor1:", m->PartSensor1);
    return 1;
}

int CUnitCoreModuleData::PriSetPartSensorType1(const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetPartSensorType1", rec);
    if (Empty(value))
        ChkTrace("PriSetPartSensorType1:Defoult");
    else
        m->PartSensorType1 = Short(value);
    return 1;
}

int CUnitCoreModuleData::PriSetTrayFeederAdapter1(int adapter, const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetTrayFeederAdapter1";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (adapter < 0 || adapter >= kModuleAdapters) return PriNoRecord(kSetter, rec);
    if (Empty(value)) {
        m->TrayFeederAdapter1[adapter] = 1;
        return 1;
    }
    const int32_t v = ItemTextToInt(value);
    const bool mAdapter = adapter < 3;
    if (mAdapter && v == 0) {
        ChkTrace("!!!!! Tray Feeder M Adapter Type NG");
        SetError(kSetter, __LINE__, 0x544A, UNITERR_RANGE, rec);
        const char* args[] = {kAdapterNames[adapter]};
        return ReportError(1, args, rec);
    }
    // A value outside the gate is kept for the tray checks; the unit's
    // internal error path marks it (0x5401 left in the record, the error box).
    if (!IntWithin(v, mAdapter ? 1 : 0, 5)) {
        SetError(kSetter, __LINE__, kNullDataCode, UNITERR_RANGE, rec);
        OSErrorCall();
    }
    m->TrayFeederAdapter1[adapter] = v;
    return 1;
}

int CUnitCoreModuleData::PriSetPanelHeightSensor(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetPanelHeightSensor";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    // The LED sensor (1) is refused on the revisions without it, gate or not.
    if (!ShortWithin(v, 0, 2) || (v == 1 && IsModuleRev5to8or49(m->ModuleRevision)))
        return Range(*this, kSetter, 0x5468, value, rec);
    m->PanelHeightSensor = v;
    return 1;
}

int CUnitCoreModuleData::PriSetSeparatedRejectBox(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetSeparatedRejectBox";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    if (!ShortWithin(v, 0, 1)) return Range(*this, kSetter, 0x54B7, value, rec);
    if (!InList(m->StageType1, kRejectBoxStages)) return 1;
    PriCheckSeparatedRejectBoxType(v, rec);
    m->SeparatedRejectBox = v;
    return 1;
}

int CUnitCoreModuleData::PriCheckSeparatedRejectBoxType(int16_t value, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m || value == 0 || m->Coplanarity1 == 0) return 1;
    char unit[kCodeTextSize];
    GetUnitModelText(m->StageType1, unit);
    const char* box = "MM3RE";
    if (value != 1) {
        box = "None";
        ChkTrace("SeparatedRejectBox Type NG");
    }
    SetError("PriCheckSeparatedRejectBoxType", __LINE__, 0x54B6, UNITERR_RANGE, rec);
    const char* args[] = {unit, box, CoplanarityText(m->Coplanarity1)};
    return ReportError(3, args, rec);
}

int CUnitCoreModuleData::PriSetFineQMode(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetFineQMode";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    ChkTrace(kSetter);
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    if (!ShortWithin(v, 0, 1)) return Range(*this, kSetter, 0xAB15, value, rec);
    m->FineQMode = v;
    ChkTraceInt(kSetter, v);
    return 1;
}

// ---- MODULES.n.PROCESS ---------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetPairedModuleProduction(const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetPairedModuleProduction";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value)) return Missing(*this, kSetter, 0x541A, value, rec);
    const int32_t v = ItemTextToInt(value);
    if (!IntWithin(v, 0, 1)) return Range(*this, kSetter, 0x541A, value, rec);
    const int16_t rev = m->ModuleRevision;
    const bool refused = v == 1 && (m->ConveyorType == 1 || m->ConveyorType == 2 || rev == 3 ||
                                    ((rev == 4 || rev == 6) && m->ModuleType != 1) || rev == 49 ||
                                    m->ConveyorMode == 3 || m->HeadType1 == 301 || m->HeadType1 == 305 ||
                                    KindIsOtherLine() || rev == 8);
    if (refused) {
        char model[kCodeTextSize], conveyor[kCodeTextSize], head[kCodeTextSize];
        GetModuleModelText(m->ModuleType, m->ModuleRevision, model);
        GetConveyorText(m->ConveyorType, conveyor);
        GetHeadModelText(m->HeadType1, head);
        SetError(kSetter, __LINE__, 0x5460, UNITERR_RANGE, rec);
        const char* args[] = {model, conveyor, head};
        ReportError(3, args, rec);
    }
    m->PairedModuleProduction = v;
    return 1;
}

// ---- Glue needles --------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetNeedleName(int needle, const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetNeedleName";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    if (Empty(value) || StrCmpNoCase(value, "Empty") == 0) return 1;
    if (!LengthWithin(value, 30)) return Range(*this, kSetter, 0x5423, value, rec);
    GlueNeedleRec& n = m->GlueNeedle[needle];
    CopyItemText(n.NeedleName, sizeof n.NeedleName, value);
    ChkTrace((std::string("Needle Name:[") + n.NeedleName + "]").c_str());
    return 1;
}

int CUnitCoreModuleData::PriSetGlueName(int needle, const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord("PriSetGlueName", rec);
    if (Empty(value)) return 1;
    return SetGatedText(*this, "PriSetGlueName", m->GlueNeedle[needle].GlueName, 64, 0x5426, value, rec);
}

int CUnitCoreModuleData::PriSetNeedleType(int needle, const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetNeedleType";
    ModuleRec* m = Rec();
    if (!m) return PriNoRecord(kSetter, rec);
    int32_t& type = m->GlueNeedle[needle].NeedleType;
    if (StrCmpNoCase(value ? value : "", "Single") == 0) {
        type = 1;
        ChkTrace("Needle Type: [Single]");
    } else if (StrCmpNoCase(value ? value : "", "Twin") == 0) {
        type = 2;
        ChkTrace("Needle Type: [Twin]");
    } else if (IgnoreRangeCheck == 1) {
        type = 1;
    } else if (Empty(value)) {
        return Missing(*this, kSetter, 0x542B, value, rec);
    } else {
        return Range(*this, kSetter, 0x542B, value, rec);
    }
    return 1;
}
