/*
 * Builds the sequence data of one unit index from the job. CreateSeqData runs the stages in order:
 * placement order table, placement sequences, glue, inspection and solder-inspection members,
 * duplicate-sequence mode, marks and mark groups. A stage answering 0, or the job source being
 * lost, ends the build with Failed. Each job read follows the same path: count the reference list
 * to get a filter, read the filter's block, create local data, hand it to a unit, close the data,
 * then free the filter. The row tables below give the finding codes and trace numbers for each
 * fault. Init binds the order-table and placement units of m_index and installs the host's lookup
 * hooks.
 */
#include "CCooCoreCreSeqData.h"

#include <cstdio>
#include <string>

#include "CDuplicateSeqInfo.h"
#include "CJobAreaManager.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceOrderTable.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitGlueSeq.h"
#include "CUnitInspectionSeq.h"
#include "CCooCreSeqData.h"
#include "ChkTrace.h"
#include "DownloadSteps.h"
#include "EngineServices.h"
#include "JobAccess.h"
#include "Findings.h"
#include "KncJobApi.h"

// One filter read of the creator: codes and trace numbers of its faults.
struct CCooCoreCreSeqData::FilterRead {
    const char* step;
    Finding::Code absent;
    // Codes reported when the block read, the local-data creation or the close fails; absent is
    // reported instead when the block or data is absent.
    Finding::Code readFailed, createFailed, closeFailed;
    // Trace numbers: the Absent ones are used when IsAbsentBlock or IsAbsentData holds for the
    // record, the others for plain failures.
    unsigned readAbsentLine, readLine, createAbsentLine, createLine, closeLine;
};

namespace {

using C = CCooCoreCreSeqData;

// kOrderRead feeds PriOdrTblAddDt and kSeqRead feeds PriGetSeqDt; both report through
// PriReadFilter.
const C::FilterRead kOrderRead{"PriOdrTblAddDt2", Finding::JobNoPlaceOrder, Finding::JobOrderRead, Finding::JobOrderCreate, Finding::JobOrderClose, 1316, 1329, 1355, 1368, 1417};
const C::FilterRead kSeqRead{"PriGetSeqDt2", Finding::JobNoPlaceSeq, Finding::JobPlaceSeqRead, Finding::JobPlaceSeqCreate, Finding::JobPlaceSeqClose, 2294, 2306, 2332, 2344, 2393};

// The rows of the reference-list counts: absent code, failure code, free-failure code and trace numbers.
struct CountRow {
    const char* step;
    Finding::Code absent, failed, freeFailed;
    unsigned absentLine, failedLine, freeLine;
};
const CountRow kOrderCount{"PriOdrTblAddDt", Finding::JobNoPlaceOrder, Finding::JobOrderCountRefs, Finding::JobOrderFreeFilter, 1145, 1157, 1224};
const CountRow kSeqCount{"PriGetSeqDt", Finding::JobNoPlaceSeq, Finding::JobPlaceSeqCountRefs, Finding::JobPlaceSeqFreeFilter, 2142, 2154, 2204};
// absentLine and failedLine are equal here, and PriSetUseFlagByPair clears an absent block itself,
// so only failedLine is reported.
const CountRow kPairCount{"PriSetUseFlagByPair", Finding::JobNoPlaceSeq, Finding::JobPlaceSeqCountRefs, Finding::JobPlaceSeqFreeFilter, 4573, 4573, 4615};
const C::FilterRead kPairRead{"PriSetUseFlagByPair2", Finding::JobNoPlaceSeq, Finding::JobPlaceSeqRead, Finding::JobPlaceSeqCreate, Finding::JobPlaceSeqClose, 4683, 4694, 4720, 4731, 4784};

// The job area's side as its creator front keeps it.
int16_t FrontSide(int jobArea)
{
    // Existing does not create the front, so a job area without one reads as side 0.
    const CCooCreSeqData* front = CCooCreSeqData::Existing(jobArea);
    return front ? front->GetSide() : 0;
}

}  // namespace

