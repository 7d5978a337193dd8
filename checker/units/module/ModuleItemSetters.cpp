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
#include "Findings.h"
#include "ItemRow.h"
#include "ModuleItemTables.h"
#include "ModuleRevision.h"
#include "StrCmpNoCase.h"
#include "zep/KlOsInterface.h"

using namespace moduleitems;

namespace {

// System error code sent with each exception report for an unknown high-productivity head code.
constexpr uint32_t kExceptionCode = 0xEB0008;

// A null pointer and "" both count as empty.
bool Empty(const char* v) { return !v || !*v; }
// The parsed integer is narrowed to int16_t, so values outside its range change before any range
// gate sees them.
int16_t Short(const char* v) { return static_cast<int16_t>(ItemTextToInt(v)); }

// Reports a missing item with the value as the single argument, or "" when it is null. __LINE__ is
// this helper's line, not the caller's.
int Missing(BUnitProdProg& u, const char* setter, Finding::Code code, const char* value, ErrRec* rec)
{
    const char* args[] = {value ? value : ""};
    return u.ReportNotExistData(setter, __LINE__, code, 1, args, rec);
}

// Same as Missing, but for a range error. __LINE__ is again the helper's own line.
int Range(BUnitProdProg& u, const char* setter, Finding::Code code, const char* value, ErrRec* rec)
{
    const char* args[] = {value ? value : ""};
    return u.ReportRangeError(setter, __LINE__, code, 1, args, rec);
}

// result starts as RANGE_OK, so the answer depends entirely on what CheckRangeShort writes into
// it.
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

// Length gate from 0 to max, applied through CheckStrLen.
bool LengthWithin(const char* text, int16_t max)
{
    int result = RANGE_OK;
    BUnitProdProg::CheckStrLen(text, 0, max, &result);
    return result == RANGE_OK;
}

// N comes from the array's own type, so the length passed to CmpShortList always matches the list.
template <size_t N>
bool InList(int16_t v, const int16_t (&list)[N])
{
    return CmpShortList(v, list, static_cast<int16_t>(N)) == RANGE_OK;
}

// Traced when a conveyance item is absent (or on the other line).
struct ConveyanceDefault {
    // Item ID that this trace belongs to. Only the IDs listed in kConveyanceDefaults get a trace
    // when defaulted. Any other conveyance item is zeroed silently.
    int32_t id;
    const char* trace;
};
constexpr ConveyanceDefault kConveyanceDefaults[] = {
    {PRC_PNL_CONVEYANCE_SPD, "PnlConveyanceSpdDefault->0"},
    {PRC_PNL_CLAMP_TORQUE, "PnlClampTorqueDefault->0"},
    {PRC_BTM_SIDE_PART_HEIGHT, "BtmSidePartHeightDef->25.40mm"},
    {PRC_DECELERATE_MODULE_NO, "PnlConvSpDecelModuleDefault->0"},
    {PRC_PNL_CONVEYANCE_SPD_AFTER, "PnlConvDecelSpeed->0"},
};

// Class of a bottom-side part height (mm): above 13 -> 0, above 6.5 -> 1,
// above 0 -> 2, else 3.
int16_t HeightClass(double h)
{
    // A boundary value falls into the lower class. For example, 13.0 gives 1, 6.5 gives 2, and 0
    // or any negative height gives 3.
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
// Head 2 takes only 101 and 201 from the codes at or above 100.
constexpr int16_t kHighHeads2[] = {101, 201};
// Stage types that carry a separated reject box.
constexpr int16_t kRejectBoxStages[] = {2, 12, 22};

// Indexed by row.id - MG_ADAPTER_MA. Indexes 0–2 are the M adapters, which
// PriSetTrayFeederAdapter1 treats more strictly.
constexpr const char* kAdapterNames[kModuleAdapters] = {"MA", "MB", "MC", "LA", "LB"};
// Null-terminated list of the accepted auto-tool names, passed to CheckInStrList.
constexpr const char* kAutoToolNames[] = {"J6", "J73", "Empty", nullptr};

using MR = ModuleRec;
// Member pointers to Nest1..Nest6, so PriSetNest picks the field with nest number minus 1.
char (ModuleRec::*const kNests[6])[kModuleNameSize] = {&MR::Nest1, &MR::Nest2, &MR::Nest3,
                                                         &MR::Nest4, &MR::Nest5, &MR::Nest6};

// Texts of the separated reject box report.
const char* CoplanarityText(int16_t coplanarity)
{
    // Codes other than 1–3 show as "None".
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
    // Records a null-data error under the setter's name. It always returns 0.
    SetError(setter, __LINE__, Finding::ModuleNullData, UNITERR_NULL_DATA, rec);
    return 0;
}

// ---- Dispatch ----------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetGeneralItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    // Each Pri*Item dispatcher hands its own rule table, the target record and the found flag to
    // DispatchItemRow.
    return DispatchItemRow(*this, GeneralItems(), id, Rec(), value, found, rec);
}

int CUnitCoreModuleData::PriSetProcessItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    return DispatchItemRow(*this, ProcessItems(), id, Rec(), value, found, rec);
}

