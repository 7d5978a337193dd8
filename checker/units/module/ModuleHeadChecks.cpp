// Module checks of the heads: what the heads may do, the glue temperature,
// the nest socket interference, the auto-tool stations and sockets, and the
// head tables other units read.
#include <cstring>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitCoreToolStationSpecData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "NumericHelpers.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

// ---- Head permissions --------------------------------------------------------------

int CUnitCoreModuleData::PriCheckHeadPermission(int permission, const char* name, ErrRec* rec)
{
    // Dereferences the record without a check, so callers test Rec() first. It passes when the
    // permission row lists HeadType1; otherwise it reports row.code with the head text and returns
    // what PriReportCode returns.
    const ModuleRec* m = Rec();
    const PermissionRow& row = PermissionOf(static_cast<Permission>(permission));
    if (row.heads.Has(m->HeadType1)) {
        ChkTraceReturn(0, 0, (std::string(name) + " PrgOK1").c_str());
        return 1;
    }
    ChkTrace((std::string(name) + " PrgNG1").c_str());
    const std::string head = HeadText(m->HeadType1);
    return PriReportCode(row.code, {head.c_str()}, rec);
}

int CUnitCoreModuleData::ChkDipFluxHead(int, ErrRec* rec)
{
    if (!Rec()) return PriNoRecordCheck("ChkDipFluxHead");
    // Only module kinds 1 and 2 are checked; other kinds pass.
    if (m_moduleKind != 1 && m_moduleKind != 2) return 1;
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int32_t dip = 0;
    // A missing place unit, a failed read and disabled dip flux all pass with 1.
    if (!place || !place->GetDipEnable(&dip) || dip == 0) return 1;
    return PriCheckHeadPermission(static_cast<int>(Permission::DipFlux), "ChkDipFluxHead", rec);
}

int CUnitCoreModuleData::ChkStackHead(int, ErrRec* rec)
{
    if (!Rec()) return PriNoRecordCheck("ChkStackHead");
    if (m_moduleKind != 1 && m_moduleKind != 2) return 1;
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int32_t stack = 0;
    if (!place || !place->GetStackEnable(&stack) || stack == 0) return 1;
    return PriCheckHeadPermission(static_cast<int>(Permission::Stack), "ChkStackHead", rec);
}

// Unlike ChkDipFluxHead, this runs for every module kind. A first flux unit with recognition code
// 121 selects the stricter row, and a failed flux read falls back to DipFluxCombi.
int CUnitCoreModuleData::ChkDipFluxHeadCombi(ErrRec* rec)
{
    if (!Rec()) return PriNoRecordCheck("ChkDipFluxHeadCombi");
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int32_t dip = 0;
    if (!place || !place->GetDipEnable(&dip) || dip == 0) return 1;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    FluxUnitInfo flux{};
    ErrRec e;
    const bool flux121 = feeders && feeders->GetProgFluxUnitInfo(&flux, &e) && flux.Count > 0 &&
                         flux.Units[0].RecogCodeNum == 121;
    const Permission permission = flux121 ? Permission::DipFluxCombiFlux121 : Permission::DipFluxCombi;
    return PriCheckHeadPermission(static_cast<int>(permission), "ChkDipFluxHeadCombi", rec);
}

int CUnitCoreModuleData::CheckPushHeadType(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPushHeadType");
    // Applies the same head rule as PriCheckHeadPermission, but writes no trace lines.
    const PermissionRow& row = PermissionOf(Permission::Push);
    if (row.heads.Has(m->HeadType1)) return 1;
    const std::string head = HeadText(m->HeadType1);
    return PriReportCode(row.code, {head.c_str()}, rec);
}

// ---- Glue temperature --------------------------------------------------------------

int CUnitCoreModuleData::CheckTemperatureForEBHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTemperatureForEBHead");
    // Module kinds 1 and 2 check one glue needle; other kinds check two.
    const int needles = m_moduleKind == 1 || m_moduleKind == 2 ? 1 : 2;
    for (int i = 0; i < needles; ++i) {
        const int16_t t = m->GlueNeedle[i].Temperature;
        // Only head 102 is checked, against the range 30 to 45; 46 is reported with "46", "30",
        // "45". The method returns 1 in every case, and findings go only into rec.
        if (m->HeadType1 != 102 || (t >= 30 && t <= 45)) continue;
        ChkTrace("CheckTemperatureForEBHead Err");
        const std::string text = Fmt("%d", t);
        PriReportCode(Finding::CapHeadTemperature, {text.c_str(), "30", "45"}, rec);
    }
    return 1;
}

