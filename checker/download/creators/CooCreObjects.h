// Instance tables of the creators (one per unit index) and of their fronts
// (one per job area), all placed in the DRAM area. The creators register in
// Creators.h.
#pragma once
#include <cstdint>

#include "BCooProdProg.h"
#include "CJobAreaManager.h"
#include "DRamInstance.h"
#include "Findings.h"

// A creator class gives kClassName, kTraceNumber and kAllocLine.
template <class Derived>
class CooCreCore : public BCooProdProg {
public:
    static constexpr int kInstances = CJobAreaManager::kUnitIndexes;

    // The creator of a unit index, made on first use; null otherwise
    // (after the 0xEB000B exception block when it cannot be made).
    static Derived* GetInstance(int unitIndex)
    {
        return Table::Get(unitIndex, Derived::kClassName, Finding::JobInternalError, Derived::kAllocLine, DRamPhase::Objects,
                          unitIndex);
    }
    static Derived* Existing(int unitIndex) { return Table::Existing(unitIndex); }
    static void DeleteAll() { Table::DeleteAll(); }

protected:
    using Table = DRamInstanceTable<Derived, kInstances>;
    explicit CooCreCore(int unitIndex)
        : BCooProdProg(Derived::kClassName, unitIndex, kCooTraceComponent, Derived::kTraceNumber)
    {
    }
};

// The front of a creator class for one job area: Init binds the creators of
// both sides; SetSide keeps the side (0 top, 1 bottom).
template <class Derived, class Core>
class CooCreFront : public BCooProdProg {
public:
    using CoreType = Core;
    static constexpr int kInstances = CJobAreaManager::kJobAreas;

    static Derived* GetInstance(int jobArea)
    {
        return Table::Get(jobArea, Derived::kClassName, Finding::JobInternalError, Derived::kAllocLine, DRamPhase::Objects, jobArea);
    }
    static Derived* Existing(int jobArea) { return Table::Existing(jobArea); }
    static void DeleteAll() { Table::DeleteAll(); }

    // Init of the creators of the job area's top side, then its bottom side;
    // the answer of the second.
    int Init() override
    {
        Core* top = Core::GetInstance(GetUnitIndex(m_index, 0));
        if (top) top->Init();
        Core* bottom = Core::GetInstance(GetUnitIndex(m_index, 1));
        return bottom ? bottom->Init() : 0;
    }
    void SetSide(int16_t side) { m_side = side; }
    int16_t GetSide() const { return m_side; }

protected:
    using Table = DRamInstanceTable<Derived, kInstances>;
    explicit CooCreFront(int jobArea)
        : BCooProdProg(Derived::kClassName, jobArea, kCooTraceComponent, Derived::kTraceNumber)
    {
    }

    int16_t m_side = 0;
};
