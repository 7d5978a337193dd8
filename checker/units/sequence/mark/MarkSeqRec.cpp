/*
 * Each Init function clears its record to zero bytes, sets the fields whose starting value is not
 * zero, and returns the same pointer.
 */
#include "MarkSeqRec.h"

#include <cstring>

MarkSeqRec* InitMarkSeqRec(MarkSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    // -1 marks a reference slot as unresolved, since 0 is a valid record index.
    for (int16_t& i : r->RefMarkIndex) i = -1;
    r->BoardSet = nullptr;
    r->LabelPlaceSeqId = -1;
    r->MarkGroupIndex = -1;
    return r;
}

MarkPartRec* InitMarkPartRec(MarkPartRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->MarkLightingColor = 1;
    return r;
}

LMarkRec* InitLMarkRec(LMarkRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->ScanAreaX = 9.0;
    r->ScanAreaY = 9.0;
    r->MarkLightingColor = 1;
    return r;
}

FMarkRec* InitFMarkRec(FMarkRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->MarkLightingColor = 1;
    r->MarkLightingColor2nd = 1;
    return r;
}
