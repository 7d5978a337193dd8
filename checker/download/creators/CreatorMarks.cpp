// The sequence-data creator's mark steps: the Coordinate sections of the
// marks and mark groups read into their units.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>

#include "CCooCoreCreSeqData.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "JobAccess.h"
#include "PointArrangement.h"
#include "Findings.h"

namespace {

using C = CCooCoreCreSeqData;
// Kind passed to JobIfReadBlock for the Coordinate sections; the mark blocks read per name use
// kMarkBlockKind.
constexpr int32_t kCoordinateKind = 9;
constexpr int32_t kMarkBlockKind = 7;
// Words of the duplicate-sequence mark work record.
constexpr int kDupFirstPass = 2;
// After a count of the mark sequence, a nonzero kDupFinished word moves PriSetDupMarkSeqOrderData
// on to creation. Otherwise kDupFirstPass is zeroed before the counts run again.
constexpr int kDupFinished = 3;

// A unit operation called on the unit of a unit index: 0 when it has none.
template <auto Op>
struct OnUnit;
// Matches a non-const member returning int and deduces its unit type and arguments, so that the
// plain function pointer OnUnit<Op>::Call can sit in a constant table.
template <class Unit, class... Args, int (Unit::*Op)(Args...)>
struct OnUnit<Op> {
    static int Call(int unitIndex, Args... args)
    {
        // The unit is looked up by index on every call; a missing unit gives 0, the same answer as
        // a failed operation.
        Unit* unit = Unit::GetInstance(unitIndex);
        return unit ? (unit->*Op)(args...) : 0;
    }
};
// Same wrapper for const members, called through a const unit pointer.
template <class Unit, class... Args, int (Unit::*Op)(Args...) const>
struct OnUnit<Op> {
    static int Call(int unitIndex, Args... args)
    {
        const Unit* unit = Unit::GetInstance(unitIndex);
        return unit ? (unit->*Op)(args...) : 0;
    }
};

}  // namespace

// The Coordinate sections of the marks: the section's name, whether it is the
// model's insert order, the step's traces and its trace numbers.
const C::CoordRead C::kMarkOrderRead{"PriSetMarkSeqOrderData", "MarkSeq&OrderData PrgOK0",
                                     "MarkSeq&OrderData PrgOK1", true, "MARK", 5455, 5494, 5543};
// The order and sequence rows of the duplicate pass share step and trace numbers; only the order
// row puts the model into the section name.
const C::CoordRead C::kDupMarkOrderRead{"PriSetDupMarkSeqOrderData", "DuplicateMarkSeq&OrderData PrgOK0",
                                        "DuplicateMarkSeq&OrderData PrgOK1", true, "MARK", 5693, 5727, 5812};
const C::CoordRead C::kDupMarkSeqRead{"PriSetDupMarkSeqOrderData", "DuplicateMarkSeq PrgOK0",
                                      "DuplicateMarkSeq PrgOK1", false, "MARK", 5693, 5727, 5812};
const C::CoordRead C::kPriorityRead{"PriSetPriorityMarkOrderData", "PriorityOrderData PrgOK0",
                                    "PriorityOrderData PrgOK1", true, "MARK", 5932, 5971, 6020};
const C::CoordRead C::kMarkSeqRead{"PriSetMarkSeqData", "PriSetMarkSeqData NoMrkSeq", "PriSetMarkSeqData PrgOK2",
                                   false, "MARK", 6127, 6166, 6215};
const C::CoordRead C::kGroupOrderRead{"PriSetMarkGroupSeqOrderData", "MarkGroupSeq&OrderData PrgOK0",
                                      "MarkGroupSeq&OrderData PrgOK1", true, "MARKGROUP", 13263, 13301, 13349};
const C::CoordRead C::kGroupSeqRead{"PriSetMarkGroupSeqData", "PriSetMarkGroupSeqData PrgOK0",
                                    "PriSetMarkGroupSeqData PrgOK1", false, "MARKGROUP", 13460, 13498, 13547};

