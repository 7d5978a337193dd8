// The fixture of the device unit tests: a unit reading job area 0 from the
// test host's store, or from the shared job-server fake; trace and report
// counts since a mark.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCorePaintDiameterData.h"
#include "CUnitGroupDeviceData.h"
#include "CUnitLineConfigData.h"
#include "CUnitPaintDiameterData.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "DRamTestSupport.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "FakeJobServer.h"
#include "KncJobApi.h"
#include "UnitReadFixture.h"

// ---- Fixture ----------------------------------------------------------------------

class DeviceUnitTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        fakejob::S() = {};
        Mark();
    }

    // Replaces the job by one with these blocks (JSON list items).
    void Load(const std::string& blocks)
    {
        std::string error;
        ASSERT_TRUE(testjob::LoadBlocks(store, blocks, &error)) << error;
    }
    // Job-server mode on the fake; the local data handle to pass.
    static int32_t UseServer()
    {
        SetKncJobApi(fakejob::Api());
        SetJobSource(0, JOB_SOURCE_SERVER);
        return fakejob::kUnitData;
    }

    void Mark()
    {
        errors = engine->RunErrorCount();
        traceFrom = dramtest::TraceBodies().size();
    }
    int Reports() const { return engine->RunErrorCount() - errors; }
    std::vector<std::string> Trace() const
    {
        auto all = dramtest::TraceBodies();
        return {all.begin() + static_cast<long>(traceFrom), all.end()};
    }
    int Traced(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : Trace()) n += l == line;
        return n;
    }
    // Codes put into the record by SetError or SetUnitError since Mark.
    std::vector<uint32_t> CodesSet() const
    {
        std::vector<uint32_t> out;
        for (const std::string& l : Trace()) {
            for (const char* head : {"New UnitErr:0x", "  ErrCode   = "}) {
                if (l.rfind(head, 0) == 0) out.push_back(static_cast<uint32_t>(std::strtoul(l.c_str() + std::strlen(head), nullptr, 16)));
            }
        }
        return out;
    }

    int errors = 0;
    size_t traceFrom = 0;
};

using Codes = std::vector<uint32_t>;

