// The production program of a job area: the check engine's entry to the
// download of a module's share of a job into the area's data units. Every
// call goes to the core of the area's side 0 (unit index job area x 2).
#pragma once
#include <cstdint>

#include "BCooProdProg.h"
#include "CCooCoreProdProg.h"
#include "CJobAreaManager.h"
#include "DRamInstance.h"

class CEntProgInfoData;

class CCooProdProg : public BCooProdProg {
public:
    static constexpr int kJobAreas = CJobAreaManager::kJobAreas;

    // The program of a job area 0 to 2, made on first use; for any other area
    // "JobArea is indefinite!", the 0xEB000B exception block and null.
    static CCooProdProg* GetInstance(int area);
    // Destroys the programs, their cores, the creators and their fronts and
    // the program information records (the engine's Terminate).
    static void DeleteAll();

    // Side selector to 0, core Init, side 0 on every front of the area; the
    // job-access layer then asks the area's core for the downloaded job.
    int Init() override;
    virtual int IsProgLoaded();
    virtual int UpdateJobBlockData(const JobBlockItem* blockList, int32_t number, ErrRec* rec);

    // 1 when the job was downloaded and its checks ran; 0 ends the run, with
    // 0x8637 added to the high half of ErrCode.
    int DownloadCurrentProg(int16_t traceId, const char* jobName, const char* revision, int16_t side,
                            int16_t groupFlag, const char* groupName, const char* modelName, int retryOpen,
                            ErrRec* rec);
    int ClearCurrentProg(int16_t traceId, ErrRec* rec, int clearInfo);
    int GetProgJobName(char* out, ErrRec* rec);
    int GetProgRevision(char* out, ErrRec* rec);
    int GetProgDownloaded(int* out, ErrRec* rec);
    // The selector's side on every creator front and every unit front.
    void SetSide();
    // which 0: the core of the current side; 1: of the other side.
    CCooCoreProdProg* GetCore(int which = 0) const;
    int32_t IsBusy() const { return m_busy; }

private:
    template <class, int> friend class DRamInstanceTable;
    using Table = DRamInstanceTable<CCooProdProg, kJobAreas>;
    explicit CCooProdProg(int area);

    int16_t Side() const;

    CEntProgInfoData* m_sideSelector = nullptr;
    int32_t m_busy = 0;
};
