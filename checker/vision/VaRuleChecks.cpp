/*
 * Checks single vision-data values against a table of rules and reports each failure as a finding.
 * Each table row sets how a value passes, its bounds, its signedness, severity, print format and
 * finding code, and how an unread status is handled. VaRunRule looks up the row, derives any limit
 * from its extra arguments and handles unread values. It then tests the value and, on failure,
 * calls Report, which sets the code through SetVaError and passes a block of severity, name, value
 * and limit texts to ReportVisionError. The named VaDataCheck entries each bind one rule and pass
 * their arguments in VaRunRule's order.
 */
#include "VaRuleChecks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BDataCheckIF.h"
#include "CVaErrorBuffer.h"

namespace {

using R = VaRule;
using P = VaPass;
using S = VaSeverity;
using F = VaFormat;
using St = VaStatusRule;
using C = VaCodeBy;
// Bound of every signed position row (element, bump, arc, polygon point and rectangle), which
// allows -kPosMax to kPosMax; under F3 it prints as 180.000. In the table, the limit column adds
// the derived limit as a fourth text, and the fail column is the result of a reported failure: -1
// for the two totals, 0 for every other row.
constexpr int64_t kPosMax = 180000;

// clang-format off
const std::vector<VaRuleRow> kRows = {
//   rule               name                           pass          signed lo       hi       sev        format      code        status         codeBy  limit fail
    {R::VisionType,     nullptr,                       P::TypeList,  false, 0,       0,       S::E,      F::Ld,      0x10060001, St::Report,    C::Fixed, false, 0},
    {R::MinNumSeg,      "VaDataCheckMin_num_seg",      P::MinNumSeg, false, 1,       100,     S::ZeroW,  F::Ld,      0x10060002, St::RecordOnly, C::Fixed, false, 0},
    {R::ElementNum,     nullptr,                       P::Range,     false, 0,       1024,    S::E,      F::Ld,      0x10060003, St::Report,    C::Fixed, false, 0},
    {R::BodySizeX,      "VaDataCheckBodysize_x",       P::Range,     false, 10,      180000,  S::E,      F::F2,      0x10060004, St::RecordOnly, C::Fixed, false, 0},
    {R::BodySizeY,      "VaDataCheckBodysize_y",       P::Range,     false, 10,      180000,  S::E,      F::F2,      0x10060005, St::RecordOnly, C::Fixed, false, 0},
    {R::BodySizeTolX,   "VaDataCheckBodysize_tol_x",   P::Range,     false, 10,      9990,    S::W,      F::F2,      0x10060006, St::RecordOnly, C::Fixed, false, 0},
    {R::BodySizeTolY,   "VaDataCheckBodysize_tol_y",   P::Range,     false, 10,      9990,    S::W,      F::F2,      0x10060007, St::RecordOnly, C::Fixed, false, 0},
    {R::LeadBrightness, "VaDataCheckLead_brightness",  P::Range,     false, 1,       255,     S::ZeroW,  F::Ld,      0x10060008, St::RecordOnly, C::Fixed, false, 0},
    {R::ModelSizeTolX,  "VaDataCheckModel_size_tol_x", P::Range,     false, 10,      100000,  S::W,      F::F2,      0x10060009, St::RecordOnly, C::Fixed, false, 0},
    {R::ModelSizeTolY,  "VaDataCheckModel_size_tol_y", P::Range,     false, 10,      100000,  S::W,      F::F2,      0x1006000A, St::RecordOnly, C::Fixed, false, 0},
    {R::LmodelNum,      nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x1006000B, St::Report,    C::Fixed, false, 0},
    {R::RectmodelNum,   nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x1006000C, St::Report,    C::Fixed, false, 0},
    {R::PolymodelNum,   nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x1006000D, St::Report,    C::Fixed, false, 0},
    {R::PolyPointNum,   nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x1006000E, St::Report,    C::Fixed, false, 0},
    {R::ArcmodelNum,    nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x1006000F, St::Report,    C::Fixed, false, 0},
    {R::BumpmodelNum,   nullptr,                       P::Range,     false, 0,       64,      S::E,      F::Ld,      0x10060010, St::Report,    C::Fixed, false, 0},
    {R::ShutterSpeed,   "VaDataCheckShutterSpeed",     P::Range,     false, 1000,    1000000, S::E,      F::Div1000, 0x10060011, St::Ignore,    C::Fixed, false, 0},
    {R::Lighting,       "VaDataCheckLighting",         P::Range,     false, 1,       270,     S::E,      F::Ld,      0x10060012, St::Ignore,    C::Fixed, false, 0},
    {R::ElementAngle,   nullptr,                       P::Always,    false, 0,       0,       S::E,      F::Ld,      0,          St::Ignore,    C::Fixed, false, 0},
    {R::ElementLeadNum, nullptr,                       P::Range,     false, 1,       999,     S::E,      F::Ld,      0x10060014, St::Report,    C::Fixed, false, 0},
    {R::ElementKind,    nullptr,                       P::Range,     false, 1,       16,      S::E,      F::Ld,      0x10060015, St::Report,    C::Fixed, false, 0},
    {R::ElementRatio,   nullptr,                       P::Range,     false, 0,       100,     S::E,      F::Ld,      0x10060016, St::Report,    C::Fixed, false, 0},
    {R::ElementFlags,   nullptr,                       P::Flags,     false, 0,       0,       S::E,      F::Ld,      0x10060017, St::Report,    C::Fixed, false, 0},
    {R::ElementWidth,   nullptr,                       P::Range,     false, 1,       99999,   S::E,      F::F3,      0x10060018, St::Report,    C::Fixed, false, 0},
    {R::ElementLength,  nullptr,                       P::Range,     false, 1,       99999,   S::E,      F::F3,      0x10060019, St::Report,    C::Fixed, false, 0},
    {R::ElementPosX,    nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x1006001A, St::Report,    C::Fixed, false, 0},
    {R::ElementPosY,    nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x1006001B, St::Report,    C::Fixed, false, 0},
    {R::ElementPitch,   nullptr,                       P::LowerLimit, false, 0,      99999,   S::E,      F::F3,      0x1006001C, St::Report,    C::Fixed, true,  0},
    {R::ElementValue1,  nullptr,                       P::Range,     false, 0,       100000,  S::W,      F::F3,      0x1006001D, St::Report,    C::Fixed, false, 0},
    {R::ElementValue2,  nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006001E, St::Report,    C::Fixed, false, 0},
    {R::ElementValue3,  nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006001F, St::Report,    C::Fixed, false, 0},
    {R::ElementValue4,  nullptr,                       P::UpperArg,  false, 1,       99999,   S::W,      F::F3,      0x10060020, St::Report,    C::Fixed, false, 0},
    {R::ElementValue5,  nullptr,                       P::UpperArg,  false, 1,       99999,   S::W,      F::F3,      0x10060021, St::Report,    C::Fixed, false, 0},
    {R::BumpPosX,       nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060022, St::Report,    C::Fixed, false, 0},
    {R::BumpPosY,       nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060023, St::Report,    C::Fixed, false, 0},
    {R::BumpSizeX,      nullptr,                       P::Range,     false, 1,       10000,   S::E,      F::F3,      0x10060024, St::Report,    C::Fixed, false, 0},
    {R::BumpSizeY,      nullptr,                       P::Range,     false, 0,       10000,   S::E,      F::F3,      0x10060025, St::Report,    C::Fixed, false, 0},
    {R::BumpNumX,       nullptr,                       P::Range,     false, 1,       999,     S::E,      F::D,       0x10060026, St::Report,    C::Fixed, false, 0},
    {R::BumpNumY,       nullptr,                       P::Range,     false, 1,       999,     S::E,      F::D,       0x10060027, St::Report,    C::Fixed, false, 0},
    {R::BumpPitchX,     nullptr,                       P::LowerLimit, false, 0,      99999,   S::E,      F::F3,      0x10060028, St::Report,    C::Fixed, true,  0},
    {R::BumpPitchY,     nullptr,                       P::LowerLimit, false, 0,      99999,   S::E,      F::F3,      0x10060029, St::Report,    C::Fixed, true,  0},
    {R::BumpValueX1,    nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006002A, St::Report,    C::Fixed, false, 0},
    {R::BumpValueY1,    nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006002B, St::Report,    C::Fixed, false, 0},
    {R::BumpValueX2,    nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006002C, St::Report,    C::Fixed, false, 0},
    {R::BumpValueY2,    nullptr,                       P::Range,     false, 0,       99999,   S::W,      F::F3,      0x1006002D, St::Report,    C::Fixed, false, 0},
    {R::BumpValueX3,    nullptr,                       P::Range,     false, 1,       99999,   S::W,      F::F3,      0x1006002E, St::Report,    C::Fixed, false, 0},
    {R::BumpValueY3,    nullptr,                       P::Range,     false, 0,       99999,   S::W,      F::F3,      0x1006002F, St::Report,    C::Fixed, false, 0},
    {R::ArcPosX,        nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060030, St::Report,    C::Fixed, false, 0},
    {R::ArcPosY,        nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060031, St::Report,    C::Fixed, false, 0},
    {R::ArcSize,        nullptr,                       P::Range,     false, 1,       300000,  S::E,      F::F3,      0x10060032, St::Report,    C::Fixed, false, 0},
    {R::PolyPointCount, nullptr,                       P::Range,     false, 1,       64,      S::E,      F::Ld,      0x10060033, St::Report,    C::Fixed, false, 0},
    {R::PolyPointX,     nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060034, St::Report,    C::Fixed, false, 0},
    {R::PolyPointY,     nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060035, St::Report,    C::Fixed, false, 0},
    {R::RectPosX,       nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060036, St::Report,    C::Fixed, false, 0},
    {R::RectPosY,       nullptr,                       P::Range,     true,  -kPosMax, kPosMax, S::E,      F::F3,      0x10060037, St::Report,    C::Fixed, false, 0},
    {R::RectSizeX,      nullptr,                       P::Range,     false, 2,       300000,  S::E,      F::F3,      0x10060038, St::Report,    C::Fixed, false, 0},
    {R::RectSizeY,      nullptr,                       P::Range,     false, 2,       300000,  S::E,      F::F3,      0x10060039, St::Report,    C::Fixed, false, 0},
    {R::ImageData,      nullptr,                       P::NotZero,   false, 0,       0,       S::E,      F::Ld,      0x10060041, St::None,      C::Fixed, true,  0},
    {R::MarkSizeA,      nullptr,                       P::Range,     true,  200,     3500,    S::NonPositiveE, F::F2, 0x10060052, St::Report,   C::Kind,  false, 0},
    {R::MarkSizeB,      nullptr,                       P::Range,     true,  200,     3500,    S::W,      F::F2,      0x10060058, St::Report,    C::KindB, false, 0},
    {R::MarkSizeD,      nullptr,                       P::MarkSizeD, true,  10,      0,       S::E,      F::F2,      0x1006005A, St::Report,    C::Kind,  true,  0},
    {R::MarkPolygon,    nullptr,                       P::NotZero,   false, 0,       0,       S::E,      F::Ld,      0x10060062, St::None,      C::Fixed, false, 0},
    {R::MarkCenterColor, nullptr,                      P::CenterColor, true, 0,      0,       S::W,      F::Ld,      0x10060065, St::None,      C::Fixed, false, 0},
    {R::DieVisionType,  nullptr,                       P::TypeList,  false, 0,       0,       S::E,      F::Ld,      0x1006006D, St::Report,    C::Fixed, false, 0},
    {R::DieShutterSpeed, "VaDataCheckShutterSpeed",    P::Range,     false, 1000,    1000000, S::E,      F::Div1000, 0x1006006E, St::DieShutter, C::Fixed, false, 0},
    {R::DieImageData,   nullptr,                       P::NotZero,   false, 0,       0,       S::E,      F::Ld,      0x1006006F, St::None,      C::Fixed, true,  0},
    {R::ModelTotal,     nullptr,                       P::NotZero,   false, 0,       0,       S::E,      F::Ld,      0x10060076, St::None,      C::Fixed, false, -1},
    {R::ModelElementTotal, nullptr,                    P::NotZero,   false, 0,       0,       S::E,      F::Ld,      0x10060077, St::None,      C::Fixed, false, -1},
};
// clang-format on

// Vision types a part may have (ranges inclusive).
const std::vector<std::pair<int, int>> kPartTypes = {
    {0, 0},     {18, 19},   {60, 63},   {65, 66},   {68, 68},   {70, 75},   {80, 82},   {123, 124},
    {128, 129}, {132, 132}, {137, 137}, {140, 140}, {142, 142}, {145, 145}, {147, 147}, {151, 153},
    {156, 158}, {160, 160}, {165, 165}, {170, 170}, {180, 181}, {185, 185}, {190, 190}, {210, 211},
    {215, 216}, {220, 222}, {225, 227}, {230, 231}, {233, 236}, {238, 245}, {251, 253},
};
// Only types 18 and 60 are allowed for a die; DieVisionType is checked against this list, and
// VisionType against kPartTypes.
const std::vector<std::pair<int, int>> kDieTypes = {{18, 18}, {60, 60}};
// Vision types with which a minimum segment number of 999 passes.
const std::vector<int> kSegment999Types = {140, 142, 143, 145, 147, 148, 230, 232, 233, 235, 237, 238};
// Element kind codes beyond 1..16.
const std::vector<int> kExtraKinds = {23, 24, 33, 34};

// True when v lies in any inclusive pair; 72 passes through {70, 75}, while 76 matches no pair of
// kPartTypes.
bool InRanges(const std::vector<std::pair<int, int>>& ranges, int64_t v)
{
    for (auto [lo, hi] : ranges)
        if (v >= lo && v <= hi) return true;
    return false;
}

// Exact membership test; each element is compared with the 64-bit value, and an empty list gives
// false.
template <typename T>
bool Contains(const std::vector<T>& list, int64_t v)
{
    for (T x : list)
        if (x == v) return true;
    return false;
}

// Renders a value for a finding text. Ld and D print a 32-bit integer. F2 and F3 print thousandths
// with two or three decimals, so 1500 gives "1.50" and "1.500". Div1000 prints whole thousands
// with the remainder dropped, so 2500 gives "2".
std::string Format(VaFormat f, int64_t v)
{
    char buf[64];
    switch (f) {
    case F::Ld:
    case F::D: std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(v)); break;
    case F::F2: std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v) / 1000.0); break;
    case F::F3: std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v) / 1000.0); break;
    case F::Div1000: std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(v / 1000)); break;
    }
    return buf;
}

