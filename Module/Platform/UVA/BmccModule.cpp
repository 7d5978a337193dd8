/*
 * Module side of the BMCP links. BMCC_Init resets the route states and mailboxes, reads the own
 * identity, starts the keep-alive task and gives BMCP a table of callbacks. Outgoing messages go
 * through BMCC_SendMsg, which fills header words 3 to 7 and takes the link from the route table.
 * Incoming frames reach BMCC_Dispatch, which calls the receiver named by header word 5. Link
 * reports update each route's failure bits under the route lock; the first failure of a route that
 * is up calls its down handler, and BMCC_AckLinkState later collects and clears the bits.
 */
#include "BmccModule.h"

#include <atomic>
#include <cstdio>

#include "CVzbZepModule.h"
#include "ComapiModule.h"
#include "JobApiQueues.h"
#include "ModuleIdRegister.h"
#include "link/Bmcp.h"
#include "link/LinkLocks.h"
#include "link/LinkMailbox.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

constexpr uint32_t kDown = 0xA0000;
constexpr uint32_t kLinks = 2;

// fail starts as BMCC_CONNECTION_CLOSE, so a route reads as failed until its link reports up.
// active is set from a down call until BMCC_AckLinkState. pending gathers the bits the
// acknowledgement returns.
struct RouteState {
    uint32_t active = 0;
    uint32_t fail = BMCC_CONNECTION_CLOSE;
    uint32_t pending = 0;
};

int ToKeepAlive(int16_t, MsgBlock* msg, ErrRec* err);
int Drop(int16_t, MsgBlock* msg, ErrRec* err);
int ToComapi(int16_t, MsgBlock* msg, ErrRec* err) { return COMAPIM_Dispatch(2, msg, err); }

// Rows are indexed by kind, and kRoutes[kind] and g_routes[u.kind] rely on each row's kind
// matching its index. Kind 5 is sent on link 0 but follows the state of link 1.
constexpr BmccModuleRoute kRoutes[BMCC_ROUTE_KINDS] = {
    {0, 0, 0, ToKeepAlive, nullptr},
    {1, 1, 1, ToKeepAlive, nullptr},
    {2, 0, 0, Drop, nullptr},
    {3, 0, 0, ToComapi, COMAPIM_LinkDown},
    {4, 1, 1, JOBAPI_OnReply, JOBAPI_OnLinkDown},
    {5, 0, 1, LINEAPI_OnReply, LINEAPI_OnLinkDown},
};

RouteState g_routes[BMCC_ROUTE_KINDS];
// Stays -1 until an up report stores the link's socket; the keep-alive task hands that socket to
// BMCP_PostLinkDown.
int g_sockets[kLinks] = {-1, -1};
uint32_t g_keepAliveBox = 0;
std::atomic<uint32_t> g_module{0};
std::atomic<uint32_t> g_side{0};
LinkMailboxes g_boxes(BMCC_LOCK_MAILBOX);

void Lock(int16_t lock, int line) { LinkLock(BMCC_M, lock, __FILE__, line); }
void Unlock(int16_t lock) { LinkUnlock(lock, kDown | 0x201); }
// A null chain is nothing to release here.
void Release(MsgBlock* m, uint32_t point)
{
    if (m) LinkRelease(m, kDown | point);
}

// When the mailbox refuses the echo, the block is released; the answer is 1 either way.
int ToKeepAlive(int16_t, MsgBlock* msg, ErrRec* err)
{
    if (BMCC_PutMailbox(g_keepAliveBox, msg, err)) return 1;
    Release(msg, 0x601);
    return 1;
}

int Drop(int16_t, MsgBlock* msg, ErrRec*)
{
    Release(msg, 0x601);
    return 1;
}

// A small block, waiting 1000 ms at a time while the pool is empty.
MsgBlock* SmallBlock(uint32_t point)
{
    uint16_t task = 0;
    OSGetTaskId(&task, nullptr, 0);
    for (;;) {
        MsgBlock* m = nullptr;
        ErrRec err;
        if (CMM_GetMem(task, 1, 1, &m, &err)) return m;
        // Any failure other than an empty pool brings the system down, so the loop never returns
        // null.
        if (err.ErrCode != CMM_E_NO_BLOCKS) CMM_SystemDown(kDown | point);
        OSSleep(1000, nullptr, 0);
    }
}

