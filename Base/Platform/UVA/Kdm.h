// KDM, the job-data manager: relays the modules' job-data requests to the job
// server on channel 0 or 1 and the replies back, answers itself when a
// request cannot be relayed, and closes on the job server the jobs of a module
// whose link failed. One task, two channel records, one matrix of handlers
// (event x channel state) beside one dispatcher.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t KDM_TRACE = 3;
constexpr int16_t KDM_CALLER = 6;
constexpr int16_t KDM_LOCK = 102;
constexpr int16_t KDM_FLAG_MODULE = 907;
constexpr int16_t KDM_FLAG_LINKDOWN = 908;
constexpr int16_t KDM_FLAG_PC = 909;
constexpr int16_t KDM_FLAG_USER = 910;
constexpr int16_t KDM_FLAG_TIMER = 911;

constexpr uint32_t KDM_E_LOGON_LOST = 0x6184;
constexpr uint32_t KDM_E_TIMEOUT = 0x6185;
constexpr uint32_t KDM_E_NOT_LOGGED_ON = 0x6186;
constexpr uint32_t KDM_E_FULL = 0x6187;
constexpr uint32_t KDM_E_BAD_MODULE = 0x6181;
constexpr uint32_t KDM_E_NULL = 0x6182;

constexpr uint16_t KDM_ENTRIES = 255;
constexpr uint16_t KDM_OPEN_SLOTS = 8;
// A request head; an open also carries its data type at byte 62.
constexpr uint32_t KDM_HEAD = 57;
constexpr uint32_t KDM_OPEN_HEAD = 63;

int KDM_Init();
void KDM_Task(uint32_t arg);
int KDM_RecvRequest(int16_t caller, MsgBlock* msg, ErrRec* err);
int KDM_NotifyLinkDown(int16_t caller, uint32_t module, ErrRec* err);
int KDM_RecvPcData(int16_t caller, MsgBlock* msg, ErrRec* err);
int KDM_RecvUserServer(int16_t caller, MsgBlock* msg, ErrRec* err);
int KDM_TimeOut(uint16_t word, uint32_t timerId, uint32_t param);
int KDM_GetStatus(uint32_t* buffer, uint32_t* size);

// Neighbours' send entries; tests put recorders here. Null restores them.
struct KdmNeighbours {
    int (*toModule)(int16_t caller, MsgBlock* msg, uint32_t length, uint32_t module, uint32_t kind,
                    int completion, ErrRec* err);
    int (*ackLink)(int16_t caller, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err);
    int (*toPc)(int16_t caller, MsgBlock* msg, ErrRec* err);
    int (*toKum)(int16_t caller, MsgBlock* msg, ErrRec* err);
};
void KDM_SetNeighboursForTest(const KdmNeighbours* n);
// The handler number of (event 0-9, state 0-3).
uint16_t KDM_MatrixCell(int event, int state);
// Sets a channel's sequence counter (tests of the wrap).
void KDM_SetSequenceForTest(int channel, uint16_t value);
// Job-open slots of a channel in use.
int KDM_OpenSlotsForTest(int channel);
