// Job-data request queues and the client's start.
#include "JobApi.h"

#include "BmccModule.h"
#include "KdmClient.h"
#include "KdmRequest.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

// One per manager type: a FIFO of reply blocks chained through pst_qnext under the queue's lock.
// Its trace number also serves as the module id for sending and waiting.
struct Queue {
    int16_t trace;
    int16_t lock;
    int16_t replyFlag;
    int16_t abortFlag;
    uint32_t statusKind;  // the route kind whose status the queue reads
    MsgBlock* head = nullptr;
    MsgBlock* tail = nullptr;
    uint32_t count = 0;
};

// The job queue reads the status of route kind 4, the line queue that of kind 5, the same kinds
// their receivers serve.
Queue g_job{JOBAPI, JOBAPI_LOCK, JOBAPI_FLAG_REPLY, JOBAPI_FLAG_ABORT, 4};
Queue g_line{LINEAPI, LINEAPI_LOCK, LINEAPI_FLAG_REPLY, LINEAPI_FLAG_ABORT, 5};

// Both queues send on route kind 4, whichever route's status they read.
constexpr uint32_t kSendKind = 4;

void Lock(const Queue& q)
{
    while (!OSLockObject(q.lock, kdm::kLockWaitMs, nullptr, 0)) {
    }
}

void Unlock(const Queue& q)
{
    // A failed unlock stops the system with 0xA0211.
    if (!OSUnlockObject(q.lock, nullptr, 0)) CMM_SystemDown(0xA0000 | 0x211);
}

void Release(MsgBlock* m)
{
    ErrRec e;
    if (m && !CMM_RelMem(m, &e)) CMM_SystemDown(0xA0000 | 0x212);
}

int Init(Queue& q, int16_t first, int16_t last, ErrRec* err)
{
    // Only the distance of the two numbers is checked (956 and 957 pass, 956 and 958 give
    // JOBAPI_E_FLAGS); the queue keeps its own fixed flags.
    if (last - first != 1) {
        ErrSet(err, JOBAPI_E_FLAGS);
        return 0;
    }
    if (!OSCreateOrResetLockObject(q.lock, q.lock, err, 0)) return 0;
    if (!OSCreateOrClearEventFlag(first, last, 1, err, 0)) return 0;
    // A later start in the same process rebuilt the pools: replies the
    // earlier start left are gone with them.
    q.head = q.tail = nullptr;
    q.count = 0;
    ErrClear(err);
    return 1;
}

void Put(Queue& q, MsgBlock* msg)
{
    if (!msg) return;
    // Cleared first, so the new tail ends the chain.
    msg->pst_qnext = nullptr;
    Lock(q);
    if (q.tail) q.tail->pst_qnext = msg;
    else q.head = msg;
    q.tail = msg;
    ++q.count;
    Unlock(q);
}

int Take(Queue& q, MsgBlock** reply, ErrRec* err)
{
    Lock(q);
    // An empty queue gives a null reply and still returns 1; callers loop until null.
    MsgBlock* m = q.head;
    if (m) {
        q.head = m->pst_qnext;
        if (!q.head) q.tail = nullptr;
        m->pst_qnext = nullptr;
        --q.count;
    }
    TRS_WriteLogTrace(q.trace, 2, m);
    Unlock(q);
    *reply = m;
    ErrClear(err);
    return 1;
}

int ReadAbort(Queue& q, ErrRec* err)
{
    Lock(q);
    TRS_WriteLogTrace(q.trace, 2, nullptr);
    uint32_t bits = 0;
    // Read under the queue lock, the same lock under which the link-down callback notes its
    // module.
    BMCC_AckLinkState(q.trace, q.statusKind, 0, &bits, nullptr);
    Unlock(q);
    ErrSet(err, bits);
    return 1;
}

void Drain(Queue& q)
{
    MsgBlock* m = nullptr;
    while (Take(q, &m, nullptr), m) Release(m);
}

