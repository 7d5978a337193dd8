// Lead rows of a device: repeat rows expanded into plain rows, lead counts,
// and the shift of every row from its lead base by half a lead size.
// A repeat row (flag bit 7) copies the row before it: its count is the number
// of rows (the copied one included), its pitch the row spacing.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "VaGeometry.h"

// Rows after expansion; 0 when the list is invalid (a repeat row first, after
// another repeat row or with count 0) or empty.
int64_t CountExpandedElements(const VisionDevice* d);
// Leads after expansion; 0 when the list is invalid.
int64_t CountDeviceLeads(const VisionDevice* d);
// Appends the expanded rows; nothing for an invalid list or one that would
// expand past kVaMaxExpandedRows.
void ExpandElementRows(const VisionDevice* d, std::vector<VisionElement>* out);
// Mode 0: shift by half the length (the width when 0); mode 1: half the width
// (the length when 0); other modes: no shift. Nothing when no row results.
std::optional<VisionDevice> ExpandDevice(const VisionDevice* d, int mode);

constexpr int64_t kVaMaxExpandedRows = int64_t{1} << 16;

inline void GetLeadSide(const VisionElement& e, int32_t* out) { *out = e.side; }
inline void GetLeadCount(const VisionElement& e, int32_t* out) { *out = e.count; }
// Side as a quarter: (side / 90000) mod 4, unsigned.
inline int VaSideQuarter(int32_t side) { return static_cast<int>((static_cast<uint32_t>(side) / 90000u) % 4u); }
// A value moved by delta, wrapped to 32 bits as the device words are.
inline int32_t VaMove(int32_t v, int64_t delta) { return static_cast<int32_t>(static_cast<int64_t>(v) + delta); }
