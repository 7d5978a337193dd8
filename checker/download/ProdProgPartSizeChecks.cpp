// Part size against the parts camera: the vision part-size rules, the
// too-big check of the 2D checks and the pin-check part-size step.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CCooCoreProdProg.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CodeText.h"
#include "ModuleRevision.h"
#include "PartDataUnits.h"
#include "PartSizeRules.h"
#include "ProdProgCheckCommon.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

using namespace prodprog;

namespace partsize {

// Walked top to bottom by Evaluate, so order is part of the rules: the two Any rows come before
// every append case, and each case group ends with an Other row that catches the cameras left
// over. The K4OrK7 ET62 row stands before the K7 rows, so a K7 query with camera 7 or 11 meets it
// first. Limits are micrometres: a query with no appended vision, camera 0, L 46000 and S 30000
// meets the Standard Both row and fails on L > 45000 with "Too Big Parts [Not AppendV N]".
const Row kRows[] = {
    {Case::Any, Cameras::Wide5, Limit::LongOnly, 74000, 0, 0, "Too Big Parts [Not Wide]", nullptr},
    {Case::Any, Cameras::ET69, Limit::LongOnly, 9000, 0, 0, "Too Big Parts [Not ET69]", nullptr},
    {Case::NoAppend, Cameras::Side, Limit::Both, 35000, 35000, 0, "Too Big Parts [Not AppendV S]", nullptr},
    {Case::NoAppend, Cameras::ET62, Limit::LongOnly, 28000, 0, 0, "Too Big Parts[Not Append ET62]", nullptr},
    {Case::NoAppend, Cameras::ET61, Limit::Both, 51000, 51000, 0, "Too Big Parts[Not Append ET61]", nullptr},
    {Case::NoAppend, Cameras::Standard, Limit::Both, 45000, 38000, 0, "Too Big Parts [Not AppendV N]", nullptr},
    {Case::NoAppend, Cameras::Other, Limit::HRImgDivUS, 0, 0, 0, nullptr, nullptr},
    {Case::PairK4, Cameras::Side, Limit::Both, 35000, 35000, 0, "Too Big Parts [K4+Pair S]", nullptr},
    {Case::PairK4, Cameras::ET61, Limit::Both, 51000, 51000, 0, "Too Big Parts [K4+Pair ET61]", nullptr},
    {Case::PairK4, Cameras::ET62, Limit::Both, 28000, 28000, 0, "Too Big Parts [K4+Pair ET62]", nullptr},
    {Case::PairK4, Cameras::Standard, Limit::Both, 45000, 38000, 0, "Too Big Parts [K4+Pair]", nullptr},
    {Case::PairK4, Cameras::Other, Limit::PairHigh, 10000, 10000, 0, "Too Big Parts [K4+Pair H]",
     "Too PinLength [Not K4+Pair H]"},
    {Case::K4, Cameras::Side, Limit::Both, 150000, 35000, 0, "Too Big Parts [K4] S", nullptr},
    {Case::K4, Cameras::ET61, Limit::LongThenOr, 150000, 74000, 32000, "Too Big Parts 2 [K4] ET61",
     "Too Big Parts 1 [K4] ET61"},
    {Case::K4OrK7, Cameras::ET62, Limit::W53ET62, 121500, 48000, 28000, "Too Big Parts [K4 W53_ET62]",
     "Too Big Parts [K4] ET62"},
    {Case::K4, Cameras::Standard, Limit::LongThenOr, 150000, 74000, 32000, "Too Big Parts [K4]", nullptr},
    {Case::K4, Cameras::Other, Limit::HighRes, 0, 0, 0, nullptr, nullptr},
    {Case::K7, Cameras::Side, Limit::Both, 150000, 35000, 0, "Too Big Parts [K4] S", nullptr},
    {Case::K7, Cameras::ET61, Limit::LongThenOr, 180000, 74000, 32000, "Too Big Parts [K7] ET61", nullptr},
    {Case::K7, Cameras::WideGantry, Limit::LongThenOr, 100000, 74000, 32000, "Too Big Parts [WG]", nullptr},
    {Case::K7, Cameras::Standard, Limit::LongThenOr, 180000, 74000, 32000, "Too Big Parts [K7]", nullptr},
    {Case::K7, Cameras::Other, Limit::HighRes, 0, 0, 0, nullptr, nullptr},
};
// Taken from the array's size, so adding a row needs no other change.
const int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Walked in order by EvaluateHighRes and the first failing test picks the text: head 8 with L
// 12000 and a pin length gets the W53 text, not the pin-length one.
const HighResRow kHighResRows[] = {
    {HighResTest::W53Head, "Too Big Parts [K4 W53_HiRes]", "Too Big Parts [K7 W53_HiRes]"},
    {HighResTest::QYHead, "Too Big Parts [K4 Q/Y56_HiRes]", "Too Big Parts [K7 Q/Y56_HiRes]"},
    {HighResTest::LongOver, "Too Big Parts [K4 L_Over] H", "Too Big Parts [K7 L_Over] H"},
    {HighResTest::Rev0or1, "Too Big Parts [K4-5] H", "Too Big Parts [K7-5] H"},
    {HighResTest::Rev2Up, "Too Big Parts [K4-8/9] H", "Too Big Parts [K7-8/9] H"},
    {HighResTest::PinLength, "Too PinLength [Not K4 HiRes]", "Too PinLength [Not K7 HiRes]"},
};
const int kHighResRowCount = static_cast<int>(sizeof kHighResRows / sizeof kHighResRows[0]);

namespace {
// Heads 4, 6, 8, 16 and 17; camera 5 counts as Standard with these heads and as Wide5 with the
// rest.
bool StandardHead(int h) { return h == 4 || h == 6 || h == 8 || h == 16 || h == 17; }
// True when the part breaks the row's rule. Both sides must exceed their limits for the revision
// rows: revision 1 with L 16000 and S 6000 passes Rev0or1.
bool Fails(HighResTest test, const Query& q)
{
    const uint32_t L = q.longSide, S = q.shortSide;
    switch (test) {
    case HighResTest::W53Head: return (q.head == 8 || q.head == 17) && L > 10000;
    case HighResTest::QYHead: return (q.head == 5 || q.head == 10 || q.head == 19) && L > 10000;
    case HighResTest::LongOver: return L > 57000;
    case HighResTest::Rev0or1: return q.revision < 2 && L > 15300 && S > 7000;
    case HighResTest::Rev2Up: return q.revision >= 2 && L > 25000 && S > 7000;
    case HighResTest::PinLength: return q.pinLength > 0;
    }
    return false;
}
}  // namespace

// NoAppend ignores module type and pairing; every appended case needs module type 1 or 2 and
// splits type 1 on paired being exactly 1. An appended query of another module type matches only
// the Any rows.
bool CaseMatches(Case when, const Query& q)
{
    switch (when) {
    case Case::Any: return true;
    case Case::NoAppend: return q.append == 0;
    case Case::PairK4: return q.append != 0 && q.moduleType == 1 && q.paired == 1;
    case Case::K4: return q.append != 0 && q.moduleType == 1 && q.paired != 1;
    case Case::K4OrK7: return q.append != 0 && ((q.moduleType == 1 && q.paired != 1) || q.moduleType == 2);
    case Case::K7: return q.append != 0 && q.moduleType == 2;
    }
    return false;
}

// Cameras are matched on the camera type code, except WideGantry, which tests only the head, so it
// catches K7 heads 20 and 25 whose camera met no earlier K7 row. Other matches every query and
// serves as each group's catch-all.
bool CamerasMatch(Cameras cameras, const Query& q)
{
    const int c = q.camera;
    switch (cameras) {
    case Cameras::Wide5: return c == 5 && !StandardHead(q.head);
    case Cameras::ET69: return c == 8;
    case Cameras::Side: return c == 1;
    case Cameras::ET62: return c == 7 || c == 11;
    case Cameras::ET61: return c == 6 || c == 10;
    case Cameras::Standard: return c == 0 || c == 9 || (c == 5 && StandardHead(q.head));
    case Cameras::WideGantry: return q.head == 20 || q.head == 25;
    case Cameras::Other: return true;
    }
    return false;
}

// The text is the module type 2 text for type 2 and the type 1 text for every other type.
Verdict EvaluateHighRes(const Query& q)
{
    for (int i = 0; i < kHighResRowCount; ++i)
        if (Fails(kHighResRows[i].test, q))
            return {0, q.moduleType == 2 ? kHighResRows[i].textK7 : kHighResRows[i].textK4, false};
    return {1, nullptr, false};
}

// The first row whose case and cameras both match decides; later rows are never reached.
Verdict Evaluate(const Query& q)
{
    const uint32_t L = q.longSide, S = q.shortSide;
    for (int i = 0; i < kRowCount; ++i) {
        const Row& r = kRows[i];
        if (!CaseMatches(r.when, q) || !CamerasMatch(r.cameras, q)) continue;
        // Rows without a second text use their first text for both failures: the K4 Standard row
        // traces "Too Big Parts [K4]" for L > 150000 too.
        const char* second = r.text2 ? r.text2 : r.text;
        switch (r.limit) {
        case Limit::LongOnly: return L <= r.a ? Verdict{1, nullptr, false} : Verdict{0, r.text, false};
        case Limit::Both: return L <= r.a && S <= r.b ? Verdict{1, nullptr, false} : Verdict{0, r.text, false};
        // Example with the K4 ET61 row: L 100000, S 40000 stays within 150000 but exceeds 74000
        // and 32000, so it fails with the first text; with S 30000 it fits.
        case Limit::LongThenOr:
            if (L > r.a) return {0, second, false};
            return L <= r.b || S <= r.c ? Verdict{1, nullptr, false} : Verdict{0, r.text, false};
        case Limit::PairHigh:
            if (L > r.a || S > r.b) return {0, r.text, false};
            return q.pinLength <= 0 ? Verdict{1, nullptr, false} : Verdict{0, second, false};
        // The head rule comes first: head 8 with L 30000 fails with the first text at once. Head 4
        // with L 60000 and S 30000 is within 121500 but beyond both 48000 and 28000, so it fails
        // with the second text.
        case Limit::W53ET62:
            if ((q.head == 8 || q.head == 17) && L > 28000) return {0, r.text, false};
            if (L > r.a || (L > r.b && S > r.c)) return {0, second, false};
            return {1, nullptr, false};
        // The row only marks the query; PriIsVisionPartSize then applies its own HRImgDivUS rule.
        case Limit::HRImgDivUS: return {1, nullptr, true};
        case Limit::HighRes: return EvaluateHighRes(q);
        }
    }
    // A query that matches no row fits.
    return {1, nullptr, false};
}

}  // namespace partsize

