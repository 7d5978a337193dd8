/*
 * Routes incoming COMAPI messages to applications and sends their answers. An application
 * registers a command group, the high 16 bits of a command code, with an event flag, and groups
 * sharing a flag share a queue. COMAPIB_Dispatch appends responses to the response list and wakes
 * the request slot claiming their id, and appends commands and async commands to their group's
 * queue, announcing the head on the queue's flag. The application reads the announced message's
 * data in pieces with COMAPIB_ReadData, then answers it with COMAPIB_SendData or drops it with
 * COMAPIB_DropCommand; async messages are released once fully read. Where both are held, the
 * registry lock is taken before the queues lock.
 */
#include "Comapib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Comc.h"
#include "zep/ByteOrder.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

using zep::GetBe32;
using zep::PutBe32;

namespace {

constexpr uint32_t kDown = 12u << 16;  // "COMAPIB Error", point 0
// Queue numbers start at 1, so 0 means no queue; kFirstRoom is the data room of the first block,
// which also carries the header.
constexpr uint32_t kQueues = COMAPIB_GROUPS + 1;  // 0 is never used
constexpr uint32_t kFirstRoom = CMM_LARGE_DATA - COMAPI_HEADER_SIZE;

// A registered group with its event flag and queue number.
struct Entry {
    uint32_t group;
    uint16_t flag;
    uint32_t queue;
};

// Read position in the current message: the data bytes left, and the block and offset of the next
// one; remaining 0 means the next read starts from the header's data length.
struct Cursor {
    uint32_t remaining = 0;
    MsgBlock* block = nullptr;
    uint32_t offset = 0;
};

// Messages linked in arrival order through pst_qnext and pst_qprev; current is the announced
// message being read, null when none.
struct AppQueue {
    MsgBlock* first = nullptr;
    MsgBlock* last = nullptr;
    MsgBlock* current = nullptr;
    Cursor cursor;
    uint16_t flag = 0;
};

Entry g_registry[COMAPIB_GROUPS];
uint32_t g_count = 0;
// Next queue number to give a flag not yet registered.
uint16_t g_nextQueue = 1;
AppQueue g_queues[kQueues];
ComapiResponseList g_responses;
ComapiRequestSlots g_slots(COMAPIB_FIRST_SLOT_FLAG);

bool Enter(ErrRec* err)
{
    // A null record fails with nothing set; otherwise the record starts at COMAPIB_OK.
    if (!err) return false;
    ErrSet(err, COMAPIB_OK, 0);
    return true;
}

int Fail(ErrRec* err, uint32_t code, uint32_t detail = 0)
{
    ErrSet(err, code, detail);
    return 0;
}

[[noreturn]] void Fatal(ErrRec* err, uint32_t code)
{
    // The previous error code becomes the detail when there is a record; the system stops either
    // way.
    if (err) ErrSet(err, code, err->ErrCode);
    CMM_SystemDown(kDown);
}

void Lock(int16_t id)
{
    // Retries with a timeout of 1000 until the lock is held, never giving up.
    while (!OSLockObject(id, 1000, nullptr, 0)) {
    }
}

void Unlock(int16_t id)
{
    if (!OSUnlockObject(id, nullptr, 0)) CMM_SystemDown(kDown);
}

uint16_t TaskId()
{
    uint16_t id = 0;
    OSGetTaskId(&id, nullptr, 0);
    return id;
}

// Linear search of the registered entries; every caller holds the registry lock.
const Entry* FindGroup(uint32_t group)
{
    for (uint32_t i = 0; i < g_count; ++i)
        if (g_registry[i].group == group) return &g_registry[i];
    return nullptr;
}

// Command code and request type are read from the first block's header.
uint32_t Code(const MsgBlock* m) { return GetBe32(m->Data() + COMAPI_OFF_COMMAND); }
uint8_t Type(const MsgBlock* m) { return m->Data()[COMAPI_OFF_TYPE]; }

void Append(AppQueue& q, MsgBlock* m)
{
    m->pst_qnext = nullptr;
    m->pst_qprev = q.last;
    if (q.last) q.last->pst_qnext = m;
    else q.first = m;
    q.last = m;
}

bool InQueue(const AppQueue& q, const MsgBlock* m)
{
    for (const MsgBlock* b = q.first; b; b = b->pst_qnext)
        if (b == m) return true;
    return false;
}

void Unlink(AppQueue& q, MsgBlock* m)
{
    // An end neighbour missing means m is first or last, so the queue's end pointer moves instead.
    if (m->pst_qprev) m->pst_qprev->pst_qnext = m->pst_qnext;
    else q.first = m->pst_qnext;
    if (m->pst_qnext) m->pst_qnext->pst_qprev = m->pst_qprev;
    else q.last = m->pst_qprev;
    m->pst_qnext = m->pst_qprev = nullptr;
}

// Makes m the queue's current message: traced and announced on the flag.
void Announce(AppQueue& q, MsgBlock* m)
{
    q.current = m;
    // The cursor resets even when the queue becomes empty; the flag is set to the message's
    // command code.
    q.cursor = Cursor{};
    if (!m) return;
    TRS_WriteLogTrace(CAPI_APB, 1, m);
    OSSetEventFlag(3, static_cast<int16_t>(q.flag), Code(m), OS_FLAG_SET_VALUE, nullptr, 0);
}

// Copies n bytes from (block, offset) on, never past a block's us_size; what
// the chain lacks reads as zeros. Leaves the cursor behind the copied bytes.
void CopyOut(Cursor& c, uint8_t* out, uint32_t n)
{
    // Example: a block of us_size 100 read from offset 90 with n 30 gives 10 bytes, then the next
    // block from offset 0 gives the other 20.
    while (n > 0) {
        if (!c.block) {
            std::memset(out, 0, n);
            return;
        }
        const uint32_t have = c.block->us_size > c.offset ? c.block->us_size - c.offset : 0;
        if (have == 0) {
            c.block = c.block->pst_next;
            c.offset = 0;
            continue;
        }
        const uint32_t k = std::min(have, n);
        std::memcpy(out, c.block->Data() + c.offset, k);
        out += k;
        n -= k;
        c.offset += k;
    }
}

// A chain of pool-2 blocks for a header and length data bytes, filled.
bool BuildMessage(const ComapiHeader& h, const void* data, uint32_t length, MsgBlock** out, ErrRec* err)
{
    // Header plus data rounded up to whole blocks; length 0 still needs one block for the header.
    // Continuation blocks carry data from offset 0, as CopyOut reads them.
    const uint32_t count = (length + COMAPI_HEADER_SIZE + CMM_LARGE_DATA - 1) / CMM_LARGE_DATA;
    MsgBlock* chain = nullptr;
    ErrRec pool;
    if (!CMM_GetMem(TaskId(), 2, count, &chain, &pool)) {
        ErrSet(err, pool.ErrCode, pool.SubErrCode);
        return false;
    }
    EncodeComapiHeader(h, chain->Data());
    const uint8_t* src = static_cast<const uint8_t*>(data);
    uint32_t left = length;
    for (MsgBlock* b = chain; b; b = b->pst_next) {
        const uint32_t at = b == chain ? COMAPI_HEADER_SIZE : 0;
        const uint32_t k = std::min(left, b == chain ? kFirstRoom : CMM_LARGE_DATA);
        if (k) std::memcpy(b->Data() + at, src, k);
        src += k;
        left -= k;
        b->us_size = static_cast<uint16_t>(at + k);
        b->pst_qnext = b->pst_qprev = nullptr;
    }
    chain->id_send_mod = CAPI_APB;
    *out = chain;
    return true;
}

void ReleaseOrDie(MsgBlock* m, ErrRec* err, uint32_t fatal)
{
    ErrRec e;
    // A failed release stops the system with the given code.
    if (!CMM_RelMem(m, &e)) Fatal(err, fatal);
}

}  // namespace

