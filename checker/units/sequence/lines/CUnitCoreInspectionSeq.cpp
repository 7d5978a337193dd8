/*
 * Reads and checks two kinds of sequence lines, inspection and solder inspection, each described
 * by one line spec and four item tables (order, head, skip and rest rows) that map job item names
 * to record fields, with a gate and a finding code per row and, where set, a member setter. The
 * tables are function-local statics built on first use and returned by reference. Count limits go
 * through PriCheckMax with a per-kind limit table, and the totals report zero until record storage
 * exists. Each kind's PriCheckMovementPossible fills an IspBounds with the allowed X window and Y
 * area for a position, read from the module data of its own job area, and traces the values when
 * it refuses.
 */
#include "CUnitCoreInspectionSeq.h"

#include <cstdio>

#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "Findings.h"

namespace {

constexpr EmptyItem kMissing = EmptyItem::Missing;
// Upper gate of the ID rows: the largest 32-bit signed value, held as a double for ItemPlainRange.
constexpr double kMaxInt = 2147483647.0;

// Count limits by revision class (option off, on; 0 no limit).
constexpr SeqLimitTable kInspectionLimits = {{4000, 4000}, {2000, 4000}, {2000, 0}};
constexpr SeqLimitTable kSolderLimits = {{4000, 4000}, {0, 0}, {0, 0}};

// R(v): v rounded to 0.001 mm, half away from zero.
double Round3(double v)
{
    // Adds or subtracts 0.0005 before scaling, so truncation toward zero rounds the magnitude:
    // 2.0004 gives 2000.9, then 2000 and 2.0, while 2.0006 gives 2001.1, then 2001 and 2.001. Zero
    // takes the second branch and stays 0.
    return v > 0 ? static_cast<double>(static_cast<int64_t>((v + 0.0005) * 1000)) / 1000
                 : static_cast<double>(static_cast<int64_t>((v - 0.0005) * 1000)) / 1000;
}
int64_t Micro(double mm) { return static_cast<int64_t>(mm * 1000 + 0.5); }

// Traces the refusal text, then the Y position in thousandths of a mm as a decimal on its own
// trace line.
void TraceRefusal(const char* trace, int64_t yu)
{
    ChkTrace(trace);
    char line[48];
    std::snprintf(line, sizeof line, "%lld", static_cast<long long>(yu));
    ChkTrace(line);
}

// The X window of a width class; false for a class without a width.
bool XWindow(CUnitCoreModuleData* module, double width, double pxm, IspBounds* b)
{
    // Half of the room left when the width class is centred on the panel length pxm; pxm 300 and
    // width 212 give 44.
    const double h = (pxm - width) * 0.5;
    double off = 0;
    ErrRec e;
    // The panel stop offset shifts both edges. With no module, or a failed read, it counts as 0.
    if (!module || !module->GetProgPanelStopPosOffsetForPair(&off, &e)) off = 0;
    // Both edges are rounded to 0.001 mm and clamped to 0..pxm, so pxm 300, width 212 and offset 0
    // give 44..256. A width above pxm makes h negative, and the clamps then leave 0..pxm.
    b->minX = std::max(0.0, Round3(h + off));
    b->maxX = std::min(pxm, Round3(pxm - h + off));
    return true;
}

}  // namespace

// ---- Inspection --------------------------------------------------------------------------------

using Isp = CUnitCoreInspectionSeq;
using IR = InspectionSeqRec;

// Spec for the shared line reader. The last text is a format that takes the line number.
const SeqLineSpec Isp::kLines{"INSPECTION", JOBIF_ACCESS_INSPECTION_MODULE, JOBIF_ACCESS_INSPECTION_ORDER,
                              JOBIF_ACCESS_INSPECTION_ORDER, Finding::JobInspectionLocalError, Finding::JobInspectionLocalError, Finding::JobInspectionLocalError, Finding::JobInspectionLocalError, Finding::SeqInspectionNullData, true,
                              "INSPECTION Seq LineNum=%d"};

