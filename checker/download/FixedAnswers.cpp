#include "FixedAnswers.h"

#include <cstring>

#include "CDataCheckEngine.h"
#include "CreatorUnits.h"

int GetModuleInfoStub(int16_t, int32_t* kind, void* info, int32_t* third, ErrRec*)
{
    if (kind) *kind = 1;
    if (info) std::memset(info, 0, sizeof(int32_t));
    if (third) *third = 0;
    return 1;
}

int GetMachineKind(int32_t, int16_t* out, ErrRec*)
{
    if (out) *out = 1;
    return 1;
}

int GetConveyorId(int32_t, int32_t* out, ErrRec*)
{
    if (out) *out = 2;
    return 1;
}

int GetCurModuleNum(int* out, ErrRec*)
{
    if (!out) return 1;
    *out = 0;
    if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->GetCurrentModuleNo(out);
    return 1;
}

int GetModuleTypeCode(int unitIndex, int* out, ErrRec*)
{
    if (!out) return 1;
    *out = 0;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(unitIndex)) module->GetProgModuleTypeCode(out);
    return 1;
}

int GetModuleRevision(int32_t, int unitIndex, int16_t* out, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(unitIndex);
    return module ? module->GetProgModuleRevision(out, rec) : 0;
}

int IsLongConveyor(int unitIndex, ErrRec* rec)
{
    int16_t type = 0;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(unitIndex))
        module->GetProgConveyorType(&type, rec);
    return type == 2 ? 1 : 0;
}

void ClearDoubleValue(int32_t, double* out)
{
    if (out) *out = 0.0;
}

void GetCheckerVersion(char* buffer)
{
    if (buffer) std::memcpy(buffer, "0480", 5);
}
