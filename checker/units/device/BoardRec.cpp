/*
 * Zero the board records. The panel record then gets duplicate sequence 1, the board record stays
 * all zero, and a null pointer comes back unchanged.
 */
#include "BoardRec.h"

#include <cstring>

BoardMonoRec* InitBoardRec(BoardMonoRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->DuplicateSequence = 1;
    return rec;
}

BoardPolyRec* InitBoardPolyRec(BoardPolyRec* rec)
{
    if (rec) std::memset(rec, 0, sizeof *rec);
    return rec;
}
