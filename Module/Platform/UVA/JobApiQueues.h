// The link's side of the job-data request queues JOBAPI (route kind 4) and
// LINEAPI (route kind 5): their reply receivers and link-down callbacks, and
// the queue starts of the module start.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t JOBAPI = 17;
constexpr int16_t LINEAPI = 18;
constexpr int16_t JOBAPI_LOCK = 161;
constexpr int16_t LINEAPI_LOCK = 162;
constexpr int16_t JOBAPI_FLAG_REPLY = 956;
constexpr int16_t JOBAPI_FLAG_ABORT = 957;
constexpr int16_t LINEAPI_FLAG_REPLY = 958;
constexpr int16_t LINEAPI_FLAG_ABORT = 959;

// Receivers of route kinds 4 and 5: trace, queue the reply, set the reply flag.
int JOBAPI_OnReply(int16_t caller, MsgBlock* msg, ErrRec* err);
int LINEAPI_OnReply(int16_t caller, MsgBlock* msg, ErrRec* err);
// Link-down callbacks of route kinds 4 and 5: note the module under the queue
// lock, trace an empty entry, set the abort flag.
int JOBAPI_OnLinkDown(int16_t caller, uint32_t module, ErrRec* err);
int LINEAPI_OnLinkDown(int16_t caller, uint32_t module, ErrRec* err);

// Queue starts (manager types 1 and 3): the queue lock and its two flags,
// created or, when a previous start left them, cleared; the queue emptied.
int JobApiStart();
int LineApiStart();
// Hands a reply to the queue.
void JOBAPI_PutReply(MsgBlock* msg);
void LINEAPI_PutReply(MsgBlock* msg);
// The module number the last link-down noted (tests).
uint32_t JOBAPI_AbortModule();
uint32_t LINEAPI_AbortModule();
