// Part-sensor parts: each part number's tombstone, existing-part,
// upside-down and skew settings against the part sensor and the head, and
// on head type 13 the order of sensor-tested parts after tall ones.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {

// Size of the per-board table in the syringe-order pass; a board key that is negative or at least
// this size is traced and skipped rather than indexed.
constexpr int kSyringeBoards = 7500;

// What the tests of one part number read.
struct OqtPart {
    // vx and vy are integer sizes printed as value/1000 with three decimals, while the double
    // sizes and offsets go through TruncMilli before being compared with the same integer limits
    // (450, 3000, 12000). shape stays -1 until its read succeeds.
    int16_t n = 0, shape = -1;
    char part[64] = {}, shapeName[64] = {};
    int32_t upsideDown = 0, heightCheck = 0, placeCheck = 0, skew = 0;
    int16_t direction = 0, vision = 0, heightTol = 0;
    int32_t vx = 0, vy = 0;
    double height = 0, length = 0, width = 0, pin = 0, ox = 0, oy = 0, angle = 0, angleTol = 0;
};

// Offset-diagonal rule of the syringe head: both extents within 12 mm or a
// diagonal below 16 mm, the squares exact (64 bits).
bool IsOkOqtOffsetDiagonal(const OqtPart& p)
{
    // b and c double the truncated absolute pickup offset and add the part size on each axis.
    // Example: TruncMilli(|ox|) of 1500 and vx of 8000 give b = 11000, within 12000. With b =
    // 13000 and c = 5000 the squares sum to 194000000, below 256000001, so it still passes; a
    // diagonal of exactly 16000 also passes.
    const int64_t b = 2 * TruncMilli(std::fabs(p.ox)) + p.vx, c = 2 * TruncMilli(std::fabs(p.oy)) + p.vy;
    return (b <= 12000 && c <= 12000) || b * b + c * c < 256000001;
}

// ---- Skew tests: each passes or reports its code with a third text ----
enum class SkewTest : uint8_t {
    // The order here matches kSkewTests, which fixes the order findings are reported in.
    OqtType, PartHeightChk, UpSideDownPt, PartSize, BodyDirect, PartsHeight, Element, PickUpOffsetQ, ToleranceQ,
    HeadType, NzlDiameter
};
struct SkewRow {
    SkewTest test;
    Finding::Code code;
};
// Each row pairs a test with its finding code; every failing test of a part is reported, not just
// the first.
const SkewRow kSkewTests[] = {
    {SkewTest::OqtType, Finding::CapSkewOqtType},
    {SkewTest::PartHeightChk, Finding::CapSkewHeightCheck},
    {SkewTest::UpSideDownPt, Finding::CapSkewUpsideDown},
    {SkewTest::PartSize, Finding::CapSkewPartSize},
    {SkewTest::BodyDirect, Finding::CapSkewPickupStance},
    {SkewTest::PartsHeight, Finding::CapSkewPartHeight},
    {SkewTest::Element, Finding::CapSkewVisionType},
    {SkewTest::PickUpOffsetQ, Finding::CapSkewPickupOffsetQ},
    {SkewTest::ToleranceQ, Finding::CapSkewToleranceQ},
    {SkewTest::HeadType, Finding::CapSkewHeadType},
    {SkewTest::NzlDiameter, Finding::CapSkewNozzleDiameter},
};
// Indexed by PartSensorType1 in 0..2; any other value is printed as its number.
const char* const kSensorTypeTexts[] = {"Sensor", "OQT", "OQTE"};
// Indexed by direction codes 0..7; codes 4..7 are the diagonal angles that the upside-down test
// later rebuilds as (d/4)*45 + (d%4)*90.
const char* const kDirectionTexts[] = {"0", "90", "180", "270", "45", "135", "225", "315"};
// Renders 0 and 1 as No and Yes and any other value as its number, so odd flag values stay visible
// in the finding text.
std::string YesNo01(int v) { return v == 0 ? "No" : v == 1 ? "Yes" : Fmt("%d", v); }

}  // namespace

