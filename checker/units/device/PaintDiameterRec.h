// One dispensing parameter set (paint diameter) of "MACHINECONFIG.APPLYPARAM".
#pragma once
#include <cstdint>

constexpr int32_t PAINTDIAMETER_NOT_NUMBERED = 300;
constexpr int PAINTDIAMETER_NAME_SIZE = 32;

struct PaintDiameterRec {
    char Name[PAINTDIAMETER_NAME_SIZE];        // "Name", at most 15 characters
    double ValveOnTime;                        // "ValveOnTime"
    double ValveOffTime;                       // "ValveOffTime"
    double RodStroke;                          // "RodStroke"
    int32_t ValveDriveTimes;                   // "ValveDriveTimes"
    char NeedleName[PAINTDIAMETER_NAME_SIZE];  // "NeedleName", at most 15 characters
    double ApplyDiameter;                      // "ApplyDiameter"
    int32_t Number;                            // order of first use by the glue sequences
    int16_t GlueMarkIndex;                     // -1: no glue mark
};

// Every field 0 or empty; Number 300 (not numbered yet), GlueMarkIndex -1.
PaintDiameterRec* InitPaintDiameterRec(PaintDiameterRec* rec);