// Fixed rows ignore the kind. Kind rows add kind - 1 to the base, so MarkSizeA with kind 3 gives
// 0x10060054, and a kind outside 1..6 sets *skip. KindB rows have only kind 2 (the base) and kind
// 6 (base + 1); any other kind sets *skip. *skip is only ever set, so the caller must clear it
// first.
uint32_t CodeOf(const VaRuleRow& row, int32_t kind, bool* skip)
{
    switch (row.codeBy) {
    case C::Fixed: return row.code;
    case C::Kind:
        if (kind < 1 || kind > 6) *skip = true;
        return row.code + static_cast<uint32_t>(kind - 1);
    case C::KindB:
        if (kind == 2) return row.code;
        if (kind == 6) return row.code + 1;
        *skip = true;
        return 0;
    }
    return row.code;
}

// SetVaError(code), then the block to ReportVisionError.
void Report(uint32_t code, const char* severity, const char* name, const char* value, ErrRec* rec,
            const char* limit, int count = -1)
{
    SetVaError(code, rec);
    VaFindingBlock block{};
    // A caller's count of 0 or more wins; otherwise there are 4 texts with a limit and 3 without.
    // An empty, non-null limit still counts as a fourth text.
    block.Count = static_cast<int16_t>(count >= 0 ? count : (limit ? 4 : 3));
    block.Texts[0] = severity;
    // Null name, value or limit becomes empty text; slots beyond Count keep the block's zeroed
    // default.
    block.Texts[1] = name ? name : "";
    if (block.Count >= 3) block.Texts[2] = value ? value : "";
    if (block.Count >= 4) block.Texts[3] = limit ? limit : "";
    ReportVisionError(rec, block);
}

}  // namespace

