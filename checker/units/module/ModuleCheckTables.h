// The rules of the module checks as data: head rules and revision rules of
// the head-type check, head lists of the permission checks, the head tables
// (nozzle count, part height, placing Z stroke), the pressure table, the
// usable conveyor lengths of the stop-offset check and the speed limits of
// the panel-centre check. Each table has one lookup; job values pick rows by
// lookup, never by index.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "Findings.h"

namespace modulechecks {


// A list of codes ended by 0 (or full).
struct CodeList {
    int16_t v[24] = {};
    constexpr CodeList() = default;
    constexpr CodeList(std::initializer_list<int> codes)
    {
        int n = 0;
        for (int c : codes) v[n++] = static_cast<int16_t>(c);
    }
    constexpr bool Has(int code) const
    {
        for (int16_t c : v) {
            if (c == 0) return false;
            if (c == code) return true;
        }
        return false;
    }
};

// Which module kinds a row applies to.
enum class Kinds : uint8_t { All, ThisLine, Kind1, Kind2, Other };
bool KindsMatch(Kinds kinds, int32_t moduleKind);

// Revision classes of the rules.
enum class Rev : uint8_t { Any, R0or1, R2to4, R3, R4, R4or6, R5to8, R5to8or49, R2to4or5to8or49, R7, R2456 };
bool RevIn(Rev rev, int16_t revision);

// What a finding carries.
enum class Param : uint8_t { ModuleNumber, ModuleNumberTwin, ModuleModel, HeadModelAsP3 };

// Head rules A to H of the head-type check: the head (or, for kind 6, either
// head) in heads, and the revision in (or out of) revs, is a finding.
struct HeadRule {
    char rule;
    Kinds kinds;
    CodeList heads;
    Rev revs;
    bool revNotIn;
    Finding::Code code;
    Param param;
};
extern const HeadRule kHeadRules[];
extern const int kHeadRuleCount;

// Revision rules, after the head rules: the rows of the revision's group.
enum class RevGroup : uint8_t { R7, R8, R5_6_49, Other };
RevGroup RevGroupOf(int16_t revision);
struct RevisionRule {
    RevGroup group;
    Kinds kinds;
    Rev revs;           // further condition within the group
    CodeList heads;
    bool headNotIn;     // a head outside heads is the finding
    bool passNeedsOperationType1;  // head in heads passes only with OperationType 1
    Finding::Code code;
    Param param;
};
extern const RevisionRule kRevisionRules[];
extern const int kRevisionRuleCount;

// Head permission checks: the heads that pass each.
enum class Permission : uint8_t {
    DipFlux,
    Stack,
    DipFluxCombiFlux121,
    DipFluxCombi,
    Push,
    PinTransfer,
    PlaceDeviateReCheck,
    PlaceDeviateRecovery,
    PartPresence,
};
struct PermissionRow {
    Permission check;
    CodeList heads;
    Finding::Code code;
};
const PermissionRow& PermissionOf(Permission check);

// Head tables. Tool kind: 1 no tool, 2 and 3 the two tools, 4 a picker.
int GetHeadNozzleCount(int16_t headType, int toolKind);
// 1 and *out set for a known head; 0 (out untouched) for another.
int HeadPartHeightLimit(int16_t headType, int toolKind, int supports1_5inch, double* out);
int HeadPlaceZStrokeLimit(int16_t headType, int toolKind, double* out);
int IsHeadType4or16(int16_t headType);

// Pressure limits of a head type; null when the head has no row.
struct PressureRow {
    int16_t headType;
    double lowest;
    double highest;
};
const PressureRow* PressureLimitsOf(int16_t headType);

// Usable conveyor length (mm) of the stop-offset check; 0: no check.
int StopOffsetConveyorLength(int32_t moduleKind, int16_t moduleType, int16_t revision, int32_t paired, bool longConveyor);

// Speed limits (micrometres) of the panel-centre check.
struct SpeedLimits {
    int32_t limit1;
    int32_t limit2;
};
SpeedLimits PanelCenterSpeedLimits(bool type1Rev4or6, int16_t speed);

}  // namespace modulechecks
