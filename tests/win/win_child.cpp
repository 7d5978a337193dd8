// Helper process for the tests. Commands:
//   exit N             exit with N
//   sleep MS           sleep, exit 0
//   print TEXT         TEXT on stdout, TEXT-err on stderr
//   set NAME           open event NAME and set it (2: no such event)
//   wait NAME MS       open event NAME and wait (0 set, 1 time-out, 2 no event)
//   hold NAME READY    take mutex NAME (4: busy), set event READY, sleep
//   fds -              exit with the count of open descriptors above 2
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <thread>

#include "win/Win.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 100;
    const std::string cmd = argv[1];
    if (cmd == "exit") return std::atoi(argv[2]);
    if (cmd == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (cmd == "print") {
        std::printf("%s\n", argv[2]);
        std::fprintf(stderr, "%s-err\n", argv[2]);
        return 0;
    }
    if (cmd == "fds") {
        int n = 0;
        for (int fd = 3; fd < 1024; ++fd)
            if (fcntl(fd, F_GETFD) != -1) ++n;
        return n;
    }
    if (cmd == "set") {
        win::EventHandle e = win::OpenNamedEvent(argv[2]);
        if (!e) return 2;
        return win::SetEvent(e) ? 0 : 3;
    }
    if (cmd == "wait" && argc >= 4) {
        win::EventHandle e = win::OpenNamedEvent(argv[2]);
        if (!e) return 2;
        int r = win::WaitForEvents({e}, static_cast<uint32_t>(std::atoi(argv[3])));
        return r == 0 ? 0 : r == win::kWaitTimeout ? 1 : 3;
    }
    if (cmd == "hold" && argc >= 4) {
        win::MutexHandle m = win::TryLockNamedMutex(argv[2]);
        if (!m) return 4;
        win::EventHandle ready = win::OpenNamedEvent(argv[3]);
        if (!ready || !win::SetEvent(ready)) return 5;
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    return 100;
}
