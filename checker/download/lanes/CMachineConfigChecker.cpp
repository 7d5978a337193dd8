/*
 * Compares machine configuration values across the lanes' job areas and reports each difference as
 * a finding. InstructMachineConfigCheck must bind the lanes first: it fills m_lanes and the
 * downloaded flags m_down, which every later check reads. It then runs the preconditions (the
 * conveyor serves the job area, the paired-production module type) and decides whether a
 * multi-lane comparison is due. Single-value comparisons are driven by rows of kLaneValueRows
 * through PriCompareLaneValues. Other checks compare the first downloaded lane with each later one
 * and build report texts from lanes 0 and 1, plus lane 2 when Triple() holds.
 */
#include "CMachineConfigChecker.h"

#include <cstdio>
#include <cstring>

#include "BDataCheckIF.h"
#include "CJobAreaManager.h"
#include "CLaneAutoToolCheck.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "EngineServices.h"
#include "FrontLaneData.h"
#include "MachineAnswers.h"
#include "ModuleRevision.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using Checker = CMachineConfigChecker;
using Table = DRamInstanceTable<CMachineConfigChecker, 1>;

// A non-null entry takes the place of the bound front lane for that area.
LaneData* g_testLanes[CMachineConfigChecker::kAreas] = {};

// Writes up to 128 bytes, matching the text buffers the callers pass.
void DecimalText(int value, char* out) { std::snprintf(out, 128, "%d", value); }

// Head 12 or 21: camera -1, 0, 5 or 9; head 102: -1 or 0; the second
// inspection family: any camera but 1; other heads: none.
bool CameraFitsHead(int head, int camera)
{
    if (head == 12 || head == 21) return camera == -1 || camera == 0 || camera == 5 || camera == 9;
    if (head == 102) return camera == -1 || camera == 0;
    if (IsInspHeadKindB(head)) return camera != 1;
    return false;
}

// A camera difference is tolerated only when lane 0 reports parts-camera-none and every downloaded
// lane's head fits its camera in CameraFitsHead.
int CameraTolerated(Checker& checker, ErrRec* err)
{
    return checker.Lane(0)->PartsCameraNone() != 0 && checker.PriIsCameraNoneCompatible(err) == 1 ? 1 : 0;
}

}  // namespace

// {name, getter, text, code, read failure, reference 0 not taken, keep unit, dual only, tolerated}
const LaneValueRow CMachineConfigChecker::kLaneValueRows[] = {
    {"ModuleCount", [](LaneData& l, int32_t* v, ErrRec* e) { return l.ModuleCount(v, e); }, DecimalText, Finding::LanesModuleCount,
     2371, true},
    {"ModuleType", [](LaneData& l, int32_t* v, ErrRec* e) { return l.ModuleType(v, e); }, GetBaseModelText, Finding::LanesModuleType,
     2529},
    {"PairedProduction", [](LaneData& l, int32_t* v, ErrRec* e) { return l.PairedProduction(v, e); }, DecimalText,
     Finding::LanesPairedProduction, 0},
    {"StageType", [](LaneData& l, int32_t* v, ErrRec* e) { return l.StageType(0, v, e); }, GetUnitModelText, Finding::LanesStageType,
     3166, true},
    {"CameraType", [](LaneData& l, int32_t* v, ErrRec* e) { return l.CameraType(0, v, e); }, GetCameraTypeText,
     Finding::LanesCameraType, 7305, false, false, false, CameraTolerated},
    {"VAdvance", [](LaneData& l, int32_t* v, ErrRec* e) { return l.VAdvance(v, e); }, GetYesNoText, Finding::LanesVAdvance, 0},
    {"ShareHeadNozzles", [](LaneData& l, int32_t* v, ErrRec* e) { return l.ShareHeadNozzles(v, e); }, GetYesNoText,
     Finding::LanesShareW56Nozzles, 11870},
    {"HighProductivityMode", [](LaneData& l, int32_t* v, ErrRec* e) { return l.HighProductivityMode(v, e); },
     DecimalText, Finding::LanesProductionMode, 0, false, true, true},
};
const int CMachineConfigChecker::kLaneValueRowCount = sizeof kLaneValueRows / sizeof kLaneValueRows[0];

