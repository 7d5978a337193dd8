// The fixture of the nozzle and nest unit tests: units reading job area 0
// from the test host's store, the findings seen by the report composer
// (code, sub code, parameters) and trace lines since a mark.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "DRamTestSupport.h"
#include "FindingRecorder.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "TestHost.h"
#include "UnitReadFixture.h"

using testhost::Reported;

using Findings = std::vector<Reported>;

class NozzleUnitTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        testhost::RecordFindings(seen);
    }
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        UnitReadTest::TearDown();
    }
    // Replaces the job by one machine-configuration block with these sections.
    void LoadSections(const std::string& sections)
    {
        std::string error;
        ASSERT_TRUE(testjob::LoadBlocks(store, R"({"kind": 17, "name": "ZX", "sections": {)" + sections + "}}",
                                        &error))
            << error;
        seen.clear();
        traceFrom = dramtest::TraceBodies().size();
    }
    using UnitReadTest::Data;
    static int32_t Data() { return Data(17, "ZX", "MACHINECONFIG"); }
    // The next download empties the program area.
    static void NextDownload()
    {
        ErrRec e;
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->DeletePool(&e));
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->CreatePool(&e));
    }
    // The engine's number of the module under check, as a run leaves it.
    void SetModuleNo(int n)
    {
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = static_cast<int16_t>(n);
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        int got = 0;
        engine->GetCurrentModuleNo(&got);
        ASSERT_EQ(n, got);
        testhost::Clear();
    }
    int Traced(const std::string& line) const
    {
        auto all = dramtest::TraceBodies();
        int n = 0;
        for (size_t i = traceFrom; i < all.size(); ++i) n += all[i] == line;
        return n;
    }

    Findings seen;
    size_t traceFrom = 0;
};
