// The data units that the creators and the production program fill and ask.
#pragma once
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePaintDiameterData.h"

// Trace of a step whose unit is not built yet: "<name> Skipped".
void TraceSkippedStep(const char* name);
