/*
 * Keeps the placement sequence records of one job area, filled in three steps. CreatePlaceSeq
 * allocates the records, and GetDtFromOdrTbl copies each order-table entry into the record at its
 * PlaceOdrIdx. AddPlaceSeqDt then finds each PLACEMENT line's record through the order table's id
 * search and applies the Items() rows to it. AddOrderData must already have numbered PlaceOdrIdx
 * in the order table, and AddPlaceSeqDt re-sorts that table by id itself. Later passes number
 * terminate groups, count sequences per board, report skips and duplicates, and keep a label
 * bitmap. A test seam and part-size predicates round out the unit.
 */
#include "CUnitCorePlaceSeq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CDuplicateSeqInfo.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceOrderTable.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "NumericHelpers.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using P = PlaceSeqRec;
using Unit = CUnitCorePlaceSeq;
constexpr EmptyItem kMissing = EmptyItem::Missing;

}  // namespace

// ---- Items of a placement line ------------------------------------------------------

const ItemTable<P, Unit>& CUnitCorePlaceSeq::Items()
{
    // Each row names an item, the field it fills, how an empty value is treated, a range or length
    // gate, and its finding. Rows with own go to a member handler instead of the plain apply. Rows
    // 6-8 are compared against earlier marks by id, and rows 16-17 depend on AdjoiningFlag, which
    // row 15 fills.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQBN", .setter = "PriSetBoardNum", .field = &P::BoardNum, .empty = kMissing,
         .gate = ItemRange(0, 7500), .code = Finding::SeqPlaceBoard, .own = &Unit::PriSetBoardNum},
        {.id = 2, .name = "GSQSC", .setter = "PriSetRef", .field = ItemText<&P::Ref>(), .empty = kMissing,
         .gate = ItemLength(0, 29), .code = Finding::SeqPlaceRef},
        {.id = 3, .name = "PlaceBefore", .setter = "PriSetPlaceBefore", .field = ItemText<&P::PlaceBefore>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqPlaceBefore},
        {.id = 4, .name = "StackTarget", .setter = "PriSetStackTarget", .field = ItemText<&P::StackTarget>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqPlaceStackTarget},
        {.id = 5, .name = "GSQMMSTR", .setter = "PriSetMainMark", .field = ItemText<&P::MainMark>(),
         .empty = kMissing, .gate = ItemLength(0, 29), .code = Finding::SeqPlaceMainMark},
        {.id = 6, .name = "GSQSMSTR", .setter = "PriSetSubMark", .field = ItemText<&P::SubMark>(),
         .empty = EmptyItem::Judge, .gate = ItemLength(0, 29), .code = Finding::SeqPlaceSubMark, .own = &Unit::PriSetMark},
        {.id = 7, .name = "GSQSM1STR", .setter = "PriSetSubMark1", .field = ItemText<&P::SubMark1>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqPlaceSubMark1, .own = &Unit::PriSetMark},
        {.id = 8, .name = "GSQSM2STR", .setter = "PriSetSubMark2", .field = ItemText<&P::SubMark2>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqPlaceSubMark2, .own = &Unit::PriSetMark},
        {.id = 9, .name = "GSQX", .setter = "PriSetPlacePosX", .field = &P::PlacePosX, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqPlacePosX},
        {.id = 10, .name = "GSQY", .setter = "PriSetPlacePosY", .field = &P::PlacePosY, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqPlacePosY},
        {.id = 11, .name = "GSQZ", .setter = "PriSetPlacePosZ", .field = &P::PlacePosZ, .empty = EmptyItem::Store,
         .gate = ItemRange(-2.0, 2.0), .code = Finding::SeqPlacePosZ},
        {.id = 12, .name = "GSQQ", .setter = "PriSetPlaceQ", .field = &P::PlaceQ, .empty = kMissing,
         .gate = ItemRange(0.0, 359.99), .code = Finding::SeqPlaceRotation},
        {.id = 13, .name = "GSQSS", .setter = "PriSetSeqSkip", .field = &P::SeqSkip, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqPlaceSkip},
        {.id = 14, .name = "GSQCM", .setter = "PriSetCarryMode", .field = &P::CarryMode, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqPlaceCarryMode},
        {.id = 15, .name = "NEIGHBORFLAG", .setter = "PriSetAdjoiningFlag", .field = &P::AdjoiningFlag,
         .gate = ItemRange(0, 4), .code = Finding::SeqAdjoiningDirection},
        {.id = 16, .name = "NEIGHBOROFFSET", .setter = "PriSetAdjoiningOffset", .field = &P::AdjoiningOffset,
         .gate = ItemRange(0.5, 20.0), .code = Finding::SeqAdjoiningDistance, .own = &Unit::PriSetAdjoining},
        {.id = 17, .name = "NEIGHBOROFFSETZ", .setter = "PriSetAdjoiningOffsetZ", .field = &P::AdjoiningOffsetZ,
         .gate = ItemRange(2.5, 40.0), .code = Finding::SeqAdjoiningHeight, .own = &Unit::PriSetAdjoining},
    };
    // The table is built once; SeqBadParam is its default finding and PriItemParams builds the
    // report arguments.
    static const ItemTable<P, Unit> kTable{"PLACEMENT", kRows, Finding::SeqBadParam, &Unit::PriItemParams};
    return kTable;
}

