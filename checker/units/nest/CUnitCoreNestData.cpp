/*
 * Holds nest specification records for each position: header, mark, id and socket rows, read
 * through item tables whose rows either carry a range gate or name a PriSet* handler.
 * CreateNestData clears every position first. For each named position it then reads the spec, or
 * builds the built-in nest through the same setters, adds a partner nest two positions on, and
 * reads setup records that give sockets their nozzle nicknames. The per-position counters (setup,
 * mark, id, brush) are reset together by the Clear functions, and getters reach the records only
 * after PriChkParam accepts the position and socket index.
 */
#include "CUnitCoreNestData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "NumericHelpers.h"
#include "StrCmpNoCase.h"

using nestspec::TraceF;

namespace {

using Unit = CUnitCoreNestData;

// Pairs a text, matched without regard to case, with the code stored for it.
struct Word {
    const char* text;
    int16_t code;
};
// NESUSEHEAD, compared in this order.
constexpr Word kHeadTypes[] = {
    {"WC59/WX73", 1}, {"WC59", 2},   {"WU59", 13},  {"WN56", 3},       {"WO56", 11}, {"YO56", 18},
    {"WR57", 4},      {"YR57", 16},  {"WQ57", 6},   {"WB56", 5},       {"WM53", 8},  {"YM53", 17},
    {"WS56", 10},     {"YS56", 19},  {"WW57", 101}, {"WR57/WM53", 4},  {"WD55", 20}, {"YD55", 25},
    {"YR57/YM53", 16}, {"WH73", 12}, {"WL73", 21},  {"WI36", 15},      {"WZ57", 102}, {"WP73", 26},
};
// Matching is on the whole text, so "K4/K7" matches only itself and stores 3; "K4" alone stores 2.
constexpr Word kModuleTypes[] = {{"K4/K7", 3}, {"K4", 2}, {"K7", 1}};
constexpr Word kStageTypes[] = {{"Feeder/Tray", 3}, {"Feeder", 2}, {"Tray", 1}};
// NESATT and id-row tool types; they are stored as text, not as codes.
constexpr const char* kToolTypes[] = {"R7", "J6", "J73"};
constexpr const char* kSocketTypes[] = {"Standard", "Chuck", "Standard/Chuck", "Claw"};
// The socket types under which the claw limits are range-checked; "Standard" is the only socket
// type left out.
constexpr const char* kClawSocketTypes[] = {"Chuck", "Standard/Chuck", "Claw"};

// The word lists of the header rows, by row id; whether an empty text is a
// value error.
struct HeaderWords {
    // Matches the id of a header row handled by PriSetHeaderWord.
    int32_t id;
    std::span<const Word> words;
    bool emptyIsError;
};
// An empty NESUSEHEAD fails the word search and is reported as a range error; an empty module or
// stage is accepted and leaves the field as it was.
constexpr HeaderWords kHeaderWords[] = {{3, kHeadTypes, true}, {4, kModuleTypes, false}, {5, kStageTypes, false}};

// Case-insensitive membership test over a fixed list of texts.
template <size_t N>
bool InList(const char* const (&list)[N], const char* text)
{
    for (const char* w : list)
        if (StrCmpNoCase(w, text) == 0) return true;
    return false;
}

}  // namespace

// ---- Item rows ------------------------------------------------------------------------