int CUnitCoreModuleData::PriSetModuleGeneralItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    return DispatchItemRow(*this, ModuleGeneralItems(), id, Rec(), value, found, rec);
}

int CUnitCoreModuleData::PriSetModuleProcessItem(int32_t id, const char* value, int found, ErrRec* rec)
{
    return DispatchItemRow(*this, ModuleProcessItems(), id, Rec(), value, found, rec);
}

// needle indexes GlueNeedle without a bounds check here, so the caller must pass a valid index. A
// missing record passes nullptr on, and found is always 1.
int CUnitCoreModuleData::PriSetNeedleSetupItem(int needle, int32_t id, const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    return DispatchItemRow(*this, NeedleSetupItems(), id, m ? &m->GlueNeedle[needle] : nullptr, value, 1, rec);
}

int CUnitCoreModuleData::PriSetNeedleAvailItem(int needle, int32_t id, const char* value, ErrRec* rec)
{
    ModuleRec* m = Rec();
    return DispatchItemRow(*this, NeedleAvailItems(), id, m ? &m->GlueNeedle[needle] : nullptr, value, 1, rec);
}

int CUnitCoreModuleData::PriSetTraced(ModuleRec& m, const MRow& row, const char* value, int, ErrRec* rec)
{
    // Traces the row's setter name first, then applies the row by the ModuleGeneralItems table's
    // generic rule.
    ChkTrace(row.setter);
    return ApplyItemRow(*this, ModuleGeneralItems(), row, m, value, rec);
}

// ---- GENERAL -------------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetModuleCount(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetModuleCount";
    // On the other line the item is ignored and ModuleCount keeps its value.
    if (KindIsOtherLine()) return 1;
    if (Empty(value)) return Missing(*this, kSetter, Finding::ModuleModules, value, rec);
    const int16_t v = Short(value);
    if (!ShortWithin(v, 1, 32)) return Range(*this, kSetter, Finding::ModuleModules, value, rec);
    m.ModuleCount = v;
    return 1;
}

int CUnitCoreModuleData::PriSetTargetHeadsHighProductivityMode(ModuleRec& m, const MRow&, const char* value, int, ErrRec*)
{
    static constexpr const char* kSetter = "PriSetTargetHeadsHighProductivityMode";
    // The order maps head codes to the HighProductivityHead slots: 15 to 0, 13 to 1 and 17 to 2.
    // For example, "13\t17" gives {0, 1, 1}.
    static constexpr int16_t kHeads[3] = {15, 13, 17};
    // An empty value leaves the earlier flags as they are.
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
            ReportSystemError(kExceptionCode, Finding::ModuleNullData, m_className, kSetter, SYSERR_EXCEPTION,
                              __LINE__);
        if (!tab) break;
        p = tab + 1;
    }
    // All three slots are overwritten, so any head not listed in the value is cleared.
    for (int i = 0; i < 3; ++i) m.HighProductivityHead[i] = flags[i];
    return 1;
}

