// Vision message numbers: an internal vision code (family in the top four
// bits) becomes the number that the vision-check library explains.
//   family 1, kind 6: 0xDA00 + low 12 bits, SubErrCode 0
//   family 1, other:  0xD400 + low 12 bits, SubErrCode 0
//   family 2 / 3:     0xD500 / 0xD600 + low 12 bits, SubErrCode bits 12..27
//   anything else:    0xD4FF, SubErrCode kept
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CVaErrorBuffer {
public:
    // The process-wide object; null (and 0 in *ok) for a null record.
    static CVaErrorBuffer* GetInstance(int* ok, ErrRec* rec);
    // Writes the message number of code; does not use an object.
    static void SetErrorCode(uint32_t code, ErrRec* rec);
    static void DeleteInstance();
};

// Both words of the record become the message number of code.
void SetVaError(uint32_t code, ErrRec* rec);
// The vision code's trace hook: the text is dropped; answers 1.
int ReturnTrue(const char* text = nullptr);

// Internal codes raised by the vision code itself.
constexpr uint32_t VA_CODE_POOL_FAILED = 0x10000002;
