// The part-shape stage of the part-data creator: the shape records of a unit
// index allocated for the part numbers, their names registered, each shape
// read (generic block, the machine line's override, the machine-process
// combination), judged, and the data of the shapes' place-deviate marks.
#pragma once
#include <cstdint>

#include "BCooProdProg.h"
#include "Findings.h"

// The whole stage: 1 done (findings reported), 0 the part data stops with
// the reason in rec (Finding::JobInternalError for a module kind without an override section).
int PriPrtShpDt(BCooProdProg& creator, int32_t job, ErrRec* rec);

// One shape; also the shape read of the block updates. 1 read, or its block
// fault reported; 0 a unit operation failed.
int PriSetPrtShpDt2(BCooProdProg& creator, int32_t job, int16_t shapeIndex, const char* overrideSection,
                    const char* shapeName, ErrRec* rec, int vision);

// The place-deviate marks of every part number's shape, after all shapes.
int PriSetPlaceDeviateMarkData(BCooProdProg& creator, int32_t job, ErrRec* rec);
