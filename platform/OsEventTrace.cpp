// The OS event trace: a ring of binary records in memory.
#include "OsInternal.h"
#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

#include <atomic>
#include <cstring>

using zep::GetLe16;
using zep::GetLe32;
using zep::PutLe16;
using zep::PutLe32;

namespace {

// The ring's size in bytes. Reserve wraps before a record would reach this offset.
constexpr uint32_t kSize = OS_TRACE_BUFFER_SIZE;
constexpr uint32_t kTextLen = 30;

// Record lengths by kind (index = kind); kind 0 marks an empty ring.
constexpr uint32_t kLength[13] = {0, 48, 48, 20, 24, 44, 24, 32, 24, 28, 40, 28, 32};

// OSTraceInit sets both flags together and ClearTrace clears them. Writing and reading need
// enabled; the index needs only initialised.
struct TraceState {
    std::atomic<bool> initialised{false};
    std::atomic<bool> enabled{false};
    // Filled in order by OSTraceRegister with two 16-bit values per entry. Unused entries keep
    // 0xFF bytes.
    uint8_t* index = nullptr;  // entry count × 4 bytes
    int indexCount = 0;
    int registered = 0;
    uint8_t* ring = nullptr;   // kSize bytes
    uint8_t* head = nullptr;   // OS_TRACE_HEAD_SIZE bytes
};

TraceState g;

// Frees the three blocks and zeroes the counts so that OSTraceInit can start again.
void ClearTrace()
{
    g.enabled = false;
    g.initialised = false;
    // The pools' blocks come from the heap; give them back.
    if (g.index) OSFreeMemory(0, g.index, nullptr, 0);
    if (g.ring) OSFreeMemory(0, g.ring, nullptr, 0);
    if (g.head) OSFreeMemory(0, g.head, nullptr, 0);
    g.index = g.ring = g.head = nullptr;
    g.indexCount = g.registered = 0;
}

const bool g_hook = (zep::os::RegisterTableHook(ClearTrace), true);

uint16_t TaskIdOrZero()
{
    int id = zep::os::CurrentTaskId();
    return static_cast<uint16_t>(id < 0 ? 0 : id);
}

// Ring positions kept in the head block.
struct Ring {
    uint32_t F, E, R, W;
    void Load()
    {
        F = GetLe32(g.head + OS_TRACE_HEAD_WRAPPED);
        E = GetLe32(g.head + OS_TRACE_HEAD_END_MARK);
        R = GetLe32(g.head + OS_TRACE_HEAD_OLDEST);
        W = GetLe32(g.head + OS_TRACE_HEAD_WRITE);
    }
    void Store() const
    {
        PutLe32(g.head + OS_TRACE_HEAD_WRAPPED, F);
        PutLe32(g.head + OS_TRACE_HEAD_END_MARK, E);
        PutLe32(g.head + OS_TRACE_HEAD_OLDEST, R);
        PutLe32(g.head + OS_TRACE_HEAD_WRITE, W);
    }
};

// The ring rule: the position for a record of L bytes (Algorithms, Reserve).
// B, the buffer start, is offset 0.
uint32_t Reserve(Ring& r, uint32_t L)
{
    bool wrappedNow = false;
    if (r.W + L >= kSize) {
        r.E = r.W;
        if (r.W <= r.R) r.R = 0;
        r.F = 1;
        r.W = 0;
        wrappedNow = true;
    }
    // Without wrapped data, the valid records run from 0 to W and the end mark follows W.
    if (r.F == 0) {
        r.E = r.W;
        return r.W;
    }
    if (r.R < r.W) return r.W;
    bool reachedEnd = false;
    // Drops oldest records one by one until the new record of L bytes fits in front of R, or until
    // R reaches the end mark.
    while (r.R < r.W + L) {
        if (r.R >= r.E) {
            reachedEnd = true;
            break;
        }
        uint32_t len = OSTraceRecordLength(GetLe16(g.ring + r.R));
        // A length of 0 means R is not at a record start. The ring is emptied, and the lost
        // counter is incremented, stopping at its maximum.
        if (len == 0) {
            r.W = r.R = r.E = 0;
            PutLe16(g.ring, 0);
            r.F = 0;
            uint32_t lost = GetLe32(g.head + OS_TRACE_HEAD_LOST);
            if (lost != 0xFFFFFFFFu) PutLe32(g.head + OS_TRACE_HEAD_LOST, lost + 1);
            return 0;
        }
        r.R += len;
    }
    // Once the skipping reaches the end mark, the oldest record is back at 0. If this call did not
    // wrap, no wrapped data is left, so F is cleared and E follows W.
    if (reachedEnd || r.R == r.E) {
        r.R = 0;
        if (!wrappedNow) {
            r.F = 0;
            r.E = r.W;
        }
    }
    return r.W;
}

struct Sem2 {
    bool held;
    // held is false when the semaphore cannot be taken; callers then quietly do nothing.
    Sem2() : held(zep::os::LockObjectUnstoppable(OS_SEM_EVENTTRACE, OS_NO_TIMEOUT) == 0) {}
    ~Sem2()
    {
        if (held) zep::os::UnlockObject(OS_SEM_EVENTTRACE);
    }
};

// Writes one record of a kind; fill writes the fields behind the common head.
template <class Fill>
void WriteRecord(uint16_t kind, Fill fill)
{
    // Every record starts with its kind at 0, zero at 2, and the system time low and high at 4 and
    // 8. fill writes from offset 12, and W moves past the record only after that.
    Sem2 lock;
    if (!lock.held || !g.enabled) return;
    uint32_t lo = 0, hi = 0;
    OSReadSystemTime(&lo, &hi);
    const uint32_t L = kLength[kind];
    Ring r;
    r.Load();
    uint32_t pos = Reserve(r, L);
    uint8_t* rec = g.ring + pos;
    PutLe16(rec, kind);
    PutLe16(rec + 2, 0);
    PutLe32(rec + 4, lo);
    PutLe32(rec + 8, hi);
    fill(rec);
    r.W = pos + L;
    r.Store();
}

// A text field: the text up to its end, at most n bytes, zeros behind.
void PutText(uint8_t* p, const char* text, size_t n)
{
    // A null text gives all zeros. A text of n bytes or more is copied without a terminating zero.
    size_t i = 0;
    if (text)
        for (; i < n && text[i]; ++i) p[i] = static_cast<uint8_t>(text[i]);
    for (; i < n; ++i) p[i] = 0;
}

void WriteText(uint16_t kind, uint16_t id, const char* text, uint16_t id2)
{
    uint16_t task = TaskIdOrZero();
    // id at 12, 30 text bytes at 14, id2 at 44 and task at 46: 48 bytes, the length of kinds 1 and
    // 2.
    WriteRecord(kind, [&](uint8_t* p) {
        PutLe16(p + 12, id);
        PutText(p + 14, text, kTextLen);
        PutLe16(p + 44, id2);
        PutLe16(p + 46, task);
    });
}

// Kinds with an id at 12, values from 16 on and the task id behind them.
void WriteValues(uint16_t kind, uint16_t id, const uint32_t* v, int n)
{
    uint16_t task = TaskIdOrZero();
    // With n = 2 the values go to 16 and 20 and the task id to 24.
    WriteRecord(kind, [&](uint8_t* p) {
        PutLe16(p + 12, id);
        for (int i = 0; i < n; ++i) PutLe32(p + 16 + 4 * i, v[i]);
        PutLe16(p + 16 + 4 * n, task);
    });
}

}  // namespace

