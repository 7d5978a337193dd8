// The command header decoder over a message chain of arbitrary bytes: the
// length check against the chain, the re-encode, the response list's take by
// RequestID. Every block taken goes back to its pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzCmm.h"
#include "link/Comapi.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = FuzzCmmStart();
    if (!started || size > 5 * CMM_LARGE_DATA) return 0;
    const uint32_t before = FuzzFreeBlocks(2);
    const uint32_t count = size ? static_cast<uint32_t>((size + CMM_LARGE_DATA - 1) / CMM_LARGE_DATA) : 1;
    MsgBlock* chain = nullptr;
    ErrRec err;
    if (!CMM_GetMem(0, 2, count, &chain, &err)) std::abort();
    size_t at = 0;
    for (MsgBlock* b = chain; b; b = b->pst_next) {
        const size_t n = size - at < CMM_LARGE_DATA ? size - at : CMM_LARGE_DATA;
        if (n) std::memcpy(b->Data(), data + at, n);
        b->us_size = static_cast<uint16_t>(n);
        at += n;
    }
    ComapiHeader h;
    const bool fits = ComapiMessageFits(chain, &h);
    if (fits) {
        if (static_cast<uint64_t>(h.dataLength) + COMAPI_HEADER_SIZE > size) std::abort();
        uint8_t again[COMAPI_HEADER_SIZE];
        EncodeComapiHeader(h, again);
        if (std::memcmp(again, data, COMAPI_HEADER_SIZE) != 0) std::abort();
        (void)ComapiCheckRequestId(h.requestId);
        ComapiResponseList list;
        list.Append(chain);
        MsgBlock* taken = nullptr;
        if (list.Take(h.requestId, &taken) != 0 || taken != chain || !list.Empty()) std::abort();
    }
    if (!CMM_RelMem(chain, &err)) std::abort();
    if (FuzzFreeBlocks(2) != before) std::abort();
    return 0;
}
