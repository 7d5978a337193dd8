// Reassembly of command messages from a byte stream into pool-2 blocks: one
// slot per connection. The caller asks where to read (CompSlotBuffer), reads at
// most that many bytes there and reports them (CompSlotAdvance); a message
// comes out whole, its header checked: marker 0x40 and at most 1,048,516 data
// bytes.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t COMP_MAX_DATA = 0xFFFC4;  // 1,048,516
constexpr uint32_t COMP_SLOTS = 20;

struct CompSlot {
    int sock = -1;  // -1: free
    uint32_t received = 0;
    uint32_t expected = 0;
    MsgBlock* first = nullptr;
    MsgBlock* current = nullptr;
    bool headerDone = false;
    uint32_t room = 0;
};

enum class CompStep : uint8_t {
    More,         // read on
    Message,      // *message holds a whole message; the slot starts the next
    LengthOver,   // the header announces too much data (text 8)
    BadMarker,    // the first byte is not 0x40 (text 13)
};

// Where the next bytes go and how many at most; false when no block could be
// had (err holds the pool's code; CMM_E_NO_BLOCKS / CMM_E_BUSY: try later).
bool CompSlotBuffer(CompSlot& slot, uint16_t task, uint8_t** at, uint32_t* max, ErrRec* err);
CompStep CompSlotAdvance(CompSlot& slot, uint32_t n, MsgBlock** message);
// Releases a partial message and frees the slot.
void CompSlotFree(CompSlot& slot);