const ItemTable<NestRec, Unit>& CUnitCoreNestData::HeaderItems()
{
    // Built once. Rows that name .own are set by that handler; the others carry their own empty
    // rule and gate.
    static constexpr HeaderRow kRows[] = {
        {.id = 1, .name = "NESTSN", .setter = "PriSetNestSocketTotal", .field = &NestRec::SocketTotal,
         .empty = EmptyItem::Missing, .gate = ItemRange(1, 255), .code = Finding::NestSocketQuantity},
        {.id = 2, .name = "NESUNITID", .setter = "PriSetNestUnitID", .field = ItemText<&NestRec::UnitID>(),
         .empty = EmptyItem::Missing, .gate = ItemLength(1, 5), .code = Finding::NestUnitId},
        {.id = 3, .name = "NESUSEHEAD", .setter = "PriSetHeadType", .field = &NestRec::HeadType,
         .code = Finding::NestHeadType, .own = &Unit::PriSetHeaderWord},
        {.id = 4, .name = "NESUSEMODULE", .setter = "PriSetModuleType", .field = &NestRec::ModuleType,
         .code = Finding::NestModuleType, .own = &Unit::PriSetHeaderWord},
        {.id = 5, .name = "NESUSESTAGE", .setter = "PriSetStageType", .field = &NestRec::StageType,
         .code = Finding::NestStageType, .own = &Unit::PriSetHeaderWord},
        {.id = 6, .name = "NESCLNPOSX", .setter = "PriSetNzlClnBrushPosX", .field = &NestRec::BrushX,
         .own = &Unit::PriSetBrush},
        {.id = 7, .name = "NESCLNPOSY", .setter = "PriSetNzlClnBrushPosY", .field = &NestRec::BrushY,
         .own = &Unit::PriSetBrush},
    };
    // All header rows read under this section path and report null data with NestNullData.
    static const ItemTable<NestRec, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.HEADER", kRows, Finding::NestNullData,
                                                 &Unit::PriHeaderParams};
    return kTable;
}

const ItemTable<NestSocketRec, Unit>& CUnitCoreNestData::SocketItems()
{
    using S = NestSocketRec;
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    // NESN goes to PriSetSocketNumber; the remaining rows write into the socket being filled.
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
         .code = Finding::NestSocketType, .own = &Unit::PriSetSocketText},
        {.id = 7, .name = "NESATT", .setter = "PriSet1NestRec", .field = ItemText<&S::AutoToolType>(),
         .code = Finding::NestSocketToolType, .own = &Unit::PriSetSocketText},
        {.id = 8, .name = "NESCLXMA", .setter = "PriSet1NestRec", .field = &S::ClawMaxX, .gate = ItemRange(0, 200),
         .code = Finding::NestClawMaxX, .own = &Unit::PriSetClawMax},
        {.id = 9, .name = "NESCLYMA", .setter = "PriSet1NestRec", .field = &S::ClawMaxY, .gate = ItemRange(0, 200),
         .code = Finding::NestClawMaxY, .own = &Unit::PriSetClawMax},
    };
    // Socket rows share the NEST section path and the same null-data finding as the header.
    static const ItemTable<NestSocketRec, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.NEST", kRows, Finding::NestNullData,
                                                       &Unit::PriSocketParams};
    return kTable;
}

// ---- Setters and reporters ----------------------------------------------------------

int CUnitCoreNestData::PriSetHeaderWord(NestRec& r, const HeaderRow& row, const char* value, int, ErrRec* rec)
{
    // Finds the word list for this row; the last list with a matching id wins, and no list means
    // ITEM_NO_SETTER.
    const HeaderWords* list = nullptr;
    for (const HeaderWords& l : kHeaderWords)
        if (l.id == row.id) list = &l;
    if (!list) return ITEM_NO_SETTER;
    // Empty text on a row whose list allows it is accepted and nothing is stored.
    if (!*value && !list->emptyIsError) return ITEM_GO_ON;
    for (const Word& w : list->words) {
        if (StrCmpNoCase(w.text, value) != 0) continue;
        StoreItemNumber(row, r, w.code);
        return ITEM_GO_ON;
    }
    // With IgnoreRangeCheck, an unknown word is accepted but no code is stored.
    if (IgnoreRangeCheck) return ITEM_GO_ON;
    return ReportItemRow(*this, &Unit::PriHeaderParams, row, r, ItemFinding::Range, value, rec);
}

