/*
 * Keeps a process-wide object created on first use and turns internal vision codes into message
 * numbers in an ErrRec; SetVaError creates the object first and then copies ErrCode into
 * SubErrCode.
 */
#include "CVaErrorBuffer.h"

#include <new>

namespace {
CVaErrorBuffer* g_errorBuffer = nullptr;
}

CVaErrorBuffer* CVaErrorBuffer::GetInstance(int* ok, ErrRec* rec)
{
    if (!rec) {
        if (ok) *ok = 0;
        return nullptr;
    }
    if (!g_errorBuffer) g_errorBuffer = new (std::nothrow) CVaErrorBuffer;
    if (!g_errorBuffer && ok) *ok = 0;
    return g_errorBuffer;
}

void CVaErrorBuffer::DeleteInstance()
{
    delete g_errorBuffer;
    g_errorBuffer = nullptr;
}

void CVaErrorBuffer::SetErrorCode(uint32_t code, ErrRec* rec)
{
    if (!rec) return;
    // E.g. 0x20003005 is family 2 with number 0x005 and detail 0x0003, so ErrCode becomes 0xD505
    // and SubErrCode 3.
    const uint32_t family = code >> 28;
    const uint32_t number = code & 0xFFF;
    const uint32_t detail = (code >> 12) & 0xFFFF;
    switch (family) {
    case 1:
        // When bits 16..19 equal 6, the 0xDA00 base is chosen.
        rec->ErrCode = (((code >> 16) & 0xF) == 6 ? 0xDA00 : 0xD400) + number;
        rec->SubErrCode = 0;
        break;
    case 2:
        rec->ErrCode = 0xD500 + number;
        rec->SubErrCode = detail;
        break;
    case 3:
        rec->ErrCode = 0xD600 + number;
        rec->SubErrCode = detail;
        break;
    default:
        rec->ErrCode = 0xD4FF;
        break;
    }
}

void SetVaError(uint32_t code, ErrRec* rec)
{
    int ok = 1;
    CVaErrorBuffer::GetInstance(&ok, rec);
    CVaErrorBuffer::SetErrorCode(code, rec);
    if (rec) rec->SubErrCode = rec->ErrCode;
}

int ReturnTrue(const char*) { return 1; }
