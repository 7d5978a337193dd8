/*
 * Builds the generic part-shape reader with "GENERIC" and flag 0. One constructor reads the block
 * itself; the other attaches the caller's block and data and then opens the sections.
 */
#include "CVaArchivePartInfo.h"

CVaArchivePartInfo::CVaArchivePartInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result)
    : BVaArchivePartInfo(shapeName, "GENERIC", job, 0)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}

CVaArchivePartInfo::CVaArchivePartInfo(const char* shapeName, int32_t job, int32_t blockKey, int32_t dataKey,
                                       ErrRec* rec, int* result)
    : BVaArchivePartInfo(shapeName, "GENERIC", job, 0)
{
    AttachOpenData(blockKey, dataKey);
    const int r = ProOpenSections(rec);
    if (result) *result = r;
}
