/*
 * Reads die and TVR vision data of a part shape from its generic or keyed override sub-block.
 * BVaArchiveDieTvr keeps a span of getter rows and answers a numbered slot by finding its row,
 * reading the item and converting the text; the override flag decides what an empty item yields.
 * The die and TVR bases bind their own block and rows, and each has a generic and an override
 * reader. Die adds lead groups with a length-tolerance default and acquisition positions; TVR adds
 * direction-mark line counts kept apart from the top-view counters.
 */
#include "VaArchiveDieTvr.h"

#include <cstring>

#include "VaText.h"

namespace {

// The die's lead-group tolerances: PGDELWT as read, PGDELLT 0 from the
// PGDELL read so far on the line (x 30 / 100).
void DieTolerances(const char* line, VaElement& e)
{
    char field[VA_FIELD_SIZE];
    size_t pos = 0;
    int32_t length = 0;
    // Stops at the string's end or at VA_LINE_SIZE, whichever comes first, and never reads more
    // than VA_MAX_COLUMNS fields.
    for (int i = 0; i < VA_MAX_COLUMNS; ++i) {
        if (pos >= VA_LINE_SIZE || line[pos] == '\0') break;
        GetNextField(line, field, &pos);
        switch (GetColumnId(i)) {
        // The default below needs PGDELL to come in an earlier column. For example, PGDELL 2.0 mm
        // gives length 2000, and a PGDELLT of 0 then gives 2000 × 30 / 100 = 600.
        case PGDELL: length = MmToMicronsNonNeg(field); break;
        case PGDELWT: e.widthTolerance = MmToMicronsNonNeg(field); break;
        case PGDELLT: {
            const int32_t v = MmToMicronsNonNeg(field);
            // Widening to int64_t keeps length × 30 from overflowing int32_t for large lengths.
            e.lengthTolerance = v ? v : static_cast<int32_t>(static_cast<int64_t>(length) * 30 / 100);
            break;
        }
        default: break;
        }
    }
}

}  // namespace

BVaArchiveDieTvr::BVaArchiveDieTvr(const VaArchiveBlock& block, std::span<const VaGetterRow> rows,
                                   const char* name, const char* key, int32_t job, int overrideFlag)
    : BVaArchive(block, name, key, job), m_rows(rows)
{
    // Stored so that GetValue can tell an override reader (1) from a generic one (0) when an item
    // is empty.
    m_tolerateMissing = overrideFlag;
}

int BVaArchiveDieTvr::GetValue(int slot, int32_t* out, ErrRec* rec)
{
    // Linear search for the first row with this slot; if no row matches, the loop falls through to
    // return 0.
    for (const VaGetterRow& row : m_rows) {
        if (row.slot != slot) continue;
        const char* text = nullptr;
        // A read failure returns 0 before the output is touched.
        if (!ReadItem(row.item, &text, rec)) return 0;
        if (!text || !*text) {
            // An empty or absent item in an override returns the row's result without writing, so
            // the caller keeps its generic value.
            if (m_tolerateMissing) return row.overrideResult;
            // A generic reader writes the row's default only when the row asks for it.
            if (row.genericWrites && out) *out = row.genericValue;
            return row.genericResult;
        }
        if (out) *out = VaConvert(row.conv, text);
        return 1;
    }
    return 0;
}

// ---- Die ---------------------------------------------------------------------------

BVaArchiveDieInfo::BVaArchiveDieInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag)
    : BVaArchiveDieTvr(VaDieBlock(), VaDieGetterRows(), shapeName, key, job, overrideFlag)
{
}

int BVaArchiveDieInfo::GetNoCount(int32_t* o, ErrRec*)
{
    if (o) *o = 0;
    return 1;
}

int BVaArchiveDieInfo::GetHeaderLineNum(uint32_t* o, ErrRec*)
{
    if (o) *o = m_headerLineNum;
    return 1;
}

int BVaArchiveDieInfo::GetModelNum(ErrRec* rec)
{
    return ProGetModelNum(VA_DIE_OddFormData, rec);
}