uint32_t PresentBits(uint32_t kind)
{
    uint32_t bits = 0;
    // The route's failure bits; nonzero means its link is not up.
    BMCC_ReadPresentErr(BMCC_M, kind, 0, &bits, nullptr);
    return bits;
}

int SetSendFlag(uint16_t, uint32_t, uint32_t)
{
    if (!OSSetEventFlag(BMCC_M, BMCC_FLAG_KEEPALIVE_SEND, 0, OS_FLAG_SET_VALUE, nullptr, 0))
        CMM_SystemDown(kDown | 0x402);
    return 1;
}

int SetAnswerFlag(uint16_t, uint32_t, uint32_t)
{
    if (!OSSetEventFlag(BMCC_M, BMCC_FLAG_KEEPALIVE_ANSWER, 0, OS_FLAG_SET_VALUE, nullptr, 0))
        CMM_SystemDown(kDown | 0x502);
    return 1;
}

// The timer callback sets the flag, and the wait has no timeout. A failure to start the timer goes
// down at point, and a failed wait goes down at point + 1.
void WaitTimer(TimCallback callback, int16_t flag, uint16_t self, uint32_t point)
{
    uint32_t timer = 0;
    if (!TIM_StartTimer(0, BMCC_KEEPALIVE_TICKS, callback, 0, self, &timer, nullptr))
        CMM_SystemDown(kDown | point);
    uint16_t which = 0;
    uint32_t value = 0;
    if (!OSWaitAnyEvent(BMCC_M, 1, &flag, OS_NO_TIMEOUT, &which, &value, nullptr, 0))
        CMM_SystemDown(kDown | (point + 1));
}

uint32_t RouteBits(uint32_t kind, uint32_t)
{
    uint32_t bits = 0;
    BMCC_ReadPresentErr(BMCC_M, kind, 0, &bits, nullptr);
    return bits;
}

}  // namespace

std::span<const BmccModuleRoute> BMCC_ModuleRoutes() { return kRoutes; }
uint32_t BMCC_OwnModule() { return g_module; }
uint32_t BMCC_OwnSide() { return g_side; }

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
    ErrRec e;
    // The caller's thread must go on: a failure answers 0 with the OS code.
    if (!OSCreateOrResetLockObject(BMCC_LOCK_MAILBOX, BMCC_LOCK_MAILBOX, &e, 0) ||
        !OSCreateOrResetLockObject(BMCC_LOCK_ROUTE, BMCC_LOCK_ROUTE, &e, 0)) {
        ErrSet(err, e.ErrCode, 0x101);
        return 0;
    }
    // Every route starts as failed, so the announce and keep-alive wait until a link reports up.
    for (RouteState& r : g_routes) r = RouteState{};
    g_sockets[0] = g_sockets[1] = -1;
    uint32_t module = 0, side = 0;
    if (!ReadModuleId(&module, &side)) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    g_module = module;
    g_side = side;
    g_boxes.Clear();
    uint32_t spare = 0;
    // The first box holds keep-alive echoes; the indexes of the other two are not kept.
    if (!g_boxes.Create(&g_keepAliveBox) || !g_boxes.Create(&spare) || !g_boxes.Create(&spare)) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    // The ErrSet second words 0x101, 0x103 and 0x104 tell which OS step failed.
    if (!OSCreateOrClearEventFlag(BMCC_FLAG_KEEPALIVE_SEND, BMCC_FLAG_SPARE, 1, &e, 0)) {
        ErrSet(err, e.ErrCode, 0x103);
        return 0;
    }
    uint16_t id = 0;
    if (!OSCreateTask(1, BMCC_KeepAliveTask, 0, 98, 4096, &id, &e, 0)) {
        ErrSet(err, e.ErrCode, 0x104);
        return 0;
    }
    RegisterModuleTask(id);
    BmcpSide link{};
    link.server = false;
    link.retryMs = 1000;
    link.maxLength = BMCP_MODULE_MAX_LENGTH;
    link.traceNo = BMCP_M;
    link.downBase = 0xB0000;
    link.log = false;
    link.dispatch = BMCC_Dispatch;
    link.linkStateChange = BMCC_LinkStateChange;
    link.createMailbox = BMCC_CreateMailbox;
    link.putMailbox = BMCC_PutMailbox;
    link.getMailbox = BMCC_GetMailbox;
    link.registerTask = RegisterModuleTask;
    link.afterConnect = BMCC_StartAnnounce;
    link.routeBits = RouteBits;
    // The link layer's records are those of module 1: the links of this
    // module are the link ports 0 and 1.
    return BMCP_SetUp(link, 1, kLinks, err);
}

