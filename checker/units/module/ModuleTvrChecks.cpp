// TVR parts: each part number's top-view recognition settings against the
// allowed combinations, the module's heads and stands, and the functions
// that cannot run together with TVR placement.
#include <string>

#include "CUnitCoreModuleData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "PartDataUnits.h"

using namespace modulechecks;

namespace {

// Combination index: skip-mark check 1, placement 2, pickup 4, check direction 8.
constexpr bool kTvrAllowed[16] = {true,  true,  true,  false, true,  true,  true,  false,
                                  true,  false, false, false, false, false, false, false};

// The three TVR uses whose heads are vetted; each one selects a row of kTvrHeads.
enum class TvrFunction : uint8_t { Placement, PickupOnly, Direction };
// Pairs a TVR use with the head codes that support it and the finding raised when a module head is
// not among them.
struct TvrHeadsRow {
    TvrFunction function;
    CodeList heads;
    Finding::Code code;
};
const TvrHeadsRow kTvrHeads[] = {
    {TvrFunction::Placement, {12, 13}, Finding::CapHeadNoTvrPlacement},
    {TvrFunction::PickupOnly, {4, 16, 8, 17, 6, 13}, Finding::CapHeadNoPartTop},
    {TvrFunction::Direction, {4, 16, 8, 17, 6}, Finding::CapHeadNoSupplyDirection},
};
// Searches the table in a linear pass. Each enumerator has a row, so the fallback to the first row
// is not reached for the three values.
const TvrHeadsRow& TvrHeadsOf(TvrFunction f)
{
    for (const TvrHeadsRow& r : kTvrHeads)
        if (r.function == f) return r;
    return kTvrHeads[0];
}

// The features that cannot run together with TVR placement, in report order.
const char* const kOtherFeatures[] = {"Copla",  "LCR",    "DoBottom2DCheck", "PinCheck",    "IsPushSeq",
                                      "DoFlux", "SocketTypeClaw", "Place2DCodeLabel", "DoPairParts", "Direction45"};
// Derived from the name array so that the values and on arrays below always have one slot per
// reported name.
constexpr int kOtherFeatureCount = sizeof kOtherFeatures / sizeof kOtherFeatures[0];

const char* YesNo(bool v) { return v ? "Yes" : "No"; }

// The four TVR switches count by their low 16 bits, as the shape's item
// check judges them.
int32_t TvrSwitch(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

// Checks every program part in turn, reading its shape's four TVR switches. Returns 1 after the
// last part. A failed record getter, or a switch combination outside 0..15, returns 0 at once, and
// findings already reported for earlier parts stay in rec.
int CUnitCoreModuleData::CheckTVRParts(ErrRec* rec)
{
    ChkTrace("CheckTVRParts");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTVRParts");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    // If any unit is missing, the check ends with 0 and reports nothing.
    if (!parts || !shapes || !packages || !place) return 0;
    ErrRec e;
    int16_t count = 0;
    // When the count cannot be read it becomes 0, so the loop is skipped and the check returns 1.
    if (!parts->GetProgTotalPartNum(&count, &e)) count = 0;
    // When m_moduleKind is 1 or 2, only head 1 and stand 1 are judged (counted = 1); for any other
    // kind both are judged.
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    const int16_t heads[2] = {m->HeadType1, m->HeadType2}, stands[2] = {m->TVRStand1, m->TVRStand2};
    const int counted = thisLine ? 1 : 2;
    bool label = false;
    // Set once if any place sequence is a label one; it is the same for every part and fills the
    // Place2DCodeLabel slot of the conflict finding.
    for (int i = 0; i < place->Count(); ++i) label = label || place->IsLabelPlaceSeq(i);

    for (int16_t n = 0; n < count; ++n) {
        int16_t s = -1, direction = 0;
        int32_t skip = 0, put = 0, pick = 0, dir = 0;
        if (!parts->GetProgPartShapeIdx(n, &s, rec) || !shapes->GetProgTvrSkipMarkCheck(s, &skip, rec) ||
            !shapes->GetProgTvrPlaceUsing(s, &put, rec) || !shapes->GetProgTvrPickUpUsing(s, &pick, rec) ||
            !shapes->GetProgTvrChkDir(s, &dir, rec))
            return 0;
        // Only the low 16 bits count: 0x10001 becomes 1, and 0xFFFF becomes -1, which gives a
        // negative index below.
        skip = TvrSwitch(skip), put = TvrSwitch(put), pick = TvrSwitch(pick), dir = TvrSwitch(dir);
        char part[64] = {}, shape[64] = {};
        parts->GetProgPartNum(n, part, &e);
        shapes->GetProgShapeName(s, shape, &e);
        parts->GetProgDirection(n, &direction, &e);
        // Example: skip 1, put 1, pick 0, dir 0 gives 1 + 2 = 3, and kTvrAllowed[3] is false, so
        // the shape is reported. The allowed entries are 0, 1, 2, 4, 5, 6 and 8, so direction
        // check (8) is allowed only alone. The 64-bit sum keeps large switch values from
        // overflowing before the 0..15 test.
        const int64_t index = int64_t{skip} + 2 * int64_t{put} + 4 * int64_t{pick} + 8 * int64_t{dir};
        if (index < 0 || index > 15) return 0;
        if (!kTvrAllowed[index])
            PriReportCode(Finding::ShapeTvrPickAndPlace,
                          {shape, YesNo(pick != 0), YesNo(put != 0), YesNo(skip != 0), YesNo(dir != 0)}, rec);
        // Reports the first counted head that is missing from the use's list, naming that head,
        // then stops; each call therefore gives at most one finding.
        auto headsCan = [&](TvrFunction f) {
            const TvrHeadsRow& row = TvrHeadsOf(f);
            for (int k = 0; k < counted; ++k)
                if (!row.heads.Has(heads[k])) {
                    PriReportCode(row.code, {part, shape, HeadText(heads[k]).c_str()}, rec);
                    return;
                }
        };
        // Pickup and placement both on means TVR placement, which brings the stand, size, sensor
        // and feature checks.
        if (pick != 0 && put != 0) {
            // Gives one finding if any counted stand is 0, however many stands lack it.
            for (int k = 0; k < counted; ++k)
                if (stands[k] == 0) {
                    PriReportCode(Finding::CapTvrStandRequired, {part, shape, "None"}, rec);
                    break;
                }
            double length = 0, width = 0;
            int16_t useStand = 0;
            shapes->GetProgLength(s, &length, &e);
            shapes->GetProgWidth(s, &width, &e);
            parts->GetProgUseTVRStand(n, &useStand, &e);
            const char* over = nullptr;
            double side = 0;
            // The first matching limit wins, so the trace names one side while the finding shows
            // both. Over 10 in either side is always out; under 1.2 counts only when the part uses
            // the TVR stand. Example: length 0.8, width 0.5 and useStand 1 gives "UnderLimit
            // Length".
            if (length > 10.0)
                over = "OverLimit Length:%f", side = length;
            else if (width > 10.0)
                over = "OverLimit Width:%f", side = width;
            else if (useStand != 0 && length < 1.2)
                over = "UnderLimit Length:%f", side = length;
            else if (useStand != 0 && width < 1.2)
                over = "UnderLimit Width:%f", side = width;
            if (over) {
                ChkTrace(Fmt(over, side).c_str());
                PriReportCode(Finding::ShapeTvrPartSize,
                              {shape, Fmt("%.3f", length).c_str(), Fmt("%.3f", width).c_str()}, rec);
            }
            headsCan(TvrFunction::Placement);
            int32_t placeCheck = 0;
            shapes->GetProgPlaceCheck(s, &placeCheck, &e);
            // Reports unless both the module's PartSensor1 and the shape's place check are on.
            if (!(m->PartSensor1 != 0 && placeCheck != 0))
                PriReportCode(Finding::CapPartSensorPlaceCheck,
                              {YesNo(m->PartSensor1 != 0), shape, YesNo(placeCheck != 0)}, rec);
            // The functions that cannot run beside TVR placement.
            bool on[kOtherFeatureCount] = {};
            int32_t copla = 0, b2dCheck = 0, b2dTrace = 0, flux = 0, pair = 0;
            int16_t pin = 0;
            int16_t lcr = 0, package = 0;
            uint8_t push = 0;
            // A failed read, or an LCR or push value other than 0 or 1, ends the whole check with
            // 0.
            if (!parts->GetProgPartPackageIdx(n, &package, rec) || !parts->GetProgLCRCheck(n, &lcr, rec) ||
                !shapes->GetProgIsPushSeq(s, &push, rec) || (lcr != 0 && lcr != 1) || push > 1)
                return 0;
            shapes->GetProgCopla(s, &copla, &e);
            shapes->GetProgDoBottom2DCheck(s, &b2dCheck, &e);
            shapes->GetProgDoBottom2DTrace(s, &b2dTrace, &e);
            shapes->GetProgPinCheckMode(s, &pin, &e);
            shapes->GetProgDoFlux(s, &flux, &e);
            packages->GetProgDoPairParts(package, &pair, &e);
            char nozzle[64] = {};
            int socket = 0;
            // The socket type is looked up only when the shape names a nozzle; otherwise it stays
            // 0, and the SocketTypeClaw slot is No.
            if (shapes->GetProgNzlName(s, nozzle, &e) && nozzle[0] != '\0')
                if (CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea))
                    spec->GetProgSocketType(nozzle, &socket, &e);
            // Must follow the order of kOtherFeatures; slot k here is printed as the k-th Yes/No.
            const bool values[kOtherFeatureCount] = {copla == 1,  lcr == 1,     b2dCheck == 1 || b2dTrace == 1,
                                                     pin != 0,    push == 1,    flux == 1,
                                                     socket == 3, label,        pair != 0,
                                                     direction > 3};
            // Only the first feature that is on is traced, but one finding lists all ten flags.
            int first = -1;
            for (int k = 0; k < kOtherFeatureCount; ++k) {
                on[k] = values[k];
                if (on[k] && first < 0) first = k;
            }
            if (first >= 0) {
                ChkTrace(Fmt("Feature ON:%s", kOtherFeatures[first]).c_str());
                PriReportCode(Finding::ShapeTvrFeatureConflict,
                              {YesNo(on[0]), YesNo(on[1]), YesNo(on[2]), YesNo(on[3]), YesNo(on[4]), YesNo(on[5]),
                               YesNo(on[6]), YesNo(on[7]), YesNo(on[8]), YesNo(on[9])},
                              rec);
            }
        }
        // Pickup without placement only vets the heads for part-top use.
        if (pick != 0 && put == 0) headsCan(TvrFunction::PickupOnly);
        if (dir != 0) headsCan(TvrFunction::Direction);
        // A direction above 3 is shown as an angle: (direction / 4) * 45 + (direction % 4) * 90,
        // so direction 5 gives 45 + 90 = 135.
        if (dir != 0 && direction > 3)
            PriReportCode(Finding::CapDirectionDiagonal,
                          {part, Fmt("%d", (direction / 4) * 45 + (direction % 4) * 90).c_str()}, rec);
    }
    return 1;
}
