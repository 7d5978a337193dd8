// Named mutex on flock(): the kernel drops the lock when its holder dies.
//
// The lock file lives only while the lock is held: the holder removes it
// before it lets go. A taker that locked a file which is no longer the one
// at the path (its holder removed it in between) lets it go and tries again,
// so two takers never hold locks on two different files of one name. A file
// is left behind only by a holder that died.
#include "win/Win.h"
#include "Ipc.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace win {

struct NamedMutex {
    int fd;
    std::string path;
    NamedMutex(int f, std::string p) : fd(f), path(std::move(p)) {}
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex()
    {
        unlink(path.c_str());
        flock(fd, LOCK_UN);
        close(fd);
    }
};

namespace {

const char* LockFolder()
{
    struct stat st;
    return (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm" : "/tmp";
}

// Whether the open file is the one the path names now.
bool StillAtPath(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

MutexHandle TryLockNamedMutex(const std::string& name, bool* busy)
{
    if (busy) *busy = false;
    const std::string path = std::string(LockFolder()) + "/" + detail::IpcObjectName(name) + ".lock";
    // Each round loses only to a holder that let go meanwhile; a name that
    // keeps changing hands counts as held.
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        int fd;
        do {
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return nullptr;

        // Each open has its own lock, so a second handle in this process is busy too.
        int r;
        do {
            r = flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            if (busy) *busy = errno == EWOULDBLOCK;
            close(fd);
            return nullptr;
        }
        if (StillAtPath(fd, path)) return std::make_shared<NamedMutex>(fd, path);
        flock(fd, LOCK_UN);
        close(fd);
    }
    if (busy) *busy = true;
    return nullptr;
}

}  // namespace win
