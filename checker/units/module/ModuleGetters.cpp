// The getters and predicates of the module configuration unit.
#include <cstdio>
#include <cstring>

#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleRevision.h"

namespace {

constexpr uint32_t kNullCode = 0xEB0001;
constexpr uint32_t kIndexExceptionCode = 0xEB0008;

// Writes two trace lines, first the getter name indented and then the job area index; each is cut
// to fit the 96-byte buffer.
void TraceUnitIndex(const char* getter, int32_t unitIndex)
{
    char text[96];
    std::snprintf(text, sizeof text, "   %s", getter);
    ChkTrace(text);
    std::snprintf(text, sizeof text, "m_eOwnJobArea:%ld", static_cast<long>(unitIndex));
    ChkTrace(text);
}

// Head rows of IsHeadTypeMatch: a module head of `heads` takes a station
// made for one of `stations`, or (sameOk) for the same head.
struct HeadMatchRow {
    // Zero entries are padding, which Has skips, so a row names up to eight heads and four
    // stations.
    int16_t heads[8];
    int16_t stations[4];
    bool sameOk;
};

// True when v equals a nonzero entry of list. A value of 0 never matches, so head 0 or station 0
// is found in no row.
template <size_t N>
bool Has(const int16_t (&list)[N], int16_t v)
{
    for (int16_t x : list)
        if (x != 0 && x == v) return true;
    return false;
}

// IsHeadTypeMatch tries every row that names the module head. Head 12 sits in two rows, so it
// takes station 1, 2 or 12. Head 8 takes station 4 or 8 but not 16.
constexpr HeadMatchRow kHeadMatch[] = {
    {{4, 5, 6, 10, 13, 15, 20, 25}, {}, true},
    {{21}, {21, 15}, false},
    {{1, 2, 7, 9, 12}, {1, 2}, false},
    {{12}, {}, true},
    {{26}, {}, true},
    {{3, 11, 18}, {3}, true},
    {{8}, {4, 8}, false},
    {{16, 17}, {4, 8, 16, 17}, false},
    {{19}, {10, 19}, false},
};

}  // namespace

// ---- Guards ------------------------------------------------------------------------------------

