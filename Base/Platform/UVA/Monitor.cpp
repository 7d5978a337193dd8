/*
 * Runs the monitor console's commands. MON_Dispatch matches argv[0] exactly against kCommands and
 * passes the whole argument vector to the handler, which prints its own results and errors on the
 * console. The handlers share module state. g_memory is the simulated memory behind dm and sm.
 * g_lastDump lets a bare dm continue where the last dump stopped. g_wd is the working directory
 * against which MonPath and MonCdPath resolve every file argument. g_setDate can replace the OS
 * date setter.
 */
#include "Monitor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BaseModules.h"
#include "Bmcc.h"
#include "FileIf.h"
#include "link/Bmcp.h"
#include "zep/CmmKernel.h"
#include "zep/ItemText.h"
#include "zep/KlOsInterface.h"
#include "zep/MonitorTask.h"
#include "zep/TrsTrace.h"

namespace {

// Longest path the file commands accept; also the size of WriteTrace's name buffer, not counting
// its terminator.
constexpr size_t kPathMax = 255;
constexpr size_t kWdMax = 252;
// Counted in 32-bit words, not bytes.
constexpr uint32_t kDumpDefault = 40;
constexpr uint32_t kTraceAddress = 0xB0220000u;
constexpr uint32_t kTraceSize = 0xE0000u;
// Number of full 16-byte lines cat prints between -more- prompts.
constexpr int kMoreLines = 23;

// dm and sm addresses are byte offsets into this array; MON_Install zeroes it.
uint8_t g_memory[MON_MEMORY_SIZE];
// Every value after a successful cd is built by MonCdPath, so it always begins with "A:".
std::string g_wd = "A:";
// Address just after the last word dm printed; a dm without arguments starts here.
uint32_t g_lastDump = 0;
bool g_linkTrace = false;
// Null means Date uses OsSetDate.
MonSetDate g_setDate = nullptr;

void Out(const char* text) { CMM_ConsolePrintf("%s", text); }

std::string ReadLine()
{
    char line[81];
    CMM_ConsoleGetLine(line, sizeof line);
    return line;
}

// memcpy reads the four bytes in host byte order at any alignment; callers check the range with
// InMemory first.
uint32_t Word(uint32_t address)
{
    uint32_t v = 0;
    std::memcpy(&v, g_memory + address, 4);
    return v;
}

// The sum is taken in 64 bits, so a large count cannot wrap. For example, address 0xFFFC with 4
// bytes gives 0x10000, which equals MON_MEMORY_SIZE and is accepted; address 0x10000 with 4 bytes
// is refused.
bool InMemory(uint32_t address, uint64_t bytes) { return address + bytes <= MON_MEMORY_SIZE; }

// ---- Memory ------------------------------------------------------------------------------

void DumpMemory(int argc, const char* const argv[])
{
    uint32_t address = g_lastDump, count = kDumpDefault;
    // An unreadable hex argument becomes 0 rather than an error, so "dm zz" dumps from address 0;
    // a count of 0 prints only the blank line.
    if (argc > 1 && !MonHexWord(argv[1], &address)) address = 0;
    if (argc > 2 && !MonHexWord(argv[2], &count)) count = 0;
    // Alignment and the whole range are both checked before anything prints; 4ull keeps count * 4
    // from overflowing 32 bits.
    if (address % 4 || !InMemory(address, 4ull * count)) {
        Out("Address Err\r\n");
        return;
    }
    // Text column of one row: 16 characters for four words, and a terminator that stays 0.
    char chars[17] = {};
    for (uint32_t i = 1; i <= count; ++i, address += 4) {
        // Each row holds four words and begins with its address, so "dm 10 5" prints rows starting
        // at 00000010 and 00000020. A trailing partial row gets no text column.
        if ((i - 1) % 4 == 0) CMM_ConsolePrintf("%08X ", address);
        CMM_ConsolePrintf("%08X ", Word(address));
        for (int b = 0; b < 4; ++b) {
            const uint8_t c = g_memory[address + b];
            chars[((i - 1) % 4) * 4 + b] = c < 0x20 || c >= 0x7F ? '.' : static_cast<char>(c);
        }
        if (i % 4 == 0) CMM_ConsolePrintf("%s\r\n", chars);
    }
    Out("\r\n");
    // The next bare dm continues with the word after the last one shown.
    g_lastDump = address;
}

void SetMemory(int argc, const char* const argv[])
{
    uint32_t address = 0;
    if (argc > 1) {
        if (!MonHexWord(argv[1], &address)) address = 0;
    } else {
        Out("Address -> ");
        // Without arguments, the address is prompted for.
        if (!MonHexWord(ReadLine().c_str(), &address)) address = 0;
    }
    if (address % 4 || !InMemory(address, 4)) {
        Out("Address Err\r\n");
        return;
    }
    uint32_t value = 0;
    if (argc > 2) {
        if (!MonHexWord(argv[2], &value)) value = 0;
        CMM_ConsolePrintf("%08X %08X -> ", address, Word(address));
        std::memcpy(g_memory + address, &value, 4);
        CMM_ConsolePrintf("%08X\r\n", value);
        return;
    }
    // Interactive mode. A hex line writes the word and advances 4; a line starting with a blank or
    // tab advances 2 without writing; "." ends the loop; anything else aborts.
    for (;;) {
        // Checked on every round because the address keeps growing. After a write at 0xFFFC the
        // address is 0x10000, and the next round stops with Address Err.
        if (!InMemory(address, 4)) {
            Out("Address Err\r\n");
            return;
        }
        CMM_ConsolePrintf("%08X %08X -> ", address, Word(address));
        const std::string line = ReadLine();
        if (line == ".") return;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Half-word steps make later addresses 2 mod 4; memcpy in Word and at the write keeps
            // such accesses defined.
            address += 2;
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0]))) {
            MonHexWord(line.c_str(), &value);
            std::memcpy(g_memory + address, &value, 4);
            address += 4;
        } else {
            Out("\r\n Invalid argument.\r\n");
            return;
        }
    }
}

