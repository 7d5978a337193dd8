// LaneData over the fronts of a job area: what the lane comparisons read of
// a job area's downloaded program.
#pragma once
#include "LaneData.h"

// The front lane of a job area 0 to 2, its fronts bound again.
LaneData* BindFrontLane(int jobArea);