int SendWait(Queue& q, MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err)
{
    *reply = nullptr;
    const int16_t flags[2] = {q.replyFlag, q.abortFlag};
    // Both flags are cleared and the pending bits acknowledged before sending, so a flag or link
    // failure left by an earlier request cannot wake this one.
    OSClearEventFlags(2, flags, nullptr, 0);
    uint32_t bits = 0;
    BMCC_AckLinkState(q.trace, q.statusKind, 0, &bits, nullptr);
    request->id_send_mod = q.trace;
    TRS_WriteLogTrace(BMCC_M, 1, request);
    uint32_t stamp = 0;
    // The stamp is read before the request is released; it stays 0 if the read fails.
    kdm::ReadLe32(request, kdm::kOffStamp, stamp);
    ErrRec e;
    if (!BMCC_SendMsg(q.trace, request, length, 0, kSendKind, 1, &e)) {
        Release(request);
        ErrSet(err, e.ErrCode, e.SubErrCode);
        return 0;
    }
    // The request is released after a good hand-over too, so the caller must not touch it again.
    Release(request);
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        if (!OSWaitAnyEvent(q.trace, 2, flags, JOBAPI_GUARD_MS, &which, &value, &e, 0)) {
            ErrSet(err, e.ErrCode, e.SubErrCode);
            return 0;
        }
        if (which == static_cast<uint16_t>(q.replyFlag)) {
            MsgBlock* m = nullptr;
            // Replies are taken in order: each without the request's stamp is released, the first
            // with it is returned, and any later ones stay queued; with no match the wait starts
            // again.
            while (Take(q, &m, nullptr), m) {
                uint32_t got = 0;
                if (kdm::ReadLe32(m, kdm::kOffStamp, got) && got == stamp) {
                    *reply = m;
                    ErrClear(err);
                    return 1;
                }
                Release(m);
            }
            continue;
        }
        if (which == static_cast<uint16_t>(q.abortFlag)) {
            // On a link failure its bits go into ErrCode and, after a short sleep, every queued
            // reply is released; the result is 0.
            ReadAbort(q, err);
            OSSleep(1, nullptr, 0);
            Drain(q);
            return 0;
        }
        ErrSet(err, JOBAPI_E_WAIT);
        return 0;
    }
}

}  // namespace

int JOBAPI_Init(int16_t first, int16_t last, ErrRec* err) { return Init(g_job, first, last, err); }
int LINEAPI_Init(int16_t first, int16_t last, ErrRec* err) { return Init(g_line, first, last, err); }

int JOBAPI_SendWait(MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err)
{
    return SendWait(g_job, request, length, reply, err);
}
int LINEAPI_SendWait(MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err)
{
    return SendWait(g_line, request, length, reply, err);
}

int JOBAPI_TakeReply(MsgBlock** reply, ErrRec* err) { return Take(g_job, reply, err); }
int LINEAPI_TakeReply(MsgBlock** reply, ErrRec* err) { return Take(g_line, reply, err); }
int JOBAPI_ReadAbort(ErrRec* err) { return ReadAbort(g_job, err); }
int LINEAPI_ReadAbort(ErrRec* err) { return ReadAbort(g_line, err); }
void JOBAPI_PutReply(MsgBlock* msg) { Put(g_job, msg); }
void LINEAPI_PutReply(MsgBlock* msg) { Put(g_line, msg); }

// Read without the queue lock.
uint32_t JOBAPI_QueuedReplies() { return g_job.count; }
uint32_t LINEAPI_QueuedReplies() { return g_line.count; }

int KDMAPI_Init(uint32_t managerType)
{
    kdm::ResetReadArea();
    kdm::ResetLocalArea();
    // Any manager type other than 1, not only 3, gets the other area lock and the line queue.
    const int16_t lock = managerType == 1 ? kdm::kAreaLockJob : kdm::kAreaLockOther;
    ErrRec err;
    if (!OSCreateOrResetLockObject(lock, lock, &err, 0)) return 0;
    kdm::SetAreaLock(lock);
    if (managerType == 1) return JOBAPI_Init(JOBAPI_FLAG_REPLY, JOBAPI_FLAG_ABORT, &err);
    return LINEAPI_Init(LINEAPI_FLAG_REPLY, LINEAPI_FLAG_ABORT, &err);
}

int JobApiStart() { return KDMAPI_Init(1); }
int LineApiStart() { return KDMAPI_Init(3); }
