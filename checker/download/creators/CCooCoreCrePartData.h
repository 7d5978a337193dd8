// The part-data creator of one unit index: approved vendor lists, part
// numbers, part shapes and packages of a job, as the feeders name them.
#pragma once
#include <cstdint>
#include <functional>

#include "CooCreObjects.h"
#include "DownloadSteps.h"
#include "StepAnswer.h"

class CUnitCoreFeederData;
class CUnitCoreAVLData;
class CUnitCorePartNum;
class CUnitCorePartPackage;
struct JobBlockItem;
struct LinkFamily;

// What the stages of one build read from.
struct PartBuild {
    int16_t traceId = 0;
    int32_t job = 0;
};

class CCooCoreCrePartData : public CooCreCore<CCooCoreCrePartData> {
public:
    static constexpr const char* kClassName = "CCooCoreCrePartData";
    static constexpr uint16_t kTraceNumber = 183;
    static constexpr long kAllocLine = 266;
    static constexpr int kNameSize = 64;

    using Step = DownloadStep<CCooCoreCrePartData, PartBuild>;
    // The stages of CreatePartData in the order they run.
    static const Step kSteps[4];

    // Fetches the data units of the creator's index.
    int Init() override;
    StepAnswer CreatePartData(int16_t traceId, int32_t job, ErrRec* rec);
    void ClearPartData();

    // The number of distinct part numbers of the feeders and the lists
    // (ignoring case); -1 when the lists do not hold what they count.
    int CountAllPartNum(ErrRec* rec);
    // Reads the PACKAGE block of package p (named name) into the package unit;
    // 0 when the unit fails.
    int PriSetPrtPckDt3(int32_t job, int p, const char* name, ErrRec* rec);

    // Where a named block is read from and what each fault of the read gives.
    struct NamedBlock;

    // ---- Block updates (download/vision/PartDataBlockUpdates.cpp) ----
    // Each reads its record again with the index the production program
    // found for the block's name; 0 at once when the block's flag word is set.
    int UpdatePartNumData(int32_t job, int16_t part, const JobBlockItem& block, ErrRec* rec);
    int UpdatePartShapeData(int32_t job, int16_t shape, const JobBlockItem& block, ErrRec* rec);
    int UpdatePartPackageData(int32_t job, int16_t package, const JobBlockItem& block, ErrRec* rec);
    // The part number's vision data renewed: parts cameras, then on the fly.
    int PriVaSetPartData(int32_t job, int16_t part, ErrRec* rec);
    int PriVaUpdatePartData(int16_t part, ErrRec* rec);

private:
    template <class, int> friend class DRamInstanceTable;
    friend class CooCreCore<CCooCoreCrePartData>;
    explicit CCooCoreCrePartData(int unitIndex) : CooCreCore(unitIndex) {}

    // Stopped: the unit failed, or the job source is lost; the stage ends.
    enum class BlockResult { Read, Skipped, Stopped };
    // Reads the block of name, hands its local data to read and closes it.
    // A fault of the access is reported and the block passed over, unless
    // the job source is lost with it.
    BlockResult PriReadNamedBlock(const NamedBlock& row, int32_t job, const char* name, char* kept,
                                  const std::function<int(int32_t data, ErrRec*)>& read, ErrRec* rec);

    StepAnswer PriAVLDt(const PartBuild& b, ErrRec* rec);
    StepAnswer PriPrtNumDt(const PartBuild& b, ErrRec* rec);
    StepAnswer PriPrtShpDt(const PartBuild& b, ErrRec* rec);
    StepAnswer PriPrtPckDt(const PartBuild& b, ErrRec* rec);
    int PriSetAVLName(ErrRec* rec);
    int PriSetAVLDt(const PartBuild& b, ErrRec* rec);
    int PriSetPrtNumName(ErrRec* rec);
    int PriSetPrtNumDt(const PartBuild& b, ErrRec* rec);
    int PriSetPrtPckName(ErrRec* rec);

    // The override section of the shape reads, by module kind.
    const char* PriShapeOverride() const;
    int PriSetPrtNumOneDt(int32_t job, int16_t part, ErrRec* rec);
    int PriUpdatePartNumRelat(int32_t job, int16_t part, ErrRec* rec);
    int PriUpdateLinks(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec);
    int PriSearchLink(const LinkFamily& f, int16_t part, int* found, ErrRec* rec);
    int PriCompareLink(const LinkFamily& f, int16_t part, int* same, ErrRec* rec);
    int PriCompareLinkIndex(const LinkFamily& f, int16_t part, int* shared, ErrRec* rec);
    int PriSearchBeforeLink(const LinkFamily& f, int16_t part, int* used, ErrRec* rec);
    int PriExchangeLinkIndex(const LinkFamily& f, int16_t part, ErrRec* rec);
    int PriReadLinkRecord(const LinkFamily& f, int32_t job, int16_t index, const char* name, ErrRec* rec);
    int PriUpdateRefLink(const LinkFamily& f, int32_t job, int16_t part, bool rename, ErrRec* rec);
    int PriSetLinkOneDt(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec);
    int PriUpdateSameName(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec);
    int PriUpdateNoSameName(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec);

    CUnitCoreFeederData* m_feeder = nullptr;
    CUnitCoreAVLData* m_avl = nullptr;
    CUnitCorePartNum* m_partNum = nullptr;
    CUnitCorePartPackage* m_package = nullptr;

    // The last names whose block a step reads.
    char m_avlName[kNameSize] = {};
    char m_partNumName[kNameSize] = {};
    char m_shapeName[kNameSize] = {};
    char m_packageName[kNameSize] = {};
};