namespace {

// The absolute value, so a negative offset enlarges the part as much as a positive one; the
// fraction is cut off: 1.2345 mm gives 1234.
uint32_t Micrometres(double mm) { return static_cast<uint32_t>(std::fabs(mm) * 1000.0); }

// L is the larger side and S the smaller; equal sides give both the same value.
void Sides(uint32_t x, uint32_t y, uint32_t* L, uint32_t* S)
{
    *L = x > y ? x : y;
    *S = x > y ? y : x;
}

// The shape's pick offsets as they enlarge the part; 0 with the trace.
int ReadPickOffsets(CUnitCorePartShape* shapes, int16_t shape, uint32_t* dx, uint32_t* dy, const char* traceX,
                    const char* traceY, ErrRec* rec)
{
    double x = 0, y = 0;
    // A missing shapes unit fails with the X trace. Each offset counts twice in the added size:
    // 0.5 mm adds 1000 µm to that side.
    if (!shapes || !shapes->GetProgPickOffsetX(shape, &x, rec)) return Fail(traceX);
    if (!shapes->GetProgPickOffsetY(shape, &y, rec)) return Fail(traceY);
    *dx = 2 * Micrometres(x);
    *dy = 2 * Micrometres(y);
    return 1;
}

double PinLengthOf(CUnitCorePartShape* shapes, int16_t shape)
{
    double pin = 0;
    ErrRec e;
    // 0 when there is no shapes unit or the read fails, so such a shape passes every pin-length
    // rule.
    if (!shapes || !shapes->GetProgPinLength(shape, &pin, &e)) return 0;
    return pin;
}

}  // namespace