// Builds COORDINATE, the side, the model only when insertOrder is set, the row's name and the
// suffix. Side 1 is BOTTOM and any other side is TOP. With side 0 and model M1, kMarkOrderRead
// gives COORDINATE.TOP.M1.MARK and kMarkSeqRead gives COORDINATE.TOP.MARK.
std::string CCooCoreCreSeqData::CoordSection(int16_t side, const char* model, const CoordRead& row,
                                             const char* suffix)
{
    std::string s = side == 1 ? "COORDINATE.BOTTOM." : "COORDINATE.TOP.";
    if (row.insertOrder) s += std::string(model ? model : "") + ".";
    return s + row.name + (suffix ? suffix : "");
}

// Reads, opens, passes to op and closes one Coordinate section as PriReadPinCoordSection does, but
// never as essential and always under the mark-sequence codes. The row's absent traces go to the
// handler for a missing block or missing data.
int CCooCoreCreSeqData::PriReadCoordSection(int32_t job, int16_t side, const char* model, const CoordRead& row,
                                            const std::function<int(int32_t data, ErrRec* rec)>& op, ErrRec* rec,
                                            const char* suffix)
{
    const std::string section = CoordSection(side, model, row, suffix);
    int32_t block = 0;
    if (!JobIfReadBlock(job, kCoordinateKind, "Coordinate", section.c_str(), &block, rec))
        return HandleAccessError(IsAbsentBlock(rec), "KncJobReadBlock", 0, row.step, row.readLine, Finding::NoCode,
                                 Finding::JobMarkSeqRead, 0, nullptr, rec, nullptr, row.absentBlockTrace);
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec))
        return HandleAccessError(IsAbsentData(rec), "KncJobLocalCreateData", 0, row.step, row.createLine, Finding::NoCode,
                                 Finding::JobMarkSeqCreate, 0, nullptr, rec, nullptr, row.absentDataTrace);
    // The data is closed even after op fails, into closeRec so that rec keeps op's error. Op's
    // failure is returned before any close failure is reported.
    const int done = op(data, rec);
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    if (!done) return 0;
    if (!closed) return HandleCloseDataError(row.step, row.closeLine, Finding::JobMarkSeqClose, rec, &closeRec);
    return 1;
}

// Reads the mark-group order section into new group data, then the group sequence section, then
// runs the three table steps. The first failure stops it with its own trace.
int CCooCoreCreSeqData::PriMarkGroupSeq(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    ChkTrace("PriMarkGroupSeq START");
    CUnitCoreMarkGroupSeq* groups = CUnitCoreMarkGroupSeq::GetInstance(m_index);
    if (!groups) return ChkTrace("PriMarkGroupSeq PrgNG1"), 0;
    using Op = int (CUnitCoreMarkGroupSeq::*)(ErrRec*);
    if (!PriReadCoordSection(job, side, model, kGroupOrderRead,
                             [&](int32_t data, ErrRec* e) { return groups->CreateMarkGroupData(data, e); }, rec))
        return ChkTrace("PriMarkGroupSeq PrgNG1"), 0;
    if (!PriReadCoordSection(job, side, model, kGroupSeqRead,
                             [&](int32_t data, ErrRec* e) { return groups->SetMarkGroupSeqData(data, e); }, rec))
        return ChkTrace("PriMarkGroupSeq PrgNG2"), 0;
    // The steps after the reading, each with its failure trace.
    static const struct {
        Op op;
        const char* failed;
    } kSteps[] = {
        {&CUnitCoreMarkGroupSeq::SetMarkGrUseFlag, "PriMarkGroupSeq PrgNG3"},
        {&CUnitCoreMarkGroupSeq::SetMarkGrRefMarkIndex, "PriMarkGroupSeq PrgNG4"},
        {&CUnitCoreMarkGroupSeq::CheckMarkGrGFMarkArrange, "PriMarkGroupSeq PrgNG5"},
    };
    for (const auto& step : kSteps)
        if (!(groups->*step.op)(rec)) return ChkTrace(step.failed), 0;
    ChkTrace("PriMarkGroupSeq END");
    return 1;
}

// ---- Marks ----------------------------------------------------------------------------------

