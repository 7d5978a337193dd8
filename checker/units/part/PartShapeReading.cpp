// Reading the part shapes: the 13 sections of a shape in each pass, the
// multi-line items (MarkInfo, CheckPlacingMark, MultiCameraInfo), the
// machine-process combination and the data of the place-deviate marks.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CMachineProcessCombinationProxyData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "MachineAnswers.h"
#include "Findings.h"

namespace {
// Mark item arrays are sized by this. PriCutOut1ItemData also stops once its position in the line
// reaches kMarkItemSize - 1, so no item can overflow, and any later item of that line comes back
// empty.
constexpr int32_t kMarkItemSize = 80;       // an item of a list line
// The CheckPlacingMark text is cut to this many characters before it is split, and each of its
// lines is read into a buffer one larger than this.
constexpr int32_t kPlaceMarkTextMax = 400;  // characters of CheckPlacingMark used
// Combination lines longer than this are passed over, and MarkInfo lines are cut to it.
constexpr size_t kCmbLineMax = 128;
constexpr uint32_t kCmbBuffer = 2688;
// Each MultiCameraInfo line is cut to this many characters before its fields are scanned.
constexpr int kCameraLineMax = 31;
}  // namespace

// Asks the module data of this job area for its program module kind. The result is 0 when there is
// no instance or the call leaves it unset, and the call's error goes to a local record and is
// dropped.
uint32_t CUnitCorePartShape::ModuleKind() const
{
    uint32_t kind = 0;
    ErrRec e;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea))
        module->GetProgModuleKind(&kind, &e);
    return kind;
}

// Kinds 1 and 2 select OVERRIDE_ZEP and kinds 6 and 7 select OVERRIDE_ORB. Any other kind is
// reported as null data and returns 0. PriReadSection uses the stored word as the section prefix
// in pass 2.
int CUnitCorePartShape::PriOverrideWord(ErrRec* rec)
{
    const uint32_t kind = ModuleKind();
    const char* word = kind == 1 || kind == 2 ? "OVERRIDE_ZEP" : kind == 6 || kind == 7 ? "OVERRIDE_ORB" : nullptr;
    if (!word) {
        SetError("SetOverPartShape", __LINE__, kNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    CopyItemText(m_overrideWord, sizeof m_overrideWord, word);
    return 1;
}

// ---- One shape ---------------------------------------------------------------------------

int CUnitCorePartShape::SetGenePrtShpDt(int16_t, int32_t data, int16_t index, ErrRec* rec)
{
    // Only a valid index starts a new shape. An invalid one still goes on so that
    // PriSetPartShapeData reports it.
    if (Valid(index)) StartShape(index);
    const int ok = PriSetPartShapeData(data, index, 1, rec);
    ChkTrace(ok ? "SetGenePrtShpDt PrgOK" : "SetGenePrtShpDt PrgNG");
    return ok;
}

int CUnitCorePartShape::SetOverPartShape(int16_t, int32_t data, int16_t index, ErrRec* rec)
{
    // The override word must be set first, because each pass-2 section path is built from it.
    if (!PriOverrideWord(rec)) return 0;
    return PriSetPartShapeData(data, index, 2, rec);
}

int CUnitCorePartShape::PriSetPartShapeData(int32_t data, int16_t index, int16_t pass, ErrRec* rec)
{
    // With no shapes there is nothing to read, and that counts as success.
    if (GetShapeCount() == 0) {
        ChkTrace("SetGenePrtShpDt NoShp");
        return 1;
    }
    if (!Valid(index)) {
        ErrSet(rec, kNullData, 0);
        ChkTraceInt("CUnitCorePartShape ", __LINE__);
        return 0;
    }
    // Sections are read in table order, and the first failure stops the rest. The traced number is
    // i + 2, so the first section shows as 2.
    const auto& sections = PartShapeSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!PriReadSection(sections[i], data, index, pass, rec)) {
            ChkTraceInt("PriSetPartShapeData PrgNG", static_cast<int32_t>(i + 2));
            return 0;
        }
    }
    return 1;
}

