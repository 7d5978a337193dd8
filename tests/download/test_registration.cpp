// The registered lists of the download: data units, creators and step lists.
// Each list passes its own check, a broken list is caught, and what the
// download does (binding, clearing, the steps) follows the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCrePartData.h"
#include "CCooCoreProdProg.h"
#include "CCooProdProg.h"
#include "CDataCheckEngine.h"
#include "CVaMarkInfo.h"
#include "ChkTrace.h"
#include "CheckerFixture.h"
#include "Creators.h"
#include "DRamTestSupport.h"
#include "DataUnits.h"
#include "FindingRecorder.h"
#include "JobAccess.h"
#include "JobFile.h"
#include "JobStore.h"
#include "TestHost.h"
#include "VaPartRecords.h"
#include "VisionSetters.h"

namespace {

using Lines = std::vector<std::string>;

// The trace lines that end with " Skipped", in order.
Lines SkippedSteps()
{
    static const std::string kSuffix = " Skipped";
    Lines out;
    for (const std::string& l : dramtest::TraceBodies())
        if (l.size() > kSuffix.size() && l.compare(l.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
            out.push_back(l.substr(0, l.size() - kSuffix.size()));
    return out;
}

}  // namespace

TEST(Registration, EveryListPassesItsCheck)
{
    EXPECT_EQ("", DataUnitListFault(kDataUnits));
    EXPECT_EQ("", CreatorListFault(kCreators));
    EXPECT_EQ("", StepListFault(CCooCoreCreMachineConfig::kSteps));
    EXPECT_EQ("", StepListFault(CCooCoreCreMachineConfig::kMachineSteps));
    EXPECT_EQ("", StepListFault(CCooCoreProdProg::kVisionSteps));
    EXPECT_EQ("", StepListFault(CCooCoreCrePartData::kSteps));
}

TEST(Registration, BrokenListsAreCaught)
{
    const DataUnitRow twice[] = {Built<CUnitCoreModuleData>(UnitClear::MachineConfig),
                                 Built<CUnitCoreModuleData>(UnitClear::Build)};
    EXPECT_EQ("a class registered twice", DataUnitListFault(twice));
    DataUnitRow nameless = Built<CUnitCoreModuleData>(UnitClear::Build);
    nameless.className = "";
    const DataUnitRow namelessList[] = {nameless};
    EXPECT_EQ("a row without a class name", DataUnitListFault(namelessList));
    const DataUnitRow bare[] = {{"CUnitCoreModuleData", UnitClear::MachineConfig, nullptr, nullptr, nullptr}};
    EXPECT_EQ("a row without its operations", DataUnitListFault(bare));

    const CreatorRow creators[] = {kCreators[0], kCreators[1], kCreators[0]};
    EXPECT_EQ("a creator registered twice", CreatorListFault(creators));

    using Step = CCooCoreCreMachineConfig::Step;
    const auto op = CCooCoreCreMachineConfig::kSteps[0].run;
    const Step stepTwice[] = {{"A", op, "A NG"}, {"A", op, "A NG2"}};
    EXPECT_EQ("a step listed twice", StepListFault(stepTwice));
    const Step noTrace[] = {{"A", op, ""}};
    EXPECT_EQ("a step without a failure trace", StepListFault(noTrace));
    const Step noOperation[] = {{"A", nullptr, "A NG"}};
    EXPECT_EQ("a step without an operation", StepListFault(noOperation));
    // A list declared longer than its rows leaves an empty row.
    const Step shortList[2] = {{"A", op, "A NG"}};
    EXPECT_EQ("a step without a name", StepListFault(shortList));
}

TEST(Registration, UnitIndexesOfJobAreasAndSides)
{
    std::vector<bool> seen(CJobAreaManager::kUnitIndexes, false);
    for (int area = 0; area < CJobAreaManager::kJobAreas; ++area) {
        for (int16_t side = 0; side < CJobAreaManager::kSides; ++side) {
            const int index = GetUnitIndex(area, side);
            ASSERT_TRUE(index >= 0 && index < CJobAreaManager::kUnitIndexes) << area << "/" << side;
            EXPECT_FALSE(seen[index]) << index;
            seen[index] = true;
            EXPECT_EQ(area, GetJobAreaOfUnit(index));
        }
    }
}

class RegistrationTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        engine->SetPairStateForTest(1, 0, 0, 0);  // a direct download reads module 1, as a run leaves it
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        testhost::SetStore(&store);
    }
    void TearDown() override
    {
        testhost::SetStore(nullptr);
        CheckerTest::TearDown();
    }
    zep::host::JobStore store;
};

