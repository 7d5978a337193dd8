#include "VisionReset.h"

#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "VaArchiveTables.h"
#include "VaJobAccess.h"

void VisionReset()
{
    VaJobAccessReset();
    ResetColumnMap();
    CVaDRamAlloc::DeleteInstance();
    CVaErrorBuffer::DeleteInstance();
}
