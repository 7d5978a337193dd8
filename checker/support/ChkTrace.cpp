// Checker trace.
#include "ChkTrace.h"
#include "TraceText.h"

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "win/Win.h"
#include "zep/KlOsInterface.h"

namespace {

// The memory list grows by this many entries each time it is full, instead of by the vector's own
// growth.
constexpr size_t kGrowBy = 20000;

// The mode bits, the lines held while the file bit is clear, the open trace file, and the start
// and end times of the nine ChkTraceTime slots.
struct TraceState {
    uint32_t mode = 0;
    std::vector<std::string> memory;
    std::FILE* file = nullptr;
    std::chrono::steady_clock::time_point slotStart[9];
    std::chrono::steady_clock::time_point slotEnd[9];
};

TraceState& S()
{
    // A function-local static built on first use, so calls made at any point of loading reach the
    // same state.
    static TraceState* s = new TraceState;  // kept to the end: unloading still traces
    return *s;
}

// Stores the line whatever the mode is; the callers decide whether it is kept.
void Append(std::string line)
{
    auto& mem = S().memory;
    if (mem.size() == mem.capacity()) mem.reserve(mem.capacity() + kGrowBy);
    mem.push_back(std::move(line));
}

std::string TimeStamp()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // The milliseconds are the epoch count modulo 1000, and the rest is local time, for example
    // "09:05:03.042".
    unsigned ms = static_cast<unsigned>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm t{};
    localtime_r(&secs, &t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03u", t.tm_hour, t.tm_min, t.tm_sec, ms);
    return buf;
}

// Writes a finished line (with its line feed) to the file or the memory list.
void Emit(const std::string& line)
{
    TraceState& s = S();
    // In file mode with no open file the line is dropped; it is not kept in memory.
    if (s.mode & CHKTRACE_MODE_FILE) {
        if (s.file) {
            std::fputs(line.c_str(), s.file);
            std::fflush(s.file);
        }
    } else {
        Append(line);
    }
}

bool On() { return (S().mode & CHKTRACE_MODE_ON) != 0; }

// T, two blanks, body, line feed.
void Line(const std::string& body)
{
    // Nothing is built or stored while the on bit is clear.
    if (On()) Emit(TimeStamp() + "  " + body + "\n");
}

std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* fmt, ...)
{
    // Output longer than 511 characters is cut.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string T(const char* text) { return text ? text : ""; }
// Width 9 with three decimals: 1.5 becomes "    1.500".
std::string D(double v) { return Fmt("%9.3f", v); }
std::string I(int32_t v) { return Fmt("%" PRId32, v); }
std::string U(uint32_t v) { return Fmt("%" PRIu32, v); }

void FreeMemory()
{
    // Swapping with an empty vector also releases the capacity, which clear would keep.
    std::vector<std::string>().swap(S().memory);
}

// Install folder + "/Client/Data/", or "./".
std::string TraceFolder()
{
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) return "./";
    // Unlike the mode-file lookup, there is no default folder here: a missing Install key or a
    // folder that does not exist falls back to the current directory.
    std::string install = win::GetProfileString("SETUP", "Install", "", windir + "/kelonc.ini");
    if (install.size() > 255) install.resize(255);
    if (install.empty()) return "./";
    std::string folder = win::MapPath(install + "/Client/Data");
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "./";
    return folder + "/";
}

void OpenChkTraceFile()
{
    TraceState& s = S();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    std::string folder = TraceFolder();
    auto name = [&](int n) { return folder + "ZepChkTrace" + Fmt("%02d", n) + ".log"; };
    // Keeps five files: 04 is deleted, 03 to 00 each move up one number, and a new 00 is opened.
    // Failed removes or renames are ignored, and a failed open leaves the file null, so lines in
    // file mode are dropped.
    std::remove(name(4).c_str());
    for (int n = 3; n >= 0; --n) std::rename(name(n).c_str(), name(n + 1).c_str());
    s.file = std::fopen(name(0).c_str(), "w");
}

void WriteMemoryToFile()
{
    TraceState& s = S();
    if (!s.file) return;
    // Lines are written as stored; nothing is added between them.
    for (const std::string& l : s.memory) std::fputs(l.c_str(), s.file);
    std::fflush(s.file);
}

void Block(const std::vector<std::string>& lines)
{
    // Each line gets its own time stamp, and the whole block is dropped while the trace is off.
    for (const std::string& l : lines) Line(l);
}

// Place 1 cut to its bare name: the text behind the last backslash (or slash), without
// its last extension, at most 29 characters when it has 30 or more.
std::string ShortPlace(const char* place)
{
    // Scanning from the end, the last '.' marks the cut and the first separator found ends the
    // scan: "C:\src\Check.cpp" gives "Check", and "a.b.cpp" without a separator gives "a.b".
    std::string p = T(place);
    if (p.size() > 255) p.resize(255);
    size_t cut = p.size();
    for (size_t i = p.size(); i-- > 0;) {
        if (p[i] == '.' && cut == p.size()) {
            cut = i;
            continue;
        }
        if (p[i] == '\\' || p[i] == '/') {
            p = p.substr(i + 1, cut - i - 1);
            cut = std::string::npos;
            break;
        }
    }
    if (cut != std::string::npos) p.resize(cut);
    if (p.size() >= 30) p.resize(29);
    return p;
}

}  // namespace

