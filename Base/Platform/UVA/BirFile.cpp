// The remote file service of BIR_Task (commands 0x2004 to 0x200D), the base-log
// throttle and the base trace-file writer.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Bir.h"
#include "FileIf.h"
#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"

using zep::GetLe32;
using zep::PutLe32;

namespace {

// Error codes written to the request's ErrRec by the handlers below; kNameField is the width of
// each fixed name field of a rename request, and kGuardMs the window in which BIR_BaseLogGuard
// refuses another save.
constexpr uint32_t kNotOpen = 0x1234;
constexpr uint32_t kTableFull = 0x5678;
constexpr uint32_t kBusy = 6;
constexpr uint32_t kNoWrite = 7;
constexpr uint32_t kWriteHandle = 8;
constexpr uint32_t kWroteNothing = 15;
constexpr uint32_t kRenameFailed = 4;
constexpr uint32_t kTargetExists = 12;
constexpr uint32_t kNameField = 128;
constexpr uint32_t kGuardMs = 10000;

enum State : uint32_t { kFree = 0, kWriting = 1, kReading = 2 };

// One slot of the open-file table; a handle is its index plus one, and a slot is open while its
// state is not kFree. owner is word 0 of the opening request and must match on every later call;
// size is the size found at a read open and 0 for a write open.
struct FileEntry {
    FILE* stream = nullptr;
    uint32_t state = kFree;
    uint32_t owner = 0;
    uint32_t size = 0;
    char path[BIR_PATH_MAX + 1] = {};
};
FileEntry g_files[BIR_FILES];

// Base-log guard state: the low time word and path of the last recorded save, where a time of 0
// means none yet, and the number of saves since the last reset.
uint32_t g_lastSave = 0;
char g_savedPath[BIR_PATH_MAX + 1] = {};
uint32_t g_saves = 0;

// Default chunk step: it reports success with nothing written, so BIRB_WriteTraceFile stops after
// its first step and returns 1.
int EmptyChunk(const char*, uint32_t, uint32_t, uint32_t* written, ErrRec*)
{
    *written = 0;
    return 1;
}
BirbChunkStep g_chunk = EmptyChunk;

// For a request of length 6, a word at offset 4 reads 0, since its four bytes would end at 8.
uint32_t Word(const uint8_t* data, uint32_t length, uint32_t at)
{
    return at + 4 <= length ? GetLe32(data + at) : 0;
}

// The name at offset at: up to its zero within the data, at most field bytes
// (a fixed field without a zero is cut at 127). False for a name too long.
bool Name(const uint8_t* data, uint32_t length, uint32_t at, uint32_t field, char out[BIR_PATH_MAX + 1])
{
    // An offset at or past the end gives an empty name and true; BIR_FilePath then refuses the
    // empty name.
    out[0] = 0;
    if (at >= length) return true;
    uint32_t n = 0;
    // A field of 0 lets the name run to the end of the data; a fixed field is also bounded by what
    // remains of the data.
    const uint32_t room = field ? std::min(field, length - at) : length - at;
    while (n < room && data[at + n] != 0) ++n;
    // n equals field only when the whole field lies in the data with no zero; if the data ends
    // inside the field, n stays at the bytes present and a long name fails the check below.
    if (field && n == field) n = BIR_PATH_MAX;
    if (n > BIR_PATH_MAX) return false;
    std::memcpy(out, data + at, n);
    out[n] = 0;
    return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether a host path stays below the drive root once its links are followed:
// the deepest part that exists is resolved; a dangling link is refused.
bool StaysOnDrive(const std::string& hostPath)
{
    // Every drive letter is checked against the resolved host path of C:/. The test below needs
    // the end or a '/' right after the root prefix, so a root /x/drive does not accept
    // /x/drive2/a.
    std::string root;
    if (!File_IF_HostPath("C:/", root)) return false;
    char rootReal[PATH_MAX];
    if (!realpath(root.c_str(), rootReal)) return false;
    std::string p = hostPath;
    for (;;) {
        char real[PATH_MAX];
        if (realpath(p.c_str(), real)) {
            const size_t n = std::strlen(rootReal);
            return std::strncmp(real, rootReal, n) == 0 && (real[n] == 0 || real[n] == '/');
        }
        struct stat st;
        if (lstat(p.c_str(), &st) == 0) return false;  // exists but cannot be resolved
        // Nothing exists at p, so its parent is tried next; there is nothing left to try once no
        // parent below the top remains.
        const size_t slash = p.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return false;
        p.resize(slash);
    }
}

// A handle outside 1..BIR_FILES, a free slot or a slot of another owner all give null, which every
// caller reports as an error.
FileEntry* Entry(uint32_t handle, uint32_t owner)
{
    if (handle < 1 || handle > BIR_FILES) return nullptr;
    FileEntry& f = g_files[handle - 1];
    return f.state != kFree && f.owner == owner ? &f : nullptr;
}

void Clear(FileEntry& f) { f = FileEntry{}; }

// Used for rename and remove alike: access denied reads as busy, an existing target has its own
// code, and any other code is a rename failure.
uint32_t MapRename(uint32_t code)
{
    if (code == FILE_E_ACCES) return kBusy;
    if (code == FILE_E_EXIST) return kTargetExists;
    return kRenameFailed;
}

struct Request {
    const uint8_t* data;
    uint32_t length;
    uint8_t* reply;
    uint32_t* replyLength;
    ErrRec* err;
    uint32_t W(uint32_t at) const { return Word(data, length, at); }
    void Fail(uint32_t code) const { ErrSet(err, code, 0); }
};

// Request: word 0 owner, word 4 mode (0 read, 2 append, any other value write), then the name from
// offset 8 to the end. The 8-byte reply of handle and size is zeroed first, so every refusal still
// replies with 8 zero bytes.
void Open(const Request& r)
{
    OSTraceMark("s_BIR_FOpen start");
    const uint32_t owner = r.W(0), mode = r.W(4);
    PutLe32(r.reply, 0);
    PutLe32(r.reply + 4, 0);
    *r.replyLength = 8;
    const uint32_t refusal = mode == 0 ? kNotOpen : kNoWrite;
    char name[BIR_PATH_MAX + 1];
    char path[256];
    int slot = -1;
    for (uint32_t i = 0; i < BIR_FILES && slot < 0; ++i)
        if (g_files[i].state == kFree) slot = static_cast<int>(i);
    // A full table is reported before the name is looked at.
    if (slot < 0) return r.Fail(kTableFull);
    if (!Name(r.data, r.length, 8, 0, name)) return r.Fail(refusal);
    const size_t len = std::strlen(name);
    OSTraceMark(len > 30 ? name + len - 30 : name);
    if (!BIR_FilePath(name, path, sizeof path)) return r.Fail(refusal);
    // Two readers may share a path; a path open for writing blocks every open, and a path open for
    // reading blocks a write or append open.
    for (const FileEntry& f : g_files)
        if (f.state != kFree && std::strcmp(f.path, path) == 0 && (f.state == kWriting || mode != 0))
            return r.Fail(kBusy);
    uint32_t code = 0, size = 0;
    FILE* stream = nullptr;
    KlStatRec st{};
    if (mode == 0) {
        if (!Kl_fstat(path, &st, &code)) return r.Fail(kNotOpen);
        size = st.size;
        stream = Kl_fopen(path, "r", &code);
        if (!stream) return r.Fail(kNotOpen);
    } else {
        // Append reports the existing size when the file can be stat'ed, yet its slot keeps size 0
        // like any write open; other write modes truncate with w+.
        if (mode == 2 && Kl_fstat(path, &st, &code)) size = st.size;
        stream = Kl_fopen(path, mode == 2 ? "a+" : "w+", &code);
        if (!stream) return r.Fail(kNoWrite);
    }
    FileEntry& f = g_files[slot];
    f.stream = stream;
    f.state = mode == 0 ? kReading : kWriting;
    f.owner = owner;
    f.size = mode == 0 ? size : 0;
    std::memcpy(f.path, path, std::strlen(path) + 1);  // at most 127 characters
    PutLe32(r.reply, static_cast<uint32_t>(slot + 1));
    PutLe32(r.reply + 4, size);
}

// Word 0 owner, word 4 handle; when the close fails the slot stays open.
void Close(const Request& r)
{
    FileEntry* f = Entry(r.W(4), r.W(0));
    uint32_t code = 0;
    if (!f || !Kl_fclose(f->stream, &code)) return r.Fail(kNotOpen);
    Clear(*f);
}

void Seek(const Request& r)
{
    FileEntry* f = Entry(r.W(4), r.W(0));
    uint32_t code = 0;
    // The offset in word 8 is taken as a signed 32-bit value counted from the start of the file.
    if (!f || !Kl_fseek(f->stream, static_cast<int32_t>(r.W(8)), SEEK_SET, &code)) r.Fail(kNotOpen);
}

void Read(const Request& r)
{
    FileEntry* f = Entry(r.W(4), r.W(0));
    if (!f) return r.Fail(kNotOpen);
    uint32_t count = r.W(8);
    // The whole reply buffer is zeroed, and the reply length is the count actually read, so a
    // short read succeeds and only a read of nothing reports the Kl_fread code.
    if (count > BIR_BUFFER) count = BIR_BUFFER;
    std::memset(r.reply, 0, BIR_BUFFER);
    uint32_t code = 0;
    const uint32_t n = count ? Kl_fread(r.reply, 1, count, f->stream, &code) : 0;
    if (n == 0) r.Fail(code);
    *r.replyLength = n;
}

void Write(const Request& r)
{
    FileEntry* f = Entry(r.W(4), r.W(0));
    if (!f) return r.Fail(kWriteHandle);
    const uint32_t n = r.W(8);
    // A count of 0 succeeds without touching the file.
    if (n == 0) return;
    // The data follows the 12-byte header and must hold the whole count: with length 20, a count
    // of 9 fails because only 8 bytes follow.
    if (r.length < 12 || n > r.length - 12) return r.Fail(kWroteNothing);
    uint32_t code = 0;
    // Only a write of nothing is reported; a partial write is not.
    if (Kl_fwrite(r.data + 12, 1, n, f->stream, &code) == 0) r.Fail(kWroteNothing);
}

void Rename(const Request& r)
{
    char oldName[BIR_PATH_MAX + 1], newName[BIR_PATH_MAX + 1];
    char oldPath[256], newPath[256];
    // Old name at offset 0 and new name at 128, each in a fixed 128-byte field; an old path that
    // cannot be stat'ed fails before any rename is tried.
    if (!Name(r.data, r.length, 0, kNameField, oldName) || !Name(r.data, r.length, kNameField, kNameField, newName) ||
        !BIR_FilePath(oldName, oldPath, sizeof oldPath) || !BIR_FilePath(newName, newPath, sizeof newPath))
        return r.Fail(kRenameFailed);
    uint32_t code = 0;
    KlStatRec st{};
    if (!Kl_fstat(oldPath, &st, &code)) return r.Fail(kRenameFailed);
    if (!Kl_rename(oldPath, newPath, &code)) r.Fail(MapRename(code));
}

void Remove(const Request& r)
{
    char name[BIR_PATH_MAX + 1], path[256];
    // The name runs from offset 0 to the end of the data.
    if (!Name(r.data, r.length, 0, 0, name) || !BIR_FilePath(name, path, sizeof path)) return r.Fail(kRenameFailed);
    uint32_t code = 0;
    if (!Kl_remove(path, &code)) r.Fail(MapRename(code));
}

void ClearOwner(const Request& r)
{
    // Every slot of this owner is closed; a slot whose close fails stays open and records
    // not-open, and the loop still goes on with the others.
    const uint32_t owner = r.W(0);
    for (FileEntry& f : g_files) {
        if (f.state == kFree || f.owner != owner) continue;
        uint32_t code = 0;
        if (Kl_fclose(f.stream, &code)) Clear(f);
        else r.Fail(kNotOpen);
    }
}

void BaseLogSave(const Request& r)
{
    char path[256];
    // The module number in word 0 picks the directory; a save the guard refuses is dropped without
    // an error.
    std::snprintf(path, sizeof path, "C:/Kelo/User/Trace/m%d/%s", static_cast<int>(r.W(0)), "BaseLog.bin");
    if (!BIR_BaseLogGuard(0, path)) return;
    ++g_saves;  // the save step itself writes nothing
    BIR_BaseLogGuard(1, path);
}

void Size(const Request& r)
{
    // The 4-byte reply stays zero unless the handle is valid.
    PutLe32(r.reply, 0);
    *r.replyLength = 4;
    FileEntry* f = Entry(r.W(4), r.W(0));
    if (!f) return r.Fail(kNotOpen);
    PutLe32(r.reply, f->size);
}

struct FileRow {
    uint32_t command;
    void (*run)(const Request& r);
};
constexpr FileRow kFileRows[] = {
    {0x2004, Open},   {0x2005, Close},  {0x2006, Seek},       {0x2007, Read},        {0x2008, Write},
    {0x2009, Rename}, {0x200A, Remove}, {0x200B, ClearOwner}, {0x200C, BaseLogSave}, {0x200D, Size},
};

}  // namespace

// Examples: "x/y" becomes "C:/x/y"; "a:/x" passes and keeps its lowercase letter; "B:/x" is
// refused, and so is "C:\x", which gets a C:/ prefix and then holds a ':' past index 2.
bool BIR_FilePath(const char* name, char* path, uint32_t size)
{
    const size_t n = std::strlen(name);
    if (n == 0 || n > BIR_PATH_MAX) return false;
    std::string p;
    if (n >= 3 && name[2] == '/') {
        // Clearing bit 0x20 folds a lowercase letter to uppercase, for the check only.
        const char d = static_cast<char>(name[0] & ~0x20);
        if ((d != 'A' && d != 'C') || name[1] != ':') return false;
        p = name;
    } else {
        p = std::string("C:/") + name;
    }
    if (std::strchr(p.c_str() + 2, ':')) return false;
    // Parts are split from index 3 on '/' or '\', and a part that is exactly ".." is refused:
    // "C:/a/../b" fails, "C:/a/..b" passes.
    size_t start = 3;
    for (size_t i = 3; i <= p.size(); ++i)
        if (i == p.size() || IsSeparator(p[i])) {
            if (p.compare(start, i - start, "..") == 0) return false;
            start = i + 1;
        }
    std::string host;
    if (!File_IF_HostPath(p.c_str(), host) || !StaysOnDrive(host)) return false;
    // Checked after any C:/ prefix, so a bare name of BIR_PATH_MAX characters fails here; size
    // must leave room for the terminating zero.
    if (p.size() > BIR_PATH_MAX || p.size() + 1 > size) return false;
    std::memcpy(path, p.c_str(), p.size() + 1);
    return true;
}

void BIR_FileCommand(uint32_t command, const uint8_t* data, uint32_t length, uint8_t* reply, uint32_t* replyLength,
                     ErrRec* err)
{
    *replyLength = 0;
    // The reply length is zeroed before the lookup, so an unknown command replies empty and
    // records no error.
    const Request r{data, length, reply, replyLength, err};
    for (const FileRow& row : kFileRows)
        if (row.command == command) return row.run(r);
}

void BIR_FileReset()
{
    for (FileEntry& f : g_files) {
        uint32_t code = 0;
        if (f.state != kFree && f.stream) Kl_fclose(f.stream, &code);
        f = FileEntry{};
    }
    g_lastSave = 0;
    g_savedPath[0] = 0;
    g_saves = 0;
}

uint32_t BIR_BaseLogSaves() { return g_saves; }

// Mode 1 records the low time word and path and allows. Any other mode allows when no save is
// recorded, and refuses while 0 < now - last < kGuardMs; the unsigned difference stays right
// across a wrap. Example: last 5000, now 12000 gives 7000, refused; now 15000 gives 10000,
// allowed; a difference of 0 is allowed too.
int BIR_BaseLogGuard(int mode, const char* path)
{
    uint32_t now = 0, high = 0;
    OSGetSystemTime(&now, &high, nullptr, 0);
    if (mode == 1) {
        g_lastSave = now;
        std::snprintf(g_savedPath, sizeof g_savedPath, "%s", path ? path : "");
        return 1;
    }
    if (g_lastSave == 0) {
        g_savedPath[0] = 0;
        return 1;
    }
    const uint32_t elapsed = now - g_lastSave;
    return elapsed > 0 && elapsed < kGuardMs ? 0 : 1;
}

int BIRB_Init(ErrRec*)
{
    return OSCreateOrResetLockObject(BIRB_LOCK, BIRB_LOCK, nullptr, 0);
}

// A null step restores the default.
void BIRB_SetChunkStepForTest(BirbChunkStep step) { g_chunk = step ? step : EmptyChunk; }

int BIRB_WriteTraceFile(const char* path, uint32_t address, uint32_t size, ErrRec* err)
{
    // With no error record nothing else is checked and 0 is returned.
    if (!err) return 0;
    err->ErrCode = 0;
    if (!path || address == 0) return ErrSet(err, 0x619C), 0;
    const size_t n = strnlen(path, BIR_PATH_MAX + 1);
    if (n < 1 || n > BIR_PATH_MAX) return ErrSet(err, 0x6197), 0;
    // A size of 0 or one with its top bit set is refused.
    if (static_cast<int32_t>(size) <= 0) return ErrSet(err, 0x6198), 0;
    bool held = false;
    // The lock is tried up to 4 times, each with a timeout of 10000.
    for (int i = 0; i < 4 && !held; ++i) held = OSLockObject(BIRB_LOCK, 10000, nullptr, 0) != 0;
    if (!held) return ErrSet(err, 0x619D), 0;
    int ok = 1;
    while (size > 0) {
        uint32_t written = 0;
        // Each step gets the remaining size; a step that reports more than remains is clamped, and
        // a failing step ends the loop with 0 while the lock is still released below.
        if (!g_chunk(path, address, size, &written, err)) {
            ok = 0;
            break;
        }
        if (written == 0) break;  // a step that writes nothing would never end
        if (written > size) written = size;
        address += written;
        size -= written;
    }
    OSUnlockObject(BIRB_LOCK, nullptr, 0);
    return ok;
}
