#include "ModuleRec.h"

#include <cstring>

ModuleRec* InitModuleRec(ModuleRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->NumberOfSlotsOccupiedByStackedBQRParts = 1;
    for (int i = 0; i < kModuleAdapters; ++i) {
        rec->TrayFeederAdapter1[i] = 1;
        rec->TrayFeederAdapter2[i] = 1;
    }
    rec->ScanAreaX = 9.0;
    rec->ScanAreaY = 9.0;
    rec->ShutterSpeed = 12;
    rec->ForeignObjectDetected = 1;
    rec->SolderPitchTolerance = 0.2;
    rec->SolderQTolerance = 2.5;
    rec->OptimizePerLane = -1;
    // Set otherwise only by their items: the values an empty item stores.
    rec->PnlHtMesurementMode = 1;
    rec->PnlWarpCheckUpperLimit = 1.0;
    rec->PnlWarpCheckLowerLimit = -0.3;
    for (GlueNeedleRec& n : rec->GlueNeedle) InitGlueNeedleRec(&n);
    return rec;
}

GlueNeedleRec* InitGlueNeedleRec(GlueNeedleRec* rec)
{
    if (rec) std::memset(rec, 0, sizeof *rec);
    return rec;
}