// ---- Links -------------------------------------------------------------------------------

void ShowLinkErrors(int, const char* const[])
{
    Out("  Device  ErrInfo0  ErrInfo1\r\n");
    // Modules 1 to 8, read once with the second argument 0 and once with 1, giving the two
    // columns. The results of the calls are not examined; e0 and e1 start at 0.
    for (uint32_t m = 1; m <= 8; ++m) {
        uint32_t e0 = 0, e1 = 0;
        ErrRec err;
        BMCC_ReadPresentErr(0, 0, m, &e0, &err);
        BMCC_ReadPresentErr(0, 1, m, &e1, &err);
        CMM_ConsolePrintf("    %d     %08X  %08X\r\n", static_cast<int>(m), e0, e1);
    }
}

// Printed instead of a status when dst1 has fewer than two arguments.
constexpr const char* kDst1Usage[] = {
    "\tusage :  dst1 [DevId] [PortId]\r\n",
    "\r\n",
    "\t    Topolgy      ex.)0x00000080 = mod8\r\n",
    "\t                     0x00000001 = mod1\r\n",
    "\r\n",
    "\t    lSndStatusNo     0x00000000 = INIT\r\n",
    "\t                     0x00000001 = SND_OK\r\n",
    "\t                     0x00000002 = OBSTACLE\r\n",
    "\r\n",
    "\t    lRecStatus       0x00000000 = INIT\r\n",
    "\t                     0x00000001 = REC_OK\r\n",
    "\t                     0x00000002 = OBSTACLE\r\n",
    "\r\n",
    "\t    dwSocketStat     0x00000001 = SOCKET_BLOCK\r\n",
    "\t    (TopolgyBlock)   0x00000002 = CLOSE_BLOCK\r\n",
    "\t                     0x00000004 = ACCEPT_BLOCK\r\n",
    "\t                     0x00000008 = SEND_BLOCK\r\n",
    "\t                     0x00000010 = RECV_BLOCK\r\n",
    "\t                     0x80000000 = TOPO_BLOCK\r\n",
};

