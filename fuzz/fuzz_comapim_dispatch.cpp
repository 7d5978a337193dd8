// The module side's command API over arbitrary route-3 messages: the input is
// the message's data as the link hands it up (one small block up to 64 bytes,
// else 4096-byte blocks). Whatever it holds, the dispatch takes the message,
// and every block goes back to its pool (an answer finds no link and is
// released).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ComapiModule.h"
#include "FuzzCmm.h"
#include "ModuleIdRegister.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

namespace {

bool Start()
{
    PlatformSetVariant(kPlatformChecker);
    ErrRec err;
    OSInitialize(&err, 0);
    TRS_Init();
    if (!CMM_Init_Mem(&err)) return false;
    UseModuleIoArea();
    SetModuleIdRegister(1, 1);
    return COMAPI_Init(&err) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started) std::abort();
    if (size > 64 * 4096) return 0;
    const uint32_t free1 = FuzzFreeBlocks(1), free2 = FuzzFreeBlocks(2);
    const uint16_t pool = size <= 64 ? 1 : 2;
    const uint32_t per = pool == 1 ? CMM_SMALL_DATA : CMM_LARGE_DATA;
    const uint32_t count = size <= 64 ? 1 : static_cast<uint32_t>((size + per - 1) / per);
    MsgBlock* msg = nullptr;
    ErrRec err;
    if (!CMM_GetMem(0, pool, count, &msg, &err)) std::abort();
    size_t at = 0;
    for (MsgBlock* b = msg; b; b = b->pst_next) {
        const size_t n = size - at < per ? size - at : per;
        if (n) std::memcpy(b->Data(), data + at, n);
        b->us_size = static_cast<uint16_t>(n);
        at += n;
    }
    if (COMAPIM_Dispatch(2, msg, &err) != 1) std::abort();
    if (FuzzFreeBlocks(1) != free1 || FuzzFreeBlocks(2) != free2) std::abort();
    return 0;
}
