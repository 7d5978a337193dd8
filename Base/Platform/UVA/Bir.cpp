/*
 * Keeps the base information and serves it: the base type read from machine I/O, a table of up to
 * eight modules filled by their announces, and BIR's copy of the line table with the logical ids
 * it gives out. BIR_Task waits on flag 982, reads each command into a static buffer and hands it
 * to Dispatch, which picks a handler by the low 16 bits of the code. The 0x0022 registration
 * parses tag items through Walk and Store, then hands the line table to COMC, to s_BIR_GenLogicId,
 * to GRPB and to KUM in that order. Shared state is guarded by lock 183, which BIR_Init must
 * create.
 */
#include "Bir.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "BaseModules.h"
#include "Bmcc.h"
#include "ComcLine.h"
#include "Grpb.h"
#include "Kum.h"
#include "link/MachineIo.h"
#include "zep/ByteOrder.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

using zep::GetLe16;
using zep::PutLe16;
using zep::PutLe32;

namespace {

// ---- State ------------------------------------------------------------------------------

uint32_t g_baseType = 0;
// Indexed by module number 1 to 8; entry 0 is only written by BIR_SetModInfo for module 0.
BirModule g_modules[9];
uint8_t g_lineInfo[BIR_LINE_INFO_SIZE];  // field A (16), direction, field B (16)
// Count of logical ids given by the last s_BIR_GenLogicId; sent with every logic-id command.
uint32_t g_idCount = 0;
uint8_t g_table[LINE_TABLE_SIZE];

constexpr uint32_t kFieldA = 0, kDirection = 16, kFieldB = 17;

// Builds a 32-byte frame passed as four 8-byte parts; the destination is a one-hot bit in byte 7,
// so module 3 gives 0x04.
int DefaultSend(uint32_t module, uint32_t command, const uint8_t* data, uint32_t length)
{
    uint8_t f[32] = {};
    f[7] = static_cast<uint8_t>(1u << (module - 1));  // destination: module of this base
    f[16] = COMAPI_KIND_APPLICATION;                  // source: an application of this base
    ErrRec e;
    return COMAPIB_SendAsyncCommand(f, f + 8, f + 16, f + 24, 0, command, data, length, &e);
}
BirSendAsync g_send = DefaultSend;

// Lock 183, tried in 2000 ms steps until it is had; false when it was never
// made (nothing to release then).
bool Lock()
{
    ErrRec e;
    // Retries only on timeout; any other failure answers false so Unlock releases nothing, and the
    // caller goes on without the lock.
    while (!OSLockObject(BIR_LOCK, 2000, &e, 0))
        if (e.ErrCode != OS_E_TIMEOUT) return false;
    return true;
}
void Unlock(bool held)
{
    if (held) OSUnlockObject(BIR_LOCK, nullptr, 0);
}

void SysLog(const char* format, int line)
{
    char text[128];
    // The format takes the file name for %s and the line for %d; the text is cut at 127
    // characters.
    std::snprintf(text, sizeof text, format, "Bir.cpp", line);
    TRS_WriteSysLog(BIR_TRACE, text);
}

// Logs when a format is given, records the code and detail in err, then brings the system down;
// callers treat it as not returning.
[[noreturn]] void Down(ErrRec* err, uint32_t code, uint32_t detail, const char* format, int line)
{
    if (format) SysLog(format, line);
    ErrSet(err, code, detail);
    CMM_SystemDown(BIR_DOWN);
}

// The 0x00002022 command of module k (lock 183 held).
void SendLogicId(uint32_t k)
{
    // 41 bytes: the module's logical id (4), the id count (4), then the 33 bytes of line
    // information.
    uint8_t d[BIR_LOGIC_ID_SIZE];
    PutLe32(d, g_modules[k].logicId);
    PutLe32(d + 4, g_idCount);
    std::memcpy(d + 8, g_lineInfo, BIR_LINE_INFO_SIZE);
    g_send(k, BIR_LOGIC_ID_COMMAND, d, sizeof d);
}

// ---- The 0x0022 items -----------------------------------------------------------------

constexpr BirItemRow kItems[] = {
    {0x11, false, false, 4, 0x61E5, BirTarget::UserAddress},
    {0x12, false, false, 2, 0x61E6, BirTarget::UserPort},
    {0x13, false, false, 15, 0x61E7, BirTarget::FieldA},
    {0x15, false, false, 1, 0x61E8, BirTarget::Direction},
    {0x16, false, false, 15, 0x61E9, BirTarget::FieldB},
    {0x17, false, false, 1, 0x61EA, BirTarget::Count},
    {0x30, true, false, 65535, 0x61EB, BirTarget::Base},
    {0x31, false, true, 4, 0x61EC, BirTarget::Host},
    {0x32, false, true, 1, 0x61ED, BirTarget::Type},
    {0x33, false, true, 8, 0x61EE, BirTarget::Codes},
    {0x34, false, true, 8, 0x61EF, BirTarget::Attrs},
};

// A tag is looked up only among rows of the same level, so sub-items are refused at the top level
// and the reverse, and a row with inBase set is only found while an entry is being filled.
const BirItemRow* FindItem(uint8_t tag, bool inBase)
{
    for (const BirItemRow& r : kItems)
        if (r.tag == tag && r.inBase == inBase) return &r;
    return nullptr;
}

struct ItemWalk {
    BirRegistration* out;
    uint8_t* lineInfo;
    uint8_t* entry;  // the base entry being filled (sub-items)
};

uint32_t Store(const BirItemRow& r, const uint8_t* v, uint32_t n, ItemWalk& w, uint32_t* detail);

// Walks items of level inBase over data; 0 or a code.
uint32_t Walk(const uint8_t* data, uint32_t size, bool inBase, ItemWalk& w, uint32_t* detail)
{
    // Each item is a tag, one byte Walk does not read, then a length: one byte at offset 2 (head
    // 3) or a little-endian 16-bit length at offset 2 (head 4).
    uint32_t at = 0;
    while (at < size) {
        const uint8_t tag = data[at];
        const BirItemRow* r = FindItem(tag, inBase);
        if (!r) {
            *detail = tag;
            return BIR_E_TAG;
        }
        const uint32_t head = r->longForm ? 4 : 3;
        // A header cut off by the end of the data answers the row's own code rather than
        // BIR_E_TAG.
        if (size - at < head) return r->code;
        const uint32_t n = r->longForm ? GetLe16(data + at + 2) : data[at + 2];
        // Bounds the value both by the row's limit and by the bytes left; e.g. bytes 12 00 02 lo
        // hi give n 2, within limit 2 and within 5-0-3, so at moves on by 5.
        if (n > r->limit || n > size - at - head) return r->code;
        // The first failing item stops the walk; items already stored stay in place.
        if (const uint32_t c = Store(*r, data + at + head, n, w, detail)) return c;
        at += head + n;
    }
    return 0;
}

uint32_t Store(const BirItemRow& r, const uint8_t* v, uint32_t n, ItemWalk& w, uint32_t* detail)
{
    // The table view writes through into out->table.
    LineTable t(w.out->table);
    uint8_t word[4] = {};
    // Values of up to four bytes are read from a zero-padded copy, so a one-byte port item yields
    // just that low byte.
    std::memcpy(word, v, n < 4 ? n : 4);
    switch (r.target) {
    case BirTarget::UserAddress: w.out->userAddress = zep::GetLe32(word); break;
    case BirTarget::UserPort: w.out->userPort = GetLe16(word); break;
    case BirTarget::FieldA:
        std::memset(w.lineInfo + kFieldA, 0, 16);
        std::memcpy(w.lineInfo + kFieldA, v, n);
        break;
    case BirTarget::Direction:
        // Only directions 1 and 2 are accepted; 2 makes s_BIR_GenLogicId number in reverse.
        if (word[0] != 1 && word[0] != 2) return BIR_E_DIRECTION;
        w.lineInfo[kDirection] = word[0];
        t.SetDirection(word[0]);
        break;
    case BirTarget::FieldB:
        std::memset(w.lineInfo + kFieldB, 0, 16);
        std::memcpy(w.lineInfo + kFieldB, v, n);
        break;
    case BirTarget::Count: t.SetCount(word[0]); break;
    case BirTarget::Base: {
        // At most LINE_BASES base entries; one more answers the 0x30 row's code.
        if (w.out->bases >= LINE_BASES) return r.code;
        uint8_t entry[LINE_ENTRY_SIZE] = {};
        ItemWalk sub{w.out, w.lineInfo, entry};
        // Sub-items fill a local entry, which is copied into the table and counted only when the
        // whole sub-walk passes.
        if (const uint32_t c = Walk(v, n, true, sub, detail)) return c;
        std::memcpy(t.Entry(w.out->bases++).Bytes(), entry, LINE_ENTRY_SIZE);
        break;
    }
    case BirTarget::Host: std::memcpy(w.entry + BaseEntry::kHost, v, n); break;
    case BirTarget::Type: w.entry[BaseEntry::kType] = word[0]; break;
    case BirTarget::Codes:
        std::memset(w.entry + BaseEntry::kCodes, 0, LINE_SLOTS);
        std::memcpy(w.entry + BaseEntry::kCodes, v, n);
        // The number of code bytes given becomes the entry's slot count.
        w.entry[BaseEntry::kSlots] = static_cast<uint8_t>(n);
        break;
    case BirTarget::Attrs:
        std::memset(w.entry + BaseEntry::kAttrs, 0, LINE_SLOTS);
        std::memcpy(w.entry + BaseEntry::kAttrs, v, n);
        break;
    }
    return 0;
}

// ---- Commands -------------------------------------------------------------------------

struct Command {
    uint32_t code;
    const uint8_t* data;
    uint32_t length;
    ComapiHandle handle;
    ErrRec* err;
};

void Answer(const Command& c, const void* data, uint32_t length, uint32_t result, uint32_t detail)
{
    ErrRec e;
    COMAPIB_SendData(data, static_cast<int32_t>(length), c.handle.queue, c.handle.msg, 0, result, detail, &e);
}

// The 0x0021 reply is at most 19 bytes, the most BIR_BaseInfoReply writes.
void GetBaseInfo(Command& c)
{
    uint8_t reply[19];
    const uint32_t n = BIR_BaseInfoReply(reply);
    Answer(c, reply, n, 0, 0);
}

void RegBaseInfo(Command& c)
{
    // Each step answers its own error code and ends the command; only a pass through all of them
    // answers 0.
    auto reg = std::make_unique<BirRegistration>();
    uint32_t detail = 0;
    const uint32_t code = BIR_RegisterItems(c.data, c.length, reg.get(), &detail);
    if (code) return Answer(c, nullptr, 0, code, detail);
    ErrRec e;
    if (!COMC_RegisterLineTable(reg->table, &e)) return Answer(c, nullptr, 0, e.ErrCode, e.SubErrCode);
    // The own base index is read from the received table itself.
    if (!s_BIR_GenLogicId(reg->table, reg->table[LineTable::kOwn], &e))
        return Answer(c, nullptr, 0, BIR_E_LOGIC_ID, 0);
    uint8_t copy[LINE_TABLE_SIZE];
    // The table is copied under the lock so GRPB_SetGroupInfo runs without lock 183 held.
    const bool held = Lock();
    std::memcpy(copy, g_table, sizeof copy);
    Unlock(held);
    if (!GRPB_SetGroupInfo(copy, &e)) return Answer(c, nullptr, 0, e.ErrCode, e.SubErrCode);
    if (!KUM_ChangeUserServer(BIR_TRACE, reg->userAddress, reg->userPort, &e))
        return Answer(c, nullptr, 0, e.ErrCode, e.SubErrCode);
    // Writing the base information to a file is an empty step that succeeds.
    Answer(c, nullptr, 0, 0, 0);
}

void MacConstruction(Command& c)
{
    // The requester is answered before the command is forwarded, with bit 0x02000000 added, to
    // each present module; a failed send is only traced.
    Answer(c, nullptr, 0, 0, 0);
    const bool held = Lock();
    for (uint32_t i = 1; i <= 8; ++i)
        if (g_modules[i].present && !g_send(i, c.code | 0x02000000u, nullptr, 0))
            OSTraceMark("BIR MacConstruction send NG");
    Unlock(held);
}

void GroupStart(Command& c)
{
    ErrRec e;
    GRPB_Start(&e);
    Answer(c, nullptr, 0, e.ErrCode, e.SubErrCode);
}

void GroupStop(Command& c)
{
    ErrRec e;
    GRPB_Stop(&e);
    Answer(c, nullptr, 0, e.ErrCode, e.SubErrCode);
}

// The base data step is empty: no data, result 0.
void ReadBaseData(Command& c) { Answer(c, nullptr, 0, 0, 0); }

// The module data notice goes to an empty step; the reply carries the task's record.
void ModuleData(Command& c) { Answer(c, nullptr, 0, c.err->ErrCode, c.err->SubErrCode); }

void FileService(Command& c)
{
    // Static because BIR_BUFFER is large; one task uses it.
    static uint8_t reply[BIR_BUFFER];
    uint32_t n = 0;
    // Only the low 16 bits pick the file command; the result is taken from c.err after the call.
    BIR_FileCommand(c.code & 0xFFFF, c.data, c.length, reply, &n, c.err);
    Answer(c, reply, n, c.err->ErrCode, c.err->SubErrCode);
}

void Unknown(Command& c)
{
    // A command with no reply queue is dropped without an answer.
    if (c.handle.queue != 0) Answer(c, nullptr, 0, BIR_E_UNKNOWN, 0);
}

struct HandlerRow {
    uint16_t first, last;
    void (*run)(Command& c);
};
constexpr HandlerRow kHandlers[] = {
    {0x0021, 0x0021, GetBaseInfo},   {0x0022, 0x0022, RegBaseInfo}, {0x002D, 0x002D, MacConstruction},
    {0x002E, 0x002E, GroupStart},    {0x002F, 0x002F, GroupStop},   {0x0030, 0x0030, ReadBaseData},
    {0x2002, 0x2002, ModuleData},    {0x2004, 0x200D, FileService},
};

void Dispatch(Command& c)
{
    // Rows are tried in order and the first range holding the low 16 bits runs; e.g. 0x00002007
    // falls in 0x2004 to 0x200D and goes to FileService.
    const uint32_t n = c.code & 0xFFFF;
    for (const HandlerRow& r : kHandlers)
        if (n >= r.first && n <= r.last) return r.run(c);
    Unknown(c);
}

}  // namespace