void ChkTrace(const char* text) { if (On()) Line(T(text)); }
void ChkTraceF(const char* format, ...)
{
    if (!On()) return;
    // The line is cut to 159 characters.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Line(T(line));
}
void ChkTraceText(const char* text, int) { if (On()) Line(T(text)); }
void ChkTraceStart(int, int, const char* name) { if (On()) Line(T(name) + "  Start"); }
void ChkTraceReturn(int, int, const char* text) { if (On()) Line(T(text) + "  Return"); }
void ChkTraceInt(const char* text, int32_t v) { if (On()) Line(T(text) + I(v)); }
void ChkTrace2Int(const char* text, int32_t a, int32_t b) { if (On()) Line(T(text) + I(a) + "  " + I(b)); }
void ChkTrace3Int(const char* text, int32_t a, int32_t b, int32_t c)
{
    // The third value starts a new line inside the same entry, without a time stamp of its own.
    if (On()) Line(T(text) + I(a) + "  " + I(b) + "\n" + I(c));
}
void ChkTrace4Int(const char* text, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (On()) Line(T(text) + I(a) + "  " + I(b) + "\n" + I(c) + "\n" + I(d));
}
void ChkTraceUInt(const char* text, uint32_t v) { if (On()) Line(T(text) + U(v)); }
void ChkTrace2UInt(const char* text, uint32_t a, uint32_t b) { if (On()) Line(T(text) + U(a) + "  " + U(b)); }
void ChkTrace3UInt(const char* text, uint32_t a, uint32_t b, uint32_t c)
{
    // Unlike the Int and Double forms, all three values stay on one line.
    if (On()) Line(T(text) + U(a) + "  " + U(b) + "  " + U(c));
}
void ChkTraceDouble(const char* text, double v) { if (On()) Line(T(text) + D(v)); }
void ChkTrace2Double(const char* text, double a, double b) { if (On()) Line(T(text) + D(a) + "  " + D(b)); }
void ChkTrace3Double(const char* text, double a, double b, double c)
{
    if (On()) Line(T(text) + D(a) + "  " + D(b) + "\n" + D(c));
}
void ChkTrace4Double(const char* text, double a, double b, double c, double d)
{
    if (On()) Line(T(text) + D(a) + "  " + D(b) + "\n" + D(c) + "\n" + D(d));
}
// The id is ignored; only the values are written, with empty text before them.
void ChkTraceIdInt(int, int32_t v) { ChkTraceInt("", v); }
void ChkTraceIdDouble(int, double v) { ChkTraceDouble("", v); }
void ChkTraceId2Int(int, int32_t a, int32_t b) { ChkTrace2Int("", a, b); }
void ChkTraceId2Double(int, double a, double b) { ChkTrace2Double("", a, b); }
void ChkTraceId3UInt(int, uint32_t a, uint32_t b, uint32_t c) { ChkTrace3UInt("", a, b, c); }
void ChkTrace2DoubleOnly(double a, double b) { ChkTrace2Double("", a, b); }

void ChkTraceTime(int phase, int slot, const char* name)
{
    // Slots outside 0 to 8 are ignored.
    if (slot < 0 || slot > 8) return;
    TraceState& s = S();
    auto now = std::chrono::steady_clock::now();
    // Phase 0 records the start time; any other phase records the end time.
    if (phase == 0) {
        s.slotStart[slot] = now;
        return;
    }
    s.slotEnd[slot] = now;
    // Only slots 1, 2, 6 and 8 write the elapsed microseconds and the name, and only while the
    // trace is on.
    if (slot == 1 || slot == 2 || slot == 6 || slot == 8) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(s.slotEnd[slot] - s.slotStart[slot]);
        Line(I(static_cast<int32_t>(us.count())) + "  " + T(name));
    }
}

void ChkTraceLine(const char* text)
{
    // Before any mode has been set, the text is stored raw, without a time stamp or line feed.
    // After that it is stamped and written even with the trace off.
    if (!(S().mode & CHKTRACE_MODE_SET)) {
        Append(T(text));
        return;
    }
    Emit(TimeStamp() + "  " + T(text) + "\n");
}

// Stored in memory whatever the mode is.
void ChkTraceHeader() { Append("hh.mm.ss.msec\n"); }

void SetChkTraceMode(uint32_t bits, int on)
{
    TraceState& s = S();
    // The set bit is kept for good, which changes how ChkTraceLine behaves from now on.
    s.mode |= CHKTRACE_MODE_SET;
    if (on) s.mode |= bits;
    else s.mode &= ~bits;
    // With the trace off, the held lines are dropped.
    if (!(s.mode & CHKTRACE_MODE_ON)) FreeMemory();
    // Each call with the file bit set rotates and opens the files again, then moves the held lines
    // into the new file.
    if (s.mode & CHKTRACE_MODE_FILE) {
        OpenChkTraceFile();
        WriteMemoryToFile();
        FreeMemory();
    }
}

