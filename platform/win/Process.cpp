// Child processes: posix_spawn and waitpid.
#include "win/Win.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win {

// A child that is still running when its last handle goes away is left alone:
// it stays a zombie after it ends until the process reaps it or ends itself.
struct Process {
    pid_t pid = -1;
    std::mutex lock;
    bool reaped = false;
    uint32_t exitCode = 0;

    enum class State { Running, Ended, Lost };

    // Caller holds lock.
    State Poll()
    {
        if (reaped) return State::Ended;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return State::Running;
        if (r != pid) return State::Lost;  // reaped elsewhere
        reaped = true;
        if (WIFEXITED(status))
            exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            exitCode = 128u + static_cast<uint32_t>(WTERMSIG(status));
        return State::Ended;
    }

    ~Process()
    {
        std::lock_guard<std::mutex> g(lock);
        Poll();
    }
};

namespace {

// Closes the descriptor when the scope ends.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

}  // namespace

ProcessHandle CreateChildProcess(const std::string& path, const std::vector<std::string>& args,
                                 const std::string& logFile)
{
    const std::string program = MapPath(path);
    if (program.empty()) return nullptr;

    // Opened here with close-on-exec so no other child inherits them; the
    // dup2 in the child clears the flag on 0, 1 and 2.
    Fd devNull{open("/dev/null", O_RDONLY | O_CLOEXEC)};
    if (devNull.fd < 0) return nullptr;
    Fd log;
    if (!logFile.empty()) {
        log.fd = open(MapPath(logFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log.fd < 0) return nullptr;
    }

    SpawnSetup s;
    posix_spawn_file_actions_adddup2(&s.actions, devNull.fd, STDIN_FILENO);
    if (log.fd >= 0) {
        posix_spawn_file_actions_adddup2(&s.actions, log.fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&s.actions, log.fd, STDERR_FILENO);
    }
    // The child inherits descriptors 0 to 2 only.
    posix_spawn_file_actions_addclosefrom_np(&s.actions, STDERR_FILENO + 1);
    // The child starts with no blocked signals and default handlers.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &all);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // glibc reports a failed exec as the result of posix_spawn.
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), environ) != 0)
        return nullptr;

    auto p = std::make_shared<Process>();
    p->pid = pid;
    return p;
}

bool GetExitCodeProcess(const ProcessHandle& p, uint32_t& code)
{
    if (!p) return false;
    std::lock_guard<std::mutex> g(p->lock);
    switch (p->Poll()) {
    case Process::State::Running: code = kStillActive; return true;
    case Process::State::Ended: code = p->exitCode; return true;
    case Process::State::Lost: break;
    }
    return false;
}

int ProcessId(const ProcessHandle& p) { return p ? static_cast<int>(p->pid) : 0; }

}  // namespace win