// ---- PROCESS -------------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetBackupPinProhibitedAreaY2(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetBackupPinProhibitedAreaY2";
    if (Empty(value)) return 1;
    const double v = ItemTextToDouble(value);
    int result = RANGE_OK;
    // Y2 must lie between the current Y1 and 624.0, so Y1 has to be set before Y2 for the gate to
    // use its new value.
    CheckRangeDouble(v, m.BackupPinProhibitedAreaY1, 624.0, 0, &result);
    if (result != RANGE_OK) {
        SetError(kSetter, __LINE__, Finding::CapBackupPinProhibitionArea, UNITERR_RANGE, rec);
        char y1[64];
        // The error report carries Y1 formatted with "%10f" and the raw Y2 text as its two
        // arguments.
        std::snprintf(y1, sizeof y1, "%10f", m.BackupPinProhibitedAreaY1);
        const char* args[] = {y1, value};
        return ReportError(2, args, rec);
    }
    m.BackupPinProhibitedAreaY2 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetConveyanceItem(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec)
{
    // When the item is not found, or on the other line, the field is forced to 0 no matter what
    // the value is.
    if (!found || KindIsOtherLine()) {
        for (const ConveyanceDefault& d : kConveyanceDefaults)
            if (d.id == row.id) ChkTrace(d.trace);
        m.*row.field.i16 = 0;
        return 1;
    }
    if (Empty(value)) return Missing(*this, row.setter, row.code, value, rec);
    // The bottom-side part height is stored as its class, not as a length. For example, "8.0"
    // becomes 1 before the range gate.
    const int16_t v = row.id == PRC_BTM_SIDE_PART_HEIGHT ? HeightClass(ItemTextToDouble(value)) : Short(value);
    // A clamp torque goes with a triple conveyor (mode 3) only when it is 0.
    const int16_t max = row.id == PRC_PNL_CLAMP_TORQUE && m.ConveyorMode == 3 ? 0 : static_cast<int16_t>(row.gate.max);
    if (!ShortWithin(v, 0, max)) return Range(*this, row.setter, row.code, value, rec);
    m.*row.field.i16 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetRetryPanelEdgeTolerance(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetRetryPanelEdgeTolerance";
    if (Empty(value)) return 1;
    const double v = ItemTextToDouble(value);
    // The whole-number part is gated; a value beyond any int is outside.
    const int32_t whole = std::isfinite(v) && std::fabs(v) < 2.0e9 ? static_cast<int32_t>(v) : -1;
    if (!IntWithin(whole, 0, 27)) return Range(*this, kSetter, Finding::ModuleRetryPanelEdgeTolerance, value, rec);
    m.RetryPanelEdgeTolerance = v;
    return 1;
}

int CUnitCoreModuleData::PriSetPanelStopPosLearningMode(ModuleRec& m, const MRow&, const char* value, int, ErrRec*)
{
    if (Empty(value)) return 1;
    const int32_t v = ItemTextToInt(value);
    // A value outside 0..1 silently becomes 0, with no finding.
    m.PanelStopPosLearnFunc = IntWithin(v, 0, 1) ? v : 0;
    return 1;
}

int CUnitCoreModuleData::PriSetFixPlacementPitch(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetFixPlacementPitch";
    if (Empty(value)) return 1;
    const int32_t v = ItemTextToInt(value);
    if (!IntWithin(v, 0, 1)) return Range(*this, kSetter, Finding::CapFixPlacementPitch, value, rec);
    m.FixPlacementPitch = v;
    ChkTraceInt("Set FixPlacementPitch", v);
    return 1;
}

// ---- MODULES.n.GENERAL ---------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetModuleTypeItem(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    const int answer = PriSetModuleType(m, value, rec);
    // Missing and range errors also return 0 from PriSetModuleType, so they continue the table
    // like a success.
    return answer == 0 ? ITEM_GO_ON : answer;  // 5 ends the table, -1 fails it
}

