// The glue, inspection and solder-inspection members of the sequence-data
// creator: one pattern, three rows. A member runs when head 1 or 2 of the
// module is one of its heads: it counts the module's insert-order records,
// has its unit check the count, allocate and read the order, then joins the
// records with the coordinate section by "Id" and has its unit read the
// sequence lines.
#include <cstdio>
#include <string>

#include "CCooCoreCreSeqData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "JobAccess.h"
#include "Findings.h"

using C = CCooCoreCreSeqData;

namespace {

using Fault = C::SeqFault;

// What the unit does for its member, with the creator's unit index.
struct UnitOps {
    // Each pointer takes the creator's unit index. A checkCount answer of 0 makes PriReadSeqMember
    // close the order data and end with 1, leaving the count at 0. allocate runs before readOrder,
    // and readLines reads the data of the joined coordinate lines.
    int (*checkCount)(int index, int n, ErrRec* rec);
    int (*allocate)(int index, int16_t trace, int n, ErrRec* rec);
    int (*readOrder)(int index, int16_t trace, int32_t data, ErrRec* rec);
    int (*readLines)(int index, int16_t trace, int32_t data, ErrRec* rec);
    // The after step runs only when readLines answered nonzero. It is null for the inspection and
    // solder rows, so only glue sums its sequences per board.
    void (*after)(int index);
};

}  // namespace

// Describes one row of kSeqMembers. name is the function name given to every report. Each Fault
// pairs a finding code with a line. When a block or its data is absent, each Finding::Code field
// replaces the code of the Fault that follows it and keeps that Fault's line.
struct CCooCoreCreSeqData::SeqMember {
    const char* name;
    // A value of 0 is skipped, so glue and inspection try two heads and solder inspection tries
    // three.
    int16_t heads[3];
    const char* suffix;  // of the insert-order section and the coordinate section
    const char* noHead;
    const char* noFilterData;
    const char* noSeq;
    const char* failed;
    // When the text holds "%d", it is formatted with mismatch.line before tracing; otherwise it is
    // traced as it stands.
    const char* mismatchTrace;
    Fault filterFailed;
    Finding::Code readAbsent;
    Fault readFailed;
    Finding::Code createAbsent;
    Fault createFailed;
    Fault close;
    Finding::Code joinAbsentCode;
    // Of joinAbsent, only its line is used, paired with joinAbsentCode.
    Fault joinAbsent, joinFailed;
    Fault mismatch;
    Finding::Code f2ReadAbsent;
    Fault f2ReadFailed;
    Finding::Code f2CreateAbsent;
    Fault f2CreateFailed;
    // f2Free covers freeing the joined filter, and free covers freeing the first filter; both are
    // reported only while rec holds no earlier error.
    Fault f2Close, f2Free, free;
    UnitOps ops;
};

namespace {

template <class Unit>
Unit* U(int index)
{
    return Unit::GetInstance(index);
}

// The glue unit is the only one given the creator's trace handle; the other two rows ignore it.
const UnitOps kGlueOps{
    [](int i, int n, ErrRec* r) { return U<CUnitCoreGlueSeq>(i)->CheckMaxGlueSequence(n, r); },
    [](int i, int16_t t, int n, ErrRec* r) { return U<CUnitCoreGlueSeq>(i)->AllocateGlueSeq(t, n, r); },
    [](int i, int16_t t, int32_t d, ErrRec* r) { return U<CUnitCoreGlueSeq>(i)->AddOrderData(t, d, r); },
    [](int i, int16_t t, int32_t d, ErrRec* r) { return U<CUnitCoreGlueSeq>(i)->AddGlueSeqData(t, d, r); },
    [](int i) { U<CUnitCoreGlueSeq>(i)->SumUpGlueSeqPerBoard(); },
};
const UnitOps kInspectionOps{
    [](int i, int n, ErrRec* r) { return U<CUnitCoreInspectionSeq>(i)->CheckMaxInspectionSeq(n, r); },
    [](int i, int16_t, int n, ErrRec* r) { return U<CUnitCoreInspectionSeq>(i)->AllocateIspSeq(n, r); },
    [](int i, int16_t, int32_t d, ErrRec* r) { return U<CUnitCoreInspectionSeq>(i)->AddOrderData(d, r); },
    [](int i, int16_t, int32_t d, ErrRec* r) { return U<CUnitCoreInspectionSeq>(i)->AddInspectionSeqData(d, r); },
    nullptr,
};
const UnitOps kSolderOps{
    [](int i, int n, ErrRec* r) { return U<CUnitCoreSolderInspectionSeq>(i)->CheckMaxSolderInspectionSeq(n, r); },
    [](int i, int16_t, int n, ErrRec* r) { return U<CUnitCoreSolderInspectionSeq>(i)->AllocateIspSeq(n, r); },
    [](int i, int16_t, int32_t d, ErrRec* r) { return U<CUnitCoreSolderInspectionSeq>(i)->AddOrderData(d, r); },
    [](int i, int16_t, int32_t d, ErrRec* r) { return U<CUnitCoreSolderInspectionSeq>(i)->AddSldIspSeqData(d, r); },
    nullptr,
};

}  // namespace

