// A checker ready for a data unit to read job area 0 from the host: trace in
// memory, job access reset to the host source, program area 0 created, the
// test's job store served. Tear-down drops the store and any job-data client.
#pragma once
#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "JobAccess.h"
#include "JobStore.h"
#include "KncJobApi.h"

namespace testhost {

class UnitReadTest : public CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        GetJobAccessHooks() = {};
        JobAccessReset();
        SetJobSource(0, JOB_SOURCE_HOST);
        ErrRec e;
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->CreatePool(&e));
        SetStore(&store);
    }
    void TearDown() override
    {
        SetKncJobApi({});
        SetStore(nullptr);
        JobAccessReset();
        IgnoreRangeCheck = 0;
        CheckerTest::TearDown();
    }

    zep::host::JobStore store;
};

}  // namespace testhost
