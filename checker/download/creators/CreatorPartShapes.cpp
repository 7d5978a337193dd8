/*
 * Builds the part-shape data of a job from its shape and mark blocks. PriPrtShpDt clears the shape
 * unit and gives each part number a shape index from its shape name. It then picks the override
 * section by module kind, calls PriSetPrtShpDt2 for each distinct shape, and finishes with
 * PriSetPlaceDeviateMarkData. PriSetPrtShpDt2 runs three reads through PriReadShapeBlock (generic,
 * override, and a second generic pass), and the BlockRead result of each decides whether the shape
 * stops, goes on or fails. The shape and part-number units of the creator's index are the shared
 * state.
 */
#include "CreatorPartShapes.h"

#include <cstring>
#include <string>

#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "CVaPartInfo.h"
#include "ChkTrace.h"
#include "JobAccess.h"
#include "PartDataUnits.h"
#include "ProdProgView.h"
#include "Findings.h"

namespace {

constexpr int32_t kShapeBlockKind = 5;
constexpr int32_t kMarkBlockKind = 7;
constexpr const char* kGenericSection = "PARTSHAPE.GENERIC";
constexpr const char* kShapeStep = "PriSetPrtShpDt2";

// Codes of one read of a shape block: absent, read failed, local data
// failed, close failed, with the trace numbers of the absent block and data.
struct ShapeBlockCodes {
    // Only the override read tolerates a missing block or missing data: the error is cleared and
    // the shape goes on.
    bool tolerateAbsent;
    Finding::Code absent, readFailed, dataFailed, closeFailed;
    unsigned absentLine, readLine, dataLine, closeLine;
};
constexpr ShapeBlockCodes kGenericRead{false, Finding::JobNoShapeBlock, Finding::JobShapeRead, Finding::JobShapeCreate, Finding::JobShapeClose, 2621, 2984, 3022, 3168};
// Its read and data failures share one trace number, 3026.
constexpr ShapeBlockCodes kOverrideRead{true, Finding::NoCode, Finding::JobShapeOverrideRead, Finding::JobShapeOverrideCreate, Finding::JobShapeOverrideClose, 2663, 3026, 3026, 3173};
// The combination pass reads the generic section again, under the generic codes with its own trace
// numbers.
constexpr ShapeBlockCodes kCombinationRead{false, Finding::JobNoShapeBlock, Finding::JobShapeRead, Finding::JobShapeCreate, Finding::JobShapeClose, 4566, 4702, 4726, 4803};

// Read means the unit read the data. Tolerated means a missing override was passed over. Reported
// means the handler took a block or data fault. UnitFailed means the unit read or the close
// handler failed.
enum class BlockRead { Read, Tolerated, Reported, UnitFailed };

// Reads the block, opens its local data, lets the unit read it, closes it.
template <class Read>
BlockRead PriReadShapeBlock(BCooProdProg& c, int32_t job, const char* section, const std::string& name,
                            const ShapeBlockCodes& codes, ErrRec* rec, Read read)
{
    const char* texts[] = {name.c_str(), name.c_str()};
    int32_t block = 0;
    if (!JobIfReadBlock(job, kShapeBlockKind, name.c_str(), section, &block, rec)) {
        const bool absent = BCooProdProg::IsAbsentBlock(rec);
        if (absent && codes.tolerateAbsent) {
            ChkTrace("PriSetPrtShpDt2 OvrRid NoDat");
            ErrClear(rec);
            return BlockRead::Tolerated;
        }
        // The handler's return value is not used, so every fault that is not tolerated comes back
        // as Reported.
        c.HandleAccessError(absent, "ReadBlock or ReadBlockFilter", 1, kShapeStep,
                            absent ? codes.absentLine : codes.readLine, codes.absent, codes.readFailed, 2, texts,
                            rec, "CCooCoreCrePartData");
        return BlockRead::Reported;
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        const bool absent = BCooProdProg::IsAbsentData(rec);
        if (absent && codes.tolerateAbsent) {
            ChkTrace("PriSetPrtShpDt3 PrgOK0");
            ErrClear(rec);
            return BlockRead::Tolerated;
        }
        c.HandleAccessError(absent, "KncJobLocalCreateData", 1, "PriSetPrtShpDt3", codes.dataLine, codes.absent,
                            codes.dataFailed, 2, texts, rec, "CCooCoreCrePartData");
        return BlockRead::Reported;
    }
    // The data is closed whatever the unit answers. The unit's failure comes first, and a close
    // failure counts only when its handler returns 0.
    const int ok = read(block, data, rec);
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    if (!ok) return BlockRead::UnitFailed;
    if (!closed && !c.HandleCloseDataError("PriSetPrtShpDt3", codes.closeLine, codes.closeFailed, rec, &closeRec))
        return BlockRead::UnitFailed;
    return BlockRead::Read;
}

}  // namespace

