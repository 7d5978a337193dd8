// The report composer: counts a finding and hands it to its family.
#include "CDataCheckEngine.h"
#include "ReportFamily.h"

int CDataCheckEngine::ComposeErrorReport(ErrRec* rec, ReportParams params)
{
    if (m_observer && rec) m_observer(*rec, params, m_observerContext);
    ++m_moduleErrors;
    ++m_runErrors;
    return WriteFamilyReport(*this, rec, params);
}

void CDataCheckEngine::TakeBackError()
{
    --m_moduleErrors;
    --m_runErrors;
}
