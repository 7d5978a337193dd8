// The check chain's check of the mark groups: every member a board fiducial,
// one set of imaging conditions per group, every member within the camera's
// reach of the group position.
#include <cstdio>
#include <cstdlib>

#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "Findings.h"

namespace {

// The name of a mark kind in the member finding; a board fiducial is no finding.
struct KindName {
    // The upper-case mark-type letter, matched against the first character of a mark's type text.
    char letter;
    const char* name;
};
// 'F' has a name because a fiducial member whose board number is 0 or less is still reported as
// non-local.
constexpr KindName kKindNames[] = {
    {'B', "Skip"},   {'L', "Panel ID"}, {'E', "Panel Edge"}, {'H', "Panel Height"},
    {'Y', "Solder"}, {'N', "On Part"},  {'F', "Fiducial"},
};

// Folds a lower-case first letter to upper case by hand, then returns the first row's name for
// that letter, or "" when no row matches; for example a type starting with 'h' gives "Panel
// Height".
const char* KindText(const char* type)
{
    const char c = static_cast<char>(type[0] >= 'a' && type[0] <= 'z' ? type[0] - 'a' + 'A' : type[0]);
    for (const KindName& k : kKindNames)
        if (k.letter == c) return k.name;
    return "";
}

// Indexed by lighting pattern minus one, so patterns 1 to 7 each have a name.
constexpr const char* kPatterns[] = {"Incident",         "Sidelight",        "Incident+Sidelight",
                                     "Middle",           "Incident+Middle",  "Middle+Sidelight",
                                     "Incident+Middle+Sidelight"};

// Pattern 0 yields the caller's text for the default lighting (the two callers pass different
// texts), 1 to 7 the table entry, and any other value "".
const char* PatternText(int32_t pattern, const char* zero)
{
    if (pattern == 0) return zero;
    return pattern >= 1 && pattern <= 7 ? kPatterns[pattern - 1] : "";
}

// Colour 2 prints as blue; every other value, 0 included, prints as red.
const char* ColorText(int32_t color) { return color == 2 ? "Blue" : "Red"; }

// Only the first character decides, in either case.
bool IsFiducial(const char* type) { return type[0] == 'F' || type[0] == 'f'; }

// Shutter speed, lighting pattern and colour of a mark (the first setting of each).
struct Imaging {
    // All zero until read; a read that stops early leaves the later fields at zero, and the
    // finding then prints those zeros.
    int32_t shutter = 0, pattern = 0, color = 0;
    // Fields are compared one by one; a member differing in any one of them from the group's fixed
    // conditions is reported.
    bool operator!=(const Imaging& o) const
    {
        return shutter != o.shutter || pattern != o.pattern || color != o.color;
    }
};

// Reads shutter, pattern and colour in that order and stops at the first getter that fails. The
// second value of each getter goes into a scratch variable and is dropped. Nonzero only when all
// three reads succeed.
int ReadImaging(CUnitCoreMarkSeq& marks, int m, const char* type, Imaging* out, ErrRec* rec)
{
    int32_t second = 0;
    return marks.GetProgMarkShutterSpeed(m, type, &out->shutter, &second, rec) &&
           marks.GetProgLightingPattern(m, type, &out->pattern, &second, rec) &&
           marks.GetProgLightingColor(m, type, &out->color, &second, rec);
}

}  // namespace

int CUnitCoreMarkGroupSeq::CheckMarkGroupSeq(ErrRec* rec)
{
    // Always returns 1; findings travel through rec and ReportError. With no groups in use nothing
    // is checked.
    if (m_used == 0) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int32_t paired = 0;
    ErrRec e;
    // In paired-module production one cap finding is reported and no group is examined. A failed
    // module read, or a paired switch other than 1, lets the groups be checked.
    if (module && module->GetProgPairedModuleProduction(&paired, &e) && paired == 1) {
        ErrSet(rec, Finding::CapPairedMultiLocalMark, 0);
        ReportError(0, nullptr, rec);
        return 1;
    }
    for (int g = 0; g < m_used; ++g) {
        int16_t members[kMembers];
        double gx = 0, gy = 0;
        ErrRec ge;
        // A group is skipped without a finding when any of its three reads fails, so neither check
        // runs for it.
        if (!GetProgMarkGroupUseMarkIndex(g, members, &ge) || !GetProgMarkGroupPosX(g, &gx, &ge) ||
            !GetProgMarkGroupPosY(g, &gy, &ge))
            continue;
        PriCheckMembers(g, members, rec);
        PriCheckCameraRange(gx, gy, members, rec);
    }
    // Runs after all groups, and only when the area has a mark unit; its result does not change
    // this function's return.
    if (CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea)) marks->CheckFMarkGroupIndex(rec);
    return 1;
}

