// The overlap tests of a part's leads, as functions of the element table,
// so that they need no part object (the CVaPartInfo methods forward here).
//   row collision:   leads of one used row against leads of another row
//   margin overlap:  lead boxes widened (selector 0) or lengthened (1)
//   lead overlap:    all leads of the part, repeat rows expanded
// "Does any pair overlap" is answered through a grid of buckets, giving the
// answer of a loop over all pairs without its cost on large tables.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "VaGeometry.h"

struct VaElement;

int VaCheckLeadRowCollision(const VaElement* table, uint32_t count, int32_t visionType, int32_t bodyX,
                            int32_t bodyY);
int VaCheckLeadMarginOverlap(const VaElement* table, uint32_t count, int selector);
// 1 when two leads overlap (the finding of CheckLeadOverlap), else 0.
int VaFindLeadOverlap(const VaElement* table, uint32_t count);

// A lead shape: a box (low-high) or a circle.
struct VaLeadShape {
    bool round = false;
    double cx = 0, cy = 0, r = 0;  // circle
    VaRect box;                    // box, or the circle's enclosing square
    uint32_t row = 0;
};
// True when pred(i, j) holds for some pair i < j whose bounds overlap
// (a pair for which pred can hold must have strictly overlapping bounds).
// Leads packed closer than their width, which only the row collision keeps
// testing, end the search after kVaMaxPairTests tests (32 a shape when that
// is more): no overlap found.
bool VaAnyPair(const std::vector<VaLeadShape>& shapes,
               const std::function<bool(const VaLeadShape&, const VaLeadShape&)>& pred);

// Leads past this many make a test answer 0: the rule checks of the lead
// counts report such tables.
constexpr int64_t kVaMaxPairTests = int64_t{1} << 22;
constexpr int64_t kVaMaxOverlapLeads = int64_t{1} << 20;
