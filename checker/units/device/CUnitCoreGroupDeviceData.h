// The group-device mode and the system mode of one side of a job (block
// "GROUPDEVICE"), their getters and the check of the two together.
#pragma once
#include <cstdint>

#include "ItemRow.h"
#include "UnitCore.h"
#include "Findings.h"

// Codes of the group-device family.

// The values of one side as read.
struct GroupDeviceRec {
    char Mode[16];  // as the job wrote it
    int16_t SysMode;
};

class CUnitCoreGroupDeviceData : public UnitCore<CUnitCoreGroupDeviceData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreGroupDeviceData", Finding::GroupDeviceLocalError, 0};
    static constexpr int kModeSize = 16;

    explicit CUnitCoreGroupDeviceData(int unitIndex) : UnitCore(unitIndex) {}

    // Does nothing; 1.
    int Init() override { return 1; }

    // Mode text empty, system mode 0. Answers 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // Reads the section "Top" (side 0) or "Bottom" (side 1) of the local data
    // of block "GROUPDEVICE". No local data or no section: 1, nothing read.
    // Bad values are reported and the reading goes on; 0 only when an item
    // could not be read (reported) or a failed close found an error pending.
    int CreateGroupDeviceData(int16_t traceHandle, int32_t data, int16_t side, ErrRec* rec);

    // "SINGLE-SIDE" 1, "STANDARD" or empty 0, "TOP-BTM" 2, "PAIR-CLASS" 3.
    int GetGroupDeviceMode(int* out, ErrRec* rec);
    // The canonical text ("STANDARD" for empty); out holds kModeSize bytes.
    int GetGroupDeviceModeText(char* out, ErrRec* rec);
    int GetSysMode(int* out, ErrRec* rec);

    // Reports Finding::GroupDeviceModeForSysMode (system mode, mode text) for system mode 2, and for
    // system mode 1 with "SINGLE-SIDE", "PAIR-CLASS" or no mode. Always 1.
    int CheckSysModeGroupDevice(ErrRec* rec);

    // The items of a side.
    static const ItemTable<GroupDeviceRec, CUnitCoreGroupDeviceData>& Items();

private:
    int PriCreateGroupDeviceData(int32_t data, int16_t side, ErrRec* rec);
    int PriSetGroupDeviceDt(int32_t data, int32_t section, ErrRec* rec);
    using Row = ItemRow<GroupDeviceRec, CUnitCoreGroupDeviceData>;
    int PriSetGroupDeviceMode(GroupDeviceRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetSysMode(GroupDeviceRec& r, const Row& row, const char* value, int found, ErrRec* rec);

    GroupDeviceRec m_rec = {};
};