// Sign-extends the low 16 bits and then reads them as unsigned. 0x1FFFF becomes -1 and then
// 0xFFFFFFFF, which %04X prints as FFFFFFFF; 0x1234 stays 0x1234.
unsigned Id16(int v) { return static_cast<unsigned>(static_cast<int32_t>(static_cast<int16_t>(v))); }

void ShowLinkStatus(int argc, const char* const argv[])
{
    if (argc < 3) {
        for (const char* line : kDst1Usage) Out(line);
        return;
    }
    uint32_t dev = 0;
    // DevId is read as hex with MonHexWord and PortId through zep::ItemUnsigned; DevId 0 to 8 and
    // PortId 0 to 15 pass.
    if (!MonHexWord(argv[1], &dev)) dev = 0;
    const uint32_t port = zep::ItemUnsigned(argv[2]);
    if (dev > 8) {
        Out("DevId Err\r\n");
        return;
    }
    if (port > 15) {
        Out("portId Err\r\n");
        return;
    }
    CMM_ConsolePrintf("=== MODULE%d PORT%d ===\r\n", static_cast<int>(dev), static_cast<int>(port));
    BmcpDevStatus s{};
    if (!Dev_StatusRead(dev, port, &s)) {
        Out("\tInfo Err\r\n");
        return;
    }
    CMM_ConsolePrintf("Topolgy = 0x%08X Block = 0x%08X\r\n", s.topology, s.blockWord);
    Out("\r\n");
    Out("                           SendTask      RecvTask\r\n");
    Out("\r\n");
    CMM_ConsolePrintf("    idTaskId            :     0x%04X\t    0x%04X\r\n", Id16(s.sndTaskId), Id16(s.rcvTaskId));
    // Receive-side fields that are not read are printed as 0 or as dashes.
    CMM_ConsolePrintf("    idEventFlagId       :     0x%04X\t    0x%04X\r\n", Id16(s.sndEventFlagId), 0u);
    CMM_ConsolePrintf("    idCmpEventFlagId    :     0x%04X\t    0x%04X\r\n", Id16(s.sndCmpEventFlagId), 0u);
    CMM_ConsolePrintf("    idTraceId           :     0x%04X\t    0x%04X\r\n", Id16(s.sndTraceId), Id16(s.rcvTraceId));
    CMM_ConsolePrintf("    dwSndQueueIndex     :     0x%04X\t    0x%04X\r\n", s.sndQueueIndex, 0u);
    CMM_ConsolePrintf("    dwSndCmpQueueIndex  :     0x%04X\t    0x%04X\r\n", s.sndCmpQueueIndex, 0u);
    CMM_ConsolePrintf("    dwCtrlQueueIndex    :     0x%04X\t    0x%04X\r\n", s.ctrlQueueIndex, 0u);
    CMM_ConsolePrintf("    lSndStatusNo        : 0x%08X\t--------\r\n", s.sndStatus);
    CMM_ConsolePrintf("    lRecStatus          : --------\t0x%08X\r\n", s.recStatus);
    CMM_ConsolePrintf("    hHandle             : 0x%08X\t0x%08X\r\n", s.sndHandle, s.recHandle);
    CMM_ConsolePrintf("    hListenHandle       : 0x%08X\t--------\r\n", 0u);
    CMM_ConsolePrintf("    dwSocketStat        : 0x%08X\t0x%08X\r\n", s.sndSocketStat, s.recSocketStat);
    Out("\r\n");
}

// 1394 is accepted but does nothing, so MON_Dispatch still answers 1 for it.
void Nothing(int, const char* const[]) {}

void Trs(int argc, const char* const argv[]) { TRS_Command(argc, argv); }

// ---- Trace files ---------------------------------------------------------------------

