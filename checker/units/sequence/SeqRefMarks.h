// Resolves the four reference-mark names of a sequence through the mark
// unit. While the mark unit cannot resolve names yet, nothing is resolved
// (the indexes stay -1) and the caller is told so.
#pragma once
#include <cstdint>

#include "CUnitCoreMarkSeq.h"

// 1 resolved, 0 failed (the mark unit's code in rec); *unresolvable when the
// mark unit has no resolver.
template <class Marks = CUnitCoreMarkSeq>
int ResolveRefMarks(Marks* marks, const char* main, const char* sub, const char* sub1, const char* sub2, int board,
                    int16_t out[4], ErrRec* rec, bool* unresolvable)
{
    if constexpr (requires(int16_t* o) { marks->GetRefMarkIndex(main, sub, sub1, sub2, board, o, o, o, o, rec); }) {
        if (!marks) return 0;
        return marks->GetRefMarkIndex(main, sub, sub1, sub2, board, &out[0], &out[1], &out[2], &out[3], rec);
    } else {
        (void)marks, (void)main, (void)sub, (void)sub1, (void)sub2, (void)board, (void)out, (void)rec;
        *unresolvable = true;
        return 1;
    }
}