// ---- Nest socket interference ------------------------------------------------------

namespace {

// Socket pitch of a head: 0 for the heads whose sockets all get one status.
struct SocketPitchRow {
    CodeList heads;
    double pitch;
    int16_t status;  // every socket's status when pitch is 0
};
// Heads with a nonzero pitch get statuses from socket spacing. Heads 5, 10 and 19 give every
// socket status 1, and unlisted heads give 0.
const SocketPitchRow kSocketPitch[] = {
    {{1, 7, 9, 12, 26}, 56.0, 0},
    {{15}, 70.0, 0},
    {{21}, 50.5, 0},
    {{5, 10, 19}, 0, 1},
};

}  // namespace

// Socket 0 gets status 1. Each later socket gets bit 2 when some other socket lies more than pitch
// below it (compared to 4 digits), plus bit 4 when the previous socket had bit 2. With pitch 56
// and y values 0, 60, 100, the statuses are 1, 2, 6.
int CUnitCoreModuleData::PriSetSocketStatus(int position, double pitch, ErrRec* rec)
{
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    ErrRec e;
    // Any failed nest read or write sets ModuleNullData in rec and returns 0; the nest unit's own
    // errors go into the local e.
    auto fail = [&] {
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    };
    if (!nest || !nest->GetProgSocketTotal(position, &n, &e)) return fail();
    if (!nest->SetProgSocketInterfereStatus(position, 0, 1, &e)) return fail();
    int16_t previous = 1;
    for (int k = 1; k < n; ++k) {
        double yk = 0;
        if (!nest->GetProgSocketPosY(position, k, &yk, &e)) return fail();
        int16_t status = 0;
        // The inner search stops at the first socket found below, because status then becomes
        // nonzero.
        for (int j = 0; j < n && status == 0; ++j) {
            double yj = 0;
            if (j == k) continue;
            if (!nest->GetProgSocketPosY(position, j, &yj, &e)) return fail();
            if (CmpDoubleDigits(yj, yk - pitch, 4) < 0) status = 2;
        }
        if (previous & 2) status = static_cast<int16_t>(status | 4);
        if (!nest->SetProgSocketInterfereStatus(position, k, status, &e)) return fail();
        previous = status;
    }
    return 1;
}

int CUnitCoreModuleData::SetNestSocketInterfereStatus(ErrRec* rec)
{
    ErrRec spare;
    // A null rec is replaced by a local spare, so ErrSet here and in PriSetSocketStatus always has
    // somewhere to write.
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("SetNestSocketInterfereStatus");
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    ErrRec e;
    if (!nest || !nest->GetProgSocketTotal(0, &n, &e)) {
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    }
    const SocketPitchRow* row = nullptr;
    // Each head appears in one row, so at most one row matches.
    for (const SocketPitchRow& r : kSocketPitch)
        if (r.heads.Has(m->HeadType1)) row = &r;
    // With no row, every socket at position 0 gets 0; a row with pitch 0 gives all of them its own
    // status.
    if (!row || row->pitch == 0) {
        const int16_t status = row ? row->status : 0;
        for (int k = 0; k < n; ++k)
            if (!nest->SetProgSocketInterfereStatus(0, k, status, &e)) {
                ErrSet(rec, Finding::ModuleNullData, 0);
                return 0;
            }
        return 1;
    }
    // Position 0 is always set from spacing; position 2 is set only when IsNestExist reports it.
    if (!PriSetSocketStatus(0, row->pitch, rec)) return 0;
    int exists = 0;
    if (!nest->IsNestExist(2, &exists, &e)) {
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    }
    return exists ? PriSetSocketStatus(2, row->pitch, rec) : 1;
}

// ---- Auto tools --------------------------------------------------------------------

