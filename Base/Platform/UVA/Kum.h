// KUM, the user-server client: keeps the base logged on to the user server,
// opens job channels 0 and 1 for the job-data manager, and tells it when one
// closes by itself. One task; what it does for each message is one
// classification (KUM_Classify) and two tables: the main matrix (event x
// client state) and the channel matrix (sub-event x channel sub-state).
#pragma once
#include <cstdint>

#include "PcMsg.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t KUM_TRACE = 4;
constexpr int16_t KUM_QUEUE = 905;
constexpr int16_t KUM_FLAG_MSG = 905;
constexpr int16_t KUM_FLAG_TIMER = 906;
constexpr int16_t KUM_LOCK_QUEUE = 101;
constexpr int16_t KUM_LOCK_CONFIG = 175;
constexpr int32_t KUM_SERVER_TICKS = 1800;

// Codes.
constexpr uint32_t KUM_E_LOWER = 24936;
constexpr uint32_t KUM_E_FORMAT = 24938;
constexpr uint32_t KUM_E_REFUSED = 24939;
constexpr uint32_t KUM_E_TIMEOUT = 24940;
constexpr uint32_t KUM_E_CODE = 24941;
constexpr uint32_t KUM_E_STATE = 24942;
constexpr uint32_t KUM_E_NOTHING = 24943;
constexpr uint32_t KUM_E_RESERVE = 24955;
constexpr uint32_t KUM_E_BUSY = 24956;

int KUM_Init(ErrRec* err);
void KUM_Task(uint32_t arg);
int KUM_SendMsg(int16_t caller, MsgBlock* msg, ErrRec* err);
int KUM_TimeOut(uint16_t word, uint32_t timerId, uint32_t arg);
int KUM_ChangeUserServer(int16_t caller, uint32_t address, uint16_t port, ErrRec* err);
int KUM_GetStatus(uint32_t out[21]);

// The classification of a message: main event 0-23 and the sub-events of
// channels 0 and 1 (9 none). The view holds what it depends on.
struct KumView {
    uint16_t state;
    uint16_t subState[2];
    uint32_t userLogon;
    uint32_t channelLogon[2];
    uint32_t userTimer;
    uint32_t channelTimer[2];
    int32_t current;
};
struct KumEvent {
    int main;
    int sub[2];
};
KumEvent KUM_Classify(const KumView& v, const MsgBlock* msg);
// The tables: action number of (event, state) with state 0, 1, 3, 4, 5 (0xFF
// for a state that does not exist) and of (sub-event, sub-state).
uint16_t KUM_MainCell(int event, int state);
uint16_t KUM_ChannelCell(int sub, int subState);

// Reads a log-on answer (kind 1, type 1 on 0x80) as the client does, into
// out; 1 read, 0 failed with result and detail set. For the fuzz target.
struct KumLogonRead {
    uint32_t result = 0, detail = 0;
    uint32_t logon = 0;
    uint32_t channel[2] = {0, 0};
    uint8_t accessTag = 0;
    uint8_t access[42] = {};
    uint8_t option = 0;
};
int KUM_ReadLogonAnswer(const MsgBlock* msg, KumLogonRead* out);

struct KumNeighbours {
    int (*toPc)(int16_t caller, MsgBlock* msg, ErrRec* err);
    int (*toKdm)(int16_t caller, MsgBlock* msg, ErrRec* err);
};
void KUM_SetNeighboursForTest(const KumNeighbours* n);