// Order rows: ID must be given and lie in 0..kMaxInt. InsertOrder1 has no field and is handled
// only by PriSetInsertOrder. ModuleNumber is gated to 1..32 and also passes through
// PriSetModuleNum.
const ItemTable<IR, Isp>& Isp::OrderItems()
{
    // Static constexpr rows live for the whole program, so the table returned by reference stays
    // valid across calls.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "ID", .setter = "PriSetId", .field = &IR::SeqId, .empty = kMissing,
         .gate = ItemPlainRange(0, kMaxInt), .code = Finding::SeqInspectionOrderSequenceId},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetInsertOrder", .code = Finding::SeqInspectionInsertOrder,
         .own = &Isp::PriSetInsertOrder},
        {.id = 3, .name = "ModuleNumber", .setter = "PriSetModuleNum", .field = &IR::ModuleNumber,
         .gate = ItemRange(1, 32), .code = Finding::SeqInspectionModuleNumber, .own = &Isp::PriSetModuleNum},
    };
    static const ItemTable<IR, Isp> kTable{"INSPECTION", kRows, Finding::SeqInspectionNullData, &Isp::PriItemParams};
    return kTable;
}

// Head rows carry the reference text GSQSC, 1 to 29 characters, and the Id, each with its own
// check. Neither row sets an empty kind.
const ItemTable<IR, Isp>& Isp::HeadItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSC", .setter = "PriCheckRef", .field = ItemText<&IR::Ref>(), .gate = ItemLength(1, 29),
         .code = Finding::SeqInspectionRef, .own = &Isp::PriCheckRef},
        {.id = 2, .name = "Id", .setter = "PriCheckSeqID", .field = &IR::SeqId, .code = Finding::SeqInspectionSequenceId,
         .own = &Isp::PriCheckSeqID},
    };
    static const ItemTable<IR, Isp> kTable{"INSPECTION", kRows, Finding::SeqInspectionNullData, &Isp::PriItemParams};
    return kTable;
}

// Skip row: GSQSS must be given and be 0 or 1; it is stored in Skip.
const ItemTable<IR, Isp>& Isp::SkipItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSS", .setter = "PriSetSeqSkip", .field = &IR::Skip, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqInspectionSkip},
    };
    static const ItemTable<IR, Isp> kTable{"INSPECTION", kRows, Finding::SeqInspectionNullData, &Isp::PriItemParams};
    return kTable;
}

// Rest rows: X and Y within ±2000, lighting 0..3, and the main and sub mark names of 1 to 29
// characters, both required. The two further sub marks are optional, as their gate admits length
// 0. All three sub marks also pass through PriSetMark.
const ItemTable<IR, Isp>& Isp::RestItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQX", .setter = "PriSetInspectionPosX", .field = &IR::PosX, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqInspectionPosX},
        {.id = 2, .name = "GSQY", .setter = "PriSetInspectionPosY", .field = &IR::PosY, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqInspectionPosY},
        {.id = 3, .name = "LightingPattern", .setter = "PriSetLightingPattern", .field = &IR::LightingPattern,
         .empty = kMissing, .gate = ItemRange(0, 3), .code = Finding::SeqInspectionLighting},
        {.id = 4, .name = "GSQMMSTR", .setter = "PriSetMainMark", .field = ItemText<&IR::MainMark>(),
         .empty = kMissing, .gate = ItemLength(1, 29), .code = Finding::SeqInspectionMainMark},
        {.id = 5, .name = "GSQSMSTR", .setter = "PriSetSubMark", .field = ItemText<&IR::SubMark>(),
         .empty = kMissing, .gate = ItemLength(1, 29), .code = Finding::SeqInspectionSubMark, .own = &Isp::PriSetMark},
        {.id = 6, .name = "GSQSM1STR", .setter = "PriSetSubMark1", .field = ItemText<&IR::SubMark1>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqInspectionSubMark1, .own = &Isp::PriSetMark},
        {.id = 7, .name = "GSQSM2STR", .setter = "PriSetSubMark2", .field = ItemText<&IR::SubMark2>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqInspectionSubMark2, .own = &Isp::PriSetMark},
    };
    static const ItemTable<IR, Isp> kTable{"INSPECTION", kRows, Finding::SeqInspectionNullData, &Isp::PriItemParams};
    return kTable;
}

// With kInspectionLimits the first class allows 4000 with the option off or on, the others allow
// 2000 with it off, and the third class has no limit with it on.
int Isp::CheckMaxInspectionSeq(int n, ErrRec* rec)
{
    return PriCheckMax("CheckMaxInspectionSeq", n, kInspectionLimits, rec);
}

// Each data value goes to the shared PriAddSeqData; the solder kind uses the same path.
int Isp::AddInspectionSeqData(int32_t data, ErrRec* rec) { return PriAddSeqData(data, rec); }

