// The report composer: counts a finding and hands it to its family.
#include "CDataCheckEngine.h"
#include "KncJobApi.h"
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
    const KncJobLoss& loss = KncJobSourceLoss();
    if (loss.lost) {
        // A report of the failure carries its job-access status as detail.
        const bool reportsLoss = rec && (rec->SubErrCode & 0xFF) == (loss.failure.ErrCode & 0xFF);
        if (loss.reported || !reportsLoss) {
            ErrClear(rec);
            return 1;
        }
        KncJobNoteLossReported();
    }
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