// Rows are in order glue, inspection, solder inspection, and SeqMemberAt picks them by that index.
// The inspection and solder rows reuse the glue-order codes and lines for reading, creating and
// closing the order data.
const C::SeqMember C::kSeqMembers[3] = {
    {"PriCreateGlueSeqData", {101, 102, 0}, ".GLUE", "PriCreateGlueSeqData No Glue", "PriFilterGlueInsertOrder NoDt",
     "There are No Glue sequences.", "PriCreateGlueSeqData PrgNG", "CCooCoreCreSeqData %d",
     {Finding::JobGlueOrderCountFilter, 3009}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderRead, 12586}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderCreate, 12609}, {Finding::JobGlueOrderClose, 12659},
     Finding::JobGlueSeqCount, {Finding::JobGlueSeqCount, 3334}, {Finding::JobGlueSeqCount, 3350}, {Finding::JobGlueSeqMismatch, 3212}, Finding::JobNoGlueSeq, {Finding::JobGlueSeqRead, 3236}, Finding::JobNoGlueSeq, {Finding::JobGlueSeqCreate, 3411},
     {Finding::JobFilteredSeqClose, 3446}, {Finding::JobGlueSeqFreeFilterRead, 3162}, {Finding::JobGlueSeqFreeFilterCreate, 2664}, kGlueOps},
    {"PriCreateInspectionSeqData", {301, 305, 0}, ".INSPECTION", "PriCreateIspSeqData No XW_Head",
     "PriFilterIspInsertOrder NoDt", "PriCreateIspSeqData No Seq", "PriCreateIspSeqData PrgNG",
     "!!!!! Isp:Missmatch Seq-Order",
     {Finding::JobInspectionLocalError, 10614}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderRead, 12586}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderCreate, 12609}, {Finding::JobGlueOrderClose, 12659},
     Finding::JobInspectionLocalError, {Finding::JobInspectionLocalError, 11038}, {Finding::JobInspectionLocalError, 11056}, {Finding::JobInspectionLocalError, 10913}, Finding::JobInspectionLocalError, {Finding::JobInspectionLocalError, 10945}, Finding::JobInspectionLocalError, {Finding::JobInspectionLocalError, 11125},
     {Finding::JobFilteredSeqClose, 11161}, {Finding::JobInspectionLocalError, 10864}, {Finding::JobInspectionLocalError, 10413}, kInspectionOps},
    {"PriCreSldIspSeqDat", {302, 303, 304}, ".SolderInspection", "PriCreSldIspSeqDat No XW_Head",
     "PriFltSldIspInsertOrder NoDt", "PriCreSldIspSeqDat No Seq", "PriCreSldIspSeqDat PrgNG",
     "!!!!! Isp:Missmatch Seq-Order",
     {Finding::JobSolderLocalError, 11930}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderRead, 12586}, Finding::JobNoGlueOrder, {Finding::JobGlueOrderCreate, 12609}, {Finding::JobGlueOrderClose, 12659},
     Finding::JobSolderLocalError, {Finding::JobSolderLocalError, 12348}, {Finding::JobSolderLocalError, 12366}, {Finding::JobSolderLocalError, 12223}, Finding::JobSolderLocalError, {Finding::JobSolderLocalError, 12255}, Finding::JobSolderLocalError, {Finding::JobSolderLocalError, 12435},
     {Finding::JobFilteredSeqClose, 12471}, {Finding::JobSolderLocalError, 12173}, {Finding::JobSolderLocalError, 11679}, kSolderOps},
};

