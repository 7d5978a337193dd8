/*
 * Reads one mark's vision block and answers its values. A constructor reads the block, creates
 * local data for it and opens its sections; the getters then read items from those sections, and
 * the destructor closes the sections before the local data. Single values go through kRows, looked
 * up by slot and converted by VaConvert. The PartDataWizard template text is parsed by
 * GetMarkTemplateLines, which sends header keyword lines through kKeys in VaApplyMarkHeaderLine.
 * m_tolerateMissing decides whether an absent block or item is reported or answered quietly.
 */
#include "VaArchiveMark.h"

#include <cstring>
#include <string>

#include "VaJobAccess.h"
#include "VaText.h"
#include "Findings.h"

namespace {

// Section suffixes handed to the block description; ReadMarkBlock opens one section per suffix
// through ProOpenSections.
const char* const kSuffixes[] = {".PROCESS", ".PDW"};

// Item names indexed by VaMarkItem, so this order must stay in step with that enum: the rows and
// ReadItem calls name items by enum value, and the empty names sit at VA_MARK_End0 and
// VA_MARK_End1.
const VaItemRow kItems[VA_MARK_ITEMS] = {
    {"MarkPtn", 0}, {"GMKSIZA", 0},   {"GMKSIZB", 0},         {"MarkIsolation", 0}, {"MarkReadLevel", 0},
    {"MarkColor", 0}, {"MarkCenterColor", 0}, {"MarkScanArea", 0}, {"", 0}, {"PartDataWizard", 1}, {"", 1},
};

using C = VaConv;
// The fifth column of every getter row below.
constexpr bool K = false;

// slot, operation, item, conversion; absent: the generic reader keeps and
// answers 0, the override reader keeps and answers 1. Lengths in 10 µm steps.
const VaGetterRow kRows[] = {
    {1, "GetType", VA_MARK_MarkPtn, C::U, K, 0, 0, 1},
    {2, "GetPolarity", VA_MARK_MarkColor, C::U, K, 0, 0, 1},
    {3, "GetCenterColor", VA_MARK_MarkCenterColor, C::U, K, 0, 0, 1},
    {4, "GetSizeA", VA_MARK_GMKSIZA, C::O10, K, 0, 0, 1},
    {5, "GetSizeB", VA_MARK_GMKSIZB, C::O10, K, 0, 0, 1},
    {6, "GetSizeC", VA_MARK_MarkIsolation, C::O10, K, 0, 0, 1},
    {7, "GetSizeD", VA_MARK_MarkIsolation, C::O10, K, 0, 0, 1},
    {8, "GetInnerTolerance", VA_MARK_MarkIsolation, C::O10, K, 0, 0, 1},
    {9, "GetOuterTolerance", VA_MARK_MarkIsolation, C::O10, K, 0, 0, 1},
    {11, "GetScanAreaX", VA_MARK_MarkScanArea, C::O10, K, 0, 0, 1},
    {12, "GetScanAreaY", VA_MARK_MarkScanArea, C::O10, K, 0, 0, 1},
};

using R = VaMarkKeyRule;
using T = VaTemplateData;
// Each rule uses one member pointer: Double and Gain write through d, Unsigned through u, Signed,
// Offset, Flag, FailCount and LutPoints through i. LutIn and LutOut carry none because they write
// into the lutIn and lutOut arrays.
const VaMarkHeaderKey kKeys[] = {
    {"FINDRATIO", R::Double, &T::findRatio, nullptr, nullptr},
    {"CONTRAST", R::Unsigned, nullptr, nullptr, &T::contrast},
    {"PITCHX", R::Double, &T::pitchX, nullptr, nullptr},
    {"PITCHY", R::Double, &T::pitchY, nullptr, nullptr},
    {"PITCHA", R::Double, &T::pitchA, nullptr, nullptr},
    {"STARTA", R::Signed, nullptr, &T::startAngle, nullptr},
    {"ENDA", R::Signed, nullptr, &T::endAngle, nullptr},
    {"GAIN", R::Gain, &T::gain, nullptr, nullptr},
    {"BRIGHTNESSOFS", R::Offset, nullptr, &T::brightnessOffset, nullptr},
    {"UNIVF", R::Flag, nullptr, &T::univf, nullptr},
    {"FINDFAILCOUNT", R::FailCount, nullptr, &T::findFailCount, nullptr},
    {"MEASFAILCOUNT", R::FailCount, nullptr, &T::measureFailCount, nullptr},
    {"LUTTYPE", R::Signed, nullptr, &T::lutType, nullptr},
    {"LUTPOINTNUM", R::LutPoints, nullptr, &T::lutPointCount, nullptr},
    {"LUTINPUT", R::LutIn, nullptr, nullptr, nullptr},
    {"LUTOUTPUT", R::LutOut, nullptr, nullptr, nullptr},
};

// Bounds are inclusive; for example Clamp(300, 0, 255) is 255 and Clamp(1, 2, 10) is 2.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The tables are copied once into function-local statics. Index 0 is the alignment table and index
// 1 the inspect table, which matches the kinds 0 and 1 that GetMarkTemplateLines passes to
// Keywords.
const VaArchiveBlock& VaMarkBlock()
{
    // Both keyword tables hold the 13 template line columns.
    static const VaKeywordTable tables[2] = {VaListKeywordTables()[VA_LIST_ALIGNMENT],
                                             VaListKeywordTables()[VA_LIST_INSPECT]};
    // Kind 7 and the "MARK." prefix are what ProReadAndCreateMark passes to VaJobReadBlock; the
    // prefix is joined with the reader's key.
    static const VaArchiveBlock block{7, "MARK.", false, kSuffixes, kItems, tables, {}};
    return block;
}

std::span<const VaGetterRow> VaMarkGetterRows() { return kRows; }
std::span<const VaMarkHeaderKey> VaMarkHeaderKeys() { return kKeys; }

// Only the line's first field is matched, and a word with no key row leaves data untouched. LUT
// value counts depend on an earlier LUTPOINTNUM line in the same reading.
void VaApplyMarkHeaderLine(const char* line, VaTemplateData& data, int* lutCount)
{
    char word[VA_FIELD_SIZE];
    char value[VA_FIELD_SIZE];
    size_t pos = 0;
    GetNextField(line, word, &pos);
    for (const VaMarkHeaderKey& k : kKeys) {
        if (std::strcmp(word, k.key) != 0) continue;
        if (k.rule == R::LutIn || k.rule == R::LutOut) {
            // A LUTINPUT or LUTOUTPUT line before any LUTPOINTNUM (count still -1) is ignored
            // entirely.
            if (*lutCount < 0) return;
            int32_t* out = k.rule == R::LutIn ? data.lutIn : data.lutOut;
            // Reads lutCount values and stops at 10 even if a larger count reached here.
            for (int n = 0; n < *lutCount && n < 10; ++n) {
                GetNextField(line, value, &pos);
                // Each LUT value is forced into 0..255, so "-4" stores 0 and "300" stores 255.
                out[n] = Clamp(VaTextToS(value), 0, 255);
            }
            return;
        }
        GetNextField(line, value, &pos);
        switch (k.rule) {
        case R::Double: data.*k.d = VaTextToD(value); break;
        case R::Unsigned: data.*k.u = VaTextToU(value); break;
        case R::Signed: data.*k.i = VaTextToS(value); break;
        case R::Gain: {
            const double g = VaTextToD(value);
            // The negated test also catches NaN: "0", "-1", "256" and a NaN all store 1.0, while
            // "2.5" stores 2.5.
            data.*k.d = (g > 255.0 || !(g > 0.0)) ? 1.0 : g;
            break;
        }
        case R::Offset: {
            const int32_t v = VaTextToS(value);
            // Values outside -255..255 store 0 rather than the nearest bound, so "300" gives 0.
            data.*k.i = (v < -255 || v > 255) ? 0 : v;
            break;
        }
        case R::Flag: data.*k.i = GetFlagCode(value); break;
        case R::FailCount: {
            const int32_t v = VaTextToS(value);
            // Outside 0..50 the count becomes 0; "51" gives 0.
            data.*k.i = (v < 0 || v > 50) ? 0 : v;
            break;
        }
        case R::LutPoints:
            // The point count is clamped to 2..10 ("12" gives 10, "1" gives 2) and shared through
            // lutCount, which bounds the later LUT value lines.
            data.*k.i = Clamp(VaTextToS(value), 2, 10);
            *lutCount = data.*k.i;
            break;
        default: break;
        }
        return;
    }
}

// overrideFlag becomes m_tolerateMissing. The generic reader passes 0 and the override reader 1,
// which selects missing-block handling and the per-row absent results.
BVaArchiveMarkInfo::BVaArchiveMarkInfo(const char* markName, const char* key, int32_t job, int overrideFlag)
    : BVaArchive(VaMarkBlock(), markName, key, job), m_job(job)
{
    m_tolerateMissing = overrideFlag;
}

// Errors from closing the sections go to a throwaway record. The local data is closed only when
// ProReadAndCreateMark created a nonzero key, and a failed close is reported with the low byte of
// its error code.
BVaArchiveMarkInfo::~BVaArchiveMarkInfo()
{
    // Sections first, then the local data this reader created.
    ErrRec scratch;
    ProCloseSections(&scratch);
    if (m_markOpened) {
        ErrRec rec;
        if (!VaJobLocalCloseData(m_dataKey, &rec)) {
            ReportArchiveError(&rec, VaArchiveReport::DataClose, rec.ErrCode & 0xFF);
        }
    }
}

// The block key is the block's prefix plus Key(). A missing block or item answers 1 for the
// override reader and goes to ReportBlockMissing for the generic reader; any other failure is
// reported with the status byte.
int BVaArchiveMarkInfo::ProReadAndCreateMark(ErrRec* rec)
{
    ErrRec local;
    // A null record is replaced so the status checks below can always read ErrCode.
    if (!rec) rec = &local;
    std::string key = std::string(m_block.keyPrefix) + Key();
    // The key is cut to 63 characters before the lookup.
    if (key.size() > 63) key.resize(63);
    int32_t blockKey = 0;
    auto missing = [&]() {
        if (m_tolerateMissing) return 1;
        return ReportBlockMissing(rec, VaArchiveReport::MarkBlockMissing);
    };
    if (!VaJobReadBlock(m_job, m_block.kind, BlockName(), key.c_str(), &blockKey, rec)) {
        const uint32_t st = rec->ErrCode & 0xFF;
        if (st == VAJOB_ST_NO_BLOCK || st == VAJOB_ST_NO_ITEM) return missing();
        return ReportArchiveError(rec, VaArchiveReport::MarkBlockRead, st);
    }
    int32_t dataKey = 0;
    if (!VaJobLocalCreateData(blockKey, &dataKey, rec)) {
        const uint32_t st = rec->ErrCode & 0xFF;
        // Data creation treats only a missing block as absent; a missing item here is an ordinary
        // error.
        if (st == VAJOB_ST_NO_BLOCK) return missing();
        return ReportArchiveError(rec, VaArchiveReport::MarkDataCreate, st);
    }
    // Both handles are attached to the base. m_markOpened is what later makes the destructor close
    // the local data.
    AttachOpenData(blockKey, dataKey);
    m_dataKey = dataKey;
    m_markOpened = dataKey != 0;
    return 1;
}

int BVaArchiveMarkInfo::ReadMarkBlock(ErrRec* rec)
{
    // Sections are opened only after the block read succeeds. A missing block that the override
    // reader tolerates still reaches ProOpenSections.
    return ProReadAndCreateMark(rec) && ProOpenSections(rec) ? 1 : 0;
}

// The first row with the slot wins. A failed ReadItem answers 0 and leaves out unchanged. An
// absent or empty text answers the row's override or generic result without writing. A slot with
// no row, such as 10, answers 0.
int BVaArchiveMarkInfo::GetValue(int slot, int32_t* out, ErrRec* rec)
{
    for (const VaGetterRow& row : kRows) {
        if (row.slot != slot) continue;
        const char* text = nullptr;
        if (!ReadItem(row.item, &text, rec)) return 0;
        if (!text || !*text) return m_tolerateMissing ? row.overrideResult : row.genericResult;
        if (out) *out = VaConvert(row.conv, text);
        return 1;
    }
    return 0;
}

// The isolation item is read first only to learn whether it held text. The value goes through a
// local, so *o changes only when there was text, and *read is set only by an override reader. The
// answer is GetValue's for slot 7.
int BVaArchiveMarkInfo::GetSizeD(int32_t* o, int* read, ErrRec* r)
{
    int32_t v = 0;
    const char* text = nullptr;
    if (!ReadItem(VA_MARK_MarkIsolation, &text, r)) return 0;
    const bool held = text && *text;
    const int result = GetValue(7, &v, r);
    if (held) {
        if (o) *o = v;
        if (read && m_tolerateMissing) *read = 1;
    }
    return result;
}

// Slot 10 has no row; this always writes 0 and answers 1.
int BVaArchiveMarkInfo::GetNoCount(int32_t* o, ErrRec*)
{
    if (o) *o = 0;
    return 1;
}

// Answers the count already held in m_headerLineNum; nothing is read here.
int BVaArchiveMarkInfo::GetHeaderLineNum(uint32_t* o, ErrRec*)
{
    if (o) *o = m_headerLineNum;
    return 1;
}

// If PartDataWizard reads but has no text, or data is null, this answers 1 with nothing written.
// Outside the keyword sections, lines are skipped one at a time. lutCount starts at -1 on each
// call and is shared by every HEADER- section in the text.
int BVaArchiveMarkInfo::GetMarkTemplateLines(VaTemplateData* data, uint32_t h, uint32_t a, uint32_t c, ErrRec* rec)
{
    char* text = nullptr;
    uint32_t n = 0;
    if (!ProGetItemValue2(VA_MARK_PartDataWizard, &text, &n, rec)) return 0;
    if (!text || !data) return 1;
    size_t length = n;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    char line[VA_LINE_SIZE];
    char word[VA_FIELD_SIZE];
    size_t pos = 0;
    int lutCount = -1;
    // Written so far into each table: never past its count or its size.
    size_t written[2] = {0, 0};
    auto readLines = [&](int kind, uint32_t count, std::vector<VaTemplateLine>& table) {
        if (pos >= length) return;
        GetNextLine(text, line, sizeof line, length, &pos);
        // The line after the section keyword is the column header. It rebuilds the shared column
        // map that ParseModelLine uses for the following lines.
        SetColumnMap(Keywords(kind), line);
        // Lines past the limit are still consumed, so the walk leaves the section. With count 5
        // and a table of 3, five lines are read and three parsed.
        const size_t limit = count < table.size() ? count : table.size();
        for (uint32_t j = 0; j < count && pos < length; ++j) {
            GetNextLine(text, line, sizeof line, length, &pos);
            if (written[kind] < limit) ParseModelLine(kind, line, &table[written[kind]++]);
        }
    };
    while (pos < length) {
        GetNextLine(text, line, sizeof line, length, &pos);
        size_t p = 0;
        GetNextField(line, word, &p);
        // An optional leading "ELEMENT" field is skipped, so the section keyword may be the first
        // or the second field.
        if (std::strcmp(word, "ELEMENT") == 0) GetNextField(line, word, &p);
        // With h of 0, a HEADER- line matches nothing and its header lines are skipped by the
        // outer loop like any unknown line.
        if (std::strcmp(word, "HEADER-") == 0 && h > 0) {
            for (uint32_t k = 0; k < h && pos < length; ++k) {
                GetNextLine(text, line, sizeof line, length, &pos);
                VaApplyMarkHeaderLine(line, *data, &lutCount);
            }
        } else if (std::strcmp(word, "ALIGNMENT+") == 0) {
            readLines(0, a, data->alignLines);
        } else if (std::strcmp(word, "INSPECT+") == 0) {
            readLines(1, c, data->inspectLines);
        }
    }
    return 1;
}

// The object exists even when reading fails; the outcome is reported only through *result, and
// only when result is not null.
CVaArchiveMarkInfo::CVaArchiveMarkInfo(const char* markName, int32_t job, ErrRec* rec, int* result)
    : BVaArchiveMarkInfo(markName, "GENERIC", job, 0)
{
    const int r = ReadMarkBlock(rec);
    if (result) *result = r;
}

// Same as the generic constructor, but with the caller's key and missing blocks or items
// tolerated.
CVaArchiveMarkInfoOverride::CVaArchiveMarkInfoOverride(const char* markName, int32_t job, const char* key,
                                                       ErrRec* rec, int* result)
    : BVaArchiveMarkInfo(markName, key, job, 1)
{
    const int r = ReadMarkBlock(rec);
    if (result) *result = r;
}
