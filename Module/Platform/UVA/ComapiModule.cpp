/*
 * Receives the module side's command-API messages. COMAPIM_Dispatch decodes each message's header:
 * it keeps the 41 data bytes of a base information command, answers or releases every other
 * command, and queues a response before waking the request slot that waits for it. COMAPI_Init
 * must come first: it resets all of this file's state, creates locks 163 and 164, learns the own
 * module number and only then sets up the slots, which stop the task when set up before that
 * number is known. The learned values and the base information are shared under lock 163, the
 * response list under 164 and the slots under 166.
 */
#include "ComapiModule.h"

#include <cstdio>
#include <cstring>

#include "BmccModule.h"
#include "ModuleIdRegister.h"
#include "link/Comapi.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

constexpr int16_t kBimLocks[2] = {176, 177};
constexpr int16_t kBaseFileLocks[2] = {180, 181};

// A value with a mark of whether it was ever set, so COMAPIM_GetLinkInfo can refuse with 0x703F
// instead of passing on a zero.
struct Learned {
    uint32_t value = 0;
    bool valid = false;
};

// Guarded by semaphore 163: the learned values and the base information copy.
Learned g_learned[3];  // index 1 and 2
// Overwritten by each accepted base information command, while g_learned[1] keeps the word of the
// first one only.
uint8_t g_baseInfo[COMAPI_BASE_INFO_SIZE];
bool g_haveBaseInfo = false;
// Guarded by 164. The registry stays empty: the module side registers no group.
ComapiResponseList g_responses;
uint16_t g_nextQueue = 1;
// Guarded by 166.
ComapiRequestSlots g_slots(COMAPIM_FLAG_SLOT);

// Retries in waits of 1000 until the lock is held, so no caller ever sees a lock failure.
void Take(int16_t lock)
{
    while (!OSLockObject(lock, 1000, nullptr, 0)) {
    }
}

void Give(int16_t lock) { OSUnlockObject(lock, nullptr, 0); }

// A fatal code: the record becomes {fatal, previous first word} and the
// calling task stops.
[[noreturn]] void Fatal(uint32_t code, ErrRec* err)
{
    // Read before ErrSet overwrites it: a record holding {0x6100, x} becomes {code, 0x6100}; with
    // no record the second word is 0.
    const uint32_t previous = err ? err->ErrCode : 0;
    ErrSet(err, code, previous);
    CMM_SystemDown(0);
}

// Failing to give a block back to the pool is fatal with the caller's code; the pool's own code in
// e is dropped.
void Release(MsgBlock* m, uint32_t fatal, ErrRec* err)
{
    ErrRec e;
    if (!CMM_RelMem(m, &e)) Fatal(fatal, err);
}

void SysLog(const char* text) { TRS_WriteSysLog(COMAPI_M, text); }

// Copies n bytes of the chain's data from offset on; false when the chain is
// shorter.
bool CopyFromChain(const MsgBlock* m, uint64_t offset, uint32_t n, uint8_t* out)
{
    // Whole blocks before the offset are skipped first. Blocks of 60 and 40 bytes, offset 70, n
    // 20: the first block is skipped, offset becomes 10 and 20 bytes come from the second block,
    // so the result is true; with n 40 only 30 bytes exist and it is false.
    for (; m && n; m = m->pst_next) {
        if (offset >= m->us_size) {
            offset -= m->us_size;
            continue;
        }
        // The minimum is taken in 64 bits, so take never passes the bytes left in the block.
        const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(n, m->us_size - offset));
        std::memcpy(out, m->Data() + offset, take);
        out += take;
        n -= take;
        offset = 0;
    }
    return n == 0;
}

// Peer data never stops the receive task: a message that is not what it says
// is released with a syslog line.
int Refuse(MsgBlock* msg, const char* text, ErrRec* err)
{
    // Logged before the release; the 1 tells the dispatcher the message was taken, though a failed
    // release still stops the task.
    SysLog(text);
    Release(msg, COMAPI_E_RELEASE_UNCLAIMED, err);
    return 1;
}

