// A field that its owning task writes and other tasks read without a lock: a
// status snapshot, which may mix two moments. Each read and each write is
// whole (an atomic with no ordering), so the reader is no data race. Reads and
// writes like the plain value; a copy copies the value. Only the owner writes:
// the compound operators are a read and a write, not one atomic step.
#pragma once
#include <atomic>

namespace zep {

template <class T>
class Relaxed {
public:
    constexpr Relaxed(T v = T{}) noexcept : v_(v) {}
    Relaxed(const Relaxed& o) noexcept : v_(o.load()) {}
    Relaxed& operator=(const Relaxed& o) noexcept { return *this = o.load(); }
    Relaxed& operator=(T v) noexcept
    {
        v_.store(v, std::memory_order_relaxed);
        return *this;
    }
    operator T() const noexcept { return load(); }
    T load() const noexcept { return v_.load(std::memory_order_relaxed); }

    Relaxed& operator++() noexcept { return *this = static_cast<T>(load() + 1); }
    Relaxed& operator--() noexcept { return *this = static_cast<T>(load() - 1); }

private:
    std::atomic<T> v_;
};

}  // namespace zep
