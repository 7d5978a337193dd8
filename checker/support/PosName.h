// Position names for report lines: the text of a feeder slot or
// tray position ("%d-%d", "A-%d", "MB-%d" ...) and the name of its unit.
//
// Groups and texts (n = number, s = sub-number from GetUnitSlotPosition):
//   0 "Feeder": the displayed slot number, "%d" or "%d-%d" with the sub-slot
//   1 "BQ-R" "%d-%d"; 2 "BQ-D(A)" "A-%d"; 3 "BQ-D(B)" "B-%d"; 4 "BJD(A)"
//   "MA-%d"; 5 "BJD(B)" "MB-%d"; 6 "BJD(C)" "MC-%d"; 7 "BJR(A)" "LA-%d";
//   8 "BJR(B)" "LB-%d"; 9 "BQRB(A)"/"BQRB(B)" "A-%d-%d"/"B-%d-%d"; 10 as 9
//   with "A-%d"/"B-%d"; 11, 12 "DXQ" "%d-%d"; 15 "BJW(A)" "A-1";
//   16 "BJW(B)" "B-1"; any other group: empty.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of a MakePosName or MakeUnitPosName buffer (texts are cut to 31
// characters; real positions stay far below).
inline constexpr std::size_t kPosNameSize = 32;

// The position text of a slot. A group of 0 or -1 is derived by GetPosGroup.
// With withModule 1 the text starts with "%d-" of moduleIndex + 1. An unknown
// group leaves the whole output empty. A null out is left alone.
void MakePosName(int16_t stageType, int16_t moduleIndex, int16_t slot, int16_t group,
                 int16_t subSlot, char* out, int withModule);

// The unit name of the group into unitName and the position text (without
// module prefix; "%d" in place of "A-%d" and the like) into posText. An
// unknown group leaves both empty. The second argument is not used.
void MakeUnitPosName(int16_t stageType, int16_t unused, int16_t slot, int16_t group,
                     int16_t subSlot, char* unitName, char* posText);
