// Lane comparisons of what the lanes share besides modules and feeders:
// backup pins, flux, glue-check and LCR units, LCR settings, squeegee
// heights, part heights, panel height detection, reject trays, nozzle
// sharing, the AutoTool station and the high productivity mode.
#include <cstdio>
#include <cstring>

#include "CLaneAutoToolCheck.h"
#include "CMachineConfigChecker.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "PosCode.h"
#include "TextFormat.h"
#include "Findings.h"

namespace {

// Sizes every per-lane array below. Report texts always take entries 0 and 1, and take entry 2
// only when Triple() holds.
constexpr int kAreas = CMachineConfigChecker::kAreas;

// Pads the value on the left to at least five characters, e.g. 42 gives "   42". A wider value
// such as 123456 is kept whole because the buffer is much larger than the field.
std::string Right5(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5d", value);
    return text;
}

// Tray setting 1 reads Yes, 2 reads Yes[ALL Parts], and every other value, 0 included, reads No.
const char* TrayText(int32_t tray) { return tray == 1 ? "Yes" : tray == 2 ? "Yes[ALL Parts]" : "No"; }

// Maps the panel height sensor setting to its report word. Values outside 0..2 read UnKnown.
const char* SensorText(int32_t sensor)
{
    switch (sensor) {
    case 0: return "None";
    case 1: return "LED";
    case 2: return "ZK7";
    default: return "UnKnown";
    }
}

// 1 reads Yes and 0 reads No. Any other value, such as the -1 that CheckLCRPart keeps for a lane
// without the part, reads None.
const char* LcrText(int32_t setting) { return setting == 1 ? "Yes" : setting == 0 ? "No" : "None"; }

// A lane's unit record together with where its first unit sits. Stage and slot stay -1 when no
// slot is looked up, and CheckLCRUnit prints such a lane as None.
struct UnitPlace {
    LaneUnitInfo info;
    int16_t stage = -1;
    int16_t slot = -1;
};

}  // namespace

// Stage and slot index of a lane's first unit of a kind.
int CMachineConfigChecker::PriUnitSlot(int area, const LaneUnitInfo& unit, int16_t* stage, ErrRec* err)
{
    // The stage comes from the position code, and the stage's type then decides how the code's
    // last three digits map to a slot index, e.g. 1203 passes 203.
    GetPosCodeStage(unit.posCode, stage);
    int32_t stageType = 0;
    m_lanes[area]->StageType(*stage, &stageType, err);
    int16_t slot = -1;
    GetSlotIndexFromPosNo(static_cast<int16_t>(stageType), static_cast<int16_t>(unit.kind),
                          static_cast<int16_t>(unit.posCode % 1000), 0, &slot);
    return slot;
}

// Returns the module type read's result, so a failed pin count read shows only in err. A lane
// whose count read fails keeps 0, which never exceeds the limit.
int CMachineConfigChecker::PriCheckBackupPinCount(int* ok, ErrRec* err)
{
    *ok = 1;
    int32_t count[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (m_down[a] && !m_lanes[a]->BackupPinSeqCnt(&count[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 8795, err);
            ChkTrace("GetProgBackupPinSeqCnt L1 Err");
        }
    }
    // The first downloaded lane's module type sets the limit for every lane. With no lane
    // downloaded there is nothing to compare and 0 is returned.
    const int first = FirstDown();
    if (first < 0) return 0;
    int32_t type = 0;
    const int result = m_lanes[first]->ModuleType(&type, err);
    if (!result) {
        ChkTrace("GetProgModuleType Err");
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 8844, err);
    }
    // Module type 1 allows 8 backup pins per lane and every other type allows 20, so on type 1 a
    // lane with 9 pins is reported.
    const int32_t limit = type == 1 ? 8 : 20;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a] || count[a] <= limit) continue;
        // One report per lane over the limit. The texts are lane 1's and lane 2's counts, then the
        // limit, then lane 3's count on triple machines.
        std::vector<std::string> texts{Right5(count[0]), Right5(count[1]), Right5(limit)};
        if (Triple()) texts.push_back(Right5(count[2]));
        Report(Finding::LanesTripleBackupPins, 0, texts, err);
        *ok = 0;
    }
    return result;
}