int BMCC_SendMsg(int16_t, MsgBlock* msg, uint32_t length, uint32_t module, uint32_t kind, int completion,
                 ErrRec* err)
{
    // A null chain sums to 0 and is then rejected by !msg. The sizes add up in 64 bits and must
    // equal length exactly.
    uint64_t sum = 0;
    for (MsgBlock* b = msg; b; b = b->pst_next) sum += b->us_size;
    if (!msg || sum != length || module != 0 || (completion != 0 && completion != 1) || kind >= BMCC_ROUTE_KINDS) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    // Word 5 carries the kind that BMCC_Dispatch routes by; word 7 is the sender id cut to 16
    // bits.
    msg->SetHdrWord(3, length);
    msg->SetHdrWord(4, 0);
    msg->SetHdrWord(5, kind);
    msg->SetHdrWord(6, g_module);
    msg->SetHdrWord(7, static_cast<uint32_t>(static_cast<uint16_t>(msg->id_send_mod)));
    ErrRec e;
    // The fifth argument is true only for the keep-alive kinds 0 and 1. Two BMCP errors are mapped
    // to BMCC codes; any other BMCP code is passed through.
    if (BMCP_Send(msg, 1, kRoutes[kind].sendLink, completion, kind <= 1, &e)) return 1;
    ErrSet(err, e.ErrCode == BMCP_E_NOT_CONNECTED ? BMCC_E_NOT_CONNECTED
                : e.ErrCode == BMCP_E_SEND      ? BMCC_E_SEND
                                                : e.ErrCode);
    return 0;
}

int BMCC_Dispatch(int16_t caller, MsgBlock* msg, uint32_t, ErrRec* err)
{
    // msg must not be null; the kind is read before any check.
    const uint32_t kind = msg->HdrWord(5);
    if (kind >= BMCC_ROUTE_KINDS) {
        // One bad word from the peer costs the frame, not the link.
        char text[96];
        std::snprintf(text, sizeof text, "BMCC frame of route kind %lu released\n", static_cast<unsigned long>(kind));
        TRS_WriteSysLog(BMCC_M, text);
        Release(msg, 0x601);
        return 1;
    }
    TRS_WriteLogTrace(BMCC_M, 2, msg);
    // The receiver's result is ignored; the dispatch always answers 1.
    kRoutes[kind].receiver(caller, msg, err);
    return 1;
}

void BMCC_LinkStateChange(uint32_t, uint32_t link, int sock, uint32_t bits)
{
    if (link >= kLinks) return;
    for (const BmccModuleRoute& u : kRoutes) {
        if (u.followsLink != link) continue;
        BmccLinkDown call = nullptr;
        Lock(BMCC_LOCK_ROUTE, __LINE__);
        RouteState& r = g_routes[u.kind];
        // bits 0 means up: store the socket and clear fail, but keep pending so the next
        // acknowledgement still reports it. A failure while fail is already nonzero changes
        // nothing, so repeated downs give one call.
        if (bits == 0) {
            g_sockets[link] = sock;
            r.fail = 0;
        } else if (r.fail == 0) {
            r.fail |= bits;
            r.pending |= bits;
            // Example: route 3 is up and link 0 reports 0x1. fail and pending become 0x1, active
            // becomes 1, and COMAPIM_LinkDown runs after the unlock. A second failure before the
            // acknowledgement only adds bits.
            if (r.active == 0) {
                r.active = 1;
                r.pending = r.fail;
                call = u.down;
            }
        }
        Unlock(BMCC_LOCK_ROUTE);
        ErrRec e;
        // The handler is called outside the lock, so it can take the route lock again through the
        // acknowledge or read calls.
        if (call) call(2, 0, &e);
    }
}