// ---- Entry points -----------------------------------------------------------------------

int BIR_Init(ErrRec* err)
{
    OSTraceMark("BIR_Init start");
    // Fails without an error record to report into.
    if (!err) return 0;
    ErrClear(err);
    uint32_t word = 0;
    if (!ReadMachineIo(MACHINE_IO_READ, 0, 4, &word, err)) return 0;
    // Bits 18 to 20 of the machine word give the base type: 0x100000 is 2, 0x180000 is 3, 0x1C0000
    // is 4, 0x140000 is 5; any other pattern fails the start.
    switch (word & 0x1C0000) {
    case 0x100000: g_baseType = 2; break;
    case 0x180000: g_baseType = 3; break;
    case 0x1C0000: g_baseType = 4; break;
    case 0x140000: g_baseType = 5; break;
    default: return 0;
    }
    for (BirModule& m : g_modules) m = BirModule{};
    std::memset(g_lineInfo, 0, sizeof g_lineInfo);
    std::memset(g_table, 0, sizeof g_table);
    g_idCount = 0;
    BIR_FileReset();
    // The state is cleared before flag 982 and lock 183 are created or reset, so Init must run
    // before BIR_Task or any locked call.
    if (!OSCreateOrClearEventFlag(BIR_FLAG, BIR_FLAG, 1, err, 0)) return 0;
    if (!OSCreateOrResetLockObject(BIR_LOCK_SPARE, BIR_LOCK, err, 0)) return 0;
    ErrClear(err);
    OSTraceMark("BIR_Init end");
    return 1;
}

