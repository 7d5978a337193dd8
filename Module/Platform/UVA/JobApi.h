// The job-data request queues JOBAPI (manager type 1) and LINEAPI (manager
// type 3) and the client's start, KDMAPI_Init.
//
// A queue sends one request at a time on route kind 4 and waits on its two
// event flags: the reply flag (the link's route-4 or route-5 receiver queued a
// reply) or the abort flag (the route's link went down). A reply whose stamp
// is not the request's is released and the wait goes on. The wait has a guard
// of 60 s (divided by the time scale): then 0 with ErrCode 0xE004, and the
// late reply is released by the next request.
#pragma once
#include <cstdint>

#include "JobApiQueues.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t JOBAPI_E_FLAGS = 0x70000002;  // the flag range is not two flags
constexpr uint32_t JOBAPI_E_WAIT = 0x70000001;   // woken by an unknown flag
constexpr uint32_t JOBAPI_GUARD_MS = 60000;

int JOBAPI_Init(int16_t firstFlag, int16_t lastFlag, ErrRec* err);
int LINEAPI_Init(int16_t firstFlag, int16_t lastFlag, ErrRec* err);
// Sends the request (released in every case) and returns the reply, which the
// caller releases.
int JOBAPI_SendWait(MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err);
int LINEAPI_SendWait(MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err);
int JOBAPI_TakeReply(MsgBlock** reply, ErrRec* err);
int LINEAPI_TakeReply(MsgBlock** reply, ErrRec* err);
// The route's recorded link failure (its pending bits) into ErrCode, reset.
int JOBAPI_ReadAbort(ErrRec* err);
int LINEAPI_ReadAbort(ErrRec* err);

// Clears both client areas (made at the first call, zeroed), sets the area
// lock (168 for manager type 1, else 169) and starts the queue of the type.
int KDMAPI_Init(uint32_t managerType);

// Replies waiting in a queue (tests).
uint32_t JOBAPI_QueuedReplies();
uint32_t LINEAPI_QueuedReplies();
