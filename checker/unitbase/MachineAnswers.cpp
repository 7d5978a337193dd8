/*
 * Fixed answers for machine queries: each writes its value only through a non-null output and
 * answers 1. Tests can override the conveyor id, and the module number comes from the engine.
 */
#include "MachineAnswers.h"

#include <cstring>

#include "EngineServices.h"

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

namespace {
int32_t g_conveyorForTest = 0;
}

int GetConveyorId(int32_t, int32_t* out, ErrRec*)
{
    if (out) *out = g_conveyorForTest != 0 ? g_conveyorForTest : 2;
    return 1;
}

void SetConveyorIdForTest(int32_t id) { g_conveyorForTest = id; }

int GetCurModuleNum(int* out, ErrRec*)
{
    if (!out) return 1;
    *out = 0;
    GetEngineModuleNo(out);
    return 1;
}

void ClearDoubleValue(int32_t, double* out)
{
    if (out) *out = 0.0;
}

void GetCheckerVersion(char* buffer)
{
    // Copies five bytes, the four characters and the closing NUL, so buffer must hold at least 5.
    if (buffer) std::memcpy(buffer, "0480", 5);
}
