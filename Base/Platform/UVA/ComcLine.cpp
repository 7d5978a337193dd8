/*
 * Keeps COMC's copy of the 516-byte line table and works out this base's place in it. A table
 * handed to COMC_RegisterLineTable is checked and rewritten in Register mode, then queued to the
 * control task as a type-1 message. There COMC_StoreLineTable checks it again in Store mode and
 * finds the own position. Under COMC_SEM_LINE it closes connections to bases that left the table,
 * opens connections to new lower hosts, and stores the table. The ring queries combine this base's
 * IO layout with the stored table to find a module's neighbour on this base or on the next or
 * previous base. Peer operations go through g_peers.
 */
#include "ComcLine.h"

#include <cstdio>
#include <cstring>

#include "Bir.h"
#include "Comc.h"
#include "Comp.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

// Rows are looked up by the LineCheck value cast to an index, so they must stay in enum order.
constexpr LineCheckRow kRows[] = {
    {LineCheck::Ok, 0, 0},
    {LineCheck::NoTable, 0x61D8, 0},
    {LineCheck::Direction, 0x61D9, 315},
    {LineCheck::Count, 0x61DA, 326},
    {LineCheck::Host, 0x61DB, 340},
    {LineCheck::HostTwice, 0x61DC, 354},
    {LineCheck::OwnMissing, 0x61DD, 376},
    {LineCheck::OwnType, 0x61DE, 0},
    {LineCheck::TypeUnknown, 0x61DF, 454},
    {LineCheck::SlotCount, 0x61E0, 466},
    {LineCheck::OwnCodes, 0x61E2, 0},
    {LineCheck::CodeSequence, 0x61E3, 495},
    {LineCheck::Widths, 0x61E4, 504},
};

const ComcLinePeers kDefaultPeers{COMP_GetOwnAddress, COMP_CloseBase, COMP_ConnectBase};
// COMC_SetLinePeersForTest may replace this table; kDefaultPeers restores the connection manager's
// functions.
ComcLinePeers g_peers = kDefaultPeers;

// The stored table and this base's 1-based entry index (0: unknown); COMC_StoreLineTable writes
// both under COMC_SEM_LINE.
uint8_t g_table[LINE_TABLE_SIZE];
uint32_t g_position = 0;

uint32_t OwnHost()
{
    // The error record is ignored; if the call writes nothing, 0 is returned.
    uint32_t own = 0;
    ErrRec e;
    g_peers.ownAddress(&own, &e);
    return own;
}

// The registration's own rules for one entry: the type (a type-2 base in
// the four-slot form becomes type 5), its slot count and code sequence, with
// the rewrites.
LineCheck RegisterEntry(BaseEntry e)
{
    // A type-2 entry whose first code is LINE_TYPE5_SLOT is the four-slot form of a type-5 base;
    // types outside 1 to 4 get no slot count and fail as TypeUnknown.
    const bool type5 = e.Type() == 2 && e.Code(1) == LINE_TYPE5_SLOT;
    const uint32_t slots = e.Type() >= 1 && e.Type() <= 4 ? LineSlotsOfType(e.Type()) : 0;
    if (slots == 0) return LineCheck::TypeUnknown;
    if (e.SlotCount() != slots) return LineCheck::SlotCount;
    if (type5) {
        static constexpr uint8_t kForm[4] = {LINE_TYPE5_SLOT, 0, LINE_TYPE5_SLOT, 0};
        // The first four codes must be exactly slot, 0, slot, 0; the entry is then rewritten to
        // type 5 with two single slots and all other codes zeroed.
        if (std::memcmp(e.Codes(), kForm, 4) != 0) return LineCheck::CodeSequence;
        e.SetType(5);
        e.SetSlotCount(2);
        std::memset(e.Codes(), 0, LINE_SLOTS);
        e.SetCode(1, LINE_SINGLE);
        e.SetCode(2, LINE_SINGLE);
        return LineCheck::Ok;
    }
    bool pending = false;
    uint32_t width = 0;
    // A double opens a pair and adds 2, and a single adds 1. A 0 closes an open pair and becomes
    // LINE_SECOND; any other combination is a sequence error. Example: four slots coded double, 0,
    // single, single sum to 4 and pass, with slot 2 becoming LINE_SECOND. Single, single, single,
    // double sums to 5 and fails with Widths.
    for (uint32_t k = 1; k <= slots; ++k) {
        const uint8_t c = e.Code(k);
        if (c == LINE_DOUBLE && !pending) {
            pending = true;
            width += 2;
        } else if (c == LINE_SINGLE && !pending) {
            width += 1;
        } else if (c == 0 && pending) {
            pending = false;
            e.SetCode(k, LINE_SECOND);
        } else {
            return LineCheck::CodeSequence;
        }
    }
    return width == slots ? LineCheck::Ok : LineCheck::Widths;
}