int BIR_SetModInfo(uint16_t module, uint16_t widthCode, ErrRec* err)
{
    ErrClear(err);
    // Module 0 is accepted and stored in slot 0, but is never sent a logical id.
    if (module > 8) return 0;
    const bool held = Lock();
    BirModule& m = g_modules[module];
    // A module that already has an id from the line table is sent it again when its width code
    // matches the expected code, or is 6 or 7.
    if (module >= 1 && m.logicId != 0 && (widthCode == m.expected || widthCode == 6 || widthCode == 7))
        SendLogicId(module);
    m.number = module;
    m.code = static_cast<uint8_t>(widthCode);
    m.present = 1;
    Unlock(held);
    return 1;
}

int BIR_ReadIOInfo(BirIoInfo* out, ErrRec* err)
{
    ErrClear(err);
    const bool held = Lock();
    out->baseType = static_cast<uint8_t>(g_baseType);
    out->present = 0;
    std::memset(out->codes, 0, sizeof out->codes);
    for (uint32_t i = 1; i <= 8; ++i) {
        if (!g_modules[i].present) continue;
        ++out->present;
        out->codes[i - 1] = g_modules[i].code;
        // A double-width module also takes the next slot, marked LINE_SECOND, and the loop skips
        // that module; e.g. module 3 double fills codes[2] and codes[3], and module 4 is not read.
        if (g_modules[i].code == LINE_DOUBLE && i < 8) out->codes[i++] = LINE_SECOND;
    }
    Unlock(held);
    return 1;
}

