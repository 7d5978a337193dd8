// COMAPIB: the command API of the base's applications. An application
// registers its command group for an event flag (COMAPIB_SetEvent); commands of
// the group are queued per application and the flag is set to the CommandCode
// of the queue's current message; the application reads it (COMAPIB_ReadData)
// and answers (COMAPIB_SendData), or sends commands of its own that expect no
// response (COMAPIB_SendAsyncCommand). Every message leaves through COMC.
//
// Every operation sets the record to {0x6100, 0} on entry and answers 1 or 0;
// a null record answers 0 at once.
#pragma once
#include <cstdint>

#include "link/Comapi.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t COMAPIB_OK = 0x6100;
constexpr uint32_t COMAPIB_GROUPS = 1000;
constexpr int16_t COMAPIB_LOCK_SLOTS = 165;
constexpr int16_t COMAPIB_LOCK_REGISTRY = 173;
constexpr int16_t COMAPIB_LOCK_QUEUES = 174;
constexpr int16_t COMAPIB_FIRST_SLOT_FLAG = 960;
constexpr int16_t COMAPIB_TRACE = 10;  // COMAPI_B
constexpr int16_t CAPI_APB = 12;
constexpr uint32_t COMAPIB_KEEP_COMMAND = 0x80000000u;  // SendData flags bit 31
constexpr uint32_t COMAPIB_AS_ASYNC = 0x1;              // SendData flags bit 0

// What ReadData hands back for an answer: {0, null} for a message that is not
// a command.
struct ComapiHandle {
    uint32_t queue = 0;
    MsgBlock* msg = nullptr;
};

int COMAPI_Init(ErrRec* err);
int COMAPIB_SetEvent(uint32_t group, uint16_t eventFlag, ErrRec* err);
int COMAPIB_ReadData(uint32_t commandCode, int32_t size, void* buffer, int32_t* read,
                     int32_t* remaining, ComapiHandle* handle, ErrRec* err);
int COMAPIB_SendData(const void* data, int32_t length, uint32_t queue, MsgBlock* msg, uint32_t flags,
                     uint32_t result, uint32_t detail, ErrRec* err);
// Releases a command that will not be answered (its sender times out).
int COMAPIB_DropCommand(uint32_t queue, MsgBlock* msg, ErrRec* err);
int COMAPIB_SendAsyncCommand(const uint8_t* dst1, const uint8_t* dst2, const uint8_t* src1,
                             const uint8_t* src2, uint32_t routing, uint32_t commandCode,
                             const void* data, uint32_t length, ErrRec* err);
int COMAPIB_Dispatch(uint32_t ignored, MsgBlock* msg, ErrRec* err);
int COMAPIB_TakeResponse(uint32_t requestId, MsgBlock** out, ErrRec* err);
int COMAPIB_WakeRequest(uint32_t requestId, MsgBlock* msg, ErrRec* err);
int COMAPIB_InitRequestSlots(ErrRec* err);

// The destination check of SendAsyncCommand: 0, 0x7041, 0x7045 or 0x7047.
uint32_t ComapiCheckDestination(const uint8_t* dst1, const uint8_t* dst2, const uint8_t* src2);

// For tests and dumps: messages queued on an application queue (read or not)
// and on the response list.
uint32_t COMAPIB_QueuedCount(uint32_t queue);
uint32_t COMAPIB_ResponseCount();
// The queue number of a registered group, 0 for none.
uint32_t COMAPIB_QueueOf(uint32_t group);