// Reads the generic, override and combination data of one shape, then checks the shape and may
// hand it to vision. A Reported fault ends this shape with 1 so the caller goes on. UnitFailed or
// a failed check returns 0, and Tolerated goes on to the next read.
int PriSetPrtShpDt2(BCooProdProg& c, int32_t job, int16_t shapeIndex, const char* overrideSection,
                    const char* shapeName, ErrRec* rec, int vision)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(c.GetIndex());
    if (!shapes) return 0;
    const std::string name = shapeName ? shapeName : "";
    const int16_t trace = c.GetTraceHandle();
    const int setup = ProgVisionSetup(c.GetIndex());
    // Vision data is read only with setup 1, but it is handed over with any nonzero setup when
    // vision is asked for.
    const bool visionSetup = setup == 1;
    // The override key of the vision data: the section without its prefix.
    const std::string section = overrideSection ? overrideSection : "";
    // Strips the ten-character PARTSHAPE. prefix, so PARTSHAPE.OVERRIDE_ZEP gives OVERRIDE_ZEP; a
    // section without the prefix is used whole.
    const std::string key = section.rfind("PARTSHAPE.", 0) == 0 ? section.substr(10) : section;
    CVaPartInfo part;

    BlockRead r = PriReadShapeBlock(c, job, kGenericSection, name, kGenericRead, rec,
                                    [&](int32_t block, int32_t data, ErrRec* e) {
        if (!shapes->SetGenePrtShpDt(trace, data, shapeIndex, e)) return 0;
        return visionSetup ? part.ReadGenericData(job, block, data, name.c_str(), -1, e) : 1;
    });
    if (r == BlockRead::UnitFailed) return 0;
    if (r == BlockRead::Reported) return 1;
    r = PriReadShapeBlock(c, job, section.c_str(), name, kOverrideRead, rec, [&](int32_t block, int32_t data, ErrRec* e) {
        if (!shapes->SetOverPartShape(trace, data, shapeIndex, e)) return 0;
        return visionSetup ? part.ReadOverrideData(job, block, data, name.c_str(), key.c_str(), e) : 1;
    });
    if (r == BlockRead::UnitFailed) return 0;
    if (r == BlockRead::Reported) return 1;
    // The block is not used here; only the local data goes to the combination read.
    r = PriReadShapeBlock(c, job, kGenericSection, name, kCombinationRead, rec, [&](int32_t, int32_t data, ErrRec* e) {
        return shapes->SetGenePrtShpDt_McnPrcCmb(trace, data, shapeIndex, e);
    });
    if (r == BlockRead::UnitFailed) return 0;
    if (r == BlockRead::Reported) return 1;
    // The checks run only after all three reads.
    if (!shapes->CheckPartShapeItems(shapeIndex, rec)) return 0;
    if (!shapes->CheckPlacePressureMotion(shapeIndex, rec)) return 0;
    if (vision && setup != 0 && !ProgSetPartShapeToVision(c.GetIndex(), &part, shapeIndex, name.c_str(), job, rec))
        return 0;
    return 1;
}