// A pointer outside the block maps to 0, the same index as the first record.
int CUnitCorePlaceSeq::PriRecordIndex(const PlaceSeqRec& r) const
{
    const PlaceSeqRec* base = m_records.Data();
    if (!base || &r < base || &r >= base + m_records.Count()) return 0;
    return static_cast<int>(&r - base);
}

// The first item (the board number) is reported as not existing whatever its finding.
void CUnitCorePlaceSeq::PriItemParams(const Row& row, PlaceSeqRec& r, ItemFinding finding, const char* value,
                                      ItemParams& out, ErrRec* rec)
{
    // Arguments are built per row. Row 1 gets only the value, row 2 gets board and value, and row
    // 9 gets board, Ref and value. A Missing finding also records the record index in SubErrCode.
    if (row.id != 1) out.AddFormatted(0, "%d", r.BoardNum);
    if (row.id > 2) out.Add(r.Ref);
    out.Add(value);
    out.notExisting = row.id == 1;
    if (finding == ItemFinding::Missing && rec) rec->SubErrCode = static_cast<uint32_t>(PriRecordIndex(r));
}

int CUnitCorePlaceSeq::PriSetBoardNum(PlaceSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    Row coded = row;
    // The row is copied, so the shared static table keeps its code while this call uses the one
    // chosen by the flag.
    coded.code = IgnoreZEP7316SeqDataCheck ? Finding::SeqPlaceBoardCopied : Finding::SeqPlaceBoard;
    return ApplyItemRow(*this, Items(), coded, r, value, rec);
}

int CUnitCorePlaceSeq::PriSetMark(PlaceSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // A sub mark must differ (any case) from the marks before it.
    const char* before[] = {r.MainMark, r.SubMark, r.SubMark1};
    // earlier counts the marks to compare against: row 6 is checked against MainMark, row 7
    // against MainMark and SubMark, and row 8 against all three.
    const int earlier = static_cast<int>(row.id) - 5;
    // Row 6 is compared even when empty, so an empty SubMark beside an empty MainMark is reported
    // as a range finding.
    if (*value || row.id == 6) {
        for (int k = 0; k < earlier; ++k)
            if (StrCmpNoCase(value, before[k]) == 0)
                return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    }
    // An empty value on rows 7-8 stores nothing and passes.
    if (!*value) return ITEM_GO_ON;
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

int CUnitCorePlaceSeq::PriSetAdjoining(PlaceSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // Offsets are ignored while AdjoiningFlag is 0 or the value is empty. Clearing own makes
    // ApplyItemRow gate and store plainly instead of calling back here.
    if (r.AdjoiningFlag == 0 || !*value) return ITEM_GO_ON;
    Row plain = row;
    plain.own = nullptr;
    return ApplyItemRow(*this, Items(), plain, r, value, rec);
}

// ---- Unit -------------------------------------------------------------------------------

int CUnitCorePlaceSeq::Init()
{
    GetPrgArea();
    return 1;
}

// Unlike CreatePlaceSeq, this also clears the label bitmap and the head counters.
int CUnitCorePlaceSeq::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_testParts.clear();
    m_dip = m_stack = 0;
    std::memset(m_label, 0, sizeof m_label);
    return 1;
}

