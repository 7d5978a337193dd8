// Unit operations the production program's checks call that their units do
// not offer yet: each traces "<operation> Skipped" and answers 1. The owning
// unit replaces its line here with the real call.
#pragma once
#include <cstdint>

#include "DownloadSteps.h"

namespace prodprog {

inline int NotLanded(const char* operation)
{
    TraceSkippedStep(operation);
    return 1;
}

inline int CheckTop2DSetting(int16_t) { return NotLanded("CUnitCorePartShape::CheckTop2DSetting"); }
inline int CombinedFuncWithTop2DC(int16_t) { return NotLanded("CUnitCorePartShape::CombinedFuncWithTop2DC"); }
inline int CheckOPMarkRange(int16_t) { return NotLanded("CUnitCorePartShape::CheckOPMarkRange"); }
inline int CheckPlaceDeviateMarkName(int16_t) { return NotLanded("CUnitCorePartShape::CheckPlaceDeviateMarkName"); }
inline int CheckPlaceDeviateMarkPosition(int16_t)
{
    return NotLanded("CUnitCorePartShape::CheckPlaceDeviateMarkPosition");
}
inline int CheckPlaceDeviateMarkRange(int16_t) { return NotLanded("CUnitCorePartShape::CheckPlaceDeviateMarkRange"); }
inline int CheckVacuumBreakPressCtrl(int16_t) { return NotLanded("CUnitCorePartShape::CheckVacuumBreakPressCtrl"); }
inline int CheckSoftPickWithPresSensor(int16_t) { return NotLanded("CUnitCorePartNum::CheckSoftPickWithPresSensor"); }
inline int CheckSoftPlaceWithPlacePressure(int16_t)
{
    return NotLanded("CUnitCorePartNum::CheckSoftPlaceWithPlacePressure");
}
inline int CheckPairModuleLabelPlace() { return NotLanded("CUnitCorePlaceSeq::CheckPairModuleLabelPlace"); }
inline int CheckPairKQ() { return NotLanded("CUnitCoreModuleData::CheckPairKQ"); }

}  // namespace prodprog
