// The threads of this process, for tests that check a start and stop leave
// none behind.
#pragma once
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "Eventually.h"

namespace threadcount {

inline int Threads()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The count to come back to. A runtime may start a thread of its own with the
// process's first thread and keep it (ThreadSanitizer does), so one thread is
// made and joined first, and counted only once its entry is gone.
inline int Baseline()
{
    pid_t tid = 0;
    std::thread([&tid] { tid = gettid(); }).join();
    const std::string entry = "/proc/self/task/" + std::to_string(tid);
    zeptest::Eventually([&] { return !std::filesystem::exists(entry); });
    return Threads();
}

}  // namespace threadcount
