/*
 * Binds the data units of a unit index by walking kDataUnits and calling bind only on rows marked
 * built.
 */
#include "DataUnits.h"

void BindDataUnits(int unitIndex)
{
    for (const DataUnitRow& unit : kDataUnits)
        if (unit.built) unit.bind(unitIndex);
}