int CUnitCorePlaceSeq::CreatePlaceSeq(int16_t traceId, int n, ErrRec* rec)
{
    m_records.Forget();
    m_testParts.clear();
    // With n of 0 or less there are no records, and later steps take their no-sequence paths.
    if (n <= 0) {
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceSeq PrgOK0");
        return 1;
    }
    if (!m_records.Take(GetPrgArea(), n, &InitPlaceSeqRec)) {
        ErrSet(rec, Finding::SeqNoMemory, 0);
        TraceClassLine(__LINE__, false);
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceSeq PrgNG1");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceSeq PrgOK");
    return 1;
}

// Walks the table in its current order and puts each entry into the record at its PlaceOdrIdx.
// Record k therefore receives the k-th sequence in insert order whatever order the table is in. An
// index with no record fails with SeqBadParam.
int CUnitCorePlaceSeq::GetDtFromOdrTbl(int16_t traceId, ErrRec* rec)
{
    CUnitCorePlaceOrderTable* table = CUnitCorePlaceOrderTable::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (table) table->GetProgTotalPlaceSeq(&count);
    // A missing table reads as zero sequences, which is success.
    if (count == 0) {
        ChkTrace("GetDtFromOdrTbl NoSeq");
        ChkTrace("GetDtFromOdrTbl PrgOK0");
        return 1;
    }
    if (!m_records.Data()) {
        ErrSet(rec, Finding::SeqBadParam, 0);
        TraceClassLine(__LINE__, false);
        ChkTraceReturn(m_traceHandle, traceId, "GetDtFromOdrTbl PrgNG2");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        PlaceOrderRec o;
        if (!table->GetProgOrderRecord(i, &o, rec)) {
            ChkTraceReturn(m_traceHandle, traceId, "GetDtFromOdrTbl PrgNG1");
            return 0;
        }
        PlaceSeqRec* r = m_records.At(o.PlaceOdrIdx);
        if (!r) {
            ErrSet(rec, Finding::SeqBadParam, 0);
            ChkTraceReturn(m_traceHandle, traceId, "GetDtFromOdrTbl PrgNG2");
            return 0;
        }
        r->SeqId = o.SeqId;
        r->FeederID = o.FeederID;
        r->UnitPosID = o.UnitPosID;
        r->SubSlot = o.SubSlot;
        r->FdrIdx = o.FdrIdx;
        r->InsertOrder = o.InsertOrder;
        r->HolderNum = o.HolderNum;
        r->ToolNum = o.ToolNum;
        r->ProductIndex = o.ProductIndex;
        r->XsPosPick = o.XsPosPick;
        r->XsPosPlace = o.XsPosPlace;
        r->WaitTimer = o.WaitTimer;
        r->TerminateSeq = o.TerminateSeq;
        r->ShuttleNumber = o.ShuttleNumber;
        r->Priority = o.Priority;
        // Any sequence with ProductIndex 2 marks product 2 as used in the module.
        if (o.ProductIndex == 2)
            if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea))
                module->SetProduct2SeqUsed(1);
    }
    ChkTraceReturn(m_traceHandle, traceId, "GetDtFromOdrTbl PrgOK");
    return 1;
}