int COMAPIB_InitRequestSlots(ErrRec* err)
{
    // A null record stops the system.
    if (!err) Fatal(err, COMAPI_E_SLOTS_NO_RECORD);
    // A second setup reports COMAPI_E_SLOTS_SET but still returns 1.
    if (g_slots.Ready()) {
        ErrSet(err, COMAPI_E_SLOTS_SET);
        return 1;
    }
    // One event flag is created per request slot.
    if (!OSCreateLockObject(COMAPIB_LOCK_SLOTS, COMAPIB_LOCK_SLOTS, nullptr, 0) ||
        !OSCreateEventFlag(COMAPIB_FIRST_SLOT_FLAG, COMAPIB_FIRST_SLOT_FLAG + COMAPI_REQUEST_SLOTS - 1, 1,
                           nullptr, 0))
        CMM_SystemDown(kDown);
    g_slots.Init();
    return 1;
}

int COMAPI_Init(ErrRec* err)
{
    if (!Enter(err)) return 0;
    g_count = 0;
    g_nextQueue = 1;
    for (AppQueue& q : g_queues) q = AppQueue{};
    g_responses.Clear();
    g_slots.Reset();
    // The locks from the registry lock to the queues lock are created as one range.
    if (!OSCreateLockObject(COMAPIB_LOCK_REGISTRY, COMAPIB_LOCK_QUEUES, nullptr, 0)) return Fail(err, OS_E_PARAM);
    COMAPIB_InitRequestSlots(err);
    // This also overwrites the COMAPI_E_SLOTS_SET of a repeated slot setup.
    ErrSet(err, COMAPIB_OK, 0);
    return 1;
}

