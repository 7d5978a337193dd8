// BMCC_M: the module side of the module links above BMCP (client form). The
// checker plays one module (its number from the module-id register) with two
// links to the base. One send entry routes a message to its link by route
// kind; one receive dispatch hands every frame to the receiver of its kind
// (the route table below); route states tell the owners of routes 3 to 5 when
// their link goes down. The keep-alive task sends a counter on each link in
// turn and has a link rebuilt when its echo does not come; every connect is
// followed by the module announce on link 0.
#pragma once
#include <cstdint>
#include <span>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t BMCC_E_NOT_CONNECTED = 0x6188;
constexpr uint32_t BMCC_E_PARAM = 0x6189;
constexpr uint32_t BMCC_E_SEND = 0x618A;

constexpr int16_t BMCP_M = 14;
constexpr int16_t BMCC_M = 15;
constexpr int16_t BMCC_LOCK_MAILBOX = 119;
constexpr int16_t BMCC_LOCK_ROUTE = 120;
constexpr int16_t BMCC_FLAG_KEEPALIVE_SEND = 951;   // the pause before a keep-alive
constexpr int16_t BMCC_FLAG_KEEPALIVE_ANSWER = 952; // the wait for its echo
constexpr int16_t BMCC_FLAG_SPARE = 953;
constexpr int32_t BMCC_KEEPALIVE_TICKS = 600;       // 60 s
constexpr uint32_t BMCC_KEEPALIVE_WRAP = 1024;
constexpr uint32_t BMCC_ROUTE_KINDS = 6;

// Route failure bits.
constexpr uint32_t BMCC_NO_ERR = 0;
constexpr uint32_t BMCC_CONNECTION_CLOSE = 0xF0000000u;

using BmccReceiver = int (*)(int16_t caller, MsgBlock* msg, ErrRec* err);
using BmccLinkDown = int (*)(int16_t caller, uint32_t module, ErrRec* err);
// One row per route kind.
struct BmccModuleRoute {
    uint32_t kind;
    uint32_t sendLink;     // the link the kind is sent on
    uint32_t followsLink;  // the link whose state the route's state follows
    BmccReceiver receiver;
    BmccLinkDown down;     // may be null
};
std::span<const BmccModuleRoute> BMCC_ModuleRoutes();

// Locks, route states, the own identity from the register, mailboxes, flags,
// the keep-alive task and the link layer. Runs on the caller's thread: a
// failure answers 0 (never a system down).
int BMCC_Init(uint32_t unused, ErrRec* err);
// Destination module must be 0; 0x6189 bad argument, 0x6188 link not
// connected, 0x618A write failed. On success the link owns the chain.
int BMCC_SendMsg(int16_t caller, MsgBlock* msg, uint32_t length, uint32_t module, uint32_t kind,
                 int completion, ErrRec* err);
// The receive task's dispatch (module 0). Owns msg from the call on.
int BMCC_Dispatch(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
void BMCC_LinkStateChange(uint32_t module, uint32_t link, int sock, uint32_t bits);
// Pending bits of a route, cleared when its link is up again; clears the
// active flag.
int BMCC_AckLinkState(int16_t caller, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err);
// The route's present failure bits.
int BMCC_ReadPresentErr(int16_t caller, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err);
int BMCC_CreateMailbox(uint32_t* index, ErrRec* err);
int BMCC_PutMailbox(uint32_t index, MsgBlock* msg, ErrRec* err);
int BMCC_GetMailbox(uint32_t index, MsgBlock** msg, ErrRec* err);
// Module announce after a link has connected (the link's send task runs it).
void BMCC_StartAnnounce(uint32_t module, uint32_t link);
int BMCC_SendAnnounce(ErrRec* err);
// The keep-alive task's entry.
void BMCC_KeepAliveTask(uint32_t arg);

// The own identity read by BMCC_Init.
uint32_t BMCC_OwnModule();
uint32_t BMCC_OwnSide();
