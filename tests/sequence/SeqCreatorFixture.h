// The fixture of the sequence-unit tests that read a job through the
// sequence-data creator: every built unit bound to unit index 0, module 1
// under check, and the findings reported since the last download.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../device/DeviceFixture.h"
#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCreSeqData.h"
#include "CDataCheckEngine.h"
#include "DataUnits.h"
#include "FindingRecorder.h"

namespace seqtest {

using Params = std::vector<std::string>;

using testhost::Reported;

class SeqCreatorTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        for (const DataUnitRow& u : kDataUnits)
            u.bind(0);
        config = CCooCoreCreMachineConfig::GetInstance(0);
        creator = CCooCoreCreSeqData::GetInstance(0);
        ASSERT_NE(nullptr, config);
        ASSERT_NE(nullptr, creator);
        config->Init();
        creator->Init();
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        testhost::Clear();
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        creator->ClearSeqData();
        DeviceUnitTest::TearDown();
    }

    // The job's machine configuration and sequence data (model "ZX"); the
    // findings of the sequence data only.
    StepAnswer Download(const testjob::JobBuilder& job)
    {
        std::string error;
        EXPECT_TRUE(job.LoadInto(store, &error)) << error;
        creator->ClearSeqData();
        config->ClearMachineConfig();
        ErrRec e;
        config->CreateMachineConfig(0, -1, 0, "ZX", &e);
        found.clear();
        rec = {};
        return creator->CreateSeqData(0, -1, 0, "ZX", &rec);
    }

    std::vector<Reported> Of(uint32_t code) const
    {
        std::vector<Reported> out;
        for (const Reported& f : found)
            if (f.code == code) out.push_back(f);
        return out;
    }
    std::string Codes() const
    {
        std::string s;
        for (const Reported& f : found) s += " " + std::to_string(f.code);
        return s;
    }

    CCooCoreCreMachineConfig* config = nullptr;
    CCooCoreCreSeqData* creator = nullptr;
    std::vector<Reported> found;
    ErrRec rec;
};

}  // namespace seqtest
