// Unit fronts: one per job area (0 to 2), forwarding each call to the data
// unit of the job area's current side.
//
// A front class:
//   class CUnitBoardData : public UnitFront<CUnitBoardData, CUnitCoreBoardData> {
//   public:
//       static constexpr UnitClassInfo kInfo{"CUnitBoardData", Finding::BoardLocalError, 120};
//       explicit CUnitBoardData(int jobArea) : UnitFront(jobArea) {}
//       ZEP_FRONT_FORWARD(GetProgPanelSizeX)
//       double GetPanelThicknessAbovePalette();  // written by hand
//   };
#pragma once
#include <type_traits>
#include <utility>

#include "BUnitProdProg.h"
#include "CJobAreaManager.h"
#include "DRamInstance.h"
#include "Findings.h"

constexpr uint32_t kSingletonErrCode = 0xEB000B;

// The part of a front that does not depend on its unit class.
class BUnitFront : public BUnitProdProg {
public:
    int GetJobArea() const { return m_eOwnJobArea; }
    int16_t GetSide() const { return m_side; }
    // Selects the side that later calls use (0 top, 1 bottom).
    void SetSide(int16_t side) { m_side = side; }
    // Unit index of the job area and the current side.
    int CurrentUnitIndex() const { return GetUnitIndex(m_eOwnJobArea, m_side); }

protected:
    // Starts with the side last set for its job area through SetSideOfFronts
    // (0 until then).
    BUnitFront(const UnitClassInfo& info, int jobArea);
    ~BUnitFront() override;

    int16_t m_side;
};

// Sets the side of every front of a job area at once; fronts made later
// start with it.
void SetSideOfFronts(int jobArea, int16_t side);
// The side last set for a job area (0 at load).
int16_t GetSideOfFronts(int jobArea);
// Forgets the sides set (library unload).
void ResetFrontSides();

template <class Derived, class Core>
class UnitFront : public BUnitFront {
public:
    static constexpr int kInstances = CJobAreaManager::kJobAreas;

    // The front of a job area 0 to 2; null when it cannot be made (after the
    // 0xEB000B exception block) or for any other job area.
    static Derived* GetInstance(int jobArea)
    {
        return Table::Get(jobArea, Derived::kInfo.className, 0, __LINE__, DRamPhase::Objects, jobArea);
    }
    static Derived* Existing(int jobArea) { return Table::Existing(jobArea); }
    // Destroys the front and gives its memory back to the DRAM area.
    static void DeleteInstance(int jobArea) { Table::Delete(jobArea); }

    // Init of the unit for (job area, side 0), then (job area, side 1); the
    // answer of the second.
    int Init() override
    {
        Core* top = Core::GetInstance(m_eOwnJobArea, 0);
        if (top) top->Init();
        Core* bottom = Core::GetInstance(m_eOwnJobArea, 1);
        return bottom ? bottom->Init() : 0;
    }

    // The unit of the job area's current side, or null.
    Core* CurrentUnit() const { return Core::GetInstance(CurrentUnitIndex()); }

protected:
    using Table = DRamInstanceTable<Derived, kInstances>;
    explicit UnitFront(int jobArea) : BUnitFront(Derived::kInfo, jobArea) {}

    // Calls call(unit) on the current unit: 1 when it answered other than 0,
    // else 0. Without a unit: 0, and an error record among args gets 0xEB000B.
    template <class Call, class... Args>
    int Forward(Call&& call, Args&&... args) const
    {
        Core* unit = CurrentUnit();
        if (!unit) {
            (MarkNoUnit(args), ...);
            return 0;
        }
        return call(*unit) != 0 ? 1 : 0;
    }

private:
    template <class T>
    static void MarkNoUnit(T&& arg)
    {
        if constexpr (std::is_convertible_v<T, ErrRec*> && !std::is_null_pointer_v<std::decay_t<T>>)
            ErrSet(static_cast<ErrRec*>(arg), kSingletonErrCode, 0);
    }
};

// A front operation that forwards to the unit's operation of the same name.
#define ZEP_FRONT_FORWARD(Name)                                                          \
    template <class... Args>                                                             \
    int Name(Args... args)                                                               \
    {                                                                                    \
        return this->Forward([&](auto& unit) { return unit.Name(args...); }, args...); \
    }

// A front operation that forwards to a unit operation of another name.
#define ZEP_FRONT_FORWARD_AS(Name, UnitName)                                                 \
    template <class... Args>                                                                 \
    int Name(Args... args)                                                                   \
    {                                                                                        \
        return this->Forward([&](auto& unit) { return unit.UnitName(args...); }, args...); \
    }