int TakeBaseInfo(MsgBlock* msg, const ComapiHeader& h, ErrRec* err)
{
    TRS_WriteLogTrace(COMAPI_M, 3, msg);
    // Only exactly 41 data bytes are accepted; the syslog line names the length that came in.
    if (h.dataLength != COMAPI_BASE_INFO_SIZE) {
        char line[96];
        std::snprintf(line, sizeof line, "[COMAPI] Base information of %lu bytes released\n",
                      static_cast<unsigned long>(h.dataLength));
        return Refuse(msg, line, err);
    }
    uint8_t data[COMAPI_BASE_INFO_SIZE];
    // Copied to a local buffer first, so the registry lock is held only for the short memcpy
    // below.
    CopyFromChain(msg, COMAPI_HEADER_SIZE, COMAPI_BASE_INFO_SIZE, data);
    Take(COMAPIM_LOCK_REGISTRY);
    std::memcpy(g_baseInfo, data, sizeof g_baseInfo);
    g_haveBaseInfo = true;
    // Only the first accepted base information sets learned value 1, read little-endian from its
    // first four bytes; later ones change only the stored copy.
    if (!g_learned[1].valid) g_learned[1] = {zep::GetLe32(data), true};
    Give(COMAPIM_LOCK_REGISTRY);
    Release(msg, COMAPIM_E_RELEASE_BASE_INFO, err);
    return 1;
}

int NoApplication(MsgBlock* msg, const ComapiHeader& h, ErrRec* err)
{
    char line[128];
    std::snprintf(line, sizeof line, "[COMAPI] No AP Found(CommandCode = 0x%08lx, RequestID = 0x%08lx)",
                  static_cast<unsigned long>(h.commandCode), static_cast<unsigned long>(h.requestId));
    SysLog(line);
    // Set before the reply because COMAPIM_ReplyNoApplication copies both words of the record into
    // the response.
    ErrSet(err, COMAPI_E_NO_AP);
    // A command gets an answer; an asynchronous one is released with 0x7008, since nobody waits
    // for an answer.
    if (h.requestType == COMAPI_COMMAND) return COMAPIM_ReplyNoApplication(msg, err);
    Release(msg, COMAPIM_E_RELEASE_ASYNC, err);
    return 1;
}

int TakeResponse(MsgBlock* msg, const ComapiHeader& h, ErrRec* err)
{
    // A nonzero result is the fault code of the request id; it goes into the syslog line.
    if (const uint32_t bad = ComapiCheckRequestId(h.requestId)) {
        char line[96];
        std::snprintf(line, sizeof line, "[COMAPI] Response of RequestID 0x%08lx released(0x%04lx)\n",
                      static_cast<unsigned long>(h.requestId), static_cast<unsigned long>(bad));
        return Refuse(msg, line, err);
    }
    // Appended before the wake: if no slot claims the id, COMAPIM_WakeRequest takes this same
    // block back out of the list and releases it.
    Take(COMAPIM_LOCK_QUEUES);
    g_responses.Append(msg);
    Give(COMAPIM_LOCK_QUEUES);
    ErrRec wake;
    // A failed wake stops the task with COMAPI_E_WAKE; the wake's own record is dropped.
    if (!COMAPIM_WakeRequest(h.requestId, msg, &wake)) Fatal(COMAPI_E_WAKE, err);
    return 1;
}

}  // namespace

