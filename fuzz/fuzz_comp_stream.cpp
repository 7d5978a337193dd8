// The connection manager's reassembly: a byte stream cut into reads of sizes
// drawn from the input. Every message out is whole (its blocks hold 60 + its
// data length bytes) and every block goes back to its pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CompStream.h"
#include "FuzzCmm.h"
#include "link/Comapi.h"
#include "zep/KlOsInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = FuzzCmmStart();
    if (!started || size < 1) return 0;
    const uint32_t before = FuzzFreeBlocks(2);
    const uint8_t step = data[0] ? data[0] : 1;  // the largest read
    ++data;
    --size;
    CompSlot slot;
    slot.sock = 1;
    size_t at = 0;
    bool closed = false;
    while (at < size && !closed) {
        uint8_t* to = nullptr;
        uint32_t max = 0;
        ErrRec err;
        if (!CompSlotBuffer(slot, 0, &to, &max, &err)) break;  // pool empty
        uint32_t n = static_cast<uint32_t>(size - at);
        if (n > max) n = max;
        if (n > step) n = step;
        if (n == 0) std::abort();
        std::memcpy(to, data + at, n);
        at += n;
        MsgBlock* m = nullptr;
        switch (CompSlotAdvance(slot, n, &m)) {
        case CompStep::More: break;
        case CompStep::Message: {
            ComapiHeader h;
            if (!ComapiMessageFits(m, &h) || ComapiChainBytes(m) != h.dataLength + 60ull) std::abort();
            if (h.marker != 0x40 || h.dataLength > COMP_MAX_DATA) std::abort();
            CMM_RelMem(m, &err);
            break;
        }
        case CompStep::LengthOver:
        case CompStep::BadMarker: closed = true; break;
        }
    }
    CompSlotFree(slot);
    if (FuzzFreeBlocks(2) != before) std::abort();
    return 0;
}