// Read-only view of the rule table, for callers that walk every row.
const std::vector<VaRuleRow>& VaRuleRows() { return kRows; }

// Lists every code a row can report, in table order. Always rows give none and Fixed rows give
// their one code. Kind and KindB rows give each kind 1..6 that CodeOf does not skip, so MarkSizeA
// yields six codes (0x10060052..0x10060057), MarkSizeB two and MarkSizeD six.
std::vector<uint32_t> VaRuleCodes()
{
    std::vector<uint32_t> codes;
    for (const VaRuleRow& row : kRows) {
        if (row.pass == P::Always) continue;
        const int kinds = row.codeBy == C::Fixed ? 1 : 6;
        for (int kind = 1; kind <= kinds; ++kind) {
            // Cleared for each kind because CodeOf only sets it.
            bool skip = false;
            const uint32_t code = CodeOf(row, kind, &skip);
            if (!skip) codes.push_back(code);
        }
    }
    return codes;
}

// Returns the first row whose rule matches, found by a linear scan; nullptr when no row matches,
// which VaRunRule treats as a pass.
const VaRuleRow* VaFindRule(VaRule rule)
{
    for (const VaRuleRow& row : kRows)
        if (row.rule == rule) return &row;
    return nullptr;
}

// Reports a finding that has no table row, with the same code setting and text block as a failed
// rule; count picks how many texts are sent, and a negative count lets the limit decide between 3
// and 4.
void VaReportFinding(VaFinding::Code code, const char* severity, const char* name, const char* value, ErrRec* rec,
                     const char* limit, int count)
{
    Report(code, severity, name, value, rec, limit, count);
}

