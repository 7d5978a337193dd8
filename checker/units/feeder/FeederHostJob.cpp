// The reference-list instance: made when the job-access layer counts a pair
// module's reference list in host mode, released at the free of list kind 8.
#include <algorithm>

#include "CUnitCoreFeederData.h"
#include "CUnitFeederData.h"
#include "JobAccess.h"
#include "UnitFront.h"

namespace {

// Keeps one CUnitCoreFeederData for host mode, shared by every caller and built lazily.
// GetHostJobInstance creates it on the first call, marks it as the host job, runs Init and
// registers its release with the DRam release list in the Objects phase. A later call with another
// unit index moves the same object to that index and runs Init again, so callers of different
// areas share it in turn. InstallFeederJobAccessHooks wires this into the job-access layer: one
// hook fills a vector with the pair module's sequence ids, the other deletes the instance.
CUnitCoreFeederData* g_hostJob = nullptr;
// Outlives the instance, so the release is registered once even when the instance is recreated
// after a release.
bool g_releaseRegistered = false;

}  // namespace

CUnitCoreFeederData* CUnitCoreFeederData::GetHostJobInstance(int unitIndex)
{
    if (!g_hostJob) {
        g_hostJob = new CUnitCoreFeederData(unitIndex);
        g_hostJob->m_hostJob = true;
        g_hostJob->Init();
        if (!g_releaseRegistered) {
            g_releaseRegistered = true;
            RegisterDRamRelease(&CUnitCoreFeederData::ReleaseHostJobInstance, DRamPhase::Objects);
        }
    } else if (g_hostJob->m_eOwnJobArea != unitIndex) {
        // Only a changed unit index triggers a new Init; asking again for the same index returns
        // the object as it stands.
        g_hostJob->m_eOwnJobArea = unitIndex;
        g_hostJob->Init();
    }
    return g_hostJob;
}

void CUnitCoreFeederData::ReleaseHostJobInstance()
{
    delete g_hostJob;
    // Cleared so that the next GetHostJobInstance builds a fresh object instead of using freed
    // memory.
    g_hostJob = nullptr;
}

bool CUnitCoreFeederData::HostJobInstanceExists() { return g_hostJob != nullptr; }

void InstallFeederJobAccessHooks()
{
    JobAccessHooks& hooks = GetJobAccessHooks();
    hooks.pairModuleSeqTable = [](int jobArea, std::vector<int32_t>& ids, ErrRec* err) {
        CUnitCoreFeederData* unit =
            CUnitCoreFeederData::GetHostJobInstance(GetUnitIndex(jobArea, GetSideOfFronts(jobArea)));
        // If the table cannot be built, the hook answers 0 and leaves ids untouched.
        if (!unit->CreatePairModuleSeqTbl(-2, err)) return 0;
        int16_t total = 0;
        unit->GetProgTotalPlaceSeq(&total, err);
        // The vector is sized to the program's total, capped at the table size. A total of 0
        // leaves it empty, and the hook then answers 1 without reading the table.
        ids.assign(static_cast<size_t>(std::min<int>(total, CUnitCoreFeederData::kSeqTableSize)), 0);
        return ids.empty() ? 1 : unit->GetPairModuleSeqTbl(ids.data(), err);
    };
    hooks.releaseHostJob = [](int) { CUnitCoreFeederData::ReleaseHostJobInstance(); };
}
