/*
 * Resets a list record field by field: an empty name, null arrays, and count and capacity 0. A
 * null pointer is returned unchanged.
 */
#include "AVLDataRec.h"

#include <cstring>

AVLDataRec* InitAVLDataRec(AVLDataRec* rec)
{
    if (!rec) return rec;
    std::memset(rec->Name, 0, sizeof rec->Name);
    rec->PartNums = nullptr;
    rec->PartNumIndexes = nullptr;
    rec->Count = 0;
    rec->Capacity = 0;
    return rec;
}
