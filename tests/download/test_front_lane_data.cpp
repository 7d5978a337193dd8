// The front lane answers the lane comparisons' unit queries from the units of
// its job area: a module and its feeder set-up read from a job, the part data
// filled into the part units.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "FrontLaneData.h"
#include "JobBuilder.h"
#include "PartDataFill.h"
#include "PosCode.h"
#include "UnitFront.h"
#include "UnitReadFixture.h"

namespace {

using testjob::Record;

Record Slot(int feederId)
{
    return {{"FeederId", std::to_string(feederId)},
            {"FeederName", "F1"},
            {"PartNumber", "P1"},
            {"SlotAvailable", "1"},
            {"Skip", "0"},
            {"RefList", std::to_string(feederId * 10 + 1)}};
}

class FrontLaneTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        CheckModuleOne();
    }
    void TearDown() override
    {
        partfill::SetPartNums({});
        partfill::SetShapes({});
        UnitReadTest::TearDown();
    }
    // Module 1 of job area 0 with its feeders; the front lane of job area 0.
    LaneData* Build(const std::vector<Record>& setup, const std::string& stageType = "2")
    {
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", "502"}, {"HeadType1", "4"}, {"StageType1", stageType}, {"Nest1", "N"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F1"}}});
        std::string error;
        EXPECT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreModuleData* module = nullptr;
        ReadLineAndModule(&module);
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
        feeders->Init();
        feeders->ClearInsideData();
        EXPECT_EQ(1, feeders->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        int16_t count = 0;
        feeders->GetProgFeederCnt(&count, &e);
        for (int16_t i = 0; i < count; ++i) feeders->SetPrgdFdrPrtNumIndex(i, 0, &e);
        SetSideOfFronts(0, 0);
        return BindFrontLane(0);
    }
};

// Squeegee heights of the flux-dipped parts, as the feeder unit finds them.
TEST_F(FrontLaneTest, SqueegeeHeightRangeOfTheFeederUnit)
{
    partfill::PartNum a, b, c;
    a.ShapeIndex = 0;
    b.ShapeIndex = 1;
    c.ShapeIndex = 2;
    partfill::SetPartNums({a, b, c});
    partfill::Shape low, high, dry;
    low.DoFlux = high.DoFlux = 1;
    low.SqueegeeHeight = 500;
    high.SqueegeeHeight = 1001;
    dry.SqueegeeHeight = 3000;  // not dipped: not counted
    partfill::SetShapes({low, high, dry});
    LaneData* lane = Build({Slot(11001)});
    double highest = 0, lowest = 0;
    ASSERT_EQ(1, lane->SqueegeeHeightRange(&highest, &lowest));
    EXPECT_EQ(1001.0, highest);
    EXPECT_EQ(500.0, lowest);
    // No part dipped: the lane does not contribute.
    partfill::SetShapes({dry, dry, dry});
    EXPECT_EQ(0, lane->SqueegeeHeightRange(&highest, &lowest));
}

// The reject-tray slot query of the module unit: a feeder at slot 10 of the
// tray unit occupies the reject tray's place.
TEST_F(FrontLaneTest, RejectTraySlotOfTheModuleUnit)
{
    int32_t slot10 = 0;
    for (int32_t id = 11901; id <= 11924 && !slot10; ++id) {
        int16_t slot = -1;
        DecodePosCodeType7(7, 10, id, 0, nullptr, &slot);
        if (slot == 10) slot10 = id;
    }
    ASSERT_NE(0, slot10);
    EXPECT_EQ(1, Build({Slot(11001)}, "7")->IsRejectTraySlotFree());
    EXPECT_EQ(0, Build({Slot(11001), Slot(slot10)}, "7")->IsRejectTraySlotFree());
}

}  // namespace
