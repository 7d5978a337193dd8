/*
 * Keeps one program information record per unit index in an SRAM record table, made on first
 * request and dropped together by DeleteAll.
 */
#include "CEntCoreProgInfoData.h"

#include "SRamRecordTable.h"

namespace {
using Table = SRamRecordTable<CEntCoreProgInfoData, CEntCoreProgInfoData::kIndexes>;
}

CEntCoreProgInfoData* CEntCoreProgInfoData::GetInstance(int unitIndex)
{
    return Table::Get(unitIndex, "CEntCoreProgInfoData", 145);
}

void CEntCoreProgInfoData::DeleteAll() { Table::DeleteAll(); }

void CEntCoreProgInfoData::Clear() { *this = CEntCoreProgInfoData(); }
