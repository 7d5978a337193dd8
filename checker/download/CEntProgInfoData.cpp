/*
 * Keeps one side selector per job area in an SRAM record table, made on first request.
 */
#include "CEntProgInfoData.h"

#include "SRamRecordTable.h"

namespace {
using Table = SRamRecordTable<CEntProgInfoData, CEntProgInfoData::kJobAreas>;
}

CEntProgInfoData* CEntProgInfoData::GetInstance(int jobArea) { return Table::Get(jobArea, "CEntProgInfoData", 139); }

void CEntProgInfoData::DeleteAll() { Table::DeleteAll(); }
