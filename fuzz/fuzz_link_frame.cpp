// The link-frame reader fed from a byte buffer: header, length check, chain
// fill, pad and footer. Every block taken goes back to its pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "FuzzCmm.h"
#include "link/Bmcp.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"

namespace {

// Sums the free blocks of pools 1 and 2; the test takes this sum before and after each input, so
// any block the reader or the chain keeps shows up as a difference.
uint32_t FreeBlocks() { return FuzzFreeBlocks(1) + FuzzFreeBlocks(2); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pools start once per process. If they fail to start, every input becomes a no-op rather
    // than a crash.
    static const bool started = FuzzCmmStart();
    if (!started || size > 100000) return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    // The whole input is written before any read, and the write side is then shut down, so the
    // reader meets end of stream after the last byte instead of blocking; a short send would feed
    // the reader a different input, so it aborts.
    if (size && send(fds[1], data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) std::abort();
    shutdown(fds[1], SHUT_WR);

    const uint32_t before = FreeBlocks();
    BmcpRecvRec rec;
    rec.module = 1;
    rec.Connect(fds[0]);
    MsgBlock* head = nullptr;
    if (!BMCP_GetBlocks(CMM_LINK_HDR_SIZE, false, &head)) std::abort();
    // The body is attempted only when the header read returns 0; its length is then the header's
    // first four bytes, little-endian.
    if (BMCP_ReadFrame(rec, rec.Connection(), CMM_LINK_HDR_SIZE, head, 0) == 0) {
        const uint32_t length = zep::GetLe32(head->pst_data);
        MsgBlock* chain = nullptr;
        if (length <= BMCP_BASE_MAX_LENGTH && BMCP_GetBlocks(length, false, &chain)) {
            std::memcpy(chain->LinkFrameHeader(), head->pst_data, CMM_LINK_HDR_SIZE);
            if (BMCP_ReadFrame(rec, rec.Connection(), length, chain, 1) == 0) {
                uint32_t sum = 0;
                // After a body read succeeds, the block sizes along the chain must add up to
                // exactly the declared length.
                for (MsgBlock* b = chain; b; b = b->pst_next) sum += b->us_size;
                if (sum != length) std::abort();
            }
            ErrRec err;
            if (!CMM_RelMem(chain, &err)) std::abort();
        }
    }
    ErrRec err;
    // The header block is released on every path, including a failed header read, before the free
    // count is compared.
    if (!CMM_RelMem(head, &err)) std::abort();
    if (FreeBlocks() != before) std::abort();
    close(fds[0]);
    close(fds[1]);
    return 0;
}
