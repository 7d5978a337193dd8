/*
 * Resets a paint-diameter record to zeros, not yet numbered and without a glue mark; a null record
 * passes through unchanged.
 */
#include "PaintDiameterRec.h"

#include <cstring>

PaintDiameterRec* InitPaintDiameterRec(PaintDiameterRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->Number = PAINTDIAMETER_NOT_NUMBERED;
    rec->GlueMarkIndex = -1;
    return rec;
}