// A null out reports a system error and returns 0. Otherwise out gets m_total, or 0 while no
// record storage exists, and the call returns 1. The ErrRec is not used.
int Isp::GetProgTotalInspectionSeq(int16_t* out, ErrRec*) const
{
    if (!out) {
        ReportSystemError(0xEB0001, kCodes.param, kCodes.guardName, "GetProgTotalInspectionSeq", SYSERR_EXCEPTION,
                          __LINE__);
        return 0;
    }
    *out = m_records.Data() ? static_cast<int16_t>(m_total) : 0;
    return 1;
}

// Returns 1 when the position lies in both the X window and the Y inspection area, else 0 after
// tracing. Only an unsupported width class returns before b is written.
int Isp::PriCheckMovementPossible(int index, int widthClass, double pxm, double pym, double x, double y,
                                  IspBounds* b)
{
    // Index 0 is a placeholder, so the width class indexes the array directly.
    static constexpr double kWidths[] = {0, 212.0, 534.0};  // by class 1, 2
    char line[96];
    if (widthClass != 1 && widthClass != 2) {
        ChkTrace("!!!!! Isp:Unsupported Machine");
        return 0;
    }
    // The module may be null; each read below then falls back to its default.
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    XWindow(module, kWidths[widthClass], pxm, b);
    // Besides the X window, y itself must lie within 0..pym.
    const bool xOk = b->minX <= x && x <= b->maxX && 0.0 <= y && y <= pym;
    // The inspection area (always runs; sets MinY, MaxY).
    const int64_t yu = static_cast<int64_t>(y * 1000 + 0.5), pu = Micro(pym);
    // The area spans 0..602 mm unless a refusal below narrows maxY.
    b->minY = 0.0;
    b->maxY = 602.0;
    int16_t c = 2, t = 0, rv = 0;
    ErrRec e;
    // A failed read keeps conveyor mode 2 and target 0. A failed revision read leaves rv at 0,
    // which selects the non-4/6 limits.
    if (!module || !module->GetProgConveyorMode(&c, &e)) c = 2;
    if (!module || !module->GetProgTargetConveyor(&t, &e)) t = 0;
    if (module) module->GetProgModuleRevision(&rv, &e);
    bool areaOk = true;
    // Mode 2 not aimed at target 1, or mode 3 not aimed at target 2, has no area limit. Any mode
    // other than 2 or 3 faces only the 602 mm cap.
    if ((c == 2 && t != 1) || (c == 3 && t != 2)) {
        areaOk = true;
    } else if (yu > 602000) {
        TraceRefusal("!!!!! Not InspArea XW7(2)", yu);
        areaOk = false;
    } else if (c == 2) {
        // Revisions 4 and 6 use 170, 6 and 164 mm; all others use 280, 5 and 275 mm.
        const bool rev46 = rv == 4 || rv == 6;
        const int64_t big = rev46 ? 170000 : 280000, edge = rev46 ? 6000 : 5000;
        const int64_t small = rev46 ? 164000 : 275000, cap = rev46 ? 164000 : 275000;
        // Long panels, with pym at or above big, allow y up to pym minus edge: revision 0 with pym
        // 300 allows 295. Panels below small pass. In between, y is capped: pym 278 allows y up to
        // 275. maxY is narrowed only when the check refuses.
        if (pu >= big) {
            areaOk = yu <= pu - edge;
            if (!areaOk) b->maxY = pym - edge / 1000.0, TraceRefusal(rev46 ? "!!!!! Not InspArea XW7(3)" : "!!!!! Not InspArea XW7(5)", yu);
        } else {
            areaOk = pu < small || yu <= cap;
            if (!areaOk) b->maxY = cap / 1000.0, TraceRefusal(rev46 ? "!!!!! Not InspArea XW7(4)" : "!!!!! Not InspArea XW7(6)", yu);
        }
    } else if (c == 3) {
        // Mode 3 aimed at target 2 caps y at 166 mm.
        areaOk = yu <= 166000;
        if (!areaOk) b->maxY = 166.0, TraceRefusal("!!!!! Not InspArea XW7(7)", yu);
    }
    // On refusal the trace lists the width class and index, the position and panel length, then
    // both windows.
    if (xOk && areaOk) return 1;
    ChkTrace("!!! IspPos RangeOver");
    std::snprintf(line, sizeof line, "%d %d", widthClass, index);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "X,Y,OffsetX,PanelX %.3f %.3f %.3f", x, y, pxm);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "MinX,MaxX %.3f %.3f", b->minX, b->maxX);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "MinY,MaxY %.3f %.3f", b->minY, b->maxY);
    ChkTrace(line);
    return 0;
}