// Kind 0 and any kind above 12 give 0, which Reserve and OSTraceReadRecord take as no record.
uint32_t OSTraceRecordLength(uint32_t kind) { return kind <= 12 ? kLength[kind] : 0; }

// Returns 1 once the trace runs. It returns 0 for the checker, when already started, for a
// negative count, or when a pool or block cannot be had.
int OSTraceInit(int16_t entries)
{
    (void)g_hook;
    if (PlatformIsChecker()) return 0;  // the checker has no OS event trace
    if (g.initialised || g.enabled || entries < 0) return 0;
    uint16_t pool = 0;
    void* index = nullptr;
    const uint32_t n = static_cast<uint32_t>(entries);
    if (!OSCreateMemPool(n * 4 + 16, OS_TRACE_INDEX_POOL_ADDRESS, &pool, nullptr, 0) ||
        !OSAllocMemory(pool, n * 4, &index, nullptr, 0))
        return 0;
    if (g.index) OSFreeMemory(0, g.index, nullptr, 0);  // of an earlier start that failed
    g.index = static_cast<uint8_t*>(index);
    g.indexCount = entries;
    // 0xFF bytes mark entries that are not registered, read back as 0xFFFFFFFF.
    std::memset(g.index, 0xFF, n * 4);
    void* ring = nullptr;
    void* head = nullptr;
    if (!OSCreateMemPool(kSize, 0, &pool, nullptr, 0) ||
        !OSAllocMemory(pool, kSize, &ring, nullptr, 0))
        return 0;
    if (!OSAllocMemory(pool, OS_TRACE_HEAD_SIZE, &head, nullptr, 0)) {
        OSFreeMemory(pool, ring, nullptr, 0);
        return 0;
    }
    // The heap's blocks are aligned already: the buffer start needs no moving.
    g.ring = static_cast<uint8_t*>(ring);
    g.head = static_cast<uint8_t*>(head);
    std::memset(g.head, 0, OS_TRACE_HEAD_SIZE);
    // All positions at 0 with kind 0 at the ring start mean an empty ring.
    Ring r{0, 0, 0, 0};
    r.Store();
    PutLe16(g.ring, 0);
    PutLe32(g.head + OS_TRACE_HEAD_HEAD_SIZE, OS_TRACE_HEAD_SIZE);
    PutLe32(g.head + OS_TRACE_HEAD_VERSION, 0x20010);
    PutLe32(g.head + OS_TRACE_HEAD_BUF_SIZE, kSize);
    g.registered = 0;
    g.initialised = true;
    g.enabled = true;
    return 1;
}