// Numbers slots in line order, from 1, under lock 183, writing ids into BIR's copy of the table.
// Direction 2 walks bases last to first and slots last to first. Only codes 1, 2, 6 and 7 get an
// id; others get 0. E.g. direction 1, own base 2, base 1 codes 1,0,2 and base 2 code 6: base 1
// gets ids 1 and 2, base 2 slot 1 gets 3, so module 1 has id 3, expected 6, and the count is 3.
// Always answers 1.
int s_BIR_GenLogicId(const uint8_t* table, uint32_t own, ErrRec* err)
{
    ErrClear(err);
    const bool held = Lock();
    std::memcpy(g_table, table, LINE_TABLE_SIZE);
    LineTable copy(g_table);
    const uint32_t n = copy.Count() < LINE_BASES ? copy.Count() : LINE_BASES;
    const bool down = copy.Direction() == 2;
    uint32_t id = 0;
    for (uint32_t step = 0; step < n; ++step) {
        const uint32_t j = down ? n - step : step + 1;
        BaseEntry e = copy.Entry(j - 1);
        for (uint32_t s = 0; s < LINE_SLOTS; ++s) {
            const uint32_t k = down ? LINE_SLOTS - s : s + 1;
            const uint8_t c = e.Code(k);
            const bool gets = c == 1 || c == 2 || c == 6 || c == 7;
            const uint32_t given = gets ? ++id : 0;
            e.SetId(k, static_cast<uint8_t>(given));
            // Only slots of the own base set the modules' ids and expected codes; module k stands
            // for slot k.
            if (j == own) {
                g_modules[k].logicId = given;
                g_modules[k].expected = given ? c : 0;
            }
        }
    }
    g_idCount = id;
    // Every module with a nonzero id is sent it, present or not.
    for (uint32_t k = 1; k <= 8; ++k)
        if (g_modules[k].logicId) SendLogicId(k);
    LineTable given(const_cast<uint8_t*>(table));
    for (uint32_t i = 0; i < n; ++i)
        if (copy.Entry(i).Type() == 5) {
            copy.Entry(i).Attrs()[0] = given.Entry(i).Attrs()[0];
            copy.Entry(i).Attrs()[1] = given.Entry(i).Attrs()[2];
        }
    Unlock(held);
    return 1;
}