int CUnitCoreModuleData::PriCheckToolSocket(ErrRec* rec)
{
    // Kinds 1, 2 and 3 allow holder numbers up to 1, 4 and 12. Any other kind is reported, with
    // tool 73 split into "7" and "3". The method returns 1 in every case, including when the place
    // unit is missing.
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!place || !place->GetProgTotalPlaceSeq(&count)) return 1;
    for (int i = 0; i < count; ++i) {
        ErrRec e;
        int32_t kind = 0, holder = 0, tool = 0;
        place->GetToolKind(i, &kind, &e);
        const int limit = kind == 1 ? 1 : kind == 2 ? 4 : kind == 3 ? 12 : 0;
        if (limit == 0) {
            ChkTrace("PriGetMaxHldrNumByToolType NG2");
            place->GetProgToolNum(i, &tool, &e);
            const std::string a = Fmt("%u", static_cast<unsigned>(i)), b = Fmt("%d", tool / 10),
                              c = Fmt("%d", tool % 10);
            PriReportCode(Finding::InsertOrderNoTools, {a.c_str(), b.c_str(), c.c_str()}, rec);
            continue;
        }
        if (!place->GetProgHolderNum(i, &holder, &e)) continue;
        // Only the last two digits are compared: holder 215 gives 15, which exceeds the limit of
        // 12 for kind 3.
        const int h = holder % 100;
        if (h <= limit) continue;
        int32_t id = 0;
        uint16_t order = 0;
        place->GetProgSeqID(i, &id, &e);
        place->GetProgInsertOrder(i, &order, &e);
        // The local record carries the sequence id as SubErrCode for SetError; the report carries
        // the same id.
        ErrRec local;
        local.SubErrCode = static_cast<uint32_t>(id);
        SetError("PriCheckToolSocket", __LINE__, Finding::InsertOrderHolderNumber, UNITERR_RANGE, &local);
        ChkTrace(Fmt("SeqId:[%ld] HolderNo:[%d]", static_cast<long>(id), h).c_str());
        ChkTrace("PriCheckToolSocket PrgNG");
        const std::string a = Fmt("%u", static_cast<unsigned>(order)), b = Fmt("%d", h), c = Fmt("%d", limit);
        PriReportCode(Finding::InsertOrderHolderNumber, {a.c_str(), b.c_str(), c.c_str()}, rec,
                      static_cast<uint32_t>(id));
    }
    return 1;
}

int CUnitCoreModuleData::CheckAutoToolStation(ErrRec* rec)
{
    // Head 0 passes. Head 20 takes any named station, and head 25 needs VR42U, VR48U or VR41U
    // (case ignored). Every other head must have no station, which means an empty name or NONE.
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckAutoToolStation");
    const int16_t h = m->HeadType1;
    if (h == 0) return 1;
    char name[40] = {};
    ErrRec e;
    // The name stays empty when the station unit is absent, which counts as no station.
    if (CUnitCoreToolStationSpecData* stations = CUnitCoreToolStationSpecData::GetInstance(m_eOwnJobArea))
        stations->GetProgToolStationNickname(0, name, &e);
    const bool none = name[0] == '\0' || StrCmpNoCase(name, "NONE") == 0;
    const std::string head = HeadText(h);
    if (h == 20 || h == 25) {
        const bool fits = !none && (h == 20 || StrCmpNoCase(name, "VR42U") == 0 ||
                                    StrCmpNoCase(name, "VR48U") == 0 || StrCmpNoCase(name, "VR41U") == 0);
        if (!fits) PriReportCode(Finding::CapHeadAutotoolStation, {head.c_str(), "1", name}, rec);
        // For heads 20 and 25, the socket and nozzle-station checks run even after a station
        // finding.
        if (!PriCheckToolSocket(rec)) return 0;
        CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
        return nest ? nest->CheckToolInNozzleStation(rec) : 1;
    }
    if (!none) PriReportCode(Finding::CapHeadAutotoolStation, {head.c_str(), "1", name}, rec);
    return 1;
}

int CUnitCoreModuleData::GetProgToolType(int head, int16_t index, int* out, ErrRec* rec)
{
    char name[kModuleNameSize] = {};
    // Head 0 reads tool name list 1, and any other head reads list 2. out is 2 for J6 and 3 for
    // J73; anything else, or a failed read, gives 0.
    const int got = head == 0 ? GetProgToolName1(index, name, rec) : GetProgToolName2(index, name, rec);
    if (out) {
        *out = 0;
        if (got) *out = StrCmpNoCase(name, "J6") == 0 ? 2 : StrCmpNoCase(name, "J73") == 0 ? 3 : 0;
    }
    return got;
}

