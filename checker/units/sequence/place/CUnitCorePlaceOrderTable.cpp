/*
 * Builds and maintains the placement order table of one job area, with one record per placement
 * sequence the feeder unit reports. CreatePlaceOrderTable sizes the table from the feeders' total
 * sequence count, and PriDtSetFromFdr fills it in feeder order. AddOrderData then sorts by
 * sequence id, reads each PLACEMENT line into the record with the same id through the kOrderItems
 * setters, and re-sorts by insert order. It then numbers PlaceOdrIdx and checks holder numbers
 * against the heads. m_order records the current order, and m_sortedIds mirrors the ids only while
 * that order is SeqId. Because AddOrderData leaves the table in insert order, SortBySeqId must run
 * before any SrchSeqIDIdx lookup.
 */
#include "CUnitCorePlaceOrderTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

using T = CUnitCorePlaceOrderTable;

// Row order matters: the op-1 ID row must come first, because it picks the record that every later
// row's member setter writes into. PriSet1Rcd chooses between name and lane2Name for each row.
const T::OrderItem T::kOrderItems[11] = {
    {1, "ID", "ID", "PriSet1Rcd", nullptr},
    {2, "InsertOrder1", "InsertOrder1_L2", "PriSetInsertOrder", &T::PriSetInsertOrder},
    {3, "HOLDERNUMBER", "HOLDERNUMBER_L2", "PriSetHolderNum", &T::PriSetHolderNum},
    {4, "AutoTool", "AutoTool", "PriSetToolNum", &T::PriSetToolNum},
    {5, "GSQINDEX", "GSQINDEX_L2", "PriSetProductIndex", &T::PriSetProductIndex},
    {6, "XsPosPick", "XsPosPick_L2", "PriSetXsPosPick", &T::PriSetXsPosPick},
    {7, "XsPosPlace", "XsPosPlace_L2", "PriSetXsPosPlace", &T::PriSetXsPosPlace},
    {8, "WaitTimer", "WaitTimer_L2", "PriSetWatiTimer", &T::PriSetWatiTimer},
    {9, "TERMFLAG", "TERMFLAG_L2", "PriSetTerminateSeq", &T::PriSetTerminateSeq},
    {10, "Priority", "Priority_L2", "PriSetPriority", &T::PriSetPriority},
    {11, "ShuttleNumber", "ShuttleNumber_L2", "PriSetShuttleNumber", &T::PriSetShuttleNumber},
};

int T::Init()
{
    GetPrgArea();
    return 1;
}

// Returns the table to its empty, feeder-order state; the parameter is ignored. m_sortedIds is
// emptied as well, so stale ids can never steer PriSearch.
int T::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_count = 0;
    m_headA = m_headB = 0;
    m_order = Order::Feeder;
    m_sortedIds.clear();
    return 1;
}

// ---- Creation from the feeders ---------------------------------------------------