// Reads module type, revision and pairing, passes module types other than 1 and 2, and settles
// camera types 2 and 4 with their own rules on the raw sizes. For other cameras it adds the pick
// offsets unless the head is fixed, builds a Query and lets partsize::Evaluate decide, handing
// over to PriIsVisionPartSize_HRImgDivUS when the matching row delegates. Fails trace their reason
// and answer 0.
int CCooCoreProdProg::PriIsVisionPartSize(int16_t shape, int appendVision, uint32_t sizeX, uint32_t sizeY,
                                          ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!module) return 0;
    int16_t type = 0, revision = 0, camera = 0, head = 0;
    int32_t paired = 0;
    if (!module->GetProgModuleType(&type, rec)) return Fail("IsVisionPartSizeGetProgModType");
    // A failed revision read answers 0 without a trace of its own.
    if (!module->GetProgModuleRevision(&revision, rec)) return 0;
    if (!module->GetProgPairedModuleProduction(&paired, rec)) return Fail("IsVisionPartSizeGetProgPaired");
    // This comes after the revision and pairing reads, so their failures still fail a module of
    // another type.
    if (type != 1 && type != 2) return 1;
    ChkTrace(Fmt("PartSizeChk:%u,%u", sizeX, sizeY).c_str());
    if (!module->GetProgCameraType1(&camera, rec)) return Fail("IsVisionPartSizeGetProgCamera1");
    // Raw sizes: sizeX 10000 and sizeY 22000 have one side within 12000 and a diagonal of about
    // 24166, so they fit; 13000 by 13000 fails because neither side is within 12000.
    if (camera == 2) {
        const double diagonal = std::sqrt(double(sizeX) * sizeX + double(sizeY) * sizeY);
        if ((sizeX <= 12000 || sizeY <= 12000) && diagonal <= 25500) return 1;
        return Fail("Too Big Parts [Not WideView]");
    }
    if (!module->GetProgHeadType1(&head, rec)) return Fail("IsVisionPartSize GetProgHeadT1");
    // Camera type -1 with head 12 or 21 is taken as camera 0, so the Standard rows apply to it.
    if (camera == -1 && (head == 12 || head == 21)) camera = 0;
    // A pin length fails first; heads 4, 8, 16 and 17 are then limited to 25000 per side and head
    // 5 to 15000, and other heads pass.
    if (camera == 4) {
        if (PinLengthOf(shapes, shape) > 0) return Fail("Too PinLength [Not T62]");
        if ((head == 4 || head == 8 || head == 16 || head == 17) && (sizeX > 25000 || sizeY > 25000))
            return Fail("Too Big Parts [Not MediumRes1]");
        if (head == 5 && (sizeX > 15000 || sizeY > 15000)) return Fail("Too Big Parts [Not MediumRes2]");
        return 1;
    }
    uint32_t dx = 0, dy = 0;
    // Fixed heads add no pick offsets, except on revision 3 with appended vision, where the
    // offsets are read like any other head's.
    const bool fixedHead = head == 4 || head == 6 || head == 8 || head == 16 || head == 17 || head == 20 || head == 25;
    if (fixedHead && !(revision == 3 && appendVision != 0)) {
        ChkTrace(Fmt("HeadType:%d", head).c_str());
    } else if (!ReadPickOffsets(shapes, shape, &dx, &dy, "IsVisionPartSizeGetProgPickOfX",
                                "IsVisionPartSizeGetProgPickOfY", rec)) {
        return 0;
    }
    partsize::Query q;
    q.append = appendVision, q.moduleType = type, q.paired = paired, q.camera = camera, q.head = head;
    q.revision = revision;
    // Example: sizeX 20000 with an X offset of 0.5 mm becomes 21000 before the sides are sorted.
    Sides(sizeX + dx, sizeY + dy, &q.longSide, &q.shortSide);
    q.pinLength = PinLengthOf(shapes, shape);
    // With appended vision on module type 2 the revision is read again and replaces the first one;
    // a failed read answers 0.
    if (q.append != 0 && type == 2) {
        int16_t again = 0;
        if (!module->GetProgModuleRevision(&again, rec)) return 0;
        q.revision = again;
    }
    const partsize::Verdict v = partsize::Evaluate(q);
    // Only the NoAppend Other row delegates, and it gets the enlarged sides.
    if (v.delegated) return PriIsVisionPartSize_HRImgDivUS(q.longSide, q.shortSide, shape, rec);
    if (!v.fits) return Fail(v.trace);
    return 1;
}