void WriteTrace(const char* word, uint32_t address, uint32_t size)
{
    char name[kPathMax + 1];
    // The word NULL stands for an empty name; snprintf cuts longer words to kPathMax bytes.
    std::snprintf(name, sizeof name, "%s", std::strcmp(word, "NULL") == 0 ? "" : word);
    CMM_ConsolePrintf("Trace Write[%s] start...\r\n", name);
    ErrRec err;
    // On failure both error codes are printed; End is printed either way.
    if (!BIRB_WriteTraceFile(name, address, size, &err))
        CMM_ConsolePrintf("Trace Write Error[0x%08lX:0x%08lX]\r\n", static_cast<unsigned long>(err.ErrCode),
                          static_cast<unsigned long>(err.SubErrCode));
    Out("End\r\n");
}

void TraceWrite(int argc, const char* const argv[])
{
    if (argc < 2) {
        Out("twrite: Parameter Error\r\n");
        return;
    }
    WriteTrace(argv[1], kTraceAddress, kTraceSize);
}

uint32_t SwriteNumber(const char* text)
{
    // Only a lowercase "0x" selects MON_ParseHex, so "0x1F" gives 31; anything else, including
    // "0X1F", goes to zep::ItemUnsigned. text[1] is only read when text[0] is '0', so it is within
    // the string.
    if (text[0] == '0' && text[1] == 'x') return MON_ParseHex(std::strlen(text + 2), text + 2);
    return zep::ItemUnsigned(text);
}

void SyslogWrite(int argc, const char* const argv[])
{
    if (argc < 4) {
        Out("swrite: Parameter Error\r\n");
        return;
    }
    WriteTrace(argv[1], SwriteNumber(argv[2]), SwriteNumber(argv[3]));
}

void SetEvent(int argc, const char* const argv[])
{
    if (argc < 2) return;
    const int32_t n = zep::ItemInt(argv[1]);
    // A missing argument or a flag number outside 0 to OS_EVENT_FLAGS - 1 is ignored without a
    // message.
    if (n < 0 || n >= OS_EVENT_FLAGS) return;
    OSSetEventFlag(0, static_cast<int16_t>(n), 0, OS_FLAG_SET_VALUE, nullptr, 0);
}

// ---- Files ---------------------------------------------------------------------------

void FileError(uint32_t code, const char* what) { CMM_ConsolePrintf("Error(%X):%s\r\n", code, what); }

// The path of argument i by the path rule; false (with the failure line) when it does not fit.
bool PathOf(const char* name, const char* what, std::string* out)
{
    if (MonPath(g_wd, name, out)) return true;
    // A path that is too long is reported with FILE_E_INVAL under the caller's function name.
    FileError(FILE_E_INVAL, what);
    return false;
}

void List(int argc, const char* const argv[])
{
    std::string name = argc > 1 ? argv[1] : "";
    // Trailing slashes of relative or rooted names are trimmed down to one character, so "log//"
    // becomes "log" and "/" stays "/". Names starting with "A:" are used as given.
    if (argc > 1 && !(name.size() >= 2 && name.compare(0, 2, "A:") == 0))
        while (name.size() > 1 && name.back() == '/') name.pop_back();
    std::string path;
    if (argc < 2) path = g_wd;
    else if (!MonPath(g_wd, name.c_str(), &path)) return FileError(FILE_E_INVAL, "Kl_fsfirst");
    path += path.back() == '/' ? "*" : "/*";
    // Checked again because the added wildcard can push a path that fitted over kPathMax.
    if (path.size() > kPathMax) return FileError(FILE_E_INVAL, "Kl_fsfirst");
    KlSearchRec rec{};
    uint32_t code = 0;
    // The loop below has only one exit: Kl_fsnext failing, which also prints FileError with its
    // code.
    if (!Kl_fsfirst(path.c_str(), 0, &rec, &code)) return FileError(code, "Kl_fsfirst");
    for (;;) {
        // Date and time are unpacked in the FAT layout. The year counts from 1980 in bits 9 and
        // up, the month is in bits 5 to 8 and the day in bits 0 to 4. The hour is in bits 11 and
        // up, the minute in bits 5 to 10, and the low five bits are printed as they are. The long
        // name is shown unless it is empty.
        CMM_ConsolePrintf(" %4d/%02d/%02d %02d:%02d:%02d %10d\t%s\t%s\r\n", (rec.date >> 9) + 1980,
                          (rec.date >> 5) & 0xF, rec.date & 0x1F, rec.time >> 11, (rec.time >> 5) & 0x3F,
                          rec.time & 0x1F, static_cast<int>(rec.size),
                          (rec.attrib & FILE_ATTR_FOLDER) ? "<DIR>" : "     ",
                          rec.longName[0] ? rec.longName : rec.shortName);
        if (!Kl_fsnext(&rec, &code)) return FileError(code, "Kl_fsnext");
    }
}

