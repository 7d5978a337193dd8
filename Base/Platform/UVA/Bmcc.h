// BMCC: the base side of the module links above BMCP. One send entry routes a
// message to a module's link by its route kind; one receive dispatch hands
// every frame to the owner of its route kind (the route-user table); route
// states tell the route users of links going down and up; the BMCC task
// supervises the keep-alive frames of every connected link.
#pragma once
#include <cstdint>
#include <span>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t BMCC_E_NOT_CONNECTED = 0x6188;
constexpr uint32_t BMCC_E_PARAM = 0x6189;
constexpr uint32_t BMCC_E_SEND = 0x618A;

constexpr int16_t BMCC_TRACE = 2;  // BMCC_B
constexpr int16_t BMCC_LOCK_MAILBOX = 103;
constexpr int16_t BMCC_LOCK_ROUTE = 104;
constexpr int16_t BMCC_LOCK_KEEPALIVE = 105;
constexpr int16_t BMCC_FLAG_TICK = 912;
constexpr int32_t BMCC_KEEPALIVE_COUNT = 600;

// Route failure bits.
constexpr uint32_t BMCC_NO_ERR = 0;
constexpr uint32_t BMCC_SEND_NG = 0x1;
constexpr uint32_t BMCC_RECV_NG = 0x2;
constexpr uint32_t BMCC_HEALTHCHECK_NG = 0x4;
constexpr uint32_t BMCC_PULL_MODULE = 0x8;
constexpr uint32_t BMCC_CONNECTION_NG = 0x10;
constexpr uint32_t BMCC_CONNECTION_CLOSE = 0xF0000000u;

// One row per route kind.
using BmccReceiver = int (*)(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
using BmccLinkCallback = int (*)(int16_t caller, uint32_t module, ErrRec* err);
struct BmccRouteUser {
    uint32_t kind;
    uint32_t sendLink;     // the link the kind is sent on
    uint32_t followsLink;  // the link whose state the route's state follows
    BmccReceiver receiver;
    BmccLinkCallback down;  // may be null
    BmccLinkCallback up;    // may be null
};
std::span<const BmccRouteUser> BMCC_RouteUsers();
// Replaces the row of a kind (tests stand in for a route user).
void BMCC_SetRouteUserForTest(const BmccRouteUser& user);

int BMCC_Init(uint32_t moduleCount, ErrRec* err);
int BMCC_SendMsg(int16_t caller, MsgBlock* msg, uint32_t length, uint32_t module, uint32_t kind,
                 int completion, ErrRec* err);
int BMCC_Dispatch(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
void BMCC_LinkStateChange(uint32_t module, uint32_t link, int sock, uint32_t bits);
int BMCC_AckLinkState(int16_t caller, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err);
int BMCC_ReadPresentErr(int16_t caller, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err);
int BMCC_CreateMailbox(uint32_t* index, ErrRec* err);
int BMCC_PutMailbox(uint32_t index, MsgBlock* msg, ErrRec* err);
int BMCC_GetMailbox(uint32_t index, MsgBlock** msg, ErrRec* err);

// Keep-alive record of (module, link), for tests and dumps.
struct BmccKeepAlive {
    int32_t state;  // 0 supervising, 1 waiting for the link
    int32_t count;
    int sock;
};
BmccKeepAlive BMCC_KeepAliveRecord(uint32_t module, uint32_t link);