// Linear search by exact name. Callers dereference the result, so each name they pass must be
// present in the table.
const LaneValueRow* CMachineConfigChecker::Row(const char* name)
{
    for (const LaneValueRow& row : kLaneValueRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

CMachineConfigChecker::CMachineConfigChecker() : m_slots(std::make_unique<SlotTables>()) {}

CMachineConfigChecker* CMachineConfigChecker::GetInstance()
{
    return Table::Get(0, "", Finding::LanesReadFailed, 325, DRamPhase::Objects);
}

void CMachineConfigChecker::SetLanesForTest(LaneData* a, LaneData* b, LaneData* c)
{
    g_testLanes[0] = a;
    g_testLanes[1] = b;
    g_testLanes[2] = c;
}

void CMachineConfigChecker::SlotTables::Clear() { std::memset(this, 0, sizeof *this); }

// Returns the index of the first downloaded lane, or -1 when none is downloaded; the comparisons
// use it as their reference.
int CMachineConfigChecker::FirstDown() const
{
    for (int a = 0; a < kAreas; ++a)
        if (m_down[a]) return a;
    return -1;
}

// A lane counts as downloaded only when Downloaded() answers 1. This step also resets m_stageType
// and hands the job area to the AutoTool check, raising a system error if that check has no
// instance.
void CMachineConfigChecker::PriBindLaneUnits(int jobArea)
{
    for (int a = 0; a < kAreas; ++a) {
        m_lanes[a] = g_testLanes[a] ? g_testLanes[a] : BindFrontLane(a);
        m_down[a] = m_lanes[a]->Downloaded() == 1;
    }
    m_stageType = 0;
    if (CLaneAutoToolCheck* autoTool = CLaneAutoToolCheck::GetInstance()) autoTool->SetJobArea(jobArea);
    else ReportSystemError(0xEB000A, 0, "", "GetInstance", SYSERR_EXCEPTION, 127);
}

// Texts beyond ReportParams::kMax are dropped. The parameters point into texts, which outlive the
// raise. err is cleared afterwards so the next check starts without an error.
void CMachineConfigChecker::Report(Finding::Code code, uint32_t sub, const std::vector<std::string>& texts, ErrRec* err,
                                   bool keepUnit)
{
    if (keepUnit) SetScenarioErrorKeepUnit(code, sub, err);
    else SetScenarioError(code, sub, err);
    ReportParams params;
    for (const std::string& t : texts) {
        if (params.count == ReportParams::kMax) break;
        params.p[params.count++] = t.c_str();
    }
    RaiseErrorReport(err, params);
    ErrClear(err);
}

// ---- Entry -----------------------------------------------------------------------------

int CMachineConfigChecker::InstructMachineConfigCheck(int16_t callerTrace, int jobArea, int, int* done, int* ok,
                                                      ErrRec* err, int)
{
    ChkTraceStart(callerTrace, m_traceHandle, "Start:InstructMachineConfigCheck");
    if (!ok || !err || !done) {
        ReportNullError(Finding::LanesReadFailed, "", "InstructMachineConfigCheck", 587);
        return 0;
    }
    *ok = 1;
    if (!IsValidJobArea(jobArea)) {
        ReportNullError(Finding::LanesReadFailed, "", "InstructMachineConfigCheck", 594);
        return 0;
    }
    *done = 1;
    PriBindLaneUnits(jobArea);
    if (!CheckLaneJobAria(jobArea, err)) {
        *done = 0;
        ChkTraceReturn(callerTrace, m_traceHandle, "False11:InstructMachineConfigCheck");
        return 0;
    }
    if (!PriChkNonXSAxisPaired(jobArea, err)) {
        *done = 0;
        ChkTraceReturn(callerTrace, m_traceHandle, "False:PriChkNonXSAxisPaired");
        return 0;
    }
    // The fixed placement pitch step always passes.
    int run = 1;
    if (!PriIsMultiLaneCheckDue(jobArea, &run, err)) {
        ChkTraceReturn(callerTrace, m_traceHandle, "False1:InstructMachineConfigCheck");
        return 0;
    }
    // A run of 0 (fewer than two downloaded lanes, or a machine kind other than 1) ends with 1 and
    // no comparisons.
    if (run == 0) {
        ChkTraceReturn(callerTrace, m_traceHandle, "Skip:InstructMachineConfigCheck");
        return 1;
    }
    if (EngineIsNotLastCheckedJob(jobArea) == 1) return 1;
    EnginePrintOkIfNoError();
    if (BDataCheckIF* host = CheckInterfaceExisting(); host && host->IsCancel() == 1) {
        *done = 0;
        return 0;
    }
    EngineStartLaneComparisons();

    // Each comparison reports its own findings and rewrites *ok, so a later pass can overwrite an
    // earlier 0; the reports carry the mismatches.
    PriCheckPanelWidthSum(jobArea, ok, err);
    PriCheckModuleConfig(ok, err);
    PriCheckNozzleChangerSetup(ok, err);
    PriCheckStageFeederSetup(ok, err);
    PriCheckBackupPinCount(ok, err);
    CheckFluxUnit(ok, err);
    CheckLCRPart(ok, err);
    CheckLCRUnit(ok, err);
    PriCheckSqueegeeHeightRange(ok, err);
    PriCheckPartHeight(ok, err);
    PriCheckPanelHeightSensor(ok, err);
    PriCheckRejectTray(ok, err);
    PriCheckRejectTrayMode(ok, err);
    CheckGlueCheckUnit(ok, err);
    PriCheckShareHeadNozzles(ok, err);
    if (CLaneAutoToolCheck* autoTool = CLaneAutoToolCheck::GetInstance()) autoTool->CheckAutoToolDiff(*this, ok, err);
    *ok = 1;
    const int result = PriCheckHighProductivityMode(ok, err);
    ChkTraceReturn(callerTrace, m_traceHandle, "Ret:InstructMachineConfigCheck");
    return result;
}

// ---- Preconditions -------------------------------------------------------------------------

int CMachineConfigChecker::CheckLaneJobAria(int jobArea, ErrRec* err)
{
    if (jobArea == 0) return 1;
    int32_t conveyor = 0;
    if (!GetConveyorId(0, &conveyor, err)) {
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1594, err);
        return 0;
    }
    bool allowed = false;
    switch (conveyor) {
    case 1: allowed = false; break;
    case 2: allowed = jobArea == 1; break;
    case 3: allowed = jobArea == 1 || jobArea == 2; break;
    default: SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1623, err); return 0;
    }
    if (allowed) return 1;
    char line[64];
    std::snprintf(line, sizeof line, "  ConvID=%ld JobAria=%ld", static_cast<long>(conveyor),
                  static_cast<long>(jobArea));
    ChkTrace("CheckLaneJobAriaNG");
    ChkTrace(line);
    SetScenarioErrorKeepUnit(Finding::LanesAreaNotServed, static_cast<uint32_t>(jobArea + 1), err);
    return 0;
}

