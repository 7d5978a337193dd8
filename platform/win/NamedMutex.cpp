// Named mutex on flock(): the kernel drops the lock when its holder dies.
#include "win/Win.h"
#include "Ipc.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

// The lock file stays behind on release: another process may have it open.
struct NamedMutex {
    int fd;
    explicit NamedMutex(int f) : fd(f) {}
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex()
    {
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

}  // namespace

MutexHandle TryLockNamedMutex(const std::string& name, bool* busy)
{
    if (busy) *busy = false;
    const std::string path = std::string(LockFolder()) + "/" + detail::IpcObjectName(name) + ".lock";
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
    return std::make_shared<NamedMutex>(fd);
}

}  // namespace win
