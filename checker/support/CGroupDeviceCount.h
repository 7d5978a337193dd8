// Placements per group device on one board of a job area.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CGroupDeviceCount {
public:
    static constexpr int kJobAreas = 3;
    static constexpr int kBoards = 7501;  // board indexes 0 to 7500
    static constexpr int kEntries = 4;
    struct Entry {
        int16_t deviceId;
        int16_t countSide1;
        int16_t countSide2;
    };

    // The record of a job area and board index, created on first use (not cleared).
    static CGroupDeviceCount* GetInstance(int area, int board);
    static void DeleteAll();

    CGroupDeviceCount();
    // Counts one placement of a device on a side (1, or 2 with bothSides).
    int SetGroupDeviceCount(int side, int16_t deviceId, int bothSides, ErrRec* rec);
    const Entry& At(int i) const { return m_entries[i]; }

private:
    Entry m_entries[kEntries];
};
