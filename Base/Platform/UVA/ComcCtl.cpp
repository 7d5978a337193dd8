// COMC_CTL: the control task and the PC control commands (register, subscribe,
// change the stored registration message, read the id tables).
#include <cstdio>
#include <cstring>

#include "BaseModules.h"
#include "Bmcc.h"
#include "Comc.h"
#include "ComcLine.h"
#include "ComcRoute.h"
#include "ComcTables.h"
#include "Comp.h"
#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

using zep::GetBe32;
using zep::GetLe32;
using zep::PutBe32;
using zep::PutLe32;

namespace {

// Both tables have kEntries rows, but OpenPc and Subscribe only search and fill the first kUsed
// (rows 0 to 3), and COMC_CtlSubscription reads only those; Registered and COMC_CtlForget cover
// all rows.
constexpr uint32_t kEntries = 5;
constexpr uint32_t kUsed = 4;
// A subscription row holds the subscriber's header followed by its little-endian count and event
// ids, zero-filled to this size.
constexpr uint32_t kSubSize = 164;
constexpr uint32_t COMC_E_BAD_CTL_FLAG = 0x6116;
constexpr uint32_t COMC_E_BAD_TYPE = 0x6117;

// Each row is a copy of a registering command's header, and a row whose first byte is 0 counts as
// empty, so zeroing a row frees it. OpenPc, Subscribe and COMC_CtlForget change rows under
// COMC_SEM_CTL_TABLES.
uint8_t g_registered[kEntries][COMAPI_HEADER_SIZE];
uint8_t g_subscribed[kEntries][kSubSize];
// Set by the first open command and cleared by COMC_CtlReset; until set, no event or item is known
// and the table text is empty.
bool g_loaded = false;
// Owned here: ReplaceStored releases the old block when a new one is taken, and SendRegistration
// sends copies of it, never the block itself.
MsgBlock* g_stored = nullptr;

struct Identity {
    uint32_t host, connection;
};
Identity IdOf(const uint8_t* header)
{
    // Two big-endian words of the raw header, 8 bytes into the source address and 12 into the
    // destination address, form the key for both tables.
    return {GetBe32(header + COMAPI_OFF_SOURCE + 8), GetBe32(header + COMAPI_OFF_DESTINATION + 12)};
}
bool Same(const uint8_t* header, Identity id)
{
    const Identity o = IdOf(header);
    // A row matches only if it is in use (first byte non-zero) and both words are equal.
    return header[0] != 0 && o.host == id.host && o.connection == id.connection;
}

void Lock116()
{
    // Retries in 10000-long waits, so it never returns without the lock.
    while (!OSLockObject(COMC_SEM_CTL_TABLES, 10000, nullptr, 0)) {
    }
}
void Unlock116()
{
    // A failed unlock brings COMC down.
    if (!OSUnlockObject(COMC_SEM_CTL_TABLES, nullptr, 0)) COMC_Down(nullptr, 0);
}

bool Registered(Identity id)
{
    // The lock is dropped before the caller acts on the answer.
    Lock116();
    bool found = false;
    for (auto& e : g_registered) found |= Same(e, id);
    Unlock116();
    return found;
}

// A pool-2 block, waited for in 100 ms steps while the pool is empty.
MsgBlock* NewBlock()
{
    for (;;) {
        MsgBlock* m = nullptr;
        ErrRec e;
        uint16_t task = 0;
        OSGetTaskId(&task, nullptr, 0);
        // CMM_E_NO_BLOCKS and CMM_E_BUSY are waited out; any other error calls COMC_Down before
        // the loop tries again. The queue links are cleared so the block starts unlinked.
        if (CMM_GetMem(task, 2, 1, &m, &e)) {
            m->pst_qnext = m->pst_qprev = nullptr;
            return m;
        }
        if (e.ErrCode != CMM_E_NO_BLOCKS && e.ErrCode != CMM_E_BUSY) COMC_Down(nullptr, 0);
        OSSleep(100, nullptr, 0);
    }
}

void ReleaseRest(MsgBlock* msg)
{
    // Keeps only the first block: the chain behind it is cut off and released, so the response is
    // built in a single block.
    if (!msg->pst_next) return;
    MsgBlock* rest = msg->pst_next;
    msg->pst_next = nullptr;
    COMC_Release(rest);
}

// Makes the command its own response (data and length as given) and sends it
// to the network, a non-zero result marked.
void Answer(MsgBlock* msg, uint32_t code, uint32_t detail, const void* data, uint32_t length)
{
    ReleaseRest(msg);
    if (msg->us_poolNo != 2) {  // a small block cannot hold the data
        MsgBlock* big = NewBlock();
        // Only the header is carried over; the original block is released, so callers must not use
        // msg after Answer.
        std::memcpy(big->Data(), msg->Data(), COMAPI_HEADER_SIZE);
        COMC_Release(msg);
        msg = big;
    }
    ComapiHeader h;
    DecodeComapiHeader(msg->Data(), COMAPI_HEADER_SIZE, &h);
    // ComapiResponseTo makes the response header, and the routing word is then taken again from
    // the raw bytes, so the response carries the request's value.
    h = ComapiResponseTo(h, code, detail, length);
    h.routing = GetBe32(msg->Data() + COMAPI_OFF_ROUTING);
    EncodeComapiHeader(h, msg->Data());
    if (length) std::memcpy(msg->Data() + COMAPI_HEADER_SIZE, data, length);
    msg->us_size = static_cast<uint16_t>(COMAPI_HEADER_SIZE + length);
    msg->id_send_mod = COMC_CTL_TRACE;
    ErrRec e;
    // The send result is not checked; the block is handed over here in every case.
    COMP_SendMsgMarked(msg, &e);
}

}  // namespace

