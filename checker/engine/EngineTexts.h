// Text numbers of the engine's own lines.
#pragma once

enum EngineText : unsigned {
    kTextJobName = 1,
    kTextRevision = 2,
    kTextTop = 3,
    kTextBottom = 4,
    kTextModuleNumber = 5,
    kTextDashes = 6,
    kTextLaneNumber = 7,
    kTextDualTitle = 8,
    kTextOk = 9,
    kTextInternalError = 2783,
    kTextInUse = 2784,
    kTextLane = 2785,
    kTextAllocation = 2786,
    kTextOptimisation = 2787,
    kTextTripleTitle = 3906,
};
