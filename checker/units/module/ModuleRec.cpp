#include "ModuleRec.h"

#include "CUnitCoreModuleData.h"

#include <cstring>

ModuleRec* InitModuleRec(ModuleRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    // The defaults of the items come from their rows.
    InitFromRows(CUnitCoreModuleData::GeneralItems(), *rec);
    InitFromRows(CUnitCoreModuleData::ProcessItems(), *rec);
    InitFromRows(CUnitCoreModuleData::ModuleGeneralItems(), *rec);
    InitFromRows(CUnitCoreModuleData::ModuleProcessItems(), *rec);
    // Stage 2's adapters are no item of the job.
    for (int32_t& adapter : rec->TrayFeederAdapter2) adapter = 1;
    for (GlueNeedleRec& n : rec->GlueNeedle) InitGlueNeedleRec(&n);
    return rec;
}

GlueNeedleRec* InitGlueNeedleRec(GlueNeedleRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    InitFromRows(CUnitCoreModuleData::NeedleSetupItems(), *rec);
    InitFromRows(CUnitCoreModuleData::NeedleAvailItems(), *rec);
    return rec;
}
