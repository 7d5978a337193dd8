// Answers that stand in for the machine's own queries during a download on
// the PC: fixed values, and the module under check from the engine.
// An argument named "ignored" is not read.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

// *kind := 1, the first 32-bit word of info := 0, *third := 0; 1.
int GetModuleInfoStub(int16_t ignored, int32_t* kind, void* info, int32_t* third, ErrRec* rec = nullptr);
// *out := 1 (the main machine line); 1.
int GetMachineKind(int32_t ignored, int16_t* out, ErrRec* rec = nullptr);
// *out := 2 (or the id a test set); 1.
int GetConveyorId(int32_t ignored, int32_t* out, ErrRec* rec = nullptr);
// Tests: the conveyor id GetConveyorId answers; 0 restores the fixed 2.
void SetConveyorIdForTest(int32_t id);
// *out := the 1-based number of the module under check; 1.
int GetCurModuleNum(int* out, ErrRec* rec = nullptr);
// *out := 0.0 (the panel-centre offset of paired production).
void ClearDoubleValue(int32_t ignored, double* out);
// The version text "0480" with its NUL.
void GetCheckerVersion(char* buffer);
