// COMC, communication control: five queues, the command task that routes what
// comes from the connection manager, the modules and the applications
// (ComcRoute), the error responses, the PC and base connection tables with the
// rule of which peer-base connections are kept, and the reconnect timer. The
// control task and its commands are in ComcCtl.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t COMC_CMD_TRACE = 6;
constexpr int16_t COMC_CTL_TRACE = 7;
constexpr int16_t COMC_MOI_TRACE = 8;

// Semaphores.
constexpr int16_t COMC_SEM_COMP = 112;
constexpr int16_t COMC_SEM_MODULE = 113;
constexpr int16_t COMC_SEM_CONTROL = 114;
constexpr int16_t COMC_SEM_MOI = 115;
constexpr int16_t COMC_SEM_CTL_TABLES = 116;
constexpr int16_t COMC_SEM_MODULE_FLAGS = 117;
constexpr int16_t COMC_SEM_LINE = 118;
constexpr int16_t COMC_SEM_APP = 170;
constexpr int16_t COMC_SEM_CONNECTIONS = 178;
// Event flags.
constexpr int16_t COMC_FLAG_COMP = 947;
constexpr int16_t COMC_FLAG_MODULE = 948;
constexpr int16_t COMC_FLAG_CONTROL = 949;
constexpr int16_t COMC_FLAG_MOI = 950;
constexpr int16_t COMC_FLAG_APP = 980;
constexpr int16_t COMC_FLAG_MODULE_UP = 981;

constexpr uint32_t COMC_PC_ENTRIES = 240;
constexpr uint32_t COMC_BASE_ENTRIES = 16;
constexpr int32_t COMC_RECONNECT_TICKS = 300;

enum class ComcQueueId : uint8_t { Comp, Module, App, Control, Moi };

int COMC_Root(ErrRec* err);
void COMC_CmdTask(uint32_t arg);
int COMC_RecvFromComp(MsgBlock* msg, ErrRec* err);
int COMC_RecvFromModule(int16_t setter, MsgBlock* msg, ErrRec* err);
int COMC_SendFromApp(int16_t setter, MsgBlock* msg, ErrRec* err);
int COMC_LinkEvent(int16_t setter, uint32_t module, ErrRec* err);
int COMC_ModuleUp(int16_t setter, uint32_t module, ErrRec* err);

// Queues: put appends, sets the flag; 0 when a step failed (callers that may
// not stop the module check it). Take: 1 with the first message, 0 when empty.
int COMC_PutQueue(ComcQueueId q, int16_t setter, MsgBlock* msg);
int COMC_TakeQueue(ComcQueueId q, MsgBlock** msg);

// PC connection table.
int COMC_AddConnection(uint32_t host, uint32_t port, uint32_t connection, ErrRec* err);
int COMC_DelConnection(uint32_t host, uint32_t port, uint32_t connection, ErrRec* err);
int COMC_FindConnection(uint32_t connection, uint32_t* host, uint32_t* port);
int COMC_HasConnectionHost(uint32_t host);

// Base connection table.
struct ComcBase {
    uint32_t host;
    uint32_t word1;
    uint32_t word2;
};
int COMC_BaseConnected(uint32_t host, uint32_t word1, uint32_t word2, ErrRec* err);
int COMC_BaseDisconnected(uint32_t host, uint32_t word1, uint32_t word2, ErrRec* err);
int COMC_StartReconnect(uint32_t host, ErrRec* err);
int COMC_FindBase(uint32_t host, uint32_t* word1, uint32_t* word2);
int COMC_HasBase(uint32_t host);
uint32_t COMC_GetBases(ComcBase out[COMC_BASE_ENTRIES]);

// The line table (ComcLine): whether host is another base of the line, and
// whether this base is the one that connects (the peer's address is lower).
int COMC_IsLinePeer(uint32_t host, int* weConnect);
// The module ring: module next/back of module on host (0: this base); 0 with
// 0x615B when there is none.
int COMC_GetModuleNoNext(uint32_t module, uint32_t* next, uint32_t* host, ErrRec* err = nullptr);
int COMC_GetModuleNoBack(uint32_t module, uint32_t* back, uint32_t* host, ErrRec* err = nullptr);

// Error response of the command task: code toward where msg came from.
enum class ComcToward : uint8_t { Network, Module, App };
void COMC_ReplyError(MsgBlock* msg, uint32_t code, ComcToward toward);

// Sends the message to module m over route kind 3 (sender COMC_CMD); 0 with
// the link's code when it refused (the caller keeps the message).
int COMC_ForwardToModule(MsgBlock* msg, uint32_t module, ErrRec* err);
// Writes a COMC text to the syslog.
enum class ComcText : uint8_t;
void COMC_Log(ComcText text);
// Releases msg (system down when that fails).
void COMC_Release(MsgBlock* msg);
[[noreturn]] void COMC_Down(ErrRec* err, uint32_t code);

// ---- Control task (ComcCtl.cpp) ------------------------------------------------------
void COMC_CtlTask(uint32_t arg);
// Clears the control state and builds the default registration message.
void COMC_CtlReset();
// Clears a PC application's registrations (host, local port).
void COMC_CtlForget(uint32_t host, uint32_t connection);
// For tests: the stored registration message's data (the list), and the
// known ids loaded.
uint32_t COMC_CtlRegistrationData(uint8_t* out, uint32_t size);
// Subscription entry i (0 to 3): its header, count and event ids as stored
// (COMC_CTL_SUBSCRIPTION bytes); 0 for another i or a smaller out. The caller
// holds semaphore 116.
constexpr uint32_t COMC_CTL_SUBSCRIPTION = 164;
constexpr uint32_t COMC_CTL_SUBSCRIPTIONS = 4;
uint32_t COMC_CtlSubscription(uint32_t i, uint8_t* out, uint32_t size);