int COMAPIB_SetEvent(uint32_t group, uint16_t eventFlag, ErrRec* err)
{
    if (!Enter(err)) return 0;
    Lock(COMAPIB_LOCK_REGISTRY);
    int ok = 0;
    if (g_count >= COMAPIB_GROUPS) {
        Fail(err, COMAPI_E_REGISTRY_FULL);
    } else if (FindGroup(group)) {
        Fail(err, COMAPI_E_GROUP_TWICE);
    } else {
        uint32_t queue = 0;
        // A flag already registered lends its queue: group 0x10 with flag 5 gets queue 1, group
        // 0x11 with flag 5 shares queue 1, and group 0x12 with flag 6 gets queue 2.
        for (uint32_t i = 0; i < g_count && !queue; ++i)
            if (g_registry[i].flag == eventFlag) queue = g_registry[i].queue;
        if (!queue) queue = g_nextQueue++;
        g_registry[g_count++] = {group, eventFlag, queue};
        g_queues[queue].flag = eventFlag;
        ok = 1;
    }
    Unlock(COMAPIB_LOCK_REGISTRY);
    return ok;
}

int COMAPIB_WakeRequest(uint32_t requestId, MsgBlock* msg, ErrRec* err)
{
    if (!err) Fatal(err, COMAPI_E_WAKE_NO_RECORD);
    if (uint32_t code = ComapiCheckRequestId(requestId)) return Fail(err, code);
    Lock(COMAPIB_LOCK_SLOTS);
    ComapiRequestSlot* slot = g_slots.Claimed(requestId);
    if (slot) {
        TRS_WriteLogTrace(COMAPIB_TRACE, 1, msg);
        OSSetEventFlag(3, static_cast<int16_t>(slot->eventFlag), 0, OS_FLAG_SET_VALUE, nullptr, 0);
    }
    Unlock(COMAPIB_LOCK_SLOTS);
    // No slot claims the id, so a response with this id is taken back, marked COMAPI_E_UNCLAIMED,
    // traced and released; a failed release stops the system.
    if (slot) return 1;
    MsgBlock* taken = nullptr;
    if (!COMAPIB_TakeResponse(requestId, &taken, err)) return 0;
    PutBe32(taken->Data() + COMAPI_OFF_RESULT, COMAPI_E_UNCLAIMED);
    TRS_WriteLogTrace(COMAPIB_TRACE, 3, taken);
    ErrRec pool;
    if (!CMM_RelMem(taken, &pool)) {
        ErrSet(err, COMAPI_E_NO_BLOCKS, pool.ErrCode);
        Fatal(err, COMAPI_E_RELEASE_UNCLAIMED);
    }
    return 1;
}