int CUnitCorePlaceSeq::AddPlaceSeqDt(int16_t traceId, int32_t data, ErrRec* rec)
{
    const int count = m_records.Count();
    if (count == 0) {
        ChkTrace("AddPlaceSeqDt No Place Seq");
        ChkTraceReturn(m_traceHandle, traceId, "AddPlaceSeqDt PrgOK1");
        return 1;
    }
    if (data == 0) {
        ChkTrace("AddPlaceSeqDt PrgOK0");
        return 1;
    }
    if (CUnitCorePlaceOrderTable* table = CUnitCorePlaceOrderTable::GetInstance(m_eOwnJobArea))
        table->SortBySeqId(m_traceHandle);
    const SectionRead s{.path = "PLACEMENT", .accessKind = JOBIF_ACCESS_PLACE_ORDER, .step = "AddPlaceSeqDt",
                        .essential = 1, .missingCode = Finding::SeqNoPlaceSection};
    bool stepFailed = false;
    SectionOutcome outcome = SectionOutcome::NotOpened;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        int line = 0;
        const int walked = ItemTableReader::WalkRecords(
            *this, "PriAddSeqDt", data, section, JOBIF_ACCESS_PLACE_ORDER, 1, Finding::SeqNoPlaceRecords, e,
            [&](ErrRec* e2) {
                if (!PriSet1Rcd(data, section, e2)) {
                    ChkTrace("PriAddSeqDt PrgNG3");
                    return ItemTableReader::kWalkFail;
                }
                ++line;
                // Reading stops after count lines, one per record.
                return line < count ? ItemTableReader::kWalkOn : ItemTableReader::kWalkEnd;
            });
        if (!walked) {
            stepFailed = true;
            ChkTrace("AddPlaceSeqDt Err1");
            return 0;
        }
        // A short PLACEMENT section is reported but the step still succeeds.
        if (line > 0 && line < count) {
            ErrSet(e, Finding::SeqPlaceFieldCount, 0);
            TraceClassLine(__LINE__, false);
            ReportErrorNG("PriAddSeqDt", 0, nullptr, e);
        } else if (line == count) {
            ChkTraceF("PLACEMENT LineNum=%d", line);
            ErrClear(e);
        }
        ChkTrace("PriAddSeqDt PrgOK");
        return 1;
    }, &outcome);
    if (stepFailed) {
        ChkTraceReturn(m_traceHandle, traceId, "AddPlaceSeqDt PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) ChkTraceReturn(m_traceHandle, traceId, "AddPlaceSeqDt PrgOK2");
    return answer;
}

// Reads the line's Id, finds the record through the order table's PlaceOdrIdx, and dispatches
// every table entry to that record. Only ITEM_FAILED stops the walk; other row findings let it go
// on.
int CUnitCorePlaceSeq::PriSet1Rcd(int32_t data, int32_t section, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriSet1Rcd2";
    o.bufferSize = 32;
    o.accessKind = JOBIF_ACCESS_PLACE_ORDER;
    ItemTableReader reader(*this, data, section, o);
    char value[32] = {};
    int found = 0;
    // A line whose Id cannot be read is skipped, returning 1 so the walk continues.
    if (!reader.ReadItem("Id", value, &found, rec, 1, Finding::SeqPlaceSequenceId)) return 1;
    const int32_t id = ItemTextToInt(value);
    int16_t index = -1;
    CUnitCorePlaceOrderTable* table = CUnitCorePlaceOrderTable::GetInstance(m_eOwnJobArea);
    // An unknown id, or one whose PlaceOdrIdx has no record, is reported with the id and the line
    // is skipped.
    if (!table || !table->SrchSeqIDIdx(id, &index) || !m_records.At(index)) {
        ErrSet(rec, Finding::SeqPlaceIdNotInOrder, 0);
        TraceClassLine(__LINE__, false);
        ChkTrace("PriSet1Rcd PrgNG3");
        char text[24];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(id));
        const char* args[] = {text};
        ReportError(1, args, rec);
        return 1;
    }
    const int answer = reader.ReadTable(Items().Entries(), rec,
                                        [&](const ItemTableEntry& entry, const char* v, int f, ErrRec* e) {
                                            return DispatchItemRow(*this, Items(), entry.id, m_records.At(index), v,
                                                                   f, e);
                                        });
    if (answer == ITEM_FAILED) {
        ChkTrace("PriSet1Rcd PrgNG4");
        return 0;
    }
    return 1;
}

