// Group-device counting.
#include "CGroupDeviceCount.h"

#include <new>

#include "ChkTrace.h"

namespace {
// The array is flat: the record for area a and board b sits at index a * kBoards + b.
CGroupDeviceCount** g_records = nullptr;  // kJobAreas × kBoards, created on demand
}

CGroupDeviceCount::CGroupDeviceCount()
{
    for (Entry& e : m_entries) e = {0, 0, 0};
}

CGroupDeviceCount* CGroupDeviceCount::GetInstance(int area, int board)
{
    // An area or board out of range is reported and answers null, with no allocation.
    if (area < 0 || area >= kJobAreas || board < 0 || board >= kBoards) {
        ReportNullError(0, "CGroupDeviceCount", "GetInstance", __LINE__);
        return nullptr;
    }
    if (!g_records) g_records = new (std::nothrow) CGroupDeviceCount*[kJobAreas * kBoards]();
    CGroupDeviceCount* record = nullptr;
    if (g_records) {
        CGroupDeviceCount*& slot = g_records[area * kBoards + board];
        if (!slot) slot = new (std::nothrow) CGroupDeviceCount;
        record = slot;
    }
    if (!record) ReportNullError(0, "CGroupDeviceCount", "GetInstance", __LINE__);
    return record;
}

void CGroupDeviceCount::DeleteAll()
{
    if (!g_records) return;
    // This deletes each created record, then the array, so GetInstance can start again afterwards.
    for (int i = 0; i < kJobAreas * kBoards; ++i) delete g_records[i];
    delete[] g_records;
    g_records = nullptr;
}

int CGroupDeviceCount::SetGroupDeviceCount(int side, int16_t deviceId, int bothSides, ErrRec* rec)
{
    if (!rec) {
        ReportNullError(0, "CGroupDeviceCount", "SetGroupDeviceCount", __LINE__);
        return 0;
    }
    // With bothSides equal to 1, side may be 1 or 2; otherwise only side 1 is accepted.
    const bool sideOk = bothSides == 1 ? (side == 1 || side == 2) : side == 1;
    if (!sideOk) {
        ChkTrace("SetGroupDeviceCount AreaErr!!");
        return 0;
    }
    auto count = [side](Entry& e) -> int16_t& { return side == 1 ? e.countSide1 : e.countSide2; };
    // A matching deviceId is counted first. Because entries start as zeros, a deviceId of 0
    // matches a never-used entry.
    int index = -1;
    for (int i = 0; i < kEntries && index < 0; ++i)
        if (m_entries[i].deviceId == deviceId) index = i;
    if (index >= 0) {
        ++count(m_entries[index]);
    } else {
        for (int i = 0; i < kEntries && index < 0; ++i) {
            const Entry& e = m_entries[i];
            // Entries freed by count alone: with both sides, both counts must be 0; otherwise only
            // side 1's count is looked at.
            bool free = bothSides == 1 ? (e.countSide1 == 0 && e.countSide2 == 0) : e.countSide1 == 0;
            if (free) index = i;
        }
        // When no entry matches and none is free, nothing is counted and the answer is 0.
        if (index < 0) return 0;
        m_entries[index].deviceId = deviceId;
        count(m_entries[index]) = 1;
    }
    ChkTrace4Int("SetGroupDeviceCount", side, deviceId, index, count(m_entries[index]));
    return 1;
}
