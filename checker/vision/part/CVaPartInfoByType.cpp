// The checks by vision type: which part-level checks and element-row checks
// a vision type calls for. The dispatch is a table.
#include <algorithm>
#include <cstdio>
#include <string>

#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"
#include "VaRuleChecks.h"

namespace {

using P = CVaPartInfo;

// Decides, from a part's vision type, which part-value, element-row and model checks run, and in
// what order. CheckByVisionType first validates the part-level values and then looks the type up
// in kDispatch to get a Run. It runs the matching row or model checks and, unless the type is 253
// or the part values fail, ends with the pin or bright check and the bottom 2D check. The lead and
// ball row checks all lead into CheckElementsByKind with a kind number from 0 to 3, which picks
// the rows that are skipped and the rules that run. Findings go into rec through VaReportFinding;
// a result of 0 marks a failed step that stops a chained sequence.
enum class Run : uint8_t {
    None, PinCheckModels, NoElements, FewLeadRows, LeadRows, BallRows, ImageData, ImageThenLeadRows,
    HasElements, ImageThenBallRows, TemplateImageThenBallRows, TypeZero
};
// One row of the dispatch table: every vision type listed in types gets the same Run. A type that
// no row lists gets Run::None, so it only gets the part-value, pin or bright, and bottom 2D
// checks.
struct Dispatch {
    std::vector<int> types;
    Run run;
};
// clang-format off
const std::vector<Dispatch> kDispatch = {
    {{240, 241, 242, 243, 244, 245}, Run::PinCheckModels},
    {{60, 61, 62, 63, 65, 66, 68, 71, 80, 81, 251}, Run::NoElements},
    {{180, 185}, Run::FewLeadRows},
    {{70, 72, 73, 74, 75, 123, 124, 128, 129, 151, 152, 153, 156, 157, 158, 181}, Run::LeadRows},
    {{82, 132, 137, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 230, 231, 233, 234, 235, 236, 238, 239}, Run::BallRows},
    {{160, 165}, Run::None},
    {{18}, Run::ImageData},
    {{19, 190}, Run::ImageThenLeadRows},
    {{170}, Run::HasElements},
    {{210, 215}, Run::ImageThenBallRows},
    {{211, 216}, Run::TemplateImageThenBallRows},
    {{0}, Run::TypeZero},
};
// clang-format on

// Vision types whose lead rows go through lead recognition.
const std::vector<int> kRecognitionTypes = {123, 124, 128, 129, 152, 157};

// Formats a value as decimal text for a finding; the value is narrowed to 32 bits first so it
// matches the "%d" format.
std::string Ld(int64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(v));
    return buf;
}

