/*
 * Holds the one DRAM area object on the global heap, made lazily and torn down together with its
 * pool.
 */
#include "CDRamAlloc.h"

#include <new>

#include "ChkTrace.h"

namespace {
CDRamAlloc* g_dram = nullptr;
}

CDRamAlloc* CDRamAlloc::GetInstance()
{
    if (g_dram) return g_dram;
    // With nothrow new, a failure is reported as 0xEB000B and answered with null; the next call
    // tries again.
    g_dram = new (std::nothrow) CDRamAlloc;
    if (!g_dram) ReportSystemError(0xEB000B, 0, "CDRamAlloc", "GetInstance", SYSERR_EXCEPTION, __LINE__);
    return g_dram;
}

CDRamAlloc* CDRamAlloc::Existing() { return g_dram; }

void CDRamAlloc::DeleteInstance()
{
    if (!g_dram) return;
    ErrRec rec;
    g_dram->DeletePool(&rec);
    delete g_dram;
    g_dram = nullptr;
}