LineCheck CompareOwn(BaseEntry e, const BirIoInfo& io)
{
    // The own entry is compared after its rewrite, so a type-5 base matches io.baseType 5. For
    // type 5, each of the first two io codes must be 0, 6 or 7. Otherwise an io code of 0 accepts
    // any entry code, and a non-zero one must equal it, second halves included.
    if (e.Type() != io.baseType) return LineCheck::OwnType;
    if (e.Type() == 5) {
        for (int k = 0; k < 2; ++k)
            if (io.codes[k] != 0 && io.codes[k] != 6 && io.codes[k] != 7) return LineCheck::OwnCodes;
        return LineCheck::Ok;
    }
    for (uint32_t k = 1; k <= e.SlotCount() && k <= LINE_SLOTS; ++k) {
        const uint8_t c = e.Code(k), w = io.codes[k - 1];
        if (w != 0 && w != c) return LineCheck::OwnCodes;
    }
    return LineCheck::Ok;
}

// The control task's rules for one entry of a rewritten table.
LineCheck StoreEntry(BaseEntry e)
{
    // Accepts only the three rewritten codes, and requires their sum to equal the slot count: each
    // code adds its own value and second halves add nothing. The order of second halves is not
    // checked again.
    const uint32_t slots = LineSlotsOfType(e.Type());
    if (slots == 0) return LineCheck::TypeUnknown;
    if (e.SlotCount() != slots) return LineCheck::SlotCount;
    uint32_t width = 0;
    for (uint32_t k = 1; k <= slots; ++k) {
        const uint8_t c = e.Code(k);
        if (c != LINE_SINGLE && c != LINE_DOUBLE && c != LINE_SECOND) return LineCheck::CodeSequence;
        width += c == LINE_SECOND ? 0 : c;
    }
    return width == slots ? LineCheck::Ok : LineCheck::Widths;
}

void LockLine(const char* who)
{
    // Retries in 3000-long waits until the lock is held, printing a console line after each failed
    // try.
    while (!OSLockObject(COMC_SEM_LINE, 3000, nullptr, 0))
        CMM_ConsolePrintf("OSLockObject ERROR !! in %s()\n", who);
}

void UnlockLine(const char* who)
{
    if (!OSUnlockObject(COMC_SEM_LINE, nullptr, 0)) {
        CMM_ConsolePrintf("OSUnlockObject ERROR !! in %s()\n", who);
        COMC_Down(nullptr, 0);
    }
}

// Entries past Count or LINE_BASES are ignored; skip names one index to leave out (-1: none), used
// for the own entry.
bool InTable(const uint8_t* table, uint32_t host, int skip)
{
    LineTable t(const_cast<uint8_t*>(table));
    for (uint32_t i = 0; i < t.Count() && i < LINE_BASES; ++i)
        if (static_cast<int>(i) != skip && t.Entry(i).Host() == host) return true;
    return false;
}

// This base's layout for the ring: a type-5 base is two single slots.
bool OwnLayout(BirIoInfo* io, uint32_t* slots)
{
    ErrRec e;
    // A read failure brings COMC down. A type-5 base gets the same two single slots that
    // RegisterEntry writes for it, so ring steps see that layout. Always returns true.
    if (!BIR_ReadIOInfo(io, &e)) {
        CMM_ConsolePrintf("BIR_ReadIOInfo ERROR !! \n");
        COMC_Down(&e, 0);
    }
    if (io->baseType == 5) {
        std::memset(io->codes, 0, sizeof io->codes);
        io->codes[0] = io->codes[1] = LINE_SINGLE;
    }
    *slots = LineSlotsOfType(io->baseType);
    return true;
}

int Fail(ErrRec* err)
{
    // Every ring query failure is reported as COMC_E_RING.
    ErrSet(err, COMC_E_RING);
    return 0;
}

}  // namespace

const LineCheckRow* COMC_LineCheckRows(uint32_t* count)
{
    *count = sizeof kRows / sizeof kRows[0];
    return kRows;
}