int CMachineConfigChecker::CheckFluxUnit(int* ok, ErrRec* err)
{
    UnitPlace u[kAreas];
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        // A read failure ends the check with 0 and leaves *ok as it was.
        if (!m_lanes[a]->FluxUnit(&u[a].info, err)) {
            ChkTrace("CheckFluxUnit PrgNG1");
            return 0;
        }
        // Only lanes with a flux unit get a stage and slot; the others keep -1.
        if (u[a].info.count > 0) u[a].slot = static_cast<int16_t>(PriUnitSlot(a, u[a].info, &u[a].stage, err));
    }
    // ref becomes the first downloaded lane with exactly one flux unit, and each later such lane
    // is compared with it.
    int ref = -1;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a] || u[a].info.count == 0) continue;
        // Two or more units on one lane are a finding by themselves. That lane is then left out of
        // the comparison.
        if (u[a].info.count > 1) {
            ChkTrace("CheckFluxUnit PrgNG3");
            SetScenarioError(Finding::LanesFluxUnitTwice, 0, err);
            *ok = 0;
            continue;
        }
        if (ref < 0) {
            ref = a;
            continue;
        }
        // The unit must sit at ref's stage and slot. A mismatch raises the same finding as two
        // units, and the type check below still runs for this lane.
        if (u[a].stage != u[ref].stage || u[a].slot != u[ref].slot) {
            ChkTrace("CheckFluxUnit PrgNG3");
            SetScenarioError(Finding::LanesFluxUnitTwice, 0, err);
            *ok = 0;
        }
        // The first type mismatch reports each lane's 1-based slot and unit name and ends the
        // check. A lane without a unit shows slot 0 because its slot is -1.
        if (u[a].info.type != u[ref].info.type) {
            ChkTrace("CheckFluxUnit PrgNG4");
            std::vector<std::string> texts;
            for (int l = 0; l < (Triple() ? 3 : 2); ++l) {
                texts.push_back(Right5(u[l].slot + 1));
                texts.emplace_back(u[l].info.name, strnlen(u[l].info.name, sizeof u[l].info.name));
            }
            Report(Finding::LanesFluxUnitType, 0, texts, err);
            *ok = 0;
            return 1;
        }
    }
    return 1;
}

int CMachineConfigChecker::CheckGlueCheckUnit(int* ok, ErrRec* err)
{
    UnitPlace u[kAreas];
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!m_lanes[a]->GlueCheckUnit(&u[a].info, err)) {
            ChkTrace("CheckGlueCheckUnit PrgNG1");
            return 0;
        }
        // A lane without a unit compares as slot index 0, type 0.
        u[a].slot = u[a].info.count > 0 ? static_cast<int16_t>(PriUnitSlot(a, u[a].info, &u[a].stage, err)) : 0;
    }
    // Unlike the flux check, lanes without a unit take part here. A unit at slot index 2 on one
    // lane and no unit on another therefore mismatch, while slot index 0 and no unit compare
    // equal.
    int ref = -1;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (u[a].info.count > 1) {
            ChkTrace("CheckGlueCheckUnit PrgNG3");
            SetScenarioError(Finding::LanesGlueCheckUnit, 0, err);
            *ok = 0;
            continue;
        }
        if (ref < 0) {
            ref = a;
            continue;
        }
        // Only the slot index is compared, not the stage. A mismatch skips this lane's type check.
        if (u[a].slot != u[ref].slot) {
            ChkTrace("CheckGlueCheckUnit PrgNG3");
            SetScenarioError(Finding::LanesGlueCheckUnit, 0, err);
            *ok = 0;
            continue;
        }
        if (u[a].info.type != u[ref].info.type) {
            ChkTrace("CheckGlueCheckUnit PrgNG4");
            std::vector<std::string> texts;
            for (int l = 0; l < (Triple() ? 3 : 2); ++l) {
                texts.push_back(Right5(u[l].slot + 1));
                texts.emplace_back(u[l].info.name, strnlen(u[l].info.name, sizeof u[l].info.name));
            }
            Report(Finding::LanesGlueCheckUnitType, 0, texts, err);
            *ok = 0;
            return 1;
        }
    }
    return 1;
}

