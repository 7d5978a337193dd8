/*
 * Resets a mark-group record: every byte zero, then every id and index slot -1, meaning empty.
 */
#include "MarkGroupRec.h"

#include <cstring>

MarkGroupRec* InitMarkGroupRec(MarkGroupRec* r)
{
    std::memset(r, 0, sizeof *r);
    for (int32_t& id : r->RefList) id = -1;
    for (int16_t& i : r->UseMarkIndex) i = -1;
    for (int16_t& i : r->RefMarkIndex) i = -1;
    return r;
}