// Runs only for area 1. A paired lane whose module type is 2, or type 1 with the revision test
// true, is reported, yet the check returns 1 and the entry goes on.
int CMachineConfigChecker::PriChkNonXSAxisPaired(int jobArea, ErrRec* err)
{
    if (jobArea != 1) return 1;
    LaneData& lane = *m_lanes[1];
    int32_t paired = 0, type = 0, revision = 0;
    const int result = lane.PairedProduction(&paired, err);
    if (!result) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 10068, err);
    if (!lane.ModuleType(&type, err)) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 10080, err);
    lane.ModuleRevision(&revision, err);
    // The revision read's answer is ignored, so a failed read leaves revision 0.
    if (paired != 0 && (type == 2 || (type == 1 && IsModuleRev4or6(static_cast<int16_t>(revision))))) {
        Report(Finding::LanesPairedModuleType, 0, {std::to_string(type), std::to_string(paired)}, err);
        return 1;
    }
    return result;
}

int CMachineConfigChecker::PriIsMultiLaneCheckDue(int, int* run, ErrRec* err)
{
    *run = 1;
    int count = 0;
    for (int a = 0; a < kAreas; ++a) count += m_down[a] ? 1 : 0;
    if (count < 2) {
        *run = 0;
        return 1;
    }
    int16_t kind = 0;
    if (!GetMachineKind(0, &kind, err)) {
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1758, err);
        return 0;
    }
    if (kind != 1) *run = 0;
    return 1;
}

// ---- The lane-value comparison -------------------------------------------------------------

