// Singletons placed in the DRAM area: a table of N instances per class,
// made on first use and destroyed together when the library is unloaded.
#pragma once
#include <cstdint>
#include <new>
#include <utility>

#include "CDRamAlloc.h"
#include "ChkTrace.h"

// Release order at unload: data objects (units, fronts, creators) first,
// then the frame objects they may lean on (program areas, lists).
enum class DRamPhase { Objects = 0, Frame = 1 };

// Registers a class table's release; called once per table.
void RegisterDRamRelease(void (*release)(), DRamPhase phase);
// Destroys every registered DRAM object, newest table first within a phase.
void ReleaseDRamObjects();

template <class T, int N>
class DRamInstanceTable {
public:
    static constexpr int kCount = N;

    static T* Existing(int index) { return InRange(index) ? s_items[index] : nullptr; }

    // Entry `index`, constructed from args in the DRAM area on first use. When
    // it cannot be made: the 0xEB000B exception block (place 1 className,
    // place 2 "GetInstance") and null. An index outside the table gives null.
    template <class... A>
    static T* Get(int index, const char* className, uint32_t subCode, long line, DRamPhase phase,
                  A&&... args)
    {
        if (!InRange(index)) return nullptr;
        if (s_items[index]) return s_items[index];
        void* mem = AllocFromArea(sizeof(T), CDRamAlloc::GetInstance());
        if (!mem) {
            ReportSystemError(0xEB000B, subCode, className, "GetInstance", SYSERR_EXCEPTION, line);
            return nullptr;
        }
        s_items[index] = new (mem) T(std::forward<A>(args)...);
        if (!s_registered) {
            s_registered = true;
            RegisterDRamRelease(&DeleteAll, phase);
        }
        return s_items[index];
    }

    // Destroys entry `index` and gives its memory back to the DRAM area.
    static void Delete(int index)
    {
        if (!InRange(index) || !s_items[index]) return;
        T* item = s_items[index];
        s_items[index] = nullptr;
        item->~T();
        FreeToArea(item, CDRamAlloc::Existing());
    }

    static void DeleteAll()
    {
        for (int i = 0; i < N; ++i) Delete(i);
        s_registered = false;
    }

private:
    static bool InRange(int index) { return index >= 0 && index < N; }

    static inline T* s_items[N] = {};
    static inline bool s_registered = false;
};