int CMachineConfigChecker::CheckLCRPart(int* ok, ErrRec* err)
{
    // Each downloaded lane p is walked feeder by feeder. Each part it feeds is looked up by feeder
    // key only in later lanes, so each pair of lanes is compared once.
    for (int p = 0; p < kAreas; ++p) {
        if (!m_down[p]) continue;
        LaneData& lane = *m_lanes[p];
        int32_t feeders = 0;
        lane.FeederCount(&feeders, err);
        for (int f = 0; f < feeders; ++f) {
            // -1 marks a lane whose setting was not read for this part. Such a lane prints None
            // and is never compared.
            int32_t setting[kAreas] = {-1, -1, -1};
            LaneFeederKey key;
            lane.FeederKeyOf(f, &key, err);
            int32_t pn = -1;
            if (!lane.FeederPartNumIndex(f, &pn, err)) {
                ChkTrace("CheckLCRPart PrgNG1-1");
                return 0;
            }
            char part[kLaneNameSize] = {};
            if (!lane.PartNumber(pn, part, err)) {
                ChkTrace("CheckLCRPart PrgNG1-2");
                return 0;
            }
            if (!lane.LcrCheck(pn, &setting[p], err)) {
                ChkTrace("CheckLCRPart PrgNG1-3");
                return 0;
            }
            for (int q = p + 1; q < kAreas; ++q) {
                if (!m_down[q]) continue;
                int32_t pnq = -1;
                ErrRec own;
                // A later lane without this feeder key keeps -1. Its lookup error goes to a local
                // record, not to err.
                if (!m_lanes[q]->PartNumIndexByKey(key, &pnq, &own)) continue;
                if (!m_lanes[q]->LcrCheck(pnq, &setting[q], err)) {
                    ChkTrace("CheckLCRPart PrgNG2-1");
                    return 0;
                }
            }
            for (int q = p + 1; q < kAreas; ++q) {
                // Later lanes are compared only with lane p. For example, lane 1 at 1 and lane 2
                // at 0 reports the part with Yes, No, and the first difference ends the whole
                // check.
                if (!m_down[q] || setting[q] == -1 || setting[q] == setting[p]) continue;
                std::vector<std::string> texts{std::string(part, strnlen(part, sizeof part)), LcrText(setting[0]),
                                               LcrText(setting[1])};
                if (Triple()) texts.emplace_back(LcrText(setting[2]));
                Report(Finding::LanesLcrCheck, 0, texts, err);
                *ok = 0;
                return 1;
            }
        }
    }
    *ok = 1;
    return 1;
}

int CMachineConfigChecker::PriIsLCRPartUsed(int jobArea, int* used, ErrRec* err)
{
    *used = 0;
    int32_t total = 0;
    if (!m_lanes[jobArea]->TotalPartNum(&total, err)) return 0;
    // Stops at the first part number whose LCR check setting is 1. A failed read returns 0 and
    // leaves *used at 0.
    for (int pn = 0; pn < total; ++pn) {
        int32_t setting = 0;
        if (!m_lanes[jobArea]->LcrCheck(pn, &setting, err)) return 0;
        if (setting == 1) {
            *used = 1;
            break;
        }
    }
    return 1;
}

int CMachineConfigChecker::CheckLCRUnit(int* ok, ErrRec* err)
{
    int32_t head = 0;
    ErrRec own;
    // Only lane 0's head type decides whether the check runs. A failed read leaves 0, which skips
    // the check.
    m_lanes[0]->HeadType(0, &head, &own);
    // Head types other than 12 and 15 pass without any lane being read.
    if (head != 12 && head != 15) return 1;
    UnitPlace u[kAreas];
    int used[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!m_lanes[a]->LcrUnit(&u[a].info, err)) {
            ChkTrace("CheckLCRUnit PrgNG1");
            return 0;
        }
        if (u[a].info.count > 0) u[a].slot = static_cast<int16_t>(PriUnitSlot(a, u[a].info, &u[a].stage, err));
        if (!PriIsLCRPartUsed(a, &used[a], err)) {
            ChkTrace("CheckLCRUnit PrgNG2");
            return 0;
        }
    }
    bool mismatch = false, usedWith = false, usedWithout = false;
    int ref = -1;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        // A lane using LCR-checked parts marks usedWith if it has an LCR unit and usedWithout if
        // it has none.
        if (used[a] == 1) (u[a].info.count > 0 ? usedWith : usedWithout) = true;
        if (u[a].info.count <= 0) continue;
        // ref is the first lane with a unit. Every later lane with a unit must match its stage and
        // slot.
        if (ref < 0) ref = a;
        else if (u[a].stage != u[ref].stage || u[a].slot != u[ref].slot) mismatch = true;
    }
    // A finding results when units sit in different places, or when LCR parts are used both on a
    // lane with a unit and on one without. An example is lane 1 with a unit and lane 2 without,
    // both using such parts.
    if (!mismatch && !(usedWith && usedWithout)) return 1;
    std::vector<std::string> texts;
    for (int l = 0; l < (Triple() ? 3 : 2); ++l) {
        texts.push_back(u[l].slot == -1 ? std::string("None") : Right5(u[l].slot + 1));
        texts.emplace_back(u[l].info.name, strnlen(u[l].info.name, sizeof u[l].info.name));
    }
    Report(Finding::LanesLcrFeeder, 0, texts, err);
    *ok = 0;
    return 1;
}

