/*
 * Keeps a fixed array of FIFO queues of message blocks, linked through pst_qnext and guarded by
 * one OS lock held only for each step. Create hands out indices in order up to LINK_MAILBOXES and
 * never reuses one until Clear empties them all.
 */
#include "link/LinkMailbox.h"

#include "zep/KlOsInterface.h"

void LinkMailboxes::Lock()
{
    while (!OSLockObject(lock_, 3000, nullptr, 0)) {
    }
}

void LinkMailboxes::Unlock() { OSUnlockObject(lock_, nullptr, 0); }

void LinkMailboxes::Clear()
{
    used_ = 0;
    for (Box& b : boxes_) b = Box{};
}

int LinkMailboxes::Create(uint32_t* index)
{
    Lock();
    int ok = used_ < LINK_MAILBOXES;
    if (ok) *index = used_++;
    Unlock();
    return ok;
}

int LinkMailboxes::Put(uint32_t index, MsgBlock* msg)
{
    if (index >= LINK_MAILBOXES || !msg) return 0;
    Lock();
    Box& b = boxes_[index];
    msg->pst_qnext = nullptr;
    if (b.tail) b.tail->pst_qnext = msg;
    else b.head = msg;
    b.tail = msg;
    Unlock();
    return 1;
}

// An empty box still answers 1, with *msg set to null.
int LinkMailboxes::Get(uint32_t index, MsgBlock** msg)
{
    if (index >= LINK_MAILBOXES) return 0;
    Lock();
    Box& b = boxes_[index];
    MsgBlock* m = b.head;
    if (m) {
        b.head = m->pst_qnext;
        if (!b.head) b.tail = nullptr;
        m->pst_qnext = nullptr;
    }
    Unlock();
    *msg = m;
    return 1;
}