int COMAPIB_TakeResponse(uint32_t requestId, MsgBlock** out, ErrRec* err)
{
    if (!out) return Fail(err, COMAPI_E_NO_POINTER);
    Lock(COMAPIB_LOCK_QUEUES);
    // The response list is shared with COMAPIB_Dispatch; a nonzero code from Take becomes the
    // error.
    const uint32_t code = g_responses.Take(requestId, out);
    Unlock(COMAPIB_LOCK_QUEUES);
    return code ? Fail(err, code) : 1;
}

int COMAPIB_Dispatch(uint32_t, MsgBlock* msg, ErrRec* err)
{
    if (!Enter(err)) return 0;
    // A first block shorter than the header is refused like a null message.
    if (!msg || msg->us_size < COMAPI_HEADER_SIZE) return Fail(err, COMAPI_E_NO_POINTER);
    const uint8_t type = Type(msg);
    char line[96];
    if (type == COMAPI_RESPONSE) {
        const uint32_t id = GetBe32(msg->Data() + COMAPI_OFF_REQUEST);
        if (const uint32_t bad = ComapiCheckRequestId(id)) {
            // No slot can ever claim it: the response goes, the task stays.
            std::snprintf(line, sizeof line, "[COMAPI] RequestID Error(0x%08lx, 0x%04lx)\n",
                          static_cast<unsigned long>(id), static_cast<unsigned long>(bad));
            TRS_WriteSysLog(COMAPIB_TRACE, line);
            msg->pst_qnext = msg->pst_qprev = nullptr;
            ReleaseOrDie(msg, err, COMAPI_E_RELEASE_UNCLAIMED);
            return 1;
        }
        Lock(COMAPIB_LOCK_QUEUES);
        // Appended before the wake so the woken requester can take it; a failed wake stops the
        // system.
        g_responses.Append(msg);
        Unlock(COMAPIB_LOCK_QUEUES);
        if (!COMAPIB_WakeRequest(id, msg, err)) Fatal(err, COMAPI_E_WAKE);
        ErrSet(err, COMAPIB_OK, 0);
        return 1;
    }
    if (type == COMAPI_COMMAND || type == COMAPI_ASYNC) {
        const uint32_t code = Code(msg);
        Lock(COMAPIB_LOCK_REGISTRY);
        // The group is the code's high 16 bits, so code 0x00120034 goes to group 0x12; an
        // unregistered group is logged and refused without releasing the message.
        const Entry* e = FindGroup(code >> 16);
        if (!e) {
            Unlock(COMAPIB_LOCK_REGISTRY);
            std::snprintf(line, sizeof line, "[COMAPI] No AP Found(CommandCode = 0x%08lx, RequestID = 0x%08lx)",
                          static_cast<unsigned long>(code),
                          static_cast<unsigned long>(GetBe32(msg->Data() + COMAPI_OFF_REQUEST)));
            TRS_WriteSysLog(COMAPIB_TRACE, line);
            return Fail(err, COMAPI_E_NO_AP);
        }
        Lock(COMAPIB_LOCK_QUEUES);
        AppQueue& q = g_queues[e->queue];
        Append(q, msg);
        // A queue already reading a message leaves the new one waiting until the current one is
        // read or answered.
        if (!q.current) Announce(q, msg);
        Unlock(COMAPIB_LOCK_QUEUES);
        Unlock(COMAPIB_LOCK_REGISTRY);
        return 1;
    }
    std::snprintf(line, sizeof line, "[COMAPI] EXENOREQTYPE(0x%02x)", type);
    TRS_WriteSysLog(COMAPIB_TRACE, line);
    return Fail(err, COMAPI_E_REQUEST_TYPE);
}

