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

private:
    template <class, int> friend class DRamInstanceTable;
    friend class CooCreCore<CCooCoreCrePartData>;
    explicit CCooCoreCrePartData(int unitIndex) : CooCreCore(unitIndex) {}

    enum class BlockResult { Read, Skipped, UnitFailed };
    // Reads the block of name, hands its local data to read and closes it.
    // A fault of the access is reported and the block passed over.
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