int CCooCoreCreSeqData::PriMarkSeq(int32_t job, int16_t side, const char* model, int anySeq, int32_t paired,
                                   ErrRec* rec)
{
    // A step of the marks: its operation and the trace of its failure.
    struct MarkStep {
        // A member of this creator that takes the shared MarkBuild, so that the reading steps and
        // the later steps can each sit in one table.
        int (C::*op)(MarkBuild& b, ErrRec* rec);
        const char* failed;
    };
    ChkTrace("PriMarkSeq START");
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    if (!module || !marks) return ChkTrace("PriMarkSeq PrgNG1"), 0;
    // The use-flag type starts at 0 and is set from PriGetUseFlagType before the steps that read
    // it.
    MarkBuild b{job, side, model, 0, marks};
    const bool dup = module->GetDupSeqMode() == 1;
    // Order data comes first, then the priority marks, then the sequence; in duplicate-sequence
    // mode the first step is swapped.
    static const MarkStep kReading[] = {
        {&C::PriSetMarkSeqOrderData, "PriMarkSeq PrgNG1"},
        {&C::PriSetPriorityMarkOrderData, "PriMarkSeq PrgNG1-2"},
        {&C::PriSetMarkSeqData, "PriMarkSeq PrgNG2"},
    };
    for (const MarkStep& step : kReading) {
        const bool first = &step == &kReading[0];
        // The first entry is found by its address. With dup mode 1 it runs
        // PriSetDupMarkSeqOrderData instead and fails with the _Dup trace.
        const auto op = first && dup ? &C::PriSetDupMarkSeqOrderData : step.op;
        if (!(this->*op)(b, rec)) return ChkTrace(first && dup ? "PriMarkSeq PrgNG1_Dup" : step.failed), 0;
    }
    uint32_t kind = 0;
    // A failed module-kind read stops the marks with PrgNG13.
    if (!module->GetProgModuleKind(&kind, rec)) return ChkTrace("PriMarkSeq PrgNG13"), 0;
    b.useFlagType = PriGetUseFlagType(anySeq, paired);
    // Type 1 without pairing ends with the L-mark count, which reads the order and sequence
    // sections again. The backup pins and every later step are left out.
    if (b.useFlagType == 1 && paired != 1) return GetLMarkSeqNum(b, rec);
    // Backup pins are read before the use flags and references are set.
    if (!PriMarkSeqBackupPins(b.job, b.side, b.model, rec)) return 0;
    // Later steps run in this order; each failure stops the marks with its own trace and skips the
    // rest.
    static const MarkStep kAfter[] = {
        {&C::PriSetUseFlag, "PriMarkSeq PrgNG3"},
        {&C::PriRefMrkIndex, "PriMarkSeq PrgNG4"},
        {&C::PriCheckFMarkArrange, "PriMarkSeq PrgNG5"},
        {&C::PriCheckGFMarkArrange, "PriMarkSeq PrgNG6"},
        {&C::PriCheckOPMarkArrage, "PriMarkSeq PrgNG11"},
        {&C::PriSetMarkPartData, "PriMarkSeq PrgNG7"},
    };
    for (const MarkStep& step : kAfter)
        if (!(this->*step.op)(b, rec)) return ChkTrace(step.failed), 0;
    ChkTrace("PriMarkSeq END");
    return 1;
}

// Returns 0 for any sequence run. Otherwise it returns 1 unless the engine module is 1, both units
// exist, the head type reads as neither 0 nor 101, and paired is not 1. In that case L-mark level
// 1 gives 3, level 2 gives 2 and any other level gives 1. Example: module 1, head 5, paired 0 and
// level 2 return 2.
int CCooCoreCreSeqData::PriGetUseFlagType(int anySeq, int32_t paired)
{
    if (anySeq == 1) return 0;
    int module = 0;
    GetEngineModuleNo(&module);
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t head = 0;
    // Head-type errors go to a local record and leave the caller's rec untouched.
    ErrRec e;
    if (module != 1 || !unit || !marks || !unit->GetProgHeadType1(&head, &e) || head == 101 || head == 0 ||
        paired == 1)
        return 1;
    const int level = marks->GetLMarkLevel();
    return level == 1 ? 3 : level == 2 ? 2 : 1;
}

