/*
 * Routes messages between the base and modules 1 to 8 over two links through BMCP. BMCC_SendMsg
 * stamps header words 3 to 7 and sends on the link of the message's route kind. BMCP hands each
 * received frame to BMCC_Dispatch, which passes it to the receiver of its route kind in g_users.
 * BMCC_LinkStateChange records failure bits per route kind and module and calls the kind's down or
 * up callback, and BMCC_AckLinkState lets the route user acknowledge a down before the next up is
 * reported. The BMCC task counts down a keep-alive per module and link each tick: echoes of kinds
 * 0 and 1 reset it, and reaching zero posts a link down to BMCP.
 */
#include "Bmcc.h"

#include <cstdio>

#include "BaseModules.h"
#include "link/Bmcp.h"
#include "link/LinkLocks.h"
#include "link/LinkMailbox.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

// Modules are 1 to 8 and route kinds 0 to 5; kDown is the base of the CMM_SystemDown codes, ORed
// with a point number.
constexpr uint32_t kModules = 9;  // index 0 unused
constexpr uint32_t kKinds = 6;
constexpr uint32_t kDown = 0x80000;
constexpr int32_t kTickTicks = 10;

// Per route kind and module: fail holds the failure bits in force, BMCC_CONNECTION_CLOSE until the
// first up; pending holds the bits the next acknowledge reports; active is 1 from a down callback
// until BMCC_AckLinkState.
struct RouteState {
    uint32_t active = 0;
    uint32_t fail = BMCC_CONNECTION_CLOSE;
    uint32_t pending = 0;
};

