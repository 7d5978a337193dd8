// A checker ready for a data unit to read job area 0 from the host: trace in
// memory, job access reset to the host source, program area 0 created, the
// test's job store served. Tear-down drops the store and any job-data client.
#pragma once
#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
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

    // Local data of a block, as the creators make it.
    static int32_t Data(int kind, const char* block, const char* subName)
    {
        int32_t b = 0;
        int32_t data = 0;
        ErrRec e;
        EXPECT_EQ(1, JobIfReadBlock(-1, kind, block, subName, &b, &e));
        EXPECT_EQ(1, JobIfLocalCreateData(b, &data, &e));
        return data;
    }
    // The module under check is module 1, as a run leaves it.
    void CheckModuleOne()
    {
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        engine->RunModuleList(&ex, &e);
    }
    // Line "ZX" of the loaded job read into the line-configuration unit and
    // its module 1 into the module unit (*module).
    static void ReadLineAndModule(CUnitCoreModuleData** module)
    {
        ErrRec e;
        CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(0);
        line->ClearInsideData();
        line->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e);
        *module = CUnitCoreModuleData::GetInstance(0);
        (*module)->Init();
        (*module)->ClearInsideData();
        ASSERT_EQ(StepAnswer::Done, (*module)->CreateModuleData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
    }

    zep::host::JobStore store;
};

}  // namespace testhost