int CCooCoreCreSeqData::PriSetMarkSeqOrderData(MarkBuild& b, ErrRec* rec)
{
    return PriReadCoordSection(b.job, b.side, b.model, kMarkOrderRead,
                               [&](int32_t data, ErrRec* e) { return b.marks->CreateMarkData(data, e); }, rec);
}

int CCooCoreCreSeqData::PriSetPriorityMarkOrderData(MarkBuild& b, ErrRec* rec)
{
    int module = 0;
    GetEngineModuleNo(&module);
    // The engine module number is written with at least two digits. Module 3 gives suffix 03 and
    // section COORDINATE.TOP.M1.MARK03 for side 0 and model M1; module 123 gives 123.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d", module);
    return PriReadCoordSection(b.job, b.side, b.model, kPriorityRead,
                               [&](int32_t data, ErrRec* e) { return b.marks->SetPriorityMarkData(data, e); }, rec,
                               suffix);
}

int CCooCoreCreSeqData::PriSetMarkSeqData(MarkBuild& b, ErrRec* rec)
{
    return PriReadCoordSection(b.job, b.side, b.model, kMarkSeqRead,
                               [&](int32_t data, ErrRec* e) { return b.marks->SetMarkSeqData(data, e); }, rec);
}

// Steps through states over one duplicate work record. State 0 counts the order data. State 1
// counts the sequence data and then either moves on to 2 or clears the counts and goes back to 0.
// State 2 creates the mark data from the order section and returns 1. Any read that returns 0
// returns 0.
int CCooCoreCreSeqData::PriSetDupMarkSeqOrderData(MarkBuild& b, ErrRec* rec)
{
    // One work record carries the counts across every pass of the loop.
    DupSeqMarkWork work;
    InitDupSeqMarkWork(&work);
    int state = 0;
    for (;;) {
        bool absent = false;
        // An absent section or data ends the step with 1.
        auto read = [&](const CoordRead& row, const std::function<int(int32_t, ErrRec*)>& op) {
            bool ran = false;
            const int answer = PriReadCoordSection(b.job, b.side, b.model, row,
                                                   [&](int32_t data, ErrRec* e) {
                                                       ran = true;
                                                       return op(data, e);
                                                   },
                                                   rec);
            absent = !ran;
            return answer;
        };
        if (state == 0) {
            if (!read(kDupMarkOrderRead, [&](int32_t d, ErrRec* e) { return b.marks->DupSeqCntMarkOrderData(d, &work, e); }))
                return 0;
            if (absent) return 1;
            state = 1;
        } else if (state == 1) {
            if (!read(kDupMarkSeqRead, [&](int32_t d, ErrRec* e) { return b.marks->DupSeqCountMarkSeqData(d, &work, e); }))
                return 0;
            if (absent) return 1;
            if (work.words[kDupFinished]) {
                ChkTrace("DupSeqCountMarkSeqData OK");
                state = 2;
            } else {
                ChkTrace("DupSeqCountMarkSeqDataContinue");
                // Another count pass follows: the first-pass word is zeroed and the counts are
                // cleared before state 0 reads the order data again.
                work.words[kDupFirstPass] = 0;
                ClearCount(&work);
                state = 0;
            }
        } else {
            // Creation ignores absent: whenever the read returns nonzero, the step ends with 1.
            if (!read(kDupMarkOrderRead,
                      [&](int32_t d, ErrRec* e) { return b.marks->DuplicateSeqCreateMarkData(d, &work, e); }))
                return 0;
            ChkTrace("DuplicateMarkSeq&OrderData END");
            return 1;
        }
    }
}

// Reads the order and sequence sections again and has the mark unit count the L marks. A failed
// read traces PrgNG1 and a failed count traces PrgNG2.
int CCooCoreCreSeqData::GetLMarkSeqNum(MarkBuild& b, ErrRec* rec)
{
    ChkTrace("GetLMarkSeqNum START");
    if (!PriSetMarkSeqOrderData(b, rec) || !PriSetMarkSeqData(b, rec)) return ChkTrace("GetLMarkSeqNum PrgNG1"), 0;
    if (!b.marks->CountLMarkNum(rec)) return ChkTrace("GetLMarkSeqNum PrgNG2"), 0;
    return 1;
}

