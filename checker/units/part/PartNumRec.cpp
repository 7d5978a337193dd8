/*
 * Resets a part-number record to all zeros, with tape guide style -1 meaning none.
 */
#include "PartNumRec.h"

#include <cstring>

PartNumRec* InitPartNumRec(PartNumRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->TapeGuideStyle = -1;
    return rec;
}
