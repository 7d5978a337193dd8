// NC data and local data access.
#include "MGRfuncEx.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "KdmClient.h"
#include "zep/ByteOrder.h"

using namespace kdm;

namespace {

// Parses the NC data in the read data area into typed records in a local area and serves section
// and item reads from those records. Records refer to each other by 32-bit offsets into
// g_local.data, with kNil meaning none. KDMAPI_CreateNcData checks the caller's job data key
// against the latest read, claims the local area and runs Parser. For manager type 3 it also
// writes the records back as NC data with Rewrite and sets the edit flag. The NC data key it
// returns guards every later call. A section must be opened by its dotted path before its records
// can be moved or its items read, and the data can only be closed once every section is closed.
// g_aids runs beside the section list and holds per-section caches that Drop discards.
constexpr const char* kUnit = "MGRfuncEx";
// Offset meaning no record; Take also returns it when the area is full.
constexpr uint32_t kNil = 0xFFFFFFFFu;
constexpr uint32_t kStart = 0x01000000;
// One level for each section tag from 0x10 to 0x1F; Parser keeps a name and a counter per level.
constexpr int kLevels = 16;

// Codes of the local data.
constexpr uint32_t kMissing = 0x61;
// Returned when Take cannot fit a record or its bytes.
constexpr uint32_t kFull = 0x91;
// Returned for any malformed byte in the NC data, and by the rewrite when its output would not fit
// the read area.
constexpr uint32_t kBadNc = 0xC2;
constexpr uint32_t kBadKey = 0xC5;
constexpr uint32_t kNoSection = 0xC6;
constexpr uint32_t kOpenAlready = 0xC7;
constexpr uint32_t kNotTable = 0xCA;
constexpr uint32_t kBadPosition = 0xCB;
constexpr uint32_t kBeforeFirst = 0xCC;
constexpr uint32_t kNoNext = 0xCD;
constexpr uint32_t kNoRecords = 0xCE;
constexpr uint32_t kNoColumns = 0xCF;
constexpr uint32_t kNoPath = 0xD2;
constexpr uint32_t kBufferSmall = 0xD4;
constexpr uint32_t kSectionOpen = 0xD5;
constexpr uint32_t kNotOpen = 0xDD;
constexpr uint32_t kDataUsed = 0xDE;

// Records in the area (32-bit fields, on multiples of 4 bytes).
struct SectionRec {
    // path and pathLen locate the dotted name. body is the offset of a SingleList when kind is 1
    // and of a TableRec when kind is 2. level comes from the section tag.
    uint32_t path, pathLen, body, kind, open, next, level;
    // Parser's per-level counters at this section; Rewrite compares them with the previous
    // section's to find which enclosing containers changed.
    uint32_t counters[kLevels];
};
struct SingleList {
    // first and last are ItemRec offsets and count is the number of linked items.
    uint32_t count, first, last;
};
struct ItemRec {
    // type is the matched kind code's type, 1 or 2, which CodeBase turns back into a code.
    uint32_t name, nameLen, value, valueLen, type, next;
};
struct TableRec {
    // current is the 0-based position of the current record, changed only by MoveTo and by closing
    // the section.
    uint32_t colCount, firstCol, lastCol, recCount, firstRec, lastRec, current;
};
struct ColumnRec {
    uint32_t name, nameLen, next;
};
struct RecordRec {
    // The records form a doubly linked list; count is the number of values, which can be fewer
    // than the columns when a record ended early.
    uint32_t first, last, prev, next, count;
};
struct ValueRec {
    uint32_t data, len, type, next;
};

// key is the NC data key, with 1 in the top byte like the job keys. used is the bytes taken so
// far. openSections counts the sections with open set, and close of the data refuses while it is
// nonzero.
struct LocalArea {
    uint32_t key = 0;
    uint32_t inUse = 0;
    uint32_t used = 0;
    uint32_t sections = 0;
    uint32_t openSections = 0;
    uint32_t source = 0;
    uint32_t first = kNil;
    uint32_t last = kNil;
    uint8_t* data = nullptr;
};
LocalArea g_local;

// Beside the records, for the reads: each section by its index and what the
// reads of an open section keep between calls. Dropped with the local data.
struct NameHash {
    using is_transparent = void;
    // Transparent with std::equal_to<> so that find takes a string_view without building a string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// One aid per section in parse order, so section index i uses g_aids[i - 1].
struct SectionAid {
    uint32_t sec = kNil;
    // Lower-case names: a table's first column of the name (its index), a
    // single-item section's first item (its record); filled by the first read.
    bool named = false;
    // emplace keeps the first entry, so for a duplicate name only the first column or item is
    // found.
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> byName;
    // The current record's place: its position and its record.
    uint32_t pos = kNil;
    // pos and rec only count as known while pos equals the table's current position.
    uint32_t rec = kNil;
    // The values of a record, in column order.
    uint32_t valuesOf = kNil;
    // Offsets of the values of record valuesOf, so a column number indexes straight into the
    // vector.
    std::vector<uint32_t> values;
};
std::vector<SectionAid> g_aids;  // section index - 1

template <typename T>
T* At(uint32_t off)
{
    // The offset must come from Take or NewRec; std::launder is needed because the records are
    // created with placement new in the byte buffer.
    return std::launder(reinterpret_cast<T*>(g_local.data + off));
}

// Takes bytes of the area (records aligned to 4); kNil when it is full.
uint32_t Take(uint32_t size, bool align)
{
    // Example: used 10 with align gives at 12, and a 28-byte record moves used to 40. The size
    // test subtracts so that at plus size cannot overflow.
    uint32_t at = g_local.used;
    if (align) at = (at + 3u) & ~3u;
    if (at > kLocalAreaData || size > kLocalAreaData - at) return kNil;
    g_local.used = at + size;
    return at;
}

template <typename T>
uint32_t NewRec()
{
    const uint32_t at = Take(sizeof(T), true);
    // The new record is value-initialized, so all its fields start at zero.
    if (at != kNil) new (g_local.data + at) T{};
    return at;
}

uint32_t CopyBytes(const uint8_t* p, uint32_t n)
{
    const uint32_t at = Take(n, false);
    // Copies without alignment; for n 0 the offset is taken but nothing is copied.
    if (at != kNil && n) std::memcpy(g_local.data + at, p, n);
    return at;
}

// The view points into the area and stays valid only until Drop clears it.
std::string_view Text(uint32_t off, uint32_t n)
{
    return {reinterpret_cast<const char*>(g_local.data + off), n};
}

// Changes ASCII letters only; other bytes compare exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Example: "Abc.DEF" matches "abc.def", but "abc" does not match "abcd", because the lengths must
// be equal.
bool SameName(std::string_view a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Zeroes only the bytes used and resets every count and list, including the aids. The key is left
// alone, so CloseNcData advances it separately.
void Drop()
{
    if (g_local.data && g_local.used) std::memset(g_local.data, 0, std::min(g_local.used, kLocalAreaData));
    g_local.inUse = 0;
    g_local.used = 0;
    g_local.sections = 0;
    g_local.openSections = 0;
    g_local.source = 0;
    g_local.first = g_local.last = kNil;
    g_aids.clear();
}

// ---- Kind codes ----------------------------------------------------------------

struct KindCode {
    // width is the number of little-endian bytes holding the length that follows the code, and
    // type is what the records keep.
    uint8_t code;
    uint8_t width;
    uint8_t type;
};
// PutWidth and CodeBase produce exactly these codes: base, base + 1 and base + 2 for widths 1, 2
// and 4, plus 8 for type 2.
constexpr KindCode kKindCodes[] = {
    {0x20, 1, 1}, {0x40, 1, 1}, {0x21, 2, 1}, {0x41, 2, 1}, {0x22, 4, 1}, {0x42, 4, 1},
    {0x28, 1, 2}, {0x48, 1, 2}, {0x29, 2, 2}, {0x49, 2, 2}, {0x2A, 4, 2}, {0x4A, 4, 2},
};

const KindCode* FindKind(uint8_t code)
{
    // A linear search; an unknown code is printed and gives null, which every caller treats as bad
    // NC data.
    for (const KindCode& k : kKindCodes)
        if (k.code == code) return &k;
    PrintError("s_GetItemSize", kUnit, __LINE__, "Invalid Kind Code[0x%02lX] of Item Size.",
               static_cast<unsigned long>(code));
    return nullptr;
}

uint32_t ReadWidth(const uint8_t* p, uint8_t width)
{
    // Width 1 and 2 read one or two bytes; any other width reads four.
    if (width == 1) return p[0];
    if (width == 2) return zep::GetLe16(p);
    return zep::GetLe32(p);
}

// A filler is this byte, one more byte, a 4-byte little-endian length at offset 2, and that many
// bytes; every parse loop skips it.
constexpr uint8_t kFiller = 0x50;
constexpr uint8_t kColumn = 0x30;
constexpr uint8_t kRecordEnd = 0x4F;

// The level is the tag minus 0x10, so 0x10 is level 0 and 0x1F is level 15.
bool IsSectionTag(uint8_t b) { return b >= 0x10 && b <= 0x1F; }

// ---- Parse ---------------------------------------------------------------------

class Parser {
public:
    // Builds records in the local area from d_[0, n_). names_ are views into d_, so d_ must stay
    // alive while Run works.
    Parser(const uint8_t* d, uint32_t n) : d_(d), n_(n) {}
    uint32_t Run();

private:
    uint32_t Bad(const char* func, long line, const char* text)
    {
        PrintError(func, kUnit, line, "%s", text);
        return kBadNc;
    }
    uint32_t Full(const char* func, long line)
    {
        PrintError(func, kUnit, line, "Don't Allocate Memory.");
        return kFull;
    }
    // A filler at p within [p, e): its size, or 0 when it does not fit.
    uint32_t FillerSize(uint32_t p, uint32_t e) const
    {
        // Example: at p 0 with e 20, a length of 10 gives 16, and a length of 15 is more than 14
        // and gives 0.
        if (e - p < 6) return 0;
        const uint32_t len = zep::GetLe32(d_ + p + 2);
        if (len > e - p - 6) return 0;
        return 6 + len;
    }
    uint32_t Single(uint32_t s, uint32_t e, uint32_t& body);
    uint32_t Table(uint32_t s, uint32_t e, uint32_t& body);
    // A value (kind code, length, bytes) at p: *size its whole size.
    uint32_t Value(const char* func, uint32_t p, uint32_t e, const KindCode** kind, uint32_t* len, uint32_t* size);

    const uint8_t* d_;
    uint32_t n_;
    std::string_view names_[kLevels];
    uint32_t counters_[kLevels] = {};
};

uint32_t Parser::Value(const char* func, uint32_t p, uint32_t e, const KindCode** kind, uint32_t* len,
                       uint32_t* size)
{
    *kind = FindKind(d_[p]);
    if (!*kind) return Bad(func, __LINE__, "Invalid SectionTag.");
    const uint32_t w = (*kind)->width;
    // With width 2 at least 2 bytes must follow the code, then len more; *size is 1 + w + len.
    if (e - p - 1 < w) return Bad(func, __LINE__, "Invalid Size.");
    *len = ReadWidth(d_ + p + 1, static_cast<uint8_t>(w));
    if (*len > e - p - 1 - w) return Bad(func, __LINE__, "Invalid Data Size.");
    *size = 1 + w + *len;
    return 0;
}

// Each item is a kind code, a name length byte, the name, the value length in the code's width,
// and the value. Code 0x20 with name "ABC" and a 2-byte value takes 1 + 1 + 3 + 1 + 2 = 8 bytes.
uint32_t Parser::Single(uint32_t p, uint32_t e, uint32_t& body)
{
    const char* func = "s_AnalyzeSingle";
    body = NewRec<SingleList>();
    if (body == kNil) return Full(func, __LINE__);
    At<SingleList>(body)->first = At<SingleList>(body)->last = kNil;
    // Fewer than 2 bytes left ends the list without error.
    while (e - p >= 2) {
        if (d_[p] == kFiller) {
            const uint32_t size = FillerSize(p, e);
            if (!size) return Bad(func, __LINE__, "Invalid NC Data.");
            p += size;
            continue;
        }
        const uint32_t nameLen = d_[p + 1];
        if (nameLen > e - p - 2) return Bad(func, __LINE__, "Data Size is invalid.");
        const KindCode* kind = FindKind(d_[p]);
        if (!kind) return Bad(func, __LINE__, "Invalid SectionTag.");
        uint32_t q = p + 2 + nameLen;
        if (kind->width > e - q) return Bad(func, __LINE__, "Invalid Size.");
        const uint32_t len = ReadWidth(d_ + q, kind->width);
        q += kind->width;
        if (len > e - q) return Bad(func, __LINE__, "Invalid Data Size.");
        const uint32_t item = NewRec<ItemRec>();
        // Each step runs only if the one before it found room, so a single kNil test catches any
        // full-area failure. Records already taken stay until Drop.
        const uint32_t name = item == kNil ? kNil : CopyBytes(d_ + p + 2, nameLen);
        const uint32_t value = name == kNil ? kNil : CopyBytes(d_ + q, len);
        if (value == kNil) return Full(func, __LINE__);
        ItemRec* it = At<ItemRec>(item);
        *it = {name, nameLen, value, len, kind->type, kNil};
        SingleList* list = At<SingleList>(body);
        // Items are appended, so the list keeps the order of the data.
        if (list->last == kNil) list->first = item;
        else At<ItemRec>(list->last)->next = item;
        list->last = item;
        ++list->count;
        p = q + len;
    }
    return 0;
}

uint32_t Parser::Table(uint32_t p, uint32_t e, uint32_t& body)
{
    const char* func = "s_AnalyzeMultiple";
    body = NewRec<TableRec>();
    if (body == kNil) return Full(func, __LINE__);
    *At<TableRec>(body) = {0, kNil, kNil, 0, kNil, kNil, 0};
    // The header is a run of column entries, each the column byte, a name length and the name; the
    // first byte that is neither a column nor a filler ends it.
    while (e - p >= 2 && (d_[p] == kColumn || d_[p] == kFiller)) {
        if (d_[p] == kFiller) {
            const uint32_t size = FillerSize(p, e);
            if (!size) return Bad(func, __LINE__, "Invalid NC Data.");
            p += size;
            continue;
        }
        const uint32_t nameLen = d_[p + 1];
        if (nameLen > e - p - 2) return Bad(func, __LINE__, "Data Size is invalid.");
        const uint32_t col = NewRec<ColumnRec>();
        const uint32_t name = col == kNil ? kNil : CopyBytes(d_ + p + 2, nameLen);
        if (name == kNil) return Full(func, __LINE__);
        *At<ColumnRec>(col) = {name, nameLen, kNil};
        TableRec* t = At<TableRec>(body);
        if (t->lastCol == kNil) t->firstCol = col;
        else At<ColumnRec>(t->lastCol)->next = col;
        t->lastCol = col;
        ++t->colCount;
        p += 2 + nameLen;
    }
    const uint32_t columns = At<TableRec>(body)->colCount;
    if (columns == 0) return 0;  // no header: what follows is not records
    while (p < e) {
        uint32_t rec = kNil;
        uint32_t values = 0;
        // A record ends at a record end byte or after one value per column. With 3 columns, an end
        // byte after 3 values meets an empty record and is skipped by the continue below.
        while (p < e) {
            if (d_[p] == kFiller) {
                const uint32_t size = FillerSize(p, e);
                if (!size) return Bad(func, __LINE__, "Invalid NC Data.");
                p += size;
                continue;
            }
            if (d_[p] == kRecordEnd) {
                ++p;
                break;
            }
            const KindCode* kind = nullptr;
            uint32_t len = 0, size = 0;
            if (uint32_t code = Value(func, p, e, &kind, &len, &size)) return code;
            // The record is made at its first value, so an empty record adds nothing.
            if (rec == kNil) rec = NewRec<RecordRec>();
            const uint32_t val = rec == kNil ? kNil : NewRec<ValueRec>();
            const uint32_t data = val == kNil ? kNil : CopyBytes(d_ + p + 1 + kind->width, len);
            if (data == kNil) {
                PrintError(func, kUnit, __LINE__, "Don't Allocate Memory. UseSize[%ld]",
                           static_cast<long>(g_local.used));
                return kFull;
            }
            *At<ValueRec>(val) = {data, len, kind->type, kNil};
            RecordRec* r = At<RecordRec>(rec);
            // The first value also resets the record's links to kNil.
            if (values == 0) *r = {val, val, kNil, kNil, 0};
            else {
                At<ValueRec>(r->last)->next = val;
                r->last = val;
            }
            r->count = ++values;
            p += size;
            if (values == columns) break;
        }
        if (rec == kNil) continue;
        TableRec* t = At<TableRec>(body);
        // Records are doubly linked so that Move can step back as well as forward.
        At<RecordRec>(rec)->prev = t->lastRec;
        if (t->lastRec == kNil) t->firstRec = rec;
        else At<RecordRec>(t->lastRec)->next = rec;
        t->lastRec = rec;
        ++t->recCount;
    }
    return 0;
}

uint32_t Parser::Run()
{
    const char* func = "s_AnalyzeSection";
    // A section header is the level tag, the kind in the low two bits of the next byte, a 4-byte
    // little-endian length counted from offset 6, the name length at offset 6, and the name.
    uint32_t p = 0;
    const uint32_t e = n_;
    while (p < e) {
        if (d_[p] == kFiller) {
            const uint32_t size = FillerSize(p, e);
            if (!size) return Bad(func, __LINE__, "Invalid NC Data.");
            p += size;
            continue;
        }
        if (e - p < 7) return Bad(func, __LINE__, "Invalid Size.");
        if (!IsSectionTag(d_[p])) return Bad(func, __LINE__, "Invalid Tag.");
        const int level = d_[p] - 0x10;
        const uint32_t kind = d_[p + 1] & 3u;
        const uint32_t length = zep::GetLe32(d_ + p + 2);
        const uint32_t nameLen = d_[p + 6];
        // Example: a header at 0 with name length 4 and length 20 has its body from 11 to 25 and
        // ends at 26.
        if (length < 1 + nameLen || length > e - p - 6) return Bad(func, __LINE__, "Data Size is invalid.");
        // The counter counts sections at this level since the parent last changed. Deeper levels
        // restart, so the second child of the first top section has counters 1, 2, 0 and so on.
        ++counters_[level];
        names_[level] = {reinterpret_cast<const char*>(d_ + p + 7), nameLen};
        for (int j = level + 1; j < kLevels; ++j) {
            counters_[j] = 0;
            names_[j] = {};
        }
        const uint32_t bodyStart = p + 7 + nameLen;
        const uint32_t end = p + 6 + length;
        // Kind 0 is a container with no records: when its body starts with a section tag or a
        // filler, parsing goes inside it, and otherwise skips to its end.
        if (kind == 0) {
            if (bodyStart >= e) return Bad(func, __LINE__, "Invalid Size.");
            const uint8_t next = d_[bodyStart];
            p = IsSectionTag(next) || next == kFiller ? bodyStart : end;
            continue;
        }
        // Only kinds 1 and 2 get a record.
        if (kind == 3) return Bad(func, __LINE__, "Invalid NC Format.");
        const uint32_t sec = NewRec<SectionRec>();
        if (sec == kNil) return Full(func, __LINE__);
        // Empty level names are skipped, so names "A", "" and "C" give the path "A.C".
        std::string path;
        for (int j = 0; j <= level; ++j) {
            if (names_[j].empty()) continue;
            if (!path.empty()) path += '.';
            path += names_[j];
        }
        const uint32_t pathAt = CopyBytes(reinterpret_cast<const uint8_t*>(path.data()), static_cast<uint32_t>(path.size()));
        if (pathAt == kNil) return Full(func, __LINE__);
        SectionRec* s = At<SectionRec>(sec);
        s->path = pathAt;
        s->pathLen = static_cast<uint32_t>(path.size());
        s->kind = kind;
        s->next = kNil;
        s->level = static_cast<uint32_t>(level);
        std::copy(counters_, counters_ + kLevels, s->counters);
        if (g_local.last == kNil) g_local.first = sec;
        else At<SectionRec>(g_local.last)->next = sec;
        g_local.last = sec;
        ++g_local.sections;
        // Appended in step with the section list, so a section's index and its aid always agree.
        g_aids.emplace_back().sec = sec;
        uint32_t body = kNil;
        const uint32_t code = kind == 1 ? Single(bodyStart, end, body) : Table(bodyStart, end, body);
        // The body is stored even when parsing it failed, and the caller then drops everything.
        At<SectionRec>(sec)->body = body;
        if (code) {
            PrintError(func, kUnit, __LINE__, kind == 1 ? "Failed to single data." : "Failed to analyze Multiple data.");
            return code;
        }
        p = end;
    }
    return 0;
}

// ---- Rewrite for manager type 3 -----------------------------------------------------

void PutWidth(std::vector<uint8_t>& out, uint8_t base, uint32_t len)
{
    // Example: a length of 300 writes base + 1, then 0x2C and 0x01.
    if (len < 256) {
        out.push_back(base);
        out.push_back(static_cast<uint8_t>(len));
    } else if (len < 65536) {
        out.push_back(static_cast<uint8_t>(base + 1));
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
    } else {
        out.push_back(static_cast<uint8_t>(base + 2));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(len >> (8 * i)));
    }
}

void PutBytes(std::vector<uint8_t>& out, uint32_t off, uint32_t n)
{
    out.insert(out.end(), g_local.data + off, g_local.data + off + n);
}

// Kind code base for an item type: 1 text, 2 other.
uint8_t CodeBase(uint8_t single, uint32_t type) { return static_cast<uint8_t>(single + (type == 2 ? 8 : 0)); }

// Single items put the name between the code and the length. PutWidth writes both together, so its
// bytes are saved, cut off, and written back around the name. Table records always end with a
// record end byte, even when full.
void PutBody(std::vector<uint8_t>& out, const SectionRec& s)
{
    if (s.body == kNil) return;
    if (s.kind == 1) {
        for (uint32_t it = At<SingleList>(s.body)->first; it != kNil; it = At<ItemRec>(it)->next) {
            const ItemRec& i = *At<ItemRec>(it);
            const size_t mark = out.size();
            PutWidth(out, CodeBase(0x20, i.type), i.valueLen);
            const std::vector<uint8_t> head(out.begin() + static_cast<long>(mark), out.end());
            out.resize(mark);
            out.push_back(head[0]);
            out.push_back(static_cast<uint8_t>(i.nameLen));
            PutBytes(out, i.name, i.nameLen);
            out.insert(out.end(), head.begin() + 1, head.end());
            PutBytes(out, i.value, i.valueLen);
        }
        return;
    }
    const TableRec& t = *At<TableRec>(s.body);
    for (uint32_t c = t.firstCol; c != kNil; c = At<ColumnRec>(c)->next) {
        out.push_back(kColumn);
        out.push_back(static_cast<uint8_t>(At<ColumnRec>(c)->nameLen));
        PutBytes(out, At<ColumnRec>(c)->name, At<ColumnRec>(c)->nameLen);
    }
    for (uint32_t r = t.firstRec; r != kNil; r = At<RecordRec>(r)->next) {
        for (uint32_t v = At<RecordRec>(r)->first; v != kNil; v = At<ValueRec>(v)->next) {
            const ValueRec& val = *At<ValueRec>(v);
            PutWidth(out, CodeBase(0x40, val.type), val.len);
            PutBytes(out, val.data, val.len);
        }
        out.push_back(kRecordEnd);
    }
}

// The length bytes are written as zero and filled in later by SetLength.
void PutHeader(std::vector<uint8_t>& out, uint32_t level, uint32_t kind, std::string_view name)
{
    out.push_back(static_cast<uint8_t>(0x10 + level));
    out.push_back(static_cast<uint8_t>(kind));
    for (int i = 0; i < 4; ++i) out.push_back(0);
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void SetLength(std::vector<uint8_t>& out, size_t header, uint32_t length)
{
    // Written at offset 2 of the header, where Parser::Run reads it.
    zep::PutLe32(out.data() + header + 2, length);
}

// The local data written back as NC data: containers for the levels that
// change between sections, each section's header and body.
std::vector<uint8_t> Rewrite()
{
    // prev holds the previous section's counters. Each open entry records a container's header
    // offset and the offset its length is counted from.
    std::vector<uint8_t> out;
    uint32_t prev[kLevels] = {};
    struct Open {
        size_t header;
        size_t start;
    };
    std::vector<Open> open(kLevels, Open{0, 0});
    int depth = -1;  // deepest open container level
    // Closing fills in the length of every container at the given level or deeper, measured up to
    // the present end of the output.
    auto closeTo = [&](int level) {
        for (; depth >= level; --depth)
            SetLength(out, open[depth].header, static_cast<uint32_t>(out.size() - open[depth].start));
    };
    for (uint32_t sec = g_local.first; sec != kNil; sec = At<SectionRec>(sec)->next) {
        const SectionRec& s = *At<SectionRec>(sec);
        std::vector<std::string_view> parts;
        std::string_view path = Text(s.path, s.pathLen);
        for (size_t from = 0;;) {
            const size_t dot = path.find('.', from);
            parts.push_back(path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
            if (dot == std::string_view::npos) break;
            from = dot + 1;
        }
        // first becomes the shallowest level whose counter changed since the previous section, and
        // containers at that level and below are closed.
        int first = 0;
        while (first < static_cast<int>(s.level) && s.counters[first] == prev[first]) ++first;
        closeTo(first);
        const int names = static_cast<int>(parts.size());
        for (int lv = first; lv < static_cast<int>(s.level); ++lv) {
            // Container names are taken counting back from the end of the path; when the path
            // holds fewer names, because empty ones were skipped, the container gets an empty
            // name.
            const int at = names - 1 - (static_cast<int>(s.level) - lv);
            open[lv].header = out.size();
            PutHeader(out, static_cast<uint32_t>(lv), 0, at >= 0 ? parts[at] : std::string_view{});
            // The start is the name length byte, header + 6, which matches end = p + 6 + length in
            // Parser::Run.
            open[lv].start = out.size() - 1 - (at >= 0 ? parts[at].size() : 0);
            depth = lv;
        }
        closeTo(static_cast<int>(s.level));
        const size_t header = out.size();
        PutHeader(out, s.level, s.kind, parts.back());
        const size_t start = header + 6;
        PutBody(out, s);
        SetLength(out, header, static_cast<uint32_t>(out.size() - start));
        // The next section compares its counters with these.
        std::copy(s.counters, s.counters + kLevels, prev);
    }
    // Closes every container still open at the end.
    closeTo(0);
    return out;
}

// ---- Common entry and look-ups ----------------------------------------------------------

#define KDM_FAIL(code, ...) Fail(err, mgr, code, 0, func, kUnit, __LINE__, __VA_ARGS__)

bool Enter(uint32_t mgr, const char* func, ErrRec* err)
{
    if (!err) {
        PrintError(func, kUnit, __LINE__, "ERROR_INFO is NULL.");
        return false;
    }
    ErrClear(err);
    if (AreaLock() == 0) {
        KDM_FAIL(kLockFailed, "Lock Error LockName[0x%08X].", 0u);
        return false;
    }
    // Only manager types 1 and 3 are accepted.
    if (mgr != 1 && mgr != 3) {
        KDM_FAIL(kInvalidArg, "Invalid Value, ManagerType[0x%02X].", mgr);
        return false;
    }
    return true;
}

bool Lock(uint32_t mgr, const char* func, ErrRec* err)
{
    if (LockArea()) return true;
    KDM_FAIL(kLockFailed, "Lock Error LockName[0x%08X].", static_cast<unsigned>(AreaLock()));
    return false;
}

// Under the lock: the key names the present local data.
bool KeyOk(uint32_t mgr, int32_t given, const char* badText, const char* func, ErrRec* err)
{
    // badText is formatted with the key, and a key from before the last CloseNcData fails the
    // equality test.
    const uint32_t key = static_cast<uint32_t>(given);
    if ((key >> 24) != 1) {
        KDM_FAIL(kBadKey, "Invalid Value, Data Key[0x%08lX] USE_COUNT[%d].", static_cast<unsigned long>(key), 1);
        return false;
    }
    if (!g_local.inUse || key != g_local.key) {
        KDM_FAIL(kBadKey, badText, static_cast<unsigned long>(key));
        return false;
    }
    return true;
}

SectionAid* AidOf(int32_t index)
{
    // Indexes start at 1, so 0, negative numbers and anything past the section count give null.
    if (index < 1 || static_cast<uint32_t>(index) > g_aids.size()) return nullptr;
    return &g_aids[static_cast<uint32_t>(index) - 1];
}

uint32_t FindSection(int32_t index)
{
    const SectionAid* a = AidOf(index);
    return a ? a->sec : kNil;
}

// Under the lock: the open section of an index; *sec when found.
bool OpenSectionOk(uint32_t mgr, int32_t index, uint32_t* sec, const char* func, ErrRec* err)
{
    *sec = FindSection(index);
    if (*sec == kNil) {
        KDM_FAIL(kNoSection, "Section failed to search.");
        return false;
    }
    if (!At<SectionRec>(*sec)->open) {
        KDM_FAIL(kNotOpen, "Section is not Open. Index[%ld].", static_cast<long>(index));
        return false;
    }
    return true;
}

uint32_t MoveTo(SectionRec& s, int32_t method, int32_t count, const char* func);

// Moves as the method says and keeps the current record's place beside the
// position: from the place it had, or, when it had none, at the next read.
uint32_t Move(SectionRec& s, SectionAid& a, int32_t method, int32_t count, const char* func)
{
    // Records the position before the move; it is kNil for a section that is not a table or has no
    // body, and then the place is left alone.
    const uint32_t before = s.kind == 2 && s.body != kNil ? At<TableRec>(s.body)->current : kNil;
    const uint32_t code = MoveTo(s, method, count, func);
    if (before == kNil) return code;
    const TableRec& t = *At<TableRec>(s.body);
    const uint32_t p = t.current;
    // Moves to the first or last record know their record directly; a failed move forgets the
    // place.
    if ((method == 1 || method == 2) && code == 0) {
        a.pos = p;
        a.rec = method == 1 ? t.firstRec : t.lastRec;
    } else if (method == 1 || method == 2) {
        a.pos = kNil;
    } else if (a.pos == before && a.rec != kNil) {
        uint32_t r = a.rec;
        for (uint32_t i = before; r != kNil && i < p; ++i) r = At<RecordRec>(r)->next;
        for (uint32_t i = p; r != kNil && i < before; ++i) r = At<RecordRec>(r)->prev;
        a.pos = p;
        a.rec = r;
    } else {
        a.pos = kNil;
    }
    return code;
}

// The record at the table's current position.
uint32_t CurrentRecord(const TableRec& t, SectionAid& a)
{
    // Example: a stale place with current 4 walks four next steps from the first record and
    // remembers the result.
    if (a.pos != t.current || a.rec == kNil) {
        uint32_t r = t.firstRec;
        for (uint32_t i = 0; r != kNil && i < t.current; ++i) r = At<RecordRec>(r)->next;
        a.pos = t.current;
        a.rec = r;
    }
    return a.rec;
}

// The first column or item of a name (any case); kNil when there is none.
uint32_t ByName(const SectionRec& s, SectionAid& a, const char* name)
{
    // The index is built on the first lookup and kept until Drop. Single sections map names to
    // ItemRec offsets, and tables map them to column numbers counted from 0.
    if (!a.named) {
        a.named = true;
        auto add = [&](uint32_t at, uint32_t len, uint32_t what) {
            std::string key(Text(at, len));
            for (char& c : key) c = Lower(c);
            a.byName.emplace(std::move(key), what);
        };
        if (s.kind == 1) {
            for (uint32_t it = At<SingleList>(s.body)->first; it != kNil; it = At<ItemRec>(it)->next)
                add(At<ItemRec>(it)->name, At<ItemRec>(it)->nameLen, it);
        } else {
            uint32_t column = 0;
            for (uint32_t c = At<TableRec>(s.body)->firstCol; c != kNil; c = At<ColumnRec>(c)->next, ++column)
                add(At<ColumnRec>(c)->name, At<ColumnRec>(c)->nameLen, column);
        }
    }
    char buf[256];
    const size_t n = std::strlen(name);
    if (n > sizeof buf) return kNil;  // names are at most 255 bytes
    // The lookup key is lower-cased the same way as the stored names.
    for (size_t i = 0; i < n; ++i) buf[i] = Lower(name[i]);
    const auto it = a.byName.find(std::string_view(buf, n));
    return it == a.byName.end() ? kNil : it->second;
}

// The value of a column in a record; kNil when the record ended before it.
uint32_t ValueAt(uint32_t rec, uint32_t column, SectionAid& a)
{
    // Example: column 2 of a record holding only 2 values gives kNil.
    if (a.valuesOf != rec) {
        a.values.clear();
        for (uint32_t v = At<RecordRec>(rec)->first; v != kNil; v = At<ValueRec>(v)->next) a.values.push_back(v);
        a.valuesOf = rec;
    }
    return column < a.values.size() ? a.values[column] : kNil;
}

uint32_t MoveTo(SectionRec& s, int32_t method, int32_t count, const char* func)
{
    auto bad = [&](uint32_t code, long line, const char* text) {
        PrintError(func, kUnit, line, "%s", text);
        return code;
    };
    if (s.kind != 2) return bad(kNotTable, __LINE__, "Item Type is not Multiple Item.");
    if (s.body == kNil) return bad(kLockFailed, __LINE__, "Multiple Item don't exist.");
    TableRec& t = *At<TableRec>(s.body);
    if (t.colCount == 0) return bad(kNoRecords, __LINE__, "Multiple Header Item don't exist.");
    const uint32_t n = t.recCount;
    uint32_t& p = t.current;
    // Method 1 goes to the first record, 2 to the last, 3 forward and any other back; a count of 0
    // moves one step. A negative count becomes a large unsigned step and clamps at the end.
    const uint32_t c = count == 0 ? 1u : static_cast<uint32_t>(count);
    // Checked before the empty-table test, so a relative move on a table with no records reports
    // kBadPosition, since 0 >= 0.
    if ((method == 3 || method == 4) && p >= n) {
        PrintError(func, kUnit, __LINE__, "Current Record Pos is invalud.Record Num is [%ld].Current Pos is [%ld].",
                   static_cast<long>(n), static_cast<long>(p));
        return kBadPosition;
    }
    if (n == 0) {
        PrintError(func, kUnit, __LINE__, "Record don't exist.");
        return bad(kNoRecords, __LINE__, "Multiple Item Record is Zero.");
    }
    switch (method) {
    case 1: p = 0; return 0;
    case 2: p = n - 1; return 0;
    case 3:
        // Example: with 5 records, p 3 and count 3 only 1 step is left, so p becomes 4 with
        // kNoNext; p 1 with count 2 gives 3.
        if (p == n - 1) return kNoNext;
        if (n - 1 - p < c) {
            p = n - 1;
            return kNoNext;
        }
        p += c;
        return 0;
    default:
        // Example: p 1 with count 3 stops at 0 and returns kBeforeFirst.
        if (p < c) {
            p = 0;
            return kBeforeFirst;
        }
        p -= c;
        return 0;
    }
}

struct ItemFound {
    // data is an offset into the local area.
    uint32_t data, len, type;
};

uint32_t ReadItem(const SectionRec& s, SectionAid& a, const char* name, ItemFound* out, const char* func)
{
    auto bad = [&](uint32_t code, long line, const char* text, const char* also) {
        PrintError(func, kUnit, line, "%s", text);
        if (also) PrintError(func, kUnit, line, "%s", also);
        return code;
    };
    if (s.kind == 1) {
        const char* also = "Single Item don't exist.";
        if (s.body == kNil) return bad(kLockFailed, __LINE__, "Single Data don't exist.", nullptr);
        const SingleList& list = *At<SingleList>(s.body);
        if (list.count == 0) return bad(kMissing, __LINE__, "Item Num is Zero.", also);
        if (list.first == kNil) return bad(kMissing, __LINE__, "Item Data is NULL.", also);
        // An unknown name fails before any record is looked at.
        const uint32_t it = ByName(s, a, name);
        if (it == kNil) return bad(kMissing, __LINE__, "Item Name don't exist.", also);
        const ItemRec& i = *At<ItemRec>(it);
        *out = {i.value, i.valueLen, i.type};
        return 0;
    }
    if (s.kind == 2) {
        const char* also = "Multiple Item don't exist.";
        if (s.body == kNil) return bad(kLockFailed, __LINE__, "Multiple Data don't exist.", nullptr);
        const TableRec& t = *At<TableRec>(s.body);
        if (t.colCount == 0) return bad(kNoColumns, __LINE__, "Item Name is NULL.", also);
        // A missing column is reported before an empty table.
        const uint32_t column = ByName(s, a, name);
        if (column == kNil) return bad(kMissing, __LINE__, "Item Name don't exist.", also);
        if (t.recCount == 0) return bad(kNoRecords, __LINE__, "Record Num is Zero.", also);
        if (t.current >= t.recCount) {
            PrintError(func, kUnit, __LINE__, "Current Position[%ld] is invalid.Record Num is %ld",
                       static_cast<long>(t.current), static_cast<long>(t.recCount));
            return bad(kBadPosition, __LINE__, also, nullptr);
        }
        const uint32_t r = CurrentRecord(t, a);
        if (r == kNil) return bad(kNoRecords, __LINE__, "Current Record is NULL.", also);
        const uint32_t v = ValueAt(r, column, a);
        // A record that ended early holds no value for this column.
        if (v == kNil) return bad(kMissing, __LINE__, "Item Data is NULL.", also);
        const ValueRec& val = *At<ValueRec>(v);
        *out = {val.data, val.len, val.type};
        return 0;
    }
    PrintError(func, kUnit, __LINE__, "Item Type[%02X] is invaluid.", s.kind);
    return kLockFailed;
}

}  // namespace

namespace kdm {

void ResetLocalArea()
{
    // The buffer is made once and kept, so g_local.data stays valid. Each reset clears it and
    // starts the key at kStart.
    static std::vector<uint8_t>* data = new std::vector<uint8_t>(kLocalAreaData);  // kept for the process
    std::fill(data->begin(), data->end(), 0);
    g_local = {};
    g_local.data = data->data();
    g_local.key = kStart;
}

}  // namespace kdm

uint32_t KdmParseNcDataForTest(const uint8_t* data, uint32_t size)
{
    // Parses bytes given directly, with no key check; before ResetLocalArea it only returns
    // kLockFailed.
    if (!g_local.data) return kLockFailed;
    Drop();
    g_local.inUse = 1;
    const uint32_t code = Parser(data, size).Run();
    if (code) Drop();
    return code;
}

void KdmLocalDataDrop() { Drop(); }

std::string KdmLocalSectionPath(int32_t index)
{
    const uint32_t sec = FindSection(index);
    if (sec == kNil) return {};
    return std::string(Text(At<SectionRec>(sec)->path, At<SectionRec>(sec)->pathLen));
}

std::vector<std::string> KdmLocalSectionNames(int32_t index)
{
    std::vector<std::string> names;
    const uint32_t sec = FindSection(index);
    // Empty for an unknown index or a section without a body.
    if (sec == kNil || At<SectionRec>(sec)->body == kNil) return names;
    const SectionRec& s = *At<SectionRec>(sec);
    if (s.kind == 1) {
        for (uint32_t it = At<SingleList>(s.body)->first; it != kNil; it = At<ItemRec>(it)->next)
            names.emplace_back(Text(At<ItemRec>(it)->name, At<ItemRec>(it)->nameLen));
    } else {
        for (uint32_t c = At<TableRec>(s.body)->firstCol; c != kNil; c = At<ColumnRec>(c)->next)
            names.emplace_back(Text(At<ColumnRec>(c)->name, At<ColumnRec>(c)->nameLen));
    }
    return names;
}
uint32_t KdmLocalSectionCount() { return g_local.sections; }
uint32_t KdmLocalBytesUsed() { return g_local.used; }

int KDMAPI_CreateNcData(uint32_t mgr, int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err)
{
    const char* func = "KDMAPI_CreateNcData";
    if (!Enter(mgr, func, err)) return 0;
    const uint32_t key = static_cast<uint32_t>(jobDataKey);
    // The key must be the read area's current job data key, which every block read advances.
    if ((key >> 24) != 1)
        return KDM_FAIL(kInvalidArg, "Invalid Value, NCDataKey[0x%08lX] USE_COUNT[%d].", static_cast<unsigned long>(key), 1);
    if (key != ReadArea().jobDataKey)
        return KDM_FAIL(kInvalidArg, "Invalid Value, Create NcData Key[0x%08lX]", static_cast<unsigned long>(key));
    if (!ncDataKey) return KDM_FAIL(kInvalidArg, "DataKey is NULL.");
    if (!Lock(mgr, func, err)) return 0;
    // Only one set of local data at a time; CloseNcData frees it.
    if (g_local.inUse) {
        UnlockArea();
        return KDM_FAIL(kDataUsed, "DataArea is Used.");
    }
    g_local.inUse = 1;
    g_local.source = 1;
    if (!UnlockArea()) {
        Drop();
        return KDM_FAIL(kLockFailed, "UnLock Error LockName[0x%08X].", static_cast<unsigned>(AreaLock()));
    }
    const ReadAreaView area = ReadArea();
    // Parsing runs outside the lock and reads the read area in place; any failure drops the claim.
    if (const uint32_t code = Parser(area.data, area.dataSize).Run()) {
        Drop();
        return KDM_FAIL(code, "NC File failed to analyze.");
    }
    if (mgr == 3) {
        if (!Lock(mgr, func, err)) return 0;
        const std::vector<uint8_t> nc = Rewrite();
        // Too large output is refused here, since SetReadAreaData would ignore it.
        if (nc.size() > kReadAreaData) {
            UnlockArea();
            Drop();
            return KDM_FAIL(kBadNc, "Failed to change from Item Data to NC Data.");
        }
        SetReadAreaData(nc.data(), static_cast<uint32_t>(nc.size()));
        // The rewritten data replaces the read data, and the edit flag makes KDMAPI_MgrClose
        // refuse until KDMAPI_CloseNcData clears it.
        SetEditFlag(1);
        UnlockArea();
    }
    *ncDataKey = static_cast<int32_t>(g_local.key);
    return 1;
}

int KDMAPI_CloseNcData(uint32_t mgr, int32_t ncDataKey, ErrRec* err)
{
    const char* func = "KDMAPI_CloseNcData";
    if (!Enter(mgr, func, err) || !Lock(mgr, func, err)) return 0;
    if (!KeyOk(mgr, ncDataKey, "Invalid Value, Data Key[0x%08lX].", func, err)) {
        UnlockArea();
        return 0;
    }
    if (g_local.openSections) {
        UnlockArea();
        return KDM_FAIL(kSectionOpen, "SectionHandle still is opening. Data Key[0x%08lX].",
                        static_cast<unsigned long>(static_cast<uint32_t>(ncDataKey)));
    }
    // Clears the edit flag, so KDMAPI_MgrClose can run once this call has finished.
    SetEditFlag(0);
    Drop();
    // Example: 0x01FFFFFF wraps to 0x01000001, and the old key then fails KeyOk.
    uint32_t seq = (g_local.key & 0xFFFFFF) + 1;
    if (seq > 0xFFFFFF) seq = 1;
    g_local.key = kStart | seq;
    UnlockArea();
    return 1;
}

int KDMAPI_OpenNcSection(uint32_t mgr, int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex,
                         ErrRec* err)
{
    const char* func = "KDMAPI_OpenNcSection";
    if (!Enter(mgr, func, err)) return 0;
    if (!sectionIndex) return KDM_FAIL(kInvalidArg, "Section Index is NULL.");
    if (!sectionPath) return KDM_FAIL(kInvalidArg, "Invalid Value, SectionPath is NULL.");
    if (!Lock(mgr, func, err)) return 0;
    const bool keyOk = KeyOk(mgr, ncDataKey, "Invalid Data Key[0x%08lX].", func, err);
    UnlockArea();
    if (!keyOk) return 0;
    // The index is the section's 1-based place in the list, which is also its place in g_aids.
    // With duplicate paths only the first can be opened.
    int32_t index = 1;
    uint32_t sec = g_local.first;
    for (; sec != kNil; sec = At<SectionRec>(sec)->next, ++index)
        if (SameName(Text(At<SectionRec>(sec)->path, At<SectionRec>(sec)->pathLen), sectionPath)) break;
    if (sec == kNil) return KDM_FAIL(kNoPath, "SectionPath failed to search.");
    if (!Lock(mgr, func, err)) return 0;
    SectionRec& s = *At<SectionRec>(sec);
    if (s.open) {
        UnlockArea();
        return KDM_FAIL(kOpenAlready, "Already Section Open[%s].", sectionPath);
    }
    s.open = 1;
    ++g_local.openSections;
    UnlockArea();
    *sectionIndex = index;
    return 1;
}

int KDMAPI_CloseNcSection(uint32_t mgr, int32_t ncDataKey, int32_t sectionIndex, ErrRec* err)
{
    const char* func = "KDMAPI_CloseNcSection";
    if (!Enter(mgr, func, err) || !Lock(mgr, func, err)) return 0;
    uint32_t sec = kNil;
    if (!KeyOk(mgr, ncDataKey, "Invalid Value, Data Key[0x%08lX].", func, err) ||
        !OpenSectionOk(mgr, sectionIndex, &sec, func, err)) {
        UnlockArea();
        return 0;
    }
    SectionRec& s = *At<SectionRec>(sec);
    s.open = 0;
    --g_local.openSections;
    // Back to the first record. The aid's place then no longer matches unless it was 0, where it
    // still names the first record.
    if (s.kind == 2 && s.body != kNil) At<TableRec>(s.body)->current = 0;
    UnlockArea();
    return 1;
}

int KDMAPI_MoveNcRecord(uint32_t mgr, int32_t ncDataKey, int32_t sectionIndex, int32_t method, int32_t count,
                        ErrRec* err)
{
    const char* func = "KDMAPI_MoveNcRecord";
    if (!Enter(mgr, func, err)) return 0;
    // The method is checked before the lock is taken. AidOf cannot give null below, because
    // OpenSectionOk has already found the section.
    if (method < 1 || method > 4)
        return KDM_FAIL(kInvalidArg, "Invalid Value, Move Methoid[%02lX].", static_cast<unsigned long>(method));
    if (!Lock(mgr, func, err)) return 0;
    uint32_t sec = kNil;
    if (!KeyOk(mgr, ncDataKey, "Invalid Value, Data Key[0x%08lX].", func, err) ||
        !OpenSectionOk(mgr, sectionIndex, &sec, func, err)) {
        UnlockArea();
        return 0;
    }
    const uint32_t code = Move(*At<SectionRec>(sec), *AidOf(sectionIndex), method, count, "s_MoveRecord");
    UnlockArea();
    if (code) return KDM_FAIL(code, "Record failed to move.");
    return 1;
}

int KDMAPI_GetNcItemValue(uint32_t mgr, int32_t ncDataKey, int32_t sectionIndex, const char* itemName, char* buffer,
                          uint32_t* bufferSize, int32_t* itemType, ErrRec* err)
{
    const char* func = "KDMAPI_GetNcItemValue";
    if (!Enter(mgr, func, err)) return 0;
    if (!itemName) return KDM_FAIL(kInvalidArg, "Invalid Value, Item Name is NULL.");
    if (!buffer) return KDM_FAIL(kInvalidArg, "Invalid Value, Item Data is NULL.");
    if (!bufferSize) return KDM_FAIL(kInvalidArg, "Invalid Value, Item Data Size is NULL.");
    if (!itemType) return KDM_FAIL(kInvalidArg, "Invalid Value, Item Type is NULL.");
    if (!Lock(mgr, func, err)) return 0;
    uint32_t sec = kNil;
    if (!KeyOk(mgr, ncDataKey, "Invalid Value, Data Key[0x%08lX].", func, err) ||
        !OpenSectionOk(mgr, sectionIndex, &sec, func, err)) {
        UnlockArea();
        return 0;
    }
    ItemFound found{};
    uint32_t code = ReadItem(*At<SectionRec>(sec), *AidOf(sectionIndex), itemName, &found, "s_GetItemValue");
    if (!code) {
        // Example: a 5-byte value with a size of 5 is copied with no terminator, while a size of 6
        // adds one. A smaller buffer is left untouched and the call fails with kBufferSmall.
        if (found.len <= *bufferSize) {
            if (found.len) std::memcpy(buffer, g_local.data + found.data, found.len);
            if (found.len < *bufferSize) buffer[found.len] = '\0';
            *itemType = static_cast<int32_t>(found.type);
        } else {
            code = kBufferSmall;
        }
        *bufferSize = found.len;
    }
    UnlockArea();
    if (code) return KDM_FAIL(code, "Record failed to get item.");
    return 1;
}