LineCheck COMC_CheckLineTable(uint8_t* table, uint32_t ownHost, LineCheckMode mode, const BirIoInfo* io)
{
    // Checks stop at the first failure. Direction must be 1 or 2 and the count from 1 to
    // LINE_BASES. Every host must be neither 0 nor all ones and unique, and ownHost must be one of
    // them.
    if (!table) return LineCheck::NoTable;
    LineTable t(table);
    if (t.Direction() != 1 && t.Direction() != 2) return LineCheck::Direction;
    const uint32_t n = t.Count();
    if (n == 0 || n > LINE_BASES) return LineCheck::Count;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t h = t.Entry(i).Host();
        if (h == 0 || h == 0xFFFFFFFFu) return LineCheck::Host;
    }
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if (t.Entry(i).Host() == t.Entry(j).Host()) return LineCheck::HostTwice;
    uint32_t own = n;
    for (uint32_t i = 0; i < n && own == n; ++i)
        if (t.Entry(i).Host() == ownHost) own = i;
    if (own == n) return LineCheck::OwnMissing;
    if (mode == LineCheckMode::Store) {
        for (uint32_t i = 0; i < n; ++i)
            if (LineCheck c = StoreEntry(t.Entry(i)); c != LineCheck::Ok) return c;
        return LineCheck::Ok;
    }
    // The own index is written 1-based before the entries are checked, so a table that fails later
    // already carries it, along with the rewrites of entries before the failing one.
    t.SetOwn(static_cast<uint8_t>(own + 1));
    for (uint32_t i = 0; i < n; ++i) {
        if (LineCheck c = RegisterEntry(t.Entry(i)); c != LineCheck::Ok) return c;
        if (i == own && io)
            if (LineCheck c = CompareOwn(t.Entry(i), *io); c != LineCheck::Ok) return c;
    }
    return LineCheck::Ok;
}

int COMC_RegisterLineTable(uint8_t* table, ErrRec* err)
{
    ErrClear(err);
    BirIoInfo io;
    ErrRec e;
    BIR_ReadIOInfo(&io, &e);
    // The check rewrites the caller's buffer, and that rewritten table is what gets queued.
    const LineCheck c = COMC_CheckLineTable(table, OwnHost(), LineCheckMode::Register, &io);
    if (c != LineCheck::Ok) {
        // A failure is reported with the row's registerCode.
        ErrSet(err, kRows[static_cast<uint32_t>(c)].registerCode);
        return 0;
    }
    uint16_t task = 0;
    OSGetTaskId(&task, nullptr, 0);
    MsgBlock* m = nullptr;
    // Unlike NewBlock, this does not wait: an empty pool is returned to the caller as its error,
    // and any other error calls COMC_Down first.
    if (!CMM_GetMem(task, 2, 1, &m, &e)) {
        if (e.ErrCode != CMM_E_NO_BLOCKS) COMC_Down(&e, 0);
        ErrSet(err, e.ErrCode, e.SubErrCode);
        return 0;
    }
    m->pst_qnext = m->pst_qprev = nullptr;
    std::memcpy(m->Data(), table, LINE_TABLE_SIZE);
    m->us_size = LINE_TABLE_SIZE;
    // Type 1 makes COMC_CtlHandle pass the copy to COMC_StoreLineTable.
    m->us_msg_type = 1;
    m->id_send_mod = 11;
    TRS_WriteLogTrace(COMC_CTL_TRACE, 1, m);
    return COMC_PutQueue(ComcQueueId::Control, 9, m);
}

void COMC_StoreLineTable(MsgBlock* msg)
{
    const uint32_t own = OwnHost();
    uint8_t table[LINE_TABLE_SIZE] = {};
    // A block shorter than a whole table is rejected as a Count failure without being read;
    // failures go to the syslog with the row's storeNumber, and the message is released.
    const bool whole = msg->us_size >= LINE_TABLE_SIZE;
    if (whole) std::memcpy(table, msg->Data(), LINE_TABLE_SIZE);
    const LineCheck c = whole ? COMC_CheckLineTable(table, own, LineCheckMode::Store, nullptr) : LineCheck::Count;
    if (c != LineCheck::Ok) {
        char text[128];
        std::snprintf(text, sizeof text, "COMC_Cnt ParameterCheck ERROR!! %s %d\n", COMC_LINE_SOURCE,
                      static_cast<int>(kRows[static_cast<uint32_t>(c)].storeNumber));
        TRS_WriteSysLog(COMC_CTL_TRACE, text);
        COMC_Release(msg);
        return;
    }
    LineTable t(table);
    uint32_t position = 0;
    // The check guarantees the own host is present, so position ends between 1 and the count.
    for (uint32_t i = 0; i < t.Count() && !position; ++i)
        if (t.Entry(i).Host() == own) position = i + 1;
    LockLine("COMC_StoreLineTable");
    g_position = position;
    ComcBase bases[COMC_BASE_ENTRIES];
    const uint32_t nb = COMC_GetBases(bases);
    ErrRec e;
    // Each known base whose host is not another entry of the new table is closed.
    for (uint32_t i = 0; i < nb; ++i)
        if (!InTable(table, bases[i].host, static_cast<int>(position) - 1))
            g_peers.closeBase(bases[i].host, bases[i].word1, bases[i].word2, &e);
    // New peers are connected only when absent from the previous stored table and lower than the
    // own host. Example: own host 10, empty old table, new hosts 5, 10, 12; only 5 is connected
    // here.
    for (uint32_t i = 0; i < t.Count(); ++i) {
        const uint32_t h = t.Entry(i).Host();
        if (i + 1 != position && !InTable(g_table, h, -1) && h < own) g_peers.connectBase(h, &e);
    }
    std::memcpy(g_table, table, LINE_TABLE_SIZE);
    UnlockLine("COMC_StoreLineTable");
    // Type 3 also passes the table and position to BIR_SetLogicId, after the lock is released.
    if (msg->us_msg_type == 3) BIR_SetLogicId(table, position, &e);
    COMC_Release(msg);
}