int T::CreatePlaceOrderTable(int16_t traceId, ErrRec* rec)
{
    // Starting empty means a rebuild never carries records over from an earlier call.
    ClearInsideData();
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    if (!feeders || !feeders->GetProgTotalPlaceSeq(&n, rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceOrderTable PrgNG1");
        return 0;
    }
    // Zero sequences counts as success with no records, so later calls take their NoSeq paths.
    if (n <= 0) {
        ChkTrace("CreatePlaceOrder NoSeq");
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceOrderTable PrgOK0");
        return 1;
    }
    if (!m_records.Take(GetPrgArea(), n, &InitPlaceOrderRec)) {
        ErrSet(rec, Finding::InsertOrderNoMemory, 0);
        TraceClassLine(__LINE__, false);
        ChkTrace("PriAllocPlcOrdrTbl PrgNG1");
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceOrderTable PrgNG2");
        return 0;
    }
    ChkTrace("PriAllocPlcOrdrTbl PrgOK");
    m_count = static_cast<uint16_t>(n);
    m_order = Order::Feeder;
    if (!PriDtSetFromFdr(rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceOrderTable PrgNG3");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "CreatePlaceOrderTable PrgOK");
    return 1;
}

// Walks feeders by index and, within each feeder, its m sequences, filling consecutive records; j
// is both the record index and the overall sequence index passed to GetProgFdrSeqID. Example: two
// feeders with 2 and 3 sequences fill records 0-1 with FdrIdx 0 and records 2-4 with FdrIdx 1. It
// succeeds only once exactly m_count records are filled.
int T::PriDtSetFromFdr(ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    int16_t f = 0;
    if (!feeders->GetProgFeederCnt(&f, rec)) {
        ChkTrace("PriDtSetFromFdr PrgNG1");
        return 0;
    }
    if (f <= 0) {
        ErrSet(rec, Finding::InsertOrderBadParam, 0);
        ChkTrace("PriDtSetFromFdr PrgNG2");
        return 0;
    }
    int j = 0;
    for (int16_t i = 0; i < f; ++i) {
        int16_t m = 0;
        if (!feeders->GetProgFdrSeqNum(i, &m, rec)) {
            ChkTrace("PriDtSetFromFdr2 PrgNG1");
            return 0;
        }
        for (int k = 0; k < m; ++k) {
            PlaceOrderRec& r = *m_records.At(j);
            if (!feeders->GetProgFdrSeqID(j, &r.SeqId, rec)) return ChkTrace("PriDtSetFromFdr2 PrgNG2"), 0;
            if (!feeders->GetProgFeederID(i, &r.FeederID, rec)) return ChkTrace("PriDtSetFromFdr2 PrgNG3"), 0;
            r.UnitPosID = -1;
            if (!feeders->GetProgUnitPosID(i, &r.UnitPosID, rec)) return ChkTrace("PriDtSetFromFdr2 PrgNG3-2"), 0;
            if (!feeders->GetProgFeederSubSlotID(i, &r.SubSlot, rec))
                return ChkTrace("PriDtSetFromFdr2 PrgNG3-3"), 0;
            r.FdrIdx = i;
            // Stops as soon as m_count records are filled, so feeder sequences beyond that total
            // are never read.
            if (++j == m_count) {
                ChkTrace("PriDtSetFromFdr2 PrgOK");
                return 1;
            }
        }
    }
    // This point is reached only when the feeders' sequence counts add up to fewer than m_count.
    ErrSet(rec, Finding::InsertOrderBadParam, 0);
    ChkTrace("PriDtSetFromFdr2 PrgNG4");
    return 0;
}

// ---- Order, search ------------------------------------------------------------------

void T::PriSort(bool bySeqId)
{
    // The sort is stable, so records with equal keys keep their earlier relative order.
    // InsertOrder is compared as uint16_t, so a negative value such as -1 (65535) sorts after
    // every non-negative one. m_sortedIds is rebuilt only for SeqId order.
    PlaceOrderRec* r = m_records.Data();
    if (!r) return;
    if (bySeqId)
        std::stable_sort(r, r + m_count, [](const PlaceOrderRec& a, const PlaceOrderRec& b) { return a.SeqId < b.SeqId; });
    else
        std::stable_sort(r, r + m_count, [](const PlaceOrderRec& a, const PlaceOrderRec& b) {
            return static_cast<uint16_t>(a.InsertOrder) < static_cast<uint16_t>(b.InsertOrder);
        });
    m_order = bySeqId ? Order::SeqId : Order::Insert;
    m_sortedIds.clear();
    if (bySeqId)
        for (int i = 0; i < m_count; ++i) m_sortedIds.push_back(r[i].SeqId);
}

int T::SortBySeqId(int16_t traceId)
{
    // Sorts only when records exist; the method returns 1 in both branches.
    if (m_records.Count() > 0 && m_count > 0) {
        PriSort(true);
        ChkTraceReturn(m_traceHandle, traceId, "SortBySeqId PrgOK");
    } else {
        ChkTrace("SortBySeqId NoSeq");
        ChkTraceReturn(m_traceHandle, traceId, "SortBySeqId PrgOK0");
    }
    return 1;
}

// Uses a fast path over m_sortedIds when they are known current. Otherwise it runs a lower-bound
// binary search on the records, which gives a meaningful answer only if they are sorted by id;
// with duplicate ids, the first one is returned. Example: ids 3,5,8 searching for 5 gives mid 1
// (hi=1), then mid 0 (lo=1), and returns 1.
int T::PriSearch(int32_t seqId) const
{
    const PlaceOrderRec* r = m_records.Data();
    const int c = r ? m_count : 0;
    if (c == 0) return -1;
    if (m_order == Order::SeqId && m_sortedIds.size() == static_cast<size_t>(c)) {
        const auto it = std::lower_bound(m_sortedIds.begin(), m_sortedIds.end(), seqId);
        return it != m_sortedIds.end() && *it == seqId ? static_cast<int>(it - m_sortedIds.begin()) : -1;
    }
    int lo = 0, hi = c - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (r[mid].SeqId < seqId)
            lo = mid + 1;
        else
            hi = mid;
    }
    return r[lo].SeqId == seqId ? lo : -1;
}

int T::SrchSeqIDIdx(int32_t seqId, int16_t* out) const
{
    // The binary search is only right over a table sorted by id.
    if (m_order != Order::SeqId && m_records.Count() > 1) {
        // With zero or one record the order check is waived, because any such table is already
        // sorted.
        ChkTrace("SrchSeqIDIdx: table not in SeqId order");
        return 0;
    }
    const int i = PriSearch(seqId);
    if (i < 0) return 0;
    // The result is PlaceOdrIdx, the insert-order position set by AddOrderData, not the record's
    // position in id order.
    if (out) *out = m_records.At(i)->PlaceOdrIdx;
    return 1;
}

int T::GetProgTotalPlaceSeq(int16_t* out) const
{
    if (!out) return 0;
    *out = m_records.Data() ? static_cast<int16_t>(m_count) : 0;
    return 1;
}

// index counts in the table's current order. Without records the finding is NoData; when At gives
// no record or out is null, it is BadParam.
int T::GetProgOrderRecord(int index, PlaceOrderRec* out, ErrRec* rec)
{
    const PlaceOrderRec* r = m_records.At(index);
    if (!m_records.Data()) {
        ChkTrace("GetProgTotalPlaceSeq DtMdl");
        ErrSet(rec, Finding::InsertOrderNoData, 0);
        TraceClassLine(__LINE__, false);
        return 0;
    }
    if (!r || !out) {
        ErrSet(rec, Finding::InsertOrderBadParam, 0);
        return 0;
    }
    *out = *r;
    return 1;
}

// ---- The order items of the placement lines -----------------------------------------

int T::AddOrderData(int jobArea, int16_t traceId, int32_t data, ErrRec* rec)
{
    if (m_count == 0 || !m_records.Data()) {
        ChkTrace("AddOrderData No Place Seq");
        ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgOK");
        return 1;
    }
    // A zero data handle means there is nothing to read, and that still counts as success.
    if (data == 0) {
        ChkTrace("AddOrderData PrgOK0");
        return 1;
    }
    // Id order is needed because PriSet1Rcd finds each line's record with PriSearch.
    PriSort(true);
    ChkTrace("PriSortBySeqId END");
    const SectionRead s{.path = "PLACEMENT", .accessKind = JOBIF_ACCESS_PLACE_ORDER, .step = "AddOrderData",
                        .essential = 1, .missingCode = Finding::InsertOrderNoSection};
    bool stepFailed = false;
    SectionOutcome outcome = SectionOutcome::NotOpened;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        int line = 0;
        int walked = ItemTableReader::WalkRecords(
            *this, "PriAddOdrDt", data, section, JOBIF_ACCESS_PLACE_ORDER, 1, Finding::InsertOrderEmpty, e,
            [&](ErrRec* e2) {
                if (!PriSet1Rcd(jobArea, data, section, e2)) {
                    ChkTrace("PriAddOdrDt PrgNG1");
                    return ItemTableReader::kWalkFail;
                }
                ++line;
                // The walk ends once m_count lines are read, so any extra lines are ignored.
                return line < m_count ? ItemTableReader::kWalkOn : ItemTableReader::kWalkEnd;
            });
        // Fewer lines than sequences is reported but does not fail the step. For example, m_count
        // 5 with 3 lines gives InsertOrderFieldCount and processing carries on to the sort.
        if (walked && line > 0 && line < m_count) {
            ErrSet(e, Finding::InsertOrderFieldCount, 0);
            ChkTraceF(" TotalPlaceSeq:[%u]", m_count);
            ChkTraceF(" shCurrentLine:[%d]", line);
            ReportErrorNG("PriAddOdrDt", 0, nullptr, e);
        } else if (walked && line == m_count) {
            ChkTraceF("PLACEMENT LineNum=%d", line);
            ErrClear(e);
        }
        if (!walked) {
            stepFailed = true;
            ChkTrace("AddOrderData Err1");
            return 0;
        }
        ChkTrace("PriAddOdrDt PrgOK");
        // Records that no line touched keep their initialized InsertOrder and sort among the rest
        // by it.
        PriSort(false);
        ChkTrace("PriSortByInsertOdr END");
        // PlaceOdrIdx becomes each record's position in insert order, which SrchSeqIDIdx later
        // returns.
        for (int k = 0; k < m_count; ++k) m_records.At(k)->PlaceOdrIdx = static_cast<int16_t>(k);
        ChkTrace("PriSetPlaceOdrIdx END");
        // A failed holder check is only traced; the step still returns 1.
        if (!PriCheckHolderNoRange(e)) ChkTrace("AddOrderData Err2");
        return 1;
    }, &outcome);
    if (stepFailed) {
        ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgOK");
    return answer;
}

// lane2 holds only for job area 1 when the module's per-lane optimize value is not -1; rows are
// then read by their _L2 names. A line whose ID is not in the table is reported and skipped with 1
// so the walk goes on. A setter failure returns 0 and stops the walk.
int T::PriSet1Rcd(int jobArea, int32_t data, int32_t section, ErrRec* rec)
{
    int16_t perLane = -1;
    ErrRec le;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (jobArea == 1 && module) module->GetOptimizePerLane(&perLane, &le);
    const bool lane2 = jobArea == 1 && perLane != -1;
    ItemReadOptions o;
    o.readerName = "PriSet1Rcd";
    o.bufferSize = 32;
    o.accessKind = JOBIF_ACCESS_PLACE_ORDER;
    ItemTableReader reader(*this, data, section, o);
    PlaceOrderRec* target = nullptr;
    for (const OrderItem& item : kOrderItems) {
        char value[32] = {};
        int found = 0;
        if (!reader.ReadItem(lane2 ? item.lane2Name : item.name, value, &found, rec, lane2 ? 1 : 0,
                             lane2 ? Finding::InsertOrderNoSection : Finding::NoCode))
            return 1;
        if (item.op == 1) {
            const int32_t id = ItemTextToInt(value);
            const int at = PriSearch(id);
            if (at < 0) {
                char text[48];
                std::snprintf(text, sizeof text, "lSeqID:[%ld] Not Found", static_cast<long>(id));
                SetErrorText("PriSet1Rcd", __LINE__, Finding::InsertOrderIdsNotInJob, text, rec);
                ReportErrorNG("PriSet1Rcd", 0, nullptr, rec);
                return 1;
            }
            target = m_records.At(at);
            continue;
        }
        // Guards against rows that arrive before the ID row has chosen a record.
        if (!target) {
            SetError(item.setter, __LINE__, Finding::InsertOrderBadParam, UNITERR_NULL_DATA, rec);
            return 0;
        }
        if (!(this->*item.set)(*target, value, rec)) {
            ChkTrace("PriSet1Rcd PrgNG2");
            return 0;
        }
    }
    return 1;
}

int T::PriSetInsertOrder(PlaceOrderRec& r, const char* v, ErrRec*)
{
    r.InsertOrder = static_cast<int16_t>(ItemTextToInt(v));
    return 1;
}

int T::PriSetHolderNum(PlaceOrderRec& r, const char* v, ErrRec*)
{
    r.HolderNum = static_cast<int16_t>(ItemTextToInt(v));
    return 1;
}

// A value without both numbers has no code to report it by: it is traced and
// read as no tool, and the reading goes on.
int T::PriSetToolNum(PlaceOrderRec& r, const char* v, ErrRec*)
{
    // Empty or "None" (any case) leaves ToolNum as it is. Otherwise the text must be "A-B" with
    // something on both sides of the dash, and ToolNum becomes the ItemTextToInt value of the text
    // times 10 plus the value after the dash. The product is computed in int64 before narrowing.
    if (!*v || StrCmpNoCase(v, "None") == 0) return 1;
    const char* dash = std::strchr(v, '-');
    if (dash == v) {
        ChkTrace("!!!PriSetToolNum NG1");
        return 1;
    }
    if (!dash || !dash[1]) {
        ChkTrace("!!!PriSetToolNum NG2");
        return 1;
    }
    r.ToolNum = static_cast<int16_t>(int64_t{ItemTextToInt(v)} * 10 + ItemTextToInt(dash + 1));
    return 1;
}

int T::PriSetProductIndex(PlaceOrderRec& r, const char* v, ErrRec*)
{
    const int32_t x = ItemTextToInt(v);
    // Values outside the accepted set, or empty text, leave the field unchanged without any
    // finding; the range setters below behave the same way.
    if (*v && (x == 1 || x == 2)) r.ProductIndex = static_cast<int16_t>(x);
    return 1;
}

int T::PriSetXsPosPick(PlaceOrderRec& r, const char* v, ErrRec*)
{
    const int32_t x = ItemTextToInt(v);
    if (*v && x >= 1 && x <= 4) r.XsPosPick = static_cast<uint8_t>(x);
    return 1;
}

int T::PriSetXsPosPlace(PlaceOrderRec& r, const char* v, ErrRec*)
{
    const int32_t x = ItemTextToInt(v);
    if (*v && x >= 1 && x <= 4) r.XsPosPlace = static_cast<uint8_t>(x);
    return 1;
}

int T::PriSetWatiTimer(PlaceOrderRec& r, const char* v, ErrRec*)
{
    if (*v) r.WaitTimer = static_cast<int16_t>(ItemTextToInt(v));
    return 1;
}

int T::PriSetTerminateSeq(PlaceOrderRec& r, const char* v, ErrRec*)
{
    const int32_t x = ItemTextToInt(v);
    if (*v && (x == 0 || x == 1)) r.TerminateSeq = static_cast<uint8_t>(x);
    return 1;
}

int T::PriSetPriority(PlaceOrderRec& r, const char* v, ErrRec*)
{
    if (*v) r.Priority = ItemTextToInt(v);
    return 1;
}

int T::PriSetShuttleNumber(PlaceOrderRec& r, const char* v, ErrRec*)
{
    const int32_t x = ItemTextToInt(v);
    if (*v && x >= 0 && x <= 4) r.ShuttleNumber = static_cast<uint8_t>(x);
    ChkTrace("PriSetTerminateSeq");
    return 1;
}

// ---- Holder numbers against the heads -----------------------------------------------

int T::PriCheckHolderNoRange(ErrRec* rec)
{
    if (m_count == 0) {
        ChkTrace("PriCheckHolderNoRange NoSeq");
        return 1;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t headA = 0, headB = 0;
    // Missing head data sets the error text but still returns 1, leaving m_headA and m_headB
    // untouched.
    if (!module || !module->GetProgHeadType1(&headA, rec)) {
        SetErrorText("PriPresentHolderNum", __LINE__, Finding::InsertOrderBadParam, "", rec);
        ChkTrace("PriPresentHolderNum PrgNG1");
        return 1;
    }
    if (!module->GetProgHeadType2(&headB, rec)) {
        SetErrorText("PriPresentHolderNum", __LINE__, Finding::InsertOrderBadParam, "", rec);
        ChkTrace("PriPresentHolderNum PrgNG2");
        return 1;
    }
    const int holdersA = CUnitCoreModuleData::GetHeadNozzleCount(headA, 0);
    const int holdersB = CUnitCoreModuleData::GetHeadNozzleCount(headB, 0);
    int16_t perLane = -1;
    ErrRec le;
    module->GetOptimizePerLane(&perLane, &le);
    m_headA = 0;
    for (int k = 0; k < m_count; ++k) {
        const PlaceOrderRec& r = *m_records.At(k);
        const int h = r.HolderNum, rest = h % 100;
        const char* trace = nullptr;
        int holders = -1;
        if (h <= 0) {
            if (perLane != -1) continue;
            trace = "PriCheckHolderNoRange PrgNG6";
        } else if (h <= 199) {
            // Head-A holders count toward m_headA only when that head has holders, and they are
            // counted even when out of range.
            if (holdersA == 0) continue;
            ++m_headA;
            if (rest <= holdersA) continue;
            trace = "PriCheckHolderNoRange PrgNG3", holders = holdersA;
        } else if (h <= 299) {
            if (holdersB == 0 || rest <= holdersB) continue;
            trace = "PriCheckHolderNoRange PrgNG4", holders = holdersB;
        } else {
            trace = "PriCheckHolderNoRange PrgNG5";
        }
        // SubErrCode carries the SeqId of the offending record.
        if (rec) rec->SubErrCode = static_cast<uint32_t>(r.SeqId);
        SetError("PriCheckHolderNoRange", __LINE__, Finding::InsertOrderHolderNumber, UNITERR_RANGE, rec);
        char line[64];
        std::snprintf(line, sizeof line, "SeqId:[%ld] HolderNo:[%d]", static_cast<long>(r.SeqId), h);
        ChkTrace(line);
        ChkTrace(trace);
        char order[16], second[16], third[16];
        std::snprintf(order, sizeof order, "%u", static_cast<unsigned>(static_cast<uint16_t>(r.InsertOrder)));
        if (holders >= 0) {
            std::snprintf(second, sizeof second, "%d", rest);
            std::snprintf(third, sizeof third, "%d", holders);
            const char* args[] = {order, second, third};
            ReportError(3, args, rec);
        } else {
            std::snprintf(second, sizeof second, "%d", h);
            const char* args[] = {order, second};
            ReportError(2, args, rec);
        }
    }
    // m_headB is everything not counted as head A: head-B records plus zero, uncounted and
    // out-of-range ones.
    m_headB = static_cast<int16_t>(m_count - m_headA);
    char line[64];
    std::snprintf(line, sizeof line, "PlaceSeq HeadA HeadB %d %d", m_headA, m_headB);
    ChkTrace(line);
    ChkTrace("PriCheckHolderNoRange PrgOK");
    return 1;
}
