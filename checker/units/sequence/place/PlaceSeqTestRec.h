// The short description of a placement that the placement unit's test seam
// (CUnitCorePlaceSeq::SetRecordsForTest) takes: the placement items and the
// part-side values its getters answer in tests that do not fill the part units.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ChkTrace.h"
#include "CoplaEditText.h"
#include "ItemTableReader.h"
#include "UnitCore.h"

// One placement as a test describes it (only what the getters read).
struct PlaceSeqTestRec {
    int32_t SeqID = 0;
    int16_t BoardNum = 0;
    char Ref[32] = {};
    int16_t RefMarkIndex[4] = {-1, -1, -1, -1};
    uint16_t InsertOrder = 0;
    int32_t HolderNum = 0;
    int32_t ToolNum = 0;
    int32_t ToolKind = 0;
    int16_t ProductIndex = 1;
    int16_t FdrIdx = -1;  // the feeder that supplies the placement
    // The placement's part as the placement unit resolves it (feeder, part
    // number, shape, package).
    std::string PartNum, ShapeName, PackageName;
    int16_t PartNumIdx = -1, ShpIdx = -1;
    double Height = 0, PinLength = 0, MaxLength = 0, MaxWidth = 0;
    double PickOffsetX = 0, PickOffsetY = 0, PlacePosZ = 0;
    uint32_t VASizeX = 0, VASizeY = 0, VADiagonal = 0;  // micrometres
    int32_t MultiImageFlag = 0, ImageDivisionFlag = 0, VisionType = 0;
    int32_t Copla = 0, DoFlux = 0, DoPairParts = 0, SeqSkip = 0, IsLabel = 0;
    int16_t Direction = 0, DumpPosition = 0, StackPartQty = 1;
    CoplanarityEditorRec CoplaEditor;
    int32_t FeederID = 0, UnitPosID = 0, FeederSubSlot = 0;  // the keys of that feeder
    // Placement items (the placement unit's test records).
    double PlacePosX = 0, PlacePosY = 0, PlaceQ = 0;
    std::string StackTarget, PlaceBefore;
};
