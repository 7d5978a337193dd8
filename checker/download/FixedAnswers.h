// Answers that stand in for the machine's module queries during a download
// on the PC: forwarders to the module unit of a unit index.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

// *out := the module type code of the unit index's module unit; 1.
int GetModuleTypeCode(int unitIndex, int* out, ErrRec* rec = nullptr);
// The answer of the unit index's module unit GetProgModuleRevision.
int GetModuleRevision(int32_t ignored, int unitIndex, int16_t* out, ErrRec* rec);
// 1 when the conveyor type of the unit index's module is 2, else 0.
int IsLongConveyor(int unitIndex, ErrRec* rec);
// *out := the pair position code of the module under check (the engine's
// PairShiftPos, which prints nothing); 1.
int GetPairShiftPos(int unitIndex, int* out, ErrRec* rec = nullptr);