// Takes the part number of feeder 0's part; names in kGlass, compared without case, are free of
// the 9000 µm limit on each side, but a pin length above 0 fails every part. A missing feeder or
// parts unit, or a failed read, fails with its trace.
int CCooCoreProdProg::PriIsVisionPartSize_HRImgDivUS(uint32_t longSide, uint32_t shortSide, int16_t shape,
                                                     ErrRec* rec)
{
    static const char* const kGlass[] = {"7mmGlass",       "7mmGlass-TVR",       "miniGlass",    "Glass",
                                         "7mmGlass-10mm", "7mmGlass-10mm-TVR", "miniGlass_DBQ"};
    ChkTrace("PriIsVisionPartSize_HRImgDivUS");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t partIndex = 0;
    if (!feeders || !feeders->GetProgFdrPrtNumIndex(0, &partIndex, rec)) return Fail("!!!!! GetPartNumIndex");
    char name[64] = {};
    if (!parts || !parts->GetProgPartNum(partIndex, name, rec)) return Fail("!!!!! GetProgPartNum");
    bool glass = false;
    // Every name is compared even after a match; glass only ever turns true.
    for (const char* g : kGlass) glass = glass || StrCmpNoCase(name, g) == 0;
    // Example: a part that is not glass with L 9500 fails, whatever S is.
    if (!glass && (longSide > 9000 || shortSide > 9000)) return Fail("Too Big Parts [Not AppendV HN]");
    if (PinLengthOf(CUnitCorePartShape::GetInstance(m_index), shape) > 0) return Fail("Too PinLength [Not HighRes]");
    return 1;
}

