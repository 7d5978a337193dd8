// The part-size pass: each placement's part against the size and height
// that the module's head carries and its camera sees, with the further
// per-placement checks (pickup-offset diagonal, side light, 45-degree
// supply, pair parts).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "Findings.h"
#include "ModuleCheckText.h"
#include "ModulePartSizeTables.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"

using namespace modulechecks;

namespace {

std::string CameraText(int camera) { return CodeText<GetCameraTypeText>(camera); }

// Reports with the camera class kept in SubErrCode; clearBoth: the record
// is cleared afterwards, else only its code.
void ReportSize(ErrRec* rec, Finding::Code code, uint32_t cls, const std::vector<std::string>& texts, bool clearBoth = false)
{
    // The pointers borrow from texts, which outlives the RaiseErrorReport call, so they stay valid
    // while the report is built.
    std::vector<const char*> p;
    for (const std::string& t : texts) p.push_back(t.c_str());
    ErrSet(rec, code, cls);
    RaiseErrorReport(rec, ReportParams::FromTexts(static_cast<int16_t>(p.size()), p.data()));
    // With clearBoth the whole record is cleared; otherwise only ErrCode is zeroed and SubErrCode
    // keeps the class, which CheckPlacePartSizeForHead sets again for each placement.
    if (clearBoth)
        ErrClear(rec);
    else
        rec->ErrCode = 0;
}

// What the pass knows of one placement.
struct Placement {
    int i = 0;
    int cls = 0;
    // Heads other than 20 and 25 keep 5, which no tool list in the tables holds, so for them only
    // rows with an empty tool list, or a toolsNotIn row, can match.
    int tool = 5;
    // holder / 100 is the stage used by the pair-part check; an odd holder % 100 narrows L' for
    // several heads.
    int32_t holder = 0;
    // L', the long-side limit: the head's size from its limit row, narrowed per holder or tool
    // kind by the pass.
    double lPrime = 0;
    double sizeX = 0, sizeY = 0, height = 0, pin = 0;
    bool autoToolRounding = false;  // tool kinds 1 and 2 of the auto-tool heads
    // Every size comparison of the pass scales both sides through this one function, so a size and
    // its limit are rounded or truncated alike.
    int64_t Milli(double x) const { return autoToolRounding ? RoundToInt1000(x) : TruncMilli(x); }
};

// One per pass, shared by all checks of each placement; for auto-tool heads the pass rewrites hlim
// before each placement's checks.
struct PassState {
    const ModuleRec* m;
    int32_t kind;
    CUnitCorePlaceSeq* place;
    // hlim is the height limit already lowered by half the panel share; hlim2 is the head's second
    // height limit, tested first when it differs from hlim.
    double hlim, hlim2;
    double panel, palette;
    bool share;  // the panel share lowers the height limit
};

std::string F53(double v) { return Fmt("%5.3f", v); }

// Walks a size table top to bottom: the first row that matches the placement's class, head and
// tool and whose Decide gives 0 or 1 settles the answer.
class SizeRules {
public:
    SizeRules(const PassState& s, const Placement& p, double x, double y) : m_s(s), m_p(p), m_x(x), m_y(y)
    {
        // When both sides are equal in Milli scale, x counts as the long side.
        m_long = p.Milli(x) >= p.Milli(y) ? x : y;
        m_short = p.Milli(x) >= p.Milli(y) ? y : x;
    }
    bool ClassRule() const { return Walk(kClassSizeRows, kClassSizeRowCount); }

private:
    bool Le(double v, double limit) const { return m_p.Milli(v) <= m_p.Milli(limit); }
    bool Walk(const SizeRow* rows, int n) const
    {
        const int16_t head = m_s.m->HeadType1;
        for (int k = 0; k < n; ++k) {
            const SizeRow& r = rows[k];
            if (!SizeRowMatches(r, m_p.cls, head, m_p.tool)) continue;
            int answer = Decide(r);
            if (answer >= 0) return answer == 1;
        }
        // No matching row settled it, so the size counts as outside.
        return false;
    }
    // 1 within, 0 outside, -1 the next row decides.
    int Decide(const SizeRow& r) const
    {
        const double L = m_p.lPrime;
        uint32_t diagonal = 0;
        ErrRec e;
        switch (r.rule) {
        // Class rows for classes 0, 6, 9 and 10 hand over to the head table, whose own walk gives
        // the answer.
        case SizeRule::HeadRule: return Walk(kHeadSizeRows, kHeadSizeRowCount) ? 1 : 0;
        case SizeRule::LongShort: return Le(m_long, r.a) && Le(m_short, r.b);
        case SizeRule::LongBeyond:
            // With c below 0, L' stands in. Example, class 5 on head 4 (a 180, b 32, L' 74): 150 x
            // 30 passes through short 30 <= 32, while 150 x 40 fails since 150 > 74 and 40 > 32.
            return Le(m_long, r.a) && (Le(m_long, r.c < 0 ? L : r.c) || Le(m_short, r.b));
        case SizeRule::LongMax: return Le(m_long, r.a);
        case SizeRule::LongMaxL: return Le(m_long, L);
        case SizeRule::XY: return Le(m_x, r.a) && Le(m_y, r.b);
        case SizeRule::Class3Large: {
            const double beyond = m_s.m->ModuleRevision < 2 ? 15.3 : 25.0;
            // Example at revision 1: a 12 x 9 part stays at or under 15.3 and passes; a 20 x 9
            // part is past it and fails on short 9 > 7.
            if (!(m_p.Milli(m_long) > m_p.Milli(beyond))) return 1;
            return Le(m_long, r.a) && Le(m_short, r.b);
        }
        case SizeRule::Type10: return CUnitCorePlaceSeq::IsCheckPartSizeHeadType10(m_long, m_short);
        // A failed predicate returns -1, so for head 12 in class 5 the Remaining row below
        // decides.
        case SizeRule::PartSizeElseNext: return CUnitCorePlaceSeq::IsCheckPartSize(m_long, m_short) ? 1 : -1;
        case SizeRule::Type15ElseNext:
            // A failed diagonal read is not checked; diagonal then stays 0 for the predicate.
            m_s.place->GetProgVAPartDiagonal(m_p.i, &diagonal, &e);
            return m_s.place->IsCheckPartSizeHeadType15(m_p.i, m_long, m_short, diagonal) ? 1 : -1;
        case SizeRule::Type20ElseOffset:
            m_s.place->GetProgVAPartDiagonal(m_p.i, &diagonal, &e);
            if (m_s.place->IsCheckPartSizeHeadType20(m_p.i, m_long, m_short, diagonal)) return 1;
            // Only an odd holder gets a second chance through the pick-offset predicate; an even
            // one is outside.
            if (m_p.holder % 100 % 2 == 1) return m_s.place->IsCheckPartSizeWithPickOffset(m_p.i, diagonal);
            return 0;
        case SizeRule::Remaining:
            return Le(m_long, L) && Le(m_long, 74.0) && Le(m_short, 74.0) && Le(m_short, L);
        case SizeRule::Always: return 1;
        case SizeRule::Never: return 0;
        }
        return 0;
    }