// Returns 1 when the head carries no part sensor or all parts were examined, and 0 when the
// record, a data unit or a required read is missing. Findings go to rec through PriReportCode, any
// number per part. A nonzero flag turns off the head-13 size test and the whole syringe-order
// pass.
int CUnitCoreModuleData::CheckOqtParts(int flag, ErrRec* rec)
{
    // A local ErrRec stands in when the caller passes none, so reports and required reads can
    // write to rec without a null check.
    ErrRec spare;
    if (!rec) rec = &spare;
    ChkTrace("CheckOqtParts");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckOqtParts");
    static const CodeList sensorHeads{2, 3, 7, 9, 10, 11, 12, 13, 15, 18, 19, 20, 21, 25, 26};
    const int16_t head = m->HeadType1;
    // Only heads in sensorHeads with part sensor 1 fitted are checked; any other setup returns
    // success with no findings.
    if (!sensorHeads.Has(head) || m->PartSensor1 == 0) return 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    if (!parts || !shapes || !packages || !place) return 0;
    ErrRec e;
    int16_t count = 0;
    // A failed count read leaves count at 0, so the part loop is skipped while the syringe pass
    // can still run.
    if (!parts->GetProgTotalPartNum(&count, &e)) count = 0;

    static const CodeList smallHeads{9, 12, 13, 15, 21, 26};
    // Small heads lower the minimum height from 120 to 50 for the presence, tombstone and
    // upside-down bounds. upsideHead holds for heads 13, 15 and 26 whatever the sensor, and for
    // heads 9, 12, 20, 21 and 25 only with PartSensor1 == 1. skewHead needs head 21, or head 15 or
    // 26 with sensor 1 of type 2.
    const bool small = smallHeads.Has(head);
    const bool wide = head == 10 || head == 19;
    static const CodeList upsideSensorHeads{9, 20, 25, 12, 21};
    const bool upsideHead = (m->PartSensor1 == 1 && upsideSensorHeads.Has(head)) || head == 13 || head == 15 ||
                            head == 26;
    const bool skewHead = head == 21 || ((head == 15 || head == 26) && m->PartSensor1 == 1 && m->PartSensorType1 == 2);
    const int64_t lower = small ? 50 : 120;
    auto report = [&](Finding::Code code, std::initializer_list<const char*> texts, uint32_t sub = 0) {
        PriReportCode(code, texts, rec, sub);
    };

    for (int16_t n = 0; n < count; ++n) {
        // On heads 20 and 25 only part numbers whose tool kind is 3 are tested; the read's result
        // is ignored, so a failed read leaves 0 and skips the part.
        if (head == 20 || head == 25) {
            int tool = 0;
            place->GetToolKindByPartNumIdx(n, &tool);
            if (tool != 3) continue;
        }
        OqtPart p;
        p.n = n;
        // These four reads report into rec and abort the whole check on failure; the reads that
        // follow write to the scratch e and leave defaults when they fail.
        if (!parts->GetProgPartShapeIdx(n, &p.shape, rec) || !parts->GetProgUpsideDownCheck(n, &p.upsideDown, rec) ||
            !shapes->GetProgPartHeightCheck(p.shape, &p.heightCheck, rec) ||
            !shapes->GetProgPlaceCheck(p.shape, &p.placeCheck, rec))
            return 0;
        parts->GetProgPartNum(n, p.part, &e);
        shapes->GetProgShapeName(p.shape, p.shapeName, &e);
        parts->GetProgVAPartSizeXY(n, &p.vx, &p.vy, &e);
        parts->GetProgDirection(n, &p.direction, &e);
        parts->GetProgSkewCheck(n, &p.skew, &e);
        shapes->GetProgHeight(p.shape, &p.height, &e);
        shapes->GetProgLength(p.shape, &p.length, &e);
        shapes->GetProgWidth(p.shape, &p.width, &e);
        shapes->GetProgPinLength(p.shape, &p.pin, &e);
        shapes->GetProgPickOffsetX(p.shape, &p.ox, &e);
        shapes->GetProgPickOffsetY(p.shape, &p.oy, &e);
        shapes->GetProgPickOffsetQ(p.shape, &p.angle, &e);
        shapes->GetProgToleranceQ(p.shape, &p.angleTol, &e);
        shapes->GetProgHeightTolerance(p.shape, &p.heightTol, &e);
        shapes->GetProgVisionType(p.shape, &p.vision, &e);
        const char* part = p.part;
        const char* shape = p.shapeName;

        // On head 13 with flag 0, a part under any of the three sensor tests must pass the
        // offset-diagonal rule.
        if (head == 13 && flag == 0 && (p.upsideDown == 1 || p.heightCheck == 1 || p.placeCheck == 1) &&
            !IsOkOqtOffsetDiagonal(p))
            report(Finding::ModuleOqtPartSize, {part, shape});

        int32_t flux = 0, dipCheck = 0, pickupCheck = 0;
        if (!shapes->GetProgPlaceCheck(p.shape, &p.placeCheck, rec)) return ChkTrace("!!!!! GetProgPlaceCheck"), 0;
        if (!shapes->GetProgDoFlux(p.shape, &flux, rec)) return ChkTrace("!!!!! GetProgDoFlux"), 0;
        if (!shapes->GetProgDoDippingCheck(p.shape, &dipCheck, rec)) return ChkTrace("!!!!! GetProgDoDippingCheck"), 0;
        if (!shapes->GetProgDoPickupFeederCheck(p.shape, &pickupCheck, rec))
            return ChkTrace("!!!!! GetProgDoPickupFeedChk"), 0;
        // The pickup feeder check counts only for Paper or Emboss packages, compared without case;
        // for any other package type it is cleared before the presence test.
        if (pickupCheck == 1) {
            int16_t package = 0;
            char type[64] = {};
            if (!parts->GetProgPartPackageIdx(n, &package, rec) || !packages->GetProgPackType(package, type, rec)) return 0;
            if (StrCmpNoCase(type, "Paper") != 0 && StrCmpNoCase(type, "Emboss") != 0) pickupCheck = 0;
        }

        // Existing-part height.
        const int64_t h = TruncMilli(p.height);
        // Yields ShapeTvrPartSize as the finding's sub-code only when the shape uses TVR for both
        // pickup and placing; otherwise the sub-code stays 0.
        auto tvrDetail = [&]() -> uint32_t {
            int32_t pick = 0, put = 0;
            shapes->GetProgTvrPickUpUsing(p.shape, &pick, &e);
            shapes->GetProgTvrPlaceUsing(p.shape, &put, &e);
            if (pick == 1 && put == 1) {
                ChkTrace("!!!TVRPartsHeight:UnderLimit");
                return Finding::ShapeTvrPartSize;
            }
            return 0;
        };
        // Wide heads test presence for placing checks, flux with dipping check, or paper/emboss
        // pickup checks. With no sensor types set the bound is 500; otherwise under 70 gives
        // ModulePresenceHeight and 70..119 the Rev1 finding. Example: h = 100 with a sensor type
        // set gives Rev1.
        if (wide) {
            if (p.placeCheck == 1 || (flux == 1 && dipCheck == 1) || pickupCheck == 1) {
                if (m->PartSensorType1 == 0 && m->PartSensorType2 == 0) {
                    if (h < 500) report(Finding::ModulePresenceHeight, {shape}, tvrDetail());
                } else if (h < 70) {
                    report(Finding::ModulePresenceHeight, {shape}, tvrDetail());
                } else if (h < 120) {
                    report(Finding::ModulePresenceHeightRev1, {shape}, tvrDetail());
                }
            }
        } else if (p.placeCheck == 1) {
            // Heads 3, 11 and 18 with sensor 1 use 450 instead of lower: h = 300 passes on a small
            // head (bound 50) but is reported on head 11.
            const bool large = (head == 3 || head == 11 || head == 18) && m->PartSensor1 == 1;
            if (h < (large ? 450 : lower)) report(Finding::ModulePresenceHeight, {shape}, tvrDetail());
        }

        // A zero height tolerance, a height out of bounds, any pin length and, on upside-down
        // heads, a size above 3000 on either axis are each reported separately. Wide heads skip
        // the height bound when no sensor type is set and otherwise allow 80..1500; other heads
        // allow lower..1200.
        if (p.heightCheck == 1) {
            if (p.heightTol == 0) report(Finding::ModuleTombstoneTolerance, {shape});
            if (wide) {
                if ((m->PartSensorType1 != 0 || m->PartSensorType2 != 0) && (h < 80 || h > 1500))
                    report(Finding::ModuleTombstoneHeight, {shape});
            } else if (h < lower || h > 1200) {
                report(Finding::ModuleTombstoneHeight, {shape});
            }
            if (p.pin != 0) report(Finding::ModuleTombstonePinLength, {shape});
            if (upsideHead && (p.vx > 3000 || p.vy > 3000)) {
                const std::string x = Fmt("%7.3f", p.vx / 1000.0), y = Fmt("%7.3f", p.vy / 1000.0);
                report(Finding::ModuleOqt7TombstoneHeight, {part, shape, x.c_str(), y.c_str()});
            }
        }

        if (p.skew == 1) {
            for (const SkewRow& row : kSkewTests) {
                std::string third, fourth;
                bool pass = true;
                switch (row.test) {
                case SkewTest::OqtType:
                    pass = skewHead;
                    third = m->PartSensorType1 >= 0 && m->PartSensorType1 <= 2 ? kSensorTypeTexts[m->PartSensorType1]
                                                                               : Fmt("%d", m->PartSensorType1);
                    break;
                case SkewTest::PartHeightChk: pass = p.heightCheck == 1, third = YesNo01(p.heightCheck); break;
                case SkewTest::UpSideDownPt: pass = p.upsideDown == 0, third = YesNo01(p.upsideDown); break;
                case SkewTest::PartSize:
                    pass = p.vx <= 450 && p.vy <= 450;
                    third = Fmt("%7.3f", p.vx / 1000.0), fourth = Fmt("%7.3f", p.vy / 1000.0);
                    break;
                case SkewTest::BodyDirect:
                    // Directions 0 and 2 need the X size at least the Y size, 1 and 3 the reverse;
                    // the diagonal codes 4..7 never pass.
                    pass = ((p.direction == 0 || p.direction == 2) && p.vx >= p.vy) ||
                           ((p.direction == 1 || p.direction == 3) && p.vy >= p.vx);
                    third = p.direction >= 0 && p.direction <= 7 ? kDirectionTexts[p.direction] : Fmt("%d", p.direction);
                    break;
                case SkewTest::PartsHeight: pass = h <= 450, third = Fmt("%7.3f", p.height); break;
                case SkewTest::Element:
                    pass = p.vision == 60 || p.vision == 66 || p.vision == 68, third = Fmt("%d", p.vision);
                    break;
                case SkewTest::PickUpOffsetQ: pass = p.angle == 0, third = Fmt("%7.2f", p.angle); break;
                case SkewTest::ToleranceQ: pass = p.angleTol <= 30, third = Fmt("%2.0f", p.angleTol); break;
                case SkewTest::HeadType: pass = head == 15, third = HeadText(head); break;
                // With no nozzle name the shape's maximum nozzle diameter is used; a named nozzle
                // is looked up in the nozzle spec unit, and a failed name or spec read aborts the
                // whole check with 0.
                case SkewTest::NzlDiameter: {
                    char nozzle[64] = {};
                    double diameter = 0, sx = 0, sy = 0;
                    if (!shapes->GetProgNzlName(p.shape, nozzle, rec)) return ChkTrace("!GetProgNzlName"), 0;
                    if (nozzle[0] == '\0') {
                        shapes->GetProgNzlMaxDiameter(p.shape, &diameter, &e);
                    } else {
                        CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
                        if (!spec || !spec->GetProgNzlDiameter(nozzle, &diameter, &sx, &sy, rec))
                            return ChkTrace("!GetProgNzlDiameter"), 0;
                    }
                    pass = diameter < 0.36, third = Fmt("%7.3f", diameter);
                    break;
                }
                }
                if (pass) continue;
                // Only PartSize fills fourth, so it alone reports four texts.
                if (fourth.empty())
                    report(row.code, {part, shape, third.c_str()});
                else
                    report(row.code, {part, shape, third.c_str(), fourth.c_str()});
            }
        }

        if (p.upsideDown == 1) {
            // A part needing upside-down checks on a head that cannot do them reports both heads
            // and sensors and skips its remaining upside-down tests.
            if (!upsideHead) {
                const std::string h1 = HeadText(head), h2 = HeadText(m->HeadType2);
                report(Finding::ModuleUpsideDownHead, {h1.c_str(), m->PartSensor1 == 1 ? "Yes" : "No", h2.c_str(),
                                m->PartSensor2 == 1 ? "Yes" : "No", part});
                continue;
            }
            if (h < lower || h > 1200) report(Finding::ModuleUpsideDownHeight, {part, shape});
            if (skewHead && TruncMilli(p.length) <= 450 && TruncMilli(p.width) <= 450 && h <= 450)
                report(Finding::ModuleUpsideDownSize, {part, shape});
            const bool acrossY = p.direction == 1 || p.direction == 3;
            const int64_t size = acrossY ? p.vy : p.vx;
            const int64_t offset = std::llabs(TruncMilliSigned(acrossY ? p.oy : p.ox));
            // Size along the pickup axis plus twice the offset, scaled by 5: size 800 and offset
            // 200 give 4000 + 2000 = 6000, reported on head 21 (limit 5500) but not on others
            // (16500).
            if (5 * size + 10 * offset > (head == 21 ? 5500 : 16500))
                report(Finding::ModuleUpsideDownSize, {part, shape});
            int16_t d = 0;
            if (!parts->GetProgDirection(n, &d, rec)) return 0;
            if (d >= 4 && d <= 7) {
                // Diagonal codes map back to degrees: 4 gives 45, 5 gives 45 + 90 = 135, 7 gives
                // 45 + 270 = 315.
                const std::string angle = Fmt("%d", (d / 4) * 45 + (d % 4) * 90);
                report(Finding::CapUpsideDownDirection, {part, angle.c_str()});
            }
        }
    }

    // The syringe-order pass runs only for head 13 with flag 0.
    if (head != 13 || flag != 0) return 1;
    // Syringe-raising order: a sensor-tested part after a part above 6.5 mm on its board.
    int many = 1;
    // many stays 1 when the board unit or its read is missing; then each board number keeps its
    // own slot, otherwise every sequence shares slot 1.
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea)) board->GetProgManyInOne(&many, &e);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    int16_t total = 0;
    if (!feeders || !feeders->GetProgTotalPlaceSeq(&total, &e)) total = 0;
    // Per slot, tall holds kNone until a sequence above 6500 is seen, then that sequence index,
    // then kDone after its report. Example: on board 2, sequence 0 above 6.5 mm followed by
    // sequence 3, a qualifying sensor-tested part, reports board 2 with steps 1 and 4.
    constexpr int kNone = -1, kDone = -2;
    std::vector<int> tall(kSyringeBoards, kNone);
    for (int s = 0; s < total; ++s) {
        int16_t boardNum = 0;
        place->GetProgBoardNum(s, &boardNum, &e);
        const int key = many == 1 ? boardNum : 1;
        if (key < 0 || key >= kSyringeBoards) {
            ChkTraceInt("Syringe order: board out of range", key);
            continue;
        }
        if (tall[key] == kDone) continue;
        double height = 0;
        place->GetProgHeight(s, &height, &e);
        if (tall[key] == kNone) {
            if (TruncMilli(height) > 6500) tall[key] = s;
            continue;
        }
        // Further tall parts neither reset the slot nor report; only a later part of 6500 or less
        // can.
        if (TruncMilli(height) > 6500) continue;
        char partText[64] = {};
        int16_t n = -1;
        place->GetProgPartNum(s, partText, &e);
        if (!parts->FindPartNumIdx(partText, &n)) continue;
        OqtPart p;
        parts->GetProgPartShapeIdx(n, &p.shape, &e);
        parts->GetProgVAPartSizeXY(n, &p.vx, &p.vy, &e);
        parts->GetProgUpsideDownCheck(n, &p.upsideDown, &e);
        shapes->GetProgPickOffsetX(p.shape, &p.ox, &e);
        shapes->GetProgPickOffsetY(p.shape, &p.oy, &e);
        shapes->GetProgPartHeightCheck(p.shape, &p.heightCheck, &e);
        shapes->GetProgPlaceCheck(p.shape, &p.placeCheck, &e);
        // A report needs both a passing offset-diagonal rule and at least one of the three sensor
        // tests.
        if (!IsOkOqtOffsetDiagonal(p) || (p.upsideDown != 1 && p.heightCheck != 1 && p.placeCheck != 1)) continue;
        char ref[64] = {};
        place->GetProgRef(s, ref, &e);
        const std::string b = Fmt("%d", boardNum), t1 = Fmt("%d", tall[key] + 1), t2 = Fmt("%d", s + 1);
        report(Finding::ModuleOqtOnlyW59f, {b.c_str(), ref, t1.c_str(), t2.c_str()});
        // With many-in-one panels the whole pass stops after the first report; otherwise that
        // board's slot is marked done and other boards are still scanned.
        if (many != 1) break;
        tall[key] = kDone;
    }
    return 1;
}