int CMachineConfigChecker::PriCheckSqueegeeHeightRange(int* ok, ErrRec* err)
{
    *ok = 1;
    bool any = false;
    double highest = 0, lowest = 0;
    for (int a = 0; a < kAreas; ++a) {
        double hi = 0, lo = 0;
        // A lane whose range read fails is skipped without a finding, since this read takes no
        // err.
        if (!m_down[a] || !m_lanes[a]->SqueegeeHeightRange(&hi, &lo)) continue;
        // The first lane read seeds both extremes; later lanes only widen them.
        if (!any || hi > highest) highest = hi;
        if (!any || lo < lowest) lowest = lo;
        any = true;
    }
    // The heights are printed divided by 1000. For example, lowest 1000 and highest 1600 span 600,
    // which is over 500, and print as 1.000 and 1.600.
    if (any && highest - lowest > 500) {
        Report(Finding::LanesSqueegeeHeight, 0, {FmtText("%.3f", lowest / 1000.0), FmtText("%.3f", highest / 1000.0)}, err);
        *ok = 0;
    }
    return 1;
}

int CMachineConfigChecker::PriCheckPartHeight(int* ok, ErrRec* err)
{
    *ok = 1;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        LaneData& lane = *m_lanes[a];
        // The limit is 25400 in RoundToInt1000 units. It shrinks by the panel thickness above the
        // palette when that is positive, e.g. 2000 above gives 23400.
        int32_t limit = 25400;
        const int32_t above = RoundToInt1000(lane.PanelThicknessAbovePalette());
        if (above > 0) limit -= above;
        double panel = 0, palette = 0;
        lane.PanelThickness(&panel, err);
        lane.PaletteThickness(&palette, err);
        int32_t shapes = 0;
        lane.TotalPartShape(&shapes, err);
        for (int i = 0; i < shapes; ++i) {
            double height = 0, pin = 0;
            lane.ShapeHeight(i, &height, err);
            lane.ShapePinLength(i, &pin, err);
            // A shape passes if its height is within the reduced limit and its height plus pin
            // length is within 25400. With a limit of 23400, a height of 24000 is reported even
            // with no pin.
            if (RoundToInt1000(height) <= limit && RoundToInt1000(height) + RoundToInt1000(pin) <= 25400) continue;
            char name[kLaneNameSize] = {};
            ErrRec own;
            lane.ShapeName(i, name, &own);
            // One report per failing shape per lane. The lane number is 1-based, and the values
            // are formatted from the unrounded readings.
            Report(Finding::LanesDualPartHeight, 0,
                   {std::to_string(a + 1), std::string(name, strnlen(name, sizeof name)), FmtText("%.2f", height),
                    FmtText("%.1f", pin), FmtText("%.2f", panel), FmtText("%.2f", palette)},
                   err);
            *ok = 0;
        }
    }
    return 1;
}

