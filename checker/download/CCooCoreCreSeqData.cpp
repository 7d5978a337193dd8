#include "CCooCoreCreSeqData.h"

#include "ChkTrace.h"
#include "DownloadSteps.h"

// The sequence units come later: until then nothing is bound and nothing read.
int CCooCoreCreSeqData::Init() { return 1; }

StepAnswer CCooCoreCreSeqData::CreateSeqData(int16_t traceId, int32_t, int16_t, const char*, ErrRec*)
{
    ChkTraceStart(m_traceHandle, traceId, "CreateSeqData PrgSt");
    TraceSkippedStep("CreateSeqData");
    ChkTraceReturn(m_traceHandle, traceId, "CreateSeqData PrgOK");
    return StepAnswer::Done;
}

void CCooCoreCreSeqData::ClearSeqData() { TraceSkippedStep("ClearSeqData"); }