int CCooCoreCreSeqData::Init()
{
    m_order = CUnitCorePlaceOrderTable::GetInstance(m_index);
    m_place = CUnitCorePlaceSeq::GetInstance(m_index);
    if (m_order) m_order->Init();
    if (m_place) m_place->Init();
    // The host's placement filter asks the order table of the job area's side.
    GetJobAccessHooks().placeOrderHasId = [](int jobArea, int32_t id) {
        // Existing is used, so the hook never creates a table; an unmade table answers false.
        const CUnitCorePlaceOrderTable* table =
            CUnitCorePlaceOrderTable::Existing(GetUnitIndex(jobArea, FrontSide(jobArea)));
        return table && table->SrchSeqIDIdx(id, nullptr) == 1;
    };
    // The host's glue and inspection filters ask the unit named by the job
    // server's index, or the job area's front.
    GetJobAccessHooks().seqOrderHasId = [](SeqOrderKind kind, int jobArea, int unitIndex, int32_t id) {
        int16_t order = 0;
        switch (kind) {
        case SeqOrderKind::Glue:
            // With a job server index, only an existing unit is asked. Without one (negative), the
            // job area's front is fetched and may be created by GetInstance.
            if (unitIndex >= 0) {
                const CUnitCoreGlueSeq* u = CUnitCoreGlueSeq::Existing(unitIndex);
                return u && u->SrchSeqIDIdx(id, &order) == 1;
            }
            if (CUnitGlueSeq* f = CUnitGlueSeq::GetInstance(jobArea)) return f->SrchSeqIDIdx(id, &order) == 1;
            return false;
        case SeqOrderKind::Inspection:
            if (unitIndex >= 0) {
                const CUnitCoreInspectionSeq* u = CUnitCoreInspectionSeq::Existing(unitIndex);
                return u && u->SrchSeqIDIdx(id, nullptr, &order) == 1;
            }
            if (CUnitInspectionSeq* f = CUnitInspectionSeq::GetInstance(jobArea))
                return f->SrchSeqIDIdx(id, nullptr, &order) == 1;
            return false;
        case SeqOrderKind::SolderInspection:
            if (unitIndex >= 0) {
                const CUnitCoreSolderInspectionSeq* u = CUnitCoreSolderInspectionSeq::Existing(unitIndex);
                return u && u->SrchSeqIDIdx(id, nullptr, &order) == 1;
            }
            if (CUnitSolderInspectionSeq* f = CUnitSolderInspectionSeq::GetInstance(jobArea))
                return f->SrchSeqIDIdx(id, nullptr, &order) == 1;
            return false;
        }
        // Reached only for a kind outside the three handled.
        return false;
    };
    // Answers 1 even when a unit or its Init is missing.
    return 1;
}

void CCooCoreCreSeqData::ClearSeqData()
{
    ChkTrace("ClearSeqData S");
    if (m_order) m_order->ClearInsideData(m_traceHandle);
    if (m_place) m_place->ClearInsideData(m_traceHandle);
    // Mark, mark-group and backup-pin units are cleared only if they already exist. Glue and the
    // two inspection units go through GetInstance and may be created just to be cleared.
    if (CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::Existing(m_index)) marks->ClearInsideData();
    if (CUnitCoreMarkGroupSeq* groups = CUnitCoreMarkGroupSeq::Existing(m_index)) groups->ClearInsideData(m_traceHandle);
    if (CUnitCoreBackupPinSeq* pins = CUnitCoreBackupPinSeq::Existing(m_index)) pins->ClearInsideData(m_traceHandle);
    if (CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_index)) glue->ClearInsideData(m_traceHandle);
    if (CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::GetInstance(m_index)) isp->ClearInsideData();
    if (CUnitCoreSolderInspectionSeq* sld = CUnitCoreSolderInspectionSeq::GetInstance(m_index)) {
        sld->ClearInsideData();
        ChkTrace("ClearInsideData PrgOK");
    }
    ChkTrace("ClearSeqData E");
}