// The engine's Init binds, for every unit index of a job area, every built
// unit and every creator; the creator fronts of the area exist.
TEST_F(RegistrationTest, InitBindsEveryRegisteredUnitAndCreator)
{
    for (int area = 0; area < CJobAreaManager::kJobAreas; ++area) {
        const int index = GetUnitIndex(area, 0);
        EXPECT_NE(nullptr, CCooCoreCreMachineConfig::Existing(index));
        EXPECT_NE(nullptr, CCooCoreCrePartData::Existing(index));
        EXPECT_NE(nullptr, CCooCoreCreSeqData::Existing(index));
        EXPECT_NE(nullptr, CCooCreMachineConfig::Existing(area));
        EXPECT_NE(nullptr, CCooCrePartData::Existing(area));
        EXPECT_NE(nullptr, CCooCreSeqData::Existing(area));
    }
    EXPECT_NE(nullptr, CUnitCoreModuleData::Existing(0));
    EXPECT_NE(nullptr, CUnitCoreLineConfigData::Existing(0));
    EXPECT_NE(nullptr, CUnitCoreGroupDeviceData::Existing(0));
    EXPECT_NE(nullptr, CUnitCorePaintDiameterData::Existing(0));

    // Terminate destroys every creator and front of the list.
    engine->Terminate();
    EXPECT_EQ(nullptr, CCooCoreCreMachineConfig::Existing(0));
    EXPECT_EQ(nullptr, CCooCreSeqData::Existing(0));
}

// Clearing a program empties the machine-configuration units and skips none.
TEST_F(RegistrationTest, ClearingFollowsTheUnitList)
{
    ChkTraceReset();
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    ErrRec rec;
    ASSERT_EQ(1, CCooProdProg::GetInstance(0)->ClearCurrentProg(1, &rec, 1));
    EXPECT_EQ(Lines{}, SkippedSteps());
}

