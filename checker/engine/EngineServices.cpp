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
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->CheckPairedLineModuleMix(unitIndex, code);
}

const JobContext& CurrentJobContext() { return CDataCheckEngine::GetInstance()->Context(); }