int CUnitCorePartShape::PriReadSection(const ShapeSection& s, int32_t data, int16_t index, int16_t pass, ErrRec* rec)
{
    // A data handle of 0 means no job data, and the section counts as read.
    if (data == 0) return 1;
    // Pass 1 reads "GENERIC.<name>"; pass 2 reads "<override word>.<name>", e.g.
    // "OVERRIDE_ORB.<name>" for module kind 6.
    const std::string path = std::string(pass == 1 ? "GENERIC" : m_overrideWord) + "." + s.name;
    CopyItemText(m_sectionPath, sizeof m_sectionPath, path.c_str());
    const char* args[] = {Records()[index].ShapeName};
    // Only a required section in pass 1 is essential, so an absent override section is not an
    // error.
    const SectionRead read{.path = m_sectionPath, .accessKind = JOBIF_ACCESS_ITEMS, .step = s.reader,
                           .essential = s.required && pass == 1 ? 1 : 0, .missingCode = s.missingCode, .argCount = 1,
                           .args = args};
    return ItemTableReader::ReadSection(*this, data, read, rec, [&](int32_t section, ErrRec* r) {
        ItemReadOptions o;
        o.readerName = s.reader;
        o.bufferSize = s.buffer;
        ItemTableReader reader(*this, data, section, o);
        // One buffer serves every item. It is sized for the largest item buffer plus two bytes, so
        // a value that fills its buffer can still take the appended newline and its end.
        uint32_t largest = s.buffer;
        for (const ShapeSectionItem& item : s.items) largest = std::max(largest, item.buffer);
        std::vector<char> value(largest + 2, '\0');
        for (const ShapeSectionItem& item : s.items) {
            const uint32_t size = item.buffer ? item.buffer : s.buffer;
            // The two bytes after this item's size are cleared so that the value ends there and
            // the strcat below has room.
            value[size] = value[size + 1] = '\0';  // the read clears the rest
            int found = 0;
            // A failed read has already been reported, and it ends the section with success rather
            // than failing the shape.
            if (!reader.ReadItemInto(item.name, value.data(), size, &found, r)) return 1;  // reported; section ends
            // Dropped items are still read, to keep the reader in step, but are not applied.
            if (item.dropped) continue;
            const int row = item.row;
            // An item with no rule row is reported through NoRecords.
            if (row < 0) return NoRecords(item.name, r);
            // CameraMaskOf only takes lines that end in a newline, so the last camera line needs
            // one appended to be counted.
            if (pass == 1 && std::strcmp(item.name, "MultiCameraInfo") == 0) std::strcat(value.data(), "\n");
            const int answer = PriRunRow(static_cast<size_t>(row), index, value.data(), pass, r);
            // Items marked ignoreResult go on even when their rule answers 0.
            if (answer == 0 && !item.ignoreResult) return 0;
        }
        return 1;
    });
}

// ---- Text cutters ---------------------------------------------------------------------------

void CUnitCorePartShape::PriGetLineNumOfMarkInfo(int32_t* length, char* text, int16_t* lines)
{
    // Turns every CR and NUL into LF, then counts lines as newlines that follow a non-newline, so
    // blank lines add nothing. Example: "H\nA" with length 4 (its end included) gives LFs at 1 and
    // 3 and a count of 2, the header plus one row. A last character that is not LF is forced to LF
    // and counted.
    if (!length || !text || !lines || *length <= 0) return;
    const int32_t n = *length;
    int16_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (text[i] == '\r' || text[i] == '\0') text[i] = '\n';
        if (i > 0 && text[i] == '\n' && text[i - 1] != '\n') ++count;
    }
    if (text[n - 1] != '\n') {
        text[n - 1] = '\n';
        ++count;
    }
    *lines = count;
}

void CUnitCorePartShape::PriCutOut1LineData(const char* text, char* line, size_t lineSize, int32_t last,
                                            int32_t* position)
{
    // Copies up to the next LF or up to last, keeping at most lineSize - 1 characters, and always
    // ends the line. It then skips the whole run of LFs, so the next call starts on the next
    // non-empty line.
    int32_t p = *position;
    size_t n = 0;
    while (p <= last && text[p] != '\n') {
        if (n + 1 < lineSize) line[n++] = text[p];
        ++p;
    }
    line[n] = '\0';
    while (p <= last && text[p] == '\n') ++p;
    *position = p;
}

