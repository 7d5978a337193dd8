// COMAPIM: the module side of the command API. A receiver and responder
// only: it takes in the base information command 0x00002022, answers every
// other command with 0x7025 (an asynchronous one is released), and matches
// responses against its request slots (none is ever claimed). BIM_Init and
// BaseFileInit, two small steps of the module start, live here too.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t COMAPI_M = 16;
constexpr int16_t CAPI_APM = 20;
constexpr uint32_t COMAPI_OK = 0x6100;
constexpr uint32_t COMAPI_BASE_INFO = 0x00002022;
constexpr uint32_t COMAPI_BASE_INFO_SIZE = 41;
constexpr int16_t COMAPIM_LOCK_REGISTRY = 163;
constexpr int16_t COMAPIM_LOCK_QUEUES = 164;
constexpr int16_t COMAPIM_LOCK_SLOTS = 166;
constexpr int16_t COMAPIM_FLAG_SLOT = 970;  // 970 to 979

// Module-side codes besides the shared ones.
constexpr uint32_t COMAPIM_E_RELEASE_BASE_INFO = 0x7006;
constexpr uint32_t COMAPIM_E_RELEASE_ASYNC = 0x7008;
constexpr uint32_t COMAPIM_E_RELEASE_TYPE = 0x700B;
constexpr uint32_t COMAPIM_E_SLOTS_EARLY = 0x700F;
constexpr uint32_t COMAPIM_E_BASE_INFO_SIZE = 0x7017;
constexpr uint32_t COMAPIM_E_NOBODY_WAITS = 0x7023;
constexpr uint32_t COMAPIM_E_SELECTOR = 0x7039;
constexpr uint32_t COMAPIM_E_LINK = 0x703B;
constexpr uint32_t COMAPIM_E_NOT_LEARNED = 0x703F;

int COMAPI_Init(ErrRec* err);
int COMAPIM_InitRequestSlots(uint32_t moduleKind, ErrRec* err);
// Route kind 3 of the module link. 1 whenever it took the message; 0 only for
// a missing message (0x7031) or record.
int COMAPIM_Dispatch(uint32_t unused, MsgBlock* msg, ErrRec* err);
// which 1: the first four data bytes of the first base information command;
// 2: the own module number.
int COMAPIM_GetLinkInfo(uint32_t which, uint32_t* value, ErrRec* err);
int COMAPIM_LinkDown(int16_t unused1, uint32_t unused2, ErrRec* err);
int COMAPIM_FailAllRequests(ErrRec* err);
int COMAPIM_WakeRequest(uint32_t requestId, MsgBlock* msg, ErrRec* err);
int COMAPIM_TakeResponse(uint32_t requestId, MsgBlock** out, ErrRec* err);
int COMAPIM_ReplyNoApplication(MsgBlock* msg, ErrRec* err);
int BIM_Init(ErrRec* err);
int BaseFileInit(ErrRec* err);

// The latest base information (41 bytes); false before the first.
bool COMAPIM_BaseInfo(uint8_t out[COMAPI_BASE_INFO_SIZE]);