int CMachineConfigChecker::PriCheckPanelHeightSensor(int* ok, ErrRec* err)
{
    *ok = 1;
    int32_t sensor[kAreas] = {};
    int marks[kAreas] = {}, sizeNG[kAreas] = {};
    int active = 0, inactive = 0, flagged = 0, unflagged = 0;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        LaneData& lane = *m_lanes[a];
        if (!lane.PanelHeightSensor(&sensor[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 10247, err);
            return 0;
        }
        marks[a] = lane.MarkCntSum();
        sizeNG[a] = lane.PanelHeightSensorFlag();
        // A lane is active when it has a sensor and marks and Supports1_5inchParts() is not 1.
        // Every downloaded lane is also counted as flagged or unflagged by its sensor flag.
        const bool on = sensor[a] != 0 && marks[a] != 0 && lane.Supports1_5inchParts() != 1;
        (on ? active : inactive) += 1;
        (sizeNG[a] == 1 ? flagged : unflagged) += 1;
    }
    const int first = FirstDown();
    if (first < 0) return 1;
    bool same = true, agree = true;
    char name0[64] = {}, rev0[64] = {};
    ErrRec own;
    m_lanes[first]->JobName(name0, &own);
    m_lanes[first]->Revision(rev0, &own);
    // same stays true only while every downloaded lane matches the first lane's job name and
    // revision. agree turns false when two lanes both have a sensor but of different kinds.
    for (int a = first + 1; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        char name[64] = {}, rev[64] = {};
        m_lanes[a]->JobName(name, &own);
        m_lanes[a]->Revision(rev, &own);
        if (std::strcmp(name, name0) != 0 || std::strcmp(rev, rev0) != 0) same = false;
        if (sensor[a] != 0 && sensor[first] != 0 && sensor[a] != sensor[first]) agree = false;
    }
    Finding::Code code = Finding::NoCode;
    // With no active lane there is no finding, and with disagreeing sensors the differ finding.
    // With all lanes active, a finding needs some lanes but not all flagged, or all flagged on
    // differing jobs. Otherwise any flagged lane gives a finding.
    if (active == 0) code = Finding::NoCode;
    else if (!agree) code = Finding::LanesPanelHeightSensorDiffer;
    else if (inactive == 0) code = flagged == 0     ? Finding::NoCode
                                   : unflagged != 0 ? Finding::LanesPanelHeightSensor
                                   : same           ? Finding::NoCode
                                                    : Finding::LanesPanelHeightSensor;
    else code = flagged == 0 ? Finding::NoCode : Finding::LanesPanelHeightSensor;
    if (code == Finding::NoCode) return 1;
    // Adds three texts per lane: the sensor word, NG or OK from the flag, and 1 when the lane has
    // a sensor but no marks.
    auto lane3 = [&](int a, std::vector<std::string>& texts) {
        texts.emplace_back(SensorText(sensor[a]));
        texts.emplace_back(sizeNG[a] != 0 ? "NG" : "OK");
        texts.emplace_back(sensor[a] != 0 && marks[a] == 0 ? "1" : "0");
    };
    std::vector<std::string> texts;
    lane3(0, texts);
    lane3(1, texts);
    if (Triple()) {
        // On triple machines one extra text sits before lane 3's texts: 1 when every lane is
        // active and flagged.
        texts.emplace_back(inactive == 0 && unflagged == 0 ? "1" : "0");
        lane3(2, texts);
    } else {
        // On two lanes the extra text comes last: 1 when both lanes have a sensor and both are
        // flagged.
        texts.emplace_back(sensor[0] != 0 && sensor[1] != 0 && sizeNG[0] == 1 && sizeNG[1] == 1 ? "1" : "0");
    }
    Report(code, 0, texts, err);
    *ok = 0;
    return 1;
}

int CMachineConfigChecker::PriCheckRejectTray(int* ok, ErrRec* err)
{
    *ok = 1;
    int32_t tray[kAreas] = {};
    bool none = false, some = false;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        if (!m_lanes[a]->RejectTray(&tray[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 10736, err);
            return 0;
        }
        if (tray[a] == 0) none = true;
        if (tray[a] == 1 || tray[a] == 2) some = true;
    }
    // A mix of lanes with and without a tray fails only if some downloaded lane's
    // IsRejectTraySlotFree() returns 0. The loop stops at the first such lane.
    if (none && some)
        for (int a = 0; a < kAreas && *ok; ++a)
            if (m_down[a] && m_lanes[a]->IsRejectTraySlotFree() == 0) *ok = 0;
    if (*ok == 0) {
        std::vector<std::string> texts{TrayText(tray[0]), TrayText(tray[1])};
        if (Triple()) texts.emplace_back(TrayText(tray[2]));
        Report(Finding::LanesRejectTray, 0, texts, err);
    }
    return 1;
}