const C::SeqMember& C::SeqMemberAt(int k) { return kSeqMembers[k]; }

// Returns 1 when program head type 1 or, failing that, type 2 equals type. It returns 0 when
// neither matches and also when the module or either head read fails.
int C::PriIsSpecifyHead(int16_t type, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    int16_t a = 0, b = 0;
    if (!module || !module->GetProgHeadType1(&a, rec) || !module->GetProgHeadType2(&b, rec)) return 0;
    if (a == type) return ChkTrace("Head_A is a Specify Head!!"), 1;
    if (b == type) return ChkTrace("Head_B is a Specify Head."), 1;
    ChkTrace("No Specify Heads.");
    return 0;
}

// Reports a fault with no parameters (the record cleared); 1.
int C::PriReportFault(const SeqMember& m, const Fault& f, ErrRec* rec, const ErrRec* api)
{
    SetJobApiError(m.name, f.line, f.code, rec, api);
    return ReportErrorNGNoArgLine(m.name, f.line, rec);
}

// Sets *count to n only after the order read succeeds. Returns 1 when no head matches or no
// records are found, and otherwise returns the read's answer; a filter fault is reported but still
// returns 1.
int C::PriCreateSeqMember(const SeqMember& m, int32_t job, int16_t side, const char* model, int16_t* count,
                          ErrRec* rec)
{
    *count = 0;
    bool carried = false;
    // Heads are tried in order and stop at the first match. For example, with module head 1 equal
    // to 303, the solder row tries 302, then matches 303, and never tries 304.
    for (int16_t head : m.heads)
        if (head != 0 && !carried) carried = PriIsSpecifyHead(head, rec) == 1;
    // Clears any error left by a failed head read so it cannot mask the checks below.
    ErrClear(rec);
    if (!carried) {
        ChkTrace(m.noHead);
        return 1;
    }
    int moduleNumber = 0;
    GetEngineModuleNo(&moduleNumber);
    char moduleText[16];
    std::snprintf(moduleText, sizeof moduleText, "%lu", static_cast<unsigned long>(moduleNumber));
    // Side 1 selects the bottom. For example, side 0, model "M1" and glue give
    // "COORDINATE.TOP.M1.GLUE" for the order and "COORDINATE.TOP.GLUE" for the coordinates; a null
    // model gives "COORDINATE.TOP..GLUE".
    const std::string top = side == 1 ? "COORDINATE.BOTTOM" : "COORDINATE.TOP";
    const std::string orderSection = top + "." + (model ? model : "") + m.suffix;
    const std::string coordSection = top + m.suffix;
    int32_t n = 0, filter = 0;
    if (!JobIfCountBlockFilter(job, 9, "Coordinate", orderSection.c_str(), "ModuleNumber", moduleText, 1, nullptr,
                               nullptr, 0, 0, &n, &filter, rec)) {
        // A missing block, section or record is traced and cleared rather than reported. In both
        // branches n becomes 0, so the member answers 1.
        if (IsAbsentBlock(rec) || JobIfStatus(rec) == JOBIF_ST_NO_SECTION || JobIfStatus(rec) == JOBIF_ST_NO_RECORD) {
            ChkTrace(m.noFilterData);
            ErrClear(rec);
        } else {
            PriReportFault(m, m.filterFailed, rec, nullptr);
        }
        n = 0;
        filter = 0;
    }
    int read = 1;
    if (n == 0) {
        ChkTrace(m.noSeq);
    } else {
        read = PriReadSeqMember(m, job, filter, coordSection.c_str(), static_cast<int16_t>(n), count, rec);
    }
    // The filter is freed whatever the read answered.
    if (filter != 0) {
        ErrRec freeRec;
        if (!JobIfFreeFilterId(job, filter, &freeRec, 7) && rec && rec->ErrCode == 0)
            PriReportFault(m, m.free, rec, &freeRec);
    }
    if (!read) ChkTrace(m.failed);
    return read;
}

