#include "ItemTables.h"

#include "CUnitCoreBoardData.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePaintDiameterData.h"

namespace {

template <class Rec, class Unit, const ItemTable<Rec, Unit>& (*Table)()>
ItemTableInfo Entry(const char* unit)
{
    return DescribeItemTable(unit, Table(), &FeedItemRow<Rec, Unit, Table>);
}

using Module = CUnitCoreModuleData;

}  // namespace

const std::vector<ItemTableInfo>& RegisteredItemTables()
{
    static const std::vector<ItemTableInfo> tables = {
        Entry<ModuleRec, Module, &Module::GeneralItems>("CUnitCoreModuleData"),
        Entry<ModuleRec, Module, &Module::ProcessItems>("CUnitCoreModuleData"),
        Entry<ModuleRec, Module, &Module::ModuleGeneralItems>("CUnitCoreModuleData"),
        Entry<ModuleRec, Module, &Module::ModuleProcessItems>("CUnitCoreModuleData"),
        Entry<GlueNeedleRec, Module, &Module::NeedleSetupItems>("CUnitCoreModuleData"),
        Entry<GlueNeedleRec, Module, &Module::NeedleAvailItems>("CUnitCoreModuleData"),
        Entry<PaintDiameterRec, CUnitCorePaintDiameterData, &CUnitCorePaintDiameterData::Items>(
            "CUnitCorePaintDiameterData"),
        Entry<GroupDeviceRec, CUnitCoreGroupDeviceData, &CUnitCoreGroupDeviceData::Items>("CUnitCoreGroupDeviceData"),
        Entry<BoardMonoRec, CUnitCoreBoardData, &CUnitCoreBoardData::PanelItems>("CUnitCoreBoardData"),
        Entry<BoardPolyRec, CUnitCoreBoardData, &CUnitCoreBoardData::BoardItems>("CUnitCoreBoardData"),
    };
    return tables;
}