// Stops at NUL, comma or LF, and drops quotes and tabs on the way. Only one separator is consumed.
// Example: the line "A",12 gives the item A with the position at 4, and the next call gives 12.
void CUnitCorePartShape::PriCutOut1ItemData(const char* text, char* item, int32_t* position)
{
    int32_t p = *position;
    int32_t n = 0;
    while (text[p] != '\0' && text[p] != ',' && text[p] != '\n' && p + 1 < kMarkItemSize) {
        if (text[p] != '"' && text[p] != '\t') item[n++] = text[p];
        ++p;
    }
    item[n] = '\0';
    if (text[p] == ',' || text[p] == '\n') ++p;
    *position = p;
}

// ---- MarkInfo and CheckPlacingMark --------------------------------------------------------

int CUnitCorePartShape::PriSetGetProcMark(const char* text, int16_t index, int16_t pass, ErrRec* rec)
{
    // Null text is treated like empty text.
    std::string buffer(text ? text : "");
    if (buffer.empty()) return 1;
    // The terminator is counted in the length so that PriGetLineNumOfMarkInfo turns it into the
    // last line end.
    int32_t length = static_cast<int32_t>(buffer.size()) + 1;  // with its end, which counts as a line end
    int16_t n = 0;
    PriGetLineNumOfMarkInfo(&length, buffer.data(), &n);
    // n includes the header line, so 1 or fewer means there are no mark rows.
    if (n <= 1) return 1;
    // Too many rows are reported with the shape name and the row count. Nothing is stored, and
    // MarkCnt keeps its old value.
    if (n > kMarkInfoMax + 1) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", n - 1);
        const char* args[] = {Records()[index].ShapeName, count};
        ErrSet(rec, Finding::ShapeMarkInfoCount, 0);
        return ReportError(2, args, rec);
    }
    PartShapeRec& r = Records()[index];
    r.MarkCnt = static_cast<int16_t>(n - 1);
    int32_t pos = 0;
    const int32_t last = length - 1;
    char line[kCmbLineMax + 1];
    // The first line is a header and is skipped.
    PriCutOut1LineData(buffer.c_str(), line, sizeof line, last, &pos);  // header
    for (int16_t i = 0; i < r.MarkCnt; ++i) {
        PriCutOut1LineData(buffer.c_str(), line, sizeof line, last, &pos);
        char items[3][kMarkItemSize];
        int32_t at = 0;
        // Only the first three comma fields of each line are used. Missing fields come back empty.
        for (auto& item : items) PriCutOut1ItemData(line, item, &at);
        // Field k goes to MarkInfo rule row k, and the first failing rule stops the whole list.
        for (int row = 0; row < 3; ++row)
            if (!RunMarkInfoRule(row, index, i, pass, items[row], rec)) return 0;
    }
    return 1;
}

int CUnitCorePartShape::PriSetPlaceDeviateInformation(int16_t index, const char* text, ErrRec* rec)
{
    if (!Valid(index)) return NoRecords("PriSetPlaceDeviateInformation", rec);
    if (!text || !*text) return 1;
    PartShapeRec& r = Records()[index];
    // The count is reset only after the text is known to be non-empty. The shape then keeps zero
    // marks if its CheckPlacingDeviations is 0 or the text has no mark rows.
    r.PlaceDeviateMarkCnt = 0;
    if (r.CheckPlacingDeviations == 0) return 1;
    std::string buffer(text, strnlen(text, kPlaceMarkTextMax));
    int32_t length = static_cast<int32_t>(buffer.size()) + 1;
    int16_t n = 0;
    PriGetLineNumOfMarkInfo(&length, buffer.data(), &n);
    if (n <= 1) return 1;
    int16_t marks = static_cast<int16_t>(n - 1);
    // Unlike MarkInfo, too many marks are reported, and reading then goes on with the count capped
    // at kPlaceDeviateMarkMax.
    if (marks > kPlaceDeviateMarkMax) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", n - 1);
        const char* args[] = {r.ShapeName, count};
        ErrSet(rec, Finding::ShapePlacingMarkCount, 0);
        ReportError(2, args, rec);
        marks = kPlaceDeviateMarkMax;
    }
    r.PlaceDeviateMarkCnt = marks;
    int32_t pos = 0;
    const int32_t last = length - 1;
    char line[kPlaceMarkTextMax + 1];
    PriCutOut1LineData(buffer.c_str(), line, sizeof line, last, &pos);  // header
    for (int16_t i = 0; i < marks; ++i) {
        PriCutOut1LineData(buffer.c_str(), line, sizeof line, last, &pos);
        // Field 0 is ignored, and fields 1 to 3 are the name and the X and Y positions. An empty
        // field leaves the value already in that slot.
        char items[4][kMarkItemSize];
        int32_t at = 0;
        for (auto& item : items) PriCutOut1ItemData(line, item, &at);
        if (items[1][0]) CopyItemText(r.PlaceDeviateMarkName[i], kPlaceMarkNameSize, items[1]);
        if (items[2][0]) r.PlaceDeviateMarkPosX[i] = ShapeTextToDouble(items[2]);
        if (items[3][0]) r.PlaceDeviateMarkPosY[i] = ShapeTextToDouble(items[3]);
    }
    return 1;
}