int CMachineConfigChecker::PriCompareLaneValues(const LaneValueRow& row, int* ok, ErrRec* err, int32_t* values,
                                                int* mismatch)
{
    // Every lane is read before any is compared, so each report shows every
    // lane's own value.
    int32_t v[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!row.get(*m_lanes[a], &v[a], err) && row.readFailure != 0)
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, row.readFailure, err);
    }
    if (values)
        for (int a = 0; a < kAreas; ++a) values[a] = v[a];
    int ref = -1, bad = -1;
    for (int a = 0; a < kAreas && bad < 0; ++a) {
        if (!m_down[a]) continue;
        if (ref < 0) {
            if (!(row.zeroNotTaken && v[a] == 0)) ref = a;
            continue;
        }
        if (v[a] == v[ref]) continue;
        if (row.tolerated && row.tolerated(*this, err) == 1) continue;
        bad = a;
    }
    if (mismatch) *mismatch = bad;
    if (bad < 0) {
        *ok = 1;
        return 1;
    }
    // Texts come from lanes 0 to n-1 whether downloaded or not, and a lane not downloaded shows 0.
    // Every path returns 1.
    const int n = Triple() && !row.dualOnly ? 3 : 2;
    std::vector<std::string> texts;
    for (int a = 0; a < n; ++a) {
        char text[128] = {};
        row.text(v[a], text);
        texts.emplace_back(text);
    }
    Report(row.code, 0, texts, err, row.keepUnit);
    *ok = 0;
    return 1;
}

// ---- Module configuration --------------------------------------------------------------------

int CMachineConfigChecker::PriCheckPanelWidthSum(int jobArea, int* ok, ErrRec* err)
{
    *ok = 1;
    // Only the Y sizes of lanes 0 and 1 are summed. For example, 300 + 280 = 580 exceeds the 560
    // limit, so the sum, the parts and the limit are reported.
    double width[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        double x = 0;
        int32_t traceability = 0;
        LaneData& lane = *m_lanes[a];
        if (!lane.PanelSizeX(&x, err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1900, err);
            return 0;
        }
        if (!lane.PanelSizeY(&width[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1910, err);
            return 0;
        }
        if (!lane.Traceability(&traceability, err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 1921, err);
            return 0;
        }
    }
    double limit = 560.0;
    int32_t type = 0, revision = 0;
    ErrRec own;
    // A separate record keeps these reads' failures out of err. Failed reads leave type 0, which
    // keeps the limit at 560.
    m_lanes[jobArea]->ModuleType(&type, &own);
    m_lanes[jobArea]->ModuleRevision(&revision, &own);
    if ((type == 1 || type == 2) && IsModuleRev4or6(static_cast<int16_t>(revision))) limit = 340.0;
    if (width[0] + width[1] > limit) {
        char t[3][128];
        std::snprintf(t[0], sizeof t[0], "%7.2f", width[0]);
        std::snprintf(t[1], sizeof t[1], "%7.2f", width[1]);
        std::snprintf(t[2], sizeof t[2], "%7.2f", limit);
        Report(Finding::LanesCombinedPanelWidth, 0, {t[0], t[1], t[2]}, err);
        *ok = 0;
    }
    return 1;
}

int CMachineConfigChecker::PriCheckModuleConfig(int* ok, ErrRec* err)
{
    int16_t stageType = 0;
    PriCheckModuleCount(ok, err);
    PriCheckModuleType(ok, err);
    PriCheckPairedProduction(ok, err);
    PriCheckHeadType(ok, err);
    PriCheckStageType(ok, &stageType, err);
    PriCheckNozzleChanger(ok, err);
    PriCheckCameraType(ok, err);
    PriCheckVAdvance(ok, err);
    PriCheckTrayFeederAdapter(ok, err);
    PriCheckFamilyName(ok, err);
    PriCheckGroupDeviceMode(ok, err);
    PriCheckSeparatedRejectBoxes(ok, err);
    // The stage type chosen by PriCheckStageType is kept in the member only after every module
    // check has run.
    m_stageType = stageType;
    return 1;
}

int CMachineConfigChecker::PriCheckModuleCount(int* ok, ErrRec* err)
{
    return PriCompareLaneValues(*Row("ModuleCount"), ok, err);
}

int CMachineConfigChecker::PriCheckModuleType(int* ok, ErrRec* err)
{
    return PriCompareLaneValues(*Row("ModuleType"), ok, err);
}

int CMachineConfigChecker::PriCheckPairedProduction(int* ok, ErrRec* err)
{
    return PriCompareLaneValues(*Row("PairedProduction"), ok, err);
}

int CMachineConfigChecker::PriCheckVAdvance(int* ok, ErrRec* err)
{
    return PriCompareLaneValues(*Row("VAdvance"), ok, err);
}

int CMachineConfigChecker::PriCheckCameraType(int* ok, ErrRec* err)
{
    return PriCompareLaneValues(*Row("CameraType"), ok, err);
}

int CMachineConfigChecker::PriCheckStageType(int* ok, int16_t* stageType, ErrRec* err)
{
    const int first = FirstDown();
    if (first < 0) return 0;
    int32_t values[kAreas] = {};
    int mismatch = -1;
    PriCompareLaneValues(*Row("StageType"), ok, err, values, &mismatch);
    *stageType = static_cast<int16_t>(mismatch >= 0 ? values[0] : values[first]);
    return 1;
}

int CMachineConfigChecker::PriCheckHeadType(int* ok, ErrRec* err)
{
    const int first = FirstDown();
    if (first < 0) return 0;
    int32_t head[kAreas] = {}, op[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!m_lanes[a]->HeadType(0, &head[a], err)) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 2864, err);
        m_lanes[a]->OperationType(&op[a], err);
        // Heads 7 and 9 are folded to 1 before comparing. A lane must match the reference in both
        // head and operation type.
        if (head[a] == 7 || head[a] == 9) {
            ChkTrace("Change1 W73*->W73");
            head[a] = 1;
        }
    }
    for (int a = first + 1; a < kAreas; ++a) {
        if (!m_down[a] || (head[a] == head[first] && op[a] == op[first])) continue;
        std::vector<std::string> texts;
        for (int l = 0; l < (Triple() ? 3 : 2); ++l) {
            char text[128] = {};
            GetHeadModelText(head[l], text);
            texts.emplace_back(std::string(text) + (op[l] == 1 ? " TypeS" : op[l] == 2 ? " TypeA" : ""));
        }
        Report(Finding::LanesHeadType, 0, texts, err);
        *ok = 0;
        return 1;
    }
    *ok = 1;
    return 1;
}

