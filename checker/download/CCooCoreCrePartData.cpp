#include "CCooCoreCrePartData.h"

#include "ChkTrace.h"
#include "CreatorPartShapes.h"
#include "DownloadSteps.h"

// The part units come later: until then nothing is bound and nothing read.
int CCooCoreCrePartData::Init() { return 1; }

StepAnswer CCooCoreCrePartData::CreatePartData(int16_t traceId, int32_t job, ErrRec* rec)
{
    ChkTraceStart(m_traceHandle, traceId, "CreatePartData PrgSt");
    TraceSkippedStep("CreatePartData");
    if (!PriPrtShpDt(*this, job, rec)) return ChkTrace("CreatePartData ERR2"), StepAnswer::Failed;
    ChkTraceReturn(m_traceHandle, traceId, "CreatePartData PrgOK");
    return StepAnswer::Done;
}

void CCooCoreCrePartData::ClearPartData() { TraceSkippedStep("ClearPartData"); }
