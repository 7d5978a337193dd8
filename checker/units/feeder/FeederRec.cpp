/*
 * Zeroes a feeder record, then sets the three fields whose empty value is not zero.
 */
#include "FeederRec.h"

#include <cstring>

FeederRec* InitFeederPolyRec(FeederRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->UnitPosID = -1;
    rec->AVLDataIndex = -1;
    rec->RecogCodeNum = 255;
    return rec;
}
