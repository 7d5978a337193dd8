/*
 * Downloads a job into the program area of one unit index and answers questions about what was
 * downloaded. DownloadCurrentProg checks the parameters, stores the job's identity in the program
 * information and empties the area. PriPrgDwnLd then opens the job (retrying when asked), runs the
 * creators and the kVisionSteps rows, and closes it; the check chain and the machine-configuration
 * checker run after that. m_downloaded, m_maxResult and m_visionSetup are the state shared by the
 * download, the clearing and the BJobDownloadObject answers. Init must run first, since it binds
 * the program area, creators and program information the other methods use.
 */
#include "CCooCoreProdProg.h"

#include "CMachineConfigChecker.h"
#include "CheckChain.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCrePartData.h"
#include "CCooCoreCreSeqData.h"
#include "CEntCoreProgInfoData.h"
#include "CJobAreaManager.h"
#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "Creators.h"
#include "DataUnits.h"
#include "FixedAnswers.h"
#include "MachineAnswers.h"
#include "ProdProgView.h"
#include "JobAccess.h"
#include "KncJobApi.h"
#include "ModuleRevision.h"
#include "win/Win.h"
#include "zep/KlOsInterface.h"
#include "Findings.h"

namespace {

// kProdErr is added to the upper half of a record's code by PriSetProdErr, kNoSuchJob is compared
// with the lower half after a failed open, and kNullData marks a missing pointer.
constexpr uint32_t kProdErr = 0x8637;
constexpr uint32_t kNoSuchJob = 0x6E33;
constexpr uint32_t kNullData = 0xEB0001;

// A descriptor text, read no further than its field.
std::string Field(const char* text)
{
    // strnlen stops at kDescriptorText, so a text with no NUL in its first 128 bytes comes back as
    // exactly 128 characters; a null text gives an empty string, which the length checks then
    // report.
    return text ? std::string(text, strnlen(text, CCooCoreProdProg::kDescriptorText)) : std::string();
}

// Copies text into a field of size bytes: at most size - 1 characters and a NUL.
void CopyCut(char* out, size_t size, const std::string& text)
{
    // Example: "ABCDEFG" into a 4-byte field gives n = 3, so "ABC" is copied and the remaining
    // byte is zeroed; every byte after the text is zeroed, not only the first. size must be at
    // least 1.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, size - n);
}

// The source is read no further than size bytes, so a field that fills its buffer without a NUL
// stays bounded; the string overload then cuts it to size - 1.
void CopyCut(char* out, size_t size, const char* text) { CopyCut(out, size, std::string(text, strnlen(text, size))); }

// The pause before another job open. A calling thread that is no task of the
// OS layer (a host that checks on another thread than it initialised on)
// cannot sleep there: it is paused directly, without the error box.
void RetryPause(uint32_t ms)
{
    ErrRec sleep;
    // OSSleep returns nonzero after a normal pause. Only an OS_E_SYSTEM failure falls through to
    // the thread sleep, scaled by win::ScaleMs; any other failure returns at once with no pause at
    // all.
    if (OSSleep(ms, &sleep, 0) || sleep.ErrCode != OS_E_SYSTEM) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(win::ScaleMs(ms)));
}

}  // namespace

