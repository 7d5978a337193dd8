// The block-update road of the production program: re-reads changed blocks
// of a downloaded job and checks the program again.
#include <cstring>
#include <string>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreProdProg.h"
#include "CEntCoreProgInfoData.h"
#include "CJobFileRead.h"
#include "ChkTrace.h"
#include "DownloadSteps.h"
#include "JobAccess.h"

int CCooCoreProdProg::UpdateJobBlockData(const JobBlockItem* blockList, int32_t, ErrRec* rec)
{
    m_visionSetup = 1;
    return UpdateJob(blockList, rec);
}

int CCooCoreProdProg::UpdateJob(const JobBlockItem* blockList, ErrRec* rec)
{
    CJobFileRead jobFile;
    ChkTrace("Job:Open Job");
    if (!OpenJobFile(jobFile, rec)) {
        ChkTrace("Err Open Job");
        return 0;
    }
    int position = 0;
    for (const JobBlockItem* block = blockList; block; block = block->next, ++position) {
        ChkTrace3Int("Job:Update Block", position, block->number1, block->number2);
        if (!UpdateBlock(jobFile, *block, rec)) {
            ChkTrace("Err Update JobBlock");
            return 0;
        }
    }
    ChkTrace("Job:DataCheck");
    if (!DataCheck(blockList, rec)) {
        ChkTrace("Err DataCheck");
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::PriGetCopyJobName(char* out, size_t size)
{
    if (!m_downloaded || !m_progInfo || m_progInfo->JobName[0] == '\0' || size == 0) return 0;
    const std::string copy = std::string(m_progInfo->Side == 1 ? "#K#E#L#O#B#" : "#K#E#L#O#T#") +
                             std::string(m_progInfo->JobName, strnlen(m_progInfo->JobName, sizeof m_progInfo->JobName));
    const size_t n = copy.size() < size - 1 ? copy.size() : size - 1;
    std::memcpy(out, copy.data(), n);
    out[n] = '\0';
    return 1;
}

int CCooCoreProdProg::OpenJobFile(CJobFileRead& jobFile, ErrRec* rec)
{
    char copyName[64] = {};
    if (!PriGetCopyJobName(copyName, sizeof copyName)) {
        ChkTrace("ProgInfo Err");
        return 0;
    }
    const CEntCoreProgInfoData& info = *m_progInfo;
    if (JobIfOpen(0, 2, 1, copyName, info.Revision, info.GroupFlag, info.GroupName, &jobFile.handle, &jobFile.record,
                  m_index)) {
        jobFile.open = 1;
        return 1;
    }
    ChkTrace(copyName);
    ChkTrace(info.Revision);
    ChkTraceInt(info.GroupName, info.GroupFlag);
    ChkTrace("Open Err");
    jobFile.open = 0;
    if (rec) *rec = jobFile.record;
    return 0;
}

int CCooCoreProdProg::UpdateBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    switch (block.type) {
    case JobBlockItem::kMachineConfig: return UpdateMachineConfigBlock(jobFile, block, rec);
    case JobBlockItem::kPartShape: return UpdatePartShapeBlock(jobFile, block, rec);
    case JobBlockItem::kPackage: return UpdatePackageBlock(jobFile, block, rec);
    case JobBlockItem::kPartNumber: return UpdatePartNumberBlock(jobFile, block, rec);
    default: ChkTrace("Err Unknown Block"); return 0;
    }
}

int CCooCoreProdProg::UpdateMachineConfigBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    if (!m_progInfo || std::strncmp(block.name ? block.name : "", m_progInfo->ModelName, 64) != 0) {
        ChkTrace("Err Differ MachineModel");
        return 0;
    }
    if (m_creMachineConfig) m_creMachineConfig->ReturnTrueFourArgs(jobFile.handle, 0, &block, rec);
    if (!PriUpdateNozzleShapeInfo(rec)) {
        ChkTrace("Err Update NozzleShape");
        return 0;
    }
    return 1;
}

// The part-data blocks are read again by the part-data creator's update
// operations, which come with the part units.
int CCooCoreProdProg::UpdatePartShapeBlock(CJobFileRead&, const JobBlockItem&, ErrRec*)
{
    TraceSkippedStep("UpdatePartShapeBlock");
    return 1;
}

int CCooCoreProdProg::UpdatePackageBlock(CJobFileRead&, const JobBlockItem&, ErrRec*)
{
    TraceSkippedStep("UpdatePackageBlock");
    return 1;
}

int CCooCoreProdProg::UpdatePartNumberBlock(CJobFileRead&, const JobBlockItem&, ErrRec*)
{
    TraceSkippedStep("UpdatePartNumberBlock");
    return 1;
}

int CCooCoreProdProg::DataCheck(const JobBlockItem*, ErrRec* rec)
{
    if (!PriDataCheck(0, rec)) {
        ChkTrace("Err DataCheck");
        SetDataCheckResult(1);
        return 0;
    }
    int resultClass = 0;
    if (!ABDataCheck(&resultClass, rec)) {
        ChkTrace("Err ABDataCheck");
        SetDataCheckResult(3);
        return 0;
    }
    ErrClear(rec);
    return 1;
}

int CCooCoreProdProg::ABDataCheck(int* resultClass, ErrRec* rec) { return PriMachineConfigCheck(resultClass, rec); }