// Stores the text and marks in m_brushX or m_brushY, at the current position, that a brush value
// was given. An empty value is only traced and leaves the flag at 0.
int CUnitCoreNestData::PriSetBrush(NestRec& r, const HeaderRow& row, const char* value, int, ErrRec*)
{
    const bool x = row.id == 6;
    if (!*value) {
        TraceF(x ? "NzlClnBrushPosX DataNone %d" : "NzlClnBrushPosY DataNone %d", m_ctx.position);
        return ITEM_GO_ON;
    }
    StoreItemText(row, r, value);
    int32_t* brush = x ? m_brushX : m_brushY;
    brush[m_ctx.position] = 1;
    return ITEM_GO_ON;
}

// Empty is accepted and not stored. An unlisted tool type is reported unless IgnoreRangeCheck is
// set, in which case it is stored as given.
int CUnitCoreNestData::PriSetIdToolType(NestIdRec& r, const IdRow& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ITEM_GO_ON;
    if (!InList(kToolTypes, value) && !IgnoreRangeCheck)
        return ReportItemRow(*this, &Unit::PriIdParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// NESST and NESATT: empty, or one of their list; stored as given.
int CUnitCoreNestData::PriSetSocketText(NestSocketRec& r, const SocketRow& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ITEM_GO_ON;
    const bool listed = row.id == 6 ? InList(kSocketTypes, value) : InList(kToolTypes, value);
    if (!listed && !IgnoreRangeCheck)
        return ReportItemRow(*this, &Unit::PriSocketParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// Claw limits are checked on chuck and claw sockets only; stored always
// (empty: 0).
int CUnitCoreNestData::PriSetClawMax(NestSocketRec& r, const SocketRow& row, const char* value, int, ErrRec* rec)
{
    // The gate depends on NESST (row 6) having been set before rows 8 and 9. An empty value, or a
    // socket type outside the claw list, skips the gate.
    if (*value && InList(kClawSocketTypes, r.SocketType) && !ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriSocketParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// ---- Life cycle ---------------------------------------------------------------------

int CUnitCoreNestData::Init() { return 1; }

// Resets every position's record and socket pointers, counts and brush flags, and forgets the
// record area; returns 0.
int CUnitCoreNestData::ClearInsideData(int16_t)
{
    for (int p = 0; p < kPositions; ++p) {
        m_pRec[p] = nullptr;
        m_pSockets[p] = nullptr;
        m_setupCount[p] = m_markCount[p] = m_idCount[p] = 0;
        m_brushX[p] = m_brushY[p] = 0;
    }
    m_pRecordArea = nullptr;
    return 0;
}

// A position out of range is only traced and changes nothing.
void CUnitCoreNestData::ClearInsideDataNestIndex(int position)
{
    TraceF("ClearInsideDataNestIndex %d", position);
    if (position < 0 || position >= kPositions) return;
    m_pRec[position] = nullptr;
    m_pSockets[position] = nullptr;
    m_setupCount[position] = m_markCount[position] = m_idCount[position] = 0;
    m_brushX[position] = m_brushY[position] = 0;
}

// ---- Creation -----------------------------------------------------------------------

int CUnitCoreNestData::CreateNestData(int16_t, const char (*names)[36], int32_t data, ErrRec* rec)
{
    // The spare record lets callers pass a null rec and still have errors recorded.
    ErrRec spare;
    if (!rec) rec = &spare;
    ClearInsideData();
    PriKeepRecordArea();
    // A null names array skips the loop and the call succeeds; empty or "None" entries leave their
    // position clear.
    for (int p = 0; p < kPositions && names; ++p) {
        char name[36];
        CopyItemText(name, sizeof name, names[p]);
        if (!*name || StrCmpNoCase(name, "None") == 0) continue;
        TraceF("NestPosIdx:[%d]", p);
        TraceF("NestName:[%s]", name);
        // This name builds the built-in nest from fixed values rather than reading a spec.
        if (StrCmpNoCase(name, "QWVYX") == 0) {
            if (!PriCreateNestData_NoSpec(p, name, rec)) return 0;
        } else if (!PriCreateNestData(p, name, data, rec)) {
            ChkTrace("CreateNestData ERR1");
            ChkTrace("CreateNestData PrgNG1");
            return 0;
        }
        // VM78U and VM75X stand in pairs: the partner fills position p + 2.
        const char* partner = StrCmpNoCase(name, "VM78U") == 0   ? "VM75X"
                              : StrCmpNoCase(name, "VM75X") == 0 ? "VM78U"
                                                                 : nullptr;
        // The partner is skipped when p + 2 is past the last position. A later non-empty names[p +
        // 2] clears and rereads that position.
        if (!partner || p + 2 >= kPositions) continue;
        if (!PriCreateNestData(p + 2, partner, data, rec)) {
            // A partner missing from the configuration is tolerated: the error is cleared and its
            // position emptied. Any other failure aborts the whole creation.
            if (rec->ErrCode != kProfile.notInConfigCode) {
                ChkTrace("CreateNestData ERR2");
                ChkTrace("CreateNestData PrgNG2");
                return 0;
            }
            ErrClear(rec);
            ClearInsideDataNestIndex(p + 2);
        } else if (!m_pRec[p + 2] || !m_pRec[p + 2]->Nickname[0]) {
            ClearInsideDataNestIndex(p + 2);
        }
    }
    ChkTrace("CreateNestData PrgOK");
    return 1;
}

// Clears the position only for a non-empty name, then reads the spec. Setup data is read only when
// the name is non-empty, data is non-zero and the record got a nickname.
int CUnitCoreNestData::PriCreateNestData(int position, const char* name, int32_t data, ErrRec* rec)
{
    if (*name) ClearInsideDataNestIndex(position);
    if (!PriReadSpec(position, name, data, rec)) return 0;
    if (!*name || data == 0 || !m_pRec[position]->Nickname[0]) return 1;
    if (!PriSetNestSetUpDt(position, data, rec)) {
        ChkTrace("PriCreateNestData ERR6");
        return 0;
    }
    return 1;
}

// The built-in nest: its values go through the normal setters.
int CUnitCoreNestData::PriCreateNestData_NoSpec(int position, const char* name, ErrRec* rec)
{
    // An empty name succeeds without building anything.
    if (!*name) {
        ChkTrace("NoName:PriCreateNestData_NoSpec");
        return 1;
    }
    ClearInsideDataNestIndex(position);
    NestRec* made = PriNewRecord(position, rec);
    if (!made) {
        ChkTrace("ERR1:PriCreateNestData_NoSpec");
        return 0;
    }
    NestRec& r = *made;
    CopyItemText(r.Nickname, sizeof r.Nickname, name);
    CopyItemText(r.SpecName, sizeof r.SpecName, "None");
    // Counts dispatches so that the trace names the failing one: a failure at the first header row
    // traces ERR2.
    int step = 1;
    auto ok = [&](int answer) {
        ++step;
        if (answer == ITEM_GO_ON) return true;
        TraceF("ERR%d:PriCreateNestData_NoSpec", step);
        return false;
    };
    const struct {
        int32_t id;
        const char* value;
    } header[] = {{1, "1"}, {2, "QWVYX"}, {3, "WW57"}, {4, "K4/K7"}, {5, "Feeder/Tray"}};
    for (const auto& h : header)
        if (!ok(DispatchItemRow(*this, HeaderItems(), h.id, &r, h.value, 1, rec))) return 0;
    // Two marks, numbered 1 and 2, at 0,0; the mark count is set only after both succeed.
    const char* marks[2][3] = {{"1", "0.0", "0.0"}, {"2", "0.0", "0.0"}};
    for (int m = 0; m < 2; ++m)
        for (int id = 1; id <= 3; ++id)
            if (!ok(DispatchItemRow(*this, MarkItems(), id, &r.Marks[m], marks[m][id - 1], 1, rec))) return 0;
    m_markCount[position] = 2;
    const char* ids[] = {"1", "0.0", "0.0"};
    for (int id = 1; id <= 3; ++id)
        if (!ok(DispatchItemRow(*this, IdItems(), id, &r.Ids[0], ids[id - 1], 1, rec))) return 0;
    m_idCount[position] = 1;
    // Allocation must leave a socket array, since the rows below write through m_pCurSocket.
    if (!nestspec::AllocSockets(*this, position, rec) || !m_pSockets[position]) {
        TraceF("ERR%d:PriCreateNestData_NoSpec", ++step);
        return 0;
    }
    NestSocketRec selector{};
    // NESN goes into a scratch record while the other rows write m_pCurSocket. The null entry
    // skips NESATT, so no tool type is set, and the claw limits pass ungated because "Standard" is
    // not a claw type.
    const char* socket[] = {"1", "0.0", "0.0", "0.0", "0.0", "Standard", nullptr, "0.0", "0.0"};
    for (int id = 1; id <= 9; ++id) {
        if (!socket[id - 1]) continue;
        NestSocketRec* target = id == 1 ? &selector : m_pCurSocket;
        if (!target || !ok(DispatchItemRow(*this, SocketItems(), id, target, socket[id - 1], 1, rec))) return 0;
    }
    // The built-in nest reads no setup records.
    m_setupCount[position] = 0;
    return 1;
}

// Walks the NESTSETUP records, keeping those whose NestId belongs to this module and position. For
// example, NestId 32015 means module 3, position digit 2 (position 1) and socket 15. Each kept
// record may set or clear its socket's nozzle nickname.
int CUnitCoreNestData::PriSetNestSetUpDt(int position, int32_t data, ErrRec* rec)
{
    NestRec& r = *m_pRec[position];
    int module = 0;
    GetCurModuleNum(&module, rec);
    TraceF("Prg MyModuleNo [%d]", module);
    // With no sockets, or a socket total of 0, nothing is read and the setup count stays as
    // cleared.
    if (r.SocketTotal == 0 || !m_pSockets[position]) return 1;
    const SectionRead s{.path = "MACHINECONFIG.NESTSETUP", .accessKind = JOBIF_ACCESS_RECORDS,
                        .step = "PriSetNestSetUpDt", .missing = MissingSection::Empty};
    int16_t count = 0;
    SectionOutcome outcome = SectionOutcome::Done;
    ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = "PriSet1NstSetupRec";
        o.bufferSize = nestspec::kBuffer;
        o.accessKind = JOBIF_ACCESS_RECORDS;
        ItemTableReader reader(*this, data, section, o);
        return ItemTableReader::WalkRecords(*this, "PriSetMyNestSetupDt", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode,
                                            e, [&](ErrRec* e2) {
            // The walk stops once the count reaches SocketTotal.
            if (count >= r.SocketTotal) return ItemTableReader::kWalkEnd;
            char text[nestspec::kBuffer];
            int found = 0;
            // A record whose NestId cannot be read is skipped; a record without NestId is
            // reported, then skipped.
            if (!reader.ReadItem("NestId", text, &found, e2)) return ItemTableReader::kWalkOn;
            if (!found) {
                ReportNotExistData("PriSet1NstSetupRec", __LINE__, Finding::NestSetupNestId, 0, nullptr, e2);
                return ItemTableReader::kWalkOn;
            }
            const int32_t id = ItemTextToInt(text);
            if (id / 10000 != module || (id / 1000) % 10 != position + 1) return ItemTableReader::kWalkOn;
            const int32_t socket = id % 1000;
            int result = RANGE_OK;
            // A socket number out of range is reported as a range error, then fails the whole walk
            // with NestBadIndex.
            CheckRangeInt(socket, 1, r.SocketTotal, 0, &result);
            if (result != RANGE_OK) {
                char number[16];
                std::snprintf(number, sizeof number, "%d", static_cast<int>(socket));
                const char* args[] = {number};
                ChkTrace("PriSet1NstSetupRec PrgNG1");
                ReportRangeError("PriSet1NstSetupRec", __LINE__, Finding::NestSetupSocketNumber, 1, args, e2);
            }
            if (socket < 1 || socket > r.SocketTotal) {  // the socket's look-up fails
                ErrSet(e2, Finding::NestBadIndex, 0);
                ChkTrace("PriSetMyNestSetupDt PrgNG7");
                return ItemTableReader::kWalkFail;
            }
            NestSocketRec& so = m_pSockets[position][socket - 1];
            if (!reader.ReadItem("NCFNAME", text, &found, e2)) return ItemTableReader::kWalkOn;
            if (found) {
                // "empty" clears the nickname. A name too long for the field is reported and
                // leaves the old nickname in place.
                if (StrCmpNoCase(text, "empty") == 0) {
                    so.NozzleNickname[0] = '\0';
                } else if (std::strlen(text) > NEST_NOZZLE_SIZE - 1) {
                    const char* args[] = {text};
                    ReportRangeError("PriSetNzlNickname", __LINE__, Finding::NestSetupNozzleName, 1, args, e2);
                } else {
                    CopyItemText(so.NozzleNickname, sizeof so.NozzleNickname, text);
                }
            }
            // Counts each record that leaves its socket with a nickname.
            if (so.NozzleNickname[0]) ++count;
            return ItemTableReader::kWalkOn;
        });
    }, &outcome);
    // The count is stored even when the read failed.
    m_setupCount[position] = count;
    if (outcome == SectionOutcome::ReadFailed) return 0;
    if (outcome == SectionOutcome::Missing) ChkTrace("PriSetNestSetUpDt NoDt");
    return 1;
}

// ---- Getters ------------------------------------------------------------------------

#define NEST_GUARD(getter, out, socketIndex, needSockets)                     \
    if (!(out) || !rec) {                                                     \
        ReportNullError(Finding::NestNullData, m_className, getter, __LINE__);        \
        return 0;                                                             \
    }                                                                         \
    if (!PriChkParam(getter, position, socketIndex, needSockets, rec)) return 0

// NEST_GUARD reports a null out or rec, then lets PriChkParam vet the position, and the socket
// index when sockets are needed.
int CUnitCoreNestData::GetProgNestNickname(int position, char* out, ErrRec* rec)
{
    NEST_GUARD("GetProgNestNickname", out, -1, false);
    CopyItemText(out, NEST_NAME_SIZE, m_pRec[position]->Nickname);
    return 1;
}

int CUnitCoreNestData::GetProgSocketTotal(int position, int16_t* out, ErrRec* rec)
{
    NEST_GUARD("GetProgSocketTotal", out, -1, false);
    *out = m_pRec[position]->SocketTotal;
    return 1;
}

int CUnitCoreNestData::GetProgNestUnitID(int position, char* out, ErrRec* rec)
{
    NEST_GUARD("GetProgNestUnitID", out, -1, false);
    CopyItemText(out, NEST_UNITID_SIZE, m_pRec[position]->UnitID);
    return 1;
}

int CUnitCoreNestData::GetProgHeadType(int position, int16_t* out, ErrRec* rec)
{
    NEST_GUARD("GetProgHeadType", out, -1, false);
    *out = m_pRec[position]->HeadType;
    return 1;
}

// The mark index is bounded by the marks read for this position. Odd positions mirror Y: position
// 1 with Y 12.5 returns -12.5.
int CUnitCoreNestData::GetProgMarkPositionY(int position, int markIndex, double* out, ErrRec* rec)
{
    NEST_GUARD("GetProgMarkPositionY", out, -1, false);
    if (markIndex < 0 || markIndex >= m_markCount[position]) {
        ChkTrace("ChkParam:[MarkIdx Range Err]");
        TraceF("  MarkIdx:[%d]", markIndex);
        TraceF("   %s", "GetProgMarkPositionY");
        TraceF("m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
        ErrSet(rec, Finding::NestBadMarkIndex, 0);
        return 0;
    }
    const double y = m_pRec[position]->Marks[markIndex].Y;
    *out = position % 2 ? -y : y;
    return 1;
}

// Uses the same odd-position mirroring of Y as the marks.
int CUnitCoreNestData::GetProgSocketPosY(int position, int socketIndex, double* out, ErrRec* rec)
{
    NEST_GUARD("GetProgSocketPosY", out, socketIndex, true);
    const double y = m_pSockets[position][socketIndex].Y;
    *out = position % 2 ? -y : y;
    return 1;
}

int CUnitCoreNestData::GetProgToolType(int position, int socketIndex, char* out, ErrRec* rec)
{
    NEST_GUARD("GetProgToolType", out, socketIndex, true);
    CopyItemText(out, NEST_TOOLTYPE_SIZE, m_pSockets[position][socketIndex].AutoToolType);
    return 1;
}

// A socket without a nozzle nickname fails with NestNoNozzle.
int CUnitCoreNestData::GetProgNzlNickname(int position, int socketIndex, char* out, ErrRec* rec)
{
    NEST_GUARD("GetProgNzlNickname", out, socketIndex, true);
    const NestSocketRec& s = m_pSockets[position][socketIndex];
    if (!s.NozzleNickname[0]) {
        ChkTrace("GetProgNzlNickname");
        TraceF("Socket[%d] has no nozzle", socketIndex);
        ErrSet(rec, Finding::NestNoNozzle, 0);
        return 0;
    }
    CopyItemText(out, NEST_NOZZLE_SIZE, s.NozzleNickname);
    return 1;
}

int CUnitCoreNestData::GetProgSocketInterfereStatus(int position, int socketIndex, int16_t* out, ErrRec* rec)
{
    NEST_GUARD("GetProgSocketInterfereStatus", out, socketIndex, true);
    *out = m_pSockets[position][socketIndex].InterfereStatus;
    return 1;
}

int CUnitCoreNestData::SetProgSocketInterfereStatus(int position, int socketIndex, int16_t value, ErrRec* rec)
{
    // Passes rec as the out pointer, so only a null rec is caught before the parameter check.
    NEST_GUARD("SetProgSocketInterfereStatus", rec, socketIndex, true);
    m_pSockets[position][socketIndex].InterfereStatus = value;
    return 1;
}
#undef NEST_GUARD

// A position with no record gives out 0 and returns 1. Other parameter errors return 0. A record
// with no nickname returns 0 with out 0, and this code sets no error for it.
int CUnitCoreNestData::IsNestExist(int position, int* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::NestNullData, m_className, "IsNestExist", __LINE__);
        return 0;
    }
    *out = 0;
    if (!PriChkParam("IsNestExist", position, -1, false, rec)) return rec->ErrCode == Finding::NestNoRecord ? 1 : 0;
    if (!m_pRec[position]->Nickname[0]) return 0;
    *out = 1;
    return 1;
}

// Null for a position out of range or when PriValid fails.
const NestRec* CUnitCoreNestData::GetNest(int position) const
{
    return position >= 0 && position < kPositions && PriValid() ? m_pRec[position] : nullptr;
}

const NestSocketRec* CUnitCoreNestData::GetSocket(int position, int socketIndex) const
{
    const NestRec* r = GetNest(position);
    // Socket indexes are bounded by the record's SocketTotal.
    if (!r || !m_pSockets[position] || socketIndex < 0 || socketIndex >= r->SocketTotal) return nullptr;
    return &m_pSockets[position][socketIndex];
}

int16_t CUnitCoreNestData::GetSetupCount(int position) const { return GetNest(position) ? m_setupCount[position] : 0; }
int16_t CUnitCoreNestData::GetMarkCount(int position) const { return GetNest(position) ? m_markCount[position] : 0; }
int16_t CUnitCoreNestData::GetIdCount(int position) const { return GetNest(position) ? m_idCount[position] : 0; }
// Bit 0 is the X brush flag and bit 1 the Y brush flag, so both given yields 3.
int32_t CUnitCoreNestData::GetBrushFlags(int position) const
{
    return GetNest(position) ? m_brushX[position] | (m_brushY[position] << 1) : 0;
}
