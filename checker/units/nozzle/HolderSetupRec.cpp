/*
 * Zeroes a holder or tool record in place and returns the same pointer; a null pointer is returned
 * unchanged.
 */
#include "HolderSetupRec.h"

#include <cstring>

HolderSetupRec* InitHolderSetupRec(HolderSetupRec* rec)
{
    if (rec) std::memset(rec, 0, sizeof *rec);
    return rec;
}

ToolSetupRec* InitToolSetupPolyRec(ToolSetupRec* rec)
{
    if (rec) std::memset(rec, 0, sizeof *rec);
    return rec;
}