int Echo(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
int Announce(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
int Drop(int16_t, MsgBlock* msg, uint32_t, ErrRec*);
int LinkUpIgnored(int16_t, uint32_t, ErrRec*) { return 1; }

// Kinds 0 and 1 are the keep-alive echoes and follow links 0 and 1; kind 5 has an up callback that
// does nothing.
constexpr BmccRouteUser kRouteUsers[kKinds] = {
    {0, 0, 0, Echo, nullptr, nullptr},
    {1, 1, 1, Echo, nullptr, nullptr},
    {2, 0, 0, Announce, nullptr, nullptr},
    {3, 0, 0, [](int16_t c, MsgBlock* m, uint32_t, ErrRec* e) { return COMC_RecvFromModule(c, m, e); },
     COMC_LinkEvent, COMC_LinkEvent},
    {4, 1, 1, [](int16_t c, MsgBlock* m, uint32_t, ErrRec* e) { return KDM_RecvRequest(c, m, e); },
     KDM_NotifyLinkDown, nullptr},
    {5, 1, 0, Drop, BIR_OnModuleLinkDown, LinkUpIgnored},
};

// Copy used for sending and dispatch; BMCC_SetRouteUserForTest replaces rows here, while
// BMCC_RouteUsers returns the constant table.
BmccRouteUser g_users[kKinds] = {kRouteUsers[0], kRouteUsers[1], kRouteUsers[2],
                                 kRouteUsers[3], kRouteUsers[4], kRouteUsers[5]};
// g_routes is indexed [kind][module]; g_keepAlive and g_sockets are indexed [module][link],
// g_sockets holding the socket given at each link's last up.
RouteState g_routes[kKinds][kModules];
BmccKeepAlive g_keepAlive[kModules][2];
int g_sockets[kModules][2];
LinkMailboxes g_boxes(BMCC_LOCK_MAILBOX);

void Lock(int16_t lock, int line) { LinkLock(BMCC_TRACE, lock, __FILE__, line); }
void Unlock(int16_t lock) { LinkUnlock(lock, kDown | 0x301); }
void Release(MsgBlock* m, uint32_t point) { LinkRelease(m, kDown | point); }

void SysLog(const char* text) { TRS_WriteSysLog(BMCC_TRACE, text); }

int Echo(int16_t, MsgBlock* msg, uint32_t module, ErrRec* err)
{
    // Only kinds 0 and 1 use this receiver, so the kind also picks the link in g_keepAlive. The
    // frame goes back on its own kind with header word 3 as length, and a sent echo refills that
    // link's keep-alive count.
    const uint32_t kind = msg->HdrWord(5);
    msg->id_send_mod = BMCC_TRACE;
    if (!BMCC_SendMsg(BMCC_TRACE, msg, msg->HdrWord(3), module, kind, 0, err)) {
        // The link went down meanwhile: the frame goes, the receive task reads on.
        Release(msg, 0x701);
        SysLog("BMCC keep-alive echo not sent\n");
        return 1;
    }
    Lock(BMCC_LOCK_KEEPALIVE, __LINE__);
    g_keepAlive[module][kind].count = BMCC_KEEPALIVE_COUNT;
    Unlock(BMCC_LOCK_KEEPALIVE);
    return 1;
}

int Announce(int16_t, MsgBlock* msg, uint32_t, ErrRec* err)
{
    uint32_t size = 0;
    // The size counts every block, but both 16-bit values are read from the first block at offsets
    // 0 and 4; the message is released whether long enough or not.
    for (MsgBlock* b = msg; b; b = b->pst_next) size += b->us_size;
    if (size >= 8) {
        const uint8_t* d = msg->pst_data;
        BIR_SetModInfo(zep::GetLe16(d), zep::GetLe16(d + 4), err);
    } else {
        SysLog("BMCC short module announce released\n");
    }
    Release(msg, 0x601);
    return 1;
}

int Drop(int16_t, MsgBlock* msg, uint32_t, ErrRec*)
{
    Release(msg, 0x601);
    return 1;
}

int TimerTick(uint16_t, uint32_t, uint32_t arg)
{
    // The timer is started with argument 0, so any other value stops the system.
    if (arg != 0) CMM_SystemDown(kDown | 0x401);
    if (!OSSetEventFlag(BMCC_TRACE, BMCC_FLAG_TICK, 0, OS_FLAG_SET_VALUE, nullptr, 0))
        CMM_SystemDown(kDown | 0x402);
    return 1;
}

void BmccTask(uint32_t)
{
    OSDummy();
    uint16_t self = 0;
    OSGetTaskId(&self, nullptr, 0);
    const int16_t flag = BMCC_FLAG_TICK;
    for (;;) {
        uint32_t timer = 0;
        // A new timer of 10 ticks is started every round, so each round waits for one tick.
        if (!TIM_StartTimer(0, kTickTicks, TimerTick, 0, self, &timer, nullptr))
            CMM_SystemDown(kDown | 0x501);
        uint16_t which = 0;
        uint32_t value = 0;
        if (!OSWaitAnyEvent(BMCC_TRACE, 1, &flag, OS_NO_TIMEOUT, &which, &value, nullptr, 0))
            CMM_SystemDown(kDown | 0x502);
        for (uint32_t m = 1; m < kModules; ++m) {
            for (uint32_t link = 0; link < 2; ++link) {
                Lock(BMCC_LOCK_ROUTE, __LINE__);
                // The route of kind link stands for the link's state, as kinds 0 and 1 follow
                // links 0 and 1. The route lock is released before the keep-alive lock is taken,
                // so the two are never held together.
                const uint32_t fail = g_routes[link][m].fail;
                const int sock = g_sockets[m][link];
                Unlock(BMCC_LOCK_ROUTE);
                bool down = false;
                int downSock = 0;
                Lock(BMCC_LOCK_KEEPALIVE, __LINE__);
                BmccKeepAlive& k = g_keepAlive[m][link];
                // Supervising with the link up counts down and posts a down at 0; later rounds
                // push the count below 0, so it is posted once. Waiting with the link up starts
                // supervising with a full count and the link's socket; a failed link turns
                // supervising into waiting. Example: 600 rounds without an echo post a down.
                if (fail == 0 && k.state == 0) {
                    if (--k.count == 0) {
                        down = true;
                        downSock = k.sock;
                    }
                } else if (fail == 0) {
                    k = {0, BMCC_KEEPALIVE_COUNT, sock};
                } else if (k.state == 0) {
                    k.state = 1;
                }
                Unlock(BMCC_LOCK_KEEPALIVE);
                // Posted after the keep-alive lock is released.
                if (down) BMCP_PostLinkDown(m, link, downSock);
            }
        }
    }
}

uint32_t RouteBits(uint32_t kind, uint32_t module)
{
    Lock(BMCC_LOCK_ROUTE, __LINE__);
    uint32_t bits = g_routes[kind][module].fail;
    Unlock(BMCC_LOCK_ROUTE);
    return bits;
}

}  // namespace

std::span<const BmccRouteUser> BMCC_RouteUsers() { return kRouteUsers; }

void BMCC_SetRouteUserForTest(const BmccRouteUser& user)
{
    // A kind of 6 or more is ignored.
    if (user.kind < kKinds) g_users[user.kind] = user;
}

int BMCC_CreateMailbox(uint32_t* index, ErrRec*) { return g_boxes.Create(index); }

int BMCC_PutMailbox(uint32_t index, MsgBlock* msg, ErrRec* err)
{
    if (g_boxes.Put(index, msg)) return 1;
    ErrSet(err, BMCC_E_PARAM);
    return 0;
}

int BMCC_GetMailbox(uint32_t index, MsgBlock** msg, ErrRec* err)
{
    if (g_boxes.Get(index, msg)) return 1;
    ErrSet(err, BMCC_E_PARAM);
    return 0;
}

int BMCC_Init(uint32_t, ErrRec* err)
{
    // A failed creation stops the system with point 0x101 plus the lock's offset from the mailbox
    // lock, 0x102 for the route lock.
    for (int16_t lock = BMCC_LOCK_MAILBOX; lock <= BMCC_LOCK_KEEPALIVE; ++lock)
        if (!OSCreateLockObject(lock, lock, nullptr, 0))
            CMM_SystemDown(kDown | static_cast<uint32_t>(0x101 + lock - BMCC_LOCK_MAILBOX));
    g_boxes.Clear();
    // The monitor task may read the routes already.
    Lock(BMCC_LOCK_ROUTE, __LINE__);
    for (auto& kind : g_routes)
        for (RouteState& r : kind) r = RouteState{};
    for (auto& m : g_sockets) m[0] = m[1] = 0;
    Unlock(BMCC_LOCK_ROUTE);
    Lock(BMCC_LOCK_KEEPALIVE, __LINE__);
    // Every record starts waiting with a full count, so supervision begins once the task sees the
    // link up.
    for (auto& m : g_keepAlive)
        for (BmccKeepAlive& k : m) k = {1, BMCC_KEEPALIVE_COUNT, 0};
    Unlock(BMCC_LOCK_KEEPALIVE);
    if (!OSCreateEventFlag(BMCC_FLAG_TICK, BMCC_FLAG_TICK, 1, nullptr, 0)) CMM_SystemDown(kDown | 0x104);
    uint16_t id = 0;
    if (!OSCreateTask(1, BmccTask, 0, 98, 8192, &id, nullptr, 0)) CMM_SystemDown(kDown | 0x105);
    BmcpSide side{};
    side.server = true;
    side.retryMs = 300;
    side.maxLength = BMCP_BASE_MAX_LENGTH;
    side.traceNo = 1;
    side.downBase = 0x90000;
    side.log = true;
    side.dispatch = BMCC_Dispatch;
    side.linkStateChange = BMCC_LinkStateChange;
    side.createMailbox = BMCC_CreateMailbox;
    side.putMailbox = BMCC_PutMailbox;
    side.getMailbox = BMCC_GetMailbox;
    side.logicIds = BIR_GetLogicIds;
    side.routeBits = RouteBits;
    return BMCP_SetUp(side, 1, 2, err);
}

int BMCC_SendMsg(int16_t, MsgBlock* msg, uint32_t length, uint32_t module, uint32_t kind,
                 int completion, ErrRec* err)
{
    uint64_t sum = 0;
    // The block sizes are summed in 64 bits and must equal length exactly; a null message sums to
    // 0 and is then refused.
    for (MsgBlock* b = msg; b; b = b->pst_next) sum += b->us_size;
    if (!msg || sum != length || module < 1 || module > 8 || (completion != 0 && completion != 1) ||
        kind >= kKinds) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    msg->SetHdrWord(3, length);
    msg->SetHdrWord(4, module);
    msg->SetHdrWord(5, kind);
    msg->SetHdrWord(6, 0);
    // The sender's id goes in zero-extended from 16 bits.
    msg->SetHdrWord(7, static_cast<uint32_t>(static_cast<uint16_t>(msg->id_send_mod)));
    ErrRec e;
    // Kinds 0 and 1 pass true as BMCP_Send's fifth argument.
    if (BMCP_Send(msg, module, g_users[kind].sendLink, completion, kind <= 1, &e)) return 1;
    // BMCP's not-connected and send codes become BMCC codes; any other code passes through.
    ErrSet(err, e.ErrCode == BMCP_E_NOT_CONNECTED ? BMCC_E_NOT_CONNECTED
                : e.ErrCode == BMCP_E_SEND      ? BMCC_E_SEND
                                                : e.ErrCode);
    return 0;
}

int BMCC_Dispatch(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err)
{
    const uint32_t kind = msg->HdrWord(5);
    if (module < 1 || module > 8 || kind >= kKinds) {
        // One bad word from the peer costs the frame, not the link.
        char text[96];
        std::snprintf(text, sizeof text, "BMCC frame of route kind %lu released\n", static_cast<unsigned long>(kind));
        SysLog(text);
        Release(msg, 0x601);
        return 1;
    }
    TRS_WriteLogTrace(BMCC_TRACE, 2, msg);
    // A valid frame is traced and passed on, and the receiver's result is returned.
    return g_users[kind].receiver(caller, msg, module, err);
}

void BMCC_LinkStateChange(uint32_t module, uint32_t link, int sock, uint32_t bits)
{
    if (module < 1 || module > 8) return;
    // Only kinds that follow this link change. Bits 0 mean up: the socket is stored, fail cleared,
    // and up is called only if no down awaits an acknowledge. Failure bits count only while the
    // route is up: the first set makes the route active and calls down, and later bits are ignored
    // until the next up. Example: bits 0x4 set fail and pending to 0x4 and call down; an up before
    // the acknowledge clears fail and calls nothing.
    for (uint32_t kind = 0; kind < kKinds; ++kind) {
        const BmccRouteUser& u = g_users[kind];
        if (u.followsLink != link) continue;
        BmccLinkCallback call = nullptr;
        Lock(BMCC_LOCK_ROUTE, __LINE__);
        RouteState& r = g_routes[kind][module];
        if (bits == 0) {
            g_sockets[module][link] = sock;
            r.fail = 0;
            if (r.active == 0) call = u.up;
        } else if (r.fail == 0) {
            r.fail |= bits;
            r.pending |= bits;
            if (r.active == 0) {
                r.active = 1;
                r.pending = r.fail;
                call = u.down;
            }
        }
        Unlock(BMCC_LOCK_ROUTE);
        ErrRec err;
        if (call) call(BMCC_TRACE, module, &err);
    }
}

int BMCC_AckLinkState(int16_t, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err)
{
    if (kind >= kKinds || module < 1 || module > 8 || !bits) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    BmccLinkCallback call = nullptr;
    Lock(BMCC_LOCK_ROUTE, __LINE__);
    RouteState& r = g_routes[kind][module];
    *bits = r.pending;
    if (r.fail == 0) {
        r.pending = 0;
        if (r.active == 1) call = g_users[kind].up;
    }
    r.active = 0;
    Unlock(BMCC_LOCK_ROUTE);
    ErrRec e;
    if (call) call(BMCC_TRACE, module, &e);
    return 1;
}

int BMCC_ReadPresentErr(int16_t, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err)
{
    if (kind >= kKinds || module < 1 || module > 8 || !bits) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    *bits = RouteBits(kind, module);
    return 1;
}

BmccKeepAlive BMCC_KeepAliveRecord(uint32_t module, uint32_t link)
{
    // A module or link out of range gives a zeroed record.
    if (module >= kModules || link > 1) return {};
    Lock(BMCC_LOCK_KEEPALIVE, __LINE__);
    BmccKeepAlive k = g_keepAlive[module][link];
    Unlock(BMCC_LOCK_KEEPALIVE);
    return k;
}