// ---- After reading ------------------------------------------------------------------

int CUnitCorePlaceSeq::SetTerminateNum(ErrRec*)
{
    // Numbers terminate groups in record order, starting at 1. A record with TerminateSeq 1 (other
    // than the first) starts a new group, and so does the first tall part (height over 6.5) once
    // sensing is on. Example without sensing: flags 0,1,0,1 give groups 1,2,2,3. Failed getters
    // return 1 and leave the remaining records unnumbered.
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t head = 0;
    if (!module || !module->GetProgHeadType1(&head, &e)) {
        ChkTrace("fail:GetProgHeadType1()");
        return 1;
    }
    int16_t group = 1;
    bool sensed = false, tall = false;
    for (int n = 0; n < m_records.Count(); ++n) {
        PlaceSeqRec& r = *m_records.At(n);
        // With head type 13, sensing is retried on each record until one record's part has the
        // sensor on and an upside, height or place check equal to 1.
        if (!sensed && head == 13) {
            int16_t part = -1, sensor = 0;
            if (!PriPartNumIdx(n, "SetTerminateNum", &part, &e)) return 1;
            if (!module->GetProgPartSensor1(&sensor, &e)) {
                ChkTrace("fail:GetProgPartSensor1()");
                return 1;
            }
            if (sensor) {
                int32_t upside = 0, height = 0, place = 0;
                int16_t shape = -1;
                CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
                CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
                if (parts) parts->GetProgUpsideDownCheck(part, &upside, &e);
                if (parts && parts->GetProgPartShapeIdx(part, &shape, &e) && shapes) {
                    shapes->GetProgPartHeightCheck(shape, &height, &e);
                    shapes->GetProgPlaceCheck(shape, &place, &e);
                }
                sensed = upside == 1 || height == 1 || place == 1;
            }
        }
        double h = 0;
        const auto tallPart = [&] { return sensed && !tall && GetProgHeight(n, &h, &e) && h > 6.5; };
        // When a record both ends a group and is the first tall part, the group grows only once.
        if (r.TerminateSeq == 1 && n > 0) {
            ++group;
            if (tallPart()) tall = true;
        } else if (r.TerminateSeq != 1 && tallPart()) {
            tall = true;
            ++group;
        }
        r.TerminateNum = group;
    }
    return 1;
}

int CUnitCorePlaceSeq::SumUpPlaceSeqPerBoard()
{
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    // Only records with a nonzero board number are counted; without a board unit nothing is
    // counted.
    for (int n = 0; board && n < m_records.Count(); ++n)
        if (m_records.At(n)->BoardNum != 0) board->IncrementPlaceSeqCount(m_records.At(n)->BoardNum);
    ChkTrace("SumUpPlaceSeqPerBoard PrgEnd");
    return 1;
}

// Reports each skipped record with its board number and Ref, and returns 0 in every case.
int CUnitCorePlaceSeq::AreThereAnySeqSkip(ErrRec* rec)
{
    for (int n = 0; n < m_records.Count(); ++n) {
        if (!IsSeqSkip(n)) continue;
        const PlaceSeqRec& r = *m_records.At(n);
        char board[16];
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        ErrSet(rec, Finding::SeqSkippedNotOptimized, 0);
        const char* args[] = {board, r.Ref};
        ReportError(2, args, rec);
    }
    ChkTrace("Seq AreThereAnySeqSkip_FALSE");
    return 0;
}

