// The radial feeder check and the pick-up stroke of TVR parts on trays.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "FeederCheckTables.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "PosCode.h"
#include "PosName.h"
#include "Findings.h"

using namespace feederchecks;

namespace {

// Holds two checks over the feeder records. CheckRadialFeeder walks every record and matches the
// radial recognition code against a "Radial" package type. A radial record must then pass the
// module revision, head type, feed pitch and part size checks, and its first failure gives one
// finding before the loop moves on. CheckTrayTVRStrokeRange finds one record by key and passes
// each of its parts to PriTrayStrokeTest. That test fills a TrayGeometry from the slot centre, the
// unit offset and the package's tray data. CheckTrayUnitCavityInfo then scans the tray's cavities
// against the stroke.
constexpr int32_t kRadialRecogCode = 177;

// Formats one double into a 48-byte buffer; snprintf cuts longer output.
std::string Text(const char* format, double v)
{
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The same as Text for an int.
std::string Int(const char* format, int v)
{
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// ---- Radial feeders ------------------------------------------------------------------------------

int CUnitCoreFeederData::CheckRadialFeeder(ErrRec* rec)
{
    const FeederRec* records = Records();
    // No records means nothing to check; the method answers 1 in every case and delivers its
    // findings through PriReport.
    if (!records || m_count <= 0) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    uint32_t kind = 0;
    int16_t revision = 0, head = 0;
    ErrRec me;
    // Without a module, kind, revision and head stay 0, and the revision and head tests run
    // against 0.
    if (module) {
        module->GetProgModuleKind(&kind, &me);
        module->GetProgModuleRevision(&revision, &me);
        module->GetProgHeadType1(&head, &me);
    }
    auto report = [&](Finding::Code code, std::initializer_list<const char*> texts) {
        // Each finding is traced with its code in hexadecimal before it is reported.
        ChkTraceUInt("!!!CheckRadialFeeder:%X", code);
        PriReport(code, texts, rec);
    };
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        char type[64] = {};
        ErrRec e;
        // Records whose pack type cannot be read, or is empty, are skipped without a finding.
        if (!GetProgPackType(r.UnitPosID, r.FeederID, r.SubSlot, type, &e)) {
            ChkTrace("!!!IsRadialFdr:GetProgPackType");
            continue;
        }
        if (!type[0]) continue;
        char pos[kPosNameSize] = {}, package[64] = {};
        GetFeederPosName(i, pos);
        GetProgPackageName(r.UnitPosID, r.FeederID, r.SubSlot, package, &e);
        const bool radialFeeder = r.RecogCodeNum == kRadialRecogCode;
        const bool radialPackage = strcasecmp(type, "Radial") == 0;
        // A mismatch either way gives the package-type finding: the radial code on a non-radial
        // package, or a radial package without the code.
        if (radialFeeder != radialPackage) {
            report(Finding::FeederRadialPackageType, {pos, r.FeederName, package, type});
            continue;
        }
        if (!radialFeeder) continue;
        if (!IsRadialRevision(revision)) {
            char model[kCodeTextSize] = {};
            GetModuleModelText(static_cast<int>(kind), revision, model);
            report(Finding::FeederRadialModuleType, {model, pos});
            continue;
        }
        if (!IsRadialHead(head)) {
            char model[kCodeTextSize] = {};
            GetHeadModelText(head, model);
            report(Finding::FeederRadialHeadType, {model, pos});
            continue;
        }
        int16_t pitch = 0;
        // The pitch passes only if it was read and equals one of the two pitches of the radial
        // type named by the feeder. An unknown feeder name also ends in the feed pitch finding,
        // which prints "0mm" if the pitch was not read.
        const bool pitchRead = GetProgFeedPitch(r.UnitPosID, r.FeederID, r.SubSlot, &pitch, &e) != 0;
        const RadialType* radial = FindRadialType(r.FeederName);
        bool pitchOk = false;
        if (!radial)
            ChkTrace("!!!ChkRadialFdr_Pch:FeederName");
        else if (pitchRead && (pitch == radial->pitches[0] || pitch == radial->pitches[1]))
            pitchOk = true;
        else
            ChkTrace("!!!ChkRadialFdr_Pch:OutOfRange");
        if (!pitchOk) {
            const std::string mm = Int("%dmm", pitch);
            report(Finding::FeederFeedPitch, {pos, package, mm.c_str()});
            continue;
        }
        int16_t direction = 0;
        double length = 0, width = 0;
        CUnitCorePartNum* parts = PartNumUnit();
        // Records whose supply direction or part size cannot be read are skipped without a
        // finding.
        if (!parts || !parts->GetProgDirection(r.PrtNumIndex, &direction, &e)) continue;
        if (!GetProgLength(r.UnitPosID, r.FeederID, r.SubSlot, &length, &e) ||
            !GetProgWidth(r.UnitPosID, r.FeederID, r.SubSlot, &width, &e))
            continue;
        // Direction 1 or 3 limits the width to 13 and the length to the pitch; other directions
        // swap the limits. For example, with pitch 5 and direction 0, a width of 6 exceeds 5 and
        // the record is reported.
        const bool along = direction == 1 || direction == 3;
        const double widthLimit = along ? 13 : pitch, lengthLimit = along ? pitch : 13;
        bool fits = true;
        if (width > widthLimit) {
            ChkTrace("!!!ChkRadialFdr_Psz:OutRangeX");
            fits = false;
        }
        if (length > lengthLimit) {
            ChkTrace("!!!ChkRadialFdr_Psz:OutRangeY");
            fits = false;
        }
        if (fits) continue;
        char shape[64] = {};
        GetProgShapName(r.UnitPosID, r.FeederID, r.SubSlot, shape, &e);
        // Both sizes are printed with three decimals, so 12.5 becomes "12.500".
        const std::string l = Text("%.3f", length), w = Text("%.3f", width);
        report(Finding::FeederRadialPartSize, {shape, l.c_str(), w.c_str()});
    }
    return 1;
}

// ---- Slot centres --------------------------------------------------------------------------------

namespace {

// Rejects a kind outside 0..3, a revision outside 0..8 or a unit position outside 0..16 with a
// trace and 0. A null x or y gives 0 with no trace; otherwise SlotCentre fills both and the answer
// is 1.
int CentreOf(bool vAdvance, int kind, int revision, int unitPos, double* x, double* y)
{
    const char* suffix = vAdvance ? "_VAd" : "";
    char trace[64];
    if (kind < 0 || kind > 3) {
        std::snprintf(trace, sizeof trace, "!!!!!GetSlotCenterPos%s MachineType", suffix);
        ChkTraceInt(trace, kind);
        return 0;
    }
    // The revision is tested after narrowing to int16_t, while the trace prints the unnarrowed
    // value.
    const int16_t rev16 = static_cast<int16_t>(revision);
    if (rev16 < 0 || rev16 > 8) {
        std::snprintf(trace, sizeof trace, "!!!!!GetSlotCenterPos%s ModuleRev", suffix);
        ChkTraceInt(trace, revision);
        return 0;
    }
    if (unitPos < 0 || unitPos > 16) {
        std::snprintf(trace, sizeof trace, "!!!!!GetSlotCenterPos%s UnitPosID", suffix);
        ChkTraceInt(trace, unitPos);
        return 0;
    }
    if (!x || !y) return 0;
    SlotCentre(vAdvance, kind, rev16, unitPos, x, y);
    return 1;
}

}  // namespace

int CUnitCoreFeederData::GetSlotCenterPos(int kind, int revision, int unitPos, double* x, double* y)
{
    return CentreOf(false, kind, revision, unitPos, x, y);
}

int CUnitCoreFeederData::GetSlotCenterPos_VAd(int kind, int revision, int unitPos, double* x, double* y)
{
    return CentreOf(true, kind, revision, unitPos, x, y);
}

// ---- TVR parts on trays --------------------------------------------------------------------------

namespace {

// Pairs a combination of the shape's pick-up, check-direction and place flags with its finding;
// combinations not in the table are not treated as TVR.
struct TvrCode {
    int32_t pickUp, chkDir, place;
    Finding::Code code;
};
constexpr TvrCode kTvrCodes[] = {{1, 0, 0, Finding::FeederTvrPickDirection1}, {1, 0, 1, Finding::FeederTvrPickDirection3}, {0, 1, 0, Finding::FeederTvrPickDirection2}};

// Collects everything the cavity scan reads, so the scan itself makes no calls.
struct TrayGeometry {
    int16_t direction = 0, columns = 0, rows = 0;
    TrayInfoMap map = {};
    double centreY = 0, offsetY = 0, length = 0, width = 0;
    double firstX = 0, firstY = 0, columnPitch = 0, rowPitch = 0;
    double partX = 0, partY = 0;
};

// The cavity scan: answers 1 when every used cavity is within the stroke;
// *index gets the last out-of-reach inner index.
int CheckTrayUnitCavityInfo(const TrayGeometry& g, double stroke, int* index)
{
    // Every cavity centre is measured from the base, the unit offset plus the slot centre Y. The
    // stroke and each reach are rounded with RoundToInt1000 before they are compared.
    const double b = g.offsetY + g.centreY;
    const int s = RoundToInt1000(stroke);
    // Directions 0 and 2 run the inner loop over rows within each column; 1 and 3 run it over
    // columns within each row.
    const bool rowsInner = g.direction == 0 || g.direction == 2;
    // An unknown direction passes the tray without scanning.
    if (g.direction < 0 || g.direction > 3) {
        ChkTrace("CheckTrayUnitCavityInfo Dir Unknown");
        return 1;
    }
    static const char* const kTraces[] = {"CheckTrayUnitCavityInfo Dir0,X,Y", "CheckTrayUnitCavityInfo Dir90",
                                          "CheckTrayUnitCavityInfo Dir180", "CheckTrayUnitCavityInfo Dir270"};
    const int outer = rowsInner ? g.columns : g.rows, inner = rowsInner ? g.rows : g.columns;
    int answer = 1;
    for (int o = 0; o < outer; ++o)
        for (int n = 0; n < inner; ++n) {
            double centre = 0, half = 0;
            switch (g.direction) {
            // Direction 0 counts rows back from the far edge. For example, with base 100, width
            // 200, firstY 10, rowPitch 20 and n 2, the centre is 100 + 200 - 10 - 40 = 250, with
            // half the part's Y size added. Direction 2 counts forward from the base.
            case 0: centre = b + g.width - std::fabs(g.firstY) - n * g.rowPitch, half = g.partY * 0.5; break;
            case 1: centre = b + std::fabs(g.firstX) + n * g.columnPitch, half = g.partX * 0.5; break;
            case 2: centre = b + std::fabs(g.firstY) + n * g.rowPitch, half = g.partY * 0.5; break;
            default: centre = b + g.length - std::fabs(g.firstX) - n * g.columnPitch, half = g.partX * 0.5; break;
            }
            // A cavity is out of reach when the stroke is below centre plus half. For example,
            // centre 250, half 5 and stroke 240 give 240 < 255, so it is out of reach.
            if (!(s < RoundToInt1000(centre) + RoundToInt1000(half))) continue;
            *index = n;
            const int column = rowsInner ? o : n, row = rowsInner ? n : o;
            // A cavity outside the 64 x 64 map counts as unused.
            if (column >= 64 || row >= 64 || g.map[row][column] != '1') continue;
            ChkTrace2Int(kTraces[g.direction], column, row);
            // The scan goes on after a hit so that every used cavity out of reach is traced.
            answer = 0;
        }
    return answer;
}

}  // namespace

int CUnitCoreFeederData::CheckTrayTVRStrokeRange(int32_t upid, int32_t fid, int32_t sub, double, double strokeY,
                                                 ErrRec* rec)
{
    const FeederRec* r = nullptr;
    {
        ErrRec e;
        // A lookup error is kept local; an unknown key passes with 1.
        r = ChkParamKey("CheckTrayTVRStrokeRange", upid, fid, sub, this, &e);
    }
    if (!r) return 1;
    int16_t stageType = 0;
    ErrRec me;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea))
        module->GetProgStageType1(&stageType, &me);
    int16_t stage = -1, slot = -1;
    DecodePosCode(stageType, static_cast<int16_t>(upid), fid, static_cast<int16_t>(sub), &stage, &slot);
    // Only stage 0 with a non-slot feeder id is tested; every other position passes.
    if (stage != 0 || IsFeederSlotCode(0, fid)) return 1;
    // The parts: the record's own or those of its approved-vendor list.
    CUnitCorePartNum* parts = PartNumUnit();
    CUnitCoreAVLData* lists = AVLUnit();
    int16_t count = 0;
    ErrRec e;
    // The vendor list is used only when the record has a list index and the list holds at least
    // one part; otherwise the loop runs once on the record's own part.
    const bool listed = r->AVLDataIndex >= 0 && lists && lists->GetPartNumDataCnt(r->AVLDataIndex, &count, &e) && count > 0;
    const int total = listed ? count : 1;
    for (int j = 0; j < total; ++j) {
        int16_t partNum = r->PrtNumIndex;
        if (listed) {
            char name[64] = {};
            // A list entry that cannot be resolved ends the check with 0 and only a trace.
            if (!lists->GetPartNumData(r->AVLDataIndex, j, name, &e) ||
                !lists->GetAVLPartNumData(r->AVLDataIndex, name, &partNum, &e)) {
                ChkTraceInt("!!!CheckTrayTVRStrokeRange Pos", j);
                return 0;
            }
        }
        int16_t shape = -1;
        // A part without a readable shape also stops the check with 0; the shape is read again
        // inside PriTrayStrokeTest.
        if (!parts || !parts->GetProgPartShapeIdx(partNum, &shape, &e)) {
            ChkTraceInt("!!!CheckTrayTVRStrokeRange Pos", partNum);
            return 0;
        }
        // The first part whose test answers 0 ends the loop with 0.
        if (!PriTrayStrokeTest(*r, partNum, strokeY, rec)) return 0;
    }
    return 1;
}