int COMAPIB_ReadData(uint32_t commandCode, int32_t size, void* buffer, int32_t* read, int32_t* remaining,
                     ComapiHandle* handle, ErrRec* err)
{
    if (!Enter(err)) return 0;
    Lock(COMAPIB_LOCK_REGISTRY);
    const Entry* e = FindGroup(commandCode >> 16);
    const uint32_t queue = e ? e->queue : 0;
    Unlock(COMAPIB_LOCK_REGISTRY);
    // The code must belong to a registered group and also equal the announced message's code.
    if (!queue) return Fail(err, COMAPI_E_NOT_REGISTERED);
    if (size < 0) return Fail(err, COMAPI_E_BUFFER_SIZE);
    if ((!buffer && size != 0) || !read || !remaining || !handle) return Fail(err, COMAPI_E_NO_POINTER);
    Lock(COMAPIB_LOCK_QUEUES);
    AppQueue& q = g_queues[queue];
    MsgBlock* m = q.current;
    if (!m) {
        Unlock(COMAPIB_LOCK_QUEUES);
        return Fail(err, COMAPI_E_NOTHING);
    }
    if (Code(m) != commandCode) {
        Unlock(COMAPIB_LOCK_QUEUES);
        return Fail(err, COMAPI_E_NOT_REGISTERED);
    }
    const bool command = Type(m) == COMAPI_COMMAND;
    *handle = command ? ComapiHandle{queue, m} : ComapiHandle{};
    Cursor& c = q.cursor;
    if (c.remaining == 0) {
        c.remaining = GetBe32(m->Data() + COMAPI_OFF_LENGTH);
        c.block = m;
        c.offset = COMAPI_HEADER_SIZE;
    }
    // Example: data length 300 read with size 128 gives 128, 128, then 44, with remaining 172, 44
    // and 0. A size of 0 copies nothing and leaves the read pending.
    const uint32_t n = std::min(c.remaining, static_cast<uint32_t>(size));
    CopyOut(c, static_cast<uint8_t*>(buffer), n);
    c.remaining -= n;
    *read = static_cast<int32_t>(n);
    *remaining = static_cast<int32_t>(c.remaining);
    if (c.remaining > 0) {
        Unlock(COMAPIB_LOCK_QUEUES);
        return 1;
    }
    // All data read: the continuation blocks go, the first block with the header stays, and the
    // next queued message is announced. A command stays queued until answered or dropped; an async
    // message is unlinked and released here.
    TRS_WriteLogTrace(CAPI_APB, 2, m);
    if (m->pst_next) {
        MsgBlock* rest = m->pst_next;
        m->pst_next = nullptr;
        ReleaseOrDie(rest, err, COMAPI_E_RELEASE_REST);
    }
    Announce(q, m->pst_qnext);
    if (!command) {
        Unlink(q, m);
        ReleaseOrDie(m, err, COMAPI_E_RELEASE_READ);
    }
    Unlock(COMAPIB_LOCK_QUEUES);
    return 1;
}

