// The getters of the mark records: guards, fields, panel coordinates.
#include <cstdio>
#include <cstring>

#include "CUnitCoreBoardData.h"
#include "CUnitMarkSeq.h"
#include "HeightMarks.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "Findings.h"

using S = CUnitCoreMarkSeq;

// Gives guarded read access to the mark-sequence records of one job area, and derives panel
// positions and summary values from them. PriGuard checks the output and error pointers, the
// record table and the index. Each indexed getter either copies a field from the record PriGuard
// returns or reports failure with 0. Panel coordinates combine the record's position with the
// board location, the ideal panel size and the panel rotation, read from the board and module data
// instances of the same job area. The search helpers walk the first m_markSeqCnt records directly,
// and two setters change Skip and MarkGroupIndex in place.
const MarkSeqRec* S::PriGuard(const char* name, int i, const void* out, ErrRec* rec) const
{
    if (!rec || !out) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return nullptr;
    }
    char line[64];
    if (!m_records.Data()) {
        ChkTrace("ChkParam:[Null Data Object]");
        ErrSet(rec, Finding::MarkNoRecords, 0);
    } else if (i < 0 || i >= m_markSeqCnt || i >= m_records.Count()) {
        ChkTrace("ChkParam:[Index Range Error]");
        // The index is printed as unsigned, so -1 shows as a large number, e.g. 4294967295 where
        // unsigned is 32 bits.
        std::snprintf(line, sizeof line, "   Index:[%u]", static_cast<unsigned>(i));
        ChkTrace(line);
        ErrSet(rec, Finding::MarkBadIndex, 0);
    } else {
        return m_records.At(i);
    }
    // Only the failing paths reach this point; the getter name and the job area are traced after
    // the cause.
    std::snprintf(line, sizeof line, "   %s", name);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ChkTrace(line);
    return nullptr;
}

// Writes the record count narrowed to int16_t and returns 1. rec is not used, so a null out is
// reported only through ReportNullError.
int S::GetProgTotalMarkSeq(int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::MarkNullData, m_className, "GetProgTotalMarkSeq", __LINE__);
        return 0;
    }
    *out = static_cast<int16_t>(m_markSeqCnt);
    return 1;
}

ZEP_RECORD_TEXT_GETTER(S, MarkSeqRec, GetProgMarkType, Type)
ZEP_RECORD_TEXT_GETTER(S, MarkSeqRec, GetProgRef, Ref)
ZEP_RECORD_TEXT_GETTER(S, MarkSeqRec, GetProgSeqMarkName, MarkName)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgBoardNum, int16_t, r->BoardNum)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgSeqID, int32_t, r->SeqId)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgMarkClass, int16_t, r->Class)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgMarkShapeInfoIndex, int16_t, r->ShapeInfoIndex)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgUseFlag, int32_t, r->UseFlag)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetProgMarkJobJudge, int16_t, r->Decide)
ZEP_RECORD_VALUE_GETTER(S, MarkSeqRec, GetMarkGroupIndex, int16_t, r->MarkGroupIndex)

// Guarded like every getter: an index at or beyond the count is refused.
int S::GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    // a is passed as the output only when all four pointers are set, so PriGuard's null check
    // covers every output.
    const MarkSeqRec* r = PriGuard("GetProgRefMarkIndex", i, a && b && c && d ? a : nullptr, rec);
    if (!r) return 0;
    *a = r->RefMarkIndex[0], *b = r->RefMarkIndex[1], *c = r->RefMarkIndex[2], *d = r->RefMarkIndex[3];
    return 1;
}

