/*
 * Reads the specs of up to two automatic tool stations into records through row tables.
 * HeaderItems and SocketItems map NESTSPEC item names to record fields, range gates and finding
 * codes, and the setters here cover items that need their own rule. CreateToolStationSpecData
 * resets the per-station pointers and keeps the record area. It then handles each non-empty name
 * in turn, either building a fixed default station for "None" or reading the spec through
 * PriReadSpec, and the first failure ends the loop with 0. The getters validate through
 * PriChkParam before reading m_pRec and m_pSockets, whereas GetStation and GetSocket answer null
 * without reporting.
 */
#include "CUnitCoreToolStationSpecData.h"

#include <cstdio>
#include <cstring>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "StrCmpNoCase.h"

using nestspec::TraceF;

namespace {

using Unit = CUnitCoreToolStationSpecData;

// The one text a header word item accepts, by row id (stored as 1).
struct OnlyWord {
    // Matches HeaderRow::id; rows with no entry here get ITEM_NO_SETTER from PriSetOnlyWord.
    int32_t id;
    const char* text;
};
// Id 3 is NESUSEMODULE and id 4 is NESUSESTAGE in HeaderItems.
constexpr OnlyWord kOnlyWords[] = {{3, "K4/K7"}, {4, "Feeder/Tray"}};
// Accepted for ID-mark tool types and for NESATT.
constexpr const char* kToolTypes[] = {"J73/J6", "Picker"};
// Accepted for NESST.
constexpr const char* kSocketTypes[] = {"Tool", "Picker"};
// Bound used by PriSetSize, giving the range -600..600.
constexpr int32_t kSizeLimit = 600;

template <size_t N>
bool InList(const char* const (&list)[N], const char* text)
{
    // The comparison ignores case, and no entry is empty, so an empty text is never listed.
    for (const char* w : list)
        if (StrCmpNoCase(w, text) == 0) return true;
    return false;
}

}  // namespace

// ---- Item rows ------------------------------------------------------------------------

const ItemTable<ToolStationRec, Unit>& CUnitCoreToolStationSpecData::HeaderItems()
{
    using R = ToolStationRec;
    // Rows with .own go to that member setter; the rest rely on the generic .empty and .gate
    // handling.
    static constexpr HeaderRow kRows[] = {
        {.id = 1, .name = "NESTSN", .setter = "PriSetNestSocketTotal", .field = &R::SocketTotal,
         .empty = EmptyItem::Missing, .gate = ItemRange(1, 255), .code = Finding::NestSocketQuantity},
        {.id = 2, .name = "NESUNITID", .setter = "PriSetNestUnitID", .field = ItemText<&R::UnitID>(),
         .empty = EmptyItem::Missing, .gate = ItemLength(1, 5), .code = Finding::NestUnitId},
        {.id = 3, .name = "NESUSEMODULE", .setter = "PriSetModuleType", .field = &R::ModuleType,
         .code = Finding::NestModuleType, .own = &Unit::PriSetOnlyWord},
        {.id = 4, .name = "NESUSESTAGE", .setter = "PriSetStageType", .field = &R::StageType,
         .code = Finding::NestStageType, .own = &Unit::PriSetOnlyWord},
        {.id = 5, .name = "NESLENTOP", .setter = "PriSetSizeTop", .field = &R::SizeTop,
         .code = Finding::NestStationSizeTop, .own = &Unit::PriSetSize},
        {.id = 6, .name = "NESLENBTM", .setter = "PriSetSizeBottom", .field = &R::SizeBottom,
         .code = Finding::NestStationSizeBottom, .own = &Unit::PriSetSize},
        {.id = 7, .name = "NESWIDTHLEFT", .setter = "PriSetSizeLeft", .field = &R::SizeLeft,
         .code = Finding::NestStationSizeLeft, .own = &Unit::PriSetSize},
        {.id = 8, .name = "NESWIDTHRIGHT", .setter = "PriSetSizeRight", .field = &R::SizeRight,
         .code = Finding::NestStationSizeRight, .own = &Unit::PriSetSize},
        {.id = 9, .name = "NESTDSCPOSX", .setter = "PriSetCalibrationX", .field = &R::CalibX,
         .gate = ItemRange(-600, 600), .code = Finding::NestCalibrationX, .own = &Unit::PriSetCalibration},
        {.id = 10, .name = "NESTDSCPOSY", .setter = "PriSetCalibrationY", .field = &R::CalibY,
         .gate = ItemRange(-600, 600), .code = Finding::NestCalibrationY, .own = &Unit::PriSetCalibration},
    };
    // Built once on the first call and shared by every later call.
    static const ItemTable<R, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.HEADER", kRows, Finding::NestNullData,
                                           &Unit::PriHeaderParams};
    return kTable;
}