StepAnswer CCooCoreCreSeqData::CreateSeqData(int16_t traceId, int32_t job, int16_t side, const char* model,
                                             ErrRec* rec)
{
    ChkTraceStart(m_traceHandle, traceId, "CreateSeqData PrgSt");
    auto fail = [&](const char* trace) {
        ChkTraceReturn(m_traceHandle, traceId, trace);
        return StepAnswer::Failed;
    };
    // A stage after which the job source is lost fails too: no later stage
    // reads or judges what was never read.
    auto failed = [](int done) { return !done || KncJobSourceLost(); };
    // Duplicate-sequence info is reset at the start of each build, before any stage can fill it.
    CDuplicateSeqInfo::GetInstance()->Reset();
    int16_t p = 0;
    if (m_order) m_order->GetProgTotalPlaceSeq(&p);
    // p stays 0 when there is no order table, which skips the order and placement stages. The
    // later stages still run.
    if (p != 0) {
        if (failed(PriOdrTblAddDt(job, side, model, rec))) return fail("CreateSeqData PrgNG2");
        if (failed(PriPlaceSeq(job, side, model, rec))) return fail("CreateSeqData PrgNG3");
    }
    int16_t g = 0, i = 0, s = 0;
    // g, i and s receive the module's glue, inspection and solder-inspection record counts for
    // PriSetDupSeqMode and anySeq.
    if (failed(PriCreateSeqMember(SeqMemberAt(0), job, side, model, &g, rec))) return fail("CreateSeqData PrgNG4");
    if (failed(PriCreateSeqMember(SeqMemberAt(1), job, side, model, &i, rec)))
        return fail("CreateSeqData NG(Inspection)");
    if (failed(PriCreateSeqMember(SeqMemberAt(2), job, side, model, &s, rec))) return fail("CreateSeqData NG(SldIsp)");
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    uint32_t kind = 0;
    int32_t paired = 0;
    // The module kind and the paired-production flag are needed below by the mark stage and the
    // no-sequence branch.
    if (!module || !module->GetProgModuleKind(&kind, rec)) return fail("CreateSeqData PrgNG14");
    if (!module->GetProgPairedModuleProduction(&paired, rec)) return fail("CreateSeqData PrgNG15");
    if (!PriSetDupSeqMode(p, g, i, s, rec)) return fail("CreateSeqData PrgNG_DupSeq");
    // Any nonzero count gives 1; for example p=0, g=0, i=3, s=0 gives 1.
    const int anySeq = p != 0 || g != 0 || i != 0 || s != 0 ? 1 : 0;
    if (failed(PriMarkSeq(job, side, model, anySeq, paired, rec))) return fail("PriMarkSeq ERR");
    if (anySeq) {
        if (!PriSetLabelPlaceFlg(rec)) return fail("PriSetLabelPlaceFlg NG");
    } else if (!(kind == 2 && paired == 1)) {
        // Without sequences only the job-judge mark is read, if there is one.
        CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
        // -1 when there is no mark unit. AllSkipExceptMarkIndex then runs only when the unit
        // exists.
        const int16_t judge = marks ? marks->GetJogJudgeMarkIndex() : -1;
        if (marks) marks->AllSkipExceptMarkIndex(judge);
        // With no judge mark, the build ends Done here, without mark groups and without the PrgOK
        // trace. Kind 2 with paired 1 skips this branch and goes on to the mark groups.
        if (judge < 0) return StepAnswer::Done;
    }
    if (failed(PriMarkGroupSeq(job, side, model, rec))) return fail("PriMarkGroupSeq ERR");
    ChkTraceReturn(m_traceHandle, traceId, "CreateSeqData PrgOK");
    return StepAnswer::Done;
}