int BVaArchiveDieInfo::GetModels(int listKind, void* records, uint32_t count, VaPolyModel* polys,
                                 uint32_t polyCount, ErrRec* rec)
{
    // Accepts only list kinds 0 to 5; anything else returns 0 without reading.
    if (listKind < 0 || listKind >= 6) return 0;
    return ProGetModels(VA_DIE_OddFormData, listKind, records, count, polys, polyCount, rec);
}

int BVaArchiveDieInfo::GetLeadGroups(VaElement* elements, uint32_t count, ErrRec* rec)
{
    // DieTolerances runs on each element line to fill the width and length tolerances.
    return ProGetLeadGroups(VA_DIE_ElementInfo, elements, count, rec, DieTolerances);
}

int BVaArchiveDieInfo::GetImageAcqPosInfo(VaAcqPos* positions, uint32_t count, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(VA_DIE_TvrImageAcqPosInfo2, &text, &length, rec)) return 0;
    // A successful read with no text still counts as failure.
    if (!text) return 0;
    uint32_t lines = 0;
    // CountLines takes length by address, so the later line walk uses the length it leaves.
    CountLines(&length, text, &lines);
    // With no room or no array, the read still succeeds with nothing written.
    if (count == 0 || !positions) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    // The first line is the header; its column names fix which field each later value fills.
    SetColumnMap(Keywords(VA_LIST_ACQ_POS), line);
    // Stops at count records or at the end of the text, whichever comes first, so fewer lines
    // leave the remaining records unwritten.
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        ParseModelLine(VA_LIST_ACQ_POS, line, &positions[i]);
    }
    return 1;
}

CVaArchiveDieInfo::CVaArchiveDieInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result)
    : BVaArchiveDieInfo(shapeName, "GENERIC", job, 0)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}

CVaArchiveDieInfoOverride::CVaArchiveDieInfoOverride(const char* shapeName, int32_t job, const char* key,
                                                     ErrRec* rec, int* result)
    : BVaArchiveDieInfo(shapeName, key, job, 1)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}

// ---- TVR ---------------------------------------------------------------------------

BVaArchiveTVRInfo::BVaArchiveTVRInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag)
    : BVaArchiveDieTvr(VaTvrBlock(), VaTvrGetterRows(), shapeName, key, job, overrideFlag)
{
}

int BVaArchiveTVRInfo::GetNoCount(int32_t* o, ErrRec*)
{
    if (o) *o = 0;
    return 1;
}

int BVaArchiveTVRInfo::GetHeaderLineNum(uint32_t* o, ErrRec*)
{
    if (o) *o = m_headerLineNum;
    return 1;
}

int BVaArchiveTVRInfo::GetDirMarkHeaderLineNum(uint32_t* o, ErrRec*)
{
    if (o) *o = m_dwDirMarkHeaderLineNum;
    return 1;
}

int BVaArchiveTVRInfo::GetDirMarkTempLineNum(ErrRec* rec)
{
    // Counted by the shared pass, which writes the top-view counters.
    const uint32_t keep[3] = {m_headerLineNum, m_posLineNum, m_chkLineNum};
    const int r = ProGetTemplateLineNum(VA_TVR_TvrDirectionMarkInfo, rec);
    // The direction-mark counters are updated only on success; on failure they keep their previous
    // values.
    if (r) {
        m_dwDirMarkHeaderLineNum = m_headerLineNum;
        m_dwDirMarkPosLineNum = m_posLineNum;
        m_dirMarkChkLineNum = m_chkLineNum;
    }
    // The top-view counters are restored whether the pass succeeded or not.
    m_headerLineNum = keep[0];
    m_posLineNum = keep[1];
    m_chkLineNum = keep[2];
    return r;
}

CVaArchiveTVRInfo::CVaArchiveTVRInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result)
    : BVaArchiveTVRInfo(shapeName, "GENERIC", job, 0)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}

CVaArchiveTVRInfoOverride::CVaArchiveTVRInfoOverride(const char* shapeName, int32_t job, const char* key,
                                                     ErrRec* rec, int* result)
    : BVaArchiveTVRInfo(shapeName, key, job, 1)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}