// ---- Use flags and references ------------------------------------------------------------------

int CCooCoreCreSeqData::PriSetUseFlag(MarkBuild& b, ErrRec* rec)
{
    CUnitCoreMarkSeq& m = *b.marks;
    // The type is handed to the place and mark settings; types 2 and 3 leave out the glue and pair
    // settings.
    const int t = b.useFlagType;
    if (!m.SetUseFlagByPlace(t, rec)) return ChkTrace("PriSetUseFlag ERR1"), 0;
    if (!m.SetUseFlagByInspection(rec)) return ChkTrace("PriSetUseFlag ERR2_isp"), 0;
    // Glue and pair failures share the ERR2 trace with the final mark settings.
    if (t != 2 && t != 3 && (!m.SetUseFlagByGlue(rec) || !PriSetUseFlagByPair(b.job, b.side, b.model, rec)))
        return ChkTrace("PriSetUseFlag ERR2"), 0;
    if (!m.SetUseFlagBySldIsp(rec)) return ChkTrace("PriSetUseFlag ERR2_sldisp"), 0;
    // The L and F flags from the marks come before the typed mark flags; if the first call fails,
    // the second does not run.
    if (!m.SetLFUseFlagByMark() || !m.SetUseFlagByMark(t, rec)) return ChkTrace("PriSetUseFlag ERR2"), 0;
    return 1;
}

// Sets reference mark indexes on the place unit held by this creator, then on the mark, glue,
// inspection and solder inspection units. A missing unit counts as a failure, and place and mark
// share the PrgNG1 trace.
int CCooCoreCreSeqData::PriRefMrkIndex(MarkBuild& b, ErrRec* rec)
{
    if (!m_place || !m_place->SetRefMarkIndex(m_traceHandle, rec)) return ChkTrace("PriRefMrkIndex PrgNG1"), 0;
    if (!b.marks->SetRefMarkIndex(m_traceHandle, rec)) return ChkTrace("PriRefMrkIndex PrgNG1"), 0;
    CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_index);
    if (!glue || !glue->SetRefMarkIndex(m_traceHandle, rec)) return ChkTrace("PriRefMrkIndex PrgNG2"), 0;
    CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::GetInstance(m_index);
    if (!isp || !isp->SetRefMarkIndex(rec)) return ChkTrace("PriRefMrkIndex PrgNG3"), 0;
    CUnitCoreSolderInspectionSeq* sld = CUnitCoreSolderInspectionSeq::GetInstance(m_index);
    if (!sld || !sld->SetRefMarkIndex(rec)) return ChkTrace("PriRefMrkIndex PrgNG4"), 0;
    return 1;
}

// ---- Arrangement of the reference marks --------------------------------------------------------

int CCooCoreCreSeqData::PriArrangeVerdict(CUnitCoreMarkSeq& marks, const int16_t* refs, bool forceFew, int fewMax,
                                          int* answer, int* count, ErrRec* rec)
{
    MarkPointSet points;
    int k = 0;
    for (int s = 0; s < 4; ++s) {
        if (refs[s] == -1) continue;
        if (!marks.GetProgMarkPosX(refs[s], &points.X[s], rec)) return ChkTrace("!!!!! PriCheckFMarkArng PosX"), 0;
        if (!marks.GetProgMarkPosY(refs[s], &points.Y[s], rec)) return ChkTrace("!!!!! PriCheckFMarkArng PosY"), 0;
        ++k;
    }
    *count = k;
    *answer = 0;
    // References 3, -1, 7, -1 with fewMax 1 give count 2, so the two-point test decides.
    if (k <= fewMax) return 1;
    if (forceFew && k <= 2) *answer = kPointsCoincide;
    else if (k == 2) *answer = ChkTwoPointsSame(points);
    else if (k == 3) *answer = ChkThreePointsOnLine(points);
    else if (k == 4) *answer = ChkFourPointsOnLine(points);
    return 1;
}

