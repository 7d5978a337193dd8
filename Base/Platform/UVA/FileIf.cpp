// File layer over the C run-time and a folder walk for the searches.
#include "FileIf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "win/Win.h"
#include "zep/KlOsInterface.h"

namespace {

// One open search: the matching entries of a folder, in name order.
struct Search {
    // Host path built by win::MapPath, or "./"; FillNext appends each name to it to stat the
    // entry.
    std::string folder;  // file-system path, with a trailing '/'
    std::vector<std::string> names;
    size_t next = 0;
};

// Used only under the lock.
std::map<uint32_t, Search> g_searches;
// Handles start at 1 and skip 0 on wrap, because a handle of 0 in a record means no open search.
uint32_t g_nextHandle = 1;
// The record filled by the last successful Kl_fsfirst; only that record gets its earlier search
// closed when it starts a new one.
KlSearchRec* g_lastRecord = nullptr;

bool Lock() { return OSLockObject(FILE_IF_LOCK, OS_NO_TIMEOUT, nullptr, 0) == 1; }
bool Unlock() { return OSUnlockObject(FILE_IF_LOCK, nullptr, 0) == 1; }

// Releases the lock first, so every error path taken after a successful Lock leaves it unlocked;
// err may be null.
void Fail(const char* marker, uint32_t code, uint32_t* err)
{
    Unlock();
    if (err) *err = code;
    OSTraceMark(marker);
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Packs local time as a FAT directory entry does.
void PackTime(time_t t, uint16_t* time, uint16_t* date)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    *time = static_cast<uint16_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
    int year = tm.tm_year + 1900 - 1980;
    if (year < 0) year = 0;
    *date = static_cast<uint16_t>(year * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
}

uint8_t Attributes(const struct stat& st)
{
    if (S_ISDIR(st.st_mode)) return FILE_ATTR_FOLDER;
    // Only one attribute is reported: folder first, then read-only when the owner has no write
    // bit, else archive.
    if ((st.st_mode & S_IWUSR) == 0) return FILE_ATTR_READONLY;
    return FILE_ATTR_ARCHIVE;
}

void CopyName(char* out, size_t size, const std::string& name)
{
    // Truncates to size-1 characters and always terminates, so size must be at least 1.
    size_t n = std::min(name.size(), size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// Fills rec from the next entry of s; false when there is none (errno set).
bool FillNext(Search& s, KlSearchRec* rec)
{
    while (s.next < s.names.size()) {
        const std::string& name = s.names[s.next++];
        struct stat st;
        // An entry that can no longer be stat'd is skipped and the next name is tried.
        if (stat((s.folder + name).c_str(), &st) != 0) continue;  // gone meanwhile
        PackTime(st.st_mtime, &rec->time, &rec->date);
        rec->size = static_cast<uint32_t>(st.st_size);
        rec->attrib = Attributes(st);
        CopyName(rec->shortName, sizeof rec->shortName, name);
        CopyName(rec->longName, sizeof rec->longName, name);
        return true;
    }
    errno = ENOENT;
    return false;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    // Case-insensitive byte order, so "b.txt" sorts before "C.TXT".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Starts a search for a Windows pattern; false with errno when nothing matches.
bool StartSearch(const char* pattern, Search& s)
{
    std::string norm;
    if (!File_IF_NormalisePath(pattern, norm)) {
        errno = EINVAL;
        return false;
    }
    // Splits at the last backslash, e.g. "C:\DATA\*.TXT" gives folder "C:\DATA\" and mask "*.TXT";
    // a pattern without one searches the current folder.
    size_t cut = norm.find_last_of('\\');
    std::string folder = cut == std::string::npos ? "" : norm.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? norm : norm.substr(cut + 1);
    // A pattern that ends in a separator has nothing to match.
    if (mask.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string host = folder.empty() ? "./" : win::MapPath(folder);
    // The trailing '/' lets FillNext and Kl_fstat form a path by appending a name.
    if (host.empty() || host.back() != '/') host += '/';
    DIR* d = opendir(host.c_str());
    // errno stays as opendir left it, and the caller maps it.
    if (!d) return false;
    // Only at a drive root such as "C:\" are "." and ".." dropped; elsewhere they are kept and can
    // match a mask like "*".
    const bool driveRoot = folder.size() == 3 && folder[1] == ':';
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (driveRoot && (name == "." || name == "..")) continue;
        if (File_IF_Match(mask.c_str(), name.c_str())) s.names.push_back(name);
    }
    closedir(d);
    std::sort(s.names.begin(), s.names.end(), LessNoCase);
    s.folder = host;
    return true;
}

void CloseSearch(uint32_t handle) { g_searches.erase(handle); }

}  // namespace

uint32_t File_IF_MapErrno(int error)
{
    switch (error) {
    case EINVAL: return FILE_E_INVAL;
    case ENOENT: return FILE_E_NOENT;
    case EBADF: return FILE_E_BADF;
    case EACCES: return FILE_E_ACCES;
    case EEXIST: return FILE_E_EXIST;
    case EMFILE: return FILE_E_MFILE;
    case ENOSPC: return FILE_E_NOSPC;
    // Codes without a mapping pass through as their raw errno value.
    default: return static_cast<uint32_t>(error);
    }
}

void File_IF_MapDrive(const char* path, std::string& out)
{
    out = path ? path : "";
    // Drive A: is served by drive C:.
    if (out.size() >= 2 && (out[0] == 'A' || out[0] == 'a') && out[1] == ':') out[0] = 'C';
}

bool File_IF_NormalisePath(const char* path, std::string& out)
{
    std::string p;
    File_IF_MapDrive(path, p);
    // The length limit applies to the path after drive mapping but before normalising.
    if (p.size() > FILE_IF_PATH_MAX) return false;
    std::string drive;
    size_t pos = 0;
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])))) + ":";
        pos = 2;
    } else if (!p.empty() && IsSep(p[0])) {
        // A rooted path without a drive is placed on C:.
        drive = "C:";
    }
    // A colon past the drive names no file (and would make a drive of a
    // relative path's first component).
    if (p.find(':', pos) != std::string::npos) return false;
    std::vector<std::string> parts;
    while (pos < p.size()) {
        size_t end = pos;
        while (end < p.size() && !IsSep(p[end])) ++end;
        std::string comp = p.substr(pos, end - pos);
        pos = end + 1;
        // Repeated separators and "." components add nothing.
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            // A ".." at the top is dropped, so a path never climbs above its drive or start; e.g.
            // "a:/x/./y/../z.txt" normalises to "C:\x\z.txt".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(comp));
    }
    out = drive.empty() ? "" : drive + "\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return true;
}

