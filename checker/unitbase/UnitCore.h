// Instance accessor of a data unit class: six instances, one per unit index
// (job area x 2 + side), made in the DRAM area on first use.
//
// A unit class:
//   class CUnitCoreBoardData : public UnitCore<CUnitCoreBoardData> {
//   public:
//       static constexpr UnitClassInfo kInfo{"CUnitCoreBoardData", Finding::BoardLocalError, 120};
//       explicit CUnitCoreBoardData(int unitIndex) : UnitCore(unitIndex) {}
//       int Init() override;
//       ...
//   };
#pragma once
#include "BUnitProdProg.h"
#include "CJobAreaManager.h"
#include "CPrgAlloc.h"
#include "DRamInstance.h"
#include "Findings.h"

template <class Derived>
class UnitCore : public BUnitProdProg {
public:
    static constexpr int kInstances = CJobAreaManager::kUnitIndexes;

    // The unit of a unit index 0 to 5; null when it cannot be made (after the
    // 0xEB000B exception block) or for any other index.
    static Derived* GetInstance(int unitIndex)
    {
        return Table::Get(unitIndex, Derived::kInfo.className, 0, __LINE__, DRamPhase::Objects, unitIndex);
    }
    static Derived* GetInstance(int jobArea, int16_t side) { return GetInstance(GetUnitIndex(jobArea, side)); }
    static Derived* Existing(int unitIndex) { return Table::Existing(unitIndex); }
    // Destroys the unit and gives its memory back to the DRAM area.
    static void DeleteInstance(int unitIndex) { Table::Delete(unitIndex); }

    // The program area of this unit's index (the record arrays of its job).
    CPrgAlloc* GetPrgArea() const { return CPrgAlloc::GetInstance(m_eOwnJobArea, 1); }

protected:
    using Table = DRamInstanceTable<Derived, kInstances>;
    explicit UnitCore(int unitIndex) : BUnitProdProg(Derived::kInfo, unitIndex) {}
};