int CCooCoreCreSeqData::PriCountRefList(int32_t job, int16_t side, const char* model, RefSection kind, int module,
                                        int32_t* filter, int32_t* count, ErrRec* rec)
{
    static const char* const kKindText[] = {"Order Section", "Sequence Section", "Pair Module Seq Section"};
    // kKindText is indexed by the RefSection value, 0 to 2.
    ChkTrace(kKindText[static_cast<int>(kind)]);
    char num[32];
    std::snprintf(num, sizeof num, "ModuleNum=%d", module);
    ChkTrace(num);
    if (m_order) m_order->SortBySeqId(m_traceHandle);
    char low[24], high[24];
    // FeederID bounds for the module, for example module 3 gives "31001" and "32999". They are
    // compared with op1 and op2.
    std::snprintf(low, sizeof low, "%ld", static_cast<long>(module) * 10000 + 1001);
    std::snprintf(high, sizeof high, "%ld", static_cast<long>(module) * 10000 + 2999);
    const char* top = side == 1 ? "COORDINATE.BOTTOM." : "COORDINATE.TOP.";
    const std::string section =
        kind == RefSection::Order ? std::string(top) + (model ? model : "") + ".PLACEMENT" : std::string(top) + "PLACEMENT";
    JobIfRefListParam q;
    q.job = job;
    // 18 for the bottom side (1), 17 for any other side.
    q.kind1 = side == 1 ? 18 : 17;
    q.block1 = model;
    q.path1 = "MACHINECONFIG.FEEDERSETUP";
    q.item1 = "FeederID";
    q.value1 = low;
    q.op1 = 5;
    q.item2 = "FeederID";
    q.value2 = high;
    q.op2 = 4;
    q.combination = 1;
    q.kind2 = 9;
    q.block2 = "Coordinate";
    // path2 points into section, which lives until this function returns, past the count call.
    q.path2 = section.c_str();
    q.count = count;
    q.filter = filter;
    q.err = rec;
    // 8 for the pair module, else 7. The matching JobIfFreeFilterId calls later pass the same
    // value.
    q.listKind = kind == RefSection::PairModule ? 8 : 7;
    // On failure, count and the total trace are left alone, and rec carries the status for
    // CountFailed or the caller.
    if (!JobIfCountRefListId(&q)) return 0;
    char line[48];
    std::snprintf(line, sizeof line, "Total PlaceSeq= %lu", static_cast<unsigned long>(*count));
    ChkTrace(line);
    return 1;
}

namespace {

// After a failed count: the absent or failure code reported; the step answers 1 without reading.
int CountFailed(CCooCoreCreSeqData& c, const CountRow& row, ErrRec* rec)
{
    // The absent block picks the absent code and line; HandleAccessError's answer becomes the
    // step's answer.
    const bool absent = BCooProdProg::IsAbsentBlock(rec);
    return c.HandleAccessError(absent, "KncJobCountRefListId", 1, row.step, absent ? row.absentLine : row.failedLine,
                               row.absent, row.failed, 0, nullptr, rec);
}

}  // namespace

int CCooCoreCreSeqData::PriReadFilter(int32_t job, int32_t filter, const FilterRead& row,
                                      int (*read)(CCooCoreCreSeqData&, int32_t, ErrRec*), ErrRec* rec)
{
    int32_t block = 0;
    // A failed read or creation is reported and answers 1, so the stage goes on with nothing read.
    // The caller still frees the filter.
    if (!JobIfReadBlockFilterId(job, filter, &block, rec)) {
        const bool absent = IsAbsentBlock(rec);
        HandleAccessError(absent, "KncJobReadBlockFilterId", 1, row.step, absent ? row.readAbsentLine : row.readLine,
                          row.absent, row.readFailed, 0, nullptr, rec);
        return 1;
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        const bool absent = IsAbsentData(rec);
        HandleAccessError(absent, "KncJobLocalCreateData", 1, row.step, absent ? row.createAbsentLine : row.createLine,
                          row.absent, row.createFailed, 0, nullptr, rec);
        return 1;
    }
    const int built = read(*this, data, rec);
    // A separate record keeps the close status from overwriting what the read op left in rec.
    ErrRec closeRec;
    // The close runs even when the op failed, so the local data is released either way.
    const int closed = JobIfLocalCloseData(data, &closeRec);
    // A failed op answers 0 whatever the close did; a close failure is then not reported.
    if (!built) return 0;
    if (!closed) return HandleCloseDataError(row.step, row.closeLine, row.closeFailed, rec, &closeRec);
    return 1;
}