int COMAPIB_SendData(const void* data, int32_t length, uint32_t queue, MsgBlock* msg, uint32_t flags,
                     uint32_t result, uint32_t detail, ErrRec* err)
{
    if (!Enter(err)) return 0;
    if (!data && length != 0) return Fail(err, COMAPI_E_NO_DATA);
    if (queue == 0 || queue >= kQueues || !msg) return Fail(err, COMAPI_E_NOT_IN_QUEUE);
    if (length < 0 || static_cast<uint32_t>(length) > COMAPI_MAX_DATA) return Fail(err, COMAPI_E_LENGTH);
    Lock(COMAPIB_LOCK_QUEUES);
    const bool queued = InQueue(g_queues[queue], msg);
    ComapiHeader command;
    // The header is decoded under the queues lock, and the answer is built from it after the lock
    // is released.
    if (queued) DecodeComapiHeader(msg->Data(), msg->us_size, &command);
    Unlock(COMAPIB_LOCK_QUEUES);
    if (!queued) return Fail(err, COMAPI_E_NOT_IN_QUEUE);

    // The answer takes the command's header with result, detail and data length; COMAPIB_AS_ASYNC
    // sends it as async.
    ComapiHeader h = ComapiResponseTo(command, result, detail, static_cast<uint32_t>(length));
    if (flags & COMAPIB_AS_ASYNC) h.requestType = COMAPI_ASYNC;
    MsgBlock* answer = nullptr;
    int ok = 0;
    if (BuildMessage(h, data, static_cast<uint32_t>(length), &answer, err)) {
        ErrRec comc;
        ok = COMC_SendFromApp(3, answer, &comc);
        // On refusal the answer is released, logged, and COMC's codes become the error.
        if (!ok) {
            ReleaseOrDie(answer, err, COMAPI_E_RELEASE_HANDOVER);
            char line[64];
            std::snprintf(line, sizeof line, "[COMAPI] SendNG(0x%08lx)", static_cast<unsigned long>(comc.ErrCode));
            TRS_WriteSysLog(COMAPIB_TRACE, line);
            ErrSet(err, comc.ErrCode, comc.SubErrCode);
        }
    }
    // Unless COMAPIB_KEEP_COMMAND is set, the command leaves its queue and is released even when
    // sending failed, and the error record is restored afterwards.
    if (!(flags & COMAPIB_KEEP_COMMAND)) {
        ErrRec keep = *err;
        Lock(COMAPIB_LOCK_QUEUES);
        AppQueue& q = g_queues[queue];
        // Answered while still being read: the queue moves on first.
        if (q.current == msg) Announce(q, msg->pst_qnext);
        Unlink(q, msg);
        Unlock(COMAPIB_LOCK_QUEUES);
        ReleaseOrDie(msg, err, COMAPI_E_RELEASE_ANSWERED);
        *err = keep;
    }
    return ok;
}

int COMAPIB_SendAsyncCommand(const uint8_t* dst1, const uint8_t* dst2, const uint8_t* src1, const uint8_t* src2,
                             uint32_t routing, uint32_t commandCode, const void* data, uint32_t length,
                             ErrRec* err)
{
    if (!Enter(err)) return 0;
    // Checks run in order: length, data, all four address parts, destination, and a source of
    // application kind.
    if (length > COMAPI_MAX_DATA) return Fail(err, COMAPI_E_LENGTH);
    if (!data && length > 0) return Fail(err, COMAPI_E_NO_DATA);
    if (!dst1 || !dst2 || !src1 || !src2) return Fail(err, COMAPI_E_NO_ADDRESS);
    if (const uint32_t code = ComapiCheckDestination(dst1, dst2, src2)) return Fail(err, code);
    if (src1[0] != COMAPI_KIND_APPLICATION) return Fail(err, COMAPI_E_SOURCE_KIND);
    ComapiHeader h;
    h.requestType = COMAPI_ASYNC;
    h.destination = ComapiAddressFromParts(dst1, dst2);
    h.source = ComapiAddressFromParts(src1, src2);
    h.routing = routing;
    h.commandCode = commandCode;
    h.dataLength = length;
    MsgBlock* m = nullptr;
    ErrRec pool;
    if (!BuildMessage(h, data, length, &m, &pool)) return Fail(err, COMAPI_E_NO_BLOCKS, pool.ErrCode);
    m->us_msg_kind = 0;
    m->us_msg_type = 2;
    m->id_send_evt = 0;
    ErrRec comc;
    // On refusal the message is released and the failure carries COMC's code as detail.
    if (COMC_SendFromApp(3, m, &comc)) return 1;
    char line[64];
    std::snprintf(line, sizeof line, "[COMAPI] SendNG1(0x%08lx)", static_cast<unsigned long>(comc.ErrCode));
    TRS_WriteSysLog(COMAPIB_TRACE, line);
    ReleaseOrDie(m, err, COMAPI_E_RELEASE_HANDOVER);
    return Fail(err, COMAPI_E_HANDOVER, comc.ErrCode);
}