int BIR_SetLogicId(const uint8_t* table, uint32_t own, ErrRec* err)
{
    ErrRec start;
    // The group is started before the ids are made; ids are generated even when that start fails,
    // which then answers 0 with the start's code.
    const int started = GRPB_Start(&start);
    s_BIR_GenLogicId(table, own, err);
    if (!started) {
        ErrSet(err, start.ErrCode, start.SubErrCode);
        return 0;
    }
    uint8_t copy[LINE_TABLE_SIZE];
    const bool held = Lock();
    std::memcpy(copy, g_table, sizeof copy);
    Unlock(held);
    if (!GRPB_SetGroupInfo(copy, err)) return 0;
    // The result is that of stopping the group.
    return GRPB_Stop(err);
}

void BIR_GetLogicIds(uint32_t out[8])
{
    const bool held = Lock();
    // out[0] is module 1.
    for (int i = 0; i < 8; ++i) out[i] = g_modules[i + 1].logicId;
    Unlock(held);
}

int BIR_OnModuleLinkDown(int16_t, uint32_t module, ErrRec* err)
{
    uint32_t bits = 0;
    // A failed acknowledge answers 0 and leaves the module's entry as it was.
    if (!BMCC_AckLinkState(BIR_TRACE, 5, module, &bits, err)) return 0;
    if (module >= 1 && module <= 8) {
        const bool held = Lock();
        // The module is marked absent but keeps its logical id and expected code.
        g_modules[module].number = 0;
        g_modules[module].present = 0;
        g_modules[module].code = 0;
        Unlock(held);
    }
    return 1;
}

