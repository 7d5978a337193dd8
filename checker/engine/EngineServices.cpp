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

const JobContext& CurrentJobContext() { return CDataCheckEngine::GetInstance()->Context(); }
