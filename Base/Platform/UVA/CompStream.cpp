/*
 * Holds one connection's unfinished message as a chain of pool-2 blocks linked by pst_next.
 * CompSlotBuffer appends a block when the slot has none or the last one is full. CompSlotAdvance
 * counts the bytes read; once the header is in, it checks it and adds the announced length to the
 * expected total. When that total is reached, it hands the whole chain to the caller.
 */
#include "CompStream.h"

#include <algorithm>

#include "link/Comapi.h"
#include "zep/ByteOrder.h"

bool CompSlotBuffer(CompSlot& s, uint16_t task, uint8_t** at, uint32_t* max, ErrRec* err)
{
    if (!s.current || s.room == 0) {
        MsgBlock* b = nullptr;
        if (!CMM_GetMem(task, 2, 1, &b, err)) return false;
        b->us_size = 0;
        b->pst_qnext = b->pst_qprev = nullptr;
        b->pst_next = nullptr;
        if (s.current) {
            s.current->pst_next = b;
        } else {
            s.first = b;
            s.received = 0;
            s.expected = COMAPI_HEADER_SIZE;
            s.headerDone = false;
        }
        s.current = b;
        s.room = CMM_LARGE_DATA;
    }
    *at = s.current->Data() + s.current->us_size;
    *max = std::min(s.expected - s.received, s.room);
    return true;
}

CompStep CompSlotAdvance(CompSlot& s, uint32_t n, MsgBlock** message)
{
    s.current->us_size = static_cast<uint16_t>(s.current->us_size + n);
    s.room -= n;
    s.received += n;
    if (!s.headerDone && s.received >= COMAPI_HEADER_SIZE) {
        const uint8_t* h = s.first->Data();
        if (h[0] != COMAPI_MARKER) return CompStep::BadMarker;
        const uint32_t length = zep::GetBe32(h + COMAPI_OFF_LENGTH);
        if (length > COMP_MAX_DATA) return CompStep::LengthOver;
        // From here on expected is the header size plus the announced data length, so a length of
        // 0 completes the message with this same call.
        s.expected += length;
        s.headerDone = true;
    }
    if (!s.headerDone || s.received < s.expected) return CompStep::More;
    *message = s.first;
    s.first = s.current = nullptr;
    s.received = s.expected = 0;
    s.headerDone = false;
    s.room = 0;
    return CompStep::Message;
}

void CompSlotFree(CompSlot& s)
{
    if (s.first) {
        ErrRec e;
        CMM_RelMem(s.first, &e);
    }
    s = CompSlot{};
}
