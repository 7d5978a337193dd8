// Costs of the OS layer's hot paths: lock/unlock, pool blocks, the clock.
#include <benchmark/benchmark.h>

#include "zep/KlOsInterface.h"

namespace {

void EnsureStarted()
{
    // The guard means repeated benchmark setups initialise the layer and create lock object 500
    // only once.
    if (!OSIsStarted()) {
        OSInitialize(nullptr, 0);
        OSCreateLockObject(500, 500, nullptr, 0);
    }
}

void BM_LockUnlock(benchmark::State& state)
{
    EnsureStarted();
    for (auto _ : state) {
        // Locks and unlocks the object that EnsureStarted created, waiting without a timeout.
        OSLockObject(500, OS_NO_TIMEOUT, nullptr, 1);
        OSUnlockObject(500, nullptr, 1);
    }
}
BENCHMARK(BM_LockUnlock);

void BM_AllocFree(benchmark::State& state)
{
    EnsureStarted();
    void* p = nullptr;
    for (auto _ : state) {
        OSAllocMemory(0, static_cast<uint32_t>(state.range(0)), &p, nullptr, 1);
        benchmark::DoNotOptimize(p);
        OSFreeMemory(0, p, nullptr, 1);
    }
}
// Runs twice, with block sizes 160 and 4160 passed as state.range(0).
BENCHMARK(BM_AllocFree)->Arg(160)->Arg(4160);

void BM_SystemTime(benchmark::State& state)
{
    // Reads the clock without calling EnsureStarted.
    uint32_t lo = 0, hi = 0;
    for (auto _ : state) {
        OSReadSystemTime(&lo, &hi);
        benchmark::DoNotOptimize(lo);
    }
}
BENCHMARK(BM_SystemTime);

}  // namespace

BENCHMARK_MAIN();