int CCooCoreCreSeqData::PriOdrTblAddDt(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    int module = 0;
    // The engine's module number selects the FeederID range counted below.
    GetEngineModuleNo(&module);
    int32_t filter = 0, count = 0;
    if (!PriCountRefList(job, side, model, RefSection::Order, module, &filter, &count, rec))
        return CountFailed(*this, kOrderCount, rec);
    int16_t p = 0;
    m_order->GetProgTotalPlaceSeq(&p);
    const std::string rule(30, '=');
    ChkTrace(rule.c_str());
    char line[48];
    std::snprintf(line, sizeof line, "SeqCntFromJobAPI:[%d]", static_cast<int>(count));
    ChkTrace(line);
    std::snprintf(line, sizeof line, "SeqCntFromOdrTable:[%d]", p);
    ChkTrace(line);
    ChkTrace(rule.c_str());
    // A count mismatch between the job and the order table is reported, but the order data is
    // still read.
    if (count != p) {
        ErrSet(rec, Finding::JobPlaceCountMismatch, 0);
        ReportErrorNGNoArg("PriCompareSeqNum", rec);
    }
    const int read = PriReadFilter(job, filter, kOrderRead, [](C& c, int32_t data, ErrRec* r) {
        return c.m_order->AddOrderData(c.m_index / 2, c.m_traceHandle, data, r);
    }, rec);
    ErrRec freeRec;
    // The filter is freed whether or not the read succeeded. A free failure is reported but does
    // not change the answer.
    if (!JobIfFreeFilterId(job, filter, &freeRec, 7))
        HandleFreeFilterIdError(kOrderCount.step, kOrderCount.freeLine, kOrderCount.freeFailed, rec, &freeRec);
    if (!read) {
        ChkTrace("PriOdrTblAddDt PrgNG3");
        return 0;
    }
    return 1;
}

int CCooCoreCreSeqData::PriGetSeqDt(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    int module = 0;
    GetEngineModuleNo(&module);
    int32_t filter = 0, count = 0;
    if (!PriCountRefList(job, side, model, RefSection::Sequence, module, &filter, &count, rec))
        return CountFailed(*this, kSeqCount, rec);
    const int read = PriReadFilter(job, filter, kSeqRead, [](C& c, int32_t data, ErrRec* r) {
        return c.m_place->AddPlaceSeqDt(c.m_traceHandle, data, r);
    }, rec);
    ErrRec freeRec;
    if (!JobIfFreeFilterId(job, filter, &freeRec, 7))
        HandleFreeFilterIdError(kSeqCount.step, kSeqCount.freeLine, kSeqCount.freeFailed, rec, &freeRec);
    // The answer is the read's; freeing the filter cannot turn it to 0.
    return read;
}

int CCooCoreCreSeqData::PriSetUseFlagByPair(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    // Not a pair module, or a unit that cannot be made: nothing to set, answer 1.
    if (!module || !marks || !module->IsPairModule()) {
        ChkTrace("PriSetUseFlagByPair NotPair");
        return 1;
    }
    if (marks->IsAllUseFlagSet()) {
        ChkTrace("All UseFlags have already set.");
        ChkTrace("PriSetUseFlagByPair End");
        return 1;
    }
    int partner = 0;
    // The partner module number must be positive. A failure is reported, but the step still
    // answers 1.
    if (!module->GetProgFellowsLogical(&partner, rec) || partner <= 0) {
        ReportErrorNGNoArg("PriSetUseFlagByPair", rec);
        return 1;
    }
    ChkTrace("PriSetUseFlagByPair Start");
    char line[40];
    std::snprintf(line, sizeof line, "Pair ModuleNum=%d", partner);
    ChkTrace(line);
    int32_t filter = 0, count = 0;
    if (!PriCountRefList(job, side, model, RefSection::PairModule, partner, &filter, &count, rec)) {
        // An absent block of the partner's section is not a fault: rec is cleared and the step
        // answers 1.
        if (IsAbsentBlock(rec)) {
            ErrClear(rec);
            return 1;
        }
        // Other failures are passed as not absent, so failedLine and the failed code are reported.
        return HandleAccessError(false, "KncJobCountRefListId", 1, kPairCount.step, kPairCount.failedLine,
                                 kPairCount.absent, kPairCount.failed, 0, nullptr, rec);
    }
    const int read = PriReadFilter(job, filter, kPairRead, [](C& c, int32_t data, ErrRec* r) {
        CUnitCoreMarkSeq* m = CUnitCoreMarkSeq::GetInstance(c.m_index);
        // Answers 0 when the mark unit cannot be made, which makes PriReadFilter answer 0.
        return m ? m->SetUseFlagByPair(data, r) : 0;
    }, rec);
    ErrRec freeRec;
    // List kind 8 matches the PairModule count in PriCountRefList.
    if (!JobIfFreeFilterId(job, filter, &freeRec, 8))
        HandleFreeFilterIdError(kPairCount.step, kPairCount.freeLine, kPairCount.freeFailed, rec, &freeRec);
    return read;
}

