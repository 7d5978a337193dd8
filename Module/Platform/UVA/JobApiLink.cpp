/*
 * Serves the link's side of the two job-data queues. A reply of route kind 4 or 5 is traced,
 * handed to the queue's put function and announced on the reply flag; a link-down notes the module
 * number under the queue lock and sets the abort flag, which a waiting send reads. Each entry
 * pairs one queue's lock and flags with its put function.
 */
#include "JobApiQueues.h"

#include <atomic>

#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

struct Queue {
    int16_t trace;
    int16_t lock;
    int16_t replyFlag;
    int16_t abortFlag;
    void (*put)(MsgBlock*);
};

const Queue kJob{JOBAPI, JOBAPI_LOCK, JOBAPI_FLAG_REPLY, JOBAPI_FLAG_ABORT, JOBAPI_PutReply};
const Queue kLine{LINEAPI, LINEAPI_LOCK, LINEAPI_FLAG_REPLY, LINEAPI_FLAG_ABORT, LINEAPI_PutReply};

std::atomic<uint32_t> g_abortModule[2];

int OnReply(const Queue& q, MsgBlock* msg)
{
    TRS_WriteLogTrace(q.trace, 2, msg);
    q.put(msg);
    // Failing to set the reply flag stops the system with 0xA0201.
    if (!OSSetEventFlag(q.trace, q.replyFlag, 0, OS_FLAG_SET_VALUE, nullptr, 0)) CMM_SystemDown(0xA0000 | 0x201);
    return 1;
}

int OnLinkDown(const Queue& q, uint32_t module, std::atomic<uint32_t>& noted)
{
    // Retried in waits of 2000 until the lock is held, so the module number is never written
    // unlocked.
    while (!OSLockObject(q.lock, 2000, nullptr, 0)) {
    }
    noted = module;
    if (!OSUnlockObject(q.lock, nullptr, 0)) CMM_SystemDown(0xA0000 | 0x201);
    TRS_WriteLogTrace(q.trace, 1, nullptr);
    OSSetEventFlag(q.trace, q.abortFlag, 0, OS_FLAG_SET_VALUE, nullptr, 0);
    return 1;
}

}  // namespace

int JOBAPI_OnReply(int16_t, MsgBlock* msg, ErrRec*) { return OnReply(kJob, msg); }
int LINEAPI_OnReply(int16_t, MsgBlock* msg, ErrRec*) { return OnReply(kLine, msg); }
int JOBAPI_OnLinkDown(int16_t, uint32_t module, ErrRec*) { return OnLinkDown(kJob, module, g_abortModule[0]); }
int LINEAPI_OnLinkDown(int16_t, uint32_t module, ErrRec*) { return OnLinkDown(kLine, module, g_abortModule[1]); }
uint32_t JOBAPI_AbortModule() { return g_abortModule[0]; }
uint32_t LINEAPI_AbortModule() { return g_abortModule[1]; }
