// The getters of the glue unit and its glue-check mark data.
#include <cstdio>
#include <cstring>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "SeqPanelPos.h"
#include "Findings.h"

using Unit = CUnitCoreGlueSeq;

// Runs three checks in order. A null output or record gets a system error, because no record can
// carry it. Missing storage sets SeqGlueNoData. An index outside [0, m_total) sets SeqGlueBadIndex
// and traces the details. Callers return 0 whenever this yields nullptr.
const GlueSeqRec* Unit::PriGuard(const char* name, int i, const void* out, ErrRec* rec) const
{
    if (!out || !rec) {
        ReportSystemError(0xEB0001, Finding::SeqGlueBadParam, m_className, name, SYSERR_EXCEPTION, __LINE__);
        return nullptr;
    }
    char line[64];
    if (!m_records.Data()) {
        std::snprintf(line, sizeof line, "CUnitCoreGlueSeq %lu", static_cast<unsigned long>(__LINE__));
        ChkTrace(line);
        ChkTrace("Null Data Object");
        ErrSet(rec, Finding::SeqGlueNoData, 0);
        return nullptr;
    }
    if (i < 0 || i >= m_total) {
        ChkTrace("ChkParam:[Index Range Error]");
        // The index is printed unsigned, so -1 shows up as a large number.
        std::snprintf(line, sizeof line, "   Index:[%u]", static_cast<unsigned>(i));
        ChkTrace(line);
        std::snprintf(line, sizeof line, "   %s", name);
        ChkTrace(line);
        std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
        ChkTrace(line);
        ErrSet(rec, Finding::SeqGlueBadIndex, 0);
        return nullptr;
    }
    return m_records.At(i);
}

// The record is ignored. With no storage the total is 0, whatever m_total holds.
int Unit::GetProgTotalGlueSeq(int16_t* out, ErrRec*) const
{
    if (!out) {
        ReportSystemError(0xEB0001, Finding::SeqGlueBadParam, m_className, "GetProgTotalGlueSeq", SYSERR_EXCEPTION,
                          __LINE__);
        return 0;
    }
    *out = m_records.Data() ? static_cast<int16_t>(m_total) : 0;
    return 1;
}

ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgBoardNum, int16_t, r->BoardNum)
ZEP_RECORD_TEXT_GETTER(Unit, GlueSeqRec, GetProgRef, Ref)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgGluePosZ, double, r->PosZ)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgHeightOffset, double, r->HeightOffset)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgOffsetZ, double, r->OffsetZ)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgGlueSeqType, int32_t, r->Type)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgGlueTime, int32_t, r->GlueTime * 10)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgApplyCheck, int16_t, r->ApplyCheck)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgHolderNum, int16_t, r->HolderNum)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgSeqId, int32_t, r->Id)
ZEP_RECORD_VALUE_GETTER(Unit, GlueSeqRec, GetProgPaintDiameterIdx, int16_t, r->PaintDiameterIdx)

int Unit::PriPanelPos(const GlueSeqRec& r, double* x, double* y, ErrRec* rec)
{
    // Gathers the board offset, the ideal panel size and the rotation, then lets SeqPanelPos
    // convert the position for the side given by job area parity. Any failed read returns 0. A
    // conversion that SeqPanelPos refuses is reported as "impossible value".
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    double bx = 0, by = 0, w = 0, h = 0;
    int16_t rotation = 0;
    if (!board || !module) return 0;
    // Board 0 takes no offset.
    if (r.BoardNum != 0 &&
        (!board->GetProgBoardLocX(r.BoardNum, &bx, rec) || !board->GetProgBoardLocY(r.BoardNum, &by, rec)))
        return 0;
    if (!board->GetProgIdealPanelSizeX(&w, rec) || !board->GetProgIdealPanelSizeY(&h, rec)) return 0;
    if (!module->GetProgPnlRotation(&rotation, rec)) return 0;
    if (!SeqPanelPos(m_eOwnJobArea % 2, rotation, r.PosX, r.PosY, bx, by, w, h, x, y)) {
        SetErrorText("GetProgGluePos", __LINE__, Finding::SeqBadParam, "impossible value", rec);
        return 0;
    }
    return 1;
}

int Unit::GetProgGluePosX(int i, double* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgGluePosX", i, out, rec);
    double y = 0;
    // Both coordinates are computed and the other one is thrown away. The Y getter below works the
    // same way.
    return r ? PriPanelPos(*r, out, &y, rec) : 0;
}

int Unit::GetProgGluePosY(int i, double* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgGluePosY", i, out, rec);
    double x = 0;
    return r ? PriPanelPos(*r, &x, out, rec) : 0;
}

// Maps the needle's stroke height to a carrying height. Example: stroke 2 gives 8.0, while stroke
// 0 or 5 falls to the first table entry, 4.0.
int Unit::GetProgCarryingHeight(int i, double* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgCarryingHeight", i, out, rec);
    if (!r) return 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t stroke = 0;
    if (!module || !module->GetProgStrokeHeight(PriNeedle(*r), &stroke, rec)) {
        ChkTrace("GetProgCarryingHeight ERR0");
        return 0;
    }
    // Stroke height 1, 2, 3; any other value 4.0 mm.
    static constexpr double kHeights[] = {4.0, 6.0, 8.0, 12.0};
    *out = kHeights[stroke >= 1 && stroke <= 3 ? stroke : 0];
    return 1;
}

