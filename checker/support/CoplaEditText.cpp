// Coplanarity editor text. The grammar (kGrammar) and the range
// rules (kRangeRows) are tables beside their interpreters, one row per step
// and per range.
#include "CoplaEditText.h"
#include "Findings.h"
#include "zep/ItemText.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>

namespace {

using Rec = CoplanarityEditorRec;

// ---- values ----------------------------------------------------------------

// A value read as a decimal whole number, as atol with a 32-bit long.
int32_t ReadLong(std::string_view s) { return zep::ItemInt(std::string(s).c_str()); }

// Stores a value in the width of its field (cut to it).
template <auto Member>
void StoreField(Rec& r, int32_t v)
{
    using T = std::remove_cvref_t<decltype(r.*Member)>;
    // The cast keeps the low bits in two's complement, so a text value of 300 stored in the 8-bit
    // ptp becomes 44, and 65536 in a 16-bit field becomes 0.
    r.*Member = static_cast<T>(v);
}

// Stores into element i of a fixed list; the parser calls it only with i = n - 1 for n up to
// kCoplaListMax, so i stays in 0..49.
template <auto List, auto Member>
void StoreElem(Rec& r, int i, int32_t v)
{
    auto& e = (r.*List)[i];
    using T = std::remove_cvref_t<decltype(e.*Member)>;
    e.*Member = static_cast<T>(v);
}

// The index is ignored so that single fields and list elements share one getter type (GetFn); the
// value widens to 32 bits with its sign, so an int16 of -1 reads as -1.
template <auto Member>
int32_t GetField(const Rec& r, int)
{
    return r.*Member;
}

// The range check calls this only with i below min(count, kCoplaListMax).
template <auto List, auto Member>
int32_t GetElem(const Rec& r, int i)
{
    return (r.*List)[i].*Member;
}

// ---- grammar ----------------------------------------------------------------

using StoreFn = void (*)(Rec&, int32_t);
using StoreElemFn = void (*)(Rec&, int, int32_t);

// One key of a list group; its store writes into the list element of that group.
struct ListItem {
    const char* prefix;  // key = prefix + number from 1
    StoreElemFn store;
};

enum class StepKind : uint8_t { Key, List };

// One row of the grammar: a Key step reads one key and its value, and a List step reads the groups
// counted by a field that an earlier Key step has already stored. Unused members stay null or
// zero.
struct ParseStep {
    StepKind kind;
    bool onlyPtp134;  // the step is taken only when ptp is 1, 3 or 4
    // Key: the key and its field.
    const char* key;
    StoreFn store;
    // List: the count read before it and the keys of one group.
    int16_t Rec::*count;
    ListItem items[4];
    // Number of used entries of items, 2 or 4; the rest are empty.
    int itemCount;
};

constexpr ParseStep Key(const char* key, StoreFn store, bool onlyPtp134 = false)
{
    return {StepKind::Key, onlyPtp134, key, store, nullptr, {}, 0};
}

constexpr ParseStep List(int16_t Rec::*count, ListItem a, ListItem b, bool onlyPtp134 = false)
{
    return {StepKind::List, onlyPtp134, nullptr, nullptr, count, {a, b, {}, {}}, 2};
}

constexpr ParseStep List(int16_t Rec::*count, ListItem a, ListItem b, ListItem c, ListItem d,
                         bool onlyPtp134 = false)
{
    return {StepKind::List, onlyPtp134, nullptr, nullptr, count, {a, b, c, d}, 4};
}

// Compared exactly and case-sensitively with the first token of the text.
constexpr const char* kFirstToken = "PIF";
constexpr bool kPtp134 = true;

// After "PIF", in exactly this order.
constexpr ParseStep kGrammar[] = {
    Key("ptp", StoreField<&Rec::ptp>),
    Key("pch", StoreField<&Rec::pch>),
    Key("psx", StoreField<&Rec::psx>),
    Key("psy", StoreField<&Rec::psy>),
    Key("cex", StoreField<&Rec::cex>),
    Key("cey", StoreField<&Rec::cey>),
    Key("cpx", StoreField<&Rec::cpx>),
    Key("cpy", StoreField<&Rec::cpy>),
    Key("cnx", StoreField<&Rec::cnx>),
    Key("cny", StoreField<&Rec::cny>),
    Key("csx", StoreField<&Rec::csx>),
    Key("csy", StoreField<&Rec::csy>),
    Key("lsp", StoreField<&Rec::lsp>),
    Key("cbn", StoreField<&Rec::cbn>),
    List(&Rec::cbn,
         {"bx", StoreElem<&Rec::bxy, &CoplaBumpXY::bx>},
         {"by", StoreElem<&Rec::bxy, &CoplaBumpXY::by>}),
    Key("ban", StoreField<&Rec::ban>),
    List(&Rec::ban,
         {"xa", StoreElem<&Rec::ab, &CoplaAreaAB::xa>},
         {"ya", StoreElem<&Rec::ab, &CoplaAreaAB::ya>},
         {"xb", StoreElem<&Rec::ab, &CoplaAreaAB::xb>},
         {"yb", StoreElem<&Rec::ab, &CoplaAreaAB::yb>}),
    Key("bbn", StoreField<&Rec::bbn>, kPtp134),
    List(&Rec::bbn,
         {"xc", StoreElem<&Rec::cd, &CoplaAreaCD::xc>},
         {"yc", StoreElem<&Rec::cd, &CoplaAreaCD::yc>},
         {"xd", StoreElem<&Rec::cd, &CoplaAreaCD::xd>},
         {"yd", StoreElem<&Rec::cd, &CoplaAreaCD::yd>}, kPtp134),
    Key("cxy", StoreField<&Rec::cxy>),
    Key("ccp", StoreField<&Rec::ccp>),
    Key("tcd", StoreField<&Rec::tcd>),
    Key("dlv", StoreField<&Rec::dlv>),
    Key("lpw", StoreField<&Rec::lpw>),
    Key("agc", StoreField<&Rec::agc>),
    Key("sx1", StoreField<&Rec::sx1>),
    Key("sx2", StoreField<&Rec::sx2>),
    Key("sy1", StoreField<&Rec::sy1>),
    Key("sy2", StoreField<&Rec::sy2>),
    Key("cbp", StoreField<&Rec::cbp>),
    Key("cbz", StoreField<&Rec::cbz>),
};

// ptp here is the value already parsed into the record, so a text giving ptp 259 (cut to 3) counts
// as 3.
bool IsPtp134(int8_t ptp)
{
    return ptp == 1 || ptp == 3 || ptp == 4;
}

// Walks kGrammar in order, each Key step taking the next two tokens as key and value, so the keys
// must come in exactly the grammar's order with none left out. The first mismatch or missing token
// returns 0, with the fields read so far already stored. Tokens after the last key (cbz) are not
// looked at, so extra text still gives 1.
int ParseTokens(Rec& rec, PifTokenizer& tokens)
{
    std::string_view token;
    if (!tokens.Next(&token) || token != kFirstToken)
        return 0;
    std::string_view value;
    for (const ParseStep& step : kGrammar) {
        // ptp is stored by the first step, so this test sees the text's own ptp; when it is not 1,
        // 3 or 4, bbn and its groups are neither read nor changed in the record.
        if (step.onlyPtp134 && !IsPtp134(rec.ptp))
            continue;
        if (step.kind == StepKind::Key) {
            if (!GetPifToken(tokens, step.key, &value))
                return 0;
            step.store(rec, ReadLong(value));
            continue;
        }
        // List: count groups numbered from 1, all read, the first 50 kept.
        const int count = rec.*step.count;
        for (int n = 1; n <= count; ++n) {
            for (int k = 0; k < step.itemCount; ++k) {
                const ListItem& item = step.items[k];
                const std::string key = item.prefix + std::to_string(n);
                if (!GetPifToken(tokens, key, &value))
                    return 0;
                // Groups beyond the 50th must still be present in the text but are dropped: ban 60
                // reads xa1 to yb60 and keeps groups 1 to 50.
                if (n <= kCoplaListMax)
                    item.store(rec, n - 1, ReadLong(value));
            }
        }
    }
    return 1;
}

// ---- ranges -----------------------------------------------------------------

enum class CmpAs : uint8_t {
    S8,   // 8-bit (signed, CmpRangeChar), text "%d"
    U16,  // unsigned 16-bit, text "%d"
    U32,  // unsigned 32-bit, text "%ld"
    S32,  // signed 32-bit, text "%ld"
};

// How the range of a row is found; the two Half kinds ignore the row's min and max.
enum class Bounds : uint8_t {
    Fixed,    // min .. max of the row
    HalfPsx,  // -psx/2 .. psx/2 (division toward zero)
    HalfPsy,  // -psy/2 .. psy/2
};

enum class ListOf : uint8_t {
    None,
    Bxy,  // elements 0 .. min(cbn, 50) - 1
    Ab,   // elements 0 .. min(ban, 50) - 1
    Cd,   // elements 0 .. min(bbn, 50) - 1
};

enum class Only : uint8_t {
    Always,
    CnxAbove1,  // checked only when cnx > 1
    CnyAbove1,  // checked only when cny > 1
};

using GetFn = int32_t (*)(const Rec&, int);

// One range rule. Row i of the table must be item kind i (asserted below), so
// CheckCoplanarityEditorRange looks its row up by index.
struct RangeRow {
    int kind;
    GetFn get;
    CmpAs as;
    // 64-bit so that an unsigned 32-bit compare value up to 4294967295 is compared without being
    // cut.
    int64_t min;
    int64_t max;
    Finding::Code code;
    Bounds bounds;
    ListOf list;
    Only only;
    bool skipPtp256;  // nothing checked when ptp is 2, 5 or 6
};

constexpr bool kSkipPtp256 = true;

// kind, item, compared as, range, code.
constexpr RangeRow kRangeRows[] = {
    {0, GetField<&Rec::ShapeNo>, CmpAs::U16, 1, 500, Finding::ShapeCoplaPartNo, Bounds::Fixed, ListOf::None, Only::Always, false},
    {1, GetField<&Rec::ptp>, CmpAs::S8, 1, 6, Finding::ShapeCoplaPartType, Bounds::Fixed, ListOf::None, Only::Always, false},
    {2, GetField<&Rec::pch>, CmpAs::S8, 1, 6, Finding::ShapeCoplaPartCharacter, Bounds::Fixed, ListOf::None, Only::Always, false},
    {3, GetField<&Rec::psx>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaOverallX, Bounds::Fixed, ListOf::None, Only::Always, false},
    {4, GetField<&Rec::psy>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaOverallY, Bounds::Fixed, ListOf::None, Only::Always, false},
    {5, GetField<&Rec::cex>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaOutsideX, Bounds::Fixed, ListOf::None, Only::Always, false},
    {6, GetField<&Rec::cey>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaOutsideY, Bounds::Fixed, ListOf::None, Only::Always, false},
    {7, GetField<&Rec::cpx>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaPitchX, Bounds::Fixed, ListOf::None, Only::CnxAbove1, false},
    {8, GetField<&Rec::cpy>, CmpAs::U32, 1, 100000, Finding::ShapeCoplaPitchY, Bounds::Fixed, ListOf::None, Only::CnyAbove1, false},
    {9, GetField<&Rec::cnx>, CmpAs::U16, 0, 10000, Finding::ShapeCoplaCountX, Bounds::Fixed, ListOf::None, Only::Always, false},
    {10, GetField<&Rec::cny>, CmpAs::U16, 0, 10000, Finding::ShapeCoplaCountY, Bounds::Fixed, ListOf::None, Only::Always, false},
    {11, GetField<&Rec::csx>, CmpAs::U32, 0, 99999, Finding::ShapeCoplaDiameterX, Bounds::Fixed, ListOf::None, Only::Always, false},
    {12, GetField<&Rec::csy>, CmpAs::U32, 0, 99999, Finding::ShapeCoplaDiameterY, Bounds::Fixed, ListOf::None, Only::Always, false},
    {13, GetField<&Rec::lsp>, CmpAs::U16, 1, 2000, Finding::ShapeCoplaLeadSampling, Bounds::Fixed, ListOf::None, Only::Always, false},
    {14, GetField<&Rec::cbn>, CmpAs::U16, 0, 10, Finding::ShapeCoplaMissing, Bounds::Fixed, ListOf::None, Only::Always, false},
    {15, GetElem<&Rec::bxy, &CoplaBumpXY::bx>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingX, Bounds::Fixed, ListOf::Bxy, Only::Always, false},
    {16, GetElem<&Rec::bxy, &CoplaBumpXY::by>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingY, Bounds::Fixed, ListOf::Bxy, Only::Always, false},
    {17, GetField<&Rec::ban>, CmpAs::U16, 0, 10, Finding::ShapeCoplaMissingArea, Bounds::Fixed, ListOf::None, Only::Always, false},
    {18, GetElem<&Rec::ab, &CoplaAreaAB::xa>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingAreaX1, Bounds::Fixed, ListOf::Ab, Only::Always, false},
    {19, GetElem<&Rec::ab, &CoplaAreaAB::ya>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingAreaY1, Bounds::Fixed, ListOf::Ab, Only::Always, false},
    {20, GetElem<&Rec::ab, &CoplaAreaAB::xb>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingAreaX2, Bounds::Fixed, ListOf::Ab, Only::Always, false},
    {21, GetElem<&Rec::ab, &CoplaAreaAB::yb>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaMissingAreaY2, Bounds::Fixed, ListOf::Ab, Only::Always, false},
    {22, GetField<&Rec::bbn>, CmpAs::U16, 0, 9, Finding::ShapeCoplaThickLead, Bounds::Fixed, ListOf::None, Only::Always, kSkipPtp256},
    {23, GetElem<&Rec::cd, &CoplaAreaCD::xc>, CmpAs::S8, 1, 4, Finding::ShapeCoplaThickLeadX, Bounds::Fixed, ListOf::Cd, Only::Always, kSkipPtp256},
    {24, GetElem<&Rec::cd, &CoplaAreaCD::yc>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaThickLeadY1, Bounds::Fixed, ListOf::Cd, Only::Always, kSkipPtp256},
    {25, GetElem<&Rec::cd, &CoplaAreaCD::xd>, CmpAs::S8, 1, 4, Finding::ShapeCoplaThickLeadX2, Bounds::Fixed, ListOf::Cd, Only::Always, kSkipPtp256},
    {26, GetElem<&Rec::cd, &CoplaAreaCD::yd>, CmpAs::U16, 1, 1000, Finding::ShapeCoplaThickLeadY2, Bounds::Fixed, ListOf::Cd, Only::Always, kSkipPtp256},
    {27, GetField<&Rec::cxy>, CmpAs::U32, 0, 65535, Finding::ShapeCoplaTerminalLocate, Bounds::Fixed, ListOf::None, Only::Always, false},
    {28, GetField<&Rec::ccp>, CmpAs::U16, 1, 500, Finding::ShapeCoplaCoplanarity, Bounds::Fixed, ListOf::None, Only::Always, false},
    {29, GetField<&Rec::tcd>, CmpAs::U16, 0, 9000, Finding::ShapeCoplaInclination, Bounds::Fixed, ListOf::None, Only::Always, false},
    {30, GetField<&Rec::dlv>, CmpAs::U16, 1, 4096, Finding::ShapeCoplaDarkLevel, Bounds::Fixed, ListOf::None, Only::Always, false},
    {31, GetField<&Rec::lpw>, CmpAs::S8, 0, 7, Finding::ShapeCoplaLaserPower, Bounds::Fixed, ListOf::None, Only::Always, false},
    {32, GetField<&Rec::agc>, CmpAs::S8, 1, 5, Finding::ShapeCoplaAgcRange, Bounds::Fixed, ListOf::None, Only::Always, false},
    {33, GetField<&Rec::sx1>, CmpAs::S32, 0, 0, Finding::ShapeCoplaSurfaceX1, Bounds::HalfPsx, ListOf::None, Only::Always, false},
    {34, GetField<&Rec::sx2>, CmpAs::S32, 0, 0, Finding::ShapeCoplaSurfaceX2, Bounds::HalfPsx, ListOf::None, Only::Always, false},
    {35, GetField<&Rec::sy1>, CmpAs::S32, 0, 0, Finding::ShapeCoplaSurfaceY1, Bounds::HalfPsy, ListOf::None, Only::Always, false},
    {36, GetField<&Rec::sy2>, CmpAs::S32, 0, 0, Finding::ShapeCoplaSurfaceY2, Bounds::HalfPsy, ListOf::None, Only::Always, false},
    {37, GetField<&Rec::cbz>, CmpAs::U16, 0, 500, Finding::ShapeCoplaOffsetAmount, Bounds::Fixed, ListOf::None, Only::Always, false},
    {38, GetField<&Rec::cbp>, CmpAs::U16, 0, 500, Finding::ShapeCoplaHeightVariation, Bounds::Fixed, ListOf::None, Only::Always, false},
};
// Adding or removing a row needs kCoplaItemKindCount to change with it.
static_assert(std::size(kRangeRows) == kCoplaItemKindCount);

constexpr bool KindsInOrder()
{
    for (int i = 0; i < kCoplaItemKindCount; ++i)
        if (kRangeRows[i].kind != i)
            return false;
    return true;
}
// Kinds follow the check's numbering, not the text's order: kind 37 is cbz and kind 38 is cbp,
// while the text gives cbp before cbz.
static_assert(KindsInOrder(), "row i of kRangeRows is item kind i");

// The value as the row compares it.
int64_t CompareValue(CmpAs as, int32_t raw)
{
    // Reads the stored value in the width the row compares: a 16-bit cnx of -1 becomes 65535 under
    // U16 and so lies above 10000, and 200 read as S8 becomes -56.
    switch (as) {
    case CmpAs::S8: return static_cast<int8_t>(raw);
    case CmpAs::U16: return static_cast<uint16_t>(raw);
    case CmpAs::U32: return static_cast<uint32_t>(raw);
    case CmpAs::S32: return raw;
    }
    return raw;
}

// The value text: "%ld" of the 32-bit value for 32-bit items, "%d" of the
// compared value for the others.
void PutValueText(CmpAs as, int32_t raw, char* out)
{
    if (!out)
        return;
    // For 32-bit rows the text shows the signed stored value even when the compare was unsigned,
    // so a psx of -1 fails as 4294967295 but is written as "-1"; for narrower rows it shows the
    // compared value, such as "65535".
    long long shown = (as == CmpAs::U32 || as == CmpAs::S32) ? static_cast<long long>(raw)
                                                               : CompareValue(as, raw);
    std::snprintf(out, kCoplaValueTextSize, "%lld", shown);
}

// -v / 2 and v / 2 of a signed 32-bit value, computed in 32 bits (the
// negation wraps at the 32-bit limit).
void HalfBounds(int32_t v, int64_t* min, int64_t* max)
{
    // The negation is done in unsigned arithmetic so that it is defined even for the lowest 32-bit
    // value. For psx 7 this gives -7 / 2 = -3 and 7 / 2 = 3, so sx1 must lie in -3..3.
    const int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    *min = negated / 2;
    *max = v / 2;
}

// Closed range, upper bound tested first.
int CmpClosedRange(int64_t v, int64_t min, int64_t max)
{
    // Both tests can hold only when min exceeds max; the result is then 2.
    if (v > max)
        return 2;
    if (v < min)
        return 3;
    return 0;
}

// How many times a row's check runs: 1 for a plain field, else the list's stored count, which may
// be negative or above kCoplaListMax and is clamped by the caller.
int ListCount(const Rec& rec, ListOf list)
{
    switch (list) {
    case ListOf::None: return 1;
    case ListOf::Bxy: return rec.cbn;
    case ListOf::Ab: return rec.ban;
    case ListOf::Cd: return rec.bbn;
    }
    return 0;
}

bool IsPtp256(int8_t ptp)
{
    return ptp == 2 || ptp == 5 || ptp == 6;
}

}  // namespace