void Pwd(int, const char* const[]) { CMM_ConsolePrintf("%s\r\n", g_wd.c_str()); }

void Cd(int argc, const char* const argv[])
{
    std::string next;
    // MonCdPath resolves "." and "..", and refuses results longer than kWdMax; cd without an
    // argument normalises the current directory again.
    if (!MonCdPath(g_wd, argc > 1 ? argv[1] : nullptr, &next)) return FileError(FILE_E_INVAL, "chdir");
    uint32_t code = 0;
    // g_wd changes only after Kl_chdir succeeds, so a failed cd keeps the old directory.
    if (!Kl_chdir(next.c_str(), &code)) return FileError(code, "chdir");
    g_wd = next;
    CMM_ConsolePrintf("%s\r\n", g_wd.c_str());
}

void Cat(int argc, const char* const argv[])
{
    if (argc < 2) return Out("Usage: cat file\r\n");
    std::string path;
    if (!PathOf(argv[1], "Kl_fstat", &path)) return;
    KlStatRec st{};
    uint32_t code = 0;
    if (!Kl_fstat(path.c_str(), &st, &code)) return FileError(code, "Kl_fstat");
    FILE* f = Kl_fopen(path.c_str(), "r", &code);
    if (!f) return FileError(code, "Kl_fopen");
    Out("\r\n           0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\r\n");
    char chars[17] = {};
    uint32_t column = 0;
    int lines = 0;
    // The size from Kl_fstat bounds the loop, so at most that many single-byte reads are made.
    for (uint32_t offset = 0; offset < st.size; ++offset) {
        uint8_t c = 0;
        if (Kl_fread(&c, 1, 1, f, &code) != 1) {
            FileError(code, "Kl_fread");
            // Clearing column skips the partial-row trailer after a read error.
            column = 0;
            break;
        }
        if (column == 0) CMM_ConsolePrintf("%08X  ", offset);
        CMM_ConsolePrintf("%02X ", c);
        // A full row fills chars[0..15] and leaves chars[16] as its 0 terminator; a partial row is
        // terminated where it ends, below.
        chars[column++] = c < 0x20 || c > 0x7E ? '.' : static_cast<char>(c);
        if (column < 16) continue;
        CMM_ConsolePrintf(" : %s\r\n", chars);
        column = 0;
        // Pauses after every 23 full lines, and only while bytes remain. An answer starting with q
        // stops. A 368-byte file (exactly 23 lines) never pauses, because at offset 367 nothing
        // remains.
        if (++lines % kMoreLines == 0 && offset + 1 < st.size) {
            Out(" -more- ");
            if (ReadLine().rfind('q', 0) == 0) break;
        }
    }
    if (column) {
        chars[column] = '\0';
        // Three blanks per missing byte keep the text column of a partial last row aligned.
        for (uint32_t i = column; i < 16; ++i) Out("   ");
        CMM_ConsolePrintf(" : %s\r\n", chars);
        Out("\r\n");
    }
    // Reached on every path after a successful open, including a read error or q.
    if (!Kl_fclose(f, &code)) FileError(code, "Kl_fclose");
}

