// The data units of a unit index, registered once: kDataUnits below. The
// production program binds every unit from it, the machine-configuration
// creator empties its units from it, and the download reaches a unit only
// through UnitOf, which refuses at compile time a unit that is not in the list.
//
// Adding a unit: its files under units/, its header below and its Built row,
// which names the unit's item tables too (RegisteredItemTables walks them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ItemRow.h"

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
    // Adds the descriptions of the unit's item tables.
    void (*describeTables)(std::vector<ItemTableInfo>& out);
};

// The item tables of a unit: its accessors `static const ItemTable<Rec, Unit>& X()`.
template <auto... Accessors>
struct ItemTablesOf {};
template <auto... Accessors>
inline constexpr ItemTablesOf<Accessors...> Tables{};

template <class Accessor>
struct ItemTableAccessor;
template <class Rec, class Unit>
struct ItemTableAccessor<const ItemTable<Rec, Unit>& (*)()> {
    using Record = Rec;
    using Owner = Unit;
};

template <class Unit, auto Accessor>
ItemTableInfo DescribeUnitTable()
{
    using Traits = ItemTableAccessor<decltype(Accessor)>;
    static_assert(std::is_same_v<typename Traits::Owner, Unit>, "a unit names only its own item tables");
    return DescribeItemTable(Unit::kInfo.className, Accessor(),
                             &FeedItemRow<typename Traits::Record, Unit, Accessor>);
}

template <class Unit, auto... Accessors>
constexpr DataUnitRow Built(UnitClear clear, ItemTablesOf<Accessors...> = {})
{
    return {Unit::kInfo.className, clear,
            [](int unitIndex) {
                if (Unit* unit = Unit::GetInstance(unitIndex)) unit->Init();
            },
            [](int unitIndex, int16_t traceHandle) {
                if (Unit* unit = Unit::Existing(unitIndex)) unit->ClearInsideData(traceHandle);
            },
            [](std::vector<ItemTableInfo>& out) { (out.push_back(DescribeUnitTable<Unit, Accessors>()), ...); }};
}

// Every data unit, in the order of binding and of ClearMachineConfig.
inline constexpr DataUnitRow kDataUnits[] = {
    Built<CUnitCoreLineConfigData>(UnitClear::MachineConfig),
    Built<CUnitCoreGroupDeviceData>(UnitClear::MachineConfig, Tables<&CUnitCoreGroupDeviceData::Items>),
    Built<CUnitCoreBoardData>(UnitClear::MachineConfig,
                              Tables<&CUnitCoreBoardData::PanelItems, &CUnitCoreBoardData::BoardItems>),
    Built<CUnitCoreModuleData>(UnitClear::MachineConfig,
                               Tables<&CUnitCoreModuleData::GeneralItems, &CUnitCoreModuleData::ProcessItems,
                                      &CUnitCoreModuleData::ModuleGeneralItems,
                                      &CUnitCoreModuleData::ModuleProcessItems,
                                      &CUnitCoreModuleData::NeedleSetupItems,
                                      &CUnitCoreModuleData::NeedleAvailItems>),
    Built<CUnitCoreNestData>(UnitClear::MachineConfig,
                             Tables<&CUnitCoreNestData::HeaderItems, &CUnitCoreNestData::MarkItems,
                                    &CUnitCoreNestData::IdItems, &CUnitCoreNestData::SocketItems>),
    Built<CUnitCoreToolStationSpecData>(
        UnitClear::MachineConfig,
        Tables<&CUnitCoreToolStationSpecData::HeaderItems, &CUnitCoreToolStationSpecData::MarkItems,
               &CUnitCoreToolStationSpecData::IdItems, &CUnitCoreToolStationSpecData::SocketItems>),
    Built<CUnitCoreHolderSetUpData>(UnitClear::MachineConfig),
    Built<CUnitCoreToolSetUpData>(UnitClear::MachineConfig),
    Built<CUnitCoreFeederData>(UnitClear::MachineConfig,
                               Tables<&CUnitCoreFeederData::SetupItems, &CUnitCoreFeederData::AvailItems>),
    Built<CUnitCoreNozzleSpecData>(UnitClear::MachineConfig, Tables<&CUnitCoreNozzleSpecData::Items>),
    Built<CUnitCorePaintDiameterData>(UnitClear::Build, Tables<&CUnitCorePaintDiameterData::Items>),
    Built<CUnitCoreAVLData>(UnitClear::Build),
    Built<CUnitCorePartNum>(UnitClear::Build,
                            Tables<&CUnitCorePartNum::PropertyItems, &CUnitCorePartNum::InformationItems>),
    Built<CUnitCoreMarkSeq>(UnitClear::Build, Tables<&CUnitCoreMarkSeq::Items>),
    Built<CUnitCorePartPackage>(UnitClear::Build,
                                Tables<&CUnitCorePartPackage::InformationItems, &CUnitCorePartPackage::ProcessItems>),
    Built<CUnitCorePartShape>(UnitClear::Build),
    Built<CUnitCorePlaceOrderTable>(UnitClear::Build),
    Built<CUnitCorePlaceSeq>(UnitClear::Build, Tables<&CUnitCorePlaceSeq::Items>),
    Built<CUnitCoreGlueSeq>(UnitClear::Build,
                            Tables<&CUnitCoreGlueSeq::OrderItems, &CUnitCoreGlueSeq::HeadItems,
                                   &CUnitCoreGlueSeq::SkipItems, &CUnitCoreGlueSeq::RestItems,
                                   &CUnitCoreGlueSeq::MarkItems>),
    Built<CUnitCoreInspectionSeq>(UnitClear::Build,
                                  Tables<&CUnitCoreInspectionSeq::OrderItems, &CUnitCoreInspectionSeq::HeadItems,
                                         &CUnitCoreInspectionSeq::SkipItems, &CUnitCoreInspectionSeq::RestItems>),
    Built<CUnitCoreSolderInspectionSeq>(
        UnitClear::Build,
        Tables<&CUnitCoreSolderInspectionSeq::OrderItems, &CUnitCoreSolderInspectionSeq::HeadItems,
               &CUnitCoreSolderInspectionSeq::SkipItems, &CUnitCoreSolderInspectionSeq::RestItems>),
    Built<CUnitCoreBackupPinSeq>(UnitClear::Build, Tables<&CUnitCoreBackupPinSeq::Items>),
    Built<CUnitCoreMarkGroupSeq>(UnitClear::Build,
                                 Tables<&CUnitCoreMarkGroupSeq::OrderItems, &CUnitCoreMarkGroupSeq::SeqItems>),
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
        if (!std::is_constant_evaluated() && (!rows[i].bind || !rows[i].clearInside || !rows[i].describeTables))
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
