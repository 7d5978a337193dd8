#include "ItemTables.h"

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePaintDiameterData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"

namespace {

template <class Rec, class Unit, const ItemTable<Rec, Unit>& (*Table)()>
ItemTableInfo Entry(const char* unit)
{
    return DescribeItemTable(unit, Table(), &FeedItemRow<Rec, Unit, Table>);
}

using Module = CUnitCoreModuleData;
using Nest = CUnitCoreNestData;
using Station = CUnitCoreToolStationSpecData;
using Glue = CUnitCoreGlueSeq;
using Isp = CUnitCoreInspectionSeq;
using Sld = CUnitCoreSolderInspectionSeq;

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
        Entry<BackupPinSeqRec, CUnitCoreBackupPinSeq, &CUnitCoreBackupPinSeq::Items>("CUnitCoreBackupPinSeq"),
        Entry<GlueSeqRec, Glue, &Glue::OrderItems>("CUnitCoreGlueSeq"),
        Entry<GlueSeqRec, Glue, &Glue::HeadItems>("CUnitCoreGlueSeq"),
        Entry<GlueSeqRec, Glue, &Glue::SkipItems>("CUnitCoreGlueSeq"),
        Entry<GlueSeqRec, Glue, &Glue::RestItems>("CUnitCoreGlueSeq"),
        Entry<GlueMarkRec, Glue, &Glue::MarkItems>("CUnitCoreGlueSeq"),
        Entry<InspectionSeqRec, Isp, &Isp::OrderItems>("CUnitCoreInspectionSeq"),
        Entry<InspectionSeqRec, Isp, &Isp::HeadItems>("CUnitCoreInspectionSeq"),
        Entry<InspectionSeqRec, Isp, &Isp::SkipItems>("CUnitCoreInspectionSeq"),
        Entry<InspectionSeqRec, Isp, &Isp::RestItems>("CUnitCoreInspectionSeq"),
        Entry<SldIspSeqRec, Sld, &Sld::OrderItems>("CUnitCoreSolderInspectionSeq"),
        Entry<SldIspSeqRec, Sld, &Sld::HeadItems>("CUnitCoreSolderInspectionSeq"),
        Entry<SldIspSeqRec, Sld, &Sld::SkipItems>("CUnitCoreSolderInspectionSeq"),
        Entry<SldIspSeqRec, Sld, &Sld::RestItems>("CUnitCoreSolderInspectionSeq"),
        Entry<MarkGroupRec, CUnitCoreMarkGroupSeq, &CUnitCoreMarkGroupSeq::OrderItems>("CUnitCoreMarkGroupSeq"),
        Entry<MarkGroupRec, CUnitCoreMarkGroupSeq, &CUnitCoreMarkGroupSeq::SeqItems>("CUnitCoreMarkGroupSeq"),
    };
    return tables;
}