int CMachineConfigChecker::PriCheckRejectTrayMode(int* ok, ErrRec* err)
{
    *ok = 1;
    int32_t tray[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        if (m_down[a] && !m_lanes[a]->RejectTray(&tray[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 11637, err);
            return 0;
        }
    }
    int ref = -1;
    for (int a = 0; a < kAreas; ++a) {
        // Lanes without a tray are ignored. Among the rest, each must use ref's mode, so lane 1 at
        // Yes and lane 2 at Yes[ALL Parts] is reported once and the check ends.
        if (!m_down[a] || (tray[a] != 1 && tray[a] != 2)) continue;
        if (ref < 0) {
            ref = a;
            continue;
        }
        if (tray[a] == tray[ref]) continue;
        std::vector<std::string> texts{TrayText(tray[0]), TrayText(tray[1])};
        if (Triple()) texts.emplace_back(TrayText(tray[2]));
        Report(Finding::LanesRejectTrayMode, 0, texts, err);
        *ok = 0;
        return 1;
    }
    return 1;
}

int CMachineConfigChecker::PriCheckShareHeadNozzles(int* ok, ErrRec* err)
{
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a]) continue;
        int32_t head = 0;
        ErrRec own;
        m_lanes[a]->HeadType(0, &head, &own);
        // Any downloaded lane with a head type other than 11 or 18 passes the whole check. The
        // ShareHeadNozzles row is compared only when every downloaded lane has one of these types.
        if (head != 11 && head != 18) {
            *ok = 1;
            return 1;
        }
    }
    return PriCompareLaneValues(*Row("ShareHeadNozzles"), ok, err);
}

int CMachineConfigChecker::PriCheckHighProductivityMode(int* ok, ErrRec* err)
{
    // Unlike the other row checks, no head type or lane condition gates this comparison.
    return PriCompareLaneValues(*Row("HighProductivityMode"), ok, err);
}

// ---- AutoTool ----------------------------------------------------------------------------------

namespace {
using AutoToolTable = DRamInstanceTable<CLaneAutoToolCheck, 1>;
}

CLaneAutoToolCheck* CLaneAutoToolCheck::GetInstance()
{
    return AutoToolTable::Get(0, "CLaneAutoToolCheck", 0, 127, DRamPhase::Objects);
}

int CLaneAutoToolCheck::CheckAutoToolDiff(CMachineConfigChecker& checker, int* ok, ErrRec* err)
{
    // Head types are read for every area, downloaded or not, into local error records.
    int32_t head[kAreas] = {};
    for (int a = 0; a < kAreas; ++a) {
        ErrRec own;
        checker.Lane(a)->HeadType(0, &head[a], &own);
    }
    auto autoTool = [](int32_t h) { return h == 20 || h == 25; };
    // Runs only when lanes 1 and 2 both have head type 20 or 25; lane 3's head type is not
    // consulted.
    if (!autoTool(head[0]) || !autoTool(head[1])) return 1;
    char station[kAreas][kLaneShortName] = {};
    for (int a = 0; a < kAreas; ++a)
        if (checker.IsDown(a) && !checker.Lane(a)->ToolStationNickname(station[a], err)) return 0;
    // A lane that is not downloaded keeps an empty station name, so it differs from a named one.
    // Differing stations are reported once, and the tools are not compared.
    if (std::strcmp(station[0], station[1]) != 0) {
        ChkTrace2Int("AutoToolStation Diff", 0, 0);
        checker.Report(Finding::LanesAutotoolStation, 0, {station[0], station[1]}, err);
        *ok = 0;
        return 1;
    }
    // An out-of-range job area falls back to lane 0, and that lane's socket layout drives the
    // comparison.
    const int area = m_jobArea >= 0 && m_jobArea < kAreas ? m_jobArea : 0;
    int32_t sockets = 0;
    if (!checker.Lane(area)->ToolSocketTotal(&sockets, err)) return 0;
    // Caps the walk at 255 sockets.
    if (sockets > 255) sockets = 255;
    for (int s = 0; s < sockets; ++s) {
        char type[kLaneShortName] = {};
        ErrRec own;
        checker.Lane(area)->ToolSocketType(s, type, &own);
        if (std::strcmp(type, "Tool") != 0) {
            ChkTrace("AutoTool SocketType No Tool");
            continue;
        }
        char tool[2][kLaneShortName] = {};
        checker.Lane(0)->ToolName1(s, tool[0], &own);
        checker.Lane(1)->ToolName1(s, tool[1], &own);
        // Compares lanes 1 and 2 at each Tool socket. Every difference is reported with the
        // 1-based socket number both as the detail value and in the texts.
        if (std::strcmp(tool[0], tool[1]) == 0) continue;
        ChkTrace3Int("AutoTool Diff", 0, 0, s);
        const std::string number = std::to_string(s + 1);
        checker.Report(Finding::LanesAutotool, static_cast<uint32_t>(s + 1), {"1", number, tool[0], number, tool[1]}, err);
        *ok = 0;
    }
    return 1;
}