// Each row pairs a trace name with an adapter and the trace text used on failure. VisionStepOf
// rows pass the job handle on, while VisionStepOfUnits rows drop it and work from the data units
// alone. RunSteps in PriPrgDwnLd4 takes the rows in table order; several rows share one failure
// text.
const CCooCoreProdProg::VisionStep CCooCoreProdProg::kVisionSteps[12] = {
    {"PriVaSetMarkData", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PriVaSetMarkData>,
     "PriPrgDwnLd4 PrgNG2"},
    {"PriSetBSMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriSetBSMarkData>,
     "PriPrgDwnLd4 PrgNG3"},
    {"PriSetGMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriSetGMarkData>,
     "PriPrgDwnLd4 PrgNG4"},
    {"PriVaSetLMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriVaSetLMarkData>,
     "PriPrgDwnLd4 PrgNG4"},
    {"PriSetPartsTop2DInfo", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PriSetPartsTop2DInfo>,
     "PriPrgDwnLd4 PrgNG4-2"},
    {"PriSetEMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriSetEMarkData>,
     "PriPrgDwnLd4 PrgNG4"},
    {"PriSetHMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriSetHMarkData>,
     "PriPrgDwnLd4 PrgNG6"},
    {"PriSetDieUpperVison", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PriSetDieUpperVison>,
     "PriPrgDwnLd4 PrgNG7"},
    {"PriSetTVRPickUpData", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PriSetTVRPickUpData>,
     "PriPrgDwnLd4 PrgNG7-1"},
    {"PriSetTVRCheckDirData", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PriSetTVRCheckDirData>,
     "PriPrgDwnLd4 PrgNG7-2"},
    {"PlaceSeqFMarkSetting", &CCooCoreProdProg::VisionStepOf<&CCooCoreProdProg::PlaceSeqFMarkSetting>,
     "PriPrgDwnLd4 PrgNG9"},
    {"PriSetPlaceMarkData", &CCooCoreProdProg::VisionStepOfUnits<&CCooCoreProdProg::PriSetPlaceMarkData>,
     "PriPrgDwnLd4 PrgNG10"},
};

// ---- Instances --------------------------------------------------------------------

CCooCoreProdProg::CCooCoreProdProg(int unitIndex)
    : BCooProdProg("CCooCoreProdProg", unitIndex, 0x2731, static_cast<uint16_t>(602 + unitIndex))
{
}

// Out-of-range indexes are refused before the table is touched, so Table::Get only ever sees 0 to
// kInstances - 1.
CCooCoreProdProg* CCooCoreProdProg::GetInstance(int unitIndex)
{
    if (unitIndex < 0 || unitIndex >= kInstances) {
        ChkTraceInt("JobArea is indefinite!", unitIndex);
        ReportSystemError(0xEB000B, Finding::JobInternalError, "CCooCoreProdProg", "GetInstance", SYSERR_EXCEPTION, 570);
        return nullptr;
    }
    return Table::Get(unitIndex, "CCooCoreProdProg", Finding::JobInternalError, 602, DRamPhase::Objects, unitIndex);
}

// Only looks an instance up; the free functions at the end use it so that they never create one.
CCooCoreProdProg* CCooCoreProdProg::Existing(int unitIndex) { return Table::Existing(unitIndex); }

void CCooCoreProdProg::DeleteAll() { Table::DeleteAll(); }

int CCooCoreProdProg::Init()
{
    // The machine kind is read first because CPrgAlloc picks the area by index and kind. The data
    // units and creators are bound before the three creator pointers are fetched. Any of those
    // pointers may stay null, and each later use tests them. The result is 1 whatever was found.
    int16_t kind = 0;
    GetMachineKind(0, &kind);
    m_prgArea = CPrgAlloc::GetInstance(m_index, kind);
    BindDataUnits(m_index);
    for (const CreatorRow& creator : kCreators) creator.bind(m_index);
    m_creMachineConfig = CCooCoreCreMachineConfig::Existing(m_index);
    m_crePartData = CCooCoreCrePartData::Existing(m_index);
    m_creSeqData = CCooCoreCreSeqData::Existing(m_index);
    if (CUnitControlDataCheck* options = CUnitControlDataCheck::GetInstance())
        options->GetModeFromIniFile(m_traceHandle);
    m_progInfo = CEntCoreProgInfoData::GetInstance(m_index);
    return 1;
}

// ---- Download ---------------------------------------------------------------------