void OSTraceMark(const char* text)
{
    uint16_t task = TaskIdOrZero();
    // Text at 12 and task at 42: 44 bytes, the length of kind 5.
    WriteRecord(5, [&](uint8_t* p) {
        PutText(p + 12, text, kTextLen);
        PutLe16(p + 42, task);
    });
}

void OSTraceLogValue(uint16_t id, uint32_t value) { WriteValues(8, id, &value, 1); }

void OSTraceLogPair(uint16_t id, uint32_t value1, uint32_t value2)
{
    const uint32_t v[2] = {value1, value2};
    WriteValues(11, id, v, 2);
}

void OSTraceFlagSet(uint16_t module, uint16_t flagId, uint16_t task)
{
    // Module, flag and task at 12, 14 and 16, inside the 20 bytes of kind 3.
    WriteRecord(3, [&](uint8_t* p) {
        PutLe16(p + 12, module);
        PutLe16(p + 14, flagId);
        PutLe16(p + 16, task);
    });
}

void OSTraceFlagRelease(uint16_t waiterModule, uint16_t flagId, uint16_t setterModule,
                        uint16_t waiterTask, uint16_t setterTask)
{
    // Five 16-bit fields from 12 to 21, inside the 24 bytes of kind 4.
    WriteRecord(4, [&](uint8_t* p) {
        PutLe16(p + 12, waiterModule);
        PutLe16(p + 14, flagId);
        PutLe16(p + 16, setterModule);
        PutLe16(p + 18, waiterTask);
        PutLe16(p + 20, setterTask);
    });
}

void OSTraceText1(uint16_t id, const char* text, uint16_t id2) { WriteText(1, id, text, id2); }
void OSTraceText2(uint16_t id, const char* text, uint16_t id2) { WriteText(2, id, text, id2); }
void OSTraceValue6(uint16_t id, uint32_t value) { WriteValues(6, id, &value, 1); }

