// Resolves the four reference-mark names of a sequence through the mark unit.
#pragma once
#include <cstdint>

#include "CUnitCoreMarkSeq.h"

// 1 resolved, 0 failed (the mark unit's code in rec, or no mark unit).
inline int ResolveRefMarks(CUnitCoreMarkSeq* marks, const char* main, const char* sub, const char* sub1,
                           const char* sub2, int board, int16_t out[4], ErrRec* rec)
{
    if (!marks) return 0;
    return marks->GetRefMarkIndex(main, sub, sub1, sub2, static_cast<int16_t>(board), &out[0], &out[1], &out[2],
                                  &out[3], rec);
}