// Image modes 1, 2 and 5 count as divided; those and vision types 241 to 243 take the side-light
// limits on the raw sizes. The rest add pick offsets unless the head is 6, 20 or 25, then take the
// limits of no appended vision, the wide-gantry heads or the K7 rule.
int CCooCoreProdProg::PriIsVisionPartSizeORB(int16_t shape, int appendVision, uint32_t sizeX, uint32_t sizeY,
                                             int imageMode, ErrRec* rec)
{
    ChkTrace(Fmt("PartSizeChkORB:%u,%u", sizeX, sizeY).c_str());
    const bool divided = imageMode == 1 || imageMode == 2 || imageMode == 5;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int16_t vision = 0;
    ErrRec e;
    if (shapes) shapes->GetProgVisionType(shape, &vision, &e);
    uint32_t L = 0, S = 0;
    if (vision == 241 || vision == 242 || vision == 243 || divided) {
        Sides(sizeX, sizeY, &L, &S);
        if (appendVision == 0 && (L > 35000 || S > 35000)) return Fail("Too Big Parts [Not Append S]");
        // With appended vision the long side may reach 150000, the short side only 35000.
        if (appendVision != 0 && (L > 150000 || S > 35000)) return Fail("Too Big Parts [K4] S");
        return 1;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    int16_t head = 0;
    if (!module || !module->GetProgHeadType1(&head, rec)) return Fail("PriIsVisionPartSizeORB GetProg");
    uint32_t dx = 0, dy = 0;
    // Unlike PriIsVisionPartSize, heads 4, 8, 16 and 17 read their offsets here; a failed read
    // answers 0 with its trace.
    if (head != 6 && head != 20 && head != 25 &&
        !ReadPickOffsets(shapes, shape, &dx, &dy, "PriIsVisionPartSize OffsetX", "PriIsVisionPartSize OffsetY", rec))
        return 0;
    Sides(sizeX + dx, sizeY + dy, &L, &S);
    // Example with appended vision and head 1: L 80000 and S 30000 exceed 74000 but not 32000, so
    // the part fits the K7 rule; with S 33000 it fails.
    if (appendVision == 0) {
        if (L > 45000 || S > 38000) return Fail("Too Big Parts [Not Append V]");
    } else if (head == 20 || head == 25) {
        if (L > 100000 || (L > 74000 && S > 32000)) return Fail("Too Big Parts [WG]");
    } else if (L > 180000 || (L > 74000 && S > 32000)) {
        return Fail("Too Big Parts [K7]");
    }
    return 1;
}

// Enlarges the part's vision size by the pick offsets (except heads 4, 6, 8, 13, 16 and 17) and
// compares it with the camera's limits in millimetres: side light 35 by 35, high resolution 10 by
// 10, standard 45 long by 38 short. Other cameras pass. A part that is too big is reported and the
// answer is still 1; only missing units and failed reads answer 0.
int CCooCoreProdProg::PriCheckTooBigParts(int16_t partIndex, int16_t shape, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!parts || !module) return 0;
    int32_t x = 0, y = 0;
    if (!parts->GetProgVAPartSizeXY(partIndex, &x, &y, rec)) return 0;
    int16_t head = 0, camera = 0;
    if (!module->GetProgHeadType1(&head, rec)) return Fail("GetProgHeadType1 Err");
    uint32_t dx = 0, dy = 0;
    if (head == 4 || head == 6 || head == 8 || head == 13 || head == 16 || head == 17)
        ChkTrace(Fmt("HeadType:%d", head).c_str());
    else if (!ReadPickOffsets(shapes, shape, &dx, &dy, "GetProgPickOffsetX Err", "GetProgPickOffsetY Err", rec))
        return 0;
    uint32_t L = 0, S = 0;
    Sides(static_cast<uint32_t>(x) + dx, static_cast<uint32_t>(y) + dy, &L, &S);
    if (!module->GetProgCameraType1(&camera, rec)) return Fail("GetProgCameraType Err");
    int shortLimit = 0, longLimit = 0;
    // This head list has no 13, so camera 5 with head 13 takes the else branch and passes.
    const bool standardHead = head == 4 || head == 6 || head == 8 || head == 16 || head == 17;
    if (camera == 1) {
        ChkTrace("TooBigParts:Sidelight");
        shortLimit = 35, longLimit = 35;
    } else if (camera == 3) {
        ChkTrace("TooBigParts:HighResolution");
        shortLimit = 10, longLimit = 10;
    } else if (camera == 0 || camera == 9 || (camera == 5 && standardHead)) {
        ChkTrace("TooBigParts:Standard");
        shortLimit = 38, longLimit = 45;
    } else {
        return 1;
    }
    // Limits are millimetres, scaled to micrometres here: on a standard camera L 46000 fails
    // against 45000 even with S 30000.
    if (L <= static_cast<uint32_t>(longLimit) * 1000 && S <= static_cast<uint32_t>(shortLimit) * 1000) return 1;
    char partName[64] = {}, shapeName[64] = {}, cameraText[64] = {};
    ErrRec e;
    parts->GetProgPartNum(partIndex, partName, &e);
    parts->GetProgShapName(partIndex, shapeName, &e);
    GetCameraTypeText(camera, cameraText);
    // Sides are reported in millimetres with two decimals, limits as whole millimetres.
    const std::string l = Fmt("%.2f", L / 1000.0), s = Fmt("%.2f", S / 1000.0);
    const std::string sl = Fmt("%d", shortLimit), ll = Fmt("%d", longLimit);
    return ReportFinding(Finding::ModuleBottom2dCodeSize, 0, {partName, shapeName, l.c_str(), s.c_str(), cameraText, sl.c_str(), ll.c_str()},
                         rec);
}