int CCooCoreProdProg::DownloadCurrentProg(int16_t traceId, const char* jobName, const char* revision, int16_t side,
                                          int16_t groupFlag, const char* groupName, const char* modelName,
                                          int retryOpen, ErrRec* rec)
{
    ChkTraceStart(m_traceHandle, traceId, "DownloadCurrentProg PrgSt");
    // Without a record no error code can be set, so only the null report is made.
    if (!rec) {
        ReportNullError(0, "CCooCoreProdProg", "DownloadCurrentProg", __LINE__);
        return 0;
    }
    if (!jobName || !revision || !m_progInfo) {
        ErrSet(rec, kNullData, 0);
        ReportNullError(0, "CCooCoreProdProg", "DownloadCurrentProg", __LINE__);
        return 0;
    }
    // Every text is read through Field, so the checks and copies below see at most 128 bytes of
    // each; a null groupName or modelName becomes empty.
    const std::string name = Field(jobName), rev = Field(revision), group = Field(groupName),
                      model = Field(modelName);
    // A side or group flag other than 0 or 1 fails here, and the record's code then gets kProdErr
    // in its upper half.
    if (!PriDownloadParamCheck(name.c_str(), rev.c_str(), side, groupFlag, group.c_str(), model.c_str(), rec)) {
        PriSetProdErr(kProdErr, rec);
        return 0;
    }
    // Each download starts with vision setup on and the highest data-check result reset, and
    // m_downloaded stays 0 until every step below has passed. The identity is stored before the
    // area is emptied, so from here on the Get methods already answer with it.
    m_visionSetup = 1;
    m_maxResult = 0;
    CopyCut(m_progInfo->JobName, sizeof m_progInfo->JobName, name);
    CopyCut(m_progInfo->Revision, sizeof m_progInfo->Revision, rev);
    m_progInfo->Side = side;
    m_progInfo->GroupFlag = groupFlag;
    CopyCut(m_progInfo->GroupName, sizeof m_progInfo->GroupName, group);
    CopyCut(m_progInfo->ModelName, sizeof m_progInfo->ModelName, model);
    m_downloaded = 0;

    // Clearing drops the creators' data and remakes the pool, so the new job never mixes with the
    // previous one.
    if (!PriClearPrgArea(rec)) {
        PriSetProdErr(kProdErr, rec);
        ChkTraceReturn(m_traceHandle, traceId, "DownloadCurrentProg PrgNG1");
        return 0;
    }
    const StepAnswer r =
        PriPrgDwnLd(name.c_str(), rev.c_str(), side, groupFlag, group.c_str(), model.c_str(), retryOpen, rec);
    // A module passed through counts as success at once: m_downloaded stays 0, and neither the
    // check chain nor the machine-configuration check runs.
    if (r == StepAnswer::PassThrough) {
        ChkTraceReturn(m_traceHandle, traceId, "DownloadCurrentProg THROUGH");
        return 1;
    }
    // A download whose job source was lost has failed: what it holds was not
    // all read.
    if (r != StepAnswer::Done || KncJobSourceLost() || !PriDataCheck(0, rec)) {
        // Clearing with 0 keeps the stored identity and only resets m_downloaded. The area is
        // cleared into a local record so that rec keeps the download's own error before kProdErr
        // is added.
        ChkTrace("DownloadCurrentProg ERR1");
        ChkTraceReturn(m_traceHandle, traceId, "DownloadCurrentProg PrgNG2");
        PriClearMyCrntPrgData(0);
        ErrRec own;
        PriClearPrgArea(&own);
        PriSetProdErr(kProdErr, rec);
        return 0;
    }
    // done starts at 1, so when no machine-configuration checker exists the call returns without
    // touching it and the download still passes. The job area is m_index / 2: indexes 4 and 5 both
    // give area 2.
    m_downloaded = 1;
    int done = 1, ok = 0;
    PriInstructMachineConfigCheck(m_index / 2, retryOpen, &done, &ok, rec);
    // Only done decides here; ok is not consulted. The identity is wiped too (clearInfo 1) and the
    // area emptied, and unlike the failures above, no kProdErr is added to rec.
    if (done == 0) {
        PriClearMyCrntPrgData(1);
        ErrRec own;
        PriClearPrgArea(&own);
        ChkTrace("DownloadCurrentProg ERR2");
        ChkTraceReturn(m_traceHandle, traceId, "DownloadCurrentProg PrgNG3");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "DownloadCurrentProg PrgOK");
    return 1;
}

