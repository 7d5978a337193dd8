// Every item table of the data units, in one list: the checks over all
// tables (tests) and the item fuzzer walk it. A unit that reads items through
// rows adds its tables here.
#pragma once
#include <vector>

#include "ItemRow.h"

const std::vector<ItemTableInfo>& RegisteredItemTables();