void COMC_CtlReply(MsgBlock* msg, uint32_t code, uint32_t detail)
{
    // Anything but a command gets no response: it is logged and released, so callers give up the
    // block either way.
    if (msg->Data()[COMAPI_OFF_TYPE] != COMAPI_COMMAND) {
        COMC_Log(ComcText::CtlRequestType);
        COMC_Release(msg);
        return;
    }
    Answer(msg, code, detail, nullptr, 0);
}

namespace {

bool KnownEvent(uint32_t id)
{
    // Before the first open command nothing is known, so any non-empty list fails.
    if (!g_loaded) return false;
    for (uint32_t e : ComcKnownEvents())
        if (e == id) return true;
    return false;
}

bool KnownItem(uint32_t id)
{
    if (!g_loaded) return false;
    for (uint32_t e : ComcKnownItems())
        if (e == id) return true;
    return false;
}

// Both counts are 0 until loaded, so CheckEventList rejects every non-zero count with
// COMC_E_EVENT_COUNT then.
uint32_t KnownEventCount() { return g_loaded ? static_cast<uint32_t>(ComcKnownEvents().size()) : 0; }
uint32_t KnownItemCount() { return g_loaded ? static_cast<uint32_t>(ComcKnownItems().size()) : 0; }

// The data of a control command: in its first block, its length field equal to
// what the block holds behind the header.
bool DataInBlock(const MsgBlock* msg, const uint8_t** data, uint32_t* length)
{
    *length = GetBe32(msg->Data() + COMAPI_OFF_LENGTH);
    *data = msg->Data() + COMAPI_HEADER_SIZE;
    // The sum is taken in 64 bits so a huge length field cannot wrap round to match us_size; data
    // and length are set even when false is returned.
    return static_cast<uint64_t>(*length) + COMAPI_HEADER_SIZE == msg->us_size;
}

MsgBlock* BuildDefault()
{
    MsgBlock* m = NewBlock();
    ComapiHeader h;
    h.requestType = COMAPI_COMMAND;
    h.source.kind = COMAPI_KIND_APPLICATION;
    h.commandCode = COMC_CMD_REGISTRATION;
    // The default data fills at most what a large block holds behind the header, and the length
    // field is set from what was written.
    const uint32_t n = ComcWriteDefaultRegistration(m->Data() + COMAPI_HEADER_SIZE,
                                                    CMM_LARGE_DATA - COMAPI_HEADER_SIZE);
    h.dataLength = n;
    EncodeComapiHeader(h, m->Data());
    m->us_size = static_cast<uint16_t>(COMAPI_HEADER_SIZE + n);
    return m;
}

void ReplaceStored(MsgBlock* m)
{
    // Takes ownership of m; the previous stored block, if any, is released first.
    if (g_stored) COMC_Release(g_stored);
    g_stored = m;
}

void OpenPc(MsgBlock* msg)
{
    if (msg->Data()[COMAPI_OFF_TYPE] != COMAPI_COMMAND) {
        COMC_Log(ComcText::CntRequestType);
        COMC_Release(msg);
        return;
    }
    // g_loaded is set before any check, so even a rejected open makes the known lists available.
    g_loaded = true;  // nothing is stored: the defaults
    const uint32_t n = GetBe32(msg->Data() + COMAPI_OFF_LENGTH);
    // Length 0 carries no address; 1 to 4 is too short for one, and above 1029 is refused. From 5
    // on, the block must really hold the 4-byte address. Example: n = 8 with us_size of header
    // plus 2 fails with COMC_E_DATA_LENGTH.
    if ((n >= 1 && n <= 4) || n > 1029 || (n >= 5 && msg->us_size < COMAPI_HEADER_SIZE + 4))
        return COMC_CtlReply(msg, COMC_E_DATA_LENGTH, 0);
    if (n >= 5) {
        const uint32_t address = GetBe32(msg->Data() + COMAPI_HEADER_SIZE);
        // The address is the first big-endian data word; only the header is stored afterwards, not
        // the data.
        if (address == 0 || address == 0xFFFFFFFFu) return COMC_CtlReply(msg, COMC_E_ADDRESS, 0);
    }
    const Identity id = IdOf(msg->Data());
    Lock116();
    int slot = -1;
    // A client already present keeps its row (searched from row 3 down); otherwise it takes the
    // lowest empty row. Example: rows 0 and 2 held by others, so a new client gets row 1.
    for (int i = kUsed - 1; i >= 0 && slot < 0; --i)
        if (Same(g_registered[i], id)) slot = i;
    for (uint32_t i = 0; i < kUsed && slot < 0; ++i)
        if (g_registered[i][0] == 0) slot = static_cast<int>(i);
    if (slot >= 0) std::memcpy(g_registered[slot], msg->Data(), COMAPI_HEADER_SIZE);
    Unlock116();
    // The reply is sent after the lock is dropped; a full table answers COMC_E_TABLE_FULL.
    COMC_CtlReply(msg, slot >= 0 ? 0 : COMC_E_TABLE_FULL, 0);
}

// The event ids of a 0x02000062 list: 0 or the code.
uint32_t CheckEventList(const uint8_t* data, uint32_t length, uint32_t count)
{
    // An over-large count is reported before a short list.
    if (count > KnownEventCount()) return COMC_E_EVENT_COUNT;
    // 64-bit arithmetic keeps 4 + 4 * count from wrapping before the comparison.
    if (4 + 4ull * count > length) return COMC_E_LIST_LENGTH;
    for (uint32_t i = 0; i < count; ++i) {
        // Ids are little-endian, unlike the header; each must be known and must not repeat an
        // earlier one.
        const uint32_t id = GetLe32(data + 4 + 4 * i);
        if (!KnownEvent(id)) return COMC_E_EVENT_UNKNOWN;
        for (uint32_t j = 0; j < i; ++j)
            if (GetLe32(data + 4 + 4 * j) == id) return COMC_E_EVENT_TWICE;
    }
    // The list must fill the data exactly: count 2 needs length 12, and length 16 fails with
    // COMC_E_LIST_LENGTH.
    return 4 + 4 * count == length ? 0 : COMC_E_LIST_LENGTH;
}

void Subscribe(MsgBlock* msg)
{
    if (msg->Data()[COMAPI_OFF_TYPE] != COMAPI_COMMAND) {
        COMC_Log(ComcText::CntRequestType);
        COMC_Release(msg);
        return;
    }
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!DataInBlock(msg, &data, &length)) return COMC_CtlReply(msg, COMC_E_DATA_LENGTH, 0);
    if (length < 4) return COMC_CtlReply(msg, COMC_E_LIST_LENGTH, 0);
    const uint32_t count = GetLe32(data);
    const Identity id = IdOf(msg->Data());
    // A count of 0 unsubscribes and also unregisters the client in rows 0 to 3, and succeeds
    // whether or not it was registered.
    if (count == 0) {
        Lock116();
        for (int i = kUsed - 1; i >= 0; --i) {
            if (Same(g_subscribed[i], id)) std::memset(g_subscribed[i], 0, kSubSize);
            if (Same(g_registered[i], id)) std::memset(g_registered[i], 0, COMAPI_HEADER_SIZE);
        }
        Unlock116();
        return COMC_CtlReply(msg, 0, 0);
    }
    if (!Registered(id)) return COMC_CtlReply(msg, COMC_E_NOT_REGISTERED, 0);
    if (const uint32_t code = CheckEventList(data, length, count)) return COMC_CtlReply(msg, code, 0);
    Lock116();
    int slot = -1;
    // The client's existing row is reused first, else the lowest empty one. The row is zeroed
    // before the copy, so ids from a longer earlier list do not remain.
    for (uint32_t i = 0; i < kUsed && slot < 0; ++i)
        if (Same(g_subscribed[i], id)) slot = static_cast<int>(i);
    for (uint32_t i = 0; i < kUsed && slot < 0; ++i)
        if (g_subscribed[i][0] == 0) slot = static_cast<int>(i);
    if (slot >= 0) {
        std::memset(g_subscribed[slot], 0, kSubSize);
        std::memcpy(g_subscribed[slot], msg->Data(), COMAPI_HEADER_SIZE + 4 + 4 * count);
    }
    Unlock116();
    COMC_CtlReply(msg, slot >= 0 ? 0 : COMC_E_TABLE_FULL, 0);
}