int CUnitCoreModuleData::PriSetModuleType(ModuleRec& m, const char* value, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetModuleType";
    if (Empty(value)) {
        Missing(*this, kSetter, Finding::ModuleModuleType, value, rec);
        return 0;
    }
    const int16_t code = Short(value);
    // The code is split into digits. For example, 1231 gives h 12, t 3 and u 1.
    const int16_t h = static_cast<int16_t>(code / 100);
    const int16_t t = static_cast<int16_t>((code % 100) / 10);
    const int16_t u = static_cast<int16_t>(code % 10);
    // A tens digit of 1 keeps only the last two digits as the type and skips the module. For
    // example, 215 stores 15.
    if (t == 1) {
        m.ModuleType = static_cast<int16_t>(code % 100);
        ChkTrace("SET DATACHK_THROUGH");
        return MODULE_SKIPPED;
    }
    // A code passes only with tens digit 0 or 3, units digit 1–2 and hundreds 0–12. For example,
    // 301 passes and 342 fails on its tens digit.
    if ((t != 0 && t != 3) || !ShortWithin(u, 1, 2) || !ShortWithin(h, 0, 12)) {
        Range(*this, kSetter, Finding::ModuleModuleType, value, rec);
        return 0;
    }
    int16_t type = 0, revision = 0;
    // A failed conversion gives -1, which fails the table instead of continuing it.
    if (!ConvertModuleTypeMarvoToMachine(code, &type, &revision)) {
        SetError("ConvertModuleTypeMarvoToMachine", __LINE__, Finding::ModuleNullData, UNITERR_NULL_DATA, rec);
        return -1;
    }
    m.ModuleType = type;
    m.ModuleRevision = revision;
    return 0;
}