void COMC_LineReset()
{
    std::memset(g_table, 0, sizeof g_table);
    g_position = 0;
}

uint32_t COMC_LinePosition(uint8_t* table)
{
    if (table) std::memcpy(table, g_table, LINE_TABLE_SIZE);
    return g_position;
}

void COMC_SetLinePeersForTest(const ComcLinePeers* peers) { g_peers = peers ? *peers : kDefaultPeers; }

int COMC_IsLinePeer(uint32_t host, int* weConnect)
{
    if (weConnect) *weConnect = 0;
    if (host == 0 || g_position == 0) return 0;
    const uint32_t own = LineTable(g_table).Entry(g_position - 1).Host();
    // weConnect is 1 for hosts below the own host, the same direction COMC_StoreLineTable uses to
    // decide whom to connect.
    if (weConnect) *weConnect = host < own ? 1 : 0;
    return InTable(g_table, host, static_cast<int>(g_position) - 1) ? 1 : 0;
}

int COMC_GetModuleNoNext(uint32_t m, uint32_t* next, uint32_t* host, ErrRec* err)
{
    ErrClear(err);
    // Module m must start a single or a double, and its code value is the step to the next module.
    // Example: codes single, double, second on three slots; m = 1 gives 2. m = 2 gives 4, past the
    // slots, so the answer is module 1 of the next entry with its host, unless this base is last.
    if (m == 0 || m > LINE_SLOTS) return Fail(err);
    BirIoInfo io;
    uint32_t slots = 0;
    OwnLayout(&io, &slots);
    LockLine("COMC_GetModuleNoNext");
    const uint8_t w = io.codes[m - 1];
    int ok = 0;
    if (w == LINE_SINGLE || w == LINE_DOUBLE) {
        LineTable t(g_table);
        if (m + w <= slots) {
            *next = m + w;
            *host = 0;
            ok = 1;
        } else if (g_position != 0 && g_position < t.Count()) {
            *next = 1;
            *host = t.Entry(g_position).Host();
            ok = 1;
        }
    }
    UnlockLine("COMC_GetModuleNoNext");
    return ok ? 1 : Fail(err);
}

int COMC_GetModuleNoBack(uint32_t m, uint32_t* back, uint32_t* host, ErrRec* err)
{
    ErrClear(err);
    if (m == 0 || m > LINE_SLOTS) return Fail(err);
    BirIoInfo io;
    uint32_t slots = 0;
    OwnLayout(&io, &slots);
    LockLine("COMC_GetModuleNoBack");
    const uint8_t w = io.codes[m - 1];
    int ok = 0;
    if (w == LINE_SINGLE || w == LINE_DOUBLE) {
        // If the module before m is a second half, the step back lands on the double's first slot.
        // Example: codes double, second, single; m = 3 gives 1. For m = 1 the previous base's last
        // module is used, stepping over a trailing second half.
        uint32_t p = m - 1;
        if (p >= 1) {
            if (io.codes[p - 1] == LINE_SECOND) p = m - 2;
            if (p >= 1) {
                *back = p;
                *host = 0;
                ok = 1;
            }
        } else if (g_position >= 2) {
            BaseEntry prev = LineTable(g_table).Entry(g_position - 2);
            uint32_t s = LineSlotsOfType(prev.Type());
            if (s && prev.Code(s) == LINE_SECOND) --s;
            if (s && (prev.Code(s) == LINE_SINGLE || prev.Code(s) == LINE_DOUBLE)) {
                *back = s;
                *host = prev.Host();
                ok = 1;
            }
        }
    }
    UnlockLine("COMC_GetModuleNoBack");
    return ok ? 1 : Fail(err);
}