// ---- The camera mask -------------------------------------------------------------------------

namespace {

// A "," and a whole number behind it, as ",%ld" scans it with a 32-bit long;
// false without digits. Moves p past the number.
bool CameraField(const char*& p, int32_t* out)
{
    if (*p != ',') return false;
    const char* q = p + 1;
    while (std::isspace(static_cast<unsigned char>(*q))) ++q;
    // One sign is allowed before the digits. ItemTextToInt parses from just after the comma, so
    // leading spaces and the sign are part of its input.
    if (*q == '+' || *q == '-') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    *out = ItemTextToInt(p + 1);
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    p = q;
    return true;
}

}  // namespace

// The first line holds the line count in 1 to 3 characters; any other length gives 0 lines and a
// mask of 0. Each following line that starts with ZEP, in any case, and has ",bit,value" ORs value
// << bit into the mask. Example: "2\nZEP,3,1\nORB,0,1\n" gives 1 << 3 = 8, and the ORB line is
// passed over.
int32_t CUnitCorePartShape::CameraMaskOf(const char* text)
{
    uint32_t mask = 0;
    if (!text || !*text) return 0;
    const char* end = std::strchr(text, '\n');
    if (!end) return 0;
    const size_t countLength = static_cast<size_t>(end - text);
    int lines = 0;
    if (countLength >= 1 && countLength <= 3) lines = ItemTextToInt(std::string(text, countLength).c_str());
    const char* p = end + 1;
    for (int i = 0; i < lines; ++i) {
        const char* next = std::strchr(p, '\n');
        // A counted line without a closing LF ends the scan.
        if (!next) break;
        const std::string line(p, std::min<size_t>(static_cast<size_t>(next - p), kCameraLineMax));
        p = next + 1;
        if (line.size() < 3 || strncasecmp(line.c_str(), "ZEP", 3) != 0) continue;
        const char* fields = line.c_str() + 3;
        int32_t bit = 0, value = 0;
        if (!CameraField(fields, &bit) || !CameraField(fields, &value)) continue;
        // Shifted as unsigned: any bit number and value give a defined mask.
        mask |= static_cast<uint32_t>(value) << (static_cast<uint32_t>(bit) & 31u);
    }
    return static_cast<int32_t>(mask);
}

int CUnitCorePartShape::PriSetMultiCameraInfo(int16_t index, const char* text, int16_t pass, ErrRec* rec)
{
    if (!Valid(index)) return NoRecords("PriSetMultiCameraInfo", rec);
    PartShapeRec& r = Records()[index];
    // Module kind 6 ignores the text and sets the mask to -1 in either pass.
    if (ModuleKind() == 6) {
        r.CameraMask = -1;
        return 1;
    }
    const int32_t mask = CameraMaskOf(text);
    // Only pass 1 stores the mask, with 0 stored as -1. In pass 2 the mask is worked out and
    // dropped.
    if (pass == 1) r.CameraMask = mask == 0 ? -1 : mask;
    return 1;
}

// ---- Machine-process combination ------------------------------------------------------------