void CCooCoreProdProg::PriSetProdErr(uint32_t code, ErrRec* rec)
{
    if (!rec) return;
    // The code is added above the lower 16 bits: a record holding 0x0005 becomes 0x86370005 with
    // kProdErr, and a record that already had upper bits gets the sum.
    rec->ErrCode += code << 16;
    char line[32];
    // The 32-byte buffer holds "ProdErr:" plus at most eight hex digits.
    std::snprintf(line, sizeof line, "ProdErr:%X", static_cast<unsigned>(rec->ErrCode));
    ChkTrace(line);
}

int CCooCoreProdProg::PriDownloadParamCheck(const char* name, const char* revision, int16_t side, int16_t groupFlag,
                                            const char* groupName, const char* model, ErrRec* rec)
{
    ChkTrace("PriDownloadParamCheck PrgSt");
    // A text whose length is outside [1, max] is reported with its length.
    auto lengthCheck = [&](const char* text, size_t max, Finding::Code code, const char* trace) {
        const size_t n = std::strlen(text);
        if (n >= 1 && n <= max) return;
        ErrSet(rec, code, 0);
        ChkTrace(trace);
        const std::string length = std::to_string(n);
        const char* params[] = {length.c_str()};
        ReportErrorNG("PriDownloadParamCheck", 1, params, rec);
    };
    // The limits are name 1 to 51, revision 1 to 11, and group and model 1 to 63 characters. Each
    // is one less than its field in the program information (52, 12, 64 and 64 bytes).
    lengthCheck(name, 51, Finding::JobNameLength, "PriDownloadParamCheck PrgNG1");
    lengthCheck(revision, 11, Finding::JobRevisionLength, "PriDownloadParamCheck PrgNG2");
    if (side != 0 && side != 1) {
        ErrSet(rec, Finding::JobBadSide, 0);
        ChkTrace("PriDownloadParamCheck PrgNG3");
        return 0;
    }
    if (groupFlag != 0 && groupFlag != 1) {
        ErrSet(rec, Finding::JobBadGroupFlag, 0);
        ChkTrace("PriDownloadParamCheck PrgNG4");
        return 0;
    }
    // The group name is checked only when a group is named; with groupFlag 0 it is traced as
    // "Root" instead.
    if (groupFlag == 1) lengthCheck(groupName, 63, Finding::JobGroupNameLength, "PriDownloadParamCheck PrgNG5");
    lengthCheck(model, 63, Finding::JobModelNameLength, "PriDownloadParamCheck PrgNG6");
    ChkTrace("===Name Rev Group ModelName===");
    ChkTrace(name);
    ChkTrace(revision);
    ChkTrace(groupFlag == 0 ? "Root" : groupName);
    ChkTrace(model);
    ChkTrace("PriDownloadParamCheck PrgOK");
    return 1;
}