// The one-path file commands: usage line, call and its failure name.
struct FileCommand {
    const char* name;
    const char* usage;
    int (*call)(const char* path, uint32_t* code);
    const char* failure;
};
// rm is another name for del and prints del's usage line.
constexpr FileCommand kFileCommands[] = {
    {"del", "Usage: del file\r\n", Kl_remove, "Kl_remove"},
    {"rm", "Usage: del file\r\n", Kl_remove, "Kl_remove"},
    {"rmdir", "Usage: rmdir directory\r\n", Kl_rmdir, "Kl_rmdir"},
    {"mkdir", "Usage: mkdir directory\r\n", Kl_mkdir, "Kl_mkdir"},
};

// del, rm, rmdir and mkdir all dispatch here, so the entry is looked up again by argv[0]; a name
// not in the table does nothing.
void OnePath(int argc, const char* const argv[])
{
    for (const FileCommand& c : kFileCommands) {
        if (std::strcmp(c.name, argv[0]) != 0) continue;
        if (argc < 2) return Out(c.usage);
        std::string path;
        uint32_t code = 0;
        if (!PathOf(argv[1], c.failure, &path)) return;
        if (!c.call(path.c_str(), &code)) FileError(code, c.failure);
        return;
    }
}

void Rename(int argc, const char* const argv[])
{
    // Too few arguments print this fixed message rather than a usage line.
    if (argc < 3) return Out("File Open Error\r\n");
    std::string from, to;
    // Both names are resolved against the working directory; the first one that does not fit ends
    // the command with its message.
    if (!PathOf(argv[1], "Kl_rename", &from) || !PathOf(argv[2], "Kl_rename", &to)) return;
    uint32_t code = 0;
    if (!Kl_rename(from.c_str(), to.c_str(), &code)) FileError(code, "Kl_rename");
}

// ---- Date and time -------------------------------------------------------------------

int OsSetDate(int year, int month, int day, int hour, int minute, int second)
{
    ErrRec e;
    // Year is narrowed to 16 bits and the other fields to 8 bits. MonNumbers keeps each number
    // below 1000000, so larger inputs can still change when narrowed.
    return OSSetDate(static_cast<int16_t>(year), static_cast<int8_t>(month), static_cast<int8_t>(day),
                     static_cast<int8_t>(hour), static_cast<int8_t>(minute), static_cast<int8_t>(second), &e, 0);
}

void Date(int argc, const char* const argv[])
{
    // Without arguments, the current date is printed; with only a date word, nothing happens.
    if (argc < 2) {
        uint16_t y = 0;
        uint8_t mo = 0, d = 0, h = 0, mi = 0, s = 0;
        ErrRec e;
        if (!OSGetDate(&y, &mo, &d, &h, &mi, &s, &e, 0)) return Out("OSGetDate Error!\r\n");
        CMM_ConsolePrintf("%04d/%02d/%02d %02d:%02d:%02d\r\n", y, mo, d, h, mi, s);
        return;
    }
    if (argc < 3) return;
    int date[3] = {}, time[3] = {};
    // Each word must give three numbers. "99/1/5" with "10:3" gives 3 + 2 = 5, so the usage line
    // is shown.
    if (MonNumbers(argv[1], '/', date) + MonNumbers(argv[2], ':', time) < 6)
        return Out("Usage: date [YYYY/MM/DD HH:MM:SS]\r\n");
    // A setter registered through MON_SetDateSetter takes priority over the OS call.
    MonSetDate set = g_setDate ? g_setDate : OsSetDate;
    if (!set(date[0], date[1], date[2], time[0], time[1], time[2])) Out("OSSetDate Error!\r\n");
}

void SysTime(int argc, const char* const[])
{
    if (argc > 1) return Out("Usage: systime\r\n");
    uint32_t low = 0, high = 0;
    ErrRec e;
    if (!OSGetSystemTime(&low, &high, &e, 0)) return Out("OSGetSystemTime Error!\r\n");
    // Only the low 32 bits are printed, as a signed int; high is read but not shown.
    CMM_ConsolePrintf("%d[msec]\r\n", static_cast<int>(low));
}