// The finding's detail packs both numbers as answer - 1 + 10 × count, so an answer of 2 from three
// points gives 31.
int CCooCoreCreSeqData::PriReportArrangement(int answer, int count, ErrRec* rec)
{
    ChkTrace("!!!!! Disable Revise Mark");
    ErrSet(rec, Finding::JobRefMarkArrangement, static_cast<uint32_t>(answer - 1 + 10 * count));
    return ReportErrorNGNoArg("PriCheckFMarkArrange", rec);
}

// With fewMax 1 a single reference is never reported. Only the coinciding and on-line answers are
// traced with their count and reported; any other answer passes.
int CCooCoreCreSeqData::PriAllSeqFMarkArrangeCheck(CUnitCoreMarkSeq& marks, const int16_t* refs, ErrRec* rec)
{
    int answer = 0, count = 0;
    if (!PriArrangeVerdict(marks, refs, false, 1, &answer, &count, rec)) return 0;
    if (answer != kPointsCoincide && answer != kPointsOnLine) return 1;
    char line[64];
    std::snprintf(line, sizeof line, "Inspect:TotalMark,ChkResult %d %d", count, answer);
    ChkTrace(line);
    return PriReportArrangement(answer, count, rec);
}

namespace {

// The sequences whose reference marks the arrangement test walks: their
// total, their reference indexes and the traces of a failed read.
struct SeqArrangePass {
    // Unit calls wrapped by OnUnit, so a missing unit reads as a failed total or reference read.
    int (*total)(int unitIndex, int16_t*, ErrRec*);
    int (*refs)(int unitIndex, int, int16_t*, int16_t*, int16_t*, int16_t*, ErrRec*);
    const char* failed[3];  // total, references, arrangement
};

// The place, glue and inspection sequences are checked in this order.
constexpr SeqArrangePass kSeqArrangePasses[] = {
    {OnUnit<&CUnitCorePlaceSeq::GetProgTotalPlaceSeq>::Call, OnUnit<&CUnitCorePlaceSeq::GetProgRefMarkIndex>::Call,
     {"!!!!! PriCheckPlaceFMark Err1", "!!!!! PriCheckPlaceFMark Err2", "!!!!! PriCheckPlaceFMark Err3"}},
    {OnUnit<&CUnitCoreGlueSeq::GetProgTotalGlueSeq>::Call, OnUnit<&CUnitCoreGlueSeq::GetProgRefMarkIndex>::Call,
     {"!!!!! PriCheckGlueFMark Err1", "!!!!! PriCheckGlueFMark Err2", "!!!!! PriCheckGlueFMark Err3"}},
    {OnUnit<&CUnitCoreInspectionSeq::GetProgTotalInspectionSeq>::Call,
     OnUnit<&CUnitCoreInspectionSeq::GetProgRefMarkIndex>::Call,
     {"!!!!! PriCheckInspFMark Err1", "!!!!! PriCheckInspFMark Err2", "!!!!! PriCheckInspFMark Err3"}},
};

}  // namespace

// For each pass and each of its sequences, reads the four reference indexes and checks their
// arrangement. A failed total read, a failed reference read or a reported arrangement that returns
// 0 stops it with that pass's trace.
int CCooCoreCreSeqData::PriCheckFMarkArrange(MarkBuild& b, ErrRec* rec)
{
    for (const SeqArrangePass& pass : kSeqArrangePasses) {
        int16_t n = 0;
        if (!pass.total(m_index, &n, rec)) return ChkTrace(pass.failed[0]), 0;
        for (int i = 0; i < n; ++i) {
            int16_t refs[4];
            if (!pass.refs(m_index, i, &refs[0], &refs[1], &refs[2], &refs[3], rec)) return ChkTrace(pass.failed[1]), 0;
            if (!PriAllSeqFMarkArrangeCheck(*b.marks, refs, rec)) return ChkTrace(pass.failed[2]), 0;
        }
    }
    return 1;
}