int CUnitCoreModuleData::PriSetHeadType1(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetHeadType1";
    const int16_t v = Short(value);
    // Placement heads are gated; 20 and the codes from 100 on are fixed.
    const bool ok = v < 100 ? ShortWithin(v, 0, 26) && v != 20 : InList(v, kHighHeads1);
    if (!ok) return Range(*this, kSetter, Finding::ModuleHeadType1, value, rec);
    m.HeadType1 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetHeadType2(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetHeadType2";
    const int16_t v = Short(value);
    // Unlike head 1, head 2 accepts 20.
    const bool ok = v < 100 ? ShortWithin(v, 0, 26) : InList(v, kHighHeads2);
    if (!ok) return Range(*this, kSetter, Finding::ModuleHeadType2, value, rec);
    m.HeadType2 = v;
    return 1;
}

int CUnitCoreModuleData::PriIsStageTypeAllowed(int16_t stageType) const
{
    const ModuleRec* m = Rec();
    // The checks run in order: the ignore flag, then module kinds other than 1 or 2, which pass.
    // Only after those does a missing record fail.
    if (IgnoreRangeCheck == 1) return 1;
    if (m_moduleKind != 1 && m_moduleKind != 2) return 1;
    if (!m) return 0;
    // Stage 0 is allowed on revisions that IsModuleKind49 accepts, before any type list is
    // consulted.
    if (stageType == 0 && IsModuleKind49(m->ModuleRevision)) return 1;
    if (m->ModuleType == 1) return InList(stageType, kStagesK4) ? 1 : 0;
    // Revision 7 of type 2 must be tested before the general type 2 list, which would otherwise
    // accept more stages. Any other module type passes.
    if (m->ModuleType == 2 && m->ModuleRevision == 7) return InList(stageType, kStagesK7Rev7) ? 1 : 0;
    if (m->ModuleType == 2) return InList(stageType, kStagesK7) ? 1 : 0;
    return 1;
}

int CUnitCoreModuleData::PriSetStageType1(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetStageType1";
    // "0" counts as missing unless head 1 is of the kind IsInspHeadKindB accepts, so HeadType1
    // must be set first.
    if (Empty(value) || (std::strcmp(value, "0") == 0 && !IsInspHeadKindB(m.HeadType1)))
        return Missing(*this, kSetter, Finding::ModuleStageType1, value, rec);
    const int16_t v = Short(value);
    if (!PriIsStageTypeAllowed(v)) {
        char model[kCodeTextSize], unit[kCodeTextSize];
        GetModuleModelText(m.ModuleType, m.ModuleRevision, model);
        GetUnitModelText(v, unit);
        const char* args[] = {model, unit};
        return ReportRangeError(kSetter, __LINE__, Finding::ModuleStage1NotSupported, 2, args, rec);
    }
    m.StageType1 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetStageType2(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetStageType2";
    // Unlike stage 1, a "0" for stage 2 always counts as missing.
    if (Empty(value) || std::strcmp(value, "0") == 0)
        return Missing(*this, kSetter, Finding::ModuleStageType2, value, rec);
    const int16_t v = Short(value);
    if (!PriIsStageTypeAllowed(v)) {
        char model[kCodeTextSize], unit[kCodeTextSize];
        GetModuleModelText(m_moduleKind, m.ModuleRevision, model);
        GetUnitModelText(v, unit);
        const char* args[] = {model, unit};
        return ReportRangeError(kSetter, __LINE__, Finding::ModuleOrbStage2, 2, args, rec);
    }
    m.StageType2 = v;
    return 1;
}

int CUnitCoreModuleData::PriSetNest(ModuleRec& m, const MRow& row, const char* value, int, ErrRec* rec)
{
    // The nest number comes from the row's offset from MG_NEST1. For example, MG_NEST1 + 2 gives
    // nest 3.
    const int nest = row.id - MG_NEST1 + 1;
    const char* setter = row.setter;
    if (nest < 1 || nest > 6) return PriNoRecord(setter, rec);
    char* field = m.*kNests[nest - 1];
    const bool none = StrCmpNoCase(value ? value : "", "NONE") == 0;
    if (nest > 2) {
        // Nest3 .. Nest6: "NONE" empties, anything else is taken as it is.
        CopyItemText(field, kModuleNameSize, none ? "" : value);
        return 1;
    }
    // Nest1 and Nest2 are required. An empty value or "NONE" clears the field and is reported
    // missing.
    if (Empty(value) || none) {
        field[0] = '\0';
        return Missing(*this, setter, Finding::ModuleNozzleChanger, value, rec);
    }
    // Nest1 and Nest2 names may be at most 32 characters. Nests 3–6 have no length gate beyond the
    // bounded copy.
    if (!LengthWithin(value, 32)) return Range(*this, setter, Finding::ModuleNozzleChanger, value, rec);
    CopyItemText(field, kModuleNameSize, value);
    return 1;
}

int CUnitCoreModuleData::PriSetToolStation(ModuleRec& m, const MRow& row, const char* value, int, ErrRec* rec)
{
    // Any ID other than MG_TOOL_STATION1 is treated as station 2.
    const int station = row.id == MG_TOOL_STATION1 ? 1 : 2;
    const char* setter = row.setter;
    char* field = station == 1 ? m.AutotoolStation1 : m.AutotoolStation2;
    // An empty value clears the station name with no finding.
    if (Empty(value)) {
        field[0] = '\0';
        return 1;
    }
    if (!LengthWithin(value, 32)) {
        const char* args[] = {station == 1 ? "1" : "2", value};
        return ReportRangeError(setter, __LINE__, Finding::CapAutotoolStationName, 2, args, rec);
    }
    CopyItemText(field, kModuleNameSize, value);
    return 1;
}

int CUnitCoreModuleData::PriSetAutoTool(ModuleRec& m, const MRow& row, const char* value, int, ErrRec* rec)
{
    const int head = row.id == MG_AUTO_TOOL1 ? 1 : 2;
    const char* setter = row.setter;
    auto& names = head == 1 ? m.AutoToolName1 : m.AutoToolName2;
    if (Empty(value)) {
        for (auto& name : names) name[0] = '\0';
        return 1;
    }
    int stored = 0;
    bool fault = false;
    // The value is split on commas, and empty pieces are skipped. For example, "J6,,J73" stores
    // two names, while "J6,X" or one name more than kModuleToolNames is a fault.
    for (const char* p = value; *p && !fault;) {
        const char* comma = std::strchr(p, ',');
        const std::string name = comma ? std::string(p, comma) : std::string(p);
        // On the last piece p moves to the terminator, which ends the loop.
        p = comma ? comma + 1 : p + name.size();
        if (name.empty()) continue;  // an empty piece between commas
        int result = RANGE_OK;
        CheckInStrList(name.c_str(), kAutoToolNames, &result);
        if (stored == kModuleToolNames || result != RANGE_OK) {
            fault = true;
            break;
        }
        // Names stored before a fault stay written. Slots past the last stored name keep their
        // earlier content.
        CopyItemText(names[stored++], kModuleNameSize, name.c_str());
    }
    // A value with no names at all, such as ",", is reported the same way as a bad name.
    if (fault || stored == 0) {
        const char* args[] = {head == 1 ? "1" : "2", value};
        return ReportRangeError(setter, __LINE__, Finding::CapAutotoolType, 2, args, rec);
    }
    return 1;
}

int CUnitCoreModuleData::PriSetConveyorType(ModuleRec& m, const MRow&, const char* value, int found, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetConveyorType";
    static constexpr int16_t kRevisions[] = {1, 2, 5, 7, 8};
    // The conveyor type defaults to 0 unless the item is found and the module is type 2 with
    // revision 1, 2, 5, 7 or 8.
    if (!found || m.ModuleType != 2 || !InList(m.ModuleRevision, kRevisions)) {
        ChkTrace("ConveyorTypeDef->0");
        m.ConveyorType = 0;
        return 1;
    }
    if (Empty(value)) return Missing(*this, kSetter, Finding::ModuleConveyorType, value, rec);
    int16_t v = Short(value);
    // Some conveyor types become 0 on certain revisions. For example, revision 1 with value 2, or
    // revision 5 with value 1, stores 0.
    if (m.ModuleRevision == 1 && v == 2) v = 0;
    if ((m.ModuleRevision == 2 || m.ModuleRevision == 5 || m.ModuleRevision == 7) && v == 1) v = 0;
    if (!ShortWithin(v, 0, 2)) {
        char text[kCodeTextSize];
        GetConveyorText(v, text);
        // The range report carries the conveyor text of the value, not the raw item text.
        return Range(*this, kSetter, Finding::ModuleConveyorType, text, rec);
    }
    m.ConveyorType = v;
    ChkTraceInt("PriSetConveyorType:", v);
    return 1;
}

int CUnitCoreModuleData::PriSetPartSensor1(ModuleRec& m, const MRow&, const char* value, int, ErrRec*)
{
    // An empty value keeps the earlier PartSensor1 and only traces.
    if (Empty(value))
        ChkTrace("PriSetPartSensor1:Defoult");
    else
        m.PartSensor1 = Short(value);
    ChkTraceInt("PriSetPartSensor1:", m.PartSensor1);
    return 1;
}

int CUnitCoreModuleData::PriSetPartSensorType1(ModuleRec& m, const MRow&, const char* value, int, ErrRec*)
{
    if (Empty(value))
        ChkTrace("PriSetPartSensorType1:Defoult");
    else
        m.PartSensorType1 = Short(value);
    return 1;
}

int CUnitCoreModuleData::PriSetTrayFeederAdapter1(ModuleRec& m, const MRow& row, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetTrayFeederAdapter1";
    // For example, MG_ADAPTER_MA + 3 gives adapter 3, named "LA".
    const int adapter = row.id - MG_ADAPTER_MA;
    if (adapter < 0 || adapter >= kModuleAdapters) return PriNoRecord(kSetter, rec);
    if (Empty(value)) {
        // A missing value sets the adapter to 1.
        m.TrayFeederAdapter1[adapter] = 1;
        return 1;
    }
    const int32_t v = ItemTextToInt(value);
    const bool mAdapter = adapter < 3;
    // M adapters refuse 0 with a finding, while L adapters accept 0.
    if (mAdapter && v == 0) {
        ChkTrace("!!!!! Tray Feeder M Adapter Type NG");
        SetError(kSetter, __LINE__, Finding::ModuleTrayAdapterNone, UNITERR_RANGE, rec);
        const char* args[] = {kAdapterNames[adapter]};
        return ReportError(1, args, rec);
    }
    // A value outside the gate is kept for the tray checks; the unit's
    // internal error path marks it (Finding::ModuleNullData left in the record, the error box).
    if (!IntWithin(v, mAdapter ? 1 : 0, 5)) {
        SetError(kSetter, __LINE__, Finding::ModuleNullData, UNITERR_RANGE, rec);
        OSErrorCall();
    }
    m.TrayFeederAdapter1[adapter] = v;
    return 1;
}

int CUnitCoreModuleData::PriSetPanelHeightSensor(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetPanelHeightSensor";
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    // The LED sensor (1) is refused on the revisions without it, gate or not.
    if (!ShortWithin(v, 0, 2) || (v == 1 && IsModuleRev5to8or49(m.ModuleRevision)))
        return Range(*this, kSetter, Finding::ModulePanelHeightSensor, value, rec);
    m.PanelHeightSensor = v;
    return 1;
}

int CUnitCoreModuleData::PriSetSeparatedRejectBox(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetSeparatedRejectBox";
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    if (!ShortWithin(v, 0, 1)) return Range(*this, kSetter, Finding::ModuleSeparatedRejectBox, value, rec);
    // StageType1 must be set first. On stages other than 2, 12 and 22, a valid value is dropped
    // without a finding.
    if (!InList(m.StageType1, kRejectBoxStages)) return 1;
    // The type check's result is ignored, so the value is stored even after it reports.
    PriCheckSeparatedRejectBoxType(v, rec);
    m.SeparatedRejectBox = v;
    return 1;
}

int CUnitCoreModuleData::PriCheckSeparatedRejectBoxType(int16_t value, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    // There is no report when the value or coplanarity 1 is 0.
    if (!m || value == 0 || m->Coplanarity1 == 0) return 1;
    char unit[kCodeTextSize];
    GetUnitModelText(m->StageType1, unit);
    const char* box = "MM3RE";
    // Value 1 reports box "MM3RE". Any other nonzero value reports "None" with a trace. For
    // example, stage 12, coplanarity 2 and value 1 give the unit text for 12, "MM3RE" and
    // "3DVer1".
    if (value != 1) {
        box = "None";
        ChkTrace("SeparatedRejectBox Type NG");
    }
    SetError("PriCheckSeparatedRejectBoxType", __LINE__, Finding::ModuleFeederPalletRejectBox, UNITERR_RANGE, rec);
    const char* args[] = {unit, box, CoplanarityText(m->Coplanarity1)};
    return ReportError(3, args, rec);
}

int CUnitCoreModuleData::PriSetFineQMode(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetFineQMode";
    ChkTrace(kSetter);
    if (Empty(value)) return 1;
    const int16_t v = Short(value);
    if (!ShortWithin(v, 0, 1)) return Range(*this, kSetter, Finding::CapFineQMode, value, rec);
    m.FineQMode = v;
    ChkTraceInt(kSetter, v);
    return 1;
}

// ---- MODULES.n.PROCESS ---------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetPairedModuleProduction(ModuleRec& m, const MRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetPairedModuleProduction";
    if (Empty(value)) return Missing(*this, kSetter, Finding::ModulePairedProduction, value, rec);
    const int32_t v = ItemTextToInt(value);
    if (!IntWithin(v, 0, 1)) return Range(*this, kSetter, Finding::ModulePairedProduction, value, rec);
    const int16_t rev = m.ModuleRevision;
    // This depends on ConveyorType, ModuleRevision, ModuleType, ConveyorMode and HeadType1, which
    // must be set before this item. Only value 1 can be refused.
    const bool refused = v == 1 && (m.ConveyorType == 1 || m.ConveyorType == 2 || rev == 3 ||
                                    ((rev == 4 || rev == 6) && m.ModuleType != 1) || rev == 49 ||
                                    m.ConveyorMode == 3 || m.HeadType1 == 301 || m.HeadType1 == 305 ||
                                    KindIsOtherLine() || rev == 8);
    if (refused) {
        char model[kCodeTextSize], conveyor[kCodeTextSize], head[kCodeTextSize];
        GetModuleModelText(m.ModuleType, m.ModuleRevision, model);
        GetConveyorText(m.ConveyorType, conveyor);
        GetHeadModelText(m.HeadType1, head);
        SetError(kSetter, __LINE__, Finding::ModulePairedNotOnMachine, UNITERR_RANGE, rec);
        const char* args[] = {model, conveyor, head};
        ReportError(3, args, rec);
    }
    // A refused 1 is still stored after its finding is reported.
    m.PairedModuleProduction = v;
    return 1;
}

// ---- Glue needles --------------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetNeedleName(GlueNeedleRec& n, const NRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetNeedleName";
    // Both an empty value and "Empty", in any case, leave NeedleName as it was.
    if (Empty(value) || StrCmpNoCase(value, "Empty") == 0) return 1;
    // At most 30 characters. The copy is also bounded by the field size.
    if (!LengthWithin(value, 30)) return Range(*this, kSetter, Finding::ModuleNeedleName, value, rec);
    CopyItemText(n.NeedleName, sizeof n.NeedleName, value);
    ChkTrace((std::string("Needle Name:[") + n.NeedleName + "]").c_str());
    return 1;
}

