// The shape test of polygon (template) marks: the alignment lines of a mark
// template are edge segments; the point nearest to all edge lines (least
// squares) is the shape centre, and the span of the edge lines about it must
// reach 0.3 of the largest centre-to-midpoint distance times two.
// Units: template millimetres x 1 000 000, truncated.
#pragma once
#include <cstdint>

#include "VaRecords.h"

// 1 when the shape passes, -1 when it fails or cannot be measured.
int CheckPolygonMarkShape(const VaTemplateData& data);
