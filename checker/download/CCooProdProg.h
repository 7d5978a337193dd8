// The production program of a job area: downloads a module's share of a job
// into the area's data units and runs the check chain.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CCooProdProg {
public:
    static constexpr int kJobAreas = 3;
    // The program of a job area (0 to 2), created on first use; null otherwise.
    static CCooProdProg* GetInstance(int area);
    static void DeleteAll();

    int Init();
    int DownloadCurrentProg(int16_t traceId, const char* jobName, const char* revision, int16_t side,
                            int16_t groupFlag, const char* groupName, const char* modelName, int retryOpen,
                            ErrRec* rec);
    int ClearCurrentProg(int16_t traceId, ErrRec* rec, int clearInfo);
    int GetProgDownloaded(int* out, ErrRec* rec);

private:
    explicit CCooProdProg(int area) : m_area(area) {}
    int m_area;
    int32_t m_downloaded = 0;
};