// Returns 1 for names equal ignoring case, 2 for the two listed names in either order, and 0
// otherwise. Callers treat any nonzero answer as a match.
int CMachineConfigChecker::PriCompareNestName(const char* a, const char* b)
{
    if (StrCmpNoCase(a, b) == 0) return 1;
    auto pairName = [](const char* n) { return StrCmpNoCase(n, "VM78U") == 0 || StrCmpNoCase(n, "VM75X") == 0; };
    if (pairName(a) && pairName(b)) {
        ChkTrace("Compatible(VM78U/VM75X)");
        return 2;
    }
    return 0;
}

int CMachineConfigChecker::PriCheckNozzleChanger(int* ok, ErrRec* err)
{
    char name[kAreas][kLaneShortName] = {};
    for (int a = 0; a < kAreas; ++a)
        if (m_down[a] && !m_lanes[a]->Nest1(name[a], err)) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 3342, err);
    const int first = FirstDown();
    for (int a = first + 1; first >= 0 && a < kAreas; ++a) {
        if (!m_down[a] || PriCompareNestName(name[first], name[a]) != 0) continue;
        std::vector<std::string> texts;
        for (int l = 0; l < (Triple() ? 3 : 2); ++l) texts.emplace_back(name[l]);
        Report(Finding::LanesNozzleChanger, 0, texts, err);
        *ok = 0;
        return 1;
    }
    *ok = 1;
    return 1;
}

// Returns 0 at the first downloaded lane whose head and camera do not fit. A failed read still
// traces a finding and tests the value left at 0.
int CMachineConfigChecker::PriIsCameraNoneCompatible(ErrRec* err)
{
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        int32_t camera = 0, head = 0;
        if (!m_lanes[a]->CameraType(0, &camera, err)) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 11079, err);
        if (!m_lanes[a]->HeadType(0, &head, err)) SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 11089, err);
        if (!CameraFitsHead(head, camera)) return 0;
    }
    return 1;
}