// Reads in two phases: first the order records through the filter, then the coordinate lines
// joined to them by "Id".
int C::PriReadSeqMember(const SeqMember& m, int32_t job, int32_t filter, const char* coordSection, int16_t n,
                        int16_t* count, ErrRec* rec)
{
    // The order of the module's records.
    int32_t block = 0, data = 0;
    if (!JobIfReadBlockFilterId(job, filter, &block, rec)) {
        // For an absent block the readAbsent code is used with readFailed's line.
        if (IsAbsentBlock(rec)) return PriReportFault(m, {m.readAbsent, m.readFailed.line}, rec, nullptr), 0;
        return PriReportFault(m, m.readFailed, rec, nullptr), 0;
    }
    if (!JobIfLocalCreateData(block, &data, rec)) {
        if (IsAbsentData(rec)) return PriReportFault(m, {m.createAbsent, m.createFailed.line}, rec, nullptr), 0;
        return PriReportFault(m, m.createFailed, rec, nullptr), 0;
    }
    const int index = m_index;
    if (!m.ops.checkCount(index, n, rec)) {
        // Reported: the member reads nothing more.
        ErrClear(rec);
        ErrRec closeRec;
        JobIfLocalCloseData(data, &closeRec);
        return 1;
    }
    // readOrder is skipped when allocation fails.
    int ok = m.ops.allocate(index, m_traceHandle, n, rec) && m.ops.readOrder(index, m_traceHandle, data, rec);
    ErrRec closeRec;
    // Closing is always attempted. A close failure fails the member only if the read had
    // succeeded, and it is reported only when rec is still clear.
    if (!JobIfLocalCloseData(data, &closeRec) && ok) {
        if (rec && rec->ErrCode == 0) PriReportFault(m, m.close, rec, &closeRec);
        ok = 0;
    }
    if (!ok) return 0;
    *count = n;
    // The coordinate lines of those records.
    int32_t lines = 0, joined = 0;
    if (!JobIfCountBlockConnect(job, filter, "Id", 9, "Coordinate", coordSection, "Id", &lines, &joined, rec)) {
        const bool absent = IsAbsentBlock(rec);
        PriReportFault(m, absent ? Fault{m.joinAbsentCode, m.joinAbsent.line} : m.joinFailed, rec, nullptr);
        return 0;
    }
    int answer = 1;
    // A line count that differs from n (for example 5 order records but 4 joined lines) is
    // reported and leaves the lines unread. The answer stays 1.
    if (lines != n) {
        if (std::string(m.mismatchTrace).find("%d") != std::string::npos) {
            char trace[64];
            std::snprintf(trace, sizeof trace, m.mismatchTrace, static_cast<int>(m.mismatch.line));
            ChkTrace(trace);
        } else {
            ChkTrace(m.mismatchTrace);
        }
        PriReportFault(m, m.mismatch, rec, nullptr);
    } else if (!JobIfReadBlockFilterId(job, joined, &block, rec)) {
        PriReportFault(m, IsAbsentBlock(rec) ? Fault{m.f2ReadAbsent, m.f2ReadFailed.line} : m.f2ReadFailed, rec,
                       nullptr);
    } else if (!JobIfLocalCreateData(block, &data, rec)) {
        PriReportFault(m, IsAbsentData(rec) ? Fault{m.f2CreateAbsent, m.f2CreateFailed.line} : m.f2CreateFailed, rec,
                       nullptr);
    } else {
        answer = m.ops.readLines(index, m_traceHandle, data, rec);
        ErrRec close2;
        if (!JobIfLocalCloseData(data, &close2) && answer && rec && rec->ErrCode == 0)
            PriReportFault(m, m.f2Close, rec, &close2);
    }
    ErrRec freeRec;
    // joined is freed on every path once the join count has succeeded.
    if (joined != 0 && !JobIfFreeFilterId(job, joined, &freeRec, 7) && rec && rec->ErrCode == 0)
        PriReportFault(m, m.f2Free, rec, &freeRec);
    if (answer && m.ops.after) m.ops.after(index);
    return answer;
}
