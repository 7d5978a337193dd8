/*
 * Serves the single job-area list from a one-entry DRAM table released in the frame phase, and
 * maps job areas and sides to unit indexes.
 */
#include "CJobAreaManager.h"
#include "Findings.h"

namespace {
using Table = DRamInstanceTable<CJobAreaManager, 1>;
}

CJobAreaManager* CJobAreaManager::GetInstance()
{
    return Table::Get(0, "CJobAreaManager", Finding::JobInternalError, 117, DRamPhase::Frame);
}

void CJobAreaManager::DeleteInstance() { Table::Delete(0); }

int CJobAreaManager::GetJobArea(int16_t position) const
{
    if (position < 0 || position >= m_count) return -1;
    return m_areas[position];
}

// -1 becomes 65535 and so is invalid.
int IsValidJobArea(int jobArea) { return static_cast<uint16_t>(jobArea) < CJobAreaManager::kJobAreas ? 1 : 0; }

// Job area 2 with side 1 gives unit 5; GetJobAreaOfUnit(5) gives back 2 by integer division.
int GetUnitIndex(int jobArea, int16_t side) { return jobArea * CJobAreaManager::kSides + side; }

int GetJobAreaOfUnit(int unitIndex) { return unitIndex / CJobAreaManager::kSides; }