// Sends a copy of the stored message to module m; quiet: no line on failure.
void SendRegistration(uint32_t m, bool quiet)
{
    // May wait for a free pool-2 block; g_stored must already be set, which COMC_CtlReset ensures.
    MsgBlock* copy = NewBlock();
    std::memcpy(copy->Data(), g_stored->Data(), g_stored->us_size);
    copy->us_size = g_stored->us_size;
    ComapiHeader h;
    DecodeComapiHeader(copy->Data(), copy->us_size, &h);
    // Destination becomes only module m's mask bit (m = 3 gives 0x04); source becomes a plain
    // application and results are zeroed. The data and length stay as stored.
    h.destination = ComapiAddress{};
    h.destination.moduleMask = static_cast<uint8_t>(1u << (m - 1));
    h.source = ComapiAddress{};
    h.source.kind = COMAPI_KIND_APPLICATION;
    h.requestType = COMAPI_COMMAND;
    h.result = h.resultDetail = 0;
    EncodeComapiHeader(h, copy->Data());
    copy->id_send_mod = COMC_CTL_TRACE;
    ErrRec e;
    // On success the copy belongs to BMCC; only on failure is it released here.
    if (BMCC_SendMsg(COMC_CTL_TRACE, copy, copy->us_size, m, 3, 0, &e)) return;
    if (!quiet) COMC_Log(ComcText::CntDestinationAlarm);
    COMC_Release(copy);
}

