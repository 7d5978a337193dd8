// The fixture of the part check tests: one module with its feeders read
// from a small job, part data filled straight into the part units, findings
// through the report observer.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "FindingRecorder.h"
#include "JobBuilder.h"
#include "PartDataFill.h"
#include "PartDataUnits.h"
#include "UnitReadFixture.h"

namespace partcheckfix {

using testhost::Reported;

using Items = std::map<std::string, std::string>;
using Params = std::vector<std::string>;
// Fixture of the part checks. Each test calls Build for module 1 and its feeders, fills part data
// through partfill or OnePart, then changes single fields through Shape, Package, Part or Module
// before it runs a check and reads found.
class PartCheckTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the engine and the job store used below come from
        // it.
        UnitReadTest::SetUp();
        // ex is value-initialized, so every field not set here is zero; its one module is numbered
        // 1, the same number as the MACHINECONFIG.MODULES.1 sections that Build writes.
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        // Recording into found starts only after the module list has run.
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        // Recording stops before the part data are cleared, and the base tear-down comes last, in
        // the reverse order of the set-up.
        testhost::StopRecordingFindings();
        partfill::ClearPartData();
        UnitReadTest::TearDown();
    }
    // Module 1 with the general items (a kind-2 module unless said) and its feeders.
    void Build(const Items& general, const std::vector<testjob::Record>& setup = {})
    {
        // The defaults hold unless general names the same item, because g[k] = v overwrites a
        // default. For example, Build({{"HeadType1", "8"}}) gives HeadType1 8 while ModuleType
        // stays 502.
        Items g{{"ModuleType", "502"}, {"HeadType1", "4"}, {"StageType1", "2"}, {"Nest1", "N"}};
        for (const auto& [k, v] : general) g[k] = v;
        testjob::JobBuilder b;
        // The kind-15 MODEL_LIST block maps model ZX to type ZEP; the line config reads it back
        // below under the name "ZX".
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "4"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        // The merged map becomes the single record of the module's GENERAL section.
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {{g.begin(), g.end()}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        std::vector<testjob::Record> avail;
        // FEEDERAVAIL gets one record for each set-up record, holding only its FeederName. at()
        // throws if a record has none, but Slot always sets one.
        for (const testjob::Record& s : setup) avail.push_back({{"FeederName", s.at("FeederName")}});
        // Without feeder records neither feeder section is written, and no feeder data are created
        // further down.
        if (!setup.empty()) {
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        }
        std::string error;
        // A failed ASSERT here returns only from Build, not from the calling test.
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(0);
        // The unit singletons outlive a test, so each is cleared before it is filled again.
        line->ClearInsideData();
        line->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e);
        module = CUnitCoreModuleData::GetInstance(0);
        module->Init();
        module->ClearInsideData();
        ASSERT_EQ(StepAnswer::Done, module->CreateModuleData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
        feeders = CUnitCoreFeederData::GetInstance(0);
        feeders->Init();
        feeders->ClearInsideData();
        if (!setup.empty()) {
            // If the feeder data fail, the error code is printed in hex.
            ASSERT_EQ(1, feeders->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
            int16_t count = 0;
            feeders->GetProgFeederCnt(&count, &e);
            // Every programmed feeder starts on part-number index 0, the first row filled later.
            // Tests that need a second part move a feeder to it themselves, as
            // TraySetSizeWithAPartnerSlot does.
            for (int16_t i = 0; i < count; ++i) feeders->SetPrgdFdrPrtNumIndex(i, 0, &e);
        }
        // Findings raised while building are dropped, so a test sees only those of its own check.
        found.clear();
    }
    // Reads the block of this kind and name and makes a data handle for the sub name. A failed
    // step is a non-fatal EXPECT, so the test goes on with whatever handle was returned.
    static int32_t Data(int kind, const char* block, const char* subName)
    {
        int32_t b = 0, data = 0;
        ErrRec e;
        EXPECT_EQ(1, JobIfReadBlock(-1, kind, block, subName, &b, &e));
        EXPECT_EQ(1, JobIfLocalCreateData(b, &data, &e));
        return data;
    }
    // One feeder record of the set-up.
    static testjob::Record Slot(int feederId, const std::string& name, testjob::Record more = {})
    {
        // Id and name always take the arguments. emplace keeps any value already given in more, so
        // defaults apply only to fields the caller left out.
        more["FeederId"] = std::to_string(feederId);
        more["FeederName"] = name;
        more.emplace("PartNumber", "P1");
        more.emplace("SlotAvailable", "1");
        more.emplace("Skip", "0");
        // RefList follows from the id: 11001 gives "110011".
        more.emplace("RefList", std::to_string(feederId * 10 + 1));
        return more;
    }
    // One part number P1 with shape S1 and package K1.
    void OnePart(const partfill::Shape& shape, const partfill::Package& package, partfill::PartNum part = {})
    {
        // A part number given by the caller stays; without one it is P1. Its shape and package
        // names and indexes are forced to S1, K1 and 0, so the part always points at the single
        // shape and package filled below.
        part.PartNum = part.PartNum.empty() ? "P1" : part.PartNum;
        part.ShapeName = "S1";
        part.PackageName = "K1";
        part.ShapeIndex = 0;
        part.PackageIndex = 0;
        partfill::Shape s = shape;
        s.ShapeName = "S1";
        partfill::Package k = package;
        k.PackageName = "K1";
        partfill::SetShapes({s});
        partfill::SetPackages({k});
        partfill::SetPartNums({part});
    }
    // These accessors return references to instance-0 records, so a test can change a field after
    // the fill and before the check.
    PartShapeRec& Shape(int16_t i = 0) { return *CUnitCorePartShape::GetInstance(0)->MutableRecord(i); }
    PackageRec& Package(int i = 0) { return *CUnitCorePartPackage::GetInstance(0)->MutableRecord(i); }
    PartNumRec& Part(int i = 0) { return *CUnitCorePartNum::GetInstance(0)->MutableRecord(i); }
    ModuleRec& Module() { return *module->RecordForTest(); }
    // The codes of the recorded findings, in the order they were reported.
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }

    CUnitCoreModuleData* module = nullptr;
    CUnitCoreFeederData* feeders = nullptr;
    std::vector<Reported> found;
    // The error record that tests pass to the checks.
    ErrRec rec;
};

}  // namespace partcheckfix
