// Job area 0 read as module 1 of a line: the model list, the machine's
// GENERAL and PROCESS sections and the module's own over a clean kind-2
// module, read into the line-configuration and module units. The report
// observer gathers every finding (code, sub code, parameters).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "FindingRecorder.h"
#include "JobBuilder.h"
#include "UnitReadFixture.h"

namespace testmodule {

using Items = std::map<std::string, std::string>;

using testhost::Reported;

class ModuleJobTest : public testhost::UnitReadTest {
protected:
    explicit ModuleJobTest(const char* nullText = "") : m_nullText(nullText) {}

    void SetUp() override
    {
        UnitReadTest::SetUp();
        CheckModuleOne();
        testhost::RecordFindings(found, m_nullText);
    }
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        UnitReadTest::TearDown();
    }

    // The line "ZX" of lineType with module 1 of a line of four: general and
    // process items over the clean module's.
    static testjob::JobBuilder ModuleJob(const Items& general, const Items& process = {},
                                         const char* lineType = "ZEP")
    {
        Items g{{"ModuleType", "502"}, {"HeadType1", "4"}, {"StageType1", "2"}, {"Nest1", "N"}};
        for (const auto& [k, v] : general) g[k] = v;
        Items p{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}};
        for (const auto& [k, v] : process) p[k] = v;
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", lineType}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "4"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {{g.begin(), g.end()}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS", {{p.begin(), p.end()}});
        return b;
    }

    // Loads the job and reads the line configuration and module 1; unit is
    // the module unit after it.
    void LoadModule(testjob::JobBuilder& b)
    {
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(ReadLineAndModule(&unit));
    }

    ModuleRec& R() { return *unit->RecordForTest(); }
    std::vector<uint32_t> FoundCodes() const
    {
        return testhost::CodesOf(found);
    }

    CUnitCoreModuleData* unit = nullptr;
    std::vector<Reported> found;
    ErrRec rec;

private:
    const char* m_nullText;
};

}  // namespace testmodule
