// The communication trace and the syslog.
#include "OsInternal.h"
#include "zep/ByteOrder.h"
#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

using zep::PutLe16;
using zep::PutLe32;

namespace {

// Each trace, syslog, clear, switch and command call waits at most 20000 ms for its semaphore and
// otherwise does nothing.
constexpr uint32_t kLockMs = 20000;
// Size of g_text and the limit Text keeps to.
constexpr size_t kTextBuffer = 1024;
// TRS_Init copies these 15 characters into the start of each trace buffer head and zeroes byte 15.
constexpr const char kTraceStart[] = "<<TRACE START>>";

// Indexed by module trace number 1 to TRS_MODULES; entry 0 is empty, and names are padded to 8
// characters so the text columns line up.
constexpr const char* kNames[TRS_MODULES + 1] = {
    "",         "BMCP_B  ", "BMCC_B  ", "KDM     ", "KUM     ", "KNCPC   ", "COMC_CMD",
    "COMC_CTL", "COMC_MOI", "COMP    ", "COMAPI_B", "INIT_AP ", "CAPI_APB", "BIR_AP  ",
    "BMCP_M  ", "BMCC_M  ", "COMAPI_M", "JOBAPI  ", "LINEAPI ", "MOI     ", "CAPI_APM",
    "BIM     ", "BASEFILE", "GROUPAPB", "GROUPAPM",
};

// Set by SetMode to 0 off, 1 on or 2 disp; the writers here only test for zero.
std::atomic<uint8_t> g_traceMode{0};
std::atomic<uint8_t> g_sysLogMode{0};
// Test hook: null selects RealClock.
std::atomic<TrsClock> g_clock{nullptr};

// Guarded by semaphore 171.
uint8_t g_trace[2][TRS_TRACE_BUFFER_SIZE];
// Which of the two trace buffers takes records; it flips when g_index reaches g_limit.
int g_buffer = 0;
// Slot the next trace record goes into.
uint32_t g_index = 0;
uint32_t g_limit = TRS_TRACE_RECORD_LIMIT;
// Shared text of TRS_WriteLogTrace, so it is used only under semaphore 171.
char g_text[kTextBuffer];
// Guarded by semaphore 172 (and cleared under 171 by TRS_ClearBuffer).
uint8_t g_sysLog[TRS_SYSLOG_BUFFER_SIZE];
// Start of the next syslog entry in g_sysLog.
uint32_t g_sysLogOffset = 0;

// Table hook: resets modes, buffers and positions, but leaves g_limit and g_clock as they are.
void ClearState()
{
    g_traceMode = 0;
    g_sysLogMode = 0;
    std::memset(g_trace, 0, sizeof g_trace);
    std::memset(g_sysLog, 0, sizeof g_sysLog);
    g_buffer = 0;
    g_index = 0;
    g_sysLogOffset = 0;
}

const bool g_hook = (zep::os::RegisterTableHook(ClearState), true);

// value comes from the monotonic millisecond clock, its high word dropped, while the date comes
// from the wall clock.
void RealClock(uint32_t* value, std::tm* local)
{
    uint32_t hi = 0;
    OSReadSystemTime(value, &hi);
    std::time_t now = std::time(nullptr);
    localtime_r(&now, local);
}

// The tm is zeroed first, so a test clock that fills only some fields leaves the rest 0.
void ReadClock(uint32_t* value, std::tm* local)
{
    *local = std::tm{};
    if (TrsClock c = g_clock.load())
        c(value, local);
    else
        RealClock(value, local);
}

bool InRange(int module) { return module >= 1 && module <= TRS_MODULES; }

// Modules 1, 2, 14 and 15 (BMCP_B, BMCC_B, BMCP_M, BMCC_M) get the link-frame slot layout and
// dump.
bool IsLinkModule(int module) { return module == 1 || module == 2 || module == 14 || module == 15; }

// A negative id from CurrentTaskId is recorded as 0.
uint16_t TaskIdOrZero()
{
    int id = zep::os::CurrentTaskId();
    return static_cast<uint16_t>(id < 0 ? 0 : id);
}

// A numbered semaphore held for a scope; held() false when not had in time.
class Lock {
public:
    // Held only when OSLockObject answers 1; no error record is passed, so the cause of a failure
    // is not kept.
    Lock(int16_t id, uint32_t ms) : id_(id) { held_ = OSLockObject(id, ms, nullptr, 0) == 1; }
    ~Lock()
    {
        if (held_) OSUnlockObject(id_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    int16_t id_;
    bool held_;
};

// Buffer head layout: bytes 0-15 marker, 16-17 year little-endian, 18 month, 19 day, 20-22 hour,
// minute, second, 23 zero, 24-27 clock value; e.g. 2024-03-05 puts E8 07, 03, 05 at 16 to 19.
void WriteHead(uint8_t* buf, uint32_t value, const std::tm& t)
{
    PutLe16(buf + 16, static_cast<uint16_t>(t.tm_year + 1900));
    buf[18] = static_cast<uint8_t>(t.tm_mon + 1);
    buf[19] = static_cast<uint8_t>(t.tm_mday);
    buf[20] = static_cast<uint8_t>(t.tm_hour);
    buf[21] = static_cast<uint8_t>(t.tm_min);
    buf[22] = static_cast<uint8_t>(t.tm_sec);
    buf[23] = 0;
    PutLe32(buf + 24, value);
}

uint8_t* Slot(int buffer, uint32_t index)
{
    // Slot 0 starts right after the head; callers keep index below g_limit.
    return g_trace[buffer] + TRS_TRACE_HEAD_SIZE + index * TRS_TRACE_SLOT_SIZE;
}

// Fills slot bytes 8 to 23 with 0xFF; written into the slot after each new record, so the newest
// record is always followed by it.
void MarkEnd(uint8_t* slot) { std::memset(slot + 8, 0xFF, 16); }

// Appends to a text buffer of kTextBuffer bytes.
class Text {
public:
    explicit Text(char* buf) : buf_(buf) { buf_[0] = '\0'; }
    void Add(const char* format, ...) ZEP_PRINTF_FORMAT(2, 3)
    {
        // Once 1023 characters are held, further Add calls do nothing.
        if (len_ >= kTextBuffer - 1) return;
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(buf_ + len_, kTextBuffer - len_, format, ap);
        va_end(ap);
        // vsnprintf reports the length it would have written, so len_ is clamped to 1023 on
        // truncation; negative results are ignored.
        if (n > 0) len_ = std::min(kTextBuffer - 1, len_ + static_cast<size_t>(n));
    }
    // Hex dump: up to 16 bytes a line, "XX" separated by one blank.
    void Dump(const uint8_t* p, size_t n)
    {
        // Example: n = 40 gives lines of 16, 16 and 8 bytes.
        for (size_t off = 0; off < n; off += 16) {
            const size_t line = std::min<size_t>(16, n - off);
            for (size_t i = 0; i < line; ++i) Add(i ? " %02X" : "%02X", p[off + i]);
            Add("\r\n");
        }
    }
    const char* c_str() const { return buf_; }

private:
    char* buf_;
    size_t len_ = 0;
};

// Opens and closes the file on each call; a failed fopen drops the text without a report.
void AppendToFile(const char* name, const char* a, const char* b = nullptr)
{
    if (std::FILE* f = std::fopen(name, "a")) {
        std::fputs(a, f);
        if (b) std::fputs(b, f);
        std::fclose(f);
    }
}

// Option handlers of "trs": the word after the option; 1 when it was used.
int SetMode(std::atomic<uint8_t>& mode, const char* const* texts, int argc,
            const char* const argv[])
{
    // The keyword's index becomes the mode: "off" 0, "on" 1, "disp" 2; words are lowered first,
    // and an unknown word returns 0, leaving the mode unchanged and printing nothing.
    static constexpr const char* kKeywords[3] = {"off", "on", "disp"};
    if (argc < 1 || !argv[0]) return 0;
    std::string word = argv[0];
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int k = 0; k < 3; ++k)
        if (word == kKeywords[k]) {
            mode = static_cast<uint8_t>(k);
            CMM_ConsolePrintf("%s", texts[k]);
            return 1;
        }
    return 0;
}

int TraceOption(int argc, const char* const argv[])
{
    static constexpr const char* kTexts[3] = {"trace : OFF\r\n", "trace : ON \r\n",
                                              "trace : ON (disp)\r\n"};
    return SetMode(g_traceMode, kTexts, argc, argv);
}

int SysLogOption(int argc, const char* const argv[])
{
    static constexpr const char* kTexts[3] = {"syslog : OFF\r\n", "syslog : ON \r\n",
                                              "syslog : ON (disp)\r\n"};
    return SetMode(g_sysLogMode, kTexts, argc, argv);
}

}  // namespace

// Out-of-range numbers give "".
const char* TRS_ModuleName(int module) { return InRange(module) ? kNames[module] : ""; }

void TRS_Init()
{
    (void)g_hook;
    g_traceMode = 0;
    g_sysLogMode = 0;
    // The checker creates or resets both semaphores, so a repeated module start keeps them.
    if (PlatformIsChecker()) {  // a repeated module start keeps the semaphores
        OSCreateOrResetLockObject(OS_SEM_COMMTRACE, OS_SEM_COMMTRACE, nullptr, 1);
        OSCreateOrResetLockObject(OS_SEM_SYSLOG, OS_SEM_SYSLOG, nullptr, 1);
    } else {
        OSCreateLockObject(OS_SEM_COMMTRACE, OS_SEM_COMMTRACE, nullptr, 1);
        OSCreateLockObject(OS_SEM_SYSLOG, OS_SEM_SYSLOG, nullptr, 1);
    }
    uint32_t value = 0;
    std::tm t{};
    ReadClock(&value, &t);
    // Both buffers get the marker and the same start time.
    for (auto& buf : g_trace) {
        std::memcpy(buf, kTraceStart, 15);
        buf[15] = 0;
        WriteHead(buf, value, t);
    }
    g_limit = TRS_TRACE_RECORD_LIMIT;
    g_buffer = 0;
    g_index = 0;
    g_sysLogOffset = 0;
}

void TRS_WriteLogTrace(int16_t module, int16_t direction, MsgBlock* block)
{
    // Checked before the semaphore is taken, so a disabled trace costs no locking.
    if (g_traceMode == 0) return;
    Lock lock(OS_SEM_COMMTRACE, kLockMs);
    if (!lock.held()) return;

    uint32_t value = 0;
    std::tm t{};
    ReadClock(&value, &t);
    // Rewritten on each record, so a buffer's head carries the time of its latest record.
    WriteHead(g_trace[g_buffer], value, t);

    const uint16_t task = TaskIdOrZero();
    // Slot layout: bytes 0-3 clock value, 4-5 module or task id, 6-7 direction, then header bytes
    // and data.
    uint8_t* slot = Slot(g_buffer, g_index);
    PutLe32(slot, value);
    PutLe16(slot + 4, InRange(module) ? static_cast<uint16_t>(module) : task);
    PutLe16(slot + 6, static_cast<uint16_t>(direction));

    bool senderNamed = false;
    if (block) {
        senderNamed = InRange(block->id_send_mod);
        // The caller's block is changed: an unnamed sender becomes the current task id.
        if (!senderNamed) block->id_send_mod = static_cast<int16_t>(task);
    }
    // The block in its 32-bit layout: the 64-byte header image and the data.
    uint8_t image[CMM_WIRE_HEADER_SIZE] = {};
    // Zeros read in place of data when no block is given.
    static const uint8_t kNoData[CMM_SMALL_DATA] = {};
    const uint8_t* data = kNoData;
    if (block) {
        CMM_HeaderImage32(block, image);
        data = block->Data();
    } else {
        // Without a block the image is zero except offset 24, the id_send_mod position, which
        // holds the task id.
        PutLe16(image + 24, task);
    }
    const bool link = IsLinkModule(module);
    // Both layouts fill slot bytes 8 to 127: link modules keep image bytes 8-63 and 64 data bytes,
    // others image bytes 8-31 and 96 data bytes.
    if (link) {
        std::memcpy(slot + 8, image + 8, 56);
        std::memcpy(slot + 64, data, 64);
    } else {
        std::memcpy(slot + 8, image + 8, 24);
        std::memcpy(slot + 32, data, 96);
    }

    Text text(g_text);
    // Example: value 12345 prints "[0000012345(msec)]".
    text.Add("[%010lu(msec)]", static_cast<unsigned long>(value));
    if (InRange(module))
        text.Add("%s ", kNames[module]);
    else
        text.Add("0x%04x  ", static_cast<unsigned>(task));
    // Direction 1 prints "<- ", any other value "Recv From ".
    text.Add("%s ", direction == 1 ? "<- " : "Recv From ");
    // senderNamed was taken before the overwrite above, so a named sender prints by name and any
    // other as the task id.
    if (block && senderNamed)
        text.Add("%s]\r\n", kNames[block->id_send_mod]);
    else
        text.Add("0x%04x ]\r\n", static_cast<unsigned>(task));
    if (block) {
        text.Add("pst_next = 0x%08lX\r\n", static_cast<unsigned long>(CMM_Addr32(block->pst_next)));
        text.Add("pst_data = 0x%08lX, us_size = %u\r\n",
                 static_cast<unsigned long>(CMM_Addr32(block->pst_data)),
                 static_cast<unsigned>(block->us_size));
        text.Add("id_get_task = 0x%04X, us_use = %d\r\n",
                 static_cast<unsigned>(static_cast<int>(block->id_get_task)),
                 static_cast<int>(block->us_use));
        text.Add("us_poolNo = %d\r\n", static_cast<int>(block->us_poolNo));
        text.Add("id_send_evt = %d\r\n", static_cast<int>(block->id_send_evt));
        text.Add("us_msg_kind = %u, us_msg_type = %u\r\n", static_cast<unsigned>(block->us_msg_kind),
                 static_cast<unsigned>(block->us_msg_type));
        if (link) {
            // Link modules dump the 32-byte header area and the first 40 data bytes; others dump
            // 96 data bytes.
            text.Dump(block->msg_header, CMM_HDR_AREA_SIZE);
            text.Dump(data, 40);
        } else {
            text.Dump(data, 96);
        }
    }
    AppendToFile(TRS_LOGTRACE_FILE, text.c_str());

    // Example with g_limit 100: after a record in slot 99 the index reaches 100, the other buffer
    // becomes current from slot 0, and its older records past slot 0 stay until overwritten.
    if (++g_index < g_limit) {
        MarkEnd(Slot(g_buffer, g_index));
    } else {
        g_buffer ^= 1;
        g_index = 0;
        MarkEnd(Slot(g_buffer, 0));
    }
}

void TRS_WriteSysLog(int16_t module, const char* text)
{
    // A null text is ignored.
    if (g_sysLogMode == 0 || !text) return;
    Lock lock(OS_SEM_SYSLOG, kLockMs);
    if (!lock.held()) return;

    uint32_t value = 0;
    std::tm t{};
    ReadClock(&value, &t);
    char mon[12], day[12], hour[12], min[12], sec[12];
    std::snprintf(mon, sizeof mon, "%02d", t.tm_mon + 1);
    std::snprintf(day, sizeof day, "%02d", t.tm_mday);
    std::snprintf(hour, sizeof hour, "%02d", t.tm_hour);
    std::snprintf(min, sizeof min, "%02d", t.tm_min);
    std::snprintf(sec, sizeof sec, "%02d", t.tm_sec);
    char head[128];
    // Example: module 3 at 2024-03-05 09:07:02 with value 0x1A2B gives "\n[KDM     ] 2024/03/05
    // 09:07:02<x00001a2bmsec> ".
    std::snprintf(head, sizeof head, "\n[%s] %04d/%s/%s %s:%s:%s<x%08lxmsec> ",
                  TRS_ModuleName(module), t.tm_year + 1900, mon, day, hour, min, sec,
                  static_cast<unsigned long>(value));
    const size_t hl = std::strlen(head);
    const size_t tl = std::strlen(text);
    // An entry that does not fit behind the last one restarts at offset 0 over the oldest entries;
    // the next check then skips an entry too long even for an empty buffer, which still reaches
    // the file.
    if (g_sysLogOffset + hl + tl + 5 > TRS_SYSLOG_BUFFER_SIZE - 1) g_sysLogOffset = 0;
    if (g_sysLogOffset + hl + tl + 5 < TRS_SYSLOG_BUFFER_SIZE) {
        uint8_t* p = g_sysLog + g_sysLogOffset;
        std::memcpy(p, head, hl);
        std::memcpy(p + hl, text, tl);
        // The offset advances past the text but not the marker, so the next entry overwrites
        // "FFFF" and only the newest entry is followed by it.
        std::memcpy(p + hl + tl, "FFFF", 4);
        g_sysLogOffset += static_cast<uint32_t>(hl + tl);
    }
    // The file gets every entry, including one skipped in the buffer.
    AppendToFile(TRS_SYSLOG_FILE, head, text);
}

int TRS_ClearBuffer()
{
    Lock lock(OS_SEM_COMMTRACE, kLockMs);
    if (!lock.held()) return 0;
    // Only the slots are cleared; the heads keep their marker and time.
    for (auto& buf : g_trace)
        std::memset(buf + TRS_TRACE_HEAD_SIZE, 0, TRS_TRACE_BUFFER_SIZE - TRS_TRACE_HEAD_SIZE);
    std::memset(g_sysLog, 0, sizeof g_sysLog);
    g_buffer = 0;
    g_index = 0;
    g_sysLogOffset = 0;
    return 1;
}

int TRS_SwitchFiles(int operation)
{
    // The checker gets 0 and nothing changes.
    if (PlatformIsChecker()) return 0;  // base process only
    Lock lock(OS_SEM_COMMTRACE, kLockMs);
    if (!lock.held()) return 0;
    // 0 and 1 switch the trace, 10 and 11 the syslog; switching on deletes the old file so it
    // restarts empty, and any other value changes nothing but still returns 1.
    switch (operation) {
    case 0: g_traceMode = 0; break;
    case 1:
        g_traceMode = 1;
        std::remove(TRS_LOGTRACE_FILE);
        break;
    case 10: g_sysLogMode = 0; break;
    case 11:
        g_sysLogMode = 1;
        std::remove(TRS_SYSLOG_FILE);
        break;
    default: break;
    }
    return 1;
}

int TRS_Command(int argc, const char* const argv[])
{
    // Semaphore 171 is held for the whole command, console output included.
    Lock lock(OS_SEM_COMMTRACE, kLockMs);
    if (!lock.held() || argc < 2 || !argv) return 0;
    // argv[0] is skipped; a recognized option also consumes the word after it, anything else
    // advances by one. Example: "trs -o on -so disp" sets trace 1 and syslog 2.
    for (int i = 1; i < argc;) {
        std::string word = argv[i] ? argv[i] : "";
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int used = 0;
        if (word == "-o")
            used = TraceOption(argc - i - 1, argv + i + 1);
        else if (word == "-so")
            used = SysLogOption(argc - i - 1, argv + i + 1);
        i += 1 + used;
    }
    // The result is 0 whether or not an option was applied.
    return 0;
}

uint8_t TRS_TraceMode() { return g_traceMode; }
uint8_t TRS_SysLogMode() { return g_sysLogMode; }
// Any index other than 0 or 1 gives null.
const uint8_t* TRS_TraceBuffer(int which) { return which == 0 || which == 1 ? g_trace[which] : nullptr; }
int TRS_CurrentBuffer() { return g_buffer; }
uint32_t TRS_RecordIndex() { return g_index; }
const uint8_t* TRS_SysLogBuffer() { return g_sysLog; }
uint32_t TRS_SysLogOffset() { return g_sysLogOffset; }
// Null restores the real clock.
void TRS_SetClockForTest(TrsClock clock) { g_clock.store(clock); }
