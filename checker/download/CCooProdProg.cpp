/*
 * Each job area's production program forwards its calls to the core program of a unit index
 * derived from the area and the side selector's side. GetInstance makes one program per area on
 * first use. Init binds the selector, sets it to 0, initialises that core, spreads the side to
 * every front and installs the job-access hooks. m_busy is raised around downloads and block
 * updates, so a block update that arrives during either is refused.
 */
#include "CCooProdProg.h"

#include <string>

#include "Creators.h"
#include "CEntCoreProgInfoData.h"
#include "CEntProgInfoData.h"
#include "CJobAreaManager.h"
#include "ProdProgView.h"
#include "ChkTrace.h"
#include "CUnitFeederData.h"
#include "JobAccess.h"
#include "VaJobAccess.h"
#include "UnitFront.h"
#include "Findings.h"

namespace {

// The job-access layer's question: side and model of the job that a job
// area's program downloads (none before a download).
bool DownloadedJobOf(int jobArea, int16_t& side, std::string& model)
{
    // Uses Existing rather than GetInstance, so asking never creates a core; the job name,
    // revision, group and flag are read, but only side and model are handed back.
    if (!IsValidJobArea(jobArea)) return false;
    CCooCoreProdProg* core = CCooCoreProdProg::Existing(GetUnitIndex(jobArea, 0));
    if (!core) return false;
    char name[CEntCoreProgInfoData::kNameSize], revision[CEntCoreProgInfoData::kRevisionSize];
    char group[CEntCoreProgInfoData::kGroupSize], mdl[CEntCoreProgInfoData::kModelSize];
    int16_t s = 0, flag = 0;
    ErrRec rec;
    if (!core->GetDownloadJobInfo(name, revision, &s, &flag, group, mdl, &rec)) return false;
    side = s;
    model = mdl;
    return true;
}

}  // namespace

CCooProdProg::CCooProdProg(int area) : BCooProdProg("CCooProdProg", area, kCooTraceComponent, 0) {}

CCooProdProg* CCooProdProg::GetInstance(int area)
{
    // Accepts only areas that pass IsValidJobArea and lie below kJobAreas; any other area is
    // traced, reported and answered with null.
    if (!IsValidJobArea(area) || area >= kJobAreas) {
        ChkTraceInt("JobArea is indefinite!", area);
        ReportSystemError(0xEB000B, Finding::JobInternalError, "CCooProdProg", "GetInstance", SYSERR_EXCEPTION, 363);
        return nullptr;
    }
    return Table::Get(area, "CCooProdProg", Finding::JobInternalError, 386, DRamPhase::Objects, area);
}

void CCooProdProg::DeleteAll()
{
    // The area programs go first, then the creators' objects, the cores and both kinds of
    // information record.
    Table::DeleteAll();
    for (const CreatorRow& creator : kCreators) creator.deleteAll();
    CCooCoreProdProg::DeleteAll();
    CEntProgInfoData::DeleteAll();
    CEntCoreProgInfoData::DeleteAll();
}

// Without a selector the side is 0.
int16_t CCooProdProg::Side() const { return m_sideSelector ? m_sideSelector->GetSide() : 0; }

CCooCoreProdProg* CCooProdProg::GetCore(int which) const
{
    const int16_t side = Side();
    // A which of 0 takes the current side and any other value takes 1 - side; with side 0,
    // GetCore(1) gives the unit index of side 1.
    return CCooCoreProdProg::GetInstance(GetUnitIndex(m_index, which == 0 ? side : static_cast<int16_t>(1 - side)));
}

int CCooProdProg::Init()
{
    m_sideSelector = CEntProgInfoData::GetInstance(m_index);
    if (m_sideSelector) m_sideSelector->SetSide(0);
    m_busy = 0;
    if (CCooCoreProdProg* core = GetCore()) core->Init();
    SetSide();
    // The hooks are shared by all areas, and every Init installs the same functions.
    GetJobAccessHooks().downloadJob = &DownloadedJobOf;
    GetJobAccessHooks().setVaArchiveSource = &SetVaArchiveSource;
    InstallFeederJobAccessHooks();
    return 1;
}

void CCooProdProg::SetSide()
{
    const int16_t side = Side();
    for (const CreatorRow& creator : kCreators) creator.setSide(m_index, side);
    SetSideOfFronts(m_index, side);
}

int CCooProdProg::IsProgLoaded()
{
    CCooCoreProdProg* core = GetCore();
    return core ? core->IsProgLoaded() : 0;
}

int CCooProdProg::UpdateJobBlockData(const JobBlockItem* blockList, int32_t number, ErrRec* rec)
{
    ChkTrace3Int("Job:UpdateJobBlockData", m_index, m_busy, number);
    // A block update during a download or another update is refused before the core is reached,
    // with the scenario error set in rec.
    if (m_busy) {
        SetScenarioErrorKeepUnit(0x8637, 0, rec);
        return 0;
    }
    CCooCoreProdProg* core = GetCore();
    if (!core) return 0;
    m_busy = 1;
    // number is only traced; the core always gets 0.
    const int r = core->UpdateJobBlockData(blockList, 0, rec);
    m_busy = 0;
    return r;
}

int CCooProdProg::DownloadCurrentProg(int16_t traceId, const char* jobName, const char* revision, int16_t side,
                                      int16_t groupFlag, const char* groupName, const char* modelName, int retryOpen,
                                      ErrRec* rec)
{
    ChkTrace("DownloadCurrentProg");
    CCooCoreProdProg* core = GetCore();
    if (!core) return 0;
    m_busy = 1;
    const int r =
        core->DownloadCurrentProg(traceId, jobName, revision, side, groupFlag, groupName, modelName, retryOpen, rec);
    // Lowered whether or not the download succeeded.
    m_busy = 0;
    if (!r) return 0;
    ChkTrace("DownloadCurrentProg OK");
    return 1;
}

int CCooProdProg::ClearCurrentProg(int16_t traceId, ErrRec* rec, int clearInfo)
{
    CCooCoreProdProg* core = GetCore();
    return core ? core->ClearCurrentProg(traceId, rec, clearInfo) : 0;
}

int CCooProdProg::GetProgJobName(char* out, ErrRec* rec)
{
    CCooCoreProdProg* core = GetCore();
    return core ? core->GetProgJobName(out, rec) : 0;
}

int CCooProdProg::GetProgRevision(char* out, ErrRec* rec)
{
    CCooCoreProdProg* core = GetCore();
    return core ? core->GetProgRevision(out, rec) : 0;
}

int CCooProdProg::GetProgDownloaded(int* out, ErrRec* rec)
{
    CCooCoreProdProg* core = GetCore();
    return core ? core->GetProgDownloaded(out, rec) : 0;
}

bool BindAreaProg(int area) { return CCooProdProg::GetInstance(area) != nullptr; }

// Precondition for these three: area must be one that GetInstance accepts, since its result is
// used without a null test.
int AreaProgDownloaded(int area, int* out, ErrRec* rec) { return CCooProdProg::GetInstance(area)->GetProgDownloaded(out, rec); }

int AreaProgJobName(int area, char* out, ErrRec* rec) { return CCooProdProg::GetInstance(area)->GetProgJobName(out, rec); }

int AreaProgRevision(int area, char* out, ErrRec* rec) { return CCooProdProg::GetInstance(area)->GetProgRevision(out, rec); }