// A download runs every step of the lists in order: over the passing line's
// three modules no step traces " Skipped".
TEST_F(RegistrationTest, DownloadWalksTheStepLists)
{
    zep::host::JobFile file;
    std::string error;
    ASSERT_TRUE(zep::host::ReadJobFile(ZEP_EXAMPLES_DIR "/two-module-line.json", file, error)) << error;
    store.Add(std::move(file));
    CCooProdProg* prog = CCooProdProg::GetInstance(0);
    SetJobSource(0, JOB_SOURCE_HOST);
    for (int32_t module : {3, 2, 1}) {
        SCOPED_TRACE(module);
        engine->SetPairStateForTest(module, 0, 0, 0);
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        ErrRec rec;
        ASSERT_EQ(1, prog->DownloadCurrentProg(1, "CTRL-BOARD", "B2", 0, 0, "", "ZX-LINE", 1, &rec));
        EXPECT_EQ(Lines{}, SkippedSteps());
    }
    // The sequence creator's mark step runs before the first vision step.
    auto firstLine = [](const std::string& prefix) {
        const Lines all = dramtest::TraceBodies();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_GE(firstLine("PriMarkSeq"), 0);
    EXPECT_LT(firstLine("PriMarkSeq"), firstLine("PriVaSetMarkData PrgSt"));
}

// The passing line, module by module: its fiducials (the polygon one valid),
// bad marks, label mark, edge mark, grid part, die and TVR part reach the
// vision processor, and the download reports nothing.
TEST_F(RegistrationTest, PassingLineReachesTheVisionProcessor)
{
    zep::host::JobFile file;
    std::string error;
    ASSERT_TRUE(zep::host::ReadJobFile(ZEP_EXAMPLES_DIR "/two-module-line.json", file, error)) << error;
    store.Add(std::move(file));
    SetJobSource(0, JOB_SOURCE_HOST);
    struct Seen {
        std::string setter;
        std::string mark;  // fiducials: the mark name; part data: the shape name
        bool polygon = false;
        std::vector<double> values;
    };
    std::vector<Seen> seen;
    std::vector<testhost::Reported> reported;
    SetVaRecorder([&](const VaRegistration& r) {
        Seen s{r.setter, "", false, r.values};
        if (r.shape) s.mark = r.shape->shapeName;
        if (s.setter == vamark::kFiducialMark) {
            const auto* mark = static_cast<const CVaMarkInfo*>(r.object);
            s.mark = mark->m_name;
            s.polygon = mark->IsValidPolygonMark() == 1;
        }
        seen.push_back(s);
        return 1;
    });
    testhost::RecordFindings(reported);
    auto count = [&](const std::string& setter) {
        return std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.setter == setter; });
    };
    auto first = [&](const std::string& setter) {
        return *std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.setter == setter; });
    };
    for (int32_t module : {1, 2}) {
        SCOPED_TRACE(module);
        engine->SetPairStateForTest(module, 0, 0, 0);
        seen.clear();
        reported.clear();
        testhost::Clear();
        ErrRec rec;
        ASSERT_EQ(1, CCooProdProg::GetInstance(0)->DownloadCurrentProg(1, "CTRL-BOARD", "B2", 0, 0, "", "ZX-LINE", 1,
                                                                       &rec));
        EXPECT_TRUE(reported.empty()) << reported.front();
        for (const std::string& t : testhost::Texts()) {
            EXPECT_TRUE(t.rfind("E:", 0) && t.rfind("W:", 0)) << t;
        }
        // The two entries of the bad mark and the label mark register once each; the edge mark at (0, 100) mm.
        EXPECT_EQ(1, count(vamark::kBadMark));
        EXPECT_EQ(1, count("NozzleShapeUpdateStub"));
        ASSERT_EQ(1, count(vamark::kPanelEdge));
        const std::vector<double> edge = first(vamark::kPanelEdge).values;
        EXPECT_EQ(0.0, edge[3]);
        EXPECT_EQ(100000.0, edge[4]);
        if (module == 1) {
            // Module 1 uses the board fiducials, the polygon one by a single-mark placement.
            ASSERT_EQ(2, count(vamark::kFiducialMark));
            for (const Seen& s : seen) {
                if (s.setter == vamark::kFiducialMark) {
                    EXPECT_EQ(s.mark == "FID-POLY", s.polygon) << s.mark;
                }
            }
            EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Seen& s) {
                return s.setter == "VaSetPartDataWrapper" && s.mark == "BGA-16";
            }));
            EXPECT_EQ(0, count("VaSetDiePickupToVPWrapper"));
            EXPECT_EQ(0, count("SetPartShape_TVRWrapper"));
        } else {
            // Module 2 uses the panel fiducials; its wafer part gives a die, its TVR part the TVR data.
            ASSERT_EQ(1, count(vamark::kFiducialMark));
            EXPECT_EQ("FID-1", first(vamark::kFiducialMark).mark);
            EXPECT_EQ(1, count("VaSetDiePickupToVPWrapper"));
            EXPECT_EQ(1, count("SetPartShape_TVRWrapper"));
        }
    }
    SetVaRecorder({});
    testhost::StopRecordingFindings();
}