StepAnswer CCooCoreProdProg::PriPrgDwnLd(const char* name, const char* revision, int16_t side, int16_t groupFlag,
                                         const char* groupName, const char* model, int retryOpen, ErrRec* rec)
{
    ChkTrace("PriPrgDwnLd PrgSt");
    // With groupFlag 1 the job is opened under its group, with upper type 2 and the group name.
    // Otherwise it is opened as a root job, with upper type 1 and no name.
    const int32_t upperType = groupFlag == 1 ? 2 : 1;
    const char* upperName = groupFlag == 1 ? groupName : nullptr;
    ChkTrace("-----MasterJobOpen START!");
    int retries = 0;
    int32_t job = 0;
    int opened = 0;
    for (;;) {
        opened = JobIfOpen(0, 2, 1, name, revision, upperType, upperName, &job, rec, m_index);
        if (opened) break;
        // A job that does not exist is never retried; only the lower 16 bits of the code are
        // compared with kNoSuchJob.
        if ((rec->ErrCode & 0xFFFF) == kNoSuchJob) {
            ChkTrace("MasterJobNothing");
            break;
        }
        // Retries happen only when retryOpen is exactly 1. With kOpenRetries at 12 and
        // kOpenRetryPauseMs at 5000, that is at most 13 opens, with a 5-second pause before each
        // repeat.
        if (retryOpen != 1 || retries >= kOpenRetries) break;
        ++retries;
        RetryPause(kOpenRetryPauseMs);
        ChkTraceInt("-----MasterJobOpen RETRY!", retries);
    }
    ChkTrace("-----JobOpen END!");
    ChkTraceInt("My JobMemoryAea is :", m_index);
    // The report passes name, revision and groupName; groupName is the caller's text even for a
    // root job.
    if (!opened) {
        SetJobApiError("KncJobOpen", 5678, Finding::JobOpenFailed, rec);
        ChkTrace("Job Name:");
        ChkTrace(name);
        ChkTrace("Revision:");
        ChkTrace(revision);
        ChkTraceUInt("UpperType = ", static_cast<uint32_t>(upperType));
        ChkTrace("UpperName:");
        ChkTrace(upperName ? upperName : "Root");
        const char* params[] = {name, revision, groupName};
        ReportErrorNG("PriPrgDwnLd", 3, params, rec);
        return StepAnswer::Failed;
    }
    StepAnswer r = PriPrgDwnLd2(job, side, model, rec);
    // A lost job source turns even a finished creation into a failure, so the vision steps are
    // skipped.
    if (KncJobSourceLost()) r = StepAnswer::Failed;
    int ok4 = 1;
    if (r != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd ERR1");
    } else {
        ok4 = PriPrgDwnLd4(job, rec);
        if (!ok4) ChkTrace("PriPrgDwnLd ERR2");
    }
    // Once opened, the job is closed on every road, failed and passed-through ones included. Its
    // error goes to closeRec so that rec keeps the step's own error.
    ErrRec closeRec;
    const int closed = JobIfClose(job, &closeRec);
    if (r == StepAnswer::PassThrough) return r;
    if (r != StepAnswer::Done || !ok4) {
        ChkTrace("PriPrgDwnLd PrgNG2");
        return StepAnswer::Failed;
    }
    // A failed close after good steps is reported but still returns Done, and the nozzle-shape
    // update is skipped. The close error is written only when rec is still clear.
    if (!closed) {
        if (rec->ErrCode == 0) {
            SetJobApiError("KncJobClose", 5807, Finding::JobCloseFailed, rec, &closeRec);
            ChkTrace("PriPrgDwnLd ERR3");
        }
        ChkTrace("PriPrgDwnLd PrgNG3");
        ReportErrorNGNoArg("PriPrgDwnLd", rec);
        return StepAnswer::Done;
    }
    if (!PriUpdateNozzleShapeInfo(rec)) {
        ChkTrace("PriPrgDwnLd PrgNG4");
        return StepAnswer::Failed;
    }
    ChkTrace("PriPrgDwnLd PrgOK");
    return StepAnswer::Done;
}