namespace {

// Returns 0 so that callers can return its result directly after a wrong-type request.
int NotOfType(const char* what, int i, ErrRec* rec)
{
    char line[64];
    std::snprintf(line, sizeof line, "%u is not %s", static_cast<unsigned>(i), what);
    ChkTrace(line);
    ErrSet(rec, Finding::SeqGlueBadIndex, 0);
    return 0;
}

}  // namespace

int Unit::GetProgLineLength(int i, double* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgLineLength", i, out, rec);
    if (!r) return 0;
    // Only Type 3 sequences carry a line length. Any other type is refused.
    if (r->Type != 3) return NotOfType("GlueLine Seq", i, rec);
    *out = r->LineLength;
    return 1;
}

int Unit::GetProgLineDirection(int i, double* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgLineDirection", i, out, rec);
    if (!r) return 0;
    if (r->Type != 3) return NotOfType("GlueLine Seq", i, rec);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t rotation = 0;
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    if (rotation < 0 || rotation > 3) {
        SetErrorText("GetProgLineDirection", __LINE__, Finding::SeqBadParam, "impossible value", rec);
        return 0;
    }
    // Adds 90 degrees per rotation step and wraps once. Example: 300 at rotation 1 gives 390, then
    // 30. The result stays below 360 only while the sum is under 720.
    double d = r->LineDirection + rotation * 90;
    if (d >= 360) d -= 360;
    *out = d;
    return 1;
}

int Unit::GetProgGlueCheckMarkNameIndex(int i, int16_t* out, ErrRec* rec)
{
    const GlueSeqRec* r = PriGuard("GetProgGlueCheckMarkNameIndex", i, out, rec);
    if (!r) return 0;
    // PriTakesPartInMarks decides which sequences may report a glue-check mark index.
    if (!PriTakesPartInMarks(*r)) return NotOfType("GlueCheck Seq", i, rec);
    *out = r->GMarkIdx;
    return 1;
}

int Unit::GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    // Passes a to the guard only when all four outputs are set, so a null in any of them takes the
    // system-error path.
    const GlueSeqRec* r = PriGuard("GetProgRefMarkIndex", i, a && b && c && d ? a : nullptr, rec);
    if (!r) return 0;
    *a = r->RefMarkIdx[0], *b = r->RefMarkIdx[1], *c = r->RefMarkIdx[2], *d = r->RefMarkIdx[3];
    return 1;
}

int Unit::GetProgRefMarkBoardNum(int i, char* main, char* sub, char* sub1, char* sub2, int16_t* board, ErrRec* rec)
{
    const bool outs = main && sub && sub1 && sub2 && board;
    const GlueSeqRec* r = PriGuard("GetProgRefMarkBoardNum", i, outs ? main : nullptr, rec);
    if (!r) return 0;
    // Each name is copied into a 32-character buffer, so the caller's buffers must hold that many.
    CopyItemText(main, 32, r->MainMark);
    CopyItemText(sub, 32, r->SubMark);
    CopyItemText(sub1, 32, r->SubMark1);
    CopyItemText(sub2, 32, r->SubMark2);
    *board = r->BoardNum;
    return 1;
}

// ---- Glue-check marks ---------------------------------------------------------------------

int Unit::GetProgDiffGMarkName(int16_t* out, ErrRec*) const
{
    // m_diffMarks is copied out as it stands, and the record is not used.
    if (!out) {
        ReportSystemError(0xEB0001, Finding::MarkNullData, m_className, "GetProgDiffGMarkName", SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    *out = m_diffMarks;
    return 1;
}

int Unit::GetProgGMarkName(int slot, char* out, ErrRec* rec) const
{
    if (!out || !rec) {
        ReportSystemError(0xEB0001, Finding::SeqGlueBadParam, m_className, "GetProgGMarkName", SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    // The slot is bounded by kMarkSlots, not by m_diffMarks, so names can be read even for slots
    // that have no mark record.
    if (slot < 0 || slot >= kMarkSlots) {
        ErrSet(rec, Finding::MarkBsSlot, 0);
        return 0;
    }
    CopyItemText(out, 32, m_markNames[slot]);
    return 1;
}

// Slots at or beyond m_diffMarks yield nullptr, and callers must test for it.
const GlueMarkRec* Unit::MarkData(int slot) const { return slot < m_diffMarks ? m_marks.At(slot) : nullptr; }

// Drops the previous mark records first. A zero count then succeeds with no storage. Otherwise it
// takes m_diffMarks records from the program area, each set up by InitGlueMarkRec. A failed take
// sets SeqGlueNoMemory. Every path traces its outcome under traceId.
int Unit::AllocGMarkMono(int16_t traceId, ErrRec* rec)
{
    m_marks.Forget();
    if (m_diffMarks == 0) {
        ChkTraceReturn(m_traceHandle, traceId, "AllocGMarkMono PrgOK0");
        return 1;
    }
    if (!m_marks.Take(GetPrgArea(), m_diffMarks, &InitGlueMarkRec)) {
        ErrSet(rec, Finding::SeqGlueNoMemory, 0);
        ChkTraceReturn(m_traceHandle, traceId, "AllocGMarkMono PrgNG1");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "AllocGMarkMono PrgOK");
    return 1;
}
