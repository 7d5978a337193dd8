// Mailboxes of the module links: FIFO queues of message chains, linked through
// the first queue link of their first block, all guarded by one OS lock.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t LINK_MAILBOXES = 100;

class LinkMailboxes {
public:
    // lock: the OS binary semaphore that guards them (created by the caller).
    explicit LinkMailboxes(int16_t lock) : lock_(lock) {}
    void Clear();
    // The next free index; 0 when all are handed out.
    int Create(uint32_t* index);
    // 0 for an index of 100 or more.
    int Put(uint32_t index, MsgBlock* msg);
    // The oldest message or null; 0 for an index of 100 or more.
    int Get(uint32_t index, MsgBlock** msg);

private:
    struct Box {
        MsgBlock* head = nullptr;
        MsgBlock* tail = nullptr;
    };
    void Lock();
    void Unlock();
    int16_t lock_;
    uint32_t used_ = 0;
    Box boxes_[LINK_MAILBOXES];
};