int CUnitCoreModuleData::ChkParam(const char* getter, const void* out, ErrRec* rec) const
{
    // The checks run in a fixed order: a missing rec is a system error, a missing record is
    // written into rec as ModuleNoRecord, and a missing out is a system error. The result is 1
    // only when all three are present.
    if (!rec) {
        ReportSystemError(kNullCode, Finding::ModuleNullData, m_className, getter, SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    if (!Rec()) {
        ChkTrace("ChkParam:[Null Data Object]");
        TraceUnitIndex(getter, m_eOwnJobArea);
        ErrSet(rec, Finding::ModuleNoRecord, 0);
        return 0;
    }
    if (!out) {
        ReportSystemError(kNullCode, Finding::ModuleNullData, m_className, getter, SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    return 1;
}

// Accepts 0 through count-1. With count 4, index 4 traces and writes ModuleIndexOrMemory into rec.
// The callers run ChkParam first, so rec is non-null when this writes to it.
int CUnitCoreModuleData::ChkIndex(const char* getter, int index, int count, ErrRec* rec) const
{
    if (index >= 0 && index < count) return 1;
    char text[48];
    ChkTrace("ChkParam:[Index Range Error]");
    std::snprintf(text, sizeof text, "   Index:[%d]", index);
    ChkTrace(text);
    TraceUnitIndex(getter, m_eOwnJobArea);
    ErrSet(rec, Finding::ModuleIndexOrMemory, 0);
    return 0;
}

// The needle getters index GlueNeedle with this value, so anything other than 0 or 1 is raised as
// a system error with kIndexExceptionCode.
int CUnitCoreModuleData::ChkNeedle(const char* getter, int needle) const
{
    if (needle == 0 || needle == 1) return 1;
    ReportSystemError(kIndexExceptionCode, Finding::ModuleNullData, m_className, getter, SYSERR_EXCEPTION, __LINE__);
    return 0;
}

// Guards the call, then reads the record field through the member pointer and casts it to T; an
// int32 field read into an int16 out is narrowed.
template <class T, class F>
int CUnitCoreModuleData::GetField(const char* getter, F ModuleRec::*field, T* out, ErrRec* rec) const
{
    if (!ChkParam(getter, out, rec)) return 0;
    *out = static_cast<T>(Rec()->*field);
    return 1;
}

// out must hold N bytes, because at most N-1 characters of the fixed array are copied.
template <size_t N>
int CUnitCoreModuleData::GetText(const char* getter, char (ModuleRec::*field)[N], char* out, ErrRec* rec) const
{
    if (!ChkParam(getter, out, rec)) return 0;
    // strncpy leaves no terminator when the source fills all N-1 bytes, so the next line sets one.
    std::strncpy(out, Rec()->*field, N - 1);
    out[N - 1] = '\0';
    return 1;
}

// #Name turns the getter's own name into the string that traces and reports show.
#define ZEP_MODULE_GETTER(Name, Type, Field) \
    int CUnitCoreModuleData::Name(Type* out, ErrRec* rec) { return GetField(#Name, &ModuleRec::Field, out, rec); }
#define ZEP_MODULE_TEXT_GETTER(Name, Field) \
    int CUnitCoreModuleData::Name(char* out, ErrRec* rec) { return GetText(#Name, &ModuleRec::Field, out, rec); }

// A getter's name and the field it reads do not always agree; the third argument is the field
// actually read.
ZEP_MODULE_GETTER(GetProgBoardFlow, int32_t, PanelFlow)
ZEP_MODULE_GETTER(GetProgConveyorMode, int16_t, ConveyorMode)
ZEP_MODULE_GETTER(GetProgNumberOfSlotsOccupied, int16_t, NumberOfSlotsOccupiedByStackedBQRParts)
ZEP_MODULE_GETTER(GetProgTargetConveyor, int16_t, TargetConveyor)
ZEP_MODULE_GETTER(GetProgPnlRotation, int16_t, PnlRotation)
ZEP_MODULE_TEXT_GETTER(GetProgProdFamilyName, ProdFamilyName)
ZEP_MODULE_GETTER(GetProgUseAutoBackupPin, int16_t, UseAutoBackupPin)
ZEP_MODULE_GETTER(GetProgK7OnlyGlobalBackupPin, int16_t, BackupPinsWithNoPartsSpecified)
ZEP_MODULE_GETTER(GetBackupPinProhibitedAreaY1, double, BackupPinProhibitedAreaY1)
ZEP_MODULE_GETTER(GetBackupPinProhibitedAreaY2, double, BackupPinProhibitedAreaY2)
ZEP_MODULE_GETTER(GetProgPanelEdgeScanAreaX, double, ScanAreaX)
ZEP_MODULE_GETTER(GetProgPanelEdgeScanAreaY, double, ScanAreaY)
ZEP_MODULE_GETTER(GetProgPanelEdgeShutterSpeed, uint32_t, ShutterSpeed)
ZEP_MODULE_GETTER(GetProgPanelEdgeLightingColor, int16_t, LightingColor)
ZEP_MODULE_GETTER(GetProgPanelEdgeLightingPattern, int16_t, LightingPattern)
ZEP_MODULE_GETTER(GetProgPanelConveyanceSpeed, int16_t, PnlConveyanceSpd)
ZEP_MODULE_GETTER(GetProgPanelConvSpDecelModule, int16_t, DecelerateModuleNo)
ZEP_MODULE_GETTER(GetProgPanelConvDecelSpeed, int16_t, PnlConveyanceSpdAfter)
ZEP_MODULE_GETTER(GetProgPanelClampTorque, int16_t, PnlClampTorque)
ZEP_MODULE_GETTER(GetPlacedPartsHeight, double, PlacedPartsHeight)
ZEP_MODULE_GETTER(GetProgDoApplyCheck, int16_t, DoApplyCheck)
ZEP_MODULE_GETTER(GetProgOperationMode, int16_t, OperationMode)
ZEP_MODULE_GETTER(GetProgReferenceMode, int16_t, ReferenceMode)
ZEP_MODULE_GETTER(GetProgRetryPanelEdge, int32_t, RetryPanelEdge)
ZEP_MODULE_GETTER(GetProgRetryPanelEdgeTolerance, double, RetryPanelEdgeTolerance)
ZEP_MODULE_GETTER(GetProgCheckAfterClamp, int32_t, CheckAfterClamp)
ZEP_MODULE_GETTER(GetProgPanelPusherWidth, double, PanelPusherWidth)
ZEP_MODULE_GETTER(GetProgShareW56Nozzles, int32_t, ShareW56Nozzles)
ZEP_MODULE_GETTER(GetProgRejectTray, int16_t, RejectTray)
ZEP_MODULE_GETTER(GetProgModuleType, int16_t, ModuleType)
ZEP_MODULE_GETTER(GetProgModuleRevision, int16_t, ModuleRevision)
ZEP_MODULE_GETTER(GetProgHeadType1, int16_t, HeadType1)
ZEP_MODULE_GETTER(GetProgHeadType2, int16_t, HeadType2)
ZEP_MODULE_GETTER(GetProgStageType1, int16_t, StageType1)
ZEP_MODULE_GETTER(GetProgStageType2, int16_t, StageType2)
ZEP_MODULE_TEXT_GETTER(GetProgNest1, Nest1)
ZEP_MODULE_TEXT_GETTER(GetProgNest2, Nest2)
ZEP_MODULE_TEXT_GETTER(GetProgNest3, Nest3)
ZEP_MODULE_TEXT_GETTER(GetProgNest4, Nest4)
ZEP_MODULE_TEXT_GETTER(GetProgNest5, Nest5)
ZEP_MODULE_TEXT_GETTER(GetProgNest6, Nest6)
ZEP_MODULE_TEXT_GETTER(GetProgToolStation1, AutotoolStation1)
ZEP_MODULE_TEXT_GETTER(GetProgToolStation2, AutotoolStation2)
ZEP_MODULE_GETTER(GetProgCoplanarity1, int16_t, Coplanarity1)
ZEP_MODULE_GETTER(GetProgPartSensor1, int16_t, PartSensor1)
ZEP_MODULE_GETTER(GetProgPartSensorType1, int16_t, PartSensorType1)
ZEP_MODULE_GETTER(GetProgPanelHeightSensor, int16_t, PanelHeightSensor)
ZEP_MODULE_GETTER(GetProgVAdvance, int16_t, VAdvance)
ZEP_MODULE_GETTER(GetProgSeparatedRejectBox, int16_t, SeparatedRejectBox)
ZEP_MODULE_GETTER(GetProgLCRUnit, int16_t, LCRUnit)
ZEP_MODULE_GETTER(GetProgSupportKN2, int32_t, SupportsT68KVKN2Camera)
ZEP_MODULE_GETTER(GetProgPairedModuleProduction, int32_t, PairedModuleProduction)
ZEP_MODULE_GETTER(GetProgPanelStopPosOffsetForPair, double, PanelStopPosOffsetForPair)
ZEP_MODULE_GETTER(GetProgPanelStopPosOffsetForPair2, double, PanelStopPosOffsetForPair2)
ZEP_MODULE_GETTER(GetProgCameraType1, int16_t, CAMERATYPE1)
ZEP_MODULE_GETTER(GetProgCameraType2, int16_t, CAMERATYPE2)
ZEP_MODULE_GETTER(GetProgConveyorType, int16_t, ConveyorType)
ZEP_MODULE_GETTER(GetMachineProtrusionTransferCtrl, int32_t, MachineOverhangSubstrateTransfer)
ZEP_MODULE_GETTER(GetProgHighProductivityMode, int16_t, HighProductivityMode)
ZEP_MODULE_GETTER(GetWideRangeNzlMode, int16_t, WRNzlUse)
ZEP_MODULE_GETTER(GetProgW36OperationType, int16_t, OperationType)

#undef ZEP_MODULE_GETTER
#undef ZEP_MODULE_TEXT_GETTER

// ---- Getters that derive or take an index ------------------------------------------------------

int CUnitCoreModuleData::GetProgModuleCount(int16_t* out, ErrRec* rec)
{
    if (!ChkParam("GetProgModuleCount", out, rec)) return 0;
    // A line of the other machine type has two modules, whatever the job says.
    *out = LineMachineType() == MACHINE_TYPE_ZEP ? Rec()->ModuleCount : 2;
    return 1;
}

int CUnitCoreModuleData::GetOptimizePerLane(int16_t* out, ErrRec* rec)
{
    if (!ChkParam("GetOptimizePerLane", out, rec)) return 0;
    *out = -1;  // not set: the per-lane tables are not read
    return 1;
}

int CUnitCoreModuleData::GetProgTrayFeederAdapter1(int index, int32_t* out, ErrRec* rec)
{
    static constexpr const char* kGetter = "GetProgTrayFeederAdapter1";
    // ChkParam runs first and || stops at the first failure, so rec is known non-null before
    // ChkIndex writes to it.
    if (!ChkParam(kGetter, out, rec) || !ChkIndex(kGetter, index, kModuleAdapters, rec)) return 0;
    *out = Rec()->TrayFeederAdapter1[index];
    return 1;
}

int CUnitCoreModuleData::GetProgTrayFeederAdapter2(int index, int32_t* out, ErrRec* rec)
{
    static constexpr const char* kGetter = "GetProgTrayFeederAdapter2";
    if (!ChkParam(kGetter, out, rec) || !ChkIndex(kGetter, index, kModuleAdapters, rec)) return 0;
    *out = Rec()->TrayFeederAdapter2[index];
    return 1;
}

int CUnitCoreModuleData::GetProgToolName1(int16_t index, char* out, ErrRec* rec)
{
    static constexpr const char* kGetter = "GetProgToolName1";
    if (!ChkParam(kGetter, out, rec) || !ChkIndex(kGetter, index, kModuleToolNames, rec)) return 0;
    // out must hold kModuleNameSize bytes; the explicit terminator covers names that fill the
    // copy.
    std::strncpy(out, Rec()->AutoToolName1[index], kModuleNameSize - 1);
    out[kModuleNameSize - 1] = '\0';
    return 1;
}

int CUnitCoreModuleData::GetProgToolName2(int16_t index, char* out, ErrRec* rec)
{
    static constexpr const char* kGetter = "GetProgToolName2";
    if (!ChkParam(kGetter, out, rec) || !ChkIndex(kGetter, index, kModuleToolNames, rec)) return 0;
    std::strncpy(out, Rec()->AutoToolName2[index], kModuleNameSize - 1);
    out[kModuleNameSize - 1] = '\0';
    return 1;
}

int CUnitCoreModuleData::GetProgPartsCameraNone(int16_t* out, ErrRec* rec)
{
    // out takes the result of IsModuleRevInList for the record's revision checked against this
    // list.
    static constexpr int16_t kRevisions[] = {2, 3, 4, 5, 6, 7, 49, -1};
    if (!ChkParam("GetProgPartsCameraNone", out, rec)) return 0;
    *out = static_cast<int16_t>(IsModuleRevInList(Rec()->ModuleRevision, kRevisions));
    return 1;
}

int CUnitCoreModuleData::GetProgModuleKind(uint32_t* out, ErrRec* rec)
{
    // m_moduleKind is state of this object, not a record field, yet ChkParam still requires a
    // record.
    if (!ChkParam("GetProgModuleKind", out, rec)) return 0;
    *out = static_cast<uint32_t>(m_moduleKind);
    return 1;
}

int CUnitCoreModuleData::GetMachineAmountProtrusionL(double* out, ErrRec* rec)
{
    if (!ChkParam("GetMachineAmountProtrusionL", out, rec)) return 0;
    return GetField("GetMachineAmountProtrusionL", &ModuleRec::AmountOfProtrusionL, out, rec);
}

int CUnitCoreModuleData::GetMachineAmountProtrusionR(double* out, ErrRec* rec)
{
    if (!ChkParam("GetMachineAmountProtrusionR", out, rec)) return 0;
    return GetField("GetMachineAmountProtrusionR", &ModuleRec::AmountOfProtrusionR, out, rec);
}

int CUnitCoreModuleData::GetProgStrokeHeight(int needle, int16_t* out, ErrRec* rec)
{
    // The needle is checked before ChkParam, so a bad needle is raised as a system error even when
    // rec or out is null.
    if (!ChkNeedle("GetProgStrokeHeight", needle) || !ChkParam("GetProgStrokeHeight", out, rec)) return 0;
    *out = Rec()->GlueNeedle[needle].StrokeHeight;
    return 1;
}

int CUnitCoreModuleData::GetProgApplyCheck(int needle, int32_t* out, ErrRec* rec)
{
    if (!ChkNeedle("GetProgApplyCheck", needle) || !ChkParam("GetProgApplyCheck", out, rec)) return 0;
    *out = Rec()->GlueNeedle[needle].ApplyCheck;
    return 1;
}

int CUnitCoreModuleData::GetProgApplyHeight(int needle, double* out, ErrRec* rec)
{
    if (!ChkNeedle("GetProgApplyHeight", needle) || !ChkParam("GetProgApplyHeight", out, rec)) return 0;
    *out = Rec()->GlueNeedle[needle].ApplyHeight;
    return 1;
}

int CUnitCoreModuleData::IsHighProductivityW36(int32_t* out, ErrRec* rec)
{
    // Reads only the first HighProductivityHead slot, the one GetHighProductivityHeadFlag gives
    // for head type 15.
    if (!ChkParam("IsHighProductivityW36", out, rec)) return 0;
    *out = Rec()->HighProductivityHead[0];
    return 1;
}

// Skips ChkParam and ignores rec. A null out returns 1, and a missing record returns 1 with out
// set to 0; otherwise the result comes from ModuleTypeCodeOf.
int CUnitCoreModuleData::GetProgModuleTypeCode(int* out, ErrRec*)
{
    if (!out) return 1;
    const ModuleRec* m = Rec();
    if (!m) {
        *out = 0;
        return 1;
    }
    return ModuleTypeCodeOf(m->ModuleType, m->ModuleRevision, out);
}

// ---- Unguarded ---------------------------------------------------------------------------------

int CUnitCoreModuleData::IsSupports1_5inchParts() const
{
    // Unguarded: a missing record gives 0, as any value other than exactly 1 does.
    const ModuleRec* m = Rec();
    return m && m->Supports1_5inchParts == 1 ? 1 : 0;
}

int CUnitCoreModuleData::IsPairModule() const
{
    // Stricter than GetProgFellowsLogical, which accepts any nonzero PairedModuleProduction. Here
    // the flag must be exactly 1, the revision must not be 4 or 6, and the kind must be this
    // line's.
    const ModuleRec* m = Rec();
    if (!m) return 0;
    return m->PairedModuleProduction == 1 && m->ModuleRevision != 4 && m->ModuleRevision != 6 &&
                   m_moduleKind == MODULE_KIND_THIS_LINE
               ? 1
               : 0;
}

// Keeps the largest value seen for each side, and 0 resets it. With 5 stored, left 3 keeps 5, left
// 8 stores 8 and left 0 stores 0.
void CUnitCoreModuleData::SetPnlEdgeProtrusion(int32_t left, int32_t right)
{
    if (left == 0 || left > m_pnlEdgeProtrusionL) {
        ChkTrace2Int("SetPnlEdgeProtrusionL", left, m_pnlEdgeProtrusionL);
        m_pnlEdgeProtrusionL = left;
    }
    if (right == 0 || right > m_pnlEdgeProtrusionR) {
        ChkTrace2Int("SetPnlEdgeProtrusionR", right, m_pnlEdgeProtrusionR);
        m_pnlEdgeProtrusionR = right;
    }
}

int CUnitCoreModuleData::IsHeadTypeMatch(int headIndex, int16_t moduleHead, int16_t stationHead) const
{
    // Records whether any row names the module head; heads in no row pass unconditionally.
    bool known = false;
    for (const HeadMatchRow& row : kHeadMatch) {
        if (!Has(row.heads, moduleHead)) continue;
        known = true;
        // A head in several rows passes as soon as any one of them accepts the station.
        if ((row.sameOk && stationHead == moduleHead) || Has(row.stations, stationHead)) return 1;
    }
    if (!known) return 1;  // no station rule for this head (none, glue, inspection ...)
    const ModuleRec* m = Rec();
    // A known head with no matching station can still pass only as head index 1, when both heads
    // are type 7 or both are type 2 and stage 2 is 4 or 5. Heads 7/7 with stage 5 accept station
    // 9.
    if (headIndex != 1 || !m) return 0;
    const bool pair = (m->HeadType1 == 7 && m->HeadType2 == 7) || (m->HeadType1 == 2 && m->HeadType2 == 2);
    return pair && (m->StageType2 == 4 || m->StageType2 == 5) ? 1 : 0;
}

int32_t CUnitCoreModuleData::GetHighProductivityHeadFlag(int16_t headType) const
{
    const ModuleRec* m = Rec();
    if (!m) return 0;
    // Maps head type to a HighProductivityHead slot: 15 to 0, 13 to 1 and 17 to 2. Other types,
    // and a missing record, give 0.
    switch (headType) {
    case 15: return m->HighProductivityHead[0];
    case 13: return m->HighProductivityHead[1];
    case 17: return m->HighProductivityHead[2];
    default: return 0;
    }
}
