// The checks of the approved vendor lists against the feeder's own part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "PartCheckFixture.h"

// The fill rows name only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace partcheckfix;

namespace {

// Checks of one approved vendor list. Feeder 0 holds part P1 and points at list L1, whose only
// entry is P2. Each call to Setup builds everything again.
class AVLChecks : public PartCheckTest {
protected:
    // Head type h; one feeder of part P1 (10.0 body, 2.0 pins) listing P2 in L1.
    void Setup(const char* head, double listedHeight, double listedPins)
    {
        // The head type is the only general item that differs from Build's defaults; the single
        // feeder is 11001 at unit position 0 and names list L1.
        Build({{"HeadType1", head}}, {Slot(11001, "F0", {{"AVLName", "L1"}, {"UnitPosId", "0"}})});
        // S1 is the feeder part's shape; S2 is the listed part's shape, with the height and pin
        // values of the case.
        partfill::SetShapes({{"S1", "", 1, 1, 10.0, 2.0}, {"S2", "", 1, 1, listedHeight, listedPins}});
        partfill::SetPackages({{"K", "Paper"}});
        partfill::SetPartNums({{"P1", "S1", "K", "", 0, 0}, {"P2", "S2", "K", "", 1, 0}});
        partfill::SetAVLs({{"L1", {"P2"}}});
        ErrRec e;
        lists = CUnitCoreAVLData::GetInstance(0);
        // Entry 0 of list 0 is tied to part-number index 1, which is P2.
        ASSERT_EQ(1, lists->SetAVLPartNumIdxAtCursor({0, 0}, 1, &e));
        ASSERT_EQ(1, feeders->SetPrgdFdrAVLDataIndex(0, 0, &e));
        // Unit position and sub slot are read back from feeder 0, so Check passes the same values
        // the feeder data hold.
        feeders->GetProgUnitPosID(0, &unitPos, &e);
        feeders->GetProgFeederSubSlotID(0, &sub, &e);
    }
    // Passes the head, the feeder's unit position, feeder id 11001, its sub slot and 0.
    int Check(int16_t head) { return lists->IsCheckAVLNozzleData(head, unitPos, 11001, sub, 0, &rec); }
    CUnitCoreAVLData* lists = nullptr;
    int32_t unitPos = 0, sub = 0;
};

TEST_F(AVLChecks, ListedPartTallerThanTheNozzleReaches)
{
    Setup("8", 18.0, 2.0);
    EXPECT_EQ(1, Check(8));
    ASSERT_EQ((std::vector<uint32_t>{0x400B}), Codes());
    // Nine parameters: the list name, an empty field, four padded numbers, then the listed shape's
    // name with its height and pins.
    EXPECT_EQ((Params{"L1", "", " 26.0", "  0.0", " 0.01", "17.40", "S2", "18.00", " 2.00"}), found[0].params);

    // A listed part of the feeder part's height passes; head type 4 has no height check.
    Setup("8", 10.0, 2.0);
    EXPECT_EQ(1, Check(8));
    EXPECT_TRUE(found.empty());
    Setup("4", 30.0, 2.0);
    EXPECT_EQ(1, Check(4));
    EXPECT_TRUE(found.empty());
}

// Each case sets the feeder part's height after Setup and compares only parameters 2 to 5 of the
// single expected finding.
TEST_F(AVLChecks, HeightLimitsByHead)
{
    struct Case {
        const char* head;
        double feederHeight, listedHeight;
        Params shown;  // nozzle length, chuck depth, L, U; empty: passes
    };
    for (const Case& c : {Case{"6", 10.0, 24.0, {" 28.0", "  0.0", " 0.01", "25.40"}},
                          Case{"6", 10.0, 23.0, {}},
                          Case{"6", 24.0, 30.0, {" 15.0", "  0.0", "25.41", "31.80"}},
                          Case{"17", 16.0, 14.0, {" 18.0", "  0.0", "17.41", "25.40"}},
                          Case{"17", 16.0, 17.0, {}}}) {
        Setup(c.head, c.listedHeight, 2.0);
        // The field name is used as it stands; it is written over the height that Setup filled
        // into S1.
        Shape(0).PTPMNH = c.feederHeight;
        // The head passed to Check is parsed from the same text that was given to Build.
        EXPECT_EQ(1, Check(static_cast<int16_t>(std::atoi(c.head))));
        // The count is asserted before params is indexed; a mismatch ends the whole test and names
        // the case.
        ASSERT_EQ(c.shown.empty() ? 0u : 1u, found.size()) << c.head << " " << c.listedHeight;
        if (!c.shown.empty()) {
            EXPECT_EQ(c.shown, (Params{found[0].params[2], found[0].params[3], found[0].params[4], found[0].params[5]}));
        }
    }
}

// PENNMA is set only on the listed shape and LCRCheck only on P2, and the expected findings come
// in the order 0x400A, then 0x400F.
TEST_F(AVLChecks, NozzleAndLCRMismatches)
{
    Setup("4", 10.0, 2.0);
    Shape(1).PENNMA = 1.2;
    Part(1).LCRCheck = 1;
    EXPECT_EQ(1, Check(4));
    ASSERT_EQ((std::vector<uint32_t>{0x400A, 0x400F}), Codes());
    EXPECT_EQ(13u, found[0].params.size());
    // Parameter 7 holds the listed shape's 1.2, written to three decimals, and parameter 8 holds
    // 0.000.
    EXPECT_EQ("1.200", found[0].params[7]);
    EXPECT_EQ("0.000", found[0].params[8]);
    EXPECT_EQ((Params{"L1", "P2"}), found[1].params);
}

TEST_F(AVLChecks, PushAndPinPartsAndTheTallestPart)
{
    Setup("4", 12.5, 0);
    // The comma operator sets both flags on the listed shape S2.
    Shape(1).IsPushSequence = 1, Shape(1).DoPinTranscriptionSeq = 1;
    int headTested = 0;
    EXPECT_EQ(1, lists->CheckPushSeqAVLData_Head(0, 1, &headTested, &rec));
    EXPECT_EQ(1, headTested);
    EXPECT_EQ(1, lists->CheckPinTransSeqAVLData(0, 1, &rec));
    // Only the last two findings are checked, so the count is asserted first: 0x400D comes before
    // 0x400E.
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(0x400Du, found[found.size() - 2].code);
    EXPECT_EQ((Params{"L1", "P2", "S2"}), found.back().params);
    EXPECT_EQ(0x400Eu, found.back().code);
    double h = -1;
    // With 1 as second argument the greatest height is the listed part's 12.5; with 0 it is 0.0.
    EXPECT_EQ(1, lists->GetAVLMaxPartHeight(0, 1, &h, &rec));
    EXPECT_DOUBLE_EQ(12.5, h);
    EXPECT_EQ(1, lists->GetAVLMaxPartHeight(0, 0, &h, &rec));
    EXPECT_DOUBLE_EQ(0.0, h);
}

}  // namespace
