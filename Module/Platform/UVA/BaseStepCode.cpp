/*
 * Maps step codes to detail numbers through a range table and builds the caller's error record
 * from a stage and a step code.
 */
#include "BaseStepCode.h"

#include "link/CommSocket.h"
#include "link/cVzbClientIniAccess.h"

namespace {

// Rows are searched in order and the first range that holds the step wins. For example, step 4
// falls in {2, 6} and gets detail 1.
const BaseStepRow kSteps[] = {
    {0, 0, 0},
    {1, 1, 2},
    {2, 6, 1},
    {VZB_STEP_NO_WINDIR, VZB_STEP_NO_INSTALL, 3},
    {VZB_STEP_NO_ZEPBASE, VZB_STEP_NO_ZEPBASE, 4},
    {VZB_STEP_NO_VALUE, VZB_STEP_BAD_PORT, 0},
    {VZB_STEP_NO_OBJECT, VZB_STEP_PLATFORM, 1},
    {VZB_STEP_ERREXIT, VZB_STEP_ERREXIT, 5},
    {VZB_STEP_TIMEOUT, VZB_STEP_TIMEOUT, 6},
    {VZB_STEP_STOP, VZB_STEP_STOP, 7},
};

}  // namespace

std::span<const BaseStepRow> BaseStepTable() { return kSteps; }

uint32_t MapBaseStepCode(uint32_t step)
{
    for (const BaseStepRow& r : kSteps)
        if (step >= r.first && step <= r.last) return r.detail;
    return 0x9000;
}

void SetBaseError(uint32_t step, int stage, ErrRec* rec, int clear)
{
    if (clear == 1) {
        ErrClear(rec);
        return;
    }
    // Example: stage 2 with VZB_STEP_ERREXIT gives {0x1000 * 3 = 0x3000, 5}.
    if (stage >= 0 && stage <= 3)
        ErrSet(rec, 0x1000u * static_cast<uint32_t>(stage + 1), MapBaseStepCode(step));
    else
        ErrSet(rec, 0x9000, step);
}
