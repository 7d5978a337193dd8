// Error record passed by pointer as the last arguments of most operations.
#pragma once
#include <cstdint>

struct ErrRec {
    uint32_t ErrCode = 0;
    uint32_t SubErrCode = 0;
};

inline void ErrSet(ErrRec* err, uint32_t code, uint32_t sub = 0)
{
    if (err) {
        err->ErrCode = code;
        err->SubErrCode = sub;
    }
}

inline void ErrClear(ErrRec* err) { ErrSet(err, 0, 0); }
