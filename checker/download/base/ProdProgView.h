// The production program as the creators and the lane comparisons see it.
// Declared here, below all three, and defined by the program itself
// (CCooCoreProdProg.cpp, CCooProdProg.cpp), so that neither includes the
// program's headers.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CVaPartInfo;

// ---- The program of a unit index (the creators) ----
// The vision set-up switch of the index's program; 0 when it has none.
int ProgVisionSetup(int unitIndex);
// Hands a shape's vision data over (parts camera, on the fly, 3D), as the
// shape stage of the part-data creator does: 1 or 0 with the reason in rec.
int ProgSetPartShapeToVision(int unitIndex, CVaPartInfo* part, int16_t shape, const char* shapeName, int32_t job,
                             ErrRec* rec);

// ---- The program of a job area (the lane comparisons) ----
// Binds (makes, when missing) the program of the area: false when there is none.
bool BindAreaProg(int area);
int AreaProgDownloaded(int area, int* out, ErrRec* rec);
int AreaProgJobName(int area, char* out, ErrRec* rec);
int AreaProgRevision(int area, char* out, ErrRec* rec);