int COMAPIB_DropCommand(uint32_t queue, MsgBlock* msg, ErrRec* err)
{
    if (!Enter(err)) return 0;
    // Removes and releases a queued message without an answer, announcing the next one if it was
    // current.
    if (queue == 0 || queue >= kQueues || !msg) return Fail(err, COMAPI_E_NOT_IN_QUEUE);
    Lock(COMAPIB_LOCK_QUEUES);
    AppQueue& q = g_queues[queue];
    const bool queued = InQueue(q, msg);
    if (queued) {
        if (q.current == msg) Announce(q, msg->pst_qnext);
        Unlink(q, msg);
    }
    Unlock(COMAPIB_LOCK_QUEUES);
    if (!queued) return Fail(err, COMAPI_E_NOT_IN_QUEUE);
    ReleaseOrDie(msg, err, COMAPI_E_RELEASE_ANSWERED);
    return 1;
}

namespace {

// Which destination host suits which kind.
enum class HostRule { NotAll, Zero, NotZeroNorAll };
struct DestinationRow {
    uint8_t kind;
    HostRule host;
    bool pcPort;  // the source port must be at least 0xC000
};
constexpr DestinationRow kDestinations[] = {
    {COMAPI_KIND_MODULE, HostRule::NotAll, false},
    {COMAPI_KIND_PC, HostRule::Zero, true},
    {COMAPI_KIND_APPLICATION, HostRule::NotZeroNorAll, false},
};

}  // namespace

uint32_t ComapiCheckDestination(const uint8_t* dst1, const uint8_t* dst2, const uint8_t* src2)
{
    // The host is the big-endian word at dst2, and the first row for dst1's kind decides: an
    // application destination with host 0 gets COMAPI_E_DEST_HOST, and a PC destination also needs
    // the big-endian source port at src2 + 6 to be at least 0xC000.
    const uint32_t host = GetBe32(dst2);
    for (const DestinationRow& r : kDestinations) {
        if (r.kind != dst1[0]) continue;
        const bool hostOk = r.host == HostRule::NotAll ? host != 0xFFFFFFFFu
                            : r.host == HostRule::Zero ? host == 0
                                                       : host != 0 && host != 0xFFFFFFFFu;
        if (!hostOk) return COMAPI_E_DEST_HOST;
        if (r.pcPort && zep::GetBe16(src2 + 6) < 0xC000) return COMAPI_E_PC_PORT;
        return 0;
    }
    return COMAPI_E_DEST_KIND;
}

uint32_t COMAPIB_QueuedCount(uint32_t queue)
{
    // A queue number outside 1..COMAPIB_GROUPS counts 0.
    if (queue == 0 || queue >= kQueues) return 0;
    Lock(COMAPIB_LOCK_QUEUES);
    uint32_t n = 0;
    for (MsgBlock* m = g_queues[queue].first; m; m = m->pst_qnext) ++n;
    Unlock(COMAPIB_LOCK_QUEUES);
    return n;
}

uint32_t COMAPIB_ResponseCount()
{
    Lock(COMAPIB_LOCK_QUEUES);
    uint32_t n = 0;
    for (MsgBlock* m = g_responses.First(); m; m = m->pst_qnext) ++n;
    Unlock(COMAPIB_LOCK_QUEUES);
    return n;
}

// 0 when the group is not registered.
uint32_t COMAPIB_QueueOf(uint32_t group)
{
    Lock(COMAPIB_LOCK_REGISTRY);
    const Entry* e = FindGroup(group);
    const uint32_t q = e ? e->queue : 0;
    Unlock(COMAPIB_LOCK_REGISTRY);
    return q;
}
