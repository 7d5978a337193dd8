// The rules of the feeder checks as data, each table with its lookup.
#pragma once
#include <cstdint>

namespace feederchecks {

// Which head types a row is for: the side-pick heads 5, 10 and 19, the
// others, or any.
enum class Heads : uint8_t { SidePick, Others };
// Which revisions of a kind-2 module a row is for.
enum class Revs : uint8_t { Any, Rev3, NotRev3 };

bool IsSidePickHead(int16_t head);

// Slot range of the feeder slots by module kind (1 or 2 after the type
// mapping), revision and head type 1.
struct SlotRange {
    int kind;
    Revs revs;
    Heads heads;
    bool checked;
    int lower, upper;
};
// The row of the module, or null when the kind has none (other kinds).
const SlotRange* FindSlotRange(int kind, int16_t revision, int16_t head);
// The lower limit a stage type raises; 0 when it raises none.
int StageLowerLimit(int16_t stageType);

// Forbidden (slot, sub-slot) positions of hexa feeders.
struct HexaPos {
    int slot, sub;
};
struct HexaRule {
    int kind;
    Revs revs;
    Heads heads;
    const HexaPos* positions;
    int count;
    const char* text;
};
// The row of the module, or null when nothing is forbidden.
const HexaRule* FindHexaRule(int kind, int16_t revision, int16_t head);

// Radial feeder types by the first five characters of the feeder name.
struct RadialType {
    const char* prefix;
    int16_t pitches[2];
};
const RadialType* FindRadialType(const char* feederName);
bool IsRadialRevision(int16_t revision);
bool IsRadialHead(int16_t head);

// Unit offset y of a tray position (millimetres), by unit position and, for
// the tray feeder adapters, by adapter value and level.
enum class OffsetKind : uint8_t { Offset, PassUntested, FailNoCavity, Unlisted };
struct TrayOffset {
    OffsetKind kind;
    double y;
};
// Unit positions 1..3, 9, 10, 15, 16 (no adapter): their offset; false for
// the others.
bool FixedUnitOffset(int32_t unitPos, double* y);
// Unit positions 4..8: adapter i = unitPos - 4, adapter value v, level s.
// caseTrace: the trace naming an unlisted level's case; null for an
// unlisted adapter value.
TrayOffset AdapterOffset(int adapter, int32_t value, int level, const char** caseTrace);

// The slot-centre tables (machine kind 0..3, revision 0..8, unit position
// 0..16, micrometres); the caller checks the ranges.
void SlotCentre(bool vAdvance, int kind, int revision, int unitPos, double* x, double* y);

}  // namespace feederchecks