    const PassState& m_s;
    const Placement& m_p;
    double m_x, m_y, m_long = 0, m_short = 0;
};

// True when the group's predicate rejects the pair; PartSize and Type10 get the sides as given,
// Type15 gets them ordered long then short.
bool GroupPairFails(const HeadGroupRow& g, const PassState& s, const Placement& p, double a, double b)
{
    const double longSide = std::max(a, b), shortSide = std::min(a, b);
    uint32_t diagonal = 0;
    ErrRec e;
    switch (g.test) {
    case GroupTest::PartSize: return !CUnitCorePlaceSeq::IsCheckPartSize(a, b);
    case GroupTest::Type10: return !CUnitCorePlaceSeq::IsCheckPartSizeHeadType10(a, b);
    case GroupTest::Type15:
        s.place->GetProgVAPartDiagonal(p.i, &diagonal, &e);
        return !s.place->IsCheckPartSizeHeadType15(p.i, longSide, shortSide, diagonal);
    }
    return false;
}

// Whether the size rules see the part enlarged by twice each pick offset: always for the listed
// heads, by tool kind 2 or 3 for heads 20 and 25, and for the large heads only on revision 3 with
// the image-division flag set and a camera other than 2, 4 or 8.
bool IsPartSizeWithPickOffset(const PassState& s, const Placement& p)
{
    static const CodeList withOffset{1, 2, 5, 7, 9, 10, 12, 13, 15, 19, 21, 26};
    static const CodeList large{4, 6, 8, 16, 17};
    const int16_t head = s.m->HeadType1;
    if (withOffset.Has(head)) return true;
    if (head == 20 || head == 25) return p.tool == 2 || p.tool == 3;
    if (!large.Has(head) || s.m->ModuleRevision != 3) return false;
    int32_t division = 0;
    ErrRec e;
    s.place->GetProgImageDivisionFlag(p.i, &division, &e);
    const int16_t camera = s.m->CAMERATYPE1;
    return division != 0 && camera != 2 && camera != 4 && camera != 8;
}

// The height and the size of one placement (never stops the pass).
void CheckPartSizeHeight(const PassState& s, const Placement& p, ErrRec* rec)
{
    ErrRec e;
    int16_t board = 0;
    char ref[64] = {};
    s.place->GetProgBoardNum(p.i, &board, &e);
    s.place->GetProgRef(p.i, ref, &e);
    const double h = p.height + p.pin;
    // The limit was lowered by half the panel-minus-palette share, so the report adds that half
    // back to both figures. Example: panel 1.6, palette 1.0, hlim 25.4 lowered to 25.1; a part of
    // 25.2 is reported as 25.5 against 25.4.
    auto heightReport = [&](Finding::Code code, double limit, bool withShare) {
        const double share = withShare && s.palette != 0 && s.panel - s.palette >= 0 ? s.panel - s.palette : 0;
        ReportSize(rec, code, static_cast<uint32_t>(p.cls),
                   {Fmt("%d", board), ref, F53(h), F53(s.panel), F53(s.palette), F53(h + share / 2),
                    F53(limit + share / 2)});
    };
    // The second limit is tested first and only when it differs from hlim; a part over it is
    // reported against it without the share.
    if (RoundToInt1000(s.hlim - s.hlim2) != 0 && p.Milli(h) > p.Milli(s.hlim2))
        heightReport(Finding::PartSizeHeightUnsupported, s.hlim2, false);
    else if (p.Milli(h) > p.Milli(s.hlim))
        heightReport(s.share ? Finding::PartSizeHeightWithPanel : Finding::PartSizeHeightUnsupported, s.hlim, true);

    const bool withOffset = IsPartSizeWithPickOffset(s, p);
    double ox = 0, oy = 0;
    s.place->GetProgPickOffsetX(p.i, &ox, &e);
    s.place->GetProgPickOffsetY(p.i, &oy, &e);
    // Each side grows by twice the offset magnitude: size X 10 with offset X -1.5 gives 13.
    const double offX = 2 * std::fabs(ox) + p.sizeX, offY = 2 * std::fabs(oy) + p.sizeY;
    const double x = withOffset ? offX : p.sizeX, y = withOffset ? offY : p.sizeY;
    if (!SizeRules(s, p, x, y).ClassRule()) {
        const int16_t head = s.m->HeadType1;
        // The offset code and offset figures are used only when offsets were applied and at least
        // one of them is nonzero.
        const bool offsetCode = withOffset && (ox != 0 || oy != 0);
        const SizeReportRow& r = SizeReportOf(p.cls, head, p.tool);
        // Parameter 9 is L' unless the report row gives a fixed value or the revision-dependent
        // threshold of Class3Large.
        double d = p.lPrime;
        if (r.value == SizeValue::Value) d = r.p9;
        if (r.value == SizeValue::ByRevision) d = s.m->ModuleRevision < 2 ? 15.3 : 25.0;
        std::string group = "NONE";
        double gDiagonal = 0, gLong = 0;
        const bool head5Exempt = head == 5 && (p.cls == 4 || p.cls == 7 || p.cls == 11);
        // Group figures are filled only when the group predicate rejects the bare size or the
        // offset-enlarged size; head 5 in classes 4, 7 and 11 is left out.
        if (const HeadGroupRow* g = head5Exempt ? nullptr : HeadGroupOf(p.cls, head, p.tool))
            if (GroupPairFails(*g, s, p, p.sizeX, p.sizeY) || GroupPairFails(*g, s, p, offX, offY))
                group = g->text, gDiagonal = g->diagonal, gLong = g->longSide;
        ReportSize(rec, offsetCode ? Finding::PartSizeWithPickupOffset : Finding::PartSizeUnsupported,
                   static_cast<uint32_t>(p.cls),
                   {Fmt("%d", board), ref, F53(p.sizeX), F53(p.sizeY), F53(offsetCode ? ox : 0),
                    F53(offsetCode ? oy : 0), F53(offsetCode ? offX : 0), F53(offsetCode ? offY : 0), F53(d),
                    Fmt("%10.3f", r.p10), Fmt("%10.3f", r.p11), r.p12, group, F53(gDiagonal), F53(gLong)});
    }
    // High-resolution camera with the large heads.
    if (p.cls == 3 && (s.m->HeadType1 == 8 || s.m->HeadType1 == 17) && p.Milli(std::max(x, y)) > 10000) {
        // Class 3 on heads 8 and 17 past 10000 in Milli scale gets this extra report whether or
        // not the size rules passed.
        char part[64] = {}, shape[64] = {};
        s.place->GetProgPartNum(p.i, part, &e);
        s.place->GetProgShapeName(p.i, shape, &e);
        ReportSize(rec, Finding::ModuleW53PartSize, static_cast<uint32_t>(p.cls), {part, shape});
    }
}

bool ReadOffsets(const PassState& s, int i, double* ox, double* oy, ErrRec* rec)
{
    // The Y offset is read only after the X read succeeds; either failure makes the caller end the
    // pass with 0.
    return s.place->GetProgPickOffsetX(i, ox, rec) && s.place->GetProgPickOffsetY(i, oy, rec);
}

int CheckPickOffsetDiagonal(const PassState& s, const Placement& p, ErrRec* rec)
{
    static const CodeList heads{4, 6, 8, 16, 17};
    // Heads outside the large list skip this check and succeed.
    if (!heads.Has(s.m->HeadType1)) return 1;
    double ox = 0, oy = 0;
    if (!ReadOffsets(s, p.i, &ox, &oy, rec)) return 0;
    const double a = 2 * std::fabs(ox) + p.sizeX, b = 2 * std::fabs(oy) + p.sizeY;
    // Example: sides of 130 and 130 give a diagonal of about 183.85, truncated to 183848, over
    // 182830, so a report follows; the check still returns 1.
    if (TruncMilli(std::sqrt(a * a + b * b)) > 182830) {
        char shape[64] = {};
        ErrRec e;
        s.place->GetProgShapeName(p.i, shape, &e);
        ReportSize(rec, Finding::ModuleOffsetCorrectionSize, static_cast<uint32_t>(p.cls),
                   {shape, Fmt("%5.2f", p.sizeX), Fmt("%5.2f", p.sizeY), Fmt("%5.2f", ox), Fmt("%5.2f", oy)});
    }
    return 1;
}

bool VisionAllowsTopChecks(const PassState& s, int i)
{
    int32_t vision = 0, multi = 0;
    ErrRec e;
    s.place->GetProgVisionType(i, &vision, &e);
    s.place->GetProgVAMultiImageFlag(i, &multi, &e);
    // Read failures are not checked; the zero defaults let the checks run.
    return vision != 243 && multi != 1;
}

int CheckSideLightRightPart(const PassState& s, const Placement& p, ErrRec* rec)
{
    const ModuleRec* m = s.m;
    // Only class 1 on head 16 with camera position 1, on the listed revisions, with a vision setup
    // that allows it, is tested.
    if (!IsModuleRev5to8or49(m->ModuleRevision) || !VisionAllowsTopChecks(s, p.i) || p.cls != 1 ||
        m->CAMERAPOS1 != 1 || m->HeadType1 != 16)
        return 1;
    double ox = 0, oy = 0;
    if (!ReadOffsets(s, p.i, &ox, &oy, rec)) return 0;
    const double x = 2 * std::fabs(ox) + p.sizeX, y = 2 * std::fabs(oy) + p.sizeY;
    // Reports when the longer bare side exceeds 90000 and both offset-enlarged sides exceed 38000,
    // all in TruncMilli scale.
    if (TruncMilli(std::max(p.sizeX, p.sizeY)) > 90000 && TruncMilli(x) > 38000 && TruncMilli(y) > 38000) {
        char shape[64] = {};
        ErrRec e;
        s.place->GetProgShapeName(p.i, shape, &e);
        ReportSize(rec, Finding::CapPartSizeOutsideCamera, static_cast<uint32_t>(p.cls),
                   {HeadText(m->HeadType1), CameraText(m->CAMERATYPE1), CodeText<GetSideText>(m->CAMERAPOS1), shape,
                    Fmt("%5.2f", p.sizeX), Fmt("%5.2f", p.sizeY), Fmt("%5.2f", ox), Fmt("%5.2f", oy)});
    }
    return 1;
}

int CheckDiagonalDirectionPart(const PassState& s, const Placement& p, ErrRec* rec)
{
    const ModuleRec* m = s.m;
    int16_t d = 0;
    if (!s.place->GetProgDirection(p.i, &d, rec)) return 0;
    // Only directions 4 to 7 count as 45-degree supply; others pass.
    if (d < 4 || d > 7) return 1;
    // Directions 4, 5, 6 and 7 give 45, 135, 225 and 315.
    const int angle = (d / 4) * 45 + (d % 4) * 90;
    char part[64] = {}, shape[64] = {};
    ErrRec e;
    s.place->GetProgPartNum(p.i, part, &e);
    s.place->GetProgShapeName(p.i, shape, &e);
    const double limit = DiagonalSupplyLimit(m->CAMERATYPE1);
    // A camera with no limit (0) skips this test; reporting here returns at once, so the pickup
    // test below is not run.
    if (limit > 0 && (TruncMilli(p.sizeX) > TruncMilli(limit) || TruncMilli(p.sizeY) > TruncMilli(limit))) {
        ReportSize(rec, Finding::CapDirectionCameraSize, static_cast<uint32_t>(p.cls),
                   {part, Fmt("%d", angle), shape, Fmt("%.3f", p.sizeX), Fmt("%.3f", p.sizeY),
                    CameraText(m->CAMERATYPE1), Fmt("%.3f", limit)},
                   true);
        return 1;
    }
    if ((m->HeadType1 != 8 && m->HeadType1 != 17) || !IsModuleRev5to8or49(m->ModuleRevision) ||
        !VisionAllowsTopChecks(s, p.i))
        return 1;
    double ox = 0, oy = 0;
    if (!ReadOffsets(s, p.i, &ox, &oy, rec)) return 0;
    // Reports when 19 is below half the side plus the offset on either axis: size X 30 with offset
    // X 5 gives 20, which is reported.
    if (CmpDoubleDigits(19, std::fabs(ox) + p.sizeX / 2, 4) < 0 || CmpDoubleDigits(19, std::fabs(oy) + p.sizeY / 2, 4) < 0)
        ReportSize(rec, Finding::CapDirectionPickupSize, static_cast<uint32_t>(p.cls),
                   {part, Fmt("%d", angle), shape, Fmt("%.3f", p.sizeX), Fmt("%.3f", p.sizeY), Fmt("%.2f", ox),
                    Fmt("%.2f", oy)},
                   true);
    return 1;
}

int PriCheckDoPairParts(const PassState& s, const Placement& p, ErrRec* rec)
{
    const ModuleRec* m = s.m;
    ErrRec e;
    int16_t total = 0;
    int32_t pair = 0, skip = 0, copla = 0;
    s.place->GetProgTotalPlaceSeq(&total, &e);
    // A placement past the sequence total, with an unreadable or zero pair flag, or skipped, needs
    // no pair check.
    if (p.i >= total || !s.place->GetProgDoPairParts(p.i, &pair, &e) || pair == 0 ||
        (s.place->GetProgSeqSkip(p.i, &skip, &e) && skip == 1)) {
        ChkTrace("PriCheckDoPairParts Is OK");
        return 1;
    }
    const bool thisLine = s.kind == 1 || s.kind == 2;
    s.place->GetProgCopla(p.i, &copla, &e);
    Finding::Code code = Finding::NoCode;
    if (copla == 1) {
        ChkTrace("Coplanarity Is Not Support");
        code = Finding::ModulePairCopla;
    } else {
        const int stage = p.holder / 100;
        // Stage 1 uses head 1, stage 2 head 2 (or 0 on module kinds 1 and 2, which has no pair
        // row), any other stage -1.
        const int16_t head = stage == 1 ? m->HeadType1 : stage == 2 ? (thisLine ? 0 : m->HeadType2) : -1;
        const PairPartRow* row = head < 0 ? nullptr : PairPartsOf(head);
        // Both sides must be within row->within, with one side at least first and the other at
        // least second in either orientation: on head 8 (28, 1.6, 0.8) a 1.0 x 2.0 part passes
        // through the swapped order.
        auto atLeast = [](double v, double least) { return CmpDoubleDigits(v, least, 4) >= 0; };
        if (head < 0) {
            ChkTrace("Not Support HeadStage");
            code = Finding::ModulePairMismatch;
        } else if (!row) {
            ChkTrace("Not Support Head");
            code = Finding::ModulePairMismatch;
        } else if (!(atLeast(row->within, p.sizeX) && atLeast(row->within, p.sizeY) &&
                     ((atLeast(p.sizeX, row->first) && atLeast(p.sizeY, row->second)) ||
                      (atLeast(p.sizeY, row->first) && atLeast(p.sizeX, row->second))))) {
            ChkTrace("Not Support Size");
            code = Finding::ModulePairMismatch;
        }
    }
    if (code == 0) return 1;
    int16_t board = 0;
    char ref[64] = {}, part[64] = {}, shape[64] = {};
    s.place->GetProgBoardNum(p.i, &board, &e);
    s.place->GetProgRef(p.i, ref, &e);
    s.place->GetProgPartNum(p.i, part, &e);
    s.place->GetProgShapeName(p.i, shape, &e);
    ReportSize(rec, code, static_cast<uint32_t>(p.cls),
               {HeadText(m->HeadType1), thisLine ? std::string("NULL") : HeadText(m->HeadType2), Fmt("%d", board), ref,
                part, shape, Fmt("%d", copla)},
               true);
    // A pair-part finding stops the pass, unlike the size and height findings.
    return 0;
}

int CheckPlacePartForHead(const PassState& s, const Placement& p, ErrRec* rec)
{
    // The diagonal, side-light and 45-degree checks stop the pass only when a program read fails;
    // the size and height check has no result and never stops it.
    if (!CheckPickOffsetDiagonal(s, p, rec)) return 0;
    CheckPartSizeHeight(s, p, rec);
    if (!CheckSideLightRightPart(s, p, rec)) return 0;
    if (!CheckDiagonalDirectionPart(s, p, rec)) return 0;
    return PriCheckDoPairParts(s, p, rec);
}

}  // namespace