// Nothing is stored on disk.
int BIR_ReadStoredBaseInfo(uint8_t*, ErrRec*) { return 0; }

uint32_t BIR_ReadItems(const uint8_t* data, uint32_t size, BirRegistration* out, uint8_t* lineInfo, uint32_t* detail)
{
    *detail = 0;
    ItemWalk w{out, lineInfo, nullptr};
    // Null data is walked as empty and answers 0 with nothing filled.
    return Walk(data, data ? size : 0, false, w, detail);
}

uint32_t BIR_RegisterItems(const uint8_t* data, uint32_t size, BirRegistration* out, uint32_t* detail)
{
    const bool held = Lock();
    const uint32_t code = BIR_ReadItems(data, size, out, g_lineInfo, detail);
    Unlock(held);
    return code;
}

const BirItemRow* BIR_ItemRows(uint32_t* count)
{
    *count = sizeof kItems / sizeof kItems[0];
    return kItems;
}

uint32_t BIR_BaseInfoReply(uint8_t* out)
{
    uint8_t type = static_cast<uint8_t>(g_baseType), n = 0;
    uint8_t codes[LINE_SLOTS] = {};
    // A type-5 base is reported as type 2 with four slots, slots 1 and 3 showing modules 1 and 2;
    // other types report 2 × type slots, e.g. type 4 gives 8.
    if (g_baseType == 5) {
        type = 2;
        n = 4;
        codes[0] = g_modules[1].present ? LINE_TYPE5_SLOT : 0;
        codes[2] = g_modules[2].present ? LINE_TYPE5_SLOT : 0;
    } else {
        n = static_cast<uint8_t>(2 * g_baseType);
        const bool held = Lock();
        for (uint32_t i = 1; i <= n && i <= 8; ++i) codes[i - 1] = g_modules[i].present ? g_modules[i].code : 0;
        Unlock(held);
    }
    if (n > LINE_SLOTS) n = LINE_SLOTS;
    // A 0x30 item whose 16-bit length 7 + n covers a 0x32 type item (4 bytes) and a 0x33 codes
    // item (3 + n); e.g. type 3 gives n 6, length 13 and 17 bytes in all.
    out[0] = 0x30;
    out[1] = 0x01;
    PutLe16(out + 2, static_cast<uint16_t>(7 + n));
    out[4] = 0x32;
    out[5] = 0x00;
    out[6] = 0x01;
    out[7] = type;
    out[8] = 0x33;
    out[9] = 0x00;
    out[10] = n;
    std::memcpy(out + 11, codes, n);
    return 11u + n;
}