// Checks every mark whose type starts with one of kinds. A failed type read is traced and the loop
// goes on. The first coinciding or on-line verdict is reported at once and its result returned.
int CCooCoreCreSeqData::PriCheckMarkKindArrange(MarkBuild& b, const char* kinds, bool forceFew, ErrRec* rec)
{
    CUnitCoreMarkSeq& marks = *b.marks;
    int16_t n = 0;
    if (!marks.GetProgTotalMarkSeq(&n, rec)) return 0;
    int ok = 1;
    for (int i = 0; i < n; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks.GetProgMarkType(i, type, rec)) {
            ChkTrace("SetMarkType RetFalse2");
            ok = 0;
            continue;
        }
        // The empty-type test comes first because strchr finds the terminating zero, so an empty
        // type would otherwise match any kinds.
        if (!type[0] || !std::strchr(kinds, type[0])) continue;
        int16_t refs[4];
        int answer = 0, count = 0;
        ok = marks.GetProgRefMarkIndex(i, &refs[0], &refs[1], &refs[2], &refs[3], rec) &&
             PriArrangeVerdict(marks, refs, forceFew, forceFew ? 0 : 1, &answer, &count, rec);
        if (!ok) continue;
        if (answer == kPointsCoincide || answer == kPointsOnLine) return PriReportArrangement(answer, count, rec);
    }
    return ok;
}

int CCooCoreCreSeqData::PriCheckGFMarkArrange(MarkBuild& b, ErrRec* rec)
{
    // Covers marks of type F, f or Y, where one or two references are always reported; for
    // example, references 2, 5, -1, -1 give count 2 and a report.
    return PriCheckMarkKindArrange(b, "FfY", true, rec);
}

int CCooCoreCreSeqData::PriCheckOPMarkArrage(MarkBuild& b, ErrRec* rec)
{
    // Covers marks of type N or n, which get the full geometry test from two references on; a
    // single reference passes.
    return PriCheckMarkKindArrange(b, "Nn", false, rec);
}

// ---- Mark part data -----------------------------------------------------------------------------

// One kind of mark part data: its distinct names, allocation, names and
// reader on the unit that holds them, its trace numbers and the use-flag
// types that pass it over.
struct CCooCoreCreSeqData::MarkPartRow {
    // Trace texts for the step, for the case of no marks, and for the row's failure in
    // PriSetMarkPartData; step also goes to the error handlers.
    const char* step;
    const char* none;
    const char* failed;
    // Count gives the number of distinct names, alloc is called once with the trace handle before
    // any name, name fetches name i, and read takes the opened data of name i.
    int (*count)(int unitIndex, int16_t*, ErrRec*);
    int (*alloc)(int unitIndex, int16_t, ErrRec*);
    int (*name)(int unitIndex, int, char*, ErrRec*);
    int (*read)(int unitIndex, int16_t, int32_t, int, ErrRec*);
    unsigned readLine, dataLine, closeLine;
    unsigned skippedBy;  // bit t: passed over with the use-flag type t
};

namespace {

using MS = CUnitCoreMarkSeq;
using GS = CUnitCoreGlueSeq;
// Builds a bit mask of the listed types: {2, 3} gives binary 1100, which is 12.
constexpr unsigned UseFlagTypes(std::initializer_list<int> types)
{
    unsigned mask = 0;
    for (int t : types) mask |= 1u << t;
    return mask;
}

// The rows run in this order: BS marks, passed over with type 3; L marks, never passed over; G
// marks from the glue unit, passed over with types 2 and 3; F marks, never passed over.
constexpr C::MarkPartRow kMarkParts[] = {
    {"PriSetBSMarkData", "PriSetBSMarkData NoBsMark", "PriMarkSeq PrgNG7", OnUnit<&MS::GetProgDiffBSMarkName>::Call,
     OnUnit<&MS::AllocBSMarkMono>::Call, OnUnit<&MS::GetProgBSMarkName>::Call, OnUnit<&MS::SetBSMarkData>::Call,
     6600, 6631, 6678, UseFlagTypes({3})},
    {"PriSetLMarkData", "PriSetLMarkData NoLMark", "PriMarkSeq PrgNG8", OnUnit<&MS::GetProgDiffLMarkName>::Call,
     OnUnit<&MS::AllocLMarkMono>::Call, OnUnit<&MS::GetProgLMarkName>::Call, OnUnit<&MS::SetLMarkData>::Call,
     6802, 6833, 6880, 0},
    {"PriSetGMarkData", "PriSetGMarkData NoGMark", "PriMarkSeq PrgNG9", OnUnit<&GS::GetProgDiffGMarkName>::Call,
     OnUnit<&GS::AllocGMarkMono>::Call, OnUnit<&GS::GetProgGMarkName>::Call, OnUnit<&GS::SetGMarkData>::Call,
     6994, 7025, 7072, UseFlagTypes({2, 3})},
    {"PriSetFMarkData", "PriSetFMarkData NoFMark", "PriMarkSeq PrgNG10", OnUnit<&MS::GetProgDiffMarkName>::Call,
     OnUnit<&MS::AllocFMarkMono>::Call, OnUnit<&MS::GetProgMarkName>::Call, OnUnit<&MS::SetFMarkData>::Call,
     7184, 7215, 7262, 0},
};

// The operations are looked at only at run time: some builds (sanitizers)
// cannot compare function addresses in a constant expression.
constexpr bool MarkPartRowsComplete()
{
    for (const C::MarkPartRow& row : kMarkParts) {
        if (!row.step || !row.none || !row.failed) return false;
        if (!std::is_constant_evaluated() && (!row.count || !row.alloc || !row.name || !row.read)) return false;
    }
    return true;
}
static_assert(MarkPartRowsComplete(), "a mark part-data row without its texts");

}  // namespace