int COMAPI_Init(ErrRec* err)
{
    // Only a missing record returns 0 unrecorded; every later failure is written into it.
    if (!err) return 0;
    ErrSet(err, COMAPI_OK);
    // A second start in the same process forgets the base information and both learned values.
    for (Learned& l : g_learned) l = Learned{};
    g_haveBaseInfo = false;
    g_responses.Clear();
    g_nextQueue = 1;
    g_slots.Reset();
    ErrRec e;
    if (!OSCreateOrResetLockObject(COMAPIM_LOCK_REGISTRY, COMAPIM_LOCK_QUEUES, &e, 0)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    uint32_t module = 0, kind = 0;
    if (!ReadModuleId(&module, &kind)) {
        ErrSet(err, BMCC_E_PARAM);
        return 0;
    }
    // Learned value 2 is set before the slots, which refuse to start without it.
    g_learned[2] = {module, true};
    return COMAPIM_InitRequestSlots(kind, err);
}

int COMAPIM_InitRequestSlots(uint32_t, ErrRec* err)
{
    if (!err) return 0;
    // A repeated call is not a failure: it returns 1 and records COMAPI_E_SLOTS_SET.
    if (g_slots.Ready()) {
        ErrSet(err, COMAPI_E_SLOTS_SET);
        return 1;
    }
    if (!g_learned[2].valid) Fatal(COMAPIM_E_SLOTS_EARLY, err);
    ErrRec e;
    // One event flag per slot, numbered from 970 on.
    if (!OSCreateOrResetLockObject(COMAPIM_LOCK_SLOTS, COMAPIM_LOCK_SLOTS, &e, 0) ||
        !OSCreateOrClearEventFlag(COMAPIM_FLAG_SLOT, COMAPIM_FLAG_SLOT + COMAPI_REQUEST_SLOTS - 1, 1, &e, 0)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    g_slots.Init();
    ErrSet(err, COMAPI_OK);
    return 1;
}

int COMAPIM_Dispatch(uint32_t, MsgBlock* msg, ErrRec* err)
{
    if (!err) return 0;
    ErrSet(err, COMAPI_OK);
    if (!msg) {
        ErrSet(err, COMAPI_E_NO_POINTER);
        return 0;
    }
    ComapiHeader h;
    // Decodes the header into h; a chain too short for it is refused with its total byte count in
    // the log line.
    if (!ComapiMessageFits(msg, &h)) {
        char line[96];
        std::snprintf(line, sizeof line, "[COMAPI] Message of %lu bytes shorter than its header released\n",
                      static_cast<unsigned long>(ComapiChainBytes(msg)));
        return Refuse(msg, line, err);
    }
    switch (h.requestType) {
    case COMAPI_COMMAND:
    case COMAPI_ASYNC:
        if (h.commandCode == COMAPI_BASE_INFO) return TakeBaseInfo(msg, h, err);
        return NoApplication(msg, h, err);
    case COMAPI_RESPONSE: return TakeResponse(msg, h, err);
    default: {
        // The only path that returns 1 while leaving a fault code in the record.
        ErrSet(err, COMAPI_E_REQUEST_TYPE);
        char line[64];
        std::snprintf(line, sizeof line, "[COMAPI] EXENOREQTYPE(0x%02x)", static_cast<unsigned>(h.requestType));
        SysLog(line);
        Release(msg, COMAPIM_E_RELEASE_TYPE, err);
        return 1;
    }
    }
}

int COMAPIM_ReplyNoApplication(MsgBlock* msg, ErrRec* err)
{
    // Only the head block is answered: the rest goes first, so that the
    // answer is one block of 60 bytes whatever the command's size.
    if (msg->pst_next) {
        Release(msg->pst_next, COMAPI_E_RELEASE_REST, err);
        msg->pst_next = nullptr;
    }
    ComapiHeader h;
    // The header is decoded again from the head block, and the response is built from the record's
    // two words.
    DecodeComapiHeader(msg->Data(), msg->us_size, &h);
    const ComapiHeader r = ComapiResponseTo(h, err->ErrCode, err->SubErrCode, 0);
    EncodeComapiHeader(r, msg->Data());
    // Only the header is sent back; any data in the head block is dropped.
    msg->us_size = COMAPI_HEADER_SIZE;
    msg->id_send_mod = COMAPI_M;
    ErrRec send;
    // A failed hand-over releases the block here and still returns 1; the send's record is
    // dropped.
    if (!BMCC_SendMsg(COMAPI_M, msg, COMAPI_HEADER_SIZE, 0, 3, 0, &send)) Release(msg, COMAPI_E_RELEASE_HANDOVER, err);
    return 1;
}

int COMAPIM_GetLinkInfo(uint32_t which, uint32_t* value, ErrRec* err)
{
    if (!err) return 0;
    ErrSet(err, COMAPI_OK);
    // Only selectors 1 and 2 exist; slot 0 of g_learned is never read.
    if (which != 1 && which != 2) {
        ErrSet(err, COMAPIM_E_SELECTOR);
        return 0;
    }
    if (!value) {
        ErrSet(err, COMAPI_E_NO_POINTER);
        return 0;
    }
    Take(COMAPIM_LOCK_REGISTRY);
    // Copied under the lock, then tested outside it.
    const Learned l = g_learned[which];
    Give(COMAPIM_LOCK_REGISTRY);
    if (!l.valid) {
        ErrSet(err, COMAPIM_E_NOT_LEARNED);
        return 0;
    }
    *value = l.value;
    return 1;
}

int COMAPIM_LinkDown(int16_t, uint32_t, ErrRec* err)
{
    if (!err) return 0;
    uint32_t stored = 0;
    // The route-3 link state is acknowledged and its stored bits become the record's second word,
    // which FailAllRequests hands to every waiter.
    BMCC_AckLinkState(COMAPI_M, 3, 0, &stored, nullptr);
    ErrSet(err, COMAPIM_E_LINK, stored);
    return COMAPIM_FailAllRequests(err);
}

int COMAPIM_FailAllRequests(ErrRec* err)
{
    if (!err) return 0;
    bool woken = false;
    Take(COMAPIM_LOCK_SLOTS);
    // Ready is tested on each pass: with no slots set up nothing is woken and the result is
    // 0x7023.
    for (uint32_t i = 0; g_slots.Ready() && i < COMAPI_REQUEST_SLOTS; ++i) {
        const ComapiRequestSlot& s = g_slots.Slot(i);
        // Generation 0 marks a slot never used.
        if (s.generation == 0) continue;
        // The request id is rebuilt as generation * 65536 + index, e.g. generation 2 and index 5
        // give 0x00020005; Claimed yields the slot only while that id still holds it.
        ComapiRequestSlot* claimed = g_slots.Claimed(s.generation * 65536u + s.index);
        if (!claimed) continue;
        claimed->result = err->ErrCode;
        claimed->detail = err->SubErrCode;
        TRS_WriteLogTrace(COMAPI_M, 1, nullptr);
        // The flag carries the failure code as its value, where a normal wake sets 0.
        OSSetEventFlag(COMAPI_M, static_cast<int16_t>(s.eventFlag), err->ErrCode, OS_FLAG_SET_VALUE, nullptr, 0);
        woken = true;
    }
    Give(COMAPIM_LOCK_SLOTS);
    // Returns 1 in both cases; the code tells whether anybody was woken.
    ErrSet(err, woken ? COMAPI_OK : COMAPIM_E_NOBODY_WAITS);
    return 1;
}

int COMAPIM_WakeRequest(uint32_t requestId, MsgBlock* msg, ErrRec* err)
{
    // Unlike the other entries, a missing record stops the task.
    if (!err) Fatal(COMAPI_E_WAKE_NO_RECORD, err);
    ErrSet(err, COMAPI_OK);
    if (const uint32_t bad = ComapiCheckRequestId(requestId)) {
        ErrSet(err, bad);
        return 0;
    }
    Take(COMAPIM_LOCK_SLOTS);
    // A claimed id only gets its flag set to 0; the response stays in the list for the waiter.
    if (ComapiRequestSlot* s = g_slots.Claimed(requestId)) {
        TRS_WriteLogTrace(COMAPI_M, 1, msg);
        OSSetEventFlag(COMAPI_M, static_cast<int16_t>(s->eventFlag), 0, OS_FLAG_SET_VALUE, nullptr, 0);
        Give(COMAPIM_LOCK_SLOTS);
        return 1;
    }
    Give(COMAPIM_LOCK_SLOTS);
    MsgBlock* taken = nullptr;
    if (!COMAPIM_TakeResponse(requestId, &taken, err)) return 0;
    // Nobody waits: the response is taken back, its result word set big-endian to
    // COMAPI_E_UNCLAIMED, traced and released, and 1 is returned.
    zep::PutBe32(taken->Data() + COMAPI_OFF_RESULT, COMAPI_E_UNCLAIMED);
    ErrSet(err, COMAPI_E_UNCLAIMED);
    TRS_WriteLogTrace(COMAPI_M, 3, taken);
    ErrRec rel;
    if (!CMM_RelMem(taken, &rel)) {
        // The record becomes {COMAPI_E_NO_BLOCKS, pool code}, and Fatal then turns it into
        // {COMAPI_E_RELEASE_UNCLAIMED, COMAPI_E_NO_BLOCKS}.
        ErrSet(err, COMAPI_E_NO_BLOCKS, rel.ErrCode);
        Fatal(COMAPI_E_RELEASE_UNCLAIMED, err);
    }
    return 1;
}

int COMAPIM_TakeResponse(uint32_t requestId, MsgBlock** out, ErrRec* err)
{
    if (!err) return 0;
    if (!out) {
        ErrSet(err, COMAPI_E_NO_POINTER);
        return 0;
    }
    Take(COMAPIM_LOCK_QUEUES);
    // 0 means found; any other code is left in the record.
    const uint32_t code = g_responses.Take(requestId, out);
    Give(COMAPIM_LOCK_QUEUES);
    if (code) {
        ErrSet(err, code);
        return 0;
    }
    return 1;
}

int BIM_Init(ErrRec* err)
{
    ErrRec e;
    if (!OSCreateOrResetLockObject(kBimLocks[0], kBimLocks[1], &e, 0)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    return 1;
}

int BaseFileInit(ErrRec* err)
{
    ErrRec e;
    if (!OSCreateOrResetLockObject(kBaseFileLocks[0], kBaseFileLocks[1], &e, 0)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    return 1;
}

// out is untouched before the first accepted base information.
bool COMAPIM_BaseInfo(uint8_t out[COMAPI_BASE_INFO_SIZE])
{
    Take(COMAPIM_LOCK_REGISTRY);
    const bool have = g_haveBaseInfo;
    if (have) std::memcpy(out, g_baseInfo, COMAPI_BASE_INFO_SIZE);
    Give(COMAPIM_LOCK_REGISTRY);
    return have;
}