int CUnitCoreModuleData::PriSetNeedleType(GlueNeedleRec& n, const NRow&, const char* value, int, ErrRec* rec)
{
    static constexpr const char* kSetter = "PriSetNeedleType";
    int32_t& type = n.NeedleType;
    // "Single" and "Twin" match in any case and give 1 and 2. With IgnoreRangeCheck set, any other
    // text, including an empty one, gives 1.
    if (StrCmpNoCase(value ? value : "", "Single") == 0) {
        type = 1;
        ChkTrace("Needle Type: [Single]");
    } else if (StrCmpNoCase(value ? value : "", "Twin") == 0) {
        type = 2;
        ChkTrace("Needle Type: [Twin]");
    } else if (IgnoreRangeCheck == 1) {
        type = 1;
    } else if (Empty(value)) {
        return Missing(*this, kSetter, Finding::ModuleNeedleType, value, rec);
    } else {
        return Range(*this, kSetter, Finding::ModuleNeedleType, value, rec);
    }
    return 1;
}

int CUnitCoreModuleData::PriSetNeedleAvailable(GlueNeedleRec&, const NRow&, const char* value, int, ErrRec*)
{
    // Only "Yes", in any case, lets this needle's remaining items be applied.
    if (StrCmpNoCase(value, "Yes") == 0) return ITEM_GO_ON;
    ChkTrace("PriSet1NeedleAvail AvailNo");
    return ITEM_END_RECORD;  // the rest of the record is not for this needle
}