int BMCC_AckLinkState(int16_t, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err)
{
    if (kind >= BMCC_ROUTE_KINDS || module != 0 || !bits) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    Lock(BMCC_LOCK_ROUTE, __LINE__);
    RouteState& r = g_routes[kind];
    *bits = r.pending;
    // A failure still present keeps its bits for the next acknowledgement. Clearing active lets
    // the next failure that follows an up call the handler again.
    if (r.fail == 0) r.pending = 0;
    r.active = 0;
    Unlock(BMCC_LOCK_ROUTE);
    return 1;
}

int BMCC_ReadPresentErr(int16_t, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec* err)
{
    if (kind >= BMCC_ROUTE_KINDS || module != 0 || !bits) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    Lock(BMCC_LOCK_ROUTE, __LINE__);
    *bits = g_routes[kind].fail;
    Unlock(BMCC_LOCK_ROUTE);
    return 1;
}

void BMCC_StartAnnounce(uint32_t, uint32_t)
{
    ErrRec err;
    BMCC_SendAnnounce(&err);
}

int BMCC_SendAnnounce(ErrRec* err)
{
    MsgBlock* m = SmallBlock(0x301);
    while (PresentBits(2) != 0) OSSleep(1000, nullptr, 0);
    // The 8-byte payload is the module, then the side, each little-endian.
    zep::PutLe32(m->Data(), g_module);
    zep::PutLe32(m->Data() + 4, g_side);
    m->us_size = 8;
    m->pst_next = nullptr;
    m->id_send_mod = BMCC_M;
    if (BMCC_SendMsg(BMCC_M, m, 8, 0, 2, 0, err)) return 1;
    Release(m, 0x305);
    return 0;
}

void BMCC_KeepAliveTask(uint32_t)
{
    OSDummy();
    uint16_t self = 0;
    OSGetTaskId(&self, nullptr, 0);
    MsgBlock* block = SmallBlock(0x601);
    uint32_t counter = 0;
    // Starts at 1 so the first XOR gives 0, and the rounds then alternate between links 0 and 1.
    uint32_t link = 1;
    for (;;) {
        WaitTimer(SetSendFlag, BMCC_FLAG_KEEPALIVE_SEND, self, 0x602);
        link ^= 1;
        // A failed link skips this round and keeps the block.
        if (PresentBits(link) != 0) continue;
        // Counts 1 to 1024 and then wraps: 1024 + 1 > 1024 gives 0.
        counter = counter + 1 > BMCC_KEEPALIVE_WRAP ? 0 : counter + 1;
        if (!block) block = SmallBlock(0x604);
        zep::PutLe32(block->Data(), counter);
        block->us_size = 4;
        block->pst_next = nullptr;
        block->id_send_mod = BMCC_M;
        Lock(BMCC_LOCK_ROUTE, __LINE__);
        // The socket is read before the send, so a link that reports up again later is not the one
        // posted down.
        const int sock = g_sockets[link];
        Unlock(BMCC_LOCK_ROUTE);
        ErrRec err;
        // After a failed send the task still owns the block and reuses it next round.
        if (BMCC_SendMsg(BMCC_M, block, 4, 0, link, 0, &err)) block = nullptr;  // the link owns it now
        WaitTimer(SetAnswerFlag, BMCC_FLAG_KEEPALIVE_ANSWER, self, 0x606);
        bool answered = false;
        // Drains the mailbox. Each echo becomes the next send block and the block held before is
        // released. The loop stops when Get fails or yields null.
        for (MsgBlock* m = nullptr; BMCC_GetMailbox(g_keepAliveBox, &m, &err) && m;) {
            if (m->us_size >= 4 && zep::GetLe32(m->Data()) == counter) answered = true;
            Release(block, 0x608);  // the one before (or the block not sent)
            block = m;
        }
        // A missing echo on a link still reported up has that link rebuilt, using the socket read
        // before the send.
        if (!answered && PresentBits(link) == 0) BMCP_PostLinkDown(1, link, sock);
    }
}