void LinkTrace(int argc, const char* const argv[])
{
    // A missing argument, or any word other than on or off, leaves the flag alone and prints
    // nothing.
    if (argc < 2) return;
    if (std::strcmp(argv[1], "on") == 0) {
        g_linkTrace = true;
        Out("BMCP TRACE ON\r\n");
    } else if (std::strcmp(argv[1], "off") == 0) {
        g_linkTrace = false;
        Out("BMCP TRACE OFF\r\n");
    }
}

constexpr const char* kHelp[] = {
    "Usage of ZEP monitor\r\n\r\n",
    "  dm       - dump memory(32bit) \r\n",
    "           - dm [address] [count]\r\n",
    "  sm       - set memory(32bit) \r\n",
    "           - sm [address] [value]\r\n",
    "  dsp      - BMCC_ReadPresentErr\r\n",
    "           - dsp\r\n",
    "           - 0x00000000 [ No_Err           ]\r\n",
    "             0x00000001 [ Send_NG          ]\r\n",
    "             0x00000002 [ Recv_NG          ]\r\n",
    "             0x00000004 [ HealthCheck_NG   ]\r\n",
    "             0x00000008 [ Pull_Module      ]\r\n",
    "             0x00000010 [ connection_NG    ]\r\n",
    "             0xF0000000 [ connection_Close ]\r\n",
    "  dst1     - Dev_StatusRead[bmcp]\r\n",
    "           - dst1 [DevId] [PortId]\r\n",
    "  1394     - 1394_tablRead\r\n",
    "  trs      - Communication Package trace control\r\n",
    "           - trs -o off/on/disp \r\n",
    "  twrite   - Base trace File Write\r\n",
    "           - twrite [file]\r\n",
    "  swrite   - Base syslog File Write\r\n",
    "           - swrite [file] [address] [size]\r\n",
    "  pwd      - return working directory name\r\n",
    "  cd       - change working directory\r\n",
    "           - cd [directory]\r\n",
    "  cat      - concatenate and display files\r\n",
    "           - cat file\r\n",
    "  ls       - list contents of directory\r\n",
    "  dir      - show directory\r\n",
    "  del      - delete file\r\n",
    "           - del file\r\n",
    "  rmdir    - remove directory\r\n",
    "           - rmdir directory\r\n",
    "  mkdir    - make directory\r\n",
    "           - mkdir directory\r\n",
    "  help     - show help \r\n\r\n",
};

void Help(int, const char* const[])
{
    for (const char* line : kHelp) Out(line);
}

// The command table, searched in this order; names match exactly.
struct Command {
    const char* name;
    void (*handler)(int argc, const char* const argv[]);
};
// MON_Dispatch searches this table front to back. ls and dir share List.
constexpr Command kCommands[] = {
    {"dm", DumpMemory},      {"sm", SetMemory},   {"dsp", ShowLinkErrors}, {"1394", Nothing},
    {"dst1", ShowLinkStatus}, {"trs", Trs},        {"twrite", TraceWrite},  {"swrite", SyslogWrite},
    {"event", SetEvent},     {"ls", List},        {"pwd", Pwd},            {"cd", Cd},
    {"cat", Cat},            {"dir", List},       {"del", OnePath},        {"rm", OnePath},
    {"rmdir", OnePath},      {"mkdir", OnePath},  {"rename", Rename},      {"date", Date},
    {"systime", SysTime},    {"bmcptrc", LinkTrace}, {"help", Help},
};

}  // namespace

int MON_Dispatch(int argc, const char* const argv[])
{
    // An empty vector or a null name counts as not found.
    if (argc < 1 || !argv[0]) return 0;
    for (const Command& c : kCommands)
        if (std::strcmp(c.name, argv[0]) == 0) {
            c.handler(argc, argv);
            // 1 means only that the name matched; handlers report their own failures.
            return 1;
        }
    return 0;
}

