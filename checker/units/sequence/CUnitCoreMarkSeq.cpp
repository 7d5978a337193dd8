/*
 * Implements the mark-sequence getters over the records a test sets. Each indexed getter calls
 * PriChkParam first and reads m_records[i] only when it returns 1. An empty record set or an
 * out-of-range index therefore fails with the unit's codes and traces the getter and job area. The
 * count getter reports the size directly, and the three checks only trace a skip and return 1.
 */
#include "CUnitCoreMarkSeq.h"

#include <cstdio>

#include "ChkTrace.h"
#include "ItemTableReader.h"

namespace {
void TraceText(const char* format, const char* text)
{
    // snprintf cuts a result longer than 95 characters, so a long text is truncated, not overrun.
    char line[96];
    std::snprintf(line, sizeof line, format, text);
    ChkTrace(line);
}
}  // namespace

int CUnitCoreMarkSeq::PriChkParam(const char* getter, int i, const void* out, ErrRec* rec) const
{
    // A null out or null rec is reported as a null error and returns 0 before any record check, so
    // no code goes into rec.
    if (!out || !rec) {
        ReportNullError(MARK_ERR_NULL, m_className, getter, __LINE__);
        return 0;
    }
    uint32_t code = 0;
    // Emptiness is tested before the range, so with no records every index gets
    // MARK_ERR_NO_RECORDS.
    if (m_records.empty()) {
        ChkTrace("ChkParam:[Null Data Object]");
        code = MARK_ERR_NO_RECORDS;
    } else if (i < 0 || static_cast<size_t>(i) >= m_records.size()) {
        ChkTrace("ChkParam:[Index Range Error]");
        char line[48];
        // %u on the cast shows a negative index as its unsigned value, e.g. -1 as 4294967295.
        std::snprintf(line, sizeof line, "   Index:[%u]", static_cast<unsigned>(i));
        ChkTrace(line);
        code = MARK_ERR_INDEX;
    }
    // Only a failure traces the getter and m_eOwnJobArea, then sets the code in rec.
    if (!code) return 1;
    TraceText("   %s", getter);
    char line[48];
    std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ChkTrace(line);
    ErrSet(rec, code, 0);
    return 0;
}

// Needs no rec and cannot fail on an empty set: it gives 0. The size is narrowed to int16_t.
int CUnitCoreMarkSeq::GetProgTotalMarkSeq(int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(MARK_ERR_NULL, m_className, "GetProgTotalMarkSeq", __LINE__);
        return 0;
    }
    *out = static_cast<int16_t>(m_records.size());
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkType(int i, char* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgMarkType", i, out, rec)) return 0;
    // kTypeSize is passed as the size of out, matching the 4-character MarkType field.
    CopyItemText(out, kTypeSize, m_records[static_cast<size_t>(i)].MarkType);
    return 1;
}

int CUnitCoreMarkSeq::GetProgBoardNum(int i, int16_t* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgBoardNum", i, out, rec)) return 0;
    *out = m_records[static_cast<size_t>(i)].BoardNum;
    return 1;
}

int CUnitCoreMarkSeq::GetProgRef(int i, char* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgRef", i, out, rec)) return 0;
    CopyItemText(out, kRefSize, m_records[static_cast<size_t>(i)].Ref);
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkPosX(int i, double* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgMarkPosX", i, out, rec)) return 0;
    *out = m_records[static_cast<size_t>(i)].MarkPosX;
    return 1;
}

int CUnitCoreMarkSeq::GetProgSeqID(int i, int32_t* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgSeqID", i, out, rec)) return 0;
    *out = m_records[static_cast<size_t>(i)].SeqID;
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkClass(int i, int16_t* out, ErrRec* rec)
{
    if (!PriChkParam("GetProgMarkClass", i, out, rec)) return 0;
    *out = m_records[static_cast<size_t>(i)].MarkClass;
    return 1;
}

int CUnitCoreMarkSeq::GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    // A null b, c or d turns a into null, so the one guard call rejects a missing output among all
    // four.
    if (!b || !c || !d) a = nullptr;
    if (!PriChkParam("GetProgRefMarkIndex", i, a, rec)) return 0;
    const int16_t* r = m_records[static_cast<size_t>(i)].RefMarkIndex;
    *a = r[0], *b = r[1], *c = r[2], *d = r[3];
    return 1;
}

// None of the three checks tests anything: each traces its skip and passes.
int CUnitCoreMarkSeq::CheckMarkSeqLimit()
{
    ChkTrace("CUnitCoreMarkSeq::CheckMarkSeqLimit Skipped");
    return 1;
}

int CUnitCoreMarkSeq::CheckBoardHeightMarkRange()
{
    ChkTrace("CUnitCoreMarkSeq::CheckBoardHeightMarkRange Skipped");
    return 1;
}

int CUnitCoreMarkSeq::ChkMarkSeqInterfere(int32_t, int32_t, double)
{
    ChkTrace("CUnitCoreMarkSeq::ChkMarkSeqInterfere Skipped");
    return 1;
}