int CMachineConfigChecker::PriCheckTrayFeederAdapter(int* ok, ErrRec* err)
{
    // Each of the five adapter reads has its own read-failure line.
    static constexpr uint32_t kFailures[5] = {7613, 7627, 7641, 7655, 7669};
    int32_t v[kAreas][5];
    // Start at 6 so that lanes not downloaded show 6 in the texts. Each lane gives five texts, for
    // 10 or 15 in all.
    for (auto& lane : v)
        for (int32_t& x : lane) x = 6;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        for (int i = 0; i < 5; ++i)
            if (!m_lanes[a]->TrayFeederAdapter(i, &v[a][i], err))
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, kFailures[i], err);
    }
    const int first = FirstDown();
    for (int a = first + 1; first >= 0 && a < kAreas; ++a) {
        if (!m_down[a] || std::memcmp(v[a], v[first], sizeof v[a]) == 0) continue;
        std::vector<std::string> texts;
        for (int l = 0; l < (Triple() ? 3 : 2); ++l)
            for (int i = 0; i < 5; ++i) {
                char text[128] = {};
                GetTapeWidthText(v[l][i], text);
                texts.emplace_back(text);
            }
        Report(Finding::LanesAdapterType, 0, texts, err);
        *ok = 0;
        return 1;
    }
    *ok = 1;
    return 1;
}

int CMachineConfigChecker::PriCheckFamilyName(int* ok, ErrRec* err)
{
    char name[kAreas][kLaneFamilySize] = {};
    for (int a = 0; a < kAreas; ++a)
        if (m_down[a] && !m_lanes[a]->FamilyName(name[a], err))
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 10932, err);
    const int first = FirstDown();
    for (int a = first + 1; first >= 0 && a < kAreas; ++a) {
        // Family names must match exactly, including case.
        if (!m_down[a] || std::strcmp(name[a], name[first]) == 0) continue;
        ChkTrace("!!!!! FamilyName CmpErr");
        ChkTraceUInt(name[first], 0);
        ChkTraceUInt(name[a], 1);
        std::vector<std::string> texts;
        for (int l = 0; l < (Triple() ? 3 : 2); ++l) texts.emplace_back(name[l]);
        Report(Finding::LanesFamilyName, 0, texts, err);
        *ok = 0;
        return 1;
    }
    *ok = 1;
    return 1;
}

int CMachineConfigChecker::PriCheckGroupDeviceMode(int* ok, ErrRec* err)
{
    int32_t mode[kAreas] = {}, sys[kAreas] = {};
    char text[kAreas][kLaneNameSize] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        LaneData& lane = *m_lanes[a];
        // The text is read only for mode 1, and a failure of either read gives the same finding. A
        // missing system mode is taken as 0.
        if (!lane.GroupDeviceMode(&mode[a], err) || (mode[a] == 1 && !lane.GroupDeviceModeText(text[a], err)))
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 11202, err);
        if (!lane.SysMode(&sys[a], err)) {
            sys[a] = 0;
            ChkTrace("!!!!!SysNoExist_SetAsUsual");
        }
    }
    const int first = FirstDown();
    for (int a = first + 1; first >= 0 && a < kAreas; ++a) {
        if (!m_down[a] || (mode[a] == mode[first] && sys[a] == sys[first])) continue;
        ChkTrace("!!!!! GroupDeviceMode CmpErr");
        ChkTrace2UInt("GRPDEV_MODE", static_cast<uint32_t>(mode[first]), 0);
        ChkTrace2UInt("GRPDEV_MODE", static_cast<uint32_t>(mode[a]), 1);
        ChkTraceInt("SYS_MODE", sys[first]);
        ChkTrace2Int("SYS_MODE", sys[a], a);
        // The texts are always in the order lane 0 text, lane 1 text, lane 0 mode, lane 1 mode,
        // with lane 2's pair appended when Triple() holds.
        std::vector<std::string> texts{text[0], text[1], std::to_string(sys[0]), std::to_string(sys[1])};
        if (Triple()) {
            texts.emplace_back(text[2]);
            texts.emplace_back(std::to_string(sys[2]));
        }
        Report(Finding::LanesGroupDeviceMode, 0, texts, err);
        *ok = 0;
        return 1;
    }
    *ok = 1;
    return 1;
}