void EndChkTrace()
{
    TraceState& s = S();
    // With the trace off nothing happens, and any lines held in memory stay.
    if (!On()) return;
    if (s.mode & CHKTRACE_MODE_FILE) {
        if (s.file) {
            std::fputs("FileTraceEnd\n", s.file);
            std::fclose(s.file);
            s.file = nullptr;
        }
        return;
    }
    Append(TimeStamp() + "  MemoryTraceEnd Start. I write trace strings in memory to a file.\n");
    // The held lines reach a file only when one is still open, for example after the file bit was
    // cleared again; otherwise they are freed unwritten.
    if (s.file) {
        WriteMemoryToFile();
        std::fputs((TimeStamp() + "  MemoryTraceEnd End\n").c_str(), s.file);
        std::fclose(s.file);
        s.file = nullptr;
    }
    FreeMemory();
}

void SetUnitError(Finding::Code code, uint32_t subCode, ErrRec* rec)
{
    if (!rec) return;
    // The old and new codes are traced before they are overwritten; a null record changes nothing.
    Block({"-------- Unit Error --------", Fmt("Old UnitErr:0x%04" PRIX32, rec->ErrCode),
           Fmt("Old SubErr:0x%08" PRIX32, rec->SubErrCode), Fmt("New UnitErr:0x%04" PRIX32, code),
           Fmt("New SubErr:0x%08" PRIX32, subCode), "----------------------------"});
    rec->ErrCode = code;
    rec->SubErrCode = subCode;
}

static void ScenarioBlock(uint32_t scenario, uint32_t subCode, const ErrRec* rec)
{
    Block({"------ Scenario Error ------", Fmt("Old ScenarioErr:0x%04" PRIX32, rec->ErrCode >> 16),
           Fmt("Old SubErr:0x%08" PRIX32, rec->SubErrCode), Fmt("New ScenarioErr:0x%04" PRIX32, scenario),
           Fmt("New SubErr:0x%08" PRIX32, subCode), "----------------------------"});
}

void SetScenarioError(uint32_t scenario, uint32_t subCode, ErrRec* rec)
{
    if (!rec) return;
    ScenarioBlock(scenario, subCode, rec);
    // The scenario goes into the high 16 bits and the low bits are cleared: scenario 0x12 gives
    // ErrCode 0x00120000.
    rec->ErrCode = scenario << 16;
    rec->SubErrCode = subCode;
}

void SetScenarioErrorKeepUnit(uint32_t scenario, uint32_t subCode, ErrRec* rec)
{
    if (!rec) return;
    ScenarioBlock(scenario, subCode, rec);
    // The low 16 bits are kept: ErrCode 0x00340056 with scenario 0x12 gives 0x00120056.
    rec->ErrCode = (scenario << 16) | (rec->ErrCode & 0xFFFFu);
    rec->SubErrCode = subCode;
}

uint32_t GetScenarioErr(const ErrRec* rec) { return rec ? rec->ErrCode >> 16 : 0; }

int ReportSystemError(uint32_t code, uint32_t subCode, const char* place1, const char* place2,
                      int kind, long line)
{
    static const char* const kHeads[] = {"****** Exception Error ******", "****** Null Error ******",
                                         "****** ApplicationError ******"};
    std::vector<std::string> lines;
    // A kind outside 0 to 2 gets no heading line, and the rest of the block is still written.
    if (kind >= 0 && kind <= 2) lines.push_back(kHeads[kind]);
    lines.push_back(ShortPlace(place1));
    lines.push_back(T(place2));
    // The line number is printed as a 32-bit value.
    lines.push_back(Fmt("line:%10ld", static_cast<long>(static_cast<int32_t>(line))));
    lines.push_back(Fmt("   ERRCODE : %8" PRIX32, code));
    lines.push_back(Fmt("   SUBERR  : %8" PRIX32, subCode));
    lines.push_back("----------------------------");
    Block(lines);
    ErrRec rec{code, subCode};
    OSErrorCall(&rec);
    // Gives 1 in every case.
    return 1;
}

int ReportNullError(uint32_t subCode, const char* place1, const char* place2, long line)
{
    // Uses a fixed error code for null errors, with the null kind.
    return ReportSystemError(0xEB0001, subCode, place1, place2, SYSERR_NULL, line);
}

uint32_t ChkTraceMode() { return S().mode; }

// Returns a copy, so later tracing does not change it.
std::vector<std::string> ChkTraceMemoryLines() { return S().memory; }

void ChkTraceReset()
{
    TraceState& s = S();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.mode = 0;
    FreeMemory();
}

void ChkTraceErrCodes(const ErrRec* rec)
{
    // A null record prints zeros.
    ChkTrace(Fmt("  ErrCode   = %08" PRIx32, rec ? rec->ErrCode : 0).c_str());
    ChkTrace(Fmt("  SubErrCode= %08" PRIx32, rec ? rec->SubErrCode : 0).c_str());
}