int CUnitCoreModuleData::CheckPlacePartSizeForHead(ErrRec* rec)
{
    ErrRec spare;
    // A null rec is replaced by a local record so the pass can always write SubErrCode.
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPlacePartSizeForHead");
    const HeadPartLimitRow* limits = HeadPartLimitsOf(m->HeadType1);
    // A head with no limit row has nothing to check and passes.
    if (!limits) return 1;
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    int cls = 0;
    if (thisLine) {
        cls = CameraClassOf(m->CAMERATYPE1);
        // A camera with no class ends the pass as passed without testing any placement.
        if (cls < 0) return 1;
    }
    PassState s{m, m_moduleKind, CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea), limits->size, limits->height2, 0, 0,
                false};
    // The hlim given in the initializer is overwritten here; a head flagged inch15 gets 38.1 when
    // the module supports 1.5-inch parts, and hlim2 then follows it.
    s.hlim = limits->inch15 && IsSupports1_5inchParts() == 1 ? 38.1 : limits->height;
    if (limits->inch15) s.hlim2 = s.hlim;
    if (!s.place) return 0;
    ErrRec e;
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea)) {
        board->GetProgPanelThickness(&s.panel, &e);
        board->GetProgPaletteThickness(&s.palette, &e);
    }
    // A zero palette thickness or a panel no thicker than the palette leaves the limit as it is.
    if (s.palette != 0 && s.panel - s.palette > 0) {
        s.hlim -= (s.panel - s.palette) / 2;
        s.share = true;
    }
    int16_t n = 0;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    // The placement count comes from the feeder data; a missing instance or failed read leaves 0
    // and the pass passes without checking.
    if (!feeders || !feeders->GetProgTotalPlaceSeq(&n, &e)) n = 0;
    const int16_t head = m->HeadType1;
    const bool autoTool = head == 20 || head == 25;
    static const CodeList smallHeads{1, 7, 9, 12};
    static const CodeList pairedSmall{1, 2, 7, 9, 12};
    for (int i = 0; i < n; ++i) {
        Placement p;
        p.i = i;
        p.cls = cls;
        if (autoTool) {
            int32_t tool = 0;
            if (!s.place->GetToolKind(i, &tool, rec)) return 0;
            p.tool = tool;
        }
        // On the other-line kinds, a camera type other than 0 or 1 on either camera ends the pass
        // as passed; otherwise the class is 1 for multi-image flags 1, 2, 5 or vision types 241 to
        // 243, else 0.
        if (!thisLine && m_moduleKind != MODULE_KIND_NONE && KindIsOtherLine()) {
            if ((m->CAMERATYPE1 != 0 && m->CAMERATYPE1 != 1) || (m->CAMERATYPE2 != 0 && m->CAMERATYPE2 != 1)) {
                rec->SubErrCode = 0;
                return 1;
            }
            int32_t multi = 0, vision = 0;
            s.place->GetProgVAMultiImageFlag(i, &multi, &e);
            s.place->GetProgVisionType(i, &vision, &e);
            p.cls = multi == 1 || multi == 2 || multi == 5 || vision == 241 || vision == 242 || vision == 243 ? 1 : 0;
        }
        // The class is kept in SubErrCode while the placement is checked and reset to 0 whenever
        // the pass ends here.
        rec->SubErrCode = static_cast<uint32_t>(p.cls);
        s.place->GetProgHolderNum(i, &p.holder, &e);
        // Example: holder 103 gives 3, odd; holder 204 gives 4, even.
        const bool odd = p.holder % 100 % 2 == 1;
        p.lPrime = limits->size;
        if (head == 2 && !odd) p.lPrime = 12.0;
        if (smallHeads.Has(head) && odd) p.lPrime = 7.5;
        // Head 26 narrows L' for even holders, the opposite parity of the heads above.
        if (head == 26 && (p.holder + 1) % 100 % 2 == 1) p.lPrime = 7.5;
        if (head == 15 && odd) p.lPrime = 5.0;
        // Unless head 2 is one of the listed small heads, auto-tool heads take L' and hlim from
        // the tool kind; this replaces the share-lowered hlim for each placement, and any other
        // kind gets limits of 0.
        if (!pairedSmall.Has(m->HeadType2) && autoTool) {
            switch (p.tool) {
            case 1: p.lPrime = 74.0, s.hlim = 25.4; break;
            case 2: p.lPrime = 15.0, s.hlim = 6.5; break;
            case 3: p.lPrime = odd ? 7.5 : 5.0, s.hlim = 3.0; break;
            default: p.lPrime = 0, s.hlim = 0; break;
            }
        }
        p.autoToolRounding = autoTool && (p.tool == 1 || p.tool == 2);
        uint32_t vx = 0, vy = 0;
        s.place->GetProgVAPartSizeXY(i, &vx, &vy, &e);
        // Sizes are read as integers and divided by 1000: 12500 becomes 12.5.
        p.sizeX = vx / 1000.0, p.sizeY = vy / 1000.0;
        s.place->GetProgHeight(i, &p.height, &e);
        s.place->GetProgPinLength(i, &p.pin, &e);
        if (!CheckPlacePartForHead(s, p, rec)) {
            rec->SubErrCode = 0;
            return 0;
        }
    }
    rec->SubErrCode = 0;
    return 1;
}