int CUnitCoreModuleData::CheckHead15OperationType2(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckHead15OperationType2");
    if (m->HeadType1 != 15 || m->OperationType != 2) return 1;
    char type[kCodeTextSize] = {};
    GetPressureCtrlTypeText(2, type);
    const std::string head = HeadText(15);
    // A nonzero productivity mode is reported first. Otherwise only module kind 1 with revision 5
    // passes for head 15 with operation type 2.
    if (m->HighProductivityMode != 0) {
        ChkTrace("!DChkErr:W36U HighProdMode");
        char mode[kCodeTextSize] = {};
        GetPressureCtrlHeadText(m->HighProductivityMode, mode);
        return PriReportCode(Finding::CapProductivityModeW36, {mode, head.c_str(), type}, rec);
    }
    if (m_moduleKind == 1 && m->ModuleRevision == 5) return 1;
    ChkTrace("!DChkErr:W36U !Module");
    const std::string model = ModuleText(m_moduleKind, m->ModuleRevision);
    return PriReportCode(Finding::CapModuleTypeNoW36u, {model.c_str(), head.c_str(), type}, rec);
}

// ---- Head tables and nest usability ------------------------------------------------

int CUnitCoreModuleData::GetHeadNozzleCount(int16_t headType, int toolKind)
{
    // The call is qualified because an unqualified name would find this member first and call it
    // again.
    return modulechecks::GetHeadNozzleCount(headType, toolKind);
}

void CUnitCoreModuleData::GetPartHeightLimit(int16_t headType, double* out, int toolKind) const
{
    // The 1.5-inch parts flag also shapes the limit. A failed lookup is only traced, so the caller
    // gets no status.
    if (!HeadPartHeightLimit(headType, toolKind, IsSupports1_5inchParts(), out))
        ChkTrace("!!!!!GetPartHeightLimit NG");
}

void CUnitCoreModuleData::GetPlaceZStrokeLimit(int16_t headType, double* out, int toolKind) const
{
    if (!HeadPlaceZStrokeLimit(headType, toolKind, out)) ChkTrace("!!!!!GetPlaceZStrokeLimit NG");
}

int CUnitCoreModuleData::IsNestUsableByHead1Only(int a)
{
    const ModuleRec* m = Rec();
    // Line machine type 1, a missing record and an index other than 0 or 1 all give 0.
    if (!m || LineMachineType() == 1 || (a != 0 && a != 1)) return 0;
    // Head 0 (none) is tested apart: a CodeList ends at its first 0.
    static constexpr CodeList kShared{2, 7, 22, 23, 101, 102, 201};
    static constexpr CodeList kNoNest{22, 23, 101, 102, 201};
    const int16_t stage = a == 0 ? m->StageType1 : m->StageType2;
    const int16_t head = a == 0 ? m->HeadType1 : m->HeadType2;
    auto shared = [](int16_t h) { return h == 0 || kShared.Has(h); };
    // When both heads are none or shared types and the selected stage is 4 or 5, the result is 1.
    // Heads 2 and 0 with stage 5 give 1.
    if (shared(m->HeadType1) && shared(m->HeadType2) && (stage == 4 || stage == 5)) return 1;
    // When the selected head is none or a no-nest type, the nest belongs to head 1 only if the
    // other head does not fit it.
    if (head == 0 || kNoNest.Has(head)) return PriHeadFitsNest(1 - a, a) ? 0 : 1;
    return 0;
}

int CUnitCoreModuleData::IsNestUsableByBothHeads(int a)
{
    if (!Rec() || LineMachineType() == 1 || (a != 0 && a != 1)) return 0;
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    // An even socket of a series nest at either position makes the nest unusable by both heads.
    if (!nest || nest->IsEvenSocketOfSeriesNest(0, 0) || nest->IsEvenSocketOfSeriesNest(1, 0)) return 0;
    return PriHeadFitsNest(a, 1 - a);
}
