#include "EngineServices.h"

#include "CDataCheckEngine.h"
#include "JobContext.h"

void RaiseErrorReport(ErrRec* rec, ReportParams params)
{
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->ComposeErrorReport(rec, params);
}

void GetEngineModuleNo(int* out)
{
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->GetCurrentModuleNo(out);
}

void GetEnginePairShiftPos(int unitIndex, int* code)
{
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->PairShiftPos(unitIndex, code);
}

const JobContext& CurrentJobContext() { return CDataCheckEngine::GetInstance()->Context(); }

int EngineIsNotLastCheckedJob(int jobArea)
{
    CDataCheckEngine* engine = CDataCheckEngine::GetInstance();
    return engine ? engine->IsNotLastCheckedJob(jobArea) : 0;
}

void EnginePrintOkIfNoError()
{
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->PrintOkIfNoError();
}

void EngineStartLaneComparisons()
{
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) {
        engine->ResetModuleErrorCount();
        engine->PrintMultiProdCheckTitle();
    }
}

int EngineIsCancel()
{
    CDataCheckEngine* engine = CDataCheckEngine::GetInstance();
    BDataCheckIF* itf = engine ? engine->Interface() : nullptr;
    return itf ? itf->IsCancel() : 0;
}
