/*
 * Holds the rule tables of the module checks and the lookups that read them. KindsMatch and RevIn
 * decode the kind and revision classes that CheckModuleHeadType tests for each head rule and
 * revision rule, and RevGroupOf picks which revision rules apply. Find scans the head value
 * tables, where the first row listing the head wins, and ValueOf picks a per-tool value for rows
 * marked byTool. The permission, pressure, conveyor and speed tables each have one lookup that
 * selects a row by matching fields and falls back to a fixed answer when none matches.
 */
#include "ModuleCheckTables.h"

#include <cstddef>

#include "Findings.h"
#include "ModuleRevision.h"

namespace modulechecks {

// ThisLine covers kinds 1 and 2, and Other only kind 6. A value outside the enum matches nothing.
bool KindsMatch(Kinds kinds, int32_t k)
{
    switch (kinds) {
    case Kinds::All: return true;
    case Kinds::ThisLine: return k == 1 || k == 2;
    case Kinds::Kind1: return k == 1;
    case Kinds::Kind2: return k == 2;
    case Kinds::Other: return k == 6;
    }
    return false;
}

// Most classes ask ModuleRevision's predicates; R4 and R5to8 compare the number directly.
// R2to4or5to8or49 is the union of two predicates.
bool RevIn(Rev rev, int16_t r)
{
    switch (rev) {
    case Rev::Any: return true;
    case Rev::R0or1: return IsModuleRev0or1(r) != 0;
    case Rev::R2to4: return IsModuleRev2to4(r) != 0;
    case Rev::R3: return IsModuleRev3(r) != 0;
    case Rev::R4: return r == 4;
    case Rev::R4or6: return IsModuleRev4or6(r) != 0;
    case Rev::R5to8: return r >= 5 && r <= 8;
    case Rev::R5to8or49: return IsModuleRev5to8or49(r) != 0;
    case Rev::R2to4or5to8or49: return IsModuleRev2to4(r) != 0 || IsModuleRev5to8or49(r) != 0;
    case Rev::R7: return IsModuleRev7(r) != 0;
    case Rev::R2456: return IsModuleRev2456(r) != 0;
    }
    return false;
}

// rule, kinds, heads, revisions, revision not in, code, parameter
const HeadRule kHeadRules[] = {
    {'A', Kinds::ThisLine, {21}, Rev::R0or1, false, Finding::CapZ73bHeadModule, Param::ModuleModel},
    {'A', Kinds::Other, {21}, Rev::Any, false, Finding::CapZ73bHeadModule, Param::ModuleModel},
    {'B', Kinds::ThisLine, {12}, Rev::R0or1, false, Finding::ModuleZ73HeadModuleType, Param::ModuleNumber},
    {'B', Kinds::Other, {12}, Rev::Any, false, Finding::ModuleZ73HeadModuleType, Param::ModuleNumber},
    {'C', Kinds::Kind1, {20, 25}, Rev::Any, false, Finding::ModuleHeadTypeModuleType, Param::ModuleNumber},
    {'C', Kinds::Kind2, {20, 25}, Rev::R5to8, true, Finding::ModuleHeadTypeModuleType, Param::ModuleNumber},
    {'D', Kinds::Kind1, {13}, Rev::Any, false, Finding::ModuleW59fHeadModuleType, Param::ModuleNumberTwin},
    {'D', Kinds::Kind2, {13}, Rev::R0or1, false, Finding::ModuleW59fHeadModuleType, Param::ModuleNumberTwin},
    {'D', Kinds::Other, {13}, Rev::Any, false, Finding::ModuleW59fHeadModuleType, Param::ModuleNumberTwin},
    {'E', Kinds::ThisLine, {301, 305}, Rev::R2456, true, Finding::ModuleXw7HeadModuleType, Param::ModuleNumber},
    {'E', Kinds::Other, {301, 305}, Rev::Any, false, Finding::ModuleXw7HeadModuleType, Param::ModuleNumber},
    {'F', Kinds::ThisLine, {1}, Rev::R2to4or5to8or49, false, Finding::ModuleW73HeadModuleType, Param::ModuleNumber},
    {'G', Kinds::ThisLine, {15}, Rev::R5to8or49, true, Finding::ModuleW36HeadModuleType, Param::ModuleNumber},
    {'H', Kinds::ThisLine, {26}, Rev::R7, true, Finding::CapHeadNotForModuleType, Param::ModuleNumber},
};
// Counted with sizeof, so a row added to the table is seen by the rule loop without further
// change.
const int kHeadRuleCount = sizeof kHeadRules / sizeof kHeadRules[0];

// Each revision falls into exactly one group. Any revision other than 5 to 8 or 49 is Other, whose
// rows add their own revision test (R4, R3).
RevGroup RevGroupOf(int16_t r)
{
    if (r == 7) return RevGroup::R7;
    if (r == 8) return RevGroup::R8;
    if (r == 5 || r == 6 || r == 49) return RevGroup::R5_6_49;
    return RevGroup::Other;
}

// group, kinds, further revision, heads, head not in, pass needs OperationType 1, code, parameter
const RevisionRule kRevisionRules[] = {
    {RevGroup::R7,
     Kinds::All,
     Rev::Any,
     {9, 15, 26},
     true,
     false,
     Finding::CapHeadNotForModuleType2,
     Param::ModuleNumber},
    {RevGroup::R8, Kinds::All, Rev::Any, {15}, true, true, Finding::ModuleHeadTypeModuleType, Param::ModuleNumber},
    {RevGroup::R5_6_49,
     Kinds::All,
     Rev::Any,
     {1, 5, 7, 26},
     false,
     false,
     Finding::ModuleHeadModuleType2,
     Param::ModuleNumber},
    {RevGroup::Other,
     Kinds::ThisLine,
     Rev::R4,
     {1, 5, 26},
     false,
     false,
     Finding::ModuleHeadModuleType,
     Param::ModuleNumber},
    {RevGroup::Other,
     Kinds::Kind2,
     Rev::R3,
     {1, 2, 3, 6, 7, 11, 18, 21, 26, 101, 102, 302, 303, 304},
     false,
     false,
     Finding::ModuleHeadNotOnK78rw,
     Param::HeadModelAsP3},
};
// Counted the same way as kHeadRuleCount.
const int kRevisionRuleCount = sizeof kRevisionRules / sizeof kRevisionRules[0];

namespace {

// One row per Permission value: the listed heads pass that check, and any other head gives the
// row's code. Order within a list does not matter, because Has scans the whole list.
const PermissionRow kPermissions[] = {
    {Permission::DipFlux, {4, 5, 8, 10, 15, 16, 17, 19, 25}, Finding::ModuleHeadNoDip},
    {Permission::Stack, {4, 5, 8, 10, 16, 17, 19, 25}, Finding::ModuleHeadNoPackageOnPackage},
    {Permission::DipFluxCombiFlux121, {15}, Finding::CapHeadFluxUnitType},
    {Permission::DipFluxCombi, {4, 5, 8, 10, 16, 17, 19, 25}, Finding::CapHeadFluxUnitType},
    {Permission::Push, {4, 6, 8, 16, 17}, Finding::ModuleHeadNoPush},
    {Permission::PinTransfer, {10, 19, 5}, Finding::ShapePinTransferHead},
    {Permission::PlaceDeviateReCheck, {4, 8, 11, 17, 18}, Finding::CapHeadNoPlacedDeviation},
    {Permission::PlaceDeviateRecovery, {11, 18}, Finding::CapHeadNoPlacedDeviation},
    {Permission::PartPresence, {10, 19}, Finding::ModulePresencePerHolder},
};

// A value per head group; auto-tool heads by tool kind (3, 2, any other).
struct HeadValueRow {
    CodeList heads;
    double value;
    // When set, value is ignored and the answer comes from tool3, tool2 or toolOther by tool kind.
    bool byTool;
    double tool3, tool2, toolOther;
};

// Heads 20 and 25 are absent because GetHeadNozzleCount answers for them by tool kind before the
// lookup.
const HeadValueRow kNozzleCounts[] = {
    {{1, 7, 9, 12, 21, 26}, 12, false, 0, 0, 0},
    {{2, 13}, 8, false, 0, 0, 0},
    {{3, 5, 10, 11, 18, 19}, 4, false, 0, 0, 0},
    {{8, 17}, 2, false, 0, 0, 0},
    {{15}, 24, false, 0, 0, 0},
    {{4, 6, 16}, 1, false, 0, 0, 0},
};

// Head 6 is absent because HeadPartHeightLimit answers for it before the lookup.
const HeadValueRow kPartHeights[] = {
    {{2, 5, 10, 11, 18, 19}, 6.5, false, 0, 0, 0},
    {{3, 13}, 13.0, false, 0, 0, 0},
    {{4, 8, 16, 17}, 25.4, false, 0, 0, 0},
    {{15}, 2.0, false, 0, 0, 0},
    {{1, 7, 9, 12, 21, 26}, 3.0, false, 0, 0, 0},
    {{20, 25}, 0, true, 3.0, 6.5, 25.4},
};

const HeadValueRow kZStrokes[] = {
    {{1, 7, 9, 26}, -11.0, false, 0, 0, 0},
    {{2}, -2.0, false, 0, 0, 0},
    {{3}, -12.0, false, 0, 0, 0},
    {{4, 8, 16, 17}, -22.0, false, 0, 0, 0},
    {{5, 10, 13, 19}, -17.0, false, 0, 0, 0},
    {{6}, -19.0, false, 0, 0, 0},
    {{11, 18}, -18.0, false, 0, 0, 0},
    {{12, 21}, -7.0, false, 0, 0, 0},
    {{15}, -5.5, false, 0, 0, 0},
    {{20, 25}, 0, true, -10.5, -16.3, -40.6},
};

// Returns the first row listing head. Head type 0 never matches, because CodeList::Has stops at
// the first 0, so the result is null.
template <size_t N>
const HeadValueRow* Find(const HeadValueRow (&rows)[N], int16_t head)
{
    for (const HeadValueRow& r : rows)
        if (r.heads.Has(head)) return &r;
    return nullptr;
}

// Example: head 25 in kPartHeights with tool kind 2 gives 6.5; tool kind 1 or 4 falls to
// toolOther, 25.4.
double ValueOf(const HeadValueRow& r, int toolKind)
{
    if (!r.byTool) return r.value;
    return toolKind == 3 ? r.tool3 : toolKind == 2 ? r.tool2 : r.toolOther;
}

// The row with head type 0 ends PressureLimitsOf's scan, so it must stay last; head 26 alone has
// limits, 51 to 204.
const PressureRow kPressure[] = {
    {26, 51.0, 204.0},
    {0, 0, 0},
};

// kinds, module type (0 any), paired (-1 any), revision 4/6 wanted (-1 any), long conveyor (-1 any), length
struct ConveyorRow {
    Kinds kinds;
    int16_t moduleType;
    int8_t paired;
    int8_t rev4or6;
    int8_t longConveyor;
    int length;
};
// The first matching row wins, and -1 accepts any value. The second row's length of 0 means the
// stop-offset check is skipped.
const ConveyorRow kConveyorLengths[] = {
    {Kinds::ThisLine, 1, 1, 1, -1, 619},
    {Kinds::ThisLine, 1, 1, 0, -1, 0},
    {Kinds::ThisLine, 1, 0, -1, -1, 305},
    {Kinds::ThisLine, 2, 1, -1, -1, 1280},
    {Kinds::ThisLine, 2, 0, -1, 1, 1066},
    {Kinds::ThisLine, 2, 0, -1, 0, 610},
};

// speed 0, 1, 2, any other; limit 2
struct SpeedRow {
    bool type1Rev4or6;
    int32_t limit1[4];
    int32_t limit2;
};
// One row for each value of type1Rev4or6, so PanelCenterSpeedLimits always finds a row.
const SpeedRow kSpeedLimits[] = {
    {true, {46060, 31100, 22430, 13770}, 7500},
    {false, {58290, 40160, 28390, 16660}, 10000},
};

}  // namespace

// Returns the first row for check, and row 0 (DipFlux) for a value that has no row.
const PermissionRow& PermissionOf(Permission check)
{
    for (const PermissionRow& r : kPermissions)
        if (r.check == check) return r;
    return kPermissions[0];
}

int GetHeadNozzleCount(int16_t headType, int toolKind)
{
    // Heads 20 and 25 count by tool kind: 1 gives 1, 2 gives 4, 3 gives 12, any other 0. A head in
    // no row also gives 0.
    if (headType == 20 || headType == 25) return toolKind == 1 ? 1 : toolKind == 2 ? 4 : toolKind == 3 ? 12 : 0;
    const HeadValueRow* r = Find(kNozzleCounts, headType);
    return r ? static_cast<int>(r->value) : 0;
}

int HeadPartHeightLimit(int16_t headType, int toolKind, int supports1_5inch, double* out)
{
    // Head 6 ignores the tool kind: 38.1 when the 1.5-inch flag is exactly 1, else 25.4.
    if (headType == 6) {
        if (out) *out = supports1_5inch == 1 ? 38.1 : 25.4;
        return 1;
    }
    const HeadValueRow* r = Find(kPartHeights, headType);
    if (!r) return 0;
    if (out) *out = ValueOf(*r, toolKind);
    return 1;
}

// Returns 0 and leaves *out untouched for an unlisted head; out may be null.
int HeadPlaceZStrokeLimit(int16_t headType, int toolKind, double* out)
{
    const HeadValueRow* r = Find(kZStrokes, headType);
    if (!r) return 0;
    if (out) *out = ValueOf(*r, toolKind);
    return 1;
}

int IsHeadType4or16(int16_t headType) { return headType == 4 || headType == 16 ? 1 : 0; }

const PressureRow* PressureLimitsOf(int16_t headType)
{
    for (const PressureRow* r = kPressure; r->headType != 0; ++r)
        if (r->headType == headType) return r;
    return nullptr;
}

int StopOffsetConveyorLength(int32_t kind, int16_t moduleType, int16_t revision, int32_t paired, bool longConveyor)
{
    // Kinds 6 and 7 always get 692. Kinds other than 1 and 2 get 0, which skips the check.
    if (kind == 6 || kind == 7) return 692;
    if (kind != 1 && kind != 2) return 0;
    // Module type 2 counts as paired only for exactly 1, any other module type for any nonzero
    // value. Example: paired 2 is unpaired for type 2 and paired for type 1.
    const int p = moduleType == 2 ? (paired == 1 ? 1 : 0) : (paired != 0 ? 1 : 0);
    for (const ConveyorRow& r : kConveyorLengths) {
        if (!KindsMatch(r.kinds, kind) || r.moduleType != moduleType || r.paired != p) continue;
        // Example: kind 1, module type 1, paired, with a revision that IsModuleRev4or6 accepts
        // gives 619; another revision gives 0. Type 2 paired gives 1280; unpaired gives 1066 for a
        // long conveyor, else 610.
        if (r.rev4or6 >= 0 && (IsModuleRev4or6(revision) != 0) != (r.rev4or6 == 1)) continue;
        if (r.longConveyor >= 0 && longConveyor != (r.longConveyor == 1)) continue;
        return r.length;
    }
    return 0;
}

SpeedLimits PanelCenterSpeedLimits(bool type1Rev4or6, int16_t speed)
{
    for (const SpeedRow& r : kSpeedLimits) {
        if (r.type1Rev4or6 != type1Rev4or6) continue;
        // Speeds 0 to 2 pick their own column, and any other speed picks the last. Example:
        // type1Rev4or6 false, speed 1 gives {40160, 10000}; speed 5 gives {16660, 10000}.
        const int i = speed >= 0 && speed <= 2 ? speed : 3;
        return {r.limit1[i], r.limit2};
    }
    return {0, 0};
}

}  // namespace modulechecks
