// The report composer: counts a finding and hands it to its family.
#include "CDataCheckEngine.h"
#include "ReportFamily.h"

#include <utility>

namespace {
CDataCheckEngine::ReportObserver& Observer()
{
    static CDataCheckEngine::ReportObserver observer;
    return observer;
}
}  // namespace

void CDataCheckEngine::SetReportObserver(ReportObserver observer) { Observer() = std::move(observer); }

int CDataCheckEngine::ComposeErrorReport(ErrRec* rec, ReportParams params)
{
    if (Observer() && rec) Observer()(*rec, params);
    ++m_moduleErrors;
    ++m_runErrors;
    return WriteFamilyReport(*this, rec, params);
}

void CDataCheckEngine::TakeBackError()
{
    --m_moduleErrors;
    --m_runErrors;
}
