// Reader of a part shape's override vision data ("PARTSHAPE." + key): an
// absent item leaves the caller's value (read from the generic block) as it
// is; a missing override block is no finding. Body images, special leads and
// special elements keep the base's answer (1, nothing written).
#pragma once
#include "BVaArchivePartInfo.h"

class CVaArchivePartInfoOverride : public BVaArchivePartInfo {
public:
    CVaArchivePartInfoOverride(const char* shapeName, int32_t job, const char* key, ErrRec* rec, int* result);
    CVaArchivePartInfoOverride(const char* shapeName, int32_t job, int32_t blockKey, int32_t dataKey,
                               const char* key, ErrRec* rec, int* result);

    VA_PART_READER_SLOTS
};