// Skips any run of commas first, so leading, doubled and trailing commas give no empty tokens:
// ",a,,b," yields "a" and "b", then false. The returned view points into the tokenizer's text,
// which must outlive it.
bool PifTokenizer::Next(std::string_view* token)
{
    while (pos_ < text_.size() && text_[pos_] == ',')
        ++pos_;
    if (pos_ >= text_.size())
        return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',')
        ++pos_;
    *token = text_.substr(start, pos_ - start);
    return true;
}

// Both tokens are consumed even when the key does not match. A value can never be empty, so
// "ptp,,pch,1" takes "pch" as the value of ptp and the next key then fails on "1".
int GetPifToken(PifTokenizer& tokens, std::string_view key, std::string_view* value)
{
    std::string_view token;
    if (!tokens.Next(&token) || token != key)
        return 0;
    std::string_view v;
    if (!tokens.Next(&v))
        return 0;
    if (value)
        *value = v;
    return 1;
}

int ParseCoplanarityEditorText(CoplanarityEditorRec* rec, int shapeIndex, std::string_view text)
{
    // The text ends at its first zero; the parser sees at most 1023 characters.
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    // Tested before the null rec, so an empty text gives 1 even with a null rec; a text of only
    // commas is not empty and gets 0 from the parser.
    if (text.empty())
        return 1;
    if (!rec)
        return 0;
    if (text.size() > kCoplaTextMax)
        text = text.substr(0, kCoplaTextMax);
    // Set before parsing, so it holds shapeIndex + 1 (cut to 16 bits) even when the parse then
    // fails.
    rec->ShapeNo = static_cast<int16_t>(shapeIndex + 1);
    PifTokenizer tokens(text);
    return ParseTokens(*rec, tokens);
}