// Counts distinct flagged part numbers across lanes whose separated-reject value is nonzero, with
// each duplicate counted once. A lane with value 1 sets the limit to 4. Any other nonzero value
// gives a read finding and leaves the limit as it was, so with limit 0 the first flagged part is
// reported. For example, a fifth distinct part under limit 4 reports "4".
int CMachineConfigChecker::PriCheckSeparatedRejectBoxes(int* ok, ErrRec* err)
{
    static constexpr int kBoxes = 4;
    char list[kBoxes][kLaneNameSize] = {};
    int count = 0, limit = 0;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        LaneData& lane = *m_lanes[a];
        int32_t sep = 0;
        lane.SeparatedRejectBox(&sep, err);
        if (sep == 0) continue;
        if (sep == 1) {
            limit = kBoxes;
        } else {
            ChkTrace("PriCheckSeparatedRejectBoxesNG");
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 11467, err);
        }
        int32_t feeders = 0;
        lane.FeederCount(&feeders, err);
        for (int f = 0; f < feeders; ++f) {
            int32_t seq = 0, pn = -1, separate = 0;
            if (!lane.FeederSeqNum(f, &seq, err) || seq == 0) continue;
            if (!lane.FeederPartNumIndex(f, &pn, err) || pn < 0) continue;
            if (!lane.SeparateAndReject(pn, &separate, err) || separate == 0) continue;
            char part[kLaneNameSize] = {};
            lane.PartNumber(pn, part, err);
            bool known = false;
            for (int i = 0; i < count && !known; ++i) known = std::strcmp(list[i], part) == 0;
            if (known) continue;
            // Because limit never exceeds kBoxes, this test also keeps count within list.
            if (count + 1 > limit) {
                Report(Finding::LanesPartTypeCount, 0, {std::to_string(limit)}, err);
                *ok = 0;
                return 1;
            }
            std::memcpy(list[count++], part, sizeof part);
        }
    }
    *ok = 1;
    return 1;
}

int CMachineConfigChecker::PriCheckNozzleChangerSetup(int* ok, ErrRec* err)
{
    // Nicknames of the 255 sockets a nest may have, cleared at each call.
    static constexpr int kSockets = 255;
    // Static, so the kAreas × 255 nicknames sit outside the stack. It is zeroed before each use.
    static char nick[kAreas][kSockets][kLaneNickSize];
    *ok = 1;
    char id[kAreas][kLaneUnitIdSize] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (m_down[a] && !m_lanes[a]->NestUnitId(id[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 3523, err);
            return 0;
        }
    }
    const int first = FirstDown();
    if (first < 0) return 1;
    for (int a = first + 1; a < kAreas; ++a) {
        // A unit-id mismatch is reported and ends the check before any nickname is read.
        if (!m_down[a] || PriCompareNestName(id[first], id[a]) != 0) continue;
        std::vector<std::string> texts;
        for (int l = 0; l < (Triple() ? 3 : 2); ++l) texts.emplace_back(id[l]);
        Report(Finding::LanesNozzleChangerUnitId, 0, texts, err);
        *ok = 0;
        return 1;
    }
    std::memset(nick, 0, sizeof nick);
    int32_t sockets[kAreas] = {};
    int last = 1;  // the answer of the last read
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!m_lanes[a]->NestSocketTotal(&sockets[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 0, err);
            return 0;
        }
        last = 1;
        // Clamped to 0 to 255 so the socket index stays inside nick.
        if (sockets[a] < 0) sockets[a] = 0;
        if (sockets[a] > kSockets) sockets[a] = kSockets;
        for (int s = 0; s < sockets[a]; ++s) {
            last = m_lanes[a]->NozzleNickname(s, nick[a][s], err);
            if (last) continue;
            nick[a][s][0] = '\0';
            // A no-nozzle answer in the low 16 bits leaves an empty nickname and goes on; any
            // other failure ends with 0.
            if ((err->ErrCode & 0xFFFF) == Finding::NestNoNozzle) continue;
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 3659, err);
            return 0;
        }
    }
    // Sockets are compared up to the first lane's count. Every differing socket is reported with
    // sub set to its number (s + 1), and the loop does not stop.
    for (int s = 0; s < sockets[first]; ++s) {
        for (int a = first + 1; a < kAreas; ++a) {
            if (!m_down[a]) continue;
            // Terminating both nicknames keeps strcmp inside the buffers even when a nickname
            // fills them.
            nick[a][s][kLaneNickSize - 1] = '\0';
            nick[first][s][kLaneNickSize - 1] = '\0';
            if (std::strcmp(nick[first][s], nick[a][s]) == 0) continue;
            const std::string number = std::to_string(s + 1);
            std::vector<std::string> texts{number, nick[0][s], number, nick[1][s]};
            if (Triple()) {
                texts.push_back(number);
                texts.emplace_back(nick[2][s]);
            }
            Report(Finding::LanesNozzleChangerSetup, static_cast<uint32_t>(s + 1), texts, err);
            *ok = 0;
        }
    }
    // last holds the answer of the final nickname read of the last downloaded lane, so a trailing
    // no-nozzle socket makes the check return 0.
    return last;
}
