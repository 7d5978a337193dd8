// A job handle of the block-update road, closed when it goes out of scope.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CJobFileRead {
public:
    CJobFileRead() = default;
    CJobFileRead(const CJobFileRead&) = delete;
    CJobFileRead& operator=(const CJobFileRead&) = delete;
    // Closes the job when it is open.
    virtual ~CJobFileRead();

    ErrRec record;
    int32_t open = 0;
    int32_t handle = 0;
};
