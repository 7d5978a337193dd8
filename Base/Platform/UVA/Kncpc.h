// KNCPC, the PC-side connections: three TCP client connections (user server,
// job channel 0, job channel 1) driven by one task through a table of actions
// indexed by event and connection state (KNCPCmatrix in Kncpc.cpp). Messages
// are 16-byte PcMsgHeaders and bodies; every connection event is reported as a
// message to the user-server client, job data to the job-data manager.
//
// Port: the task blocks in one poll over its sockets and a wake-up descriptor
// that KNCPC_SendMsg and the timer callback signal, in the order of the
// queue step and the socket step.
#pragma once
#include <cstdint>

#include "PcMsg.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t KNCPC_TRACE = 5;
constexpr int16_t KNCPC_CALLER = 4;
constexpr int16_t KNCPC_LOCK = 100;
constexpr int16_t KNCPC_FLAG_TIMEOUT = 901;  // 902..904: connections 0..2

// Result and notice codes.
constexpr uint32_t KNCPC_E_REFUSED = 0x615D;
constexpr uint32_t KNCPC_E_NOT_CLOSED = 0x615E;
constexpr uint32_t KNCPC_E_BAD_HEADER = 0x615F;
constexpr uint32_t KNCPC_E_STALLED = 0x6160;
constexpr uint32_t KNCPC_E_CONNECT = 0x6161;
constexpr uint32_t KNCPC_E_CONNECT_TIMEOUT = 0x6163;
constexpr uint32_t KNCPC_E_CLOSED_CONNECTING = 0x6164;
constexpr uint32_t KNCPC_E_SERVER_CLOSED = 0x6165;

int KNCPC_Init(ErrRec* err);
void KNCPC_Task(uint32_t arg);
int KNCPC_SendMsg(int16_t caller, MsgBlock* msg, ErrRec* err);
int KNCPC_TimeOut(uint16_t word, uint32_t timerId, uint32_t param);
int KNCPC_GetStatus(uint32_t out[30]);
int KNCPC_IsCodeOfClass(uint32_t cls, uint32_t code);
MsgBlock* KNCPC_PopBlock(pcmsg::MsgList* list);
// The log line of a failed socket call: "%s<0x%08lX:%s>[%s:%ld]\n".
void KNCPC_LogError(const char* operation, uint32_t code, const char* file, long line);
// The error name of a socket-layer code ("Undefined" when unlisted).
const char* KNCPC_ErrorName(uint32_t code);

// Where KNCPC's results go; tests put recorders here. Null restores them.
struct KncpcNeighbours {
    int (*toKum)(int16_t caller, MsgBlock* msg, ErrRec* err);
    int (*toKdm)(int16_t caller, MsgBlock* msg, ErrRec* err);
};
void KNCPC_SetNeighboursForTest(const KncpcNeighbours* n);
// The action table: number of the action of (event 0-8, state 0-3).
uint16_t KNCPC_MatrixCell(int event, int state);