int CCooCoreCreSeqData::PriPlaceSeq(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    int16_t p = 0;
    m_order->GetProgTotalPlaceSeq(&p);
    // The placement sequence is first sized from the order table's total, then filled from that
    // table, then from the job's placement records.
    if (!m_place->CreatePlaceSeq(m_traceHandle, p, rec)) return ChkTrace("PriPlaceSeq PrgNG2"), 0;
    if (!m_place->GetDtFromOdrTbl(m_traceHandle, rec)) return ChkTrace("PriPlaceSeq PrgNG3"), 0;
    if (!PriGetSeqDt(job, side, model, rec)) return ChkTrace("PriPlaceSeq PrgNG4"), 0;
    // The three skip checks' answers are not tested; only SetTerminateNum can still fail the step.
    m_place->AreThereAnySeqSkip(rec);
    m_place->SumUpPlaceSeqPerBoard();
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index)) board->AreThereAnySeqSkip(rec);
    if (CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index)) feeders->AreThereAnySeqSkip(rec);
    if (!m_place->SetTerminateNum(rec)) return ChkTrace("PriPlaceSeq PrgNG8"), 0;
    return 1;
}

int CCooCoreCreSeqData::PriSetDupSeqMode(int16_t p, int16_t g, int16_t i, int16_t s, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    if (!module || !board) return 0;
    // The mode is reset to 0 first, so any early 0 answer leaves it 0.
    module->SetDupSeqMode(0);
    int mode = 0;
    if (!board->CheckDuplicateSeq(&mode, rec)) return 0;
    // Board mode 0 duplicates both the placement members and the module's placements. Mode 3
    // duplicates only the placement members; any other mode duplicates nothing.
    if (mode == 0) {
        if (!m_place->DuplicateSeq(g, i, s, rec)) return 0;
        if (!module->DuplicateSeq(p, mode, rec)) return 0;
    } else if (mode == 3) {
        if (!m_place->DuplicateSeq(g, i, s, rec)) return 0;
    }
    // Set to 1 only after both mode-0 duplications succeeded.
    if (mode == 0) module->SetDupSeqMode(1);
    return 1;
}

int CCooCoreCreSeqData::PriSetLabelPlaceFlg(ErrRec* rec)
{
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t count = 0;
    // A count of 0 skips the loop and answers 1.
    if (!m_place || !m_place->GetProgTotalPlaceSeq(&count, rec)) {
        ChkTrace("!!!!! PriLabelPlaceFlg Err1");
        return 0;
    }
    for (int n = 0; n < count; ++n) {
        int32_t id = 0;
        if (!m_place->GetProgSeqID(n, &id, rec)) {
            char line[48];
            std::snprintf(line, sizeof line, "!!!!! PriLabelPlaceFlg Err2 %d", n);
            ChkTrace(line);
            return 0;
        }
        // Without a mark unit, every placement gets flag 0.
        m_place->SetLabelPlaceSeq(n, marks && marks->IsLabelPlaceSeq(id) ? 1 : 0);
    }
    return 1;
}