void MON_Install()
{
    // Resets to the same values as the initialisers; g_setDate keeps whatever was set.
    std::memset(g_memory, 0, sizeof g_memory);
    g_wd = "A:";
    g_lastDump = 0;
    g_linkTrace = false;
    MonitorSetCommandHook(MON_Dispatch);
}

uint8_t* MON_Memory() { return g_memory; }
std::string MON_WorkingDirectory() { return g_wd; }
void MON_SetDateSetter(MonSetDate setter) { g_setDate = setter; }

uint32_t MON_ParseHex(size_t count, const char* text)
{
    uint32_t value = 0;
    // Stops early at a terminator. count 3 on "1g2" gives (1 * 16 + 0) * 16 + 2 = 0x102; more than
    // eight digits keep only the low 32 bits.
    for (size_t i = 0; i < count && text[i]; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        value = value * 16 + digit;
    }
    return value;
}

bool MonHexWord(const char* text, uint32_t* value)
{
    if (!text) return false;
    // The x after the 0 may be either case. Digits are taken up to the first non-hex character, so
    // "1Fz" gives 0x1F.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    uint32_t v = 0;
    bool any = false;
    for (; std::isxdigit(static_cast<unsigned char>(*text)); ++text) {
        const char c = *text;
        // c | 0x20 folds A-F to a-f before the subtraction, so 'C' gives 12.
        v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        any = true;
    }
    // *value is left unchanged when no digit was found; the callers then substitute 0 themselves.
    if (any) *value = v;
    return any;
}

int MonNumbers(const char* word, char sep, int out[3])
{
    int n = 0;
    const char* p = word;
    // Parsing stops at a word not starting with a digit, or at a character other than sep. "12/3x"
    // with '/' stores 12 and 3 and answers 2.
    while (n < 3 && p && *p) {
        if (*p < '0' || *p > '9') break;
        long v = 0;
        while (*p >= '0' && *p <= '9') {
            // Digits after the sixth are consumed but ignored, so the value stays at most 999999;
            // "123456789" gives 123456.
            if (v < 100000) v = v * 10 + (*p - '0');
            ++p;
        }
        out[n++] = static_cast<int>(v);
        if (*p != sep) break;
        ++p;
    }
    return n;
}

bool MonPath(const std::string& wd, const char* name, std::string* out)
{
    const std::string n = name ? name : "";
    // A name with the drive is used as it is, "/x" is rooted at "A:", and anything else is
    // appended to wd. A null or empty name gives wd + "/". Unlike MonCdPath, "." and ".." are
    // kept.
    if (n.compare(0, 2, "A:") == 0) *out = n;
    else if (!n.empty() && n[0] == '/') *out = "A:" + n;
    else *out = wd + "/" + n;
    // *out is written even when the answer is false.
    return out->size() <= kPathMax;
}

bool MonCdPath(const std::string& wd, const char* arg, std::string* out)
{
    std::string candidate;
    if (!arg) candidate = wd;
    else if (std::strncmp(arg, "A:", 2) == 0) candidate = arg;
    else if (arg[0] == '/') candidate = std::string("A:") + arg;
    else candidate = wd + "/" + arg;
    // Checked before normalising, so a long argument full of ".." can be refused even when its
    // result would be short.
    if (candidate.size() > kPathMax) return false;
    std::vector<std::string> parts;
    size_t start = 0;
    bool first = true;
    for (;;) {
        const size_t slash = candidate.find('/', start);
        const std::string part = candidate.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "A:" is dropped only as the first component, and empty parts and "." vanish.
        // "A:/x//./y/../z" becomes "A:/x/z".
        if (!(first && part == "A:") && !part.empty() && part != ".") {
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();  // never above the root
            } else {
                parts.push_back(part);
            }
        }
        first = false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Each part gets a leading slash, so the root alone is "A:" with no slash.
    std::string result = "A:";
    for (const std::string& p : parts) result += "/" + p;
    if (result.size() > kWdMax) return false;
    *out = result;
    return true;
}
