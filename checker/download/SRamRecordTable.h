// Records placed in the SRAM area: a table of N per class, made on first use
// and released with the other DRAM objects when the library is unloaded.
#pragma once
#include <new>

#include "CSRamAlloc.h"
#include "ChkTrace.h"
#include "DRamInstance.h"
#include "Findings.h"

template <class T, int N>
class SRamRecordTable {
public:
    static T* Existing(int index) { return InRange(index) ? s_items[index] : nullptr; }

    // Entry `index`, made in the SRAM area on first use. When it cannot be
    // made: the 0xEB000B exception block and null; null for any other index.
    static T* Get(int index, const char* className, long line)
    {
        if (!InRange(index)) return nullptr;
        if (s_items[index]) return s_items[index];
        void* mem = AllocFromArea(sizeof(T), CSRamAlloc::GetInstance());
        if (!mem) {
            ReportSystemError(0xEB000B, Finding::JobInternalError, className, "GetInstance", SYSERR_EXCEPTION, line);
            return nullptr;
        }
        s_items[index] = new (mem) T();
        if (!s_registered) {
            s_registered = true;
            RegisterDRamRelease(&DeleteAll, DRamPhase::Objects);
        }
        return s_items[index];
    }

    static void DeleteAll()
    {
        for (T*& item : s_items) {
            if (!item) continue;
            item->~T();
            FreeToArea(item, CSRamAlloc::GetInstance());
            item = nullptr;
        }
        s_registered = false;
    }

private:
    static bool InRange(int index) { return index >= 0 && index < N; }

    static inline T* s_items[N] = {};
    static inline bool s_registered = false;
};
