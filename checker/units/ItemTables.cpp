#include "ItemTables.h"

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePaintDiameterData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCorePlaceSeq.h"

namespace {

template <class Rec, class Unit, const ItemTable<Rec, Unit>& (*Table)()>
ItemTableInfo Entry(const char* unit)
{
    return DescribeItemTable(unit, Table(), &FeedItemRow<Rec, Unit, Table>);
}

using Module = CUnitCoreModuleData;
using Nest = CUnitCoreNestData;
using Station = CUnitCoreToolStationSpecData;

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
        Entry<NozzleSpecRec, CUnitCoreNozzleSpecData, &CUnitCoreNozzleSpecData::Items>("CUnitCoreNozzleSpecData"),
        Entry<NestRec, Nest, &Nest::HeaderItems>("CUnitCoreNestData"),
        Entry<NestMarkRec, Nest, &Nest::MarkItems>("CUnitCoreNestData"),
        Entry<NestIdRec, Nest, &Nest::IdItems>("CUnitCoreNestData"),
        Entry<NestSocketRec, Nest, &Nest::SocketItems>("CUnitCoreNestData"),
        Entry<ToolStationRec, Station, &Station::HeaderItems>("CUnitCoreToolStationSpecData"),
        Entry<NestMarkRec, Station, &Station::MarkItems>("CUnitCoreToolStationSpecData"),
        Entry<NestIdRec, Station, &Station::IdItems>("CUnitCoreToolStationSpecData"),
        Entry<ToolStationSocketRec, Station, &Station::SocketItems>("CUnitCoreToolStationSpecData"),
        Entry<BoardMonoRec, CUnitCoreBoardData, &CUnitCoreBoardData::PanelItems>("CUnitCoreBoardData"),
        Entry<BoardPolyRec, CUnitCoreBoardData, &CUnitCoreBoardData::BoardItems>("CUnitCoreBoardData"),
        Entry<FeederRec, CUnitCoreFeederData, &CUnitCoreFeederData::SetupItems>("CUnitCoreFeederData"),
        Entry<FeederRec, CUnitCoreFeederData, &CUnitCoreFeederData::AvailItems>("CUnitCoreFeederData"),
        Entry<PartNumRec, CUnitCorePartNum, &CUnitCorePartNum::PropertyItems>("CUnitCorePartNum"),
        Entry<PartNumRec, CUnitCorePartNum, &CUnitCorePartNum::InformationItems>("CUnitCorePartNum"),
        Entry<PackageRec, CUnitCorePartPackage, &CUnitCorePartPackage::InformationItems>("CUnitCorePartPackage"),
        Entry<PackageRec, CUnitCorePartPackage, &CUnitCorePartPackage::ProcessItems>("CUnitCorePartPackage"),
        Entry<MarkSeqRec, CUnitCoreMarkSeq, &CUnitCoreMarkSeq::Items>("CUnitCoreMarkSeq"),
        Entry<PlaceSeqRec, CUnitCorePlaceSeq, &CUnitCorePlaceSeq::Items>("CUnitCorePlaceSeq"),
    };
    return tables;
}
