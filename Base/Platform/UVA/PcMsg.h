// What the job-data relay, the PC-side connections and the user-server client
// share: the 32-byte control area in front of a message's data, the 16-byte
// PcMsgHeader, the header check, the item finder of log-on answers and a
// locked FIFO of message blocks.
//
// The control area is the first block's first 32 data bytes; a message that
// carries it has its data start (pst_data) 32 bytes further on, and a message
// without payload keeps that data start with us_size 0.
#pragma once
#include <cstdint>
#include <cstring>

#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

namespace pcmsg {

constexpr uint32_t kCtlSize = 32;
constexpr uint32_t kHdrSize = 16;
constexpr uint32_t kMaxBody = 0x300000;
constexpr uint8_t kTypeUser = 0x80;
constexpr uint8_t kTypeChannel0 = 0x82;
constexpr uint8_t kTypeChannel1 = 0x84;
constexpr uint8_t kTypeKeepAlive = 0x8F;
constexpr uint8_t kFlagData = 0x40;
constexpr uint8_t kFlagClose = 0x80;

inline uint8_t* Ctl(MsgBlock* m) { return m->Data(); }
inline uint32_t CtlWord(const MsgBlock* m, int i) { return zep::GetLe32(m->Data() + 4 * i); }
inline void SetCtlWord(MsgBlock* m, int i, uint32_t v) { zep::PutLe32(m->Data() + 4 * i, v); }
inline uint8_t CtlType(const MsgBlock* m) { return m->Data()[0]; }
// Clears the control area and points the data start behind it (no payload).
inline void ClearCtl(MsgBlock* m)
{
    std::memset(m->Data(), 0, kCtlSize);
    m->pst_data = m->Data() + kCtlSize;
    m->us_size = 0;
}
// Whether the message carries a payload at a data start behind its control area.
inline bool HasPayload(const MsgBlock* m)
{
    return m->pst_data == m->Data() + kCtlSize && m->us_size > 0;
}

// Releases every block after the first and cuts the chain there.
void CutAfterFirst(MsgBlock* m);
// Sum of us_size over the chain.
uint32_t ChainSize(const MsgBlock* m);
// Releases a chain, ignoring a refusal (the caller has checked what it gives).
int Release(MsgBlock* m);

// Writes a header field by field (log-on id: its 4 bytes least significant
// first, as carried in the control area).
void WriteHeader(uint8_t* p, uint8_t type, uint8_t flags, uint32_t logonId, uint16_t sequence,
                 uint32_t length);

// The header check of a received header on the connection of type byte
// `type` whose log-on id is logonId.
bool HeaderGood(const uint8_t* h, uint8_t type, uint32_t logonId);

// Looks for tag among the items behind the header of an answer chain (the
// first block's data start at the header). Items: tag, length (1 byte; 2 bytes
// least significant first for tag 0x70), value; they may run on across blocks.
// 1 found (value copied into out, *length set; length 0 copies nothing),
// 0 absent (also a value longer than room), -1 the data end inside a length
// field. Never reads outside the chain or past the item
// length of the header.
int FindItem(const MsgBlock* answer, uint8_t tag, uint8_t* out, uint32_t room, uint32_t* length);

// A FIFO of messages linked through pst_qnext, guarded by an OS lock.
class MsgFifo {
public:
    explicit MsgFifo(int16_t lock) : lock_(lock) {}
    // 0 when the lock cannot be had or released.
    int Put(MsgBlock* m);
    MsgBlock* Take(bool* more = nullptr);
    // Under the lock, as Put and Take change the head on other tasks.
    bool Empty() const;
    // Drops every message (the caller's start-up; blocks stay taken).
    void Forget() { first_ = last_ = nullptr; }
    int16_t Lock() const { return lock_; }

private:
    // Takes the lock, waiting in steps of 2 s; false when the task is asked
    // to stop meanwhile.
    bool Acquire() const;

    int16_t lock_;
    MsgBlock* first_ = nullptr;
    MsgBlock* last_ = nullptr;
};

// A plain list {first, last} of blocks linked through pst_qnext.
struct MsgList {
    MsgBlock* first = nullptr;
    MsgBlock* last = nullptr;
    void Push(MsgBlock* m)
    {
        m->pst_qnext = nullptr;
        if (last) last->pst_qnext = m;
        else first = m;
        last = m;
    }
    MsgBlock* Pop()
    {
        MsgBlock* m = first;
        if (!m) return nullptr;
        first = m->pst_qnext;
        if (!first) last = nullptr;
        m->pst_qnext = m->pst_qprev = nullptr;
        return m;
    }
    // Releases every block of the list.
    void ReleaseAll()
    {
        while (MsgBlock* m = Pop()) Release(m);
    }
};

}  // namespace pcmsg
