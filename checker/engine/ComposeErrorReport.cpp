// The report composer: counts a finding and hands it to its family's writer.
#include <cstring>

#include "CDataCheckEngine.h"

namespace {

using Dispatcher = int (CDataCheckEngine::*)(ErrRec*, ReportParams);

struct FamilyRow {
    uint32_t family;  // ErrCode & 0xFF00
    Dispatcher dispatcher;
};

// Families whose writers exist; a code of any other family prints nothing.
const FamilyRow kFamilies[] = {
    {0x2100, &CDataCheckEngine::WriteJobReport},
    {0x5400, &CDataCheckEngine::WriteModuleReport},
};

// Top 12 bits of the codes that go to the multi-lane writer.
const uint32_t kScenarioPrefixes[] = {0x90100000, 0x93C00000, 0x81300000, 0x83C00000, 0x85700000};

}  // namespace

int CDataCheckEngine::ComposeErrorReport(ErrRec* rec, ReportParams params)
{
    ++m_moduleErrors;
    ++m_runErrors;
    const uint32_t code = rec ? rec->ErrCode : 0;
    for (uint32_t prefix : kScenarioPrefixes)
        if ((code & 0xFFF00000u) == prefix) return WriteScenarioReport(rec, params);
    const uint32_t family = code & 0xFF00u;
    for (const FamilyRow& f : kFamilies)
        if (f.family == family) return (this->*f.dispatcher)(rec, params);
    return static_cast<int>(family);
}

void CDataCheckEngine::TakeBackError()
{
    --m_moduleErrors;
    --m_runErrors;
}

void CDataCheckEngine::SetContext(const CheckJobInfo& job)
{
    auto copy = [](char (&dst)[128], const char (&src)[128]) {
        std::memcpy(dst, src, sizeof dst);
        dst[sizeof dst - 1] = '\0';
    };
    copy(m_context.JobName, job.JobName);
    copy(m_context.Revision, job.Revision);
    m_context.Side = job.Side;
    m_context.GroupFlag = job.GroupFlag;
    if (job.GroupFlag != 0) copy(m_context.GroupName, job.GroupName);
    else m_context.GroupName[0] = '\0';
    copy(m_context.ModelName, job.ModelName);
    copy(m_context.LineName, job.LineName);
    m_context.SourceKind = job.SourceKind;
}

// The multi-lane writers come with the checks across job areas.
int CDataCheckEngine::WriteScenarioReport(ErrRec*, ReportParams) { return 0; }