int ParseCoplanarityEditorText(CoplanarityEditorRec* rec, int shapeIndex, const char* text)
{
    // A null text is treated as an empty one and gives 1 without touching rec.
    if (!text)
        return 1;
    // Never read beyond the terminator or beyond what the copy holds.
    std::size_t n = 0;
    while (n < kCoplaTextMax && text[n] != '\0')
        ++n;
    return ParseCoplanarityEditorText(rec, shapeIndex, std::string_view(text, n));
}

int CheckCoplanarityEditorRange(const CoplanarityEditorRec* rec, int kind, Finding::Code* code,
                                char* valueText)
{
    if (!rec || kind < 0 || kind >= kCoplaItemKindCount)
        return 0;
    const RangeRow& row = kRangeRows[kind];

    // Nothing is checked for an empty list or, for kinds 22 to 26, ptp 2, 5, 6.
    if (row.list != ListOf::None && ListCount(*rec, row.list) == 0)
        return 0;
    if (row.skipPtp256 && IsPtp256(rec->ptp))
        return 0;
    // cnx is compared signed here, so a cnx of -1 (65535 under its own U16 rule) leaves cpx
    // unchecked.
    if (row.only == Only::CnxAbove1 && !(rec->cnx > 1))
        return 0;
    if (row.only == Only::CnyAbove1 && !(rec->cny > 1))
        return 0;

    int64_t min = row.min;
    int64_t max = row.max;
    // For sx1 to sy2 the bounds come from psx or psy as stored, whatever their own checks report.
    if (row.bounds == Bounds::HalfPsx)
        HalfBounds(rec->psx, &min, &max);
    else if (row.bounds == Bounds::HalfPsy)
        HalfBounds(rec->psy, &min, &max);

    // A negative count passes the empty-list test above but runs no iteration, so it gives 0; a
    // plain field runs once with index 0.
    int count = ListCount(*rec, row.list);
    if (count > kCoplaListMax)
        count = kCoplaListMax;
    // Elements are checked in index order and the first one out of range ends the call; the code
    // and text name the item kind, not which element failed.
    for (int i = 0; i < count; ++i) {
        const int32_t raw = row.get(*rec, i);
        const int result = CmpClosedRange(CompareValue(row.as, raw), min, max);
        if (result != 0) {
            if (code)
                *code = row.code;
            PutValueText(row.as, raw, valueText);
            return result;
        }
    }
    return 0;
}