int CUnitCorePartShape::PriModuleProcessCmbResolution(const char* line, int32_t length, ErrRec* rec)
{
    if (!line) {
        SetError("PriModuleProcessCmbResolution", __LINE__, kNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    // A leading comma fails without an error. PriModuleProcessCmbRcdGet never passes such a line.
    if (line[0] == ',') return 0;
    // The text is bounded by length as well as by its end, with a negative length read as 0.
    const std::string text(line, strnlen(line, static_cast<size_t>(length < 0 ? 0 : length)));
    size_t start = 0;
    // Splits up to kMcnPrcCmbFields comma fields into m_cmb. Fields past that count are ignored,
    // and slots past the last field keep what the caller cleared.
    for (int i = 0; i < kMcnPrcCmbFields; ++i) {
        const size_t comma = text.find(',', start);
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (field.find('"') != std::string::npos)
            field = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
        CopyItemText(m_cmb[i], kMcnPrcCmbFieldSize, field.c_str());  // longer fields are cut
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return 1;
}

int CUnitCorePartShape::SetGenePrtShpDt_McnPrcCmb(int16_t, int32_t data, int16_t index, ErrRec* rec)
{
    // The same shape-count and index checks as PriSetPartShapeData, without the trace on an
    // invalid index.
    if (GetShapeCount() == 0) {
        ChkTrace("SetGenePrtShpDt NoShp");
        return 1;
    }
    if (!Valid(index)) {
        ErrSet(rec, kNullData, 0);
        return 0;
    }
    if (data == 0) return 1;
    const char* args[] = {Records()[index].ShapeName};
    const SectionRead read{.path = "GENERIC.PROCESS.PROCESS", .step = "SetProcProcDt_McnPrcCmb", .essential = 1,
                           .missingCode = Finding::ShapeNoProcessSection, .argCount = 1, .args = args};
    return ItemTableReader::ReadSection(*this, data, read, rec, [&](int32_t section, ErrRec* r) {
        ItemReadOptions o;
        o.readerName = "SetGetProcProc_McnPrcCmb";
        ItemTableReader reader(*this, data, section, o);
        std::vector<char> text(kCmbBuffer + 1, '\0');
        int found = 0;
        // If the read fails, the text is left empty, and PriModuleProcessCmbRcdGet returns 1 for
        // it without resolving anything.
        if (!reader.ReadItemInto("MachineProcessCombination", text.data(), kCmbBuffer, &found, r))
            text[0] = '\0';  // reported; nothing to resolve
        return PriModuleProcessCmbRcdGet(index, text.data(), r);
    });
}

namespace {
// The combination fields applied through the item rules, in their order.
struct CmbApply {
    // Index into m_cmb. Fields 0 to 2 are the match keys, and fields 7 and 19 are not applied.
    int field;
    const char* item;
};
constexpr CmbApply kCmbApply[] = {
    {3, "PENNZN"},          {4, "PENSPD1"},             {5, "TRANSSPEEDQ"},
    {6, "PENCRSLZ"},        {8, "TRANSSPEEDZ"},         {9, "SoftPickMode"},
    {10, "SoftPickDownSpeed"}, {11, "SoftPickDownHeight"}, {12, "SoftPickUpSpeed"},
    {13, "SoftPickUpHeight"}, {14, "SoftPlaceMode"},     {15, "SoftPlaceDownSpeed"},
    {16, "SoftPlaceDownHeight"}, {17, "SoftPlaceUpSpeed"}, {18, "SoftPlaceUpHeight"},
};
}  // namespace

// Needs the machine kind, the module type code and head type 1. A head type of 0 is an error. The
// proxy loaded for the shape answers which tool types it uses. The first line that matches
// machine, module and head is applied, and it ends the search.
int CUnitCorePartShape::PriModuleProcessCmbRcdGet(int16_t index, const char* text, ErrRec* rec)
{
    if (!Valid(index)) return NoRecords("PriModuleProcessCmbRcdGet", rec);
    if (!text || !*text || !std::strchr(text, '\n')) return 1;
    int16_t machineKind = 0;
    GetMachineKind(0, &machineKind);
    int moduleCode = 0;
    int16_t headType = 0;
    ErrRec e;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea)) {
        module->GetProgModuleTypeCode(&moduleCode);
        module->GetProgHeadType1(&headType, &e);
    }
    if (headType == 0) {
        SetError("PriModuleProcessCmbRcdGet", __LINE__, kNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    CMachineProcessCombinationProxyData proxy;
    if (!proxy.SetToolTypeByPartShapeIdx(index, headType, m_eOwnJobArea)) return 0;

    const std::string all(text);
    // The strchr check above guarantees a header LF, so find never gives npos here.
    size_t pos = all.find('\n') + 1;  // after the header
    while (pos < all.size()) {
        const size_t end = all.find('\n', pos);
        const bool lastLine = end == std::string::npos;
        const std::string line = all.substr(pos, lastLine ? std::string::npos : end - pos);
        pos = lastLine ? all.size() : end + 1;
        if (line.empty() || line.size() > kCmbLineMax) {
            if (lastLine) break;
            continue;
        }
        // Cleared for each line so that fields missing from this line do not carry over from the
        // previous one.
        std::memset(m_cmb, 0, sizeof m_cmb);
        // A line starting with a comma has an empty machine type: passed over
        // like any such line.
        if (line[0] != ',' && !PriModuleProcessCmbResolution(line.c_str(), static_cast<int32_t>(line.size()), rec))
            return 0;
        // Lines without a machine type, module code and head are passed over.
        if (!m_cmb[0][0] || !m_cmb[1][0] || !m_cmb[2][0]) continue;
        // ZEP maps to 1, ORB to 2 and any other name to 0, and the result is compared with the
        // machine kind.
        const int16_t kind = strcasecmp(m_cmb[0], "ZEP") == 0 ? 1 : strcasecmp(m_cmb[0], "ORB") == 0 ? 2 : 0;
        if (kind != machineKind) continue;
        if (ItemTextToInt(m_cmb[1]) != moduleCode) continue;
        const int head = ItemTextToInt(m_cmb[2]);
        // Example: with head type 5, a line for head 7 is taken only if the proxy reports tool
        // type 7 as used.
        if (head != headType && proxy.IsToolTypeUsed(head) != 1) continue;
        // A match while more than one tool type is in use is reported as an automatic-tool
        // combination error.
        if (proxy.CountUsedToolTypes() > 1) {
            SetErrorText("PriModuleProcessCmbRcdGet", __LINE__, Finding::ShapeAutoToolCombination, "MchProCmbAutoToolErr", rec);
            return ReportItemMissing(index, "", nullptr, rec);
        }
        for (const CmbApply& a : kCmbApply) {
            if (!m_cmb[a.field][0]) continue;
            // Empty fields are skipped. Any answer other than 1 is returned as it is and stops the
            // remaining fields.
            const int answer = RunItemRule(a.item, index, m_cmb[a.field], 1, rec);
            if (answer != 1) return answer;
        }
        return 1;
    }
    return 1;
}

// ---- Place-deviate mark data ------------------------------------------------------------------

int CUnitCorePartShape::PriPlaceDeviateMarkExist(const char* name, int32_t* exists, int16_t* entry, ErrRec* rec)
{
    *exists = 0;
    // An empty or null name is reported but returns 1 with entry unchanged. The caller sees this
    // through its entry still being -1.
    if (!name || !*name) {
        const char* args[] = {name ? name : ""};
        ErrSet(rec, Finding::MarkName, 0);
        ReportErrorNGLine("PriPlaceDeviateMarkExist", __LINE__, 1, args, rec);
        return 1;
    }
    // Names fill the table from the front, so the first empty slot means the name is absent and is
    // where it goes. Matching ignores case.
    for (int16_t k = 0; k < kPlaceMarkTableSize; ++k) {
        if (m_markNames[k][0] == '\0') {
            *entry = k;
            return 1;
        }
        if (strcasecmp(m_markNames[k], name) == 0) {
            *exists = 1;
            *entry = k;
            return 1;
        }
    }
    // A full table without a match is reported and fails.
    ErrSet(rec, Finding::MarkTooManySkip, 0);
    ReportError(0, nullptr, rec);
    return 0;
}

// Reads KIND from Mark.PROPERTY. A missing KIND sets result 9 and a KIND not starting with B sets
// result 10, and both fail. Otherwise result is the table slot: an existing name reuses its slot
// without reading again, and a new name has its data read and counted.
int CUnitCorePartShape::SetPlaceMarkData(int16_t, int32_t data, const char* markName, int16_t* result, ErrRec* rec)
{
    if (data == 0) return 1;
    const SectionRead read{.path = "Mark.PROPERTY", .step = "SetPlaceMarkData", .essential = 1, .missingCode = Finding::MarkNoProcessSection};
    std::string kind;
    bool kindRead = false;
    SectionOutcome outcome = SectionOutcome::NotOpened;
    const int opened = ItemTableReader::ReadSection(
        *this, data, read, rec,
        [&](int32_t section, ErrRec*) {
            char value[33] = {};
            uint32_t size = 32;
            int32_t type = 0;
            ErrRec e;
            // Errors from reading KIND go to a local record, not to rec.
            if (JobIfLocalGetItemValue(data, section, "KIND", value, &size, &type, &e, JOBIF_ACCESS_ITEMS)) {
                kindRead = true;
                kind = value;
            }
            return 1;
        },
        &outcome);
    if (!opened) return 0;
    // A successful call whose section was never opened still fails.
    if (outcome == SectionOutcome::NotOpened) return 0;
    if (!kindRead) {
        if (result) *result = 9;
        return 0;
    }
    if (kind.empty() || kind[0] != 'B') {
        if (result) *result = 10;
        return 0;
    }
    int32_t exists = 0;
    int16_t entry = -1;
    if (!PriPlaceDeviateMarkExist(markName, &exists, &entry, rec)) return 0;
    if (entry < 0) return 1;  // an empty name was reported
    if (exists) {
        if (result) *result = entry;
        return 1;
    }
    // The name is stored before its data is read, and m_markCount grows only after the read
    // succeeds.
    CopyItemText(m_markNames[entry], kPlaceMarkNameSize, markName);
    if (!SetPlaceBSMarkData(data, entry, rec)) return 0;
    ++m_markCount;
    if (result) *result = entry;
    return 1;
}

// Clears the entry's seen flags, reads the generic process values as pass 1, then the override
// section picked by module kind as pass 2, and finally checks the collected items. Kinds other
// than 1, 2, 6 and 7 fall back to Mark.PROCESS.
int CUnitCorePartShape::SetPlaceBSMarkData(int32_t data, int16_t entry, ErrRec* rec)
{
    if (!m_markTable) return NoRecords("SetPlaceBSMarkData", rec);
    std::memset(m_placeMarkSeen[entry], 0, sizeof m_placeMarkSeen[entry]);
    if (!PriSetMarkProc(data, entry, "Mark.GENERIC.PROCESS", 1, rec)) {
        ChkTrace("SetPlaceBSMarkData PrgNG1");
        return 0;
    }
    const uint32_t kind = ModuleKind();
    const char* over = kind == 1 || kind == 2   ? "Mark.OVERRIDE_ZEP.PROCESS"
                       : kind == 6 || kind == 7 ? "Mark.OVERRIDE_ORB.PROCESS"
                                                : "Mark.PROCESS";
    if (!PriSetMarkProc(data, entry, over, 2, rec)) {
        ChkTrace("SetPlaceBSMarkData PrgNG2");
        return 0;
    }
    if (!CheckPlaceMarkItems(entry, rec)) {
        ChkTrace("SetPlaceBSMarkData PrgNG3");
        return 0;
    }
    return 1;
}

int CUnitCorePartShape::PriSetMarkProc(int32_t data, int16_t entry, const char* path, int16_t pass, ErrRec* rec)
{
    // Only the generic pass is essential, so an absent override section is accepted.
    const SectionRead read{.path = path, .step = "PriSetMarkProc", .essential = pass == 1 ? 1 : 0,
                           .missingCode = Finding::MarkNoProcessSection};
    return ItemTableReader::ReadSection(*this, data, read, rec, [&](int32_t section, ErrRec* r) {
        ItemReadOptions o;
        o.readerName = "PriSetGetMarkProc";
        ItemTableReader reader(*this, data, section, o);
        const auto& rows = PlaceMarkRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            char value[33] = {};
            int found = 0;
            // Each row's value holds at most 32 characters. A failed read has been reported and
            // ends the section with success, while a failing rule fails it.
            if (!reader.ReadItemInto(rows[i].name, value, 32, &found, r)) return 1;  // reported
            if (!RunPlaceMarkRule(static_cast<int>(i), entry, value, pass, r)) return 0;
        }
        return 1;
    });
}
