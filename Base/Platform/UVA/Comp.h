// COMP, the connection manager: the TCP transport of command messages between
// this base and PCs or other bases. One task over non-blocking sockets and
// poll: it listens on the configured ports, accepts, connects to other bases
// when communication control asks, cuts the byte stream into messages
// (CompStream), keeps every connection alive and hands what it receives and
// every connection event to COMC; it sends what COMC gives it.
//
// Configuration: ZepBase.ini [COMP] "ListenPorts" (up to 20, separated by
// commas or blanks), "ConnectPort", "TracePort" and "OwnAddress" (dotted; by
// default the first address of the host's name, else 127.0.0.1). Absent: no
// listener, connect port 0.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr int16_t COMP_TRACE = 9;
constexpr int16_t COMP_CALLER = 7;
constexpr int16_t COMP_LOCK_SEND = 111;
constexpr int16_t COMP_LOCK_LISTS = 184;
constexpr int16_t COMP_FLAG_SEND = 946;
constexpr int16_t COMP_FLAG_CONNECT = 983;
constexpr int16_t COMP_FLAG_CLOSE = 984;
constexpr uint32_t COMP_LISTEN_PORTS = 20;
constexpr uint32_t COMP_REQUESTS = 30;
constexpr uint32_t COMP_STATUS_SIZE = 644;

constexpr uint32_t COMP_E_REQUESTED = 0x6159;
constexpr uint32_t COMP_E_LIST_FULL = 0x615A;
constexpr uint32_t COMP_E_NO_CONNECTION = 0x61D1;

// Request types of the keep-alive exchange.
constexpr uint8_t COMP_KEEPALIVE_REQUEST = 0x40;
constexpr uint8_t COMP_KEEPALIVE_ANSWER = 0x41;

struct CompConfig {
    uint16_t listen[COMP_LISTEN_PORTS] = {};
    uint16_t connectPort = 0;
    uint16_t tracePort = 0;
    uint32_t ownAddress = 0;  // 0: from the host's name
};
// Reads [COMP] of ZepBase.ini; a missing or bad value keeps its default.
CompConfig COMP_ReadConfig();

int COMP_CmmRoot(ErrRec* err);
void COMP_Task(uint32_t arg);
int COMP_SendMsg(MsgBlock* msg, ErrRec* err);
int COMP_SendMsgMarked(MsgBlock* msg, ErrRec* err);
int COMP_ConnectBase(uint32_t peer, ErrRec* err);
int COMP_CloseBase(uint32_t peer, uint32_t peerPort, uint32_t localPort, ErrRec* err);
int COMP_GetOwnAddress(uint32_t* address, ErrRec* err);
int COMP_GetStatus(uint32_t* buffer, uint32_t* size);

// ---- Texts -------------------------------------------------------------------------
constexpr uint32_t COMP_TEXTS = 39;
const char* COMP_Text(uint32_t index);
