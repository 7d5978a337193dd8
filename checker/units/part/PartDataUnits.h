// The part-data units (part numbers, part shapes, packages, approved vendor
// lists) for callers that bind them together.
#pragma once
#include "CUnitCoreAVLData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