namespace {

// Panel X and Y of board coordinates (x, y) on a board at (bx, by).
int MarkPanelPos(S& unit, const MarkSeqRec& r, int own, const char* name, double* px, double* py, ErrRec* rec)
{
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(own);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(own);
    double bx = 0, by = 0, w = 0, h = 0;
    // Without a board instance the call fails without touching rec.
    if (!boards) return 0;
    // Board number 0 marks a panel-level position: no board offset is added, so bx and by stay 0.
    if (r.BoardNum != 0 &&
        (!boards->GetProgBoardLocX(r.BoardNum, &bx, rec) || !boards->GetProgBoardLocY(r.BoardNum, &by, rec)))
        return 0;
    if (!boards->GetProgIdealPanelSizeX(&w, rec) || !boards->GetProgIdealPanelSizeY(&h, rec)) return 0;
    int16_t rotation = 0;
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    // Odd job areas take the mirrored row of the table below.
    const int side = own % 2;
    if (rotation < 0 || rotation > 3) {
        unit.SetErrorText(name, __LINE__, Finding::SeqBadParam, "impossible value", rec);
        return 0;
    }
    const double x = r.PosX + bx, y = r.PosY + by;
    // Row [side][rotation] maps (x, y) into the panel frame. With w=300, h=200, x=10 and y=20:
    // side 0, rotation 1 gives (180, 10), and side 1, rotation 0 gives (290, 20).
    const double rows[2][4][2] = {
        {{x, y}, {h - y, x}, {w - x, h - y}, {y, w - x}},
        {{w - x, y}, {h - y, w - x}, {x, h - y}, {y, x}},
    };
    *px = rows[side][rotation][0];
    *py = rows[side][rotation][1];
    return 1;
}

}  // namespace

int S::GetProgMarkPosX(int i, double* out, ErrRec* rec)
{
    const MarkSeqRec* r = PriGuard("GetProgMarkPosX", i, out, rec);
    double x = 0, y = 0;
    // Both coordinates are computed and only X is kept; GetProgMarkPosY mirrors this for Y.
    if (!r || !MarkPanelPos(*this, *r, m_eOwnJobArea, "GetProgMarkPosX", &x, &y, rec)) return 0;
    *out = x;
    return 1;
}

int S::GetProgMarkPosY(int i, double* out, ErrRec* rec)
{
    const MarkSeqRec* r = PriGuard("GetProgMarkPosY", i, out, rec);
    double x = 0, y = 0;
    if (!r || !MarkPanelPos(*this, *r, m_eOwnJobArea, "GetProgMarkPosY", &x, &y, rec)) return 0;
    *out = y;
    return 1;
}

int S::GetMarkIndexBySeqId(int32_t seqId, int16_t* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::MarkNullData, m_className, "GetMarkIndexBySeqId", __LINE__);
        return 0;
    }
    *out = -1;
    // Linear scan through the guarded getter; if IDs repeat, the first matching record wins.
    for (int i = 0; i < m_markSeqCnt; ++i) {
        int32_t id = 0;
        if (!GetProgSeqID(i, &id, rec)) return 0;
        if (id == seqId) {
            *out = static_cast<int16_t>(i);
            return 1;
        }
    }
    // Returns 0 both when nothing matches (out stays -1) and when a getter fails; out or rec tells
    // them apart.
    return 0;
}

int16_t S::GetJogJudgeMarkIndex() const
{
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec* r = m_records.At(i);
        // The first record with a nonzero Decide; -1 when there is none.
        if (r && r->Decide != 0) return static_cast<int16_t>(i);
    }
    return -1;
}

int S::GetLMarkLevel() const
{
    int level = 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec* r = m_records.At(i);
        // Only the first letter of Type is tested here, unlike the exact one-letter match used
        // when counting. The result is 0 without L marks, 1 when all of them are panel-level, and
        // 2 as soon as one carries a board number.
        if (!r || r->Type[0] != 'L') continue;
        if (r->BoardNum != 0) return 2;
        level = 1;
    }
    return level;
}

int S::IsLabelPlaceSeq(int32_t seqId) const
{
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec* r = m_records.At(i);
        if (r && r->Type[0] == 'L' && r->LabelPlaceSeqId == seqId) return 1;
    }
    return 0;
}

void S::AllSkipExceptMarkIndex(int index)
{
    // Every record other than index gets Skip 1. The Skip of index itself is left as it was, and
    // an index outside the range skips every record.
    for (int i = 0; i < m_markSeqCnt; ++i)
        if (i != index)
            if (MarkSeqRec* r = m_records.At(i)) r->Skip = 1;
}

void S::SetMarkGroupIndex(int i, int16_t value)
{
    // Indexes at or beyond the count are ignored silently.
    if (i < m_markSeqCnt)
        if (MarkSeqRec* r = m_records.At(i)) r->MarkGroupIndex = value;
}

int HeightMarkCountOfArea(int jobArea)
{
    // 0 when the job area has no mark instance.
    const CUnitMarkSeq* marks = CUnitMarkSeq::GetInstance(jobArea);
    return marks ? marks->GetMarkCntSum() : 0;
}