void SetRegistration(MsgBlock* msg)
{
    const uint8_t type = msg->Data()[COMAPI_OFF_TYPE];
    // An async message asks for the stored registration for the sender's module, found from its
    // single-bit mask; the request itself gets no reply.
    if (type == COMAPI_ASYNC) {
        ComapiHeader h;
        DecodeComapiHeader(msg->Data(), COMAPI_HEADER_SIZE, &h);
        const uint32_t m = ComcModuleOf(h.source);
        if (m) SendRegistration(m, false);
        else COMC_Log(ComcText::ModuleNumber);
        COMC_Release(msg);
        return;
    }
    // Other non-command types are dropped without a log line.
    if (type != COMAPI_COMMAND) {
        COMC_Release(msg);
        return;
    }
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!DataInBlock(msg, &data, &length)) return COMC_CtlReply(msg, COMC_E_DATA_LENGTH, 0);
    if (!Registered(IdOf(msg->Data()))) return COMC_CtlReply(msg, COMC_E_NOT_REGISTERED, 0);
    // The known-id callbacks and counts let ComcCheckRegistration check the data against the
    // loaded lists.
    ComcRegistrationCheck check{KnownEvent, KnownItem, KnownEventCount(), KnownItemCount()};
    if (const uint32_t code = ComcCheckRegistration(data, length, check)) return COMC_CtlReply(msg, code, 0);
    // Count 0, or a first event without items: back to the default.
    if (GetLe32(data) == 0 || GetLe32(data + 8) == 0) {
        ReplaceStored(BuildDefault());
    } else {
        // The merged block keeps the request's header, with only the length field rewritten to
        // what ComcMergeRegistration produced from the old and new data.
        MsgBlock* merged = NewBlock();
        std::memcpy(merged->Data(), msg->Data(), COMAPI_HEADER_SIZE);
        const uint8_t* old = g_stored->Data() + COMAPI_HEADER_SIZE;
        const uint32_t oldLength = GetBe32(g_stored->Data() + COMAPI_OFF_LENGTH);
        const uint32_t n = ComcMergeRegistration(old, oldLength, data, length, merged->Data() + COMAPI_HEADER_SIZE,
                                                 CMM_LARGE_DATA - COMAPI_HEADER_SIZE);
        PutBe32(merged->Data() + COMAPI_OFF_LENGTH, n);
        merged->us_size = static_cast<uint16_t>(COMAPI_HEADER_SIZE + n);
        ReplaceStored(merged);
    }
    // The reply goes first; then module 1 gets a copy of the new stored message, and a failed send
    // there is not logged.
    COMC_CtlReply(msg, 0, 0);
    SendRegistration(1, true);
}

