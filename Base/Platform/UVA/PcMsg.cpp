/*
 * Implements the shared message helpers: chain size and release, header writing and checking, the
 * item search of log-on answers, and MsgFifo's locked queue. pst_next chains the blocks of one
 * message, while pst_qnext links whole messages in a queue; Release and Take clear the queue links
 * of the block they handle. Every MsgFifo operation takes the OS lock before touching first_ or
 * last_. A stop request while waiting makes Put answer 0, Take answer null and Empty answer true.
 */
#include "PcMsg.h"

#include "zep/KlOsInterface.h"

namespace pcmsg {

void CutAfterFirst(MsgBlock* m)
{
    if (m && m->pst_next) {
        Release(m->pst_next);
        m->pst_next = nullptr;
    }
}

uint32_t ChainSize(const MsgBlock* m)
{
    uint32_t n = 0;
    for (; m; m = m->pst_next) n += m->us_size;
    return n;
}

int Release(MsgBlock* m)
{
    if (!m) return 1;
    // A null block counts as released (1); queue links are cleared before the memory goes back.
    m->pst_qnext = m->pst_qprev = nullptr;
    ErrRec e;
    return CMM_RelMem(m, &e);
}

void WriteHeader(uint8_t* p, uint8_t type, uint8_t flags, uint32_t logonId, uint16_t sequence,
                 uint32_t length)
{
    p[0] = type;
    p[1] = flags;
    // Bytes 2 and 3, the word HeaderGood checks, are written as zero; the length goes to bytes 12
    // to 15, least significant first.
    p[2] = p[3] = 0;
    zep::PutLe32(p + 4, logonId);
    zep::PutLe16(p + 8, sequence);
    p[10] = 1;
    p[11] = 0;
    zep::PutLe32(p + 12, length);
}

bool HeaderGood(const uint8_t* h, uint8_t type, uint32_t logonId)
{
    const uint8_t flags = h[1];
    // The low two flag bits are the class; a header with neither data nor close must be class 2 or
    // 3.
    const uint8_t cls = flags & 0x03;
    const bool data = (flags & kFlagData) != 0;
    const bool close = (flags & kFlagClose) != 0;
    const uint16_t word = zep::GetLe16(h + 2);
    if (h[0] != type) return false;
    if (data && close) return false;
    if (!data && cls != 2 && cls != 3) return false;
    if (cls <= 1 && (word & 0x8000)) return false;
    if (cls >= 2 && (word & 0x4000)) return false;
    if (word & 0x2000) return false;
    // kMaxBody is 0x300000 bytes. The log-on id is compared only for data or close headers, so a
    // class-2 header without either flag passes whatever id it carries.
    if (zep::GetLe32(h + 12) > kMaxBody) return false;
    if ((data || close) && zep::GetLe32(h + 4) != logonId) return false;
    return true;
}

namespace {

// A reader of the bytes behind the header, across the chain, bounded by limit.
struct Cursor {
    const MsgBlock* b;
    uint32_t at;
    // Starts at the header's item length, so reading stops there even when the chain goes on.
    uint32_t left;  // item bytes not read yet

    bool Byte(uint8_t* out)
    {
        // Moves past used-up blocks, including blocks with us_size 0, before reading.
        while (b && at >= b->us_size) {
            b = b->pst_next;
            at = 0;
        }
        if (!b || left == 0) return false;
        *out = b->pst_data[at++];
        --left;
        return true;
    }
    bool Skip(uint32_t n)
    {
        while (n) {
            while (b && at >= b->us_size) {
                b = b->pst_next;
                at = 0;
            }
            if (!b || left == 0) return false;
            // Takes the smallest of the rest of the block, the request and the budget. At offset
            // 10 of a 16-byte block, skipping 9 takes 6 here and 3 from the next block.
            uint32_t take = b->us_size - at;
            if (take > n) take = n;
            if (take > left) take = left;
            at += take;
            left -= take;
            n -= take;
        }
        return true;
    }
};

}  // namespace

int FindItem(const MsgBlock* answer, uint8_t tag, uint8_t* out, uint32_t room, uint32_t* length)
{
    *length = 0;
    if (!answer || !answer->pst_data || answer->us_size < kHdrSize) return 0;
    const uint32_t items = zep::GetLe32(answer->pst_data + 12);
    if (items == 0) return 0;
    Cursor c{answer, kHdrSize, items};
    for (;;) {
        uint8_t t = 0;
        if (!c.Byte(&t)) return 0;  // the end of the chain: absent
        uint8_t l0 = 0, l1 = 0;
        if (!c.Byte(&l0)) return -1;
        uint32_t len = l0;
        if (t == 0x70) {
            if (!c.Byte(&l1)) return -1;
            len |= static_cast<uint32_t>(l1) << 8;
        }
        if (t != tag) {
            // A skip that runs out of chain or budget reads as absent, not -1.
            if (!c.Skip(len)) return 0;
            continue;
        }
        // Nothing is read for a value that does not fit, so out is untouched.
        if (len > room) return 0;  // longer than the room: read as absent
        if (len == 0) return 1;
        for (uint32_t i = 0; i < len; ++i)
            if (!c.Byte(&out[i])) return 0;  // the value runs past the end: absent
        *length = len;
        return 1;
    }
}

bool MsgFifo::Acquire() const
{
    // Repeats the timed wait until the lock is had or the task is asked to stop.
    while (!OSLockObject(lock_, 2000, nullptr, 0)) {
        if (OSTaskStopRequested()) return false;
    }
    return true;
}

int MsgFifo::Put(MsgBlock* m)
{
    if (!Acquire()) return 0;
    m->pst_qnext = nullptr;
    if (last_) last_->pst_qnext = m;
    else first_ = m;
    last_ = m;
    // The unlock result is returned, so 0 can mean m is queued but the unlock failed.
    return OSUnlockObject(lock_, nullptr, 0);
}

bool MsgFifo::Empty() const
{
    if (!Acquire()) return true;
    const bool empty = first_ == nullptr;
    OSUnlockObject(lock_, nullptr, 0);
    return empty;
}

MsgBlock* MsgFifo::Take(bool* more)
{
    if (!Acquire()) return nullptr;
    MsgBlock* m = first_;
    if (m) {
        first_ = m->pst_qnext;
        if (!first_) last_ = nullptr;
        m->pst_qnext = m->pst_qprev = nullptr;
    }
    // Whether more messages remain is read under the same lock as the take.
    if (more) *more = first_ != nullptr;
    OSUnlockObject(lock_, nullptr, 0);
    return m;
}

}  // namespace pcmsg