StepAnswer CCooCoreProdProg::PriPrgDwnLd2(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    ChkTrace("PriPrgDwnLd2 PrgSt");
    // Machine configuration comes first and may pass the module through; the head type is read
    // only after it succeeds. A missing creator counts as failure.
    const StepAnswer r = m_creMachineConfig
                             ? m_creMachineConfig->CreateMachineConfig(m_traceHandle, job, side, model, rec)
                             : StepAnswer::Failed;
    if (r == StepAnswer::PassThrough) return r;
    if (r != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd2 PrgNG1");
        return StepAnswer::Failed;
    }
    int16_t headType = 0;
    CUnitCoreModuleData* module = UnitOf<CUnitCoreModuleData>(m_index);
    if (!module || !module->GetProgHeadType1(&headType, rec)) {
        ChkTrace("PriPrgDwnLd2 GetHeadType1 Err");
        return StepAnswer::Failed;
    }
    // A multi-tool head takes PriPrgDwnLd2ForWG, which creates sequence data before part data;
    // other heads create part data first.
    if (IsMultiToolHead(headType)) return PriPrgDwnLd2ForWG(job, side, model, rec);
    if (!m_crePartData || m_crePartData->CreatePartData(m_traceHandle, job, rec) != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd2 PrgNG2");
        return StepAnswer::Failed;
    }
    if (!m_creSeqData || m_creSeqData->CreateSeqData(m_traceHandle, job, side, model, rec) != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd2 PrgNG3");
        return StepAnswer::Failed;
    }
    ChkTrace("PriPrgDwnLd2 PrgOK");
    return StepAnswer::Done;
}

StepAnswer CCooCoreProdProg::PriPrgDwnLd2ForWG(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    if (!m_creSeqData || m_creSeqData->CreateSeqData(m_traceHandle, job, side, model, rec) != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd2ForWG PrgNG1");
        return StepAnswer::Failed;
    }
    if (!m_crePartData || m_crePartData->CreatePartData(m_traceHandle, job, rec) != StepAnswer::Done) {
        ChkTrace("PriPrgDwnLd2ForWG PrgNG2");
        return StepAnswer::Failed;
    }
    ChkTrace("PriPrgDwnLd2ForBG PrgOK");
    ChkTrace("PriPrgDwnLd2 PrgOK");
    return StepAnswer::Done;
}

int CCooCoreProdProg::PriPrgDwnLd4(int32_t job, ErrRec* rec)
{
    // Returns 1 only when RunSteps answers Done for the rows of kVisionSteps.
    if (RunSteps(*this, kVisionSteps, job, rec) != StepAnswer::Done) return 0;
    ChkTrace("PriPrgDwnLd4 PrgOK");
    return 1;
}

// ---- Steps of later units ---------------------------------------------------------------

int CCooCoreProdProg::PriDataCheck(int flag, ErrRec* rec)
{
    // The check chain runs its rows over this index with flag passed through; DownloadCurrentProg
    // passes 0.
    return checkchain::RunCheckChain(checkchain::kRows, checkchain::kRowCount, m_index, flag, rec);
}

int CCooCoreProdProg::PriInstructMachineConfigCheck(int jobArea, int retryOpen, int* done, int* ok, ErrRec* rec)
{
    // With no checker the result is 0 and done and ok are untouched, so the callers' starting
    // values decide the outcome.
    CMachineConfigChecker* checker = CMachineConfigChecker::GetInstance();
    if (!checker) return 0;
    return checker->InstructMachineConfigCheck(m_traceHandle, jobArea, retryOpen, done, ok, rec, 1);
}

int CCooCoreProdProg::PriUpdateNozzleShapeInfo(ErrRec* rec)
{
    CUnitCoreNozzleSpecData* nozzles = UnitOf<CUnitCoreNozzleSpecData>(m_index);
    // Without the index's nozzle unit, the update counts as failed.
    return nozzles ? nozzles->UpdateNozzleShapeInfo(1, rec) : 0;
}

// ---- Clearing ---------------------------------------------------------------------------