// ---- Solder inspection -------------------------------------------------------------------------

using Sld = CUnitCoreSolderInspectionSeq;
using SR = SldIspSeqRec;

const SeqLineSpec Sld::kLines{"SolderInspection", JOBIF_ACCESS_SOLDER_MODULE, JOBIF_ACCESS_SOLDER_ORDER,
                              JOBIF_ACCESS_SOLDER_ORDER, Finding::JobSolderLocalError, Finding::JobSolderLocalError, Finding::JobSolderLocalError, Finding::JobSolderLocalError, Finding::SeqSolderNullData, true,
                              "SolderInspection Seq LineNum=%d"};

// Same order rows as the inspection kind, with the solder finding codes; the head and skip tables
// below mirror it the same way.
const ItemTable<SR, Sld>& Sld::OrderItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "ID", .setter = "PriSetId", .field = &SR::SeqId, .empty = kMissing,
         .gate = ItemPlainRange(0, kMaxInt), .code = Finding::SeqSolderOrderSequenceId},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetInsertOrder", .code = Finding::SeqSolderInsertOrder,
         .own = &Sld::PriSetInsertOrder},
        {.id = 3, .name = "ModuleNumber", .setter = "PriSetModuleNum", .field = &SR::ModuleNumber,
         .gate = ItemRange(1, 32), .code = Finding::SeqSolderModuleNumber, .own = &Sld::PriSetModuleNum},
    };
    static const ItemTable<SR, Sld> kTable{"SolderInspection", kRows, Finding::SeqSolderNullData, &Sld::PriItemParams};
    return kTable;
}

const ItemTable<SR, Sld>& Sld::HeadItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSC", .setter = "PriCheckRef", .field = ItemText<&SR::Ref>(), .gate = ItemLength(1, 29),
         .code = Finding::SeqSolderRef, .own = &Sld::PriCheckRef},
        {.id = 2, .name = "Id", .setter = "PriCheckSeqID", .field = &SR::SeqId, .code = Finding::SeqSolderSequenceId,
         .own = &Sld::PriCheckSeqID},
    };
    static const ItemTable<SR, Sld> kTable{"SolderInspection", kRows, Finding::SeqSolderNullData, &Sld::PriItemParams};
    return kTable;
}

const ItemTable<SR, Sld>& Sld::SkipItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSS", .setter = "PriSetSeqSkip", .field = &SR::Skip, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqSolderSkip},
    };
    static const ItemTable<SR, Sld> kTable{"SolderInspection", kRows, Finding::SeqSolderNullData, &Sld::PriItemParams};
    return kTable;
}

// Unlike the inspection rest rows there is no lighting row, so the ids shift by one. The position
// rows report with SeqInspectionPosX and SeqInspectionPosY.
const ItemTable<SR, Sld>& Sld::RestItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQX", .setter = "PriSetInspectionPosX", .field = &SR::PosX, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqInspectionPosX},
        {.id = 2, .name = "GSQY", .setter = "PriSetInspectionPosY", .field = &SR::PosY, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqInspectionPosY},
        {.id = 3, .name = "GSQMMSTR", .setter = "PriSetMainMark", .field = ItemText<&SR::MainMark>(),
         .empty = kMissing, .gate = ItemLength(1, 29), .code = Finding::SeqSolderMainMark},
        {.id = 4, .name = "GSQSMSTR", .setter = "PriSetSubMark", .field = ItemText<&SR::SubMark>(),
         .empty = kMissing, .gate = ItemLength(1, 29), .code = Finding::SeqSolderSubMark, .own = &Sld::PriSetMark},
        {.id = 5, .name = "GSQSM1STR", .setter = "PriSetSubMark1", .field = ItemText<&SR::SubMark1>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqSolderSubMark1, .own = &Sld::PriSetMark},
        {.id = 6, .name = "GSQSM2STR", .setter = "PriSetSubMark2", .field = ItemText<&SR::SubMark2>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqSolderSubMark2, .own = &Sld::PriSetMark},
    };
    static const ItemTable<SR, Sld> kTable{"SolderInspection", kRows, Finding::SeqSolderNullData, &Sld::PriItemParams};
    return kTable;
}

