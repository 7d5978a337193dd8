/*
 * Builds the override part-shape reader from the caller's key with flag 1. Either constructor
 * reads and opens the block itself, or attaches the caller's block and data keys before opening
 * the sections, and reports the outcome through *result when given.
 */
#include "CVaArchivePartInfoOverride.h"

CVaArchivePartInfoOverride::CVaArchivePartInfoOverride(const char* shapeName, int32_t job, const char* key,
                                                       ErrRec* rec, int* result)
    : BVaArchivePartInfo(shapeName, key, job, 1)
{
    const int r = ReadAndOpen(rec);
    if (result) *result = r;
}

CVaArchivePartInfoOverride::CVaArchivePartInfoOverride(const char* shapeName, int32_t job, int32_t blockKey,
                                                       int32_t dataKey, const char* key, ErrRec* rec,
                                                       int* result)
    : BVaArchivePartInfo(shapeName, key, job, 1)
{
    AttachOpenData(blockKey, dataKey);
    const int r = ProOpenSections(rec);
    if (result) *result = r;
}