const ItemTable<ToolStationSocketRec, Unit>& CUnitCoreToolStationSpecData::SocketItems()
{
    using S = ToolStationSocketRec;
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    // NESN has no gate because PriSetSocketNumber handles it itself; NESQ allows 0..359.99.
    static constexpr SocketRow kRows[] = {
        {.id = 1, .name = "NESN", .setter = "PriSet1NestRec", .field = &S::Number, .code = Finding::NestSocketNumber,
         .own = &Unit::PriSetSocketNumber},
        {.id = 2, .name = "NESX", .setter = "PriSet1NestRec", .field = &S::X, .empty = kMissing,
         .gate = ItemRange(-600, 600), .code = Finding::NestSocketX},
        {.id = 3, .name = "NESY", .setter = "PriSet1NestRec", .field = &S::Y, .empty = kMissing,
         .gate = ItemRange(-600, 600), .code = Finding::NestSocketY},
        {.id = 4, .name = "NESH", .setter = "PriSet1NestRec", .field = &S::Height, .empty = kMissing,
         .gate = ItemRange(-100, 100), .code = Finding::NestSocketHeight},
        {.id = 5, .name = "NESQ", .setter = "PriSet1NestRec", .field = &S::Q, .empty = kMissing,
         .gate = ItemRange(0, 359.99), .code = Finding::NestSocketQ},
        {.id = 6, .name = "NESST", .setter = "PriSet1NestRec", .field = ItemText<&S::SocketType>(),
         .code = Finding::NestStationSocketType, .own = &Unit::PriSetSocketText},
        {.id = 7, .name = "NESATT", .setter = "PriSet1NestRec", .field = ItemText<&S::AutoToolType>(),
         .code = Finding::NestStationSocketToolType, .own = &Unit::PriSetSocketText},
    };
    // Built once, like the header table.
    static const ItemTable<S, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.NEST", kRows, Finding::NestNullData,
                                           &Unit::PriSocketParams};
    return kTable;
}

// ---- Setters and reporters ----------------------------------------------------------

int CUnitCoreToolStationSpecData::PriSetOnlyWord(ToolStationRec& r, const HeaderRow& row, const char* value, int,
                                                 ErrRec* rec)
{
    // The first entry whose id matches decides the outcome. Example: row 3 with "k4/k7" matches
    // without regard to case and stores 1, while "K5" is reported as out of range.
    for (const OnlyWord& w : kOnlyWords) {
        if (w.id != row.id) continue;
        if (StrCmpNoCase(w.text, value) == 0) {
            StoreItemNumber(row, r, 1);
            return ITEM_GO_ON;
        }
        // With IgnoreRangeCheck an unknown word is let through but nothing is stored, so the field
        // keeps its earlier value.
        if (IgnoreRangeCheck) return ITEM_GO_ON;
        return ReportItemRow(*this, &Unit::PriHeaderParams, row, r, ItemFinding::Range, value, rec);
    }
    return ITEM_NO_SETTER;
}

// Sizes: the leading whole number in -600..600; empty stores 0.
int CUnitCoreToolStationSpecData::PriSetSize(ToolStationRec& r, const HeaderRow& row, const char* value, int,
                                             ErrRec* rec)
{
    // An empty value stores 0 but leaves SizeGiven alone, so SizeGiven reflects only sizes that
    // were actually written.
    if (!*value) {
        StoreItemNumber(row, r, 0);
        return ITEM_GO_ON;
    }
    const int32_t v = ItemTextToInt(value);
    int result = RANGE_OK;
    CheckRangeInt(v, -kSizeLimit, kSizeLimit, 0, &result);
    // Example: 601 fails the check and is reported, and the field and SizeGiven stay untouched.
    if (result != RANGE_OK) return ReportItemRow(*this, &Unit::PriHeaderParams, row, r, ItemFinding::Range, value, rec);
    StoreItemNumber(row, r, v);
    // SizeGiven is shared by the four size rows and the two calibration rows, so any one of them
    // sets it.
    r.SizeGiven = 1;
    return ITEM_GO_ON;
}