// Handles every part number whose shape has placing deviations and a positive mark count. It
// clears that shape's mark indexes and errors, then resolves up to kPlaceDeviateMarkMax mark names
// to stored entries, recording a per-mark error where a mark cannot be used. A failed unit call
// returns 0; a data open or close fault is reported and ends the whole pass with 1.
int PriSetPlaceDeviateMarkData(BCooProdProg& c, int32_t job, ErrRec* rec)
{
    const int unitIndex = c.GetIndex();
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(unitIndex);
    CUnitCorePartNum* partNums = CUnitCorePartNum::GetInstance(unitIndex);
    if (!shapes || !partNums) return 0;
    const int16_t trace = c.GetTraceHandle();
    if (!shapes->AllocPlaceDeviateMarkMono(trace, rec)) return 0;
    int16_t total = 0;
    partNums->GetProgTotalPartNum(&total, rec);
    for (int16_t pn = 0; pn < total; ++pn) {
        int16_t shape = -1;
        int32_t deviations = 0;
        int16_t count = 0;
        if (!partNums->GetProgPartShapeIdx(pn, &shape, rec)) return 0;
        if (!shapes->GetCheckPlacingDeviations(shape, &deviations, rec)) return 0;
        if (deviations == 0) continue;
        if (!shapes->GetProgPlaceDeviateMarkCnt(shape, &count, rec)) return 0;
        if (count <= 0) continue;
        if (count > kPlaceDeviateMarkMax) count = kPlaceDeviateMarkMax;
        if (!shapes->ClearPlaceDeviateMarkIdx(shape, rec) || !shapes->ClearPlaceDeviateMarkErr(shape, rec)) return 0;
        for (int16_t m = 0; m < count; ++m) {
            char name[kPlaceMarkNameSize] = {};
            if (!shapes->GetProgPlaceDeviateMarkName(shape, m, name, rec)) return 0;
            const char* texts[] = {name, name};
            int32_t block = 0;
            // A block that cannot be read is not reported: the error is cleared and the mark is
            // recorded as unknown.
            if (!JobIfReadBlock(job, kMarkBlockKind, name, "Mark", &block, rec)) {
                ErrClear(rec);
                if (!shapes->SetPlaceDeviateMarkErr(shape, m, Finding::JobPlaceMarkUnknown, rec)) return 0;
                continue;
            }
            int32_t data = 0;
            if (!JobIfLocalCreateData(block, &data, rec)) {
                c.HandleCreateDataError(1, "PriSetPlaceDeviateMarkData", 3356, Finding::JobNoMarkBlock, Finding::JobMarkCreate, 2, texts, rec);
                return 1;
            }
            int16_t entry = -1;
            const int stored = shapes->SetPlaceMarkData(trace, data, name, &entry, rec);
            ErrRec closeRec;
            const int closed = JobIfLocalCloseData(data, &closeRec);
            // A stored mark's entry becomes its index. Entry 10 records JobPlaceMarkNotBs and
            // entry 9 records JobPlaceMarkUnknown, both with the error cleared. Any other failure
            // returns 0.
            if (stored) {
                if (!shapes->SetPlaceDeviateMarkIdx(shape, m, entry, rec)) return 0;
            } else if (entry == 10 || entry == 9) {
                ErrClear(rec);
                if (!shapes->SetPlaceDeviateMarkErr(shape, m, entry == 10 ? Finding::JobPlaceMarkNotBs : Finding::JobPlaceMarkUnknown, rec)) return 0;
            } else {
                return 0;
            }
            // The close result is looked at only after the entry was handled.
            if (!closed) {
                c.HandleCloseDataError("PriSetPlaceDeviateMarkData", 3444, Finding::JobMarkClose, rec, &closeRec);
                return 1;
            }
        }
    }
    return 1;
}

// Clears every shape, allocates one record per part number and gives each part number the shape
// index its name yields. It then reads each distinct shape under the module's override section and
// ends with the deviation marks.
int PriPrtShpDt(BCooProdProg& c, int32_t job, ErrRec* rec)
{
    const int unitIndex = c.GetIndex();
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(unitIndex);
    CUnitCorePartNum* partNums = CUnitCorePartNum::GetInstance(unitIndex);
    if (!shapes || !partNums) return 0;
    const int16_t trace = c.GetTraceHandle();
    shapes->ClearAllPartShape();

    // The records, one per part number; the names, each part number's shape.
    int16_t distinct = 0, total = 0;
    // Neither total read is checked.
    partNums->GetProgTotalPartShape(&distinct, rec);
    partNums->GetProgTotalPartNum(&total, rec);
    if (!shapes->AllocPartShapeMono(trace, total, rec)) return 0;
    for (int16_t pn = 0; pn < total; ++pn) {
        char name[kShapeNameSize] = {};
        int16_t shape = -1;
        if (!partNums->GetProgShapName(pn, name, rec)) return 0;
        if (!shapes->SetPartShapeName(trace, name, &shape, rec)) return 0;
        if (!partNums->SetProgPartShapeIdx(pn, shape, rec)) return 0;
    }

    uint32_t kind = 0;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(unitIndex)) {
        ErrRec e;
        module->GetProgModuleKind(&kind, &e);
    }
    // Kinds 1 and 2 read the ZEP override and kinds 6 and 7 the ORB one. Any other kind, including
    // 0 when no module unit is found, is an internal error.
    const char* over = kind == 1 || kind == 2   ? "PARTSHAPE.OVERRIDE_ZEP"
                       : kind == 6 || kind == 7 ? "PARTSHAPE.OVERRIDE_ORB"
                                                : nullptr;
    if (!over) {
        ErrSet(rec, Finding::JobInternalError, 0);
        return 0;
    }
    ChkTrace("===Partshape Override path===");
    ChkTrace(over);
    for (int16_t s = 0; s < distinct; ++s) {
        char name[kShapeNameSize] = {};
        if (!shapes->GetProgShapeName(s, name, rec)) return 0;
        // Vision is asked for on every shape, and a Reported fault in one shape does not stop the
        // loop.
        if (!PriSetPrtShpDt2(c, job, s, over, name, rec, 1)) return 0;
    }
    // Deviation marks come last, after every part number has its shape index.
    return PriSetPlaceDeviateMarkData(c, job, rec);
}