// Returns 0 when the value passes, is skipped or is only recorded; otherwise it reports and
// returns the row's fail value. For Fixed rows, extra is the rule's argument and extra2 is unused.
// For mark rows, extra is the kind, used only to pick the code, and extra2 is the argument.
int VaRunRule(VaRule rule, uint32_t raw, int16_t status, int32_t extra, int32_t extra2, const char* name,
              ErrRec* rec)
{
    const VaRuleRow* row = VaFindRule(rule);
    // Rows that are missing, or that always pass (ElementAngle), give 0 with no trace and no
    // finding.
    if (!row || row->pass == P::Always) return 0;
    // Only rows with a name send a trace line, holding the raw value as signed 32-bit, the status
    // and the part name; it is sent before the check, whatever the outcome.
    if (row->name) {
        char trace[512];
        std::snprintf(trace, sizeof trace, "%s()  dwCheckData: %d, shCheckFlg: %d, pbyPartName: %s  \n", row->name,
                      static_cast<int32_t>(raw), status, name ? name : "");
        ReturnTrue(trace);
    }
    // Signed rows read raw as a 32-bit two's-complement value, others as unsigned. 0xFFFFFFFF is
    // -1 for ElementPosX, but 4294967295 for ElementWidth, which then fails its 1..99999 range.
    const int64_t v = row->isSigned ? static_cast<int64_t>(static_cast<int32_t>(raw)) : static_cast<int64_t>(raw);
    bool skip = false;
    // Mark checks take the kind as extra and size A as extra2.
    const bool markCheck = row->codeBy != C::Fixed;
    const uint32_t code = CodeOf(*row, extra, &skip);
    // A mark kind without its own code ends the check at once, with no status handling and no
    // finding; MarkSizeB is checked only for kinds 2 and 6.
    if (skip) return 0;
    // arg is extra for Fixed rows and size A (extra2) for mark rows.
    const int32_t arg = markCheck ? extra2 : extra;

    // The limit of the checks that have one.
    int64_t limit = 0;
    // The value must be above the argument: the limit is the argument plus one in 32-bit unsigned
    // arithmetic, so 300 gives 301. Only 0xFFFFFFFF wraps to 0, which is raised to 1.
    if (row->pass == P::LowerLimit) {
        limit = static_cast<uint32_t>(static_cast<uint32_t>(arg) + 1u);
        if (limit < 1) limit = 1;
    } else if (row->pass == P::MarkSizeD) {
        limit = static_cast<int64_t>((arg / 20) * 10);
        if (limit * 2 < 400) return 0;
    }
    // Only rows with the limit column set get a limit text, in the row's format; F2 prints a limit
    // of 610 as "0.61".
    auto limitText = [&]() { return row->withLimit ? Format(row->format, limit) : std::string(); };

    // Status 1 or 2 counts as unread unless the row's status rule is None; Ignore and DieShutter
    // rows go on to check the value as if it were read.
    const bool unread = row->status != St::None && (status == 1 || status == 2);
    // The code is set in the record, but no text block is sent and the result is 0, so an unread
    // body size does not fail the caller.
    if (unread && row->status == St::RecordOnly) {
        SetVaError(code, rec);
        return 0;
    }
    // An unread value is reported as an error with an empty value text. Only MarkSizeD fills in
    // its limit; other rows with the limit column set send an empty fourth text.
    if (unread && row->status == St::Report) {
        std::string lt = row->pass == P::MarkSizeD ? limitText() : std::string();
        Report(code, "E", name, "", rec, row->withLimit ? lt.c_str() : nullptr);
        return row->failResult;
    }

    bool pass = false;
    switch (row->pass) {
    case P::Range: pass = v >= row->lo && v <= row->hi; break;
    case P::TypeList: pass = InRanges(row->rule == R::DieVisionType ? kDieTypes : kPartTypes, v); break;
    // 999 also passes when the argument, the vision type, is in kSegment999Types: 999 passes with
    // type 140 and fails with type 18.
    case P::MinNumSeg: pass = (v >= row->lo && v <= row->hi) || (v == 999 && Contains(kSegment999Types, arg)); break;
    case P::Flags:
        // Passes 0, 1, 2 and 128, and any odd value up to 1853 with bits 0x02, 0x40 and 0x80
        // clear. So 5 passes, 3 fails on 0x02, 65 fails on 0x40, and 2049 fails the bound.
        pass = v == 0 || v == 1 || v == 2 || v == 128 || (v <= 1853 && (v & 1) && !(v & 0xC2));
        break;
    case P::Always: pass = true; break;
    case P::LowerLimit: pass = v >= limit && v <= row->hi; break;
    // The argument, read as unsigned, is the upper bound; an argument of 0 falls back to the row's
    // hi of 99999.
    case P::UpperArg: pass = v >= row->lo && v <= (arg == 0 ? row->hi : static_cast<int64_t>(static_cast<uint32_t>(arg))); break;
    case P::MarkSizeD: pass = v >= row->lo && v <= limit; break;
    // Image data, polygon and total rows fail only on 0.
    case P::NotZero: pass = v != 0; break;
    // Passes a value of 0, or any value when the argument is at least 400.
    case P::CenterColor: pass = v == 0 || arg >= 400; break;
    }
    // Kind codes 23, 24, 33 and 34 also pass, besides 1..16.
    if (row->rule == R::ElementKind && !pass) pass = Contains(kExtraKinds, v);
    if (pass) return 0;

    const char* severity = "E";
    // ZeroW gives a warning only for 0 and an error otherwise, so a lead brightness of 300 is an
    // error. NonPositiveE gives an error for 0 or less and a warning for a positive failing value
    // such as 100 or 4000.
    switch (row->severity) {
    case S::E: break;
    case S::W: severity = "W"; break;
    case S::ZeroW: severity = v == 0 ? "W" : "E"; break;
    case S::NonPositiveE: severity = v <= 0 ? "E" : "W"; break;
    }
    std::string value = Format(row->format, v);
    // An unread DieShutterSpeed of 0 is reported with an empty value text instead of "0".
    if (row->status == St::DieShutter && v == 0 && (status == 1 || status == 2)) value.clear();
    std::string lt;
    // ImageData and DieImageData send the argument, the vision type, as the limit text in Ld, not
    // in the row's format.
    if (row->pass == P::NotZero && row->withLimit) {
        // The image-data checks: "0", then the vision type.
        lt = Format(F::Ld, arg);
        Report(code, severity, name, value.c_str(), rec, lt.c_str());
        return row->failResult;
    }
    // The limit text is the derived limit when the limit column is set. ElementPitch with argument
    // 300 fails 250 with value "0.250" and limit "0.301".
    lt = limitText();
    Report(code, severity, name, value.c_str(), rec, row->withLimit ? lt.c_str() : nullptr);
    return row->failResult;
}

