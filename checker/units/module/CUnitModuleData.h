// The module configuration front of a job area: each call goes to the
// module unit of the job area's current side.
#pragma once
#include <cstdint>

#include "CUnitCoreModuleData.h"
#include "Findings.h"
#include "ModuleRevision.h"
#include "UnitFront.h"

class CUnitModuleData : public UnitFront<CUnitModuleData, CUnitCoreModuleData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitModuleData", Finding::ModuleLocalError, 154};
    explicit CUnitModuleData(int jobArea) : UnitFront(jobArea) {}

    // The unit's answer as it stands; Failed without a unit.
    StepAnswer CreateModuleData(int traceId, int32_t data, ErrRec* rec);
    int ClearInsideData(int16_t traceHandle = 0);

    ZEP_FRONT_FORWARD(GetProgModuleCount)
    ZEP_FRONT_FORWARD(GetProgProdFamilyName)
    ZEP_FRONT_FORWARD(GetProgRejectTray)
    ZEP_FRONT_FORWARD(GetProgModuleType)
    ZEP_FRONT_FORWARD(GetProgModuleRevision)
    ZEP_FRONT_FORWARD(GetProgNest1)
    ZEP_FRONT_FORWARD(GetProgToolName1)
    ZEP_FRONT_FORWARD(GetProgPairedModuleProduction)
    ZEP_FRONT_FORWARD(GetProgPanelStopPosOffsetForPair)
    ZEP_FRONT_FORWARD(GetProgPanelStopPosOffsetForPair2)
    ZEP_FRONT_FORWARD(GetProgModuleKind)
    ZEP_FRONT_FORWARD(GetProgBoardFlow)
    ZEP_FRONT_FORWARD(GetProgPartSensor1)
    ZEP_FRONT_FORWARD(GetProgPanelHeightSensor)
    ZEP_FRONT_FORWARD(GetProgVAdvance)
    ZEP_FRONT_FORWARD(GetProgPartsCameraNone)
    ZEP_FRONT_FORWARD(GetProgSeparatedRejectBox)
    ZEP_FRONT_FORWARD(IsSupports1_5inchParts)
    ZEP_FRONT_FORWARD(IsRejectTraySlotFree)
    ZEP_FRONT_FORWARD_AS(GetProgShareHeadNozzles, GetProgShareW56Nozzles)
    ZEP_FRONT_FORWARD_AS(GetProgOperationType, GetProgW36OperationType)

    // The value itself; 0 when it cannot be read.
    int GetProgVAdvance();
    int GetProgPartsCameraNone();

    // Head (or stage) 0 and 1: the unit's operation of head 1 and head 2.
    int GetProgHeadType(int head, int* out, ErrRec* rec);
    int GetProgCameraType(int head, int* out, ErrRec* rec);
    int GetProgTrayFeederAdapter(int head, int index, int* out, ErrRec* rec);
    // Another stage: unit error Finding::ModuleBadStageHead.
    int GetProgStageType(int head, int* out, ErrRec* rec);

    // *out := 1 when head 1 is a head 15 of operation type 1 in mode 1, or
    // the mode is 2 and head 1's high-productivity flag is set; otherwise
    // *out is left. 1.
    int IsHighProductivityMode(int* out, ErrRec* rec);
    // *out := 0; 1.
    int ClearFirstValue(int* out);
    int IsModuleRev4or6(int16_t revision) { return ::IsModuleRev4or6(revision); }

private:
    // The unit's 16-bit value of head 1 or 2 into an int.
    int PriByHead(const char* name, int head, int* out, ErrRec* rec,
                  int (CUnitCoreModuleData::*first)(int16_t*, ErrRec*),
                  int (CUnitCoreModuleData::*second)(int16_t*, ErrRec*));
};