// For each set flag in the order glue, inspection, solder, fetches error code 9, 10 or 11 and
// reports it with no arguments. The method returns 0 only when GetErrorCode fails.
int CUnitCorePlaceSeq::DuplicateSeq(int16_t glue, int16_t inspection, int16_t solder, ErrRec* rec)
{
    const int16_t flags[] = {glue, inspection, solder};
    for (int k = 0; k < 3; ++k) {
        if (!flags[k]) continue;
        ChkTrace(k == 0 ? "!!!DuplicateSeq NG:GlueSeq" : "!!!DuplicateSeq NG:InspectSeq");
        if (!GetErrorCode(9 + k, rec)) return 0;
        if (rec) rec->SubErrCode = 0;
        ReportError(0, nullptr, rec);
    }
    ChkTrace("*** PlaceSeq DuplicateSeqOK");
    return 1;
}

int CUnitCorePlaceSeq::SetLabelPlaceSeq(int n, int flag)
{
    if (n < 0 || n > 6500) return 1;
    ChkTraceF("SetLabelPlaceSeq %d %d", n, flag);
    // Bit n%8 of byte n/8 is used; for example, n=10 uses byte 1 with mask 0x04. Values outside
    // 0..6500 are ignored and still return 1.
    const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
    if (flag)
        m_label[n / 8] |= mask;
    else
        m_label[n / 8] &= static_cast<uint8_t>(~mask);
    return 1;
}

int CUnitCorePlaceSeq::IsLabelPlaceSeq(int n) const
{
    // Any n outside 0..6499 reads as not labelled.
    if (n < 0 || n >= 6500) return 0;
    return (m_label[n / 8] >> (n % 8)) & 1;
}

// ---- Dynamic entries ------------------------------------------------------------------

int CUnitCorePlaceSeq::IsSeqSkip(int i) const
{
    const PlaceSeqRec* r = m_records.At(i);
    return r && r->SeqSkip != 0 ? 1 : 0;
}

int CUnitCorePlaceSeq::GetFdrIdx(int i, int16_t* out, ErrRec* rec)
{
    // A test record at i takes precedence over the allocated record; without out, the call returns
    // 0.
    if (const PlaceSeqTestRec* t = TestPart(i)) return out ? (*out = t->FdrIdx, 1) : 0;
    const PlaceSeqRec* r = PriGuard("GetFdrIdx", i, out, rec);
    if (!r) return 0;
    *out = r->FdrIdx;
    return 1;
}

// Each output pointer is optional; null ones are skipped.
int CUnitCorePlaceSeq::GetFdrKeys(int i, int32_t* feederId, int32_t* unitPosId, int32_t* subSlot) const
{
    const PlaceSeqRec* r = m_records.At(i);
    if (!r) return 0;
    if (feederId) *feederId = r->FeederID;
    if (unitPosId) *unitPosId = r->UnitPosID;
    if (subSlot) *subSlot = r->SubSlot;
    return 1;
}

// ---- Test seam -------------------------------------------------------------------------

