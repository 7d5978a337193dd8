/*
 * Reads die and TVR archive data of a part shape through the shared archive base. Each kind's
 * getter rows map slots to items and conversions. List items are read as text, with the first line
 * giving the column map and each further line one record. The override flag (m_tolerateMissing),
 * set by the Override classes and clear for the GENERIC ones, lets most empty items succeed
 * without writing. Each concrete class opens its archive in its constructor and returns the result
 * through *result.
 */
#include "VaArchiveDieTvr.h"

#include <cstring>

#include "VaText.h"

namespace {

// Used when a lead item is empty without override, or when it reads as 0.
constexpr int32_t kLeadDefault = 30;

// The die's lead-group tolerances: PGDELWT as read, PGDELLT 0 from the
// PGDELL read so far on the line (x 30 / 100).
void DieTolerances(const char* line, VaElement& e)
{
    char field[VA_FIELD_SIZE];
    size_t pos = 0;
    int32_t length = 0;
    // PGDELL must precede PGDELLT in the column map to count for the default; e.g. PGDELL 2.0 mm
    // gives 2000 um, so a zero PGDELLT becomes 600.
    for (int i = 0; i < VA_MAX_COLUMNS; ++i) {
        if (pos >= VA_LINE_SIZE || line[pos] == '\0') break;
        GetNextField(line, field, &pos);
        switch (GetColumnId(i)) {
        case PGDELL: length = MmToMicronsNonNeg(field); break;
        case PGDELWT: e.widthTolerance = MmToMicronsNonNeg(field); break;
        case PGDELLT: {
            const int32_t v = MmToMicronsNonNeg(field);
            // The 64-bit product keeps length * 30 from overflowing.
            e.lengthTolerance = v ? v : static_cast<int32_t>(static_cast<int64_t>(length) * 30 / 100);
            break;
        }
        default: break;
        }
    }
}

}  // namespace

// rows is a span, so the getter table must outlive the archive.
BVaArchiveDieTvr::BVaArchiveDieTvr(const VaArchiveBlock& block, std::span<const VaGetterRow> rows,
                                   const char* name, const char* key, int32_t job, int overrideFlag)
    : BVaArchive(block, name, key, job), m_rows(rows)
{
    m_tolerateMissing = overrideFlag;
}

// Uses the first row for the slot and returns 0 when there is none or the read fails. An empty
// item gives the row's override result under override, or else its generic result, writing the
// generic value first when genericWrites is set.
int BVaArchiveDieTvr::GetValue(int slot, int32_t* out, ErrRec* rec)
{
    for (const VaGetterRow& row : m_rows) {
        if (row.slot != slot) continue;
        const char* text = nullptr;
        if (!ReadItem(row.item, &text, rec)) return 0;
        if (!text || !*text) {
            if (m_tolerateMissing) return row.overrideResult;
            if (row.genericWrites && out) *out = row.genericValue;
            return row.genericResult;
        }
        if (out) *out = VaConvert(row.conv, text);
        return 1;
    }
    return 0;
}

// Without override, an empty item gives 30; under override it leaves *field as is and returns 1.
// field must not be null.
int BVaArchiveDieTvr::ProGetLeadValue(int item, int32_t* field, ErrRec* rec)
{
    const char* text = nullptr;
    if (!ReadItem(item, &text, rec)) return 0;
    if (text && *text) *field = static_cast<int32_t>(VaTextToU(text));
    else if (!m_tolerateMissing) *field = kLeadDefault;
    else return 1;
    if (*field == 0) *field = kLeadDefault;
    return 1;
}

// length is 0 when the item has no text.
int BVaArchiveDieTvr::ReadList(int item, char** text, size_t* length, ErrRec* rec)
{
    uint32_t n = 0;
    if (!ProGetItemValue2(item, text, &n, rec)) return 0;
    *length = *text ? n : 0;
    return 1;
}

// Reports the line count minus one, e.g. 5 lines give 4; without text it returns 0 with *out 0.
int BVaArchiveDieTvr::ProGetLineCount(int item, uint32_t* out, ErrRec* rec)
{
    if (out) *out = 0;
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    if (!text) return 0;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    if (out) *out = lines ? lines - 1 : 0;
    return 1;
}

// Lowers the stored count by one unless it is 0 and reports it; stored must not be null.
int BVaArchiveDieTvr::ProGetCount(uint32_t* stored, uint32_t* out)
{
    if (*stored) --*stored;
    if (out) *out = *stored;
    return 1;
}

// Null text is passed on to the counting pass too.
int BVaArchiveDieTvr::ProCountTemplate(int item, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    ProCountTemplateLines(text, length);
    return 1;
}

// No text or no target returns 1 without reading.
int BVaArchiveDieTvr::ProReadTemplate(int item, VaTemplateData* data, uint32_t h, uint32_t a, uint32_t c,
                                      ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    if (!text || !data) return 1;
    BVaArchive::ProReadTemplate(text, length, *data, h, a, c);
    return 1;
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

// Counts the odd-form models; without text it returns 0 and, without override, zeroes every
// m_modelNum entry.
int BVaArchiveDieInfo::GetModelNum(ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(VA_DIE_OddFormData, &text, &length, rec)) return 0;
    if (!text) {
        if (!m_tolerateMissing)
            for (uint32_t& n : m_modelNum) n = 0;
        return 0;
    }
    ProCountModels(text, length);
    return 1;
}

int BVaArchiveDieInfo::GetModels(int listKind, void* records, uint32_t count, VaPolyModel* polys,
                                 uint32_t polyCount, ErrRec* rec)
{
    // Only list kinds 0..5 are read.
    if (listKind < 0 || listKind >= 6) return 0;
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(VA_DIE_OddFormData, &text, &length, rec)) return 0;
    if (!text) return m_tolerateMissing ? 1 : 0;
    ProReadModels(listKind, text, length, records, count, polys, polyCount);
    return 1;
}

int BVaArchiveDieInfo::GetLeadGroups(VaElement* elements, uint32_t count, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(VA_DIE_ElementInfo, &text, &length, rec)) return 0;
    if (!text) return m_tolerateMissing ? 1 : 0;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    // A zero count or null array succeeds with nothing parsed.
    if (count == 0 || !elements) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    // The header line sets the column map that ParseLeadGroupLine and DieTolerances use for every
    // following line.
    SetColumnMap(Keywords(VA_LIST_LEAD_GROUP), line);
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        ParseLeadGroupLine(line, elements[i]);
        DieTolerances(line, elements[i]);
    }
    return 1;
}

int BVaArchiveDieInfo::GetImageAcqPosInfo(VaAcqPos* positions, uint32_t count, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(VA_DIE_TvrImageAcqPosInfo2, &text, &length, rec)) return 0;
    // Unlike lead groups, no text fails here even under override.
    if (!text) return 0;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    if (count == 0 || !positions) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_ACQ_POS), line);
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
    // Direction-mark counts are taken only on success, but the three shared counters are always
    // restored.
    const int r = ProCountTemplate(VA_TVR_TvrDirectionMarkInfo, rec);
    if (r) {
        m_dwDirMarkHeaderLineNum = m_headerLineNum;
        m_dwDirMarkPosLineNum = m_posLineNum;
        m_dirMarkChkLineNum = m_chkLineNum;
    }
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
