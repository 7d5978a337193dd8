/*
 * Zeroes a nozzle record and then sets its two non-zero defaults; a null pointer is returned
 * unchanged.
 */
#include "NozzleSpecRec.h"

#include <cstring>

NozzleSpecRec* InitNozzleSpecRec(NozzleSpecRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->NSPTYPE = 1;
    rec->NSPHTYPE = 2;
    return rec;
}