int CCooCoreProdProg::ClearCurrentProg(int16_t traceId, ErrRec* rec, int clearInfo)
{
    ChkTraceStart(m_traceHandle, traceId, "ClearCurrentProg PrgSt");
    if (!rec) {
        ReportNullError(0, "CCooCoreProdProg", "ClearCurrentProg", __LINE__);
        return 0;
    }
    // clearInfo 1 also wipes the identity, so IsProgLoaded then answers 0; any other value keeps
    // it. The area is emptied after that either way.
    PriClearMyCrntPrgData(clearInfo);
    if (!PriClearPrgArea(rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "ClearCurrentProg PrgNG");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "ClearCurrentProg PrgOK");
    return 1;
}

void CCooCoreProdProg::PriClearMyCrntPrgData(int clearInfo)
{
    ChkTrace("PriClearMyCrntPrgData PrgSt");
    m_downloaded = 0;
    if (clearInfo == 1 && m_progInfo) m_progInfo->Clear();
    ChkTrace("PriClearMyCrntPrgData End");
}

int CCooCoreProdProg::PriClearPrgArea(ErrRec* rec)
{
    ChkTrace("PriClearPrgArea PrgSt");
    // Creators are cleared before the pool goes, then the pool is deleted and made again. The
    // create is tried even after a failed delete, and the result is 1 only when both succeed;
    // without a program area both fail.
    for (const CreatorRow& creator : kCreators) creator.clear(m_index);
    const int deleted = m_prgArea && m_prgArea->DeletePool(rec);
    if (!deleted) ChkTrace("PriClearPrgArea ERR1");
    const int created = m_prgArea && m_prgArea->CreatePool(rec);
    if (!created) ChkTrace("PriClearPrgArea ERR5");
    if (deleted && created) {
        ChkTrace("PriClearPrgArea PrgOK");
        return 1;
    }
    ChkTrace("PriClearPrgArea PrgNG");
    return 0;
}

// ---- Questions about the downloaded job ----------------------------------------------------

