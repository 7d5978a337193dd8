/*
 * Each Init function clears its record with memset and then sets the fields whose starting value
 * is not zero: the reference-mark indices become -1, and glue records also get ApplyCheck 1 and
 * GMarkIdx -1.
 */
#include "SeqLineRecs.h"

#include <cstring>

GlueSeqRec* InitGlueSeqRec(GlueSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->ApplyCheck = 1;
    for (int16_t& m : r->RefMarkIdx) m = -1;
    r->GMarkIdx = -1;
    return r;
}

GlueMarkRec* InitGlueMarkRec(GlueMarkRec* r)
{
    std::memset(r, 0, sizeof *r);
    return r;
}

InspectionSeqRec* InitInspectionSeqRec(InspectionSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    for (int16_t& m : r->RefMarkIndex) m = -1;
    return r;
}

SldIspSeqRec* InitSldIspSeqRec(SldIspSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    for (int16_t& m : r->RefMarkIndex) m = -1;
    return r;
}
