// The records of nests and tool stations: both are described by the same
// NESTCONFIG and NESTSPEC sections.
#pragma once
#include <cstdint>

constexpr int NEST_NAME_SIZE = 36;
constexpr int NEST_UNITID_SIZE = 8;
constexpr int NEST_SOCKETTYPE_SIZE = 24;
constexpr int NEST_TOOLTYPE_SIZE = 8;
constexpr int NEST_NOZZLE_SIZE = 16;

struct NestMarkRec {
    int16_t Number;  // NESMKN
    double X;        // NESMKX
    double Y;        // NESMKY
};

struct NestIdRec {
    int16_t Number;                        // NESNZIDN
    double X;                              // NESNZIDX
    double Y;                              // NESNZIDY
    char AutoToolType[NEST_TOOLTYPE_SIZE];  // NESATT
};

struct NestRec {
    char Nickname[NEST_NAME_SIZE];  // NECNICK
    char SpecName[NEST_NAME_SIZE];  // NECNAME
    char UnitID[NEST_UNITID_SIZE];  // NESUNITID
    int16_t SocketTotal;            // NESTSN
    int16_t HeadType;               // NESUSEHEAD
    int16_t ModuleType;             // NESUSEMODULE
    int16_t StageType;              // NESUSESTAGE
    double BrushX;                  // NESCLNPOSX
    double BrushY;                  // NESCLNPOSY
    NestMarkRec Marks[2];
    NestIdRec Ids[4];
};

struct NestSocketRec {
    int32_t Number;  // NESN
    double X, Y, Height, Q;
    double ClawMaxX, ClawMaxY;
    char SocketType[NEST_SOCKETTYPE_SIZE];
    char AutoToolType[NEST_TOOLTYPE_SIZE];
    char NozzleNickname[NEST_NOZZLE_SIZE];  // from NESTSETUP; empty: no nozzle
    int16_t InterfereStatus;
};

struct ToolStationRec {
    char Nickname[NEST_NAME_SIZE];
    char SpecName[NEST_NAME_SIZE];
    char UnitID[NEST_UNITID_SIZE];
    int16_t SocketTotal;
    int16_t ModuleType;  // 1 "K4/K7"
    int16_t StageType;   // 1 "Feeder/Tray"
    NestMarkRec Marks[2];
    NestIdRec Ids[2];
    int32_t SizeGiven;  // 1 once a size or calibration item was accepted
    double SizeTop, SizeBottom, SizeLeft, SizeRight;
    double CalibX, CalibY;
};

struct ToolStationSocketRec {
    int32_t Number;
    double X, Y, Height, Q;
    char SocketType[NEST_SOCKETTYPE_SIZE];
    char AutoToolType[NEST_TOOLTYPE_SIZE];
};

// Every field 0 or empty.
NestRec* InitNestRec(NestRec* rec);
NestSocketRec* InitNestSocketRec(NestSocketRec* rec);
ToolStationRec* InitToolStationRec(ToolStationRec* rec);
ToolStationSocketRec* InitToolStationPolyRec(ToolStationSocketRec* rec);