// kSolderLimits caps only the first class, at 4000; the other classes hold 0, meaning no limit.
int Sld::CheckMaxSolderInspectionSeq(int n, ErrRec* rec)
{
    return PriCheckMax("CheckMaxSolderInspectionSeq", n, kSolderLimits, rec);
}

int Sld::AddSldIspSeqData(int32_t data, ErrRec* rec) { return PriAddSeqData(data, rec); }

// Same contract as the inspection total: 0 and a system error on a null out, else m_total, or 0
// without storage.
int Sld::GetProgTotalSolderInspectionSeq(int16_t* out, ErrRec*) const
{
    if (!out) {
        ReportSystemError(0xEB0001, kCodes.param, kCodes.guardName, "GetProgTotalSolderInspectionSeq",
                          SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    *out = m_records.Data() ? static_cast<int16_t>(m_total) : 0;
    return 1;
}

namespace {

// Limits of revision 49 by head type: Y limit L, margin m (mm); the panel break E.
struct SolderHeadLimit {
    int16_t head;
    double limit;
    int32_t margin;
};
// In each row, limit plus margin is 608 mm. A head type that is not listed finds no entry.
constexpr SolderHeadLimit kSolderHeads[] = {{302, 577.0, 31}, {303, 582.0, 26}, {304, 587.0, 21}};

}  // namespace

// Only width class 2 is supported, and the X window uses width 534.
int Sld::PriCheckMovementPossible(int index, int widthClass, double pxm, double pym, double x, double y,
                                  IspBounds* b)
{
    char line[96];
    if (widthClass != 2) {
        ChkTrace("!!!!! Isp:Unsupported Machine");
        return 0;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    XWindow(module, 534.0, pxm, b);
    const bool xOk = b->minX <= x && x <= b->maxX && 0.0 <= y && y <= pym;
    const int64_t yu = static_cast<int64_t>(y * 1000 + 0.5), pu = Micro(pym);
    b->minY = 0.0;
    b->maxY = 587.0;
    int16_t c = 2, t = 0, rv = 0, head = 0;
    ErrRec e;
    // Failed reads keep mode 2 and target 0. Revision and head stay 0 when their reads fail, which
    // matches no limit row.
    if (!module || !module->GetProgConveyorMode(&c, &e)) c = 2;
    if (!module || !module->GetProgTargetConveyor(&t, &e)) t = 0;
    if (module) module->GetProgModuleRevision(&rv, &e), module->GetProgHeadType1(&head, &e);
    bool areaOk = true;
    // Mode 2 not aimed at target 1 takes the panel length as maxY and has no area limit.
    if (c == 2 && t != 1) {
        b->maxY = pym;
    } else {
        double L = 0, E = 0;
        int32_t m = 0;
        // Only revision 49 sets the break E and, for a listed head, L, m and maxY. Otherwise L
        // stays 0, and any yu of 1 or more is refused.
        if (rv == 49) {
            E = 280.0;
            for (const SolderHeadLimit& h : kSolderHeads)
                if (h.head == head) L = h.limit, m = h.margin, b->maxY = L;
        }
        // yu is compared in thousandths with L*1000+0.5: head 302 gives 577000.5, so y up to
        // 577.000 passes.
        if (static_cast<double>(yu) > L * 1000 + 0.5) {
            TraceRefusal("!!!!! Not InspArea XW8(2)", yu);
            areaOk = false;
        } else if (c == 2) {
            const int64_t eu = Micro(E);
            if (pu >= eu) {
                b->maxY = pym - m;
                areaOk = yu <= pu - m * 1000;
                if (!areaOk) TraceRefusal("!!!!! Not InspArea XW8(3)", yu);
            } else if (pu < eu - m * 1000) {
                areaOk = true;
            } else {
                b->maxY = E - m;
                areaOk = yu <= eu - m * 1000;
                if (!areaOk) TraceRefusal("!!!!! Not InspArea XW8(4)", yu);
            }
        }
    }
    // A refusal traces the width class and index, then only the Y window.
    if (xOk && areaOk) return 1;
    ChkTrace("!!! IspPos RangeOver");
    std::snprintf(line, sizeof line, "%d %d", widthClass, index);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "MinY,MaxY %.3f %.3f", b->minY, b->maxY);
    ChkTrace(line);
    return 0;
}
