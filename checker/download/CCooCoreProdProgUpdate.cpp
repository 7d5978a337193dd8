// The block-update road of the production program: re-reads changed blocks
// of a downloaded job and checks the program again.
#include <cstring>
#include <string>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCrePartData.h"
#include "CCooCoreProdProg.h"
#include "CEntCoreProgInfoData.h"
#include "CJobFileRead.h"
#include "ChkTrace.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "JobAccess.h"

// Holds m_blockUpdateBusy at 1 only while UpdateJob runs, while m_visionSetup stays 1 afterwards;
// the int32_t argument is not read.
int CCooCoreProdProg::UpdateJobBlockData(const JobBlockItem* blockList, int32_t, ErrRec* rec)
{
    m_visionSetup = 1;
    m_blockUpdateBusy = 1;
    const int updated = UpdateJob(blockList, rec);
    m_blockUpdateBusy = 0;
    return updated;
}

int CCooCoreProdProg::UpdateJob(const JobBlockItem* blockList, ErrRec* rec)
{
    // Its destructor closes the job once it has been opened, so every return below releases the
    // handle, including the error returns.
    CJobFileRead jobFile;
    ChkTrace("Job:Open Job");
    if (!OpenJobFile(jobFile, rec)) {
        ChkTrace("Err Open Job");
        return 0;
    }
    int position = 0;
    // An empty list updates nothing but still reaches DataCheck; the first failing block ends the
    // update, and blocks already re-read stay re-read.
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
    // Gives 0 and leaves out untouched when there is no download, no information record, no job
    // name or no room for the NUL.
    if (!m_downloaded || !m_progInfo || m_progInfo->JobName[0] == '\0' || size == 0) return 0;
    // An 11-character prefix chosen by Side (one for 1, the other for any other value) comes
    // before the job name, which strnlen bounds to its 52-byte field.
    const std::string copy = std::string(m_progInfo->Side == 1 ? "#K#E#L#O#B#" : "#K#E#L#O#T#") +
                             std::string(m_progInfo->JobName, strnlen(m_progInfo->JobName, sizeof m_progInfo->JobName));
    // Copies at most size - 1 characters plus NUL; a 52-character name gives 63 characters, which
    // just fits the 64-byte buffer of OpenJobFile.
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
        // Marks the handle for closing by the reader's destructor.
        jobFile.open = 1;
        return 1;
    }
    ChkTrace(copyName);
    ChkTrace(info.Revision);
    ChkTraceInt(info.GroupName, info.GroupFlag);
    ChkTrace("Open Err");
    jobFile.open = 0;
    // The reader stays closed, and the open's error record goes to the caller when one was given.
    if (rec) *rec = jobFile.record;
    return 0;
}

int CCooCoreProdProg::UpdateBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    // A type outside these four fails the whole update.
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
    // The block's model name must match the downloaded one over at most 64 characters; a null name
    // compares as empty.
    if (!m_progInfo || std::strncmp(block.name ? block.name : "", m_progInfo->ModelName, 64) != 0) {
        ChkTrace("Err Differ MachineModel");
        return 0;
    }
    // The configuration call's answer is not used; only the nozzle shape refresh decides the
    // result.
    if (m_creMachineConfig) m_creMachineConfig->ReturnTrueFourArgs(jobFile.handle, 0, &block, rec);
    if (!PriUpdateNozzleShapeInfo(rec)) {
        ChkTrace("Err Update NozzleShape");
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::UpdatePartShapeBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    // Reset first, so a part number that is not found leaves -1 in the member.
    m_updatedPartNumIndex = -1;
    if (!GetPartNumIdx(block.name, &m_updatedPartNumIndex, rec)) {
        ChkTrace("Err Found PartShape");
        return 0;
    }
    int16_t shape = -1;
    ErrRec own;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    // A missing shape index is not an error: shape stays -1 and the lookup's error goes to the
    // local record, not to rec.
    if (!parts || !parts->GetProgPartShapeIdx(m_updatedPartNumIndex, &shape, &own)) shape = -1;
    if (!m_crePartData || !m_crePartData->UpdatePartShapeData(jobFile.handle, shape, block, rec)) {
        ChkTrace("Err Update PartShapeBlock");
        // Result 1 is recorded only when the data update fails, not when the lookup above fails.
        SetDataCheckResult(1);
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::UpdatePackageBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    int16_t package = -1;
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_index);
    if (!packages || !packages->FindPartPackageIdx(block.name ? block.name : "", &package)) {
        ChkTrace("Err Found Package");
        return 0;
    }
    if (!m_crePartData || !m_crePartData->UpdatePartPackageData(jobFile.handle, package, block, rec)) {
        ChkTrace("Err Update PackageBlock");
        SetDataCheckResult(1);
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::UpdatePartNumberBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec)
{
    m_updatedPartNumIndex = -1;
    uint16_t found = 0;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    if (!parts || !parts->SearchPartNumIdx(block.name ? block.name : "", &found, rec)) {
        ChkTrace("Err Found PartNumber");
        return 0;
    }
    m_updatedPartNumIndex = static_cast<int16_t>(found);
    if (!m_crePartData || !m_crePartData->UpdatePartNumData(jobFile.handle, m_updatedPartNumIndex, block, rec)) {
        ChkTrace("Err Update PartNumberBlock");
        SetDataCheckResult(1);
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::DataCheck(const JobBlockItem*, ErrRec* rec)
{
    // The block list is not read; the recorded result, 1 or 3, tells which of the two stages
    // failed.
    if (!PriDataCheck(0, rec)) {
        ChkTrace("Err DataCheck");
        SetDataCheckResult(1);
        return 0;
    }
    // Filled by the configuration check but not read here.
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
