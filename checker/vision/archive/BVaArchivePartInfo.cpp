/*
 * Reads a part-shape block's single values, 2D-code fields and list texts. Single values and
 * 2D-code fields come from table rows matched by op. Lists come through ReadList: the first line
 * sets the column map from the list's keyword table, and each following line is parsed into the
 * caller's next record, up to the given count or the end of the text. The override flag kept in
 * m_tolerateMissing decides what an absent value yields.
 */
#include "BVaArchivePartInfo.h"

#include <cstring>
#include <vector>

#include "VaText.h"

namespace {
// Special-lead lines go into a heap buffer of this size instead of the VA_LINE_SIZE stack buffer
// the other lists use.
constexpr size_t kSpecialLeadLineSize = 262144;
}  // namespace

BVaArchivePartInfo::BVaArchivePartInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag)
    : BVaArchive(VaPartShapeBlock(), shapeName, key, job)
{
    // ProGetValue, ProGet2DCode and ProGetText consult this flag whenever a value is absent.
    m_tolerateMissing = overrideFlag;
}

int BVaArchivePartInfo::SetArchiveKey(const char* key)
{
    SetSubName(key);
    return 1;
}

// The first row whose op matches decides the result; an unmatched op or a failed read gives 0.
int BVaArchivePartInfo::ProGetValue(int op, int32_t* out, ErrRec* rec)
{
    for (const VaValueGetterRow& row : VaPartShapeValueRows()) {
        if (row.op != op) continue;
        const char* text = nullptr;
        if (!ReadItem(row.item, &text, rec)) return 0;
        if (!text || !*text) {
            // Under override nothing is written and the row's own absent result is returned;
            // otherwise absentValue is written only for rows that ask for it.
            if (m_tolerateMissing) return row.overrideAbsentResult;
            if (row.absentWrites && out) *out = row.absentValue;
            return row.genericAbsentResult;
        }
        if (out) *out = VaConvert(m_tolerateMissing ? row.overrideConv : row.conv, text);
        return 1;
    }
    return 0;
}

// Each row names one Va2DCodeArea member through a member pointer, so an op fills exactly one
// field.
int BVaArchivePartInfo::ProGet2DCode(int op, Va2DCodeArea* area, ErrRec* rec)
{
    for (const Va2DCodeRow& row : VaPartShape2DCodeRows()) {
        if (row.op != op) continue;
        const char* text = nullptr;
        if (!ReadItem(row.item, &text, rec)) return 0;
        // An absent value leaves the area untouched and gives 1 only under override.
        if (!text || !*text) return m_tolerateMissing ? 1 : 0;
        if (area) area->*row.field = VaConvert(row.conv, text);
        return 1;
    }
    return 0;
}

int BVaArchivePartInfo::ProGetReservedItem(int32_t* out)
{
    // Answers 0 with result 1 without reading the archive.
    if (out) *out = 0;
    return 1;
}

int BVaArchivePartInfo::ProGetText(VaPartShapeItem item, char** out, bool overrideKeeps, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    if (!out) return 1;
    // A list under 10 characters arrives as null; *out then keeps its previous value only when
    // overrideKeeps and the override flag are both set.
    if (text) *out = text;
    else if (!(overrideKeeps && m_tolerateMissing)) *out = nullptr;
    return 1;
}

int BVaArchivePartInfo::ProGetElementInfoEx(VaElement* elements, uint32_t count, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(ElementInfoEX, &text, &length, rec)) return 0;
    if (!elements) return 1;
    if (!text) {
        // An absent list clears elementType in all count elements but still succeeds.
        for (uint32_t i = 0; i < count; ++i) elements[i].elementType = 0;
        return 1;
    }
    if (count == 0) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    // Records past the last data line are left untouched.
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_ELEMENT_TYPE), line);
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        ParseElementTypeLine(line, elements[i]);
    }
    return 1;
}

