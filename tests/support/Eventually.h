// Polls a condition until it holds or a time runs out.
#pragma once
#include <chrono>
#include <thread>

namespace zeptest {

// True as soon as cond() holds; after ms milliseconds cond() decides.
template <class Cond>
bool Eventually(Cond cond, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

}  // namespace zeptest