bool In(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace


// Counts how many times a vision type appears across all rows of kDispatch. In the table as shown
// no type is listed twice, so the result is 0 for an unlisted type and 1 otherwise; a result above
// 1 would mean CheckByVisionType uses only the last matching row.
int VaDispatchRowsNaming(int type)
{
    int n = 0;
    for (const Dispatch& d : kDispatch) n += static_cast<int>(std::count(d.types.begin(), d.types.end(), type));
    return n;
}

// Runs every check that applies to the part's vision type and always returns 1, even when a check
// fails, so callers learn of failures only through rec. n is passed on to every finding; a and b
// are used only in the type 0 branch.
int CVaPartInfo::CheckByVisionType(const char* n, int32_t a, int32_t b, ErrRec* rec)
{
    // Type 253 skips every check here, including the pin and bottom 2D checks.
    if (m_visionType == 253) return 1;
    // Failing part values end the whole check before any row, model, pin or 2D check runs.
    if (!CheckPartValues(n, rec)) return 1;
    Run run = Run::None;
    // The loop does not stop at the first match, so if a type were in two rows the later row would
    // decide the Run.
    for (const Dispatch& d : kDispatch)
        if (In(d.types, m_visionType)) run = d.run;
    switch (run) {
    case Run::None: break;
    case Run::PinCheckModels: CheckPinCheckModels(n, rec); break;
    case Run::NoElements: CheckNoElements(n, rec); break;
    case Run::FewLeadRows: CheckFewLeadRows(n, rec); break;
    case Run::LeadRows: CheckLeadRows(n, rec); break;
    case Run::BallRows: CheckBallRows(n, rec); break;
    case Run::ImageData: CheckImageData(n, rec); break;
    // Lead rows are checked only when CheckImageData returns nonzero.
    case Run::ImageThenLeadRows:
        if (CheckImageData(n, rec)) CheckLeadRows(n, rec);
        break;
    case Run::HasElements: CheckHasElements(n, rec); break;
    case Run::ImageThenBallRows:
        if (CheckImageData(n, rec)) CheckBallRows(n, rec);
        break;
    case Run::TemplateImageThenBallRows:
        // The image data is checked only when the part has both a template flag and a template
        // position line; the ball rows are checked either way.
        if (m_templateFlag != 0 && m_templatePosLineNum != 0) CheckImageData(n, rec);
        CheckBallRows(n, rec);
        break;
    // Type 0 is driven by its sequence string: the camera value and the sequence elements are
    // checked first, then each keyword or sequence kind found in s adds one check. Each step runs
    // only while every earlier step returned nonzero, so the first failing step ends the chain;
    // CheckSpecialLeads comes last and its result is not used.
    case Run::TypeZero: {
        const char* s = Sequence();
        bool ok = CheckCameraValue(n, a, rec) && CheckSequenceElements(n, rec);
        if (ok && HasKeyword(s, "CoarseTypeMSA")) ok = CheckImageData(n, rec);
        if (ok && IsChuckBlobSequence(s)) ok = CheckLeadRows(n, rec);
        if (ok && IsBumpSequence(s)) ok = CheckBallRows(n, rec);
        if (ok && IsPinSequence(s)) ok = CheckPinCheckModels(n, rec);
        if (ok && HasKeyword(s, "CoarseTypePOC")) ok = CheckBodyImage(n, a, b, rec);
        if (ok && HasKeyword(s, "FineTypeSpecialLead")) CheckSpecialLeads(n, a, b, rec);
        break;
    }
    }
    // Pin check mode 9 selects the bright-area check in place of the window-based pin check;
    // exactly one of the two runs for each part that reaches this line.
    if (m_pinCheckMode == 9) CheckBrightCheck(n, rec);
    else CheckPinCheck(n, rec);
    // The bottom 2D check runs for every type that gets this far, whatever the Run did.
    CheckBottom2D(n, rec);
    return 1;
}

// Kind 1 row checks for leaded parts. With an element count of 0 it reports TooFewLeads with the
// value "0" and still returns 1, so the missing rows do not stop a chained caller.
int CVaPartInfo::CheckLeadRows(const char* n, ErrRec* rec)
{
    if (m_elementNum) return CheckElementsByKind(n, 1, rec);
    VaReportFinding(VaFinding::TooFewLeads, "E", n, Ld(m_elementNum).c_str(), rec);
    return 1;
}

// Same as CheckLeadRows but with kind 2, whose lead total must lie between 2 and 8.
int CVaPartInfo::CheckFewLeadRows(const char* n, ErrRec* rec)
{
    if (m_elementNum) return CheckElementsByKind(n, 2, rec);
    VaReportFinding(VaFinding::TooFewLeads, "E", n, Ld(m_elementNum).c_str(), rec);
    return 1;
}

// Kind 3 for ball rows; an element count of 0 is reported as TooFewBalls and returns 1.
int CVaPartInfo::CheckBallRows(const char* n, ErrRec* rec)
{
    if (m_elementNum) return CheckElementsByKind(n, 3, rec);
    VaReportFinding(VaFinding::TooFewBalls, "E", n, Ld(m_elementNum).c_str(), rec);
    return 1;
}

// Applies the element rules to each row, sums the leads or balls the rows describe and then checks
// the totals. Kinds 0 to 2 run the lead rule set, kind 3 the ball rule set; kind 0, used by the
// type 240 model check, runs the lead rules but none of the total, recognition or overlap checks.
// Returns 0 only when lead margins overlap or, for type 245, the flagged rows differ; count
// findings alone leave the result at 1.
int CVaPartInfo::CheckElementsByKind(const char* n, int kind, ErrRec* rec)
{
    using R = VaRule;
    // severity is captured by reference, so once a finding of this call is made as a warning,
    // every later finding of the same call is also reported with "W".
    const char* severity = "E";
    auto finding = [&](VaFinding::Code code, const std::string& value, bool warning = false) {
        if (warning) severity = "W";
        VaReportFinding(code, severity, n, value.c_str(), rec);
    };
    if (m_elementNum) {
        VaRunRule(R::ElementNum, m_elementNum, m_status[kStElementNum], 0, 0, n, rec);
        VaRunRule(R::MinNumSeg, static_cast<uint32_t>(m_minNumSeg), m_status[kStMinNumSeg], m_visionType, 0, n, rec);
    }
    const uint32_t rows = ElementRows();
    bool usedRow = false;
    int64_t leadTotal = 0, ballTotal = 0;
    int32_t lastWidth = 0;
    int32_t prevType = 0;
    for (uint32_t i = 0; i < rows; ++i) {
        const VaElement& e = (*m_elements)[i];
        // A row whose flagWord is exactly 128 continues the row before it and takes that row's
        // element type, so it is filtered and checked as that type; the first row has no
        // predecessor and keeps its own type.
        const bool continuation = e.flagWord == 128;
        const int32_t type = continuation && i > 0 ? prevType : e.elementType;
        prevType = type;
        // Kind 3 ignores type 1 rows; kinds 0 to 2 ignore type 2 and type 3 rows.
        if (kind == 3 ? type == 1 : (type == 2 || type == 3)) continue;
        // Runs one rule on the current row, using the row's own status slot for that rule; extra
        // carries a second value into the rule, such as the lead width for ElementPitch.
        auto run = [&](R r, int32_t v, int s, int32_t extra = 0) {
            VaRunRule(r, static_cast<uint32_t>(v), e.status[s], extra, 0, n, rec);
        };
        using S = VaElement;
        run(R::ElementAngle, e.sideAngle, S::kSide);
        // Lead rows add each row's leadCount to leadTotal, and any nonzero flagWord counts as a
        // used row.
        if (kind <= 2) {
            run(R::ElementLeadNum, e.leadCount, S::kLeadCount);
            leadTotal += e.leadCount;
            run(R::ElementKind, e.kindCode, S::kKind);
            run(R::ElementRatio, e.checkArea, S::kCheckArea);
            run(R::ElementFlags, e.flagWord, S::kFlags);
            if (e.flagWord != 0) usedRow = true;
            run(R::ElementLength, e.leadLength, S::kLength);
            run(R::ElementWidth, e.leadWidth, S::kWidth);
            run(R::ElementPosX, e.posX, S::kPosX);
            run(R::ElementPosY, e.posY, S::kPosY);
            // Pitch and pitch tolerance are checked only when the row has more than one lead.
            if (e.leadCount > 1) {
                run(R::ElementPitch, e.leadPitch, S::kPitch, e.leadWidth);
                run(R::ElementValue1, e.pitchTolerance, S::kPitchTolerance);
            }
            run(R::ElementValue2, e.widthTolerance, S::kWidthTolerance);
            run(R::ElementValue3, e.lengthTolerance, S::kLengthTolerance);
            // The corner tolerances get the pitch as their extra value on a multi-lead row and 0
            // on a single-lead row.
            const int32_t limit = e.leadCount > 1 ? e.leadPitch : 0;
            run(R::ElementValue4, e.cornerTolW, S::kCornerTolW, limit);
            run(R::ElementValue5, e.cornerTolL, S::kCornerTolL, limit);
            continue;
        }
        // Ball rows count as used only when flag bit 0 is set, unlike lead rows, where any nonzero
        // flagWord counts.
        run(R::ElementFlags, e.flagWord, S::kFlags);
        if (e.flagWord & 1) usedRow = true;
        if (continuation) {
            // A continuation in the very first row has no row to extend; it is reported as a
            // warning with value "128" and its rules are skipped.
            if (i == 0) {
                finding(VaFinding::TooFewBalls, "128", true);
                continue;
            }
            run(R::ElementLeadNum, e.leadCount, S::kLeadCount);
            // A continuation row's pitch gets the width of the last non-continuation ball row,
            // kept in lastWidth.
            if (e.leadCount > 1) run(R::ElementPitch, e.leadPitch, S::kPitch, lastWidth);
            const VaElement& before = (*m_elements)[i - 1];
            // A continuation adds leadCount - 1 more copies of the previous row's balls when that
            // row has flag bit 0. Example: a flagged row of 5 balls adds 5, and a continuation
            // with leadCount 3 right after it adds (3 - 1) * 5 = 10, for a total of 15.
            if (before.flagWord & 1) ballTotal += int64_t{e.leadCount - 1} * before.leadCount;
            continue;
        }
        lastWidth = e.leadWidth;
        run(R::ElementLeadNum, e.leadCount, S::kLeadCount);
        if (e.flagWord & 1) ballTotal += e.leadCount;
        run(R::ElementKind, e.kindCode, S::kKind);
        run(R::ElementRatio, e.checkArea, S::kCheckArea);
        run(R::ElementWidth, e.leadWidth, S::kWidth);
        run(R::ElementPosX, e.posX, S::kPosX);
        run(R::ElementPosY, e.posY, S::kPosY);
        if (e.leadCount > 1) {
            run(R::ElementPitch, e.leadPitch, S::kPitch, e.leadWidth);
            run(R::ElementValue1, e.pitchTolerance, S::kPitchTolerance);
        }
        run(R::ElementValue2, e.widthTolerance, S::kWidthTolerance);
        run(R::ElementValue4, e.cornerTolW, S::kCornerTolW, 0);
        run(R::ElementValue5, e.cornerTolL, S::kCornerTolL, 0);
    }
    // Types 19 and 190 do not need a used row.
    if (kind >= 1 && !usedRow && m_visionType != 19 && m_visionType != 190) finding(VaFinding::NoElementRowUsed, "0");
    if (kind == 1 && leadTotal < 2) finding(VaFinding::TooFewLeads, Ld(leadTotal));
    // Kind 2 example: a total of 1 or 9 is an error, 7 or 8 only a warning, and 2 to 6 passes.
    if (kind == 2) {
        if (leadTotal < 2 || leadTotal > 8) finding(VaFinding::LeadCountOfType, Ld(leadTotal));
        else if (leadTotal >= 7) finding(VaFinding::LeadCountOfType, Ld(leadTotal), true);
    }
    int result = 1;
    // Only the types in kRecognitionTypes go through lead recognition; a nonzero result from
    // CheckLeadRecognition is reported.
    if ((kind == 1 || kind == 2) && In(kRecognitionTypes, m_visionType) && CheckLeadRecognition() != 0)
        finding(VaFinding::LeadsNotRecognised, "");
    // Overlap in length (argument 1) and overlap in width (argument 0) are each reported as
    // warnings, but either one sets the result to 0.
    if (kind == 1 || kind == 2) {
        bool overlap = false;
        if (CheckLeadMarginOverlap(1)) {
            finding(VaFinding::LeadsOverlapLength, " ", true);
            overlap = true;
        }
        if (CheckLeadMarginOverlap(0)) {
            finding(VaFinding::LeadsOverlapWidth, " ", true);
            overlap = true;
        }
        if (overlap) result = 0;
    }
    if (kind == 3) {
        // Types 211 and 216 need at least two balls counted from flagged rows and their
        // continuations.
        if ((m_visionType == 211 || m_visionType == 216) && ballTotal < 2) finding(VaFinding::TooFewBalls, Ld(ballTotal));
        if (CheckLeadRowCollision()) finding(VaFinding::LeadRowsCollide, "");
        CheckLeadOverlap(n, rec);
    }
    // These type checks run for any kind, after the totals; only the type 245 check can change the
    // result.
    if (m_visionType == 243) CheckElementFlags(n, rec);
    if (m_visionType == 245 && !CheckUniformElements(n, rec)) result = 0;
    return result;
}

// Model and element checks for the pin-check model types. S sums, in 64 bits, the counts of the L,
// rect, poly, arc and bump models, leaving out poly points. Types 0, 243 and 245 check only ball
// rows. Type 244 needs rows of element types 1 and 3 and then checks lead rows. Only types 240,
// 241 and 242 go on to the model checks below; any other type passes.
int CVaPartInfo::CheckPinCheckModels(const char* n, ErrRec* rec)
{
    const uint64_t S = uint64_t{m_modelNum[kL]} + m_modelNum[kRect] + m_modelNum[kPoly] + m_modelNum[kArc] +
                       m_modelNum[kBump];
    const int32_t t = m_visionType;
    if (t == 0 || t == 243 || t == 245) return CheckElementsByKind(n, 3, rec);
    const VaElement* table = m_elements ? m_elements->data() : nullptr;
    if (t == 240) {
        // For type 240, models and element rows are counted together; a failing total returns 0
        // before any row is read.
        if (VaDataCheckModelElementTotal(static_cast<uint32_t>(S + m_elementNum), n, rec)) return 0;
        bool flagged = false;
        for (uint32_t i = 0; i < ElementRows(); ++i)
            if ((*m_elements)[i].flagWord & 1) flagged = true;
        // Type 240 needs at least one model or at least one row with flag bit 0.
        if (S == 0 && !flagged) {
            VaReportFinding(VaFinding::NoElementRowUsed, "E", n, "0", rec);
            return 0;
        }
        // Kind 0 runs the lead rule set on the rows but none of the total checks.
        if (m_elementNum && !CheckElementsByKind(n, 0, rec)) return 0;
    } else if (t == 241 || t == 242) {
        if (VaDataCheckModelTotal(static_cast<uint32_t>(S), n, rec) || !CheckElementsByKind(n, 3, rec)) return 0;
    } else if (t == 244) {
        int r = CheckElementsByKind(n, 3, rec);
        if (!HasElementType(table, ElementRows(), 1)) {
            VaReportFinding(VaFinding::ElementCountRefused, "E", n, Ld(m_elementNum).c_str(), rec);
            r = 0;
        }
        if (!HasElementType(table, ElementRows(), 3)) {
            VaReportFinding(VaFinding::ElementCountRefused, "E", n, Ld(m_elementNum).c_str(), rec);
            r = 0;
        }
        // Lead rows run only when the ball rows passed and both element types were found; a
        // missing type 1 row and a missing type 3 row are reported separately, each with the
        // element count as value.
        return r && CheckLeadRows(n, rec) ? 1 : 0;
    } else {
        return 1;
    }
    // The model checks.
    using R = VaRule;
    // Reached only by types 240, 241 and 242.
    VaDataCheckModel_size_tol_x(static_cast<uint32_t>(m_modelSizeTolX), m_status[kStModelSizeTolX], n, rec);
    VaDataCheckModel_size_tol_y(static_cast<uint32_t>(m_modelSizeTolY), m_status[kStModelSizeTolY], n, rec);
    struct ModelRow {
        R count;
        Model kind;
        int status;
        int (P::*detail)(const char*, ErrRec*);
    };
    // Each model kind gets its count rule and then, if it has models and a detail checker, a check
    // of each model's fields. Poly points have no detail checker here because CheckPolyModels
    // checks each polygon's points; L models have only the count rule.
    static const ModelRow kModels[] = {
        {R::LmodelNum, kL, kStLmodel, nullptr},
        {R::RectmodelNum, kRect, kStRectmodel, &P::CheckRectModels},
        {R::PolymodelNum, kPoly, kStPolymodel, &P::CheckPolyModels},
        {R::PolyPointNum, kPolyPoint, kStPolyPoint, nullptr},
        {R::ArcmodelNum, kArc, kStArcmodel, &P::CheckArcModels},
        {R::BumpmodelNum, kBump, kStBumpmodel, &P::CheckBumpModels},
    };
    int result = 1;
    // A failing detail check sets the result to 0 but does not stop the loop, so every kind still
    // gets its count rule.
    for (const ModelRow& m : kModels) {
        VaRunRule(m.count, m_modelNum[m.kind], m_status[m.status], 0, 0, n, rec);
        if (m_modelNum[m.kind] && m.detail && !(this->*m.detail)(n, rec)) result = 0;
    }
    return result;
}