int CUnitCoreFeederData::PriTrayStrokeTest(const FeederRec& r, int16_t partNum, double stroke, ErrRec* rec)
{
    CUnitCorePartNum* parts = PartNumUnit();
    CUnitCorePartShape* shapes = ShapeUnit();
    CUnitCorePartPackage* packages = PackageUnit();
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t shape = -1, package = -1, supply = 0;
    int32_t pickUp = 0, place = 0, chkDir = 0;
    // A missing unit or an unreadable TVR flag counts as not TVR, and the part passes.
    if (!parts || !shapes || !packages || !module || !parts->GetProgPartShapeIdx(partNum, &shape, &e) ||
        !shapes->GetProgTvrPickUpUsing(shape, &pickUp, &e) || !shapes->GetProgTvrChkDir(shape, &chkDir, &e) ||
        !shapes->GetProgTvrPlaceUsing(shape, &place, &e)) {
        ChkTrace("PriCheckTVRParts NotTVR");
        return 1;
    }
    const TvrCode* tvr = nullptr;
    for (const TvrCode& c : kTvrCodes)
        if (c.pickUp == pickUp && c.chkDir == chkDir && c.place == place) tvr = &c;
    if (!tvr) {
        ChkTrace("PriCheckTVRParts NotTVR");
        return 1;
    }
    char type[64] = {};
    // Only parts whose package type is exactly "Tray" go on to the stroke test.
    if (!parts->GetProgPartPackageIdx(partNum, &package, &e) || !packages->GetProgPackType(package, type, &e) ||
        std::strcmp(type, "Tray") != 0)
        return 1;

    // The slot centre of the record's unit position.
    TrayGeometry g;
    bool failed = false;
    {
        uint32_t kind = 0;
        int16_t revision = 0, moduleType = 0, vAdvance = 0;
        module->GetProgModuleKind(&kind, &e);
        int k = static_cast<int>(kind);
        double cx = 0, cy = 0;
        bool haveCentre = true;
        // These failures only trace. The centre stays 0, failed stays false, and the scan still
        // runs with centreY 0.
        if (!module->GetProgModuleRevision(&revision, &e)) {
            ChkTrace("GetModuleStroke ModuleRevERR");
            haveCentre = false;
        } else if (!module->GetProgModuleType(&moduleType, &e)) {
            ChkTrace("GetModuleStroke ModuleTypeERR");
            haveCentre = false;
        } else if ((k == 1 || k == 2) && moduleType != 1 && moduleType != 2) {
            ChkTrace("GetModuleStroke NGType");
            haveCentre = false;
        }
        if (haveCentre) {
            // Kinds 1 and 2 are replaced by the module type, already checked to be 1 or 2, before
            // the centre lookup.
            if (k == 1 || k == 2) k = moduleType;
            module->GetProgVAdvance(&vAdvance, &e);
            // Advance 0 uses the plain centres and 1 the V-advance ones; any other value marks the
            // test failed.
            if (vAdvance == 0) {
                if (!GetSlotCenterPos(k, revision, r.UnitPosID, &cx, &cy)) {
                    ChkTrace("!!!!!PriGetSlotCenterPos Sl");
                    failed = true;
                }
            } else if (vAdvance == 1) {
                if (!GetSlotCenterPos_VAd(k, revision, r.UnitPosID, &cx, &cy)) {
                    ChkTrace("!!!!!PriGetSlotCenterPos Sl_VAd");
                    failed = true;
                }
            } else {
                ChkTrace("???PriGetSlotCenterPos VAd");
                failed = true;
            }
        }
        // For example, cy = -152000 gives centreY 152.
        g.centreY = std::fabs(cy) / 1000.0;
    }

    // The unit offset by unit position.
    bool noCavity = false;
    double offset = 0;
    // A fixed offset by unit position is tried first. Positions 4..8 use adapter position - 4 and
    // level FeederID % 10, so position 6 with FeederID 1013 gives adapter 2 and level 3. Any other
    // position passes.
    if (FixedUnitOffset(r.UnitPosID, &offset)) {
        g.offsetY = offset;
    } else if (r.UnitPosID >= 4 && r.UnitPosID <= 8) {
        int32_t value = 0;
        const int adapter = r.UnitPosID - 4, level = r.FeederID % 10;
        const char* caseTrace = nullptr;
        module->GetProgTrayFeederAdapter1(adapter, &value, &e);
        const TrayOffset o = AdapterOffset(adapter, value, level, &caseTrace);
        // PassUntested ends with a pass. FailNoCavity and Unlisted both skip the scan and go
        // straight to the finding, without cavity numbers.
        switch (o.kind) {
        case OffsetKind::Offset: g.offsetY = o.y; break;
        case OffsetKind::PassUntested:
            if (caseTrace) ChkTraceInt(caseTrace, level - 1);
            return 1;
        case OffsetKind::FailNoCavity: noCavity = true; break;
        case OffsetKind::Unlisted:
            ChkTraceInt("?? TrayFeederAdapter", value);
            failed = true;
            break;
        }
    } else {
        return 1;
    }

    // The tray geometry.
    const int32_t upid = r.UnitPosID, fid = r.FeederID, sub = r.SubSlot;
    int16_t trayType = 0;
    double partLength = 0, partWidth = 0;
    if (!failed && !noCavity) {
        // A failure to read any one value marks the test failed, which reports without scanning.
        failed = !GetProgTrayDirectionByFdrID(upid, fid, sub, &g.direction, &e) ||
                 !packages->GetProgTrayColumnQty(package, &g.columns, &e) ||
                 !packages->GetProgTrayRowQty(package, &g.rows, &e) || !packages->GetProgTrayInfo(package, &g.map, &e) ||
                 !packages->GetProgTrayLength(package, &g.length, &e) ||
                 !packages->GetProgTrayWidth(package, &g.width, &e) ||
                 !packages->GetProgTray1stPickupPosX(package, &g.firstX, &e) ||
                 !packages->GetProgTray1stPickupPosY(package, &g.firstY, &e) ||
                 !packages->GetProgTrayColumnPitch(package, &g.columnPitch, &e) ||
                 !packages->GetProgTrayRowPitch(package, &g.rowPitch, &e) ||
                 !packages->GetProgTrayType(package, &trayType, &e) ||
                 !shapes->GetProgLength(shape, &partLength, &e) || !shapes->GetProgWidth(shape, &partWidth, &e) ||
                 !parts->GetProgDirection(partNum, &supply, &e);
        if (!failed) {
            // Directions 1 and 3 put the part's width along X; 0 and 2 its length. Any other
            // direction leaves both part sizes 0.
            if (supply == 1 || supply == 3) g.partX = partWidth, g.partY = partLength;
            else if (supply == 0 || supply == 2) g.partX = partLength, g.partY = partWidth;
        }
    }
    int index = -1;
    // The only pass from here on is a full scan with no used cavity out of reach; every other path
    // reaches the finding.
    if (!failed && !noCavity && CheckTrayUnitCavityInfo(g, stroke, &index)) return 1;

    // The finding.
    int16_t stageType = 0;
    module->GetProgStageType1(&stageType, &e);
    char unitName[kPosNameSize] = {}, posText[kPosNameSize] = {};
    // The position shown is FeederID % 100 - 1, so FeederID 1013 shows position 12.
    MakeUnitPosName(stageType, 0, static_cast<int16_t>(fid % 100 - 1), static_cast<int16_t>(upid), 0, unitName,
                    posText);
    static const char* const kDirections[] = {"0", "90", "180", "270"};
    // A direction outside 0..3 prints as empty text.
    const char* direction = g.direction >= 0 && g.direction <= 3 ? kDirections[g.direction] : "";
    char shapeName[64] = {}, packageName[64] = {};
    shapes->GetProgShapeName(shape, shapeName, &e);
    packages->GetProgPackageName(package, packageName, &e);
    auto yesNo = [](int32_t v) { return v == 1 ? "Yes" : "No"; };
    const std::string columns = Int("%d", g.columns), rows = Int("%d", g.rows);
    std::string p11, p12;
    // Without a scanned index, both cavity numbers stay empty. With index 4, direction 0 or 3
    // prints "6" and "5", and the other directions print "4" and "5".
    if (!noCavity && index >= 0) {
        p11 = Int("%d", g.direction == 0 || g.direction == 3 ? index + 2 : index);
        p12 = Int("%d", index + 1);
    }
    return PriReport(tvr->code,
                     {posText, direction, shapeName, yesNo(pickUp), yesNo(place), yesNo(chkDir), packageName, type,
                      columns.c_str(), rows.c_str(), p11.c_str(), p12.c_str()},
                     rec);
}
