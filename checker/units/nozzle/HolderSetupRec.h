// The holders of "MACHINECONFIG.HOLDERSETUP": which nozzle sits in which
// holder of a head, or of a tool in an automatic tool station.
#pragma once
#include <cstdint>

constexpr int HOLDER_NICKNAME_SIZE = 16;

struct HolderSetupRec {
    int32_t HolderID;                         // the whole "HolderId" code; 0: no nozzle
    char NozzleNickname[HOLDER_NICKNAME_SIZE];  // at most 15 characters
};

struct ToolSetupRec {
    int32_t HolderID;
    char NozzleNickname[HOLDER_NICKNAME_SIZE];
    int16_t StationNum;  // AutotoolStationNum
    int16_t SocketNum;   // AutotoolSocketNum
};

// Every field 0 or empty.
HolderSetupRec* InitHolderSetupRec(HolderSetupRec* rec);
ToolSetupRec* InitToolSetupPolyRec(ToolSetupRec* rec);