// The group index is unused. Members equal to -1 are empty slots. Every other member must be a
// fiducial with a board number above 0, or a non-local finding with board, reference and kind name
// is reported and the member is skipped.
void CUnitCoreMarkGroupSeq::PriCheckMembers(int, const int16_t* members, ErrRec* rec)
{
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    if (!marks) return;
    bool fixed = false;
    Imaging conditions;
    for (int k = 0; k < kMembers; ++k) {
        const int m = members[k];
        if (m == -1) continue;
        ErrRec e;
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        char ref[CUnitCoreMarkSeq::kRefSize] = {};
        int16_t board = 0;
        // A member whose type or board number cannot be read is skipped without a finding; a
        // failed reference read leaves ref empty.
        if (!marks->GetProgMarkType(m, type, &e) || !marks->GetProgBoardNum(m, &board, &e)) continue;
        marks->GetProgRef(m, ref, &e);
        char boardText[16];
        std::snprintf(boardText, sizeof boardText, "%d", board);
        if (!IsFiducial(type) || board <= 0) {
            ErrSet(rec, Finding::MarkGroupNonLocal, 0);
            const char* args[] = {boardText, ref, KindText(type)};
            ReportError(3, args, rec);
            continue;
        }
        // Builds the five texts of the imaging finding: board, reference, shutter, pattern name
        // and colour.
        auto report = [&](const Imaging& v, const char* zeroPattern) {
            char shutter[16];
            std::snprintf(shutter, sizeof shutter, "%d", v.shutter);
            ErrSet(rec, Finding::MarkGroupImaging, 0);
            const char* args[] = {boardText, ref, shutter, PatternText(v.pattern, zeroPattern), ColorText(v.color)};
            ReportError(5, args, rec);
        };
        // Until some member's imaging is read, each fiducial member is tried as the source of the
        // group's conditions. A failed read reports with "MC/default" as the pattern-0 text.
        if (!fixed) {
            Imaging first;
            if (ReadImaging(*marks, m, type, &first, &e)) {
                conditions = first;
                fixed = true;
            } else {
                report(first, "MC/default");
            }
        }
        Imaging own;
        // Read again for the comparison. A failed read, or any difference from the fixed
        // conditions, reports with "M/C default". The member that fixed the conditions compares
        // equal to them.
        const bool read = ReadImaging(*marks, m, type, &own, &e) != 0;
        if (!read || (fixed && own != conditions)) report(own, "M/C default");
    }
}

// For each non-empty member whose position, type and both scan areas can be read, each axis is
// checked for a zero scan area. The member must then lie within the camera's reach of the group
// position.
void CUnitCoreMarkGroupSeq::PriCheckCameraRange(double gx, double gy, const int16_t* members, ErrRec* rec)
{
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    if (!marks) return;
    for (int k = 0; k < kMembers; ++k) {
        const int m = members[k];
        if (m == -1) continue;
        ErrRec e;
        double mx = 0, my = 0, sx = 0, sy = 0;
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkPosX(m, &mx, &e) || !marks->GetProgMarkPosY(m, &my, &e) ||
            !marks->GetProgMarkType(m, type, &e) || !marks->GetProgMarkScanAreaX(m, type, &sx, &e) ||
            !marks->GetProgMarkScanAreaY(m, type, &sy, &e))
            continue;
        // A scan area of 0 takes the fiducial part data's one.
        const struct {
            // Points at the local scan value, so the part-data read overwrites it in place and the
            // distance below uses the new value.
            double* area;
            Finding::Code code;
        } axes[] = {{&sx, Finding::MarkScanAreasXZero}, {&sy, Finding::MarkScanAreasYZero}};
        for (const auto& axis : axes) {
            // Only a zero width asks the fiducial part data. A width still zero after that read
            // gives the axis's zero finding with the mark name, and the axis then enters the reach
            // test with a zero width.
            if (*axis.area != 0) continue;
            marks->GetProgFMarkScanArea(m, axis.area, &e);
            if (*axis.area != 0) continue;
            char name[CUnitCoreMarkSeq::kNameSize] = {};
            marks->GetProgSeqMarkName(m, name, &e);
            ErrSet(rec, axis.code, 0);
            const char* args[] = {name};
            ReportError(1, args, rec);
        }
        // Distance in rounded thousandths plus half the scan area. Example: gx 10.000, mx 10.300
        // and sx 2.000 give |10000 − 10300| + 2000/2 = 1300.
        const int dx = std::abs(RoundToInt(gx * 1000) - RoundToInt(mx * 1000)) + RoundToInt(sx * 1000) / 2;
        const int dy = std::abs(RoundToInt(gy * 1000) - RoundToInt(my * 1000)) + RoundToInt(sy * 1000) / 2;
        // Both axes must be within kCameraReach; either one beyond it gives the outside-camera
        // finding.
        if (dx <= kCameraReach && dy <= kCameraReach) continue;
        int16_t board = 0;
        char ref[CUnitCoreMarkSeq::kRefSize] = {};
        // Read only for the finding's texts; failed reads leave board 0 and ref empty.
        marks->GetProgBoardNum(m, &board, &e);
        marks->GetProgRef(m, ref, &e);
        char boardText[16];
        std::snprintf(boardText, sizeof boardText, "%d", board);
        ErrSet(rec, Finding::MarkGroupOutsideCamera, 0);
        const char* args[] = {boardText, ref};
        ReportError(2, args, rec);
    }
}
