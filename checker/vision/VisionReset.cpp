/*
 * Resets job-data access and the column map, then deletes the pool, error-buffer and conversion
 * singletons.
 */
#include "VisionReset.h"

#include "CVaConvert.h"
#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"
#include "VaArchiveTables.h"
#include "VaJobAccess.h"

void VisionReset()
{
    VaJobAccessReset();
    ResetColumnMap();
    CVaDRamAlloc::DeleteInstance();
    CVaErrorBuffer::DeleteInstance();
    CVaConvert::DeleteInstance();
}
