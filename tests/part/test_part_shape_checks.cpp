// The checks of one part shape and the roundings of the part checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PartCheckFixture.h"
#include "PartCheckRounding.h"
#include "PartShapeCheckTables.h"

// The fill rows name only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace partcheckfix;

namespace {

// Each test starts from a freshly built layout that holds one shape, S1, and takes the shape
// checker of instance 0; the tests read the reports back through found and Codes() and the last
// error through rec.
class ShapeChecks : public PartCheckTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the layout is built on top of a fresh fixture and not on
        // one left over from an earlier test.
        PartCheckTest::SetUp();
        Build({});
        partfill::SetShapes({{"S1"}});
        // Taken after SetShapes, so the checker sees the S1 row that the fill rows just wrote.
        shapes = CUnitCorePartShape::GetInstance(0);
    }
    CUnitCorePartShape* shapes = nullptr;
};

TEST(PartRounding, BoundariesOfEachRule)
{
    // Magnitude: the same for both signs.
    EXPECT_DOUBLE_EQ(0.5, partround::MilliByMagnitude(0.4995));
    // A half is rounded away from zero on both sides, so -0.4995 becomes -0.5, the mirror of
    // +0.4995.
    EXPECT_DOUBLE_EQ(-0.5, partround::MilliByMagnitude(-0.4995));
    // 0.49949 stays under the half at the third place and rounds down to 0.499.
    EXPECT_DOUBLE_EQ(0.499, partround::MilliByMagnitude(0.49949));
    // Signed sum: 0.0005 added whatever the sign.
    EXPECT_DOUBLE_EQ(-0.499, partround::MilliBySignedSum(-0.4995));
    // For positive values the signed-sum rule agrees with the magnitude rule; only negatives
    // differ (-0.4995 + 0.0005 = -0.499).
    EXPECT_DOUBLE_EQ(0.5, partround::MilliBySignedSum(0.4995));
    // Whole micrometres: 0.5004 and 0.5 are both 500; 0.5005 is 501.
    EXPECT_EQ(500, partround::MicroHalfUp(0.5004));
    // An exact half millimetre stays at 500 whole micrometres.
    EXPECT_EQ(500, partround::MicroHalfUp(0.5));
    // 0.5006 is past the half micrometre, so it goes up to 501.
    EXPECT_EQ(501, partround::MicroHalfUp(0.5006));
    // Shown rounded up to 0.01.
    EXPECT_NEAR(0.20, partround::UpToHundredth(0.5 - 0.3), 1e-12);
    // A real excess of 0.0001 over 0.20 does move the value up to 0.21.
    EXPECT_NEAR(0.21, partround::UpToHundredth(0.2001), 1e-12);
    EXPECT_NEAR(0.35, partround::UpToHundredth(0.35), 1e-12);
    // Cut towards zero.
    EXPECT_EQ(11999, partround::MicroCut(11.9999));
    // 12.0 is already whole, so cutting it gives exactly 12000.
    EXPECT_EQ(12000, partround::MicroCut(12.0));
}

TEST(PartShapeTables, ToleranceBandsAndLookups)
{
    // The first argument is the vision type and the last picks X (true) or Y (false): type 10 with
    // size 0.4 gives 0.16 for X and 0.2 for Y.
    EXPECT_NEAR(0.16, partcheck::ProtrusionTolerance(10, 0.4, true), 1e-12);
    EXPECT_NEAR(0.2, partcheck::ProtrusionTolerance(10, 0.4, false), 1e-12);
    EXPECT_NEAR(0.175, partcheck::ProtrusionTolerance(60, 0.5, true), 1e-12);
    EXPECT_NEAR(0.3, partcheck::ProtrusionTolerance(66, 1.0, false), 1e-12);
    // Sizes outside the bands, both too large (20.0) and negative (-1.0), fall back to 3.0.
    EXPECT_NEAR(3.0, partcheck::ProtrusionTolerance(10, 20.0, true), 1e-12);
    EXPECT_NEAR(3.0, partcheck::ProtrusionTolerance(10, -1.0, true), 1e-12);
    // An unlisted vision type (11) also falls back to 3.0, even for a size that type 10 accepts.
    EXPECT_NEAR(3.0, partcheck::ProtrusionTolerance(11, 0.4, true), 1e-12);
    // Kind 3 has no reach entry, which is why the range check below answers 0 for kind 3.
    EXPECT_EQ(nullptr, partcheck::MarkReachOf(3));
    EXPECT_EQ(nullptr, partcheck::PressureBandOf('A'));
}