int CCooCoreProdProg::PriProgInfoReady(const void* out, const char* where, ErrRec* rec) const
{
    // This is the shared guard of the Get methods. A missing record, output or program information
    // gives kNullData, and an empty job name means nothing is stored and gives JobNoProgram.
    if (!rec || !out || !m_progInfo) {
        ErrSet(rec, kNullData, 0);
        ReportNullError(0, "CCooCoreProdProg", where, __LINE__);
        return 0;
    }
    if (m_progInfo->JobName[0] == '\0') {
        ErrSet(rec, Finding::JobNoProgram, 0);
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::GetDownloadJobInfo(char* name, char* revision, int16_t* side, int16_t* groupFlag,
                                         char* groupName, char* modelName, ErrRec* rec)
{
    const bool outs = name && revision && side && groupFlag && groupName && modelName;
    // The six outputs are folded into one pointer test: name is passed when all of them are
    // present, and null otherwise.
    if (!PriProgInfoReady(outs ? name : nullptr, "GetDownloadJobInfo", rec)) return 0;
    const CEntCoreProgInfoData& info = *m_progInfo;
    // Each output is cut to its field size by CopyCut, so the caller's buffers must be at least
    // those sizes.
    CopyCut(name, CEntCoreProgInfoData::kNameSize, info.JobName);
    CopyCut(revision, CEntCoreProgInfoData::kRevisionSize, info.Revision);
    *side = info.Side;
    *groupFlag = info.GroupFlag;
    CopyCut(groupName, CEntCoreProgInfoData::kGroupSize, info.GroupName);
    CopyCut(modelName, CEntCoreProgInfoData::kModelSize, info.ModelName);
    return 1;
}

int CCooCoreProdProg::GetProgSide(int16_t* out, ErrRec* rec)
{
    if (!PriProgInfoReady(out, "GetProgSide", rec)) return 0;
    *out = m_progInfo->Side;
    return 1;
}

int CCooCoreProdProg::GetProgJobName(char* out, ErrRec* rec)
{
    if (!PriProgInfoReady(out, "GetProgJobName", rec)) return 0;
    CopyCut(out, CEntCoreProgInfoData::kNameSize, m_progInfo->JobName);
    return 1;
}

int CCooCoreProdProg::GetProgRevision(char* out, ErrRec* rec)
{
    if (!PriProgInfoReady(out, "GetProgRevision", rec)) return 0;
    CopyCut(out, CEntCoreProgInfoData::kRevisionSize, m_progInfo->Revision);
    return 1;
}

// Unlike the other Get methods, this answers even with no job stored. It reports m_downloaded,
// which is 1 only after a download passed every check.
int CCooCoreProdProg::GetProgDownloaded(int* out, ErrRec* rec)
{
    if (!out) {
        ErrSet(rec, kNullData, 0);
        ReportNullError(0, "CCooCoreProdProg", "GetProgDownloaded", __LINE__);
        return 0;
    }
    *out = m_downloaded;
    return 1;
}

// Goes by the stored job name, not m_downloaded. After a failed download that kept the identity,
// it answers 1 while GetResult answers 0.
int CCooCoreProdProg::IsProgLoaded() const { return m_progInfo && m_progInfo->JobName[0] != '\0' ? 1 : 0; }

// ---- Job download object ---------------------------------------------------------------------

int CCooCoreProdProg::GetResultClass()
{
    // An out-of-range index gives 3; otherwise pairs of indexes share a class: 0 and 1 give 0, and
    // 4 and 5 give 2.
    if (m_index < 0 || m_index >= kInstances) return 3;
    return m_index / 2;
}

void CCooCoreProdProg::SetDataCheckResult(int result)
{
    ChkTrace2Int("Job:SetDataCheckResult", m_index, result);
    // Keeps the worst result since the last download reset m_maxResult to 0.
    if (result > m_maxResult) m_maxResult = result;
}

int CCooCoreProdProg::MachineConfigCheck(ErrRec* rec)
{
    int resultClass = 0;
    const int passed = PriMachineConfigCheck(&resultClass, rec);
    // The class is recorded even when the check fails, so GetMaxResult reflects every run.
    SetDataCheckResult(resultClass);
    return passed;
}

int CCooCoreProdProg::PriMachineConfigCheck(int* resultClass, ErrRec* rec)
{
    ChkTraceInt("Job:PriMachineConfigCheck", m_index);
    int done = 0, ok = 0;
    // retryOpen 0 means opens are not retried here. A nonzero done gives class 2 regardless of ok.
    // Otherwise the class is 0 when the checker returned nonzero with ok set, and 1 if not: result
    // 1, done 0 and ok 1 give passed 1 and class 0.
    const int result = PriInstructMachineConfigCheck(GetResultClass(), 0, &done, &ok, rec);
    const int passed = result != 0 && ok != 0 ? 1 : 0;
    if (resultClass) *resultClass = done != 0 ? 2 : passed ? 0 : 1;
    return passed;
}

int ProgVisionSetup(int unitIndex)
{
    const CCooCoreProdProg* prog = CCooCoreProdProg::Existing(unitIndex);
    // With no instance for the index, vision setup reads as off.
    return prog ? prog->IsVisionSetupOn() : 0;
}

int ProgSetPartShapeToVision(int unitIndex, CVaPartInfo* part, int16_t shape, const char* shapeName, int32_t job,
                             ErrRec* rec)
{
    CCooCoreProdProg* prog = CCooCoreProdProg::Existing(unitIndex);
    // No instance means there is nothing to set, which counts as success. The three setters run in
    // order, and the first returning 0 stops the rest.
    if (!prog) return 1;
    return prog->SetPartShapeToVP(part, shape, shapeName, job, rec) &&
           prog->SetPartShapeToVP_OnTheFly(part, shape, shapeName, rec) &&
           prog->SetPartShapeToVP3D(part, shape, shapeName, rec);
}
