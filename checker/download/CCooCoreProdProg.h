// The production program of one unit index: downloads a job into the data
// units of the index (identity check, job open with retries, the creators,
// the vision and mark steps, close), runs the check chain and the
// machine-configuration check across job areas, and answers questions about
// the downloaded job.
#pragma once
#include <cstdint>

#include "BCooProdProg.h"
#include "BJobDownloadObject.h"
#include "CJobAreaManager.h"
#include "DRamInstance.h"
#include "DownloadSteps.h"
#include "VaPartRecords.h"
#include "Findings.h"

class CPrgAlloc;
class CVaPartInfo;
class CCooCoreCreMachineConfig;
class CCooCoreCrePartData;
class CCooCoreCreSeqData;
class CEntCoreProgInfoData;
class CJobFileRead;

// One changed block of a downloaded job, for the block-update road.
struct JobBlockItem {
    static constexpr int32_t kMachineConfig = 0;
    static constexpr int32_t kPartShape = 1;
    static constexpr int32_t kPackage = 2;
    static constexpr int32_t kPartNumber = 3;

    int32_t type = kMachineConfig;
    const char* name = nullptr;  // block name
    int32_t number1 = 0;         // only traced
    int32_t number2 = 0;         // only traced
    const JobBlockItem* next = nullptr;
};

class CCooCoreProdProg : public BCooProdProg, public BJobDownloadObject {
public:
    static constexpr int kInstances = CJobAreaManager::kUnitIndexes;
    // Texts of the job descriptor are read up to this many bytes.
    static constexpr size_t kDescriptorText = 128;
    // Job-open attempts after the first, and the pause before each.
    static constexpr int kOpenRetries = 12;
    static constexpr uint32_t kOpenRetryPauseMs = 5000;

    // The core of a unit index 0 to 5, made on first use; for any other index
    // "JobArea is indefinite!", the 0xEB000B exception block and null.
    static CCooCoreProdProg* GetInstance(int unitIndex);
    static CCooCoreProdProg* Existing(int unitIndex);
    static void DeleteAll();

