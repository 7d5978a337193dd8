// The data units of a unit index, registered once: kDataUnits below. The
// production program binds every unit from it, the machine-configuration
// creator empties its units from it, and the download reaches a unit only
// through UnitOf, which refuses at compile time a unit that is not in the list.
//
// Adding a unit: its files under units/, its header below and its Built row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreHolderSetUpData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCoreAVLData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePaintDiameterData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceOrderTable.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreToolSetUpData.h"
#include "CUnitCoreToolStationSpecData.h"

// Who empties a unit before a download.
enum class UnitClear {
    MachineConfig,  // ClearMachineConfig, in the order of the list
    Build,          // nobody: each build starts the unit afresh
};

struct DataUnitRow {
    const char* className;
    UnitClear clear;
    // Made and bound for a unit index.
    void (*bind)(int unitIndex);
    // ClearInsideData of the unit of an index, when it exists.
    void (*clearInside)(int unitIndex, int16_t traceHandle);
};

template <class Unit>
constexpr DataUnitRow Built(UnitClear clear)
{
    return {Unit::kInfo.className, clear,
            [](int unitIndex) {
                if (Unit* unit = Unit::GetInstance(unitIndex)) unit->Init();
            },
            [](int unitIndex, int16_t traceHandle) {
                if (Unit* unit = Unit::Existing(unitIndex)) unit->ClearInsideData(traceHandle);
            }};
}

// Every data unit, in the order of binding and of ClearMachineConfig.
inline constexpr DataUnitRow kDataUnits[] = {
    Built<CUnitCoreLineConfigData>(UnitClear::MachineConfig),
    Built<CUnitCoreGroupDeviceData>(UnitClear::MachineConfig),
    Built<CUnitCoreBoardData>(UnitClear::MachineConfig),
    Built<CUnitCoreModuleData>(UnitClear::MachineConfig),
    Built<CUnitCoreNestData>(UnitClear::MachineConfig),
    Built<CUnitCoreToolStationSpecData>(UnitClear::MachineConfig),
    Built<CUnitCoreHolderSetUpData>(UnitClear::MachineConfig),
    Built<CUnitCoreToolSetUpData>(UnitClear::MachineConfig),
    Built<CUnitCoreFeederData>(UnitClear::MachineConfig),
    Built<CUnitCoreNozzleSpecData>(UnitClear::MachineConfig),
    Built<CUnitCorePaintDiameterData>(UnitClear::Build),
    Built<CUnitCoreAVLData>(UnitClear::Build),
    Built<CUnitCorePartNum>(UnitClear::Build),
    Built<CUnitCoreMarkSeq>(UnitClear::Build),
    Built<CUnitCorePartPackage>(UnitClear::Build),
    Built<CUnitCorePartShape>(UnitClear::Build),
    Built<CUnitCorePlaceOrderTable>(UnitClear::Build),
    Built<CUnitCorePlaceSeq>(UnitClear::Build),
    Built<CUnitCoreGlueSeq>(UnitClear::Build),
    Built<CUnitCoreInspectionSeq>(UnitClear::Build),
    Built<CUnitCoreSolderInspectionSeq>(UnitClear::Build),
    Built<CUnitCoreBackupPinSeq>(UnitClear::Build),
    Built<CUnitCoreMarkGroupSeq>(UnitClear::Build),
};

// The first fault of a unit list ("" when it has none): a row without a
// name or without its operations, a name twice. The operations are looked at
// only at run time: some builds (sanitizers) cannot compare the pointers of
// the rows' lambdas in a constant expression.
template <size_t N>
constexpr std::string_view DataUnitListFault(const DataUnitRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (!rows[i].className || !*rows[i].className) return "a row without a class name";
        if (!std::is_constant_evaluated() && (!rows[i].bind || !rows[i].clearInside))
            return "a row without its operations";
        for (size_t j = 0; j < i; ++j)
            if (std::string_view(rows[j].className) == rows[i].className) return "a class registered twice";
    }
    return "";
}
static_assert(DataUnitListFault(kDataUnits).empty(), "kDataUnits is inconsistent");

// Whether a unit class is registered.
constexpr bool IsRegisteredUnit(std::string_view className)
{
    for (const DataUnitRow& row : kDataUnits)
        if (className == row.className) return true;
    return false;
}

// The unit of a unit index (made on first use); the class must be registered.
template <class Unit>
Unit* UnitOf(int unitIndex)
{
    static_assert(IsRegisteredUnit(Unit::kInfo.className), "register the unit in kDataUnits");
    return Unit::GetInstance(unitIndex);
}

// Makes and binds every unit of a unit index, in the list's order.
void BindDataUnits(int unitIndex);
