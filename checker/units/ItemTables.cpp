/*
 * Builds one list of every unit's item table descriptions on the first call, letting each
 * kDataUnits row append its own tables in list order, and returns that same list on every later
 * call.
 */
#include "ItemTables.h"

#include "DataUnits.h"

const std::vector<ItemTableInfo>& RegisteredItemTables()
{
    static const std::vector<ItemTableInfo> tables = [] {
        std::vector<ItemTableInfo> all;
        for (const DataUnitRow& unit : kDataUnits)
            unit.describeTables(all);
        return all;
    }();
    return tables;
}
