/*
 * Keeps a shared list of live fronts and the last side set for each job area. Each front tries to
 * register when constructed and removes itself when destroyed. This lets SetSideOfFronts switch
 * every front of a job area at once, and fronts made later start from the stored side.
 */
#include "UnitFront.h"

#include <algorithm>
#include <vector>

namespace {

struct FrontState {
    std::vector<BUnitFront*> fronts;
    int16_t side[CJobAreaManager::kJobAreas] = {};
};

FrontState& S()
{
    static FrontState* s = new FrontState;  // kept to the end: unloading releases fronts
    return *s;
}

}  // namespace

BUnitFront::BUnitFront(const UnitClassInfo& info, int jobArea)
    : BUnitProdProg(info, jobArea), m_side(GetSideOfFronts(jobArea))
{
    try {
        S().fronts.push_back(this);
    } catch (...) {
        // Out of memory: this front keeps its side until its own SetSide.
    }
}

BUnitFront::~BUnitFront()
{
    auto& fronts = S().fronts;
    fronts.erase(std::remove(fronts.begin(), fronts.end(), this), fronts.end());
}

void SetSideOfFronts(int jobArea, int16_t side)
{
    if (jobArea < 0 || jobArea >= CJobAreaManager::kJobAreas) return;
    FrontState& s = S();
    s.side[jobArea] = side;
    for (BUnitFront* front : s.fronts)
        if (front->GetJobArea() == jobArea) front->SetSide(side);
}

int16_t GetSideOfFronts(int jobArea)
{
    if (jobArea < 0 || jobArea >= CJobAreaManager::kJobAreas) return 0;
    return S().side[jobArea];
}

void ResetFrontSides()
{
    FrontState& s = S();
    // Only the stored sides are cleared; existing fronts keep their current side.
    for (int16_t& side : s.side) side = 0;
}