void CUnitCorePlaceSeq::SetRecordsForTest(const std::vector<PlaceSeqTestRec>& records)
{
    ClearInsideData();
    if (records.empty() || !m_records.Take(GetPrgArea(), static_cast<int>(records.size()), &InitPlaceSeqRec)) return;
    for (size_t k = 0; k < records.size(); ++k) {
        const PlaceSeqTestRec& s = records[k];
        PlaceSeqRec& r = *m_records.At(static_cast<int>(k));
        r.SeqId = s.SeqID;
        r.BoardNum = s.BoardNum;
        CopyItemText(r.Ref, sizeof r.Ref, s.Ref);
        r.MainMarkIdx = s.RefMarkIndex[0], r.SubMarkIdx = s.RefMarkIndex[1];
        r.SubMark1Idx = s.RefMarkIndex[2], r.SubMark2Idx = s.RefMarkIndex[3];
        r.InsertOrder = static_cast<int16_t>(s.InsertOrder);
        r.HolderNum = static_cast<int16_t>(s.HolderNum);
        r.ToolNum = static_cast<int16_t>(s.ToolNum);
        r.ProductIndex = s.ProductIndex;
        r.FdrIdx = s.FdrIdx;
        r.PlacePosZ = s.PlacePosZ;
        r.SeqSkip = s.SeqSkip;
        r.FeederID = s.FeederID, r.UnitPosID = s.UnitPosID, r.SubSlot = s.FeederSubSlot;
        r.PlacePosX = s.PlacePosX, r.PlacePosY = s.PlacePosY, r.PlaceQ = s.PlaceQ;
        CopyItemText(r.StackTarget, sizeof r.StackTarget, s.StackTarget.c_str());
        CopyItemText(r.PlaceBefore, sizeof r.PlaceBefore, s.PlaceBefore.c_str());
        SetLabelPlaceSeq(static_cast<int>(k), s.IsLabel);
    }
    m_testParts = records;
}

// ---- Size predicates --------------------------------------------------------------------

int CUnitCorePlaceSeq::IsCheckPartSize(double a, double b)
{
    // Passes when TruncMilli of the diagonal is at most 7600 and TruncMilli of the longer side is
    // at most 6000.
    const double longSide = std::max(a, b), shortSide = std::min(a, b);
    const double diagonal = std::sqrt(longSide * longSide + shortSide * shortSide);
    return TruncMilli(diagonal) <= 7600 && TruncMilli(longSide) <= 6000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType10(double a, double b)
{
    // Compares squared integer sides instead of taking a root; 462250000 is 21500 squared, so this
    // bounds the diagonal of the truncated sides at 21500. The longer side must also be at most
    // 16000.
    const int64_t longSide = TruncMilli(std::max(a, b)), shortSide = TruncMilli(std::min(a, b));
    return longSide * longSide + shortSide * shortSide <= 462250000 && longSide <= 16000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType15(int, double longSide, double, uint32_t diagonal) const
{
    // A longer side above 3200 fails. At or below 2610 it passes; in between, the caller's
    // diagonal must be at most 3690. The first and third arguments are not used.
    if (TruncMilli(longSide) > 3200) return 0;
    return TruncMilli(longSide) <= 2610 || diagonal <= 3690 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType20(int, double longSide, double shortSide, uint32_t diagonal) const
{
    // Both sides at most 5000 pass outright. Otherwise the diagonal must be at most 7600 and the
    // longer side at most 6000.
    if (TruncMilli(longSide) <= 5000 && TruncMilli(shortSide) <= 5000) return 1;
    return diagonal <= 7600 && TruncMilli(longSide) <= 6000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeWithPickOffset(int i, uint32_t diagonal)
{
    ErrRec e;
    uint32_t sx = 0, sy = 0;
    double ox = 0, oy = 0;
    if (!GetProgVAPartSizeXY(i, &sx, &sy, &e) || !GetProgPickOffsetX(i, &ox, &e) || !GetProgPickOffsetY(i, &oy, &e))
        return 0;
    // Each axis extent is the part size divided by 1000, plus twice the absolute pick offset. It
    // passes when both extents are at most 7500, or when the diagonal is at most 10600 and y is at
    // most 7500. Any failed getter gives 0.
    const int64_t x = TruncMilli(2 * std::fabs(ox) + sx / 1000.0), y = TruncMilli(2 * std::fabs(oy) + sy / 1000.0);
    if (x <= 7500 && y <= 7500) return 1;
    return diagonal <= 10600 && y <= 7500 ? 1 : 0;
}
