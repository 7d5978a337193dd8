// The fixture of the part unit tests: the nozzle fixture's findings and
// traces, a job built by the job builder, read in host mode or through the
// job-server fake.
#pragma once
#include <string>

#include "../nozzle/NozzleFixture.h"
#include "FakeJobServer.h"
#include "JobBuilder.h"

class PartUnitTest : public NozzleUnitTest {
protected:
    void Load(const testjob::JobBuilder& job)
    {
        std::string error;
        ASSERT_TRUE(job.LoadInto(store, &error)) << error;
        seen.clear();
    }
    // Serves the job through the job-server fake from now on.
    void UseJobServer()
    {
        fakejob::S() = {};
        fakejob::S().store = &store;
        SetKncJobApi(fakejob::Api());
        SetJobSource(0, JOB_SOURCE_SERVER);
    }
    // The codes seen, in order.
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> out;
        for (const Reported& f : seen) out.push_back(f.code);
        return out;
    }
};