// ---- Named entries ------------------------------------------------------------

int VaDataCheckVisionType(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::VisionType, v, st, 0, 0, n, r); }
// Each entry passes its value, status, argument and part name to VaRunRule unchanged; t is the
// vision type that lets 999 pass.
int VaDataCheckMin_num_seg(uint32_t v, int16_t st, int32_t t, const char* n, ErrRec* r) { return VaRunRule(R::MinNumSeg, v, st, t, 0, n, r); }
int VaDataCheckElementNum(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::ElementNum, v, st, 0, 0, n, r); }
int VaDataCheckBodysize_x(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::BodySizeX, v, st, 0, 0, n, r); }
int VaDataCheckBodysize_y(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::BodySizeY, v, st, 0, 0, n, r); }
int VaDataCheckBodysize_tol_x(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::BodySizeTolX, v, st, 0, 0, n, r); }
int VaDataCheckBodysize_tol_y(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::BodySizeTolY, v, st, 0, 0, n, r); }
int VaDataCheckLead_brightness(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::LeadBrightness, v, st, 0, 0, n, r); }
int VaDataCheckModel_size_tol_x(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::ModelSizeTolX, v, st, 0, 0, n, r); }
int VaDataCheckModel_size_tol_y(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::ModelSizeTolY, v, st, 0, 0, n, r); }
int VaDataCheckShutterSpeed(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::ShutterSpeed, v, st, 0, 0, n, r); }
int VaDataCheckLighting(uint32_t v, int16_t st, const char* n, ErrRec* r) { return VaRunRule(R::Lighting, v, st, 0, 0, n, r); }
// w becomes the LowerLimit argument, so the pitch must be above w.
int VaDataCheckElementPitch(uint32_t v, int16_t st, uint32_t w, const char* n, ErrRec* r) { return VaRunRule(R::ElementPitch, v, st, static_cast<int32_t>(w), 0, n, r); }
// The signed value is passed as raw bits. The kind picks the code, 0x1006005A + kind - 1, and a is
// size A, which is halved for the limit.
int VaDataCheckMarkSizeD(int32_t v, int16_t st, int32_t kind, int32_t a, const char* n, ErrRec* r) { return VaRunRule(R::MarkSizeD, static_cast<uint32_t>(v), st, kind, a, n, r); }
// Status 0, so image data is never treated as unread; t is printed as the limit text.
int VaDataCheckImageData(uint32_t c, int32_t t, const char* n, ErrRec* r) { return VaRunRule(R::ImageData, c, 0, t, 0, n, r); }
// A failed total returns -1; every other row returns 0 on failure.
int VaDataCheckModelTotal(uint32_t c, const char* n, ErrRec* r) { return VaRunRule(R::ModelTotal, c, 0, 0, 0, n, r); }
int VaDataCheckModelElementTotal(uint32_t c, const char* n, ErrRec* r) { return VaRunRule(R::ModelElementTotal, c, 0, 0, 0, n, r); }
