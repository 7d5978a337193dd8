/*
 * Forwards module queries to the module unit of a unit index, answering fixed defaults when that
 * unit is absent: a type code of 0, a revision answer of 0, no long conveyor.
 */
#include "FixedAnswers.h"

#include "EngineServices.h"

#include "DataUnits.h"

int GetModuleTypeCode(int unitIndex, int* out, ErrRec*)
{
    if (!out) return 1;
    *out = 0;
    if (CUnitCoreModuleData* module = UnitOf<CUnitCoreModuleData>(unitIndex)) module->GetProgModuleTypeCode(out);
    return 1;
}

int GetModuleRevision(int32_t, int unitIndex, int16_t* out, ErrRec* rec)
{
    CUnitCoreModuleData* module = UnitOf<CUnitCoreModuleData>(unitIndex);
    return module ? module->GetProgModuleRevision(out, rec) : 0;
}

int IsLongConveyor(int unitIndex, ErrRec* rec)
{
    int16_t type = 0;
    if (CUnitCoreModuleData* module = UnitOf<CUnitCoreModuleData>(unitIndex))
        module->GetProgConveyorType(&type, rec);
    // The type stays 0 when there is no module unit or the read leaves it alone, so such a unit
    // index answers 0.
    return type == 2 ? 1 : 0;
}


int GetPairShiftPos(int unitIndex, int* out, ErrRec*)
{
    // The pair position comes from the engine, not the module unit; the answer is 1 even when out
    // is null.
    if (out) GetEnginePairShiftPos(unitIndex, out);
    return 1;
}
