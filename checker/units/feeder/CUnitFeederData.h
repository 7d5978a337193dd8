// Front of the feeder unit: one per job area, forwarding to the unit of the
// job area's current side.
#pragma once
#include "CUnitCoreFeederData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitFeederData : public UnitFront<CUnitFeederData, CUnitCoreFeederData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitFeederData", Finding::FeederLocalError, 159};
    explicit CUnitFeederData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgTotalPlaceSeq)
    ZEP_FRONT_FORWARD(GetProgFeederCnt)
    ZEP_FRONT_FORWARD(GetProgGlueTrialUnitInfo)
    ZEP_FRONT_FORWARD(GetProgFluxUnitInfo)
    ZEP_FRONT_FORWARD(GetProgSegmentInfo)
    ZEP_FRONT_FORWARD(GetProgLCRCheckUnitInfo)
    ZEP_FRONT_FORWARD(GetProgFeederDataIndex)
    ZEP_FRONT_FORWARD(GetProgFdrSeqNum)
    ZEP_FRONT_FORWARD(GetProgFeederID)
    ZEP_FRONT_FORWARD(GetProgUnitPosID)
    ZEP_FRONT_FORWARD(GetProgFeederSubSlotID)
    ZEP_FRONT_FORWARD(GetProgFdrPrtNumIndex)
    ZEP_FRONT_FORWARD(GetProgFdrSeqNumByFdrID)
    ZEP_FRONT_FORWARD(GetProgFdrPrtNumIndexByFdrID)
    ZEP_FRONT_FORWARD(GetProgFeederNameByFdrID)
    ZEP_FRONT_FORWARD(GetProgTrayDirectionByFdrID)
    ZEP_FRONT_FORWARD(GetProgFdrGroupDevNameByFdrID)
    ZEP_FRONT_FORWARD(GetProgFeederRecogCodeByFdrID)
    ZEP_FRONT_FORWARD(GetProgAVLName)
    ZEP_FRONT_FORWARD(GetPartNumDataCnt)
    ZEP_FRONT_FORWARD(GetPartNumData)
    ZEP_FRONT_FORWARD(GetProgPartNum)
    ZEP_FRONT_FORWARD(GetProgBarcodeLabel)
    ZEP_FRONT_FORWARD(GetProgIsPinTransSeq)
    ZEP_FRONT_FORWARD(GetProgPackType)
    ZEP_FRONT_FORWARD(GetSqueegeeHeightRange)
};

// Gives the job-access layer the pair module's sequence table of the
// reference-list instance and its release.
void InstallFeederJobAccessHooks();