int BVaArchivePartInfo::ProGetBrightCheckInfo(VaBrightArea* areas, uint32_t count, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(BrightnessInfo, &text, &length, rec)) return 0;
    if (!text || count == 0 || !areas) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_BRIGHT), line);
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        ParseBrightLine(line, areas[i]);
    }
    return 1;
}

int BVaArchivePartInfo::ProGetCoplaDontInspNum(char* text, uint32_t* out)
{
    uint32_t lines = 0;
    if (text) {
        size_t length = std::strlen(text);
        CountLines(&length, text, &lines);
    }
    // The first line and the column header are not records, so 5 lines give 3 and fewer than 2
    // give 0; this matches the two lines skipped below.
    if (out) *out = lines >= 2 ? lines - 2 : 0;
    return 1;
}

int BVaArchivePartInfo::ProGetCoplaDontInspInfo(uint32_t count, char* text, VaCompactElement* out)
{
    if (!text || !out) return 1;
    const size_t length = std::strlen(text);
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_LEAD_GROUP), line);
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        VaElement element;
        ParseLeadGroupLine(line, element);
        // Each line is parsed as a full VaElement and then narrowed with VaCompactOf.
        out[i] = VaCompactOf(element);
    }
    return 1;
}

int BVaArchivePartInfo::ProGetBodyImageInfo(VaBodyImage* image, uint32_t lines, int32_t camera, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(BodyImageInfo, &text, &length, rec)) return 0;
    // Unlike most lists here, an absent body-image list gives 0.
    if (!text) return 0;
    if (lines == 0 || !image) return 1;
    // Sized to the whole text, so no line can overflow it.
    std::vector<char> line(length + 1);
    size_t pos = 0;
    GetNextLine(text, line.data(), line.size(), length, &pos);
    SetColumnMap(Keywords(VA_LIST_BODY_IMAGE), line.data());
    int result = 0;
    for (uint32_t i = 0; i < lines && pos < length; ++i) {
        GetNextLine(text, line.data(), line.size(), length, &pos);
        const int answer = ParseBodyImageLine(line.data(), camera, *image);
        // An exact camera match ends the scan at once; a 0/9 equivalence match only sets the
        // result and keeps scanning. For example, a line answering 2 followed by one answering 1
        // returns 1 at the second.
        if (answer == 1) return 1;
        if (answer == 2) result = 1;
    }
    return result;
}

int BVaArchivePartInfo::ProGetSpecialLeadInfo(VaSpecialLead* leads, uint32_t* count, int32_t camera, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(SpecialLeadInfo, &text, &length, rec)) return 0;
    if (!text) return 0;
    if (!count || *count == 0 || !leads) return 1;
    std::vector<char> line(kSpecialLeadLineSize);
    size_t pos = 0;
    GetNextLine(text, line.data(), line.size(), length, &pos);
    SetColumnMap(Keywords(VA_LIST_SPECIAL_LEAD), line.data());
    uint32_t filled = 0;
    for (uint32_t i = 0; i < *count && pos < length; ++i) {
        GetNextLine(text, line.data(), line.size(), length, &pos);
        if (ParseSpecialLeadLine(line.data(), camera, leads[filled])) ++filled;
    }
    *count = filled;
    return filled > 0 ? 1 : 0;
}

int BVaArchivePartInfo::ProGetSpecialElementInfo(VaSpecialElement* elements, uint32_t* count, int32_t camera,
                                                 ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(SpecialElementInfo, &text, &length, rec)) return 0;
    if (!text) return 0;
    if (!count || *count == 0 || !elements) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_SPECIAL_ELEMENT), line);
    uint32_t filled = 0;
    for (uint32_t i = 0; i < *count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        // Same packing as the special-lead reader; with no match *count becomes 0 and the result
        // is 0.
        if (ParseSpecialElementLine(line, camera, elements[filled])) ++filled;
    }
    *count = filled;
    return filled > 0 ? 1 : 0;
}