    ~CCooCoreProdProg() override = default;
    // Binds the program area, the data units (kDataUnits), the creators
    // (kCreators) and the program information of the index and reads the
    // data-check mode.
    int Init() override;
    // The vision hook of a part shape or a label mark's 2D code; 1.
    virtual int VisionHook(int index, int32_t value, ErrRec* rec);
    // ---- Block-update road ----
    virtual int UpdateJobBlockData(const JobBlockItem* blockList, int32_t ignored, ErrRec* rec);
    virtual int UpdateJob(const JobBlockItem* blockList, ErrRec* rec);
    virtual int UpdateBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec);
    virtual int UpdateMachineConfigBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec);
    virtual int UpdatePartShapeBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec);
    virtual int UpdatePackageBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec);
    virtual int UpdatePartNumberBlock(CJobFileRead& jobFile, const JobBlockItem& block, ErrRec* rec);
    virtual int DataCheck(const JobBlockItem* blockList, ErrRec* rec);
    virtual int ABDataCheck(int* resultClass, ErrRec* rec);
    virtual int OpenJobFile(CJobFileRead& jobFile, ErrRec* rec);

    // ---- BJobDownloadObject ----
    int GetResultClass() override;
    int GetResult() override { return m_downloaded; }
    int GetMaxResult() override { return m_maxResult; }
    int MachineConfigCheck(ErrRec* rec) override;
    void SetDataCheckResult(int result) override;

    // 1 when the job was downloaded and its checks ran (also for a module that
    // is passed through); 0 with the reason in the record.
    int DownloadCurrentProg(int16_t traceId, const char* jobName, const char* revision, int16_t side,
                            int16_t groupFlag, const char* groupName, const char* modelName, int retryOpen,
                            ErrRec* rec);
    int ClearCurrentProg(int16_t traceId, ErrRec* rec, int clearInfo);

    // The vision and mark steps of a download, in the order they run.
    using VisionStep = DownloadStep<CCooCoreProdProg, int32_t>;
    static const VisionStep kVisionSteps[12];

    // Identity of the downloaded program, each text cut to its field with a
    // NUL (name 52, revision 12, group 64, model 64 bytes). Finding::JobNoProgram without one.
    int GetDownloadJobInfo(char* name, char* revision, int16_t* side, int16_t* groupFlag, char* groupName,
                           char* modelName, ErrRec* rec);
    int GetProgSide(int16_t* out, ErrRec* rec);
    int GetProgJobName(char* out, ErrRec* rec);
    int GetProgRevision(char* out, ErrRec* rec);
    int GetProgDownloaded(int* out, ErrRec* rec);
    int IsProgLoaded() const;
    int IsVisionSetupOn() const { return m_visionSetup; }
    void SetPinTransSeqUsed(int32_t flag) { m_pinTransSeqUsed = flag; }
    int32_t GetPinTransSeqUsed() const { return m_pinTransSeqUsed; }
    int32_t SoftPickUsed() const { return m_softPickUsed; }
    int32_t SoftPlaceUsed() const { return m_softPlaceUsed; }

    // ---- Part vision data (download/vision/ProdProgPartVision.cpp) ----
    // The vision data of a part number's shape into every part number of that
    // shape: parts cameras, then the on-the-fly camera (none: body size and
    // the default shutter speed and lighting).
    int VaSetPartData2(int32_t job, int16_t partIndex, ErrRec* rec);
    int VaSetPartData_OFC(int32_t job, int16_t partIndex, ErrRec* rec);
    // The vision data of a shape the creator has just read.
    int SetPartShapeToVP(CVaPartInfo* part, int16_t shape, const char* shapeName, int32_t job, ErrRec* rec);
    int SetPartShapeToVP_OnTheFly(CVaPartInfo* part, int16_t shape, const char* shapeName, ErrRec* rec);
    int SetPartShapeToVPForPAM(CVaPartInfo* part, int16_t shape, const char* shapeName, ErrRec* rec);
    int SetPartShapeToVP3D(CVaPartInfo* part, int16_t shape, const char* shapeName, ErrRec* rec);
    // Copies the vision id of camera slot from part number a to b.
    int VaUpdatePartData(int slot, int16_t a, int16_t b, ErrRec* rec);
    int VaUpdatePartData_OnTheFly(int slot, int16_t a, int16_t b, ErrRec* rec);
    // The first part number of the shape (ignoring case); -1 without part numbers.
    int GetPartNumIdx(const char* shapeName, int16_t* out, ErrRec* rec);
    // r.visionId := the on-the-fly id of slot held by the part number under
    // block update, 0 outside one.
    void GetVaPartDataIdOnUpdate(int slot, VaPartResult* r);
    int PriSetShapeDataFrom3D(const char* shapeName, int32_t id, int32_t acqMode, int32_t nMode, double offsetX,
                              double offsetY, ErrRec* rec);
    // Loader, filler and writer of one camera kind.
    int PriGetShapeDataByVA(VaCamera camera, int16_t shape, const VaCameraList& cameras, VaShapeRef* ref,
                            VaPartResult* r, VaCameraList* ids, ErrRec* rec);
    int PriVaSetPartData(VaCamera camera, CVaPartInfo* part, int16_t shape, const VaCameraList& cameras,
                         VaShapeRef* ref, VaPartResult* r, VaCameraList* ids, ErrRec* rec);
    int PriSetShapeDataFromVA(VaCamera camera, const VaCameraList& ids, const VaShapeRef* ref, const VaPartResult* r,
                              ErrRec* rec);
    int PriSetShapeDataToMark(int16_t shape, int16_t cameras, CVaPartInfo* part, VaShapeRef* ref, VaPartResult* r,
                              ErrRec* rec);

    // ---- Die and TVR vision data (download/vision/ProdProgDieTvrVision.cpp) ----
    int PriSetDieUpperVison(int32_t job, ErrRec* rec);
    // The shapes with the top 2D-code check, the first ten registered.
    int PriSetPartsTop2DInfo(int32_t job, ErrRec* rec);
    int PriSetTVRPickUpData(int32_t job, ErrRec* rec);
    int PriSetTVRCheckDirData(int32_t job, ErrRec* rec);
    int PriVaSetPartData_TVR(int16_t shape, VaShapeRef* ref, VaPartResult* r, ErrRec* rec);
    int PriVaSetPartData_TVRDirChk(int16_t shape, VaShapeRef* ref, VaPartResult* r, ErrRec* rec);
    int PriSetTVRPartDataID(const VaShapeRef* ref, const VaPartResult* r, ErrRec* rec);
    int PriSetTVRDirPartDataID(const VaShapeRef* ref, const VaPartResult* r, ErrRec* rec);

    int IsBlockUpdateBusy() const { return m_blockUpdateBusy; }
    // The module kind of the index for the vision steps; 0 when unread.
    int PriModuleKind(uint32_t* kind, ErrRec* rec);
    // The module kind the vision steps take in place of the module unit's
    // (0: the unit's); tests reach the kinds no job gives.
    void SetVisionModuleKindForTest(uint32_t kind) { m_visionKindForTest = kind; }
    int16_t GetUpdatedPartNumIndex() const { return m_updatedPartNumIndex; }

    // ---- Checks of the check chain on the units of the index ----
    // Part size against the parts camera (1 fits; 0 too big or a value unread).
    int PriIsVisionPartSize(int16_t shape, int appendVision, uint32_t sizeX, uint32_t sizeY, ErrRec* rec);
    int PriIsVisionPartSizeORB(int16_t shape, int appendVision, uint32_t sizeX, uint32_t sizeY, int imageMode,
                               ErrRec* rec);
    int PriIsVisionPartSize_HRImgDivUS(uint32_t longSide, uint32_t shortSide, int16_t shape, ErrRec* rec);
    int PriCheckTooBigParts(int16_t partIndex, int16_t shape, ErrRec* rec);
    int PriCheckPinCheckPartSize(ErrRec* rec);
    // Protrusion over the panel's side edges.
    int CheckPlacePartAmountProt(ErrRec* rec);
    int CheckDuplicateProtrusion(ErrRec* rec);
    int PriChangeProtrusionPlaceQ(int16_t seq, int* quadrant, ErrRec* rec);
    int RotationAddPartLength(int16_t shape, int quadrant, double* extent, ErrRec* rec);
    int PriGetMaxPanelSizeX(double* out, ErrRec* rec);
    int GetProgPanelStopPosOffset(int16_t product, double* offset1, double* offset2, ErrRec* rec);
    int CalcPanelEdgeMaxProtrusion(int jobArea, double panelX, double offset1, double offset2, int32_t* leftRoom,
                                   int32_t* rightRoom, ErrRec* rec);
    void PriSetDupProtrusionSeq(int16_t seq, int32_t left, int32_t right);
    // 2D, pin-check, pair-module and placing checks.
    int ChkBottom2DData(ErrRec* rec);
    int ChkBottom2DTrace(ErrRec* rec);
    int PriCheckTop2DDSetting(ErrRec* rec);
    int PriCheckOPMarkRange(ErrRec* rec);
    int PriCheckPlaceDeviateMarkName(ErrRec* rec);
    int PriCheckPlaceDeviateMarkPosition(ErrRec* rec);
    int PriCheckPlaceDeviateMarkRange(ErrRec* rec);
    int PriCheckZ73Setting(ErrRec* rec);
    int PriReportPinCheckMode(int16_t partIndex, int16_t shape, const char* avlName, const char* partNum,
                              const char* shapeName, ErrRec* rec);
    int PriChkPairModuleProduct(ErrRec* rec);
    int PriChkPairModuleSoftClamp(ErrRec* rec);
    int PriCheckVacuumBreakPressCtrl(ErrRec* rec);
    int PriCheckSlowDippingHeight(ErrRec* rec);
    int PriCheckPinTransSeq(ErrRec* rec);
    // Parts-camera lighting and soft pick/place.
    int PriChkPartsCameraLP(int flag, ErrRec* rec);
    int PriSearchLightingPattern(int32_t value, char* slot, int16_t* partIndex, ErrRec* rec);
    int PriCompareLightingPattern(int16_t partIndex, int32_t value, char* slot, ErrRec* rec);
    int PriChkSoftPickPlace(ErrRec* rec);

    // ---- Mark vision data (download/vision/ProdProgMarkVision.cpp) ----
    int PriVaSetMarkData(int32_t job, ErrRec* rec);
    int PriSetBSMarkData(ErrRec* rec);
    int PriSetGMarkData(ErrRec* rec);
    int PriVaSetLMarkData(ErrRec* rec);
    int PriSetHMarkData(ErrRec* rec);
    int PlaceSeqFMarkSetting(int32_t job, ErrRec* rec);
    int PriSetPlaceMarkData(ErrRec* rec);
    // The registry of glue-check mark names of the glue-mark step: mode 0
    // resets it to the glue unit's name count; any other mode looks markIndex
    // up (*already := 1) or enters it in the first free slot (*already := 0).
    int PriIsAlreadyRegistered(int mode, int16_t markIndex, int* already, ErrRec* rec);
    // ---- Panel-edge marks (download/vision/ProdProgPanelEdge.cpp) ----
    int PriSetEMarkData(ErrRec* rec);
    int PriCreatePanelEdgeInfo(int markIndex, int jobArea, int part, ErrRec* rec);
    // 1 unless the panel size cannot be read; a point off the panel is
    // reported (Finding::JobPanelEdgeOutsidePanel).
    int PriChkPanelEdgeXY(double x, double y, ErrRec* rec);

