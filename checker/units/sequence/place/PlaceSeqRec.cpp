/*
 * Zero-fills records and sets the fields whose empty value is not 0: no unit position, product
 * index 1 and, for sequences, no mark indexes.
 */
#include "PlaceSeqRec.h"

#include <cstring>

PlaceOrderRec* InitPlaceOrderRec(PlaceOrderRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->UnitPosID = -1;
    r->ProductIndex = 1;
    return r;
}

PlaceSeqRec* InitPlaceSeqRec(PlaceSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->UnitPosID = -1;
    r->ProductIndex = 1;
    r->MainMarkIdx = r->SubMarkIdx = r->SubMark1Idx = r->SubMark2Idx = -1;
    return r;
}