// The body is 1.0 x 0.5, so a mark may lie within ±0.5 in X and ±0.25 in Y, compared after
// rounding to thousandths.
TEST_F(ShapeChecks, PlaceDeviateMarkOnTheBody)
{
    struct Case {
        double x;
        bool reported;
    };
    // 0.5 lies on the edge and 0.50001 rounds to 0.500, so neither is reported; ±0.51 lies outside
    // on either side.
    for (const Case& c : {Case{0.5, false}, Case{0.50001, false}, Case{0.51, true}, Case{-0.51, true}}) {
        Shape() .PTPSZBX = 1.0, Shape().PTPSZBY = 0.5, Shape().CheckPlacingDeviations = 1;
        Shape().PlaceDeviateMarkCnt = 1, Shape().PlaceDeviateMarkPosX[0] = c.x;
        found.clear();
        EXPECT_EQ(1, shapes->CheckPlaceDeviateMarkPosition(0, &rec));
        ASSERT_EQ(c.reported ? 1u : 0u, found.size()) << c.x;
        if (c.reported) {
            EXPECT_EQ(0x59F5u, found[0].code);
            // Parameters are the shape, the mark X and Y, then the X bounds and the Y bounds, each
            // as a signed half of the body size.
            EXPECT_EQ((Params{"S1", c.x > 0 ? "0.510mm" : "-0.510mm", "0.000mm", "-0.500mm", "0.500mm", "-0.250mm",
                              "0.250mm"}),
                      found[0].params);
        }
    }
    // With the placing-deviation check off, the call still succeeds and reports nothing, whatever
    // the mark position.
    Shape().CheckPlacingDeviations = 0;
    found.clear();
    EXPECT_EQ(1, shapes->CheckPlaceDeviateMarkPosition(0, &rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ShapeChecks, PlaceDeviateMarkWithinTheCameraReach)
{
    Shape().CheckPlacingDeviations = 1, Shape().PlaceDeviateMarkCnt = 1;
    Shape().PlaceDeviateMarkPosX[0] = 10.0, Shape().PlaceDeviateMarkPosY[0] = 5.0;
    Module().ModuleRevision = 8;
    // Kind 1, unpaired, module revision 8: the single report carries the mark position and the
    // bounds worked out from the arguments.
    EXPECT_EQ(1, shapes->CheckPlaceDeviateMarkRange(0, 300, 200, 0, 520, 100, 1, 0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x59F6u, found[0].code);
    EXPECT_EQ((Params{"S1", "10.000mm", "5.000mm", "530.000mm", "0.000mm", "236.000mm", "105.000mm", "0.000mm",
                      "200.000mm"}),
              found[0].params);

    struct Case {
        int16_t kind;
        int32_t paired;
        int16_t revision;
        const char* limit;
    };
    // The limit at parameter 5 depends on the kind, on pairing and on the module revision: kind 1
    // gives 534 when paired at revision 8 and 250 when unpaired at revision 3, and kind 2 gives
    // 1183 when paired and 534 when unpaired.
    for (const Case& c : {Case{1, 1, 8, "534.000mm"}, Case{1, 0, 3, "250.000mm"}, Case{2, 1, 8, "1183.000mm"},
                          Case{2, 0, 8, "534.000mm"}, Case{6, 0, 8, "508.000mm"}, Case{7, 1, 8, "508.000mm"}}) {
        Module().ModuleRevision = c.revision;
        found.clear();
        EXPECT_EQ(1, shapes->CheckPlaceDeviateMarkRange(0, 1500, 500, 0, 1190, 100, c.kind, c.paired, &rec));
        ASSERT_EQ(1u, found.size()) << c.kind;
        EXPECT_EQ(c.limit, found[0].params[5]);
    }
    found.clear();
    // Kind 3 has no reach entry, so the call answers 0 without a report.
    EXPECT_EQ(0, shapes->CheckPlaceDeviateMarkRange(0, 1500, 500, 0, 1190, 100, 3, 0, &rec));
    EXPECT_TRUE(found.empty());
    // The failing call for kind 3 sets no error code in rec.
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ShapeChecks, PlaceDeviateMarkNames)
{
    Shape().CheckPlacingDeviations = 1, Shape().PlaceDeviateMarkCnt = 0;
    // With the check on and no marks at all, the call reports 0x59F3.
    shapes->CheckPlaceDeviateMarkName(0, &rec);
    Shape().PlaceDeviateMarkCnt = 2;
    std::strcpy(Shape().PlaceDeviateMarkName[1], "M2");
    Shape().PlaceDeviateMarkErr[1] = 0x216A;
    // Each mark that carries an error code is reported with that code and its name; mark 0 has
    // none, and 0x59F3 is not repeated because there are now marks.
    shapes->CheckPlaceDeviateMarkName(0, &rec);
    ASSERT_EQ((std::vector<uint32_t>{0x59F3, 0x216A}), Codes());
    EXPECT_EQ((Params{"S1", "M2"}), found[1].params);
}

TEST_F(ShapeChecks, Top2DAndMarkInfo)
{
    Shape().PTPSZBX = 2.0, Shape().PTPSZBY = 1.0, Shape().DoCheck2D = 1, Shape().Side = 0, Shape().CheckType = 0;
    EXPECT_EQ(1, shapes->CheckTop2DSetting(0, &rec));
    Shape().CheckType = 1, Shape().LowerRightY2D = 0.6;
    EXPECT_EQ(1, shapes->CheckTop2DSetting(0, &rec));
    Shape().Side = 1;
    EXPECT_EQ(1, shapes->CheckTop2DSetting(0, &rec));
    // Three calls give only two reports, so at least one of the settings passes.
    ASSERT_EQ((std::vector<uint32_t>{0x59AA, 0x59AC}), Codes());
    // The first report carries the shape, then two zeros.
    EXPECT_EQ((Params{"S1", "0", "0"}), found[0].params);
    EXPECT_EQ("0.600mm", found[1].params[3]);
    // In the 0x59AC report the corner Y sits at index 3 and the shape name at index 8.
    EXPECT_EQ("S1", found[1].params[8]);

    Shape().Side = 0, Shape().CheckPlacingDeviations = 1;
    // The top 2D check on side 0 together with the placing-deviation check is refused with 0xB008.
    EXPECT_EQ(0, shapes->CombinedFuncWithTop2DC(0, &rec));
    EXPECT_EQ(0xB008u, rec.ErrCode);
    // Clears the error code so that the next checks start from an empty rec.
    ErrClear(&rec);

    found.clear();
    Shape().MarkPosX[0] = 1.5;                          // X only: side 2
    Shape().MarkPosY[1] = 0.6;                          // Y only: side 1
    Shape().MarkPosX[2] = -1.5, Shape().MarkPosY[2] = 0.6;  // both: side 0
    // The body is 2 x 1, so a mark may reach ±1.0 in X and ±0.5 in Y; the third parameter tells
    // which axis is out.
    shapes->CheckOPMarkRange(0, &rec);
    ASSERT_EQ(3u, found.size());
    // Parameters are X, Y, the side code and then the shape name.
    EXPECT_EQ((Params{"1.500mm", "0.000mm", "2", "S1"}), found[0].params);
    EXPECT_EQ("1", found[1].params[2]);
    EXPECT_EQ("0", found[2].params[2]);
}

TEST_F(ShapeChecks, PushPinAndPairedParts)
{
    Shape().PTPVICVT = 0, Shape().PTPCOC = 1;
    // Vision type 0 is reported with 0x59A2, and the type itself is the second parameter.
    shapes->CheckPushSeqVisionType(0, &rec);
    shapes->CheckPushSeqFunction(0, &rec);
    Shape().PTPTLPX = 3.0, Shape().PTPTLPY = 3.01;
    // Y is 3.01 and is reported with 0x59BD, carrying only that value; X at 3.0 is not reported.
    shapes->CheckPairModuleTolerance(0, &rec);
    Shape().PTPMNH = 0.005;
    // A height of 0.005 passes, while 0.006 is reported and shown rounded up to the hundredth as "
    // 0.01".
    shapes->CheckPinTransSeqPartHeight(0, &rec);
    Shape().PTPMNH = 0.006;
    shapes->CheckPinTransSeqPartHeight(0, &rec);
    // With the flux setting at its default, this call adds 0x59B9, the last of the five codes.
    shapes->CheckPinTransSeqFlux(0, &rec);
    ASSERT_EQ((std::vector<uint32_t>{0x59A2, 0x59A3, 0x59BD, 0x59B8, 0x59B9}), Codes());
    EXPECT_EQ((Params{"S1", "0"}), found[0].params);
    EXPECT_EQ((Params{"S1", "0", "0", "1"}), found[1].params);
    EXPECT_EQ((Params{"S1", "3.01"}), found[2].params);
    EXPECT_EQ((Params{"S1", " 0.01"}), found[3].params);
    // Vision type 253, PTPCOC 0 and flux on make all three checks pass.
    Shape().PTPVICVT = 253, Shape().PTPCOC = 0, Shape().PENFCFD = 1;
    found.clear();
    shapes->CheckPushSeqVisionType(0, &rec);
    shapes->CheckPushSeqFunction(0, &rec);
    shapes->CheckPinTransSeqFlux(0, &rec);
    EXPECT_TRUE(found.empty());
    // A shape index out of range answers 0.
    EXPECT_EQ(0, shapes->CheckPushSeqVisionType(5, &rec));
}

TEST_F(ShapeChecks, NozzleProtrusion)
{
    // Check on, PENNMA 1.0 (shown as "1.00" at index 8), body 0.6 x 0.3, no nozzle name and zero
    // sizes: reported with 0x5991.
    Shape().PickupNzlProtrusionChk = 1, Shape().PENNMA = 1.0, Shape().PTPSZBX = 0.6, Shape().PTPSZBY = 0.3;
    EXPECT_EQ(1, shapes->CheckNozzleProtrusion(0, "", 0, 0, 0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5991u, found[0].code);
    // The thirteen parameters are fixed-width numbers; slots that this case does not fill stay
    // empty.
    EXPECT_EQ((Params{"S1", "  0.20", "  0.00", "", "  0.35", "  0.00", "", "", "1.00", "", "", "", ""}),
              found[0].params);

    // Half body 0.5 against a half extent of 0.5004: no protrusion in steps 1 and 2 (R gives
    // 500 both); the placing tolerance (3.0 for vision type 0) makes it stick out in step 3.
    found.clear();
    Shape().PTPSZBX = 1.0, Shape().PTPSZBY = 1.0, Shape().PTPVICVT = 0;
    // The nozzle name appears at index 7 and PENNMA at index 10.
    EXPECT_EQ(1, shapes->CheckNozzleProtrusion(0, "NZ", 0, 0, 1.0008, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5993u, found[0].code);
    EXPECT_EQ("NZ", found[0].params[7]);
    EXPECT_EQ("1.00", found[0].params[10]);

    // A rectangular tip 1.0 x 0.4 turned 90 degrees: hx 0.2, hy 0.5.
    found.clear();
    Shape().PTPSZBX = 0.4, Shape().PTPSZBY = 1.0, Shape().PPENCRPPQ = 90, Shape().PTPTLPX = 0.01;
    Shape().PTPTLPY = 0.01;
    // The rotation shows at index 9 as " 90.0", and the 0.01 placing tolerance at index 1.
    EXPECT_EQ(1, shapes->CheckNozzleProtrusion(0, "NR", 1.0, 0.4, 0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5993u, found[0].code);
    EXPECT_EQ(" 90.0", found[0].params[9]);
    EXPECT_EQ("  0.01", found[0].params[1]);

    // Switched off: nothing whatever the sizes; a bad index answers 0 with the guard's code.
    found.clear();
    Shape().PickupNzlProtrusionChk = 0;
    EXPECT_EQ(1, shapes->CheckNozzleProtrusion(0, "", 0, 0, 0, &rec));
    EXPECT_EQ(0, shapes->CheckNozzleProtrusion(4, "", 0, 0, 0, &rec));
    // The index guard sets kIndexCode in rec even though the check is switched off.
    EXPECT_EQ(CUnitCorePartShape::kIndexCode, rec.ErrCode);
    EXPECT_TRUE(found.empty());
}

TEST_F(ShapeChecks, ProtrusionTolerancesFromTheShape)
{
    double x = 0, y = 0;
    Shape().PTPVICVT = 10, Shape().PTPSZBX = 0.4, Shape().PTPSZBY = 0.4;
    // Both lookups use the shape's vision type and its body sizes, the same as
    // ProtrusionTolerance(10, 0.4, ...) above.
    ASSERT_EQ(1, shapes->GetProtrusionToleranceX(0, &x, &rec));
    ASSERT_EQ(1, shapes->GetProtrusionToleranceY(0, &y, &rec));
    EXPECT_NEAR(0.16, x, 1e-12);
    EXPECT_NEAR(0.2, y, 1e-12);
    Shape().PTPSZBX = 20.0;
    shapes->GetProtrusionToleranceX(0, &x, &rec);
    // A 20.0 body is outside every band, so X falls back to 3.0.
    EXPECT_NEAR(3.0, x, 1e-12);
    // A bad index answers 0; x still reads 3.0 afterwards.
    EXPECT_EQ(0, shapes->GetProtrusionToleranceX(9, &x, &rec));
    EXPECT_NEAR(3.0, x, 1e-12);
}

TEST_F(ShapeChecks, PressureControlledNozzle)
{
    std::strcpy(Shape().PENNZN, "NZ-B");
    struct Case {
        const char* unit;
        int16_t pressure;
        int32_t flux;
        uint32_t code;
    };
    // Reports depend on the unit and the pressure: BW passes 561 and reports 800, BU reports 582,
    // BZ and XW pass even high values; with flux on, 0xB001 is reported for BA and for an empty
    // unit.
    for (const Case& c : {Case{"BW", 0, 0, 0}, Case{"BW", 800, 0, 0x59EE}, Case{"BW", 561, 0, 0},
                          Case{"BU", 582, 0, 0x59EE}, Case{"BZ", 999, 0, 0}, Case{"BA", 800, 1, 0xB001},
                          Case{"", 0, 1, 0xB001}, Case{"XW", 800, 0, 0}}) {
        Shape().PENCRPLF = c.pressure, Shape().PENFCFD = c.flux;
        found.clear();
        EXPECT_EQ(1, shapes->CheckPressCtrlNozzlePressure(0, c.unit, &rec));
        EXPECT_EQ(c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, Codes()) << c.unit << c.pressure;
    }
    Shape().PENCRPLF = 800, Shape().PENFCFD = 0;
    found.clear();
    shapes->CheckPressCtrlNozzlePressure(0, "BW", &rec);
    // The pressure report carries the shape, the nozzle name and the pressure as written.
    EXPECT_EQ((Params{"S1", "NZ-B", "800"}), found[0].params);
}

TEST_F(ShapeChecks, VacuumBreakPressureControl)
{
    struct Case {
        int16_t head, operation, control, mode;
        uint32_t code;
    };
    // Head 15 with operation 2 gives 0xB02D unless control 1 is paired with mode 1; head 12 with
    // operation 0, or head 15 with operation 1, gives 0xB027 whenever control is non-zero.
    for (const Case& c : {Case{15, 2, 1, 0, 0xB02D}, Case{15, 2, 2, 2, 0xB02D}, Case{15, 2, 1, 1, 0},
                          Case{12, 0, 1, 0, 0xB027}, Case{12, 0, 0, 0, 0}, Case{15, 1, 2, 0, 0xB027}}) {
        Module().HeadType1 = c.head, Module().OperationType = c.operation;
        Shape().VacuumBreakPressureControl = c.control, Shape().VacuumBreakPressureMode = c.mode;
        found.clear();
        // Clears the captured host text so that Texts() holds only this case's lines.
        testhost::Clear();
        EXPECT_EQ(1, shapes->CheckVacuumBreakPressCtrl(0, &rec));
        EXPECT_EQ(c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, Codes()) << c.head;
        if (c.code == 0xB02D) {
            // The shape line of the report names the shape.
            ASSERT_EQ(3u, found[0].params.size());
            EXPECT_EQ("S1", found[0].params[2]);
            const std::vector<std::string> lines = testhost::Texts();
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "L:    Part shape name (S1)"));
        }
        if (c.code == 0xB027) {
            EXPECT_EQ("S1", found[0].params[2]);
        }
    }
}

}  // namespace
