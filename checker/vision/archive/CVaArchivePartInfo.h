// Reader of a part shape's generic vision data ("PARTSHAPE.GENERIC"): an
// absent item gives no value (result 0, or its default).
#pragma once
#include "BVaArchivePartInfo.h"

class CVaArchivePartInfo : public BVaArchivePartInfo {
public:
    // Reads the block itself; *result 1, or 0 when a section failed to open.
    CVaArchivePartInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result);
    // Uses the caller's block and local data (not owned).
    CVaArchivePartInfo(const char* shapeName, int32_t job, int32_t blockKey, int32_t dataKey, ErrRec* rec,
                       int* result);

    VA_PART_READER_SLOTS

    int GetBodyImageInfo(VaBodyImage* i, uint32_t n, int32_t c, ErrRec* r) override
    {
        return ProGetBodyImageInfo(i, n, c, r);
    }
    int GetBodyImageNum(uint32_t* o, ErrRec* r) override { return ProGetLineCount(BodyImageInfo, o, 0, r); }
    int GetSpecialLeadNum(uint32_t* o, ErrRec* r) override { return ProGetLineCount(SpecialLeadInfo, o, 0, r); }
    int GetSpecialLeadInfo(VaSpecialLead* l, uint32_t* n, int32_t c, ErrRec* r) override
    {
        return ProGetSpecialLeadInfo(l, n, c, r);
    }
    int GetSpecialElementNum(uint32_t* o, ErrRec* r) override
    {
        return ProGetLineCount(SpecialElementInfo, o, 0, r);
    }
    int GetSpecialElementInfo(VaSpecialElement* e, uint32_t* n, int32_t c, ErrRec* r) override
    {
        return ProGetSpecialElementInfo(e, n, c, r);
    }
};
