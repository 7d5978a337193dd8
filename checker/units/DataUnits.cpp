/*
 * Makes and binds each registered data unit of a unit index by walking kDataUnits in its order.
 */
#include "DataUnits.h"

void BindDataUnits(int unitIndex)
{
    for (const DataUnitRow& unit : kDataUnits)
        unit.bind(unitIndex);
}
