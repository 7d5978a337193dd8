// Every item table of the data units, in one list, in the order of
// kDataUnits: the checks over all tables (tests) and the item fuzzer walk it.
// A unit names its tables in its row of kDataUnits.
#pragma once
#include <vector>

#include "ItemRow.h"

const std::vector<ItemTableInfo>& RegisteredItemTables();