private:
    template <class, int> friend class DRamInstanceTable;
    using Table = DRamInstanceTable<CCooCoreProdProg, kInstances>;

    explicit CCooCoreProdProg(int unitIndex);

    int PriDownloadParamCheck(const char* name, const char* revision, int16_t side, int16_t groupFlag,
                              const char* groupName, const char* model, ErrRec* rec);
    StepAnswer PriPrgDwnLd(const char* name, const char* revision, int16_t side, int16_t groupFlag,
                           const char* groupName, const char* model, int retryOpen, ErrRec* rec);
    StepAnswer PriPrgDwnLd2(int32_t job, int16_t side, const char* model, ErrRec* rec);
    StepAnswer PriPrgDwnLd2ForWG(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriPrgDwnLd4(int32_t job, ErrRec* rec);
    void PriClearMyCrntPrgData(int clearInfo);
    int PriClearPrgArea(ErrRec* rec);
    void PriSetProdErr(uint32_t code, ErrRec* rec);
    int PriGetCopyJobName(char* out, size_t size);
    int PriMachineConfigCheck(int* resultClass, ErrRec* rec);
    int PriProgInfoReady(const void* out, const char* where, ErrRec* rec) const;

    int PriDataCheck(int mode, ErrRec* rec);
    // A step of kVisionSteps that takes the job handle, and one that does not.
    template <int (CCooCoreProdProg::*Op)(int32_t, ErrRec*)>
    StepAnswer VisionStepOf(const int32_t& job, ErrRec* rec)
    {
        return (this->*Op)(job, rec) ? StepAnswer::Done : StepAnswer::Failed;
    }
    template <int (CCooCoreProdProg::*Op)(ErrRec*)>
    StepAnswer VisionStepOfUnits(const int32_t&, ErrRec* rec)
    {
        return (this->*Op)(rec) ? StepAnswer::Done : StepAnswer::Failed;
    }
    // The part-number index, shape index and shape name of a part number's
    // vision update.
    int PriVaSetPartDataOf(VaCamera camera, int32_t job, int16_t partIndex, ErrRec* rec);
    int PriVisionSizeCheck(VaCamera camera, bool loader, int16_t shape, int flag, const VaPartResult& r,
                           ErrRec* rec);
    int PriFillCameras(VaCamera camera, CVaPartInfo* part, int16_t shape, const VaCameraList& cameras,
                       VaShapeRef* ref, VaPartResult* r, VaCameraList* ids, const char* key, ErrRec* rec);
    void PriClampAndTrace(VaPartResult* r, const char* shapeName);
    int PriSizeRefused(const VaPartResult& r, const char* shapeName, ErrRec* rec);
    int PriDieOfPart(int32_t job, int16_t part, bool avl, ErrRec* rec);
    int PriTvrShapes(int32_t job, bool direction, ErrRec* rec);
    // The lane comparisons of the machine-configuration checker.
    int PriInstructMachineConfigCheck(int jobArea, int retryOpen, int* done, int* ok, ErrRec* rec);
    int PriUpdateNozzleShapeInfo(ErrRec* rec);

    int32_t m_pinTransSeqUsed = 0;
    int32_t m_softPickUsed = 0;
    int32_t m_softPlaceUsed = 0;
    // Board-1 overhang trackers of the duplicate-sequence entries.
    int32_t m_dupLargestRight = 0;
    int32_t m_dupLargestLeft = 0;
    int32_t m_dupSet = 0;
    CPrgAlloc* m_prgArea = nullptr;
    CCooCoreCreMachineConfig* m_creMachineConfig = nullptr;
    CCooCoreCrePartData* m_crePartData = nullptr;
    CCooCoreCreSeqData* m_creSeqData = nullptr;
    CEntCoreProgInfoData* m_progInfo = nullptr;
    int32_t m_downloaded = 0;
    int32_t m_visionSetup = 1;
    int32_t m_maxResult = 0;
    int32_t m_blockUpdateBusy = 0;
    int16_t m_updatedPartNumIndex = -1;
    uint32_t m_visionKindForTest = 0;
};