BirModule BIR_Module(uint32_t module)
{
    // Module numbers above 8 answer an empty entry.
    if (module > 8) return BirModule{};
    const bool held = Lock();
    const BirModule m = g_modules[module];
    Unlock(held);
    return m;
}
uint32_t BIR_BaseType() { return g_baseType; }

uint32_t BIR_LineCopy(uint8_t* table, uint8_t* lineInfo)
{
    const bool held = Lock();
    // A null pointer skips that copy; the id count is always answered.
    if (table) std::memcpy(table, g_table, LINE_TABLE_SIZE);
    if (lineInfo) std::memcpy(lineInfo, g_lineInfo, BIR_LINE_INFO_SIZE);
    const uint32_t n = g_idCount;
    Unlock(held);
    return n;
}

void BIR_SetSendForTest(BirSendAsync send) { g_send = send ? send : DefaultSend; }

void BIR_Task(uint32_t)
{
    ErrRec err;
    // Registers flag 982 for command group 0x0000; without it no command would arrive, so failure
    // brings the system down.
    if (!COMAPIB_SetEvent(0x0000, BIR_FLAG, &err)) Down(&err, BIR_E_FATAL, 0x0101, "COMAPIB_SetEvent NG %s %d\n", __LINE__);
    static uint8_t buffer[BIR_BUFFER];
    const int16_t flags[] = {BIR_FLAG};
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        if (!OSWaitAnyEvent(BIR_TRACE, 1, flags, OS_NO_TIMEOUT, &which, &value, &err, 0))
            Down(&err, BIR_E_WAIT, 0x0102, "OSWaitAnyEvent NG %s %d\n", __LINE__);
        if (which != static_cast<uint16_t>(BIR_FLAG))
            Down(&err, BIR_E_FATAL, 0x0103, "Event Illeagal %s %d\n", __LINE__);
        // Cleared each time so no bytes of an earlier, longer command remain past the new data.
        std::memset(buffer, 0, sizeof buffer);
        ErrClear(&err);
        int32_t read = 0, remaining = 0;
        ComapiHandle handle;
        if (!COMAPIB_ReadData(value, BIR_BUFFER, buffer, &read, &remaining, &handle, &err))
            Down(&err, BIR_E_FATAL, 0x0104, "COMAPIB_ReadData NG %s %d\n", __LINE__);
        // Data left after one full buffer means the command is larger than BIR_BUFFER: the rest is
        // read and thrown away, a reply queue is answered BIR_E_TOO_BIG, and the command is not
        // dispatched.
        if (remaining > 0) {
            while (remaining > 0)
                if (!COMAPIB_ReadData(value, BIR_BUFFER, buffer, &read, &remaining, &handle, &err))
                    Down(&err, BIR_E_FATAL, 0x0301, nullptr, __LINE__);
            if (handle.queue != 0) {
                ErrRec e;
                COMAPIB_SendData(nullptr, 0, handle.queue, handle.msg, 0, BIR_E_TOO_BIG, 0, &e);
            }
            SysLog("RecvIllCommand %s %d\n", __LINE__);
            continue;
        }
        // The event value is the command code, and the error record reaches the handlers cleared.
        Command c{value, buffer, static_cast<uint32_t>(read), handle, &err};
        Dispatch(c);
    }
}