void OSTraceValues7(uint16_t id, uint32_t v1, uint32_t v2)
{
    const uint32_t v[2] = {v1, v2};
    WriteValues(7, id, v, 2);
}

void OSTraceValues9(uint16_t id, uint32_t v1, uint32_t v2)
{
    const uint32_t v[2] = {v1, v2};
    WriteValues(9, id, v, 2);
}

void OSTraceValues10(uint16_t id, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4)
{
    const uint32_t v[4] = {v1, v2, v3, v4};
    WriteValues(10, id, v, 4);
}

void OSTraceValues12(uint16_t id, uint32_t v1, uint32_t v2, uint32_t v3)
{
    const uint32_t v[3] = {v1, v2, v3};
    WriteValues(12, id, v, 3);
}

void OSTraceSetHeadText(OSTraceHeadText field, const char* text)
{
    struct Field {
        uint32_t offset, length;
    };
    static constexpr Field kFields[] = {{28, 16}, {48, 52}, {100, 12}, {116, 64}, {180, 16}};
    if (field < 0 || field >= static_cast<int>(sizeof kFields / sizeof kFields[0]) || !text)
        return;
    Sem2 lock;
    if (!lock.held || !g.enabled) return;
    // strncpy pads a shorter text with zeros and leaves a text that fills the field without a
    // terminating zero.
    std::strncpy(reinterpret_cast<char*>(g.head + kFields[field].offset), text,
                 kFields[field].length);
}

void OSTraceSetHeadNumber(int which, uint16_t value)
{
    if (which != 0 && which != 1) return;
    Sem2 lock;
    if (!lock.held || !g.enabled) return;
    // which 0 writes at 112 and which 1 at 114.
    PutLe16(g.head + 112 + 2 * which, value);
}

int OSTraceRegister(uint16_t first, uint16_t second)
{
    Sem2 lock;
    // Entries are handed out in order until indexCount; this needs initialised but not enabled.
    if (!lock.held || !g.initialised || g.registered >= g.indexCount) return 0;
    uint8_t* e = g.index + 4 * g.registered++;
    PutLe16(e, first);
    PutLe16(e + 2, second);
    return 1;
}

// Consumes the oldest record and copies at most size bytes of it. It returns the full length so a
// caller can see a cut copy, and 0 when the ring is empty or the trace is off. A null out just
// drops the record.
uint32_t OSTraceReadRecord(uint8_t* out, uint32_t size)
{
    Sem2 lock;
    if (!lock.held || !g.enabled) return 0;
    Ring r;
    r.Load();
    // Port: going back to the start ends the wrapped state, so that "F clear
    // and R = W" keeps meaning an empty ring.
    if (r.F && r.R >= r.E) {
        r.R = 0;
        r.F = 0;
    }
    if (!r.F && r.R == r.W) {
        r.Store();
        return 0;
    }
    uint32_t len = OSTraceRecordLength(GetLe16(g.ring + r.R));
    // An unknown kind at R consumes nothing; the positions are stored as they were.
    if (len == 0) {
        r.Store();
        return 0;
    }
    if (out) std::memcpy(out, g.ring + r.R, len < size ? len : size);
    r.R += len;
    if (r.F && r.R >= r.E) {
        r.R = 0;
        r.F = 0;
    }
    r.Store();
    return len;
}

bool OSTraceIsEnabled() { return g.enabled; }
// These return pointers taken without semaphore 2, so the bytes may change while being read.
const uint8_t* OSTraceHead() { return g.enabled ? g.head : nullptr; }
const uint8_t* OSTraceBuffer() { return g.enabled ? g.ring : nullptr; }

uint32_t OSTraceIndexEntry(int i)
{
    // Out-of-range or never-registered entries both read as 0xFFFFFFFF.
    if (!g.initialised || i < 0 || i >= g.indexCount) return 0xFFFFFFFFu;
    return GetLe32(g.index + 4 * i);
}