// Calibration: a number in -600..600; empty is a value error too.
int CUnitCoreToolStationSpecData::PriSetCalibration(ToolStationRec& r, const HeaderRow& row, const char* value, int,
                                                    ErrRec* rec)
{
    // Uses the row's own -600..600 gate, and unlike the sizes the value is kept as text.
    if (!*value || !ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriHeaderParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    r.SizeGiven = 1;
    return ITEM_GO_ON;
}

int CUnitCoreToolStationSpecData::PriSetIdToolType(NestIdRec& r, const IdRow& row, const char* value, int,
                                                   ErrRec* rec)
{
    // An empty tool type is reported as missing; an unlisted one is reported as out of range
    // unless IgnoreRangeCheck is set, in which case it is stored as given.
    if (!*value) return ReportItemRow(*this, &Unit::PriIdParams, row, r, ItemFinding::Missing, value, rec);
    if (!InList(kToolTypes, value) && !IgnoreRangeCheck)
        return ReportItemRow(*this, &Unit::PriIdParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// NESST: "Tool" or "Picker", empty reported too; NESATT: empty or one of its
// list. Stored as given.
int CUnitCoreToolStationSpecData::PriSetSocketText(ToolStationSocketRec& r, const SocketRow& row, const char* value,
                                                   int, ErrRec* rec)
{
    // Row id 6 is NESST; any other row reaching here is treated as NESATT.
    const bool socketType = row.id == 6;
    // An empty NESST falls through to InList, which fails for empty text, so it is reported as out
    // of range.
    if (!*value && !socketType) return ITEM_GO_ON;
    const bool listed = socketType ? InList(kSocketTypes, value) : InList(kToolTypes, value);
    if (!listed && !IgnoreRangeCheck)
        return ReportItemRow(*this, &Unit::PriSocketParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// ---- Life cycle and creation ----------------------------------------------------------

int CUnitCoreToolStationSpecData::Init() { return 1; }

// Only drops the pointers and zeroes the counts, releasing nothing in this function; it answers 0,
// whereas CreateToolStationSpecData answers 1 on success.
int CUnitCoreToolStationSpecData::ClearInsideData(int16_t)
{
    for (int s = 0; s < kPositions; ++s) {
        m_pRec[s] = nullptr;
        m_pSockets[s] = nullptr;
        m_markCount[s] = m_idCount[s] = 0;
    }
    m_pRecordArea = nullptr;
    ChkTrace("ClearInsideData PrgOK");
    return 0;
}

int CUnitCoreToolStationSpecData::CreateToolStationSpecData(int16_t, const char (*names)[36], int32_t data,
                                                            ErrRec* rec)
{
    // Lets callers pass a null rec, so findings are collected in a local record that is then
    // discarded.
    ErrRec spare;
    if (!rec) rec = &spare;
    // ClearInsideData sets m_pRecordArea to null, so PriKeepRecordArea has to come after it.
    ClearInsideData();
    PriKeepRecordArea();
    // A null names pointer skips the loop and answers 1 with no station created.
    for (int s = 0; s < kPositions && names; ++s) {
        char name[36];
        CopyItemText(name, sizeof name, names[s]);
        // A station with an empty name keeps a null record pointer.
        if (!*name) continue;
        TraceF("ToolStationPosIdx:[%d]", s);
        TraceF("ToolStationName:[%s]", name);
        // "None" is matched without regard to case; its failure answers 0 without the ERR1 traces.
        if (StrCmpNoCase(name, "None") == 0) {
            if (!PriCreateToolStationSpecData_NoSpec_NONE(s, name, rec)) return 0;
        } else if (!PriReadSpec(s, name, data, rec)) {
            ChkTrace("CreateToolStationSpecData ERR1");
            ChkTrace("CreateToolStationSpecData PrgNG1");
            return 0;
        }
    }
    ChkTrace("CreateToolStationSpecData PrgOK");
    return 1;
}

int CUnitCoreToolStationSpecData::PriCreateToolStationSpecData_NoSpec_NONE(int station, const char* name,
                                                                           ErrRec* rec)
{
    // Reached only when called directly, since CreateToolStationSpecData skips empty names.
    if (!*name) {
        ChkTrace("NoName:PriCreateToolStationSpecData_NoSpec_NONE");
        return 1;
    }
    ToolStationRec* made = PriNewRecord(station, rec);
    if (!made) {
        ChkTrace("ERR1:PriCreateToolStationSpecData_NoSpec_NONE");
        return 0;
    }
    ToolStationRec& r = *made;
    CopyItemText(r.Nickname, sizeof r.Nickname, name);
    CopyItemText(r.SpecName, sizeof r.SpecName, "None");
    // Because step is incremented before each answer is checked, a failing first dispatch traces
    // ERR2. Example: header row 2 failing makes step 3, giving "ERR3".
    int step = 1;
    auto ok = [&](int answer) {
        ++step;
        if (answer == ITEM_GO_ON) return true;
        TraceF("ERR%d:PriCreateToolStationSpecData_NoSpec_NONE", step);
        return false;
    };
    const struct {
        int32_t id;
        const char* value;
    } header[] = {{1, "1"}, {2, "NONE"}, {3, "K4/K7"}, {4, "Feeder/Tray"}};
    for (const auto& h : header)
        if (!ok(DispatchItemRow(*this, HeaderItems(), h.id, &r, h.value, 1, rec))) return 0;
    // Two marks, each made of a number and two zero coordinates.
    const char* marks[2][3] = {{"1", "0.0", "0.0"}, {"2", "0.0", "0.0"}};
    for (int m = 0; m < 2; ++m)
        for (int id = 1; id <= 3; ++id)
            if (!ok(DispatchItemRow(*this, MarkItems(), id, &r.Marks[m], marks[m][id - 1], 1, rec))) return 0;
    // The counts are set only after every dispatch for them has succeeded.
    m_markCount[station] = 2;
    // One ID mark, whose "J73/J6" is in kToolTypes.
    const char* ids[] = {"1", "0.0", "0.0", "J73/J6"};
    for (int id = 1; id <= 4; ++id)
        if (!ok(DispatchItemRow(*this, IdItems(), id, &r.Ids[0], ids[id - 1], 1, rec))) return 0;
    m_idCount[station] = 1;
    // Both the allocation and a non-null socket array are required.
    if (!nestspec::AllocSockets(*this, station, rec) || !m_pSockets[station]) {
        TraceF("ERR%d:PriCreateToolStationSpecData_NoSpec_NONE", ++step);
        return 0;
    }
    // Row 1 goes into a throwaway selector; rows 2 to 7 go to m_pCurSocket, and if that is null
    // the function answers 0 without a trace.
    ToolStationSocketRec selector{};
    const char* socket[] = {"1", "0.0", "0.0", "0.0", "0.0", "Tool", "J73/J6"};
    for (int id = 1; id <= 7; ++id) {
        ToolStationSocketRec* target = id == 1 ? &selector : m_pCurSocket;
        if (!target || !ok(DispatchItemRow(*this, SocketItems(), id, target, socket[id - 1], 1, rec))) return 0;
    }
    return 1;
}

// ---- Getters ------------------------------------------------------------------------

int CUnitCoreToolStationSpecData::GetProgToolStationNickname(int station, char* out, ErrRec* rec)
{
    // Unlike CreateToolStationSpecData, getters refuse a null rec and report through
    // ReportNullError instead.
    if (!out || !rec) {
        ReportNullError(Finding::NestNullData, m_className, "GetProgToolStationNickname", __LINE__);
        return 0;
    }
    // Passes -1 and false here, while GetProgSocketType passes the socket index and true.
    if (!PriChkParam("GetProgToolStationNickname", station, -1, false, rec)) return 0;
    CopyItemText(out, NEST_NAME_SIZE, m_pRec[station]->Nickname);
    return 1;
}

int CUnitCoreToolStationSpecData::GetProgSocketTotal(int station, int16_t* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::NestNullData, m_className, "GetProgSocketTotal", __LINE__);
        return 0;
    }
    if (!PriChkParam("GetProgSocketTotal", station, -1, false, rec)) return 0;
    *out = m_pRec[station]->SocketTotal;
    return 1;
}

int CUnitCoreToolStationSpecData::GetProgSocketType(int station, int socketIndex, char* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::NestNullData, m_className, "GetProgSocketType", __LINE__);
        return 0;
    }
    if (!PriChkParam("GetProgSocketType", station, socketIndex, true, rec)) return 0;
    // Copies at most NEST_SOCKETTYPE_SIZE bytes.
    CopyItemText(out, NEST_SOCKETTYPE_SIZE, m_pSockets[station][socketIndex].SocketType);
    return 1;
}

const ToolStationRec* CUnitCoreToolStationSpecData::GetStation(int station) const
{
    // An out-of-range station or a failed PriValid gives null without any report.
    return station >= 0 && station < kPositions && PriValid() ? m_pRec[station] : nullptr;
}

const ToolStationSocketRec* CUnitCoreToolStationSpecData::GetSocket(int station, int socketIndex) const
{
    const ToolStationRec* r = GetStation(station);
    // The index is bounded by SocketTotal. Example: with SocketTotal 1, as in the "None" default,
    // only index 0 is answered.
    if (!r || !m_pSockets[station] || socketIndex < 0 || socketIndex >= r->SocketTotal) return nullptr;
    return &m_pSockets[station][socketIndex];
}