bool File_IF_HostPath(const char* path, std::string& out)
{
    std::string norm;
    if (!File_IF_NormalisePath(path, norm)) return false;
    // A path that normalises to nothing, such as "." or "x\..", means the current folder.
    out = norm.empty() ? "." : win::MapPath(norm);
    return !out.empty();
}

bool File_IF_Match(const char* pattern, const char* name)
{
    // "*.*" also matches names without a dot, as on the file system it imitates.
    if (std::strcmp(pattern, "*.*") == 0) return true;
    // Iterative glob with one back-track point.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            // Remembers the star and where the name stood; on a later mismatch the star takes one
            // more character and matching resumes after it.
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                    std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

int File_IF_Init(uint32_t*)
{
    // The lock has to exist before any other File_IF call, since every one of them takes it.
    if (!OSCreateLockObject(FILE_IF_LOCK, FILE_IF_LOCK, nullptr, 0)) return 0;
    g_searches.clear();
    g_lastRecord = nullptr;
    return 1;
}

FILE* Kl_create(const char* path, uint32_t, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_create Err";
    if (!Lock()) return nullptr;
    std::string host;
    if (!File_IF_HostPath(path, host)) {
        Fail(kMarker, FILE_E_INVAL, err);
        return nullptr;
    }
    // Probes for an existing file by opening it for update, so Kl_create never truncates an
    // existing file.
    if (FILE* f = std::fopen(host.c_str(), "r+be")) {
        std::fclose(f);
        Fail(kMarker, FILE_E_EXIST, err);
        return nullptr;
    }
    FILE* f = std::fopen(host.c_str(), "w+be");
    if (!f) {
        Fail(kMarker, File_IF_MapErrno(errno), err);
        return nullptr;
    }
    // When unlocking fails, the stream is closed and null is returned without setting err.
    if (!Unlock()) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

FILE* Kl_fopen(const char* path, const char* mode, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_fopen Err";
    if (!Lock()) return nullptr;
    std::string host;
    if (!mode || std::strlen(mode) > FILE_IF_MODE_MAX || !File_IF_HostPath(path, host)) {
        Fail(kMarker, FILE_E_INVAL, err);
        return nullptr;
    }
    // Every stream is opened for update and in binary, e.g. mode "r" becomes "r+be".
    const std::string m = std::string(mode) + "+be";  // 'e': close-on-exec
    // Cleared so that a fopen failure that leaves no errno is reported as FILE_E_INVAL.
    errno = 0;
    FILE* f = std::fopen(host.c_str(), m.c_str());
    if (!f) {
        Fail(kMarker, File_IF_MapErrno(errno ? errno : EINVAL), err);
        return nullptr;
    }
    if (!Unlock()) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

int Kl_fclose(FILE* stream, uint32_t* err)
{
    if (!Lock()) return 0;
    if (!stream) {
        Fail("File_IF Kl_fclose Err", FILE_E_BADF, err);
        return 0;
    }
    if (std::fclose(stream) != 0) {
        Fail("File_IF Kl_fclose Err", File_IF_MapErrno(errno), err);
        return 0;
    }
    return Unlock() ? 1 : 0;
}

uint32_t Kl_fread(void* buffer, uint32_t size, uint32_t count, FILE* stream, uint32_t* err)
{
    if (!Lock()) return 0;
    if (!stream || !buffer) {
        Fail("File_IF Kl_fread Err", FILE_E_BADF, err);
        return 0;
    }
    size_t n = std::fread(buffer, size, count, stream);
    // Nothing read is a failure either way; err is FILE_E_STREAM on a stream error and 0 otherwise
    // (end of file, or a zero size or count).
    if (n == 0) {
        Fail("File_IF Kl_fread Err", std::ferror(stream) ? FILE_E_STREAM : 0, err);
        return 0;
    }
    return Unlock() ? static_cast<uint32_t>(n) : 0;
}

uint32_t Kl_fwrite(const void* buffer, uint32_t size, uint32_t count, FILE* stream, uint32_t* err)
{
    if (!Lock()) return 0;
    if (!stream || !buffer) {
        Fail("File_IF Kl_fwrite Err", FILE_E_BADF, err);
        return 0;
    }
    size_t n = std::fwrite(buffer, size, count, stream);
    if (n == 0) {
        Fail("File_IF Kl_fwrite Err", std::ferror(stream) ? FILE_E_STREAM : 0, err);
        return 0;
    }
    return Unlock() ? static_cast<uint32_t>(n) : 0;
}

int Kl_fseek(FILE* stream, int32_t offset, int origin, uint32_t* err)
{
    if (!Lock()) return 0;
    if (!stream) {
        Fail("File_IF Kl_fseek Err", FILE_E_BADF, err);
        return 0;
    }
    // On a failed seek without a stream error, err becomes 0.
    if (std::fseek(stream, offset, origin) != 0) {
        Fail("File_IF Kl_fseek Err", std::ferror(stream) ? FILE_E_STREAM : 0, err);
        return 0;
    }
    return Unlock() ? 1 : 0;
}

int Kl_fsfirst(const char* pattern, uint32_t, KlSearchRec* rec, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_fsfirst Err";
    if (!Lock()) return 0;
    if (!rec) {
        Fail(kMarker, FILE_E_INVAL, err);
        return 0;
    }
    // A different record keeps its open search; only the record that holds the last fsfirst
    // releases its old handle here.
    if (g_lastRecord == rec && rec->handle != 0) {
        CloseSearch(rec->handle);
        rec->handle = 0;
    }
    Search s;
    if (!StartSearch(pattern, s)) {
        Fail(kMarker, File_IF_MapErrno(errno), err);
        return 0;
    }
    // Works on a copy, so rec keeps its old contents when the search fails.
    KlSearchRec filled = *rec;
    if (!FillNext(s, &filled)) {
        Fail(kMarker, File_IF_MapErrno(errno), err);
        return 0;
    }
    const uint32_t handle = g_nextHandle++;
    if (g_nextHandle == 0) g_nextHandle = 1;
    // The search is stored after its first entry has been taken, so the next Kl_fsnext continues
    // from the second match.
    g_searches[handle] = std::move(s);
    filled.handle = handle;
    *rec = filled;
    g_lastRecord = rec;
    return Unlock() ? 1 : 0;
}

int Kl_fsnext(KlSearchRec* rec, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_fsnext Err";
    if (!Lock()) return 0;
    // A null record, a handle of 0 or an already closed handle all answer FILE_E_INVAL.
    auto it = rec ? g_searches.find(rec->handle) : g_searches.end();
    if (it == g_searches.end()) {
        Fail(kMarker, FILE_E_INVAL, err);
        return 0;
    }
    // At the end, the search is closed and the handle is zeroed, so a further Kl_fsnext on this
    // record answers FILE_E_INVAL.
    if (!FillNext(it->second, rec)) {
        CloseSearch(rec->handle);
        rec->handle = 0;
        Fail(kMarker, FILE_E_NOENT, err);
        return 0;
    }
    return Unlock() ? 1 : 0;
}

namespace {

// The common pattern of the one-path operations: op answers 0 or an errno.
template <class Op>
int PathOp(const char* path, const char* marker, uint32_t* err, Op op)
{
    if (!Lock()) return 0;
    std::string host;
    if (!File_IF_HostPath(path, host)) {
        Fail(marker, FILE_E_INVAL, err);
        return 0;
    }
    // Any nonzero errno from op fails the call after it is mapped.
    if (int e = op(host)) {
        Fail(marker, File_IF_MapErrno(e), err);
        return 0;
    }
    return Unlock() ? 1 : 0;
}

}  // namespace

int Kl_remove(const char* path, uint32_t* err)
{
    return PathOp(path, "File_IF Kl_remove Err", err, [](const std::string& p) {
        if (unlink(p.c_str()) == 0) return 0;
        // unlink refuses folders; that and EPERM are reported as access denied.
        return errno == EISDIR || errno == EPERM ? EACCES : errno;  // files only
    });
}

int Kl_rename(const char* oldPath, const char* newPath, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_rename Err";
    if (!Lock()) return 0;
    std::string from, to;
    if (!File_IF_HostPath(oldPath, from) || !File_IF_HostPath(newPath, to)) {
        Fail(kMarker, FILE_E_INVAL, err);
        return 0;
    }
    // As on the original platform, an existing target is not replaced.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        Fail(kMarker, File_IF_MapErrno(errno == EEXIST ? EACCES : errno), err);
        return 0;
    }
    return Unlock() ? 1 : 0;
}

int Kl_mkdir(const char* path, uint32_t* err)
{
    return PathOp(path, "File_IF Kl_mkdir Err", err,
                  [](const std::string& p) { return mkdir(p.c_str(), 0777) == 0 ? 0 : errno; });
}

int Kl_rmdir(const char* path, uint32_t* err)
{
    return PathOp(path, "File_IF Kl_rmdir Err", err, [](const std::string& p) {
        if (rmdir(p.c_str()) == 0) return 0;
        // A folder that is not empty is reported as access denied.
        return errno == ENOTEMPTY ? EACCES : errno;
    });
}

int Kl_chdir(const char* path, uint32_t* err)
{
    return PathOp(path, "File_IF Kl_chdir Err", err, [](const std::string& p) {
        struct stat st;
        // Succeeds only for an existing folder with search permission; a missing component or a
        // non-folder answers ENOENT.
        if (stat(p.c_str(), &st) != 0) return errno == ENOTDIR ? ENOENT : errno;
        if (!S_ISDIR(st.st_mode)) return ENOENT;
        return access(p.c_str(), X_OK) == 0 ? 0 : EACCES;
    });
}

int Kl_fstat(const char* path, KlStatRec* rec, uint32_t* err)
{
    constexpr const char* kMarker = "File_IF Kl_fstat Err";
    if (!Lock()) return 0;
    Search s;
    // Resolves path as a search pattern, so a wildcard takes the first entry in name order that
    // can still be stat'd.
    if (!rec || !StartSearch(path, s)) {
        Fail(kMarker, File_IF_MapErrno(rec ? errno : EINVAL), err);
        return 0;
    }
    while (s.next < s.names.size()) {
        struct stat st;
        if (stat((s.folder + s.names[s.next++]).c_str(), &st) != 0) continue;
        // Seconds since the epoch, truncated to 32 bits, unlike the packed time of the search
        // records.
        rec->mtime = static_cast<uint32_t>(st.st_mtime);
        rec->zero = 0;
        rec->size = static_cast<uint32_t>(st.st_size);
        rec->attrib = Attributes(st);
        return Unlock() ? 1 : 0;
    }
    Fail(kMarker, FILE_E_NOENT, err);
    return 0;
}