// Looks at each part that some feeder uses and whose shape's pin check mode is 5 or 8, and reports
// findings without ever failing: the answer is 1 on every path, and it is also 1 at once when any
// of the four units is missing. A part whose shape index, number or multi-image flag cannot be
// read is skipped.
int CCooCoreProdProg::PriCheckPinCheckPartSize(ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!parts || !shapes || !feeders || !module) return 1;
    ErrRec e;
    int16_t total = 0, feederCount = 0, camera = 0, revision = 0;
    uint32_t kind = 0;
    // A failed count read gives 0, so that loop does not run.
    if (!parts->GetProgTotalPartNum(&total, &e)) total = 0;
    if (!feeders->GetProgFeederCnt(&feederCount, &e)) feederCount = 0;
    // These reads are not tested; a failed camera read leaves 0, which takes the standard limits.
    module->GetProgCameraType1(&camera, &e);
    module->GetProgModuleRevision(&revision, &e);
    module->GetProgModuleKind(&kind, &e);
    for (int16_t i = 0; i < total; ++i) {
        int16_t shape = -1, mode = 0, vision = 0;
        int32_t multi = 0, x = 0, y = 0;
        char name[64] = {}, shapeName[64] = {};
        if (!parts->GetProgPartShapeIdx(i, &shape, &e) || !parts->GetProgPartNum(i, name, &e) ||
            !parts->GetProgVAMultiImageFlag(i, &multi, &e))
            continue;
        parts->GetProgShapName(i, shapeName, &e);
        int sequences = 0;
        // Sequence numbers are summed over every feeder whose part number matches the part's,
        // ignoring case.
        for (int16_t f = 0; f < feederCount; ++f) {
            char fdrPart[64] = {};
            int16_t n = 0;
            if (feeders->GetProgFdrPartNum(f, fdrPart, &e) && StrCmpNoCase(fdrPart, name) == 0 &&
                feeders->GetProgFdrSeqNum(f, &n, &e))
                sequences += n;
        }
        // A part no feeder sequence uses has no findings.
        if (sequences == 0) continue;
        if (!shapes->GetProgPinCheckMode(shape, &mode, &e) || (mode != 5 && mode != 8)) continue;
        if (!parts->GetProgVAPartSizeXY(i, &x, &y, &e)) continue;
        uint32_t L = 0, S = 0;
        Sides(static_cast<uint32_t>(x), static_cast<uint32_t>(y), &L, &S);
        bool tooBig = false;
        // Raw sizes, no offsets. Cameras 0, 5 and 9 take the standard limits whatever the head;
        // cameras other than 0, 1, 3, 5 and 9 are never too big.
        if (camera == 0 || camera == 5 || camera == 9) tooBig = S > 38000 || L > 45000;
        else if (camera == 1) tooBig = S > 35000 || L > 35000;
        else if (camera == 3) tooBig = S > 9000 || L > 9000;
        shapes->GetProgVisionType(shape, &vision, &e);
        // Mode 5 goes on only when too big, and then reaches only the vision-type finding at the
        // end, since the mode 8 block is skipped.
        if (mode == 5 && !tooBig) continue;
        // Vision type 253 or multi-image flag 1 exempts the part from every finding below.
        if (vision == 253 || multi == 1) continue;
        // Mode 8 can raise up to three findings: polarity for module revisions 0 and 1, part size
        // when too big, and supply direction when the pick offset Q reads as non-zero.
        if (mode == 8) {
            if (IsModuleRev0or1(revision)) {
                char model[64] = {};
                GetModuleModelText(static_cast<int>(kind), revision, model);
                ReportFinding(Finding::ModulePinCheckPolarity, 0, {name, shapeName, model}, rec);
            }
            if (tooBig) {
                // Mode 8 sizes are reported in millimetres with three decimals.
                const std::string l = Fmt("%.3f", L / 1000.0), s = Fmt("%.3f", S / 1000.0), m = Fmt("%d", mode);
                ReportFinding(Finding::ShapePinCheckPartSize, 0, {shapeName, l.c_str(), s.c_str(), m.c_str()}, rec);
            }
            double q = 0;
            if (shapes->GetProgPickOffsetQ(shape, &q, &e) && q != 0) {
                const std::string m = Fmt("%d", mode), o = Fmt("%5.2f", q);
                ReportFinding(Finding::ShapePinCheckSupplyDirection, 0, {shapeName, m.c_str(), o.c_str()}, rec);
            }
        }
        // Later parts are examined too: each part's findings are its own.
        if ((vision == 240 || vision == 241 || vision == 242) && multi != 2 && multi != 5)
            ReportFinding(Finding::ShapeDirectionVisionType, 0, {shapeName}, rec);
    }
    return 1;
}