void ReadTables(MsgBlock* msg)
{
    if (msg->Data()[COMAPI_OFF_TYPE] != COMAPI_COMMAND) {
        COMC_Log(ComcText::CntRequestType);
        COMC_Release(msg);
        return;
    }
    if (!Registered(IdOf(msg->Data()))) return COMC_CtlReply(msg, COMC_E_NOT_REGISTERED, 0);
    // Before loading, the answer carries no data.
    const char* text = g_loaded ? ComcTableText() : "";
    Answer(msg, 0, 0, text, static_cast<uint32_t>(std::strlen(text)));
}

void CtlCommand(MsgBlock* msg)
{
    // The command word is big-endian; unknown commands are answered with COMC_E_UNKNOWN_COMMAND.
    switch (GetBe32(msg->Data() + COMAPI_OFF_COMMAND)) {
    case COMC_CMD_OPEN: return OpenPc(msg);
    case COMC_CMD_SUBSCRIBE: return Subscribe(msg);
    case COMC_CMD_REGISTRATION: return SetRegistration(msg);
    case COMC_CMD_TABLES: return ReadTables(msg);
    default: return COMC_CtlReply(msg, COMC_E_UNKNOWN_COMMAND, 0);
    }
}

void Reconnect(MsgBlock* msg)
{
    // The data starts with a little-endian host address. A connection is opened only to a host
    // that is another entry of the stored line table and has no base connection yet.
    if (msg->us_size >= 4) {
        const uint32_t host = GetLe32(msg->Data());
        int weConnect = 0;
        ErrRec e;
        if (COMC_IsLinePeer(host, &weConnect) && !COMC_HasBase(host)) COMP_ConnectBase(host, &e);
    }
    COMC_Release(msg);
}

}  // namespace