int CCooCoreCreSeqData::PriSetMarkPartData(MarkBuild& b, ErrRec* rec)
{
    // At run time the check also covers the operation pointers that the static_assert leaves out.
    assert(MarkPartRowsComplete());
    for (const MarkPartRow& row : kMarkParts) {
        // The range test keeps the shift defined; a type outside 0 to 31 passes over no row.
        if (b.useFlagType >= 0 && b.useFlagType < 32 && (row.skippedBy >> b.useFlagType & 1u)) continue;
        if (!PriSetMarkPartRow(b, row, rec)) return ChkTrace(row.failed), 0;
    }
    return 1;
}

// Reads each distinct mark name's Mark block into the row's unit. With no names it only traces and
// succeeds; a failed name read or unit read returns 0.
int CCooCoreCreSeqData::PriSetMarkPartRow(MarkBuild& b, const MarkPartRow& row, ErrRec* rec)
{
    const char* step = row.step;
    int16_t n = 0;
    if (!row.count(m_index, &n, rec)) return 0;
    if (n == 0) {
        ChkTrace(row.none);
        ChkTrace((std::string(step) + " PrgOK0").c_str());
        return 1;
    }
    // Allocation runs once, before the first name is read.
    if (!row.alloc(m_index, m_traceHandle, rec)) return ChkTrace((std::string(step) + " PrgNG1").c_str()), 0;
    for (int i = 0; i < n; ++i) {
        char mark[CUnitCoreMarkSeq::kNameSize] = {};
        if (!row.name(m_index, i, mark, rec)) return 0;
        // Both message arguments of a failure are the mark name.
        const char* texts[] = {mark, mark};
        // A block that cannot be read is reported and the next name is read.
        int32_t block = 0;
        // The handlers' return values are not used here; both failures go on to the next name.
        if (!JobIfReadBlock(b.job, kMarkBlockKind, mark, "Mark", &block, rec)) {
            HandleReadBlockError(1, step, row.readLine, Finding::JobNoMarkBlock, Finding::JobMarkRead, 2, texts, rec);
            continue;
        }
        int32_t data = 0;
        if (!JobIfLocalCreateData(block, &data, rec)) {
            HandleCreateDataError(1, step, row.dataLine, Finding::JobNoMarkBlock, Finding::JobMarkCreate, 2, texts, rec);
            continue;
        }
        const int done = row.read(m_index, m_traceHandle, data, i, rec);
        ErrRec closeRec;
        // The data is closed whatever read returns; a close failure ends the row only when its
        // handler returns 0.
        const int closed = JobIfLocalCloseData(data, &closeRec);
        if (!done) return 0;
        if (!closed && !HandleCloseDataError(step, row.closeLine, Finding::JobMarkClose, rec, &closeRec)) return 0;
    }
    return 1;
}
