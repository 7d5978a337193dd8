// Production program front. The download builds no units yet: a job is taken
// as downloaded and its (empty) check chain as passed.
#include "CCooProdProg.h"

#include <new>

#include "ChkTrace.h"

namespace {
CCooProdProg* g_programs[CCooProdProg::kJobAreas] = {};
}

CCooProdProg* CCooProdProg::GetInstance(int area)
{
    if (area < 0 || area >= kJobAreas) {
        ChkTraceInt("JobArea is indefinite!", area);
        ReportSystemError(0xEB000B, 0x2101, "CCooProdProg", "GetInstance", SYSERR_EXCEPTION, 363);
        return nullptr;
    }
    if (!g_programs[area]) {
        g_programs[area] = new (std::nothrow) CCooProdProg(area);
        if (!g_programs[area])
            ReportSystemError(0xEB000B, 0x2101, "CCooProdProg", "GetInstance", SYSERR_EXCEPTION, 386);
    }
    return g_programs[area];
}

void CCooProdProg::DeleteAll()
{
    for (CCooProdProg*& p : g_programs) {
        delete p;
        p = nullptr;
    }
}

int CCooProdProg::Init()
{
    m_downloaded = 0;
    return 1;
}

int CCooProdProg::DownloadCurrentProg(int16_t, const char*, const char*, int16_t, int16_t, const char*,
                                      const char*, int, ErrRec* rec)
{
    ChkTrace("DownloadCurrentProg");
    ErrClear(rec);
    m_downloaded = 1;
    ChkTrace("DownloadCurrentProg OK");
    return 1;
}

int CCooProdProg::ClearCurrentProg(int16_t, ErrRec* rec, int)
{
    ErrClear(rec);
    m_downloaded = 0;
    return 1;
}

int CCooProdProg::GetProgDownloaded(int* out, ErrRec* rec)
{
    if (!out) {
        ErrSet(rec, 0xEB0001, 0);
        ReportNullError(0, "CCooProdProg", "GetProgDownloaded", __LINE__);
        return 0;
    }
    *out = m_downloaded;
    return 1;
}