uint32_t COMC_TakeModuleFlags();

void COMC_CtlHandle(MsgBlock* msg)
{
    // Traces each message, then dispatches by type: 0 for control commands, 1 and 3 for line
    // tables, 2 for reconnect requests. Any other type brings COMC down with COMC_E_BAD_TYPE.
    TRS_WriteLogTrace(COMC_CTL_TRACE, 2, msg);
    switch (msg->us_msg_type) {
    case 0:
        // Control commands come through the command task, which checked the
        // message holds its header and data.
        return CtlCommand(msg);
    case 1:
    case 3: return COMC_StoreLineTable(msg);
    case 2: return Reconnect(msg);
    default: {
        ErrRec e;
        COMC_Down(&e, COMC_E_BAD_TYPE);
    }
    }
}

void COMC_CtlResendFlagged()
{
    // Bit k-1 stands for module k; each flagged module from 1 to 8 gets a fresh copy of the stored
    // registration.
    const uint32_t bits = COMC_TakeModuleFlags();
    for (uint32_t m = 1; m <= 8; ++m)
        if (bits & (1u << (m - 1))) SendRegistration(m, false);
}

void COMC_CtlTask(uint32_t)
{
    OSDummy();
    ErrRec err;
    uint8_t table[516];
    BIR_ReadStoredBaseInfo(table, &err);  // nothing is stored
    const int16_t flags[] = {COMC_FLAG_CONTROL, COMC_FLAG_MODULE_UP};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        // The wait has no timeout; a failed wait or any other flag brings COMC down.
        if (!OSWaitAnyEvent(COMC_CTL_TRACE, 2, flags, OS_NO_TIMEOUT, &which, &value, &err, 0))
            COMC_Down(&err, COMC_E_BAD_CTL_FLAG);
        if (which == static_cast<uint16_t>(COMC_FLAG_CONTROL)) {
            MsgBlock* m = nullptr;
            while (COMC_TakeQueue(ComcQueueId::Control, &m)) COMC_CtlHandle(m);
        } else if (which == static_cast<uint16_t>(COMC_FLAG_MODULE_UP)) {
            COMC_CtlResendFlagged();
        } else {
            COMC_Down(&err, COMC_E_BAD_CTL_FLAG);
        }
    }
}

void COMC_CtlReset()
{
    std::memset(g_registered, 0, sizeof g_registered);
    std::memset(g_subscribed, 0, sizeof g_subscribed);
    g_loaded = false;
    g_stored = nullptr;  // the pools were made anew
    // BuildDefault needs a pool-2 block and waits until one is free.
    g_stored = BuildDefault();
}

void COMC_CtlForget(uint32_t host, uint32_t connection)
{
    const Identity id{host, connection};
    Lock116();
    // Unlike the command handlers, this clears matches in all kEntries rows.
    for (uint32_t i = 0; i < kEntries; ++i) {
        if (Same(g_subscribed[i], id)) std::memset(g_subscribed[i], 0, kSubSize);
        if (Same(g_registered[i], id)) std::memset(g_registered[i], 0, COMAPI_HEADER_SIZE);
    }
    Unlock116();
}

uint32_t COMC_CtlRegistrationData(uint8_t* out, uint32_t size)
{
    // Returns 0 when nothing is stored or the data does not fit in size; otherwise copies only the
    // data behind the header.
    if (!g_stored) return 0;
    const uint32_t n = GetBe32(g_stored->Data() + COMAPI_OFF_LENGTH);
    if (n > size) return 0;
    std::memcpy(out, g_stored->Data() + COMAPI_HEADER_SIZE, n);
    return n;
}

uint32_t COMC_CtlSubscription(uint32_t i, uint8_t* out, uint32_t size)
{
    // Only rows 0 to 3 are readable, and the whole row, header included, is copied whatever the
    // list length.
    if (i >= kUsed || size < kSubSize) return 0;
    std::memcpy(out, g_subscribed[i], kSubSize);
    return kSubSize;
}
