/*
 * Gives each nest and tool-station record type an initializer that zeroes the whole record in
 * place and returns the same pointer; a null pointer is returned unchanged.
 */
#include "NestRec.h"

#include <cstring>

namespace {
template <class T>
T* Zero(T* rec)
{
    if (rec) std::memset(rec, 0, sizeof *rec);
    return rec;
}
}  // namespace

NestRec* InitNestRec(NestRec* rec) { return Zero(rec); }
NestSocketRec* InitNestSocketRec(NestSocketRec* rec) { return Zero(rec); }
ToolStationRec* InitToolStationRec(ToolStationRec* rec) { return Zero(rec); }
ToolStationSocketRec* InitToolStationPolyRec(ToolStationSocketRec* rec) { return Zero(rec); }
