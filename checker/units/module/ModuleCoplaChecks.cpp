// Coplanarity parts against the module's coplanarity unit, and the module
// itself when any placed part asks for the coplanarity check.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "CoplaEditText.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {

// ---- Size limits of the coplanarity units ----
// One way for a part to pass: the stage in stages (empty: any) and long
// and short within their limits (a long limit below 0: the camera's limit).
struct CoplaFit {
    CodeList stages;
    // A negative limit stands for the camera limit that CoplaSizeFits is given; kAny leaves that
    // side unlimited.
    double longMax, shortMax;
};
// Not3 rows skip revision 3, and Is3 rows apply only to it.
enum class CoplaRev : uint8_t { Any, Not3, Is3 };
enum class CoplaUnit : uint8_t { Sensor, ThreeD };
struct CoplaSizeRow {
    CoplaUnit unit;
    CodeList heads;  // empty: any other head
    CoplaRev rev;
    // Ways are tried in order. Unused entries are zero-initialised, and a way whose two limits are
    // both 0 ends the list.
    CoplaFit fits[4];
    bool diagonal;  // also sqrt(long^2 + short^2) <= 21.5
};
// Large enough that no part size reaches it.
constexpr double kAny = 1e12;
const CodeList kSensorStages{3, 4, 5, 6, 7, 20, 1001, 1002};
// For each unit, the first row whose head list (empty: any head) and revision test match decides,
// so specific rows must come before the unit's catch-all row.
const CoplaSizeRow kCoplaSizes[] = {
    {CoplaUnit::Sensor, {3, 11, 18}, CoplaRev::Any, {{{}, 38, kAny}}, false},
    {CoplaUnit::Sensor, {4, 6, 8, 16, 17}, CoplaRev::Not3,
     {{{}, -1, -1}, {{2}, 80, 32}, {kSensorStages, 100, 32}}, false},
    {CoplaUnit::Sensor, {4, 6, 8, 16, 17}, CoplaRev::Is3,
     {{{2, 5, 6, 7, 20}, -1, -1}, {{2}, 80, 32}, {kSensorStages, 100, 32}}, false},
    {CoplaUnit::Sensor, {}, CoplaRev::Any, {{{}, kAny, kAny}}, false},
    {CoplaUnit::ThreeD, {4, 6, 8, 16, 17}, CoplaRev::Any,
     {{{}, 45, 45}, {{2}, 80, 32}, {{3, 4, 12, 22, 102, 112, 1001, 1002}, 100, 32}, {{6, 7, 20}, 150, 32}}, false},
    {CoplaUnit::ThreeD, {5, 10, 19}, CoplaRev::Any, {{{}, 16, kAny}}, true},
    {CoplaUnit::ThreeD, {}, CoplaRev::Any, {{{}, kAny, kAny}}, false},
};

// A part fits if any way of the deciding row accepts its stage, long side and short side. A failed
// diagonal test refuses it outright. Example: sensor, head 4, revision not 3, camera limit 45,
// part 60 by 30: on stage 2 the first way fails on the long side and the second (stage 2, 80 by
// 32) passes; on stage 1 no way lists the stage, so it fails.
bool CoplaSizeFits(CoplaUnit unit, int16_t head, int16_t revision, int16_t stage, double cameraLimit, double longSide,
                   double shortSide)
{
    for (const CoplaSizeRow& r : kCoplaSizes) {
        if (r.unit != unit || (r.heads.v[0] != 0 && !r.heads.Has(head))) continue;
        if ((r.rev == CoplaRev::Not3 && revision == 3) || (r.rev == CoplaRev::Is3 && revision != 3)) continue;
        // Example for heads 5, 10 and 19 on the 3D unit: 15 by 10 has a diagonal of about 18.03
        // and a long side of 15 or less than 16, so it fits.
        if (r.diagonal && std::sqrt(longSide * longSide + shortSide * shortSide) > 21.5) return false;
        for (const CoplaFit& f : r.fits) {
            if (f.longMax == 0 && f.shortMax == 0) break;  // end of the ways
            const double lm = f.longMax < 0 ? cameraLimit : f.longMax, sm = f.shortMax < 0 ? cameraLimit : f.shortMax;
            if ((f.stages.v[0] == 0 || f.stages.Has(stage)) && longSide <= lm && shortSide <= sm) return true;
        }
        return false;
    }
    // No row matched the unit and head, so the part is taken as fitting.
    return true;
}

// Nozzle changers allowed beside a coplanarity unit on the tray stages.
const char* const kCoplaNozzleChangers[] = {"VX47K", "VXORK", "VXHRU", "VOZRU", "VHMRU", "VJ97U", "VJ46U", "VXY48"};

// Heads and stages each coplanarity type works with (type 1 sensor, 2 and 3 the 3D units).
struct CoplaTypeRow {
    // Type as found in Coplanarity1; 1 uses the sensor table and 2 or 3 the 3D table.
    int16_t type;
    CodeList heads;
    CodeList stages;
};
const CoplaTypeRow kCoplaTypes[] = {
    {1, {4, 6, 8, 16, 17}, {2, 3, 4, 5, 6, 7, 20}},
    {2, {4, 6, 8, 10, 16, 17, 19, 25}, {2, 3, 4, 6, 7, 12, 20, 22, 102, 112}},
    {3, {4, 6, 8, 10, 16, 17, 19, 25}, {2, 3, 4, 6, 7, 12, 20, 22, 102, 112}},
};
// An unknown type gives null, and the module checks then report both the head and the stage.
const CoplaTypeRow* CoplaTypeOf(int16_t type)
{
    for (const CoplaTypeRow& r : kCoplaTypes)
        if (r.type == type) return &r;
    return nullptr;
}

std::string SensorText(int type) { return CodeText<GetSensorTypeText>(type); }

}  // namespace

// Runs in three steps: the unit's type against the module revision, each placed part against the
// unit, and, when any part asks for coplanarity, the module once. Findings do not stop the check;
// only failed reads of the coplanarity flag, the pick offsets, the tool kind or the module number
// return 0.
int CUnitCoreModuleData::CheckCoplaParts(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckCoplaParts");
    // Type 0 means no coplanarity unit, so there is nothing to check.
    const int16_t t = m->Coplanarity1;
    ChkTraceInt("CheckCoplaParts", t);
    if (t == 0) return 1;
    const std::string moduleText = ModuleText(m->ModuleType, m->ModuleRevision), sensor = SensorText(t);
    const std::string coplaText = "Coplanarity:" + sensor, stageText = "1 - StageType:" + UnitText(m->StageType1);
    // Type 1 needs a revision accepted by IsModuleRev0or1 or IsModuleRev2to4, types 2 and 3 one
    // accepted by IsModuleRev5to8or49, and any other type is never accepted. A mismatch is
    // reported and the check goes on.
    const bool revOk = t == 1   ? IsModuleRev0or1(m->ModuleRevision) || IsModuleRev2to4(m->ModuleRevision)
                       : t == 2 || t == 3 ? IsModuleRev5to8or49(m->ModuleRevision) != 0
                                          : false;
    if (!revOk) {
        const std::string a = "Module Type : " + moduleText, b = "Coplanarity : " + sensor;
        PriReportCode(Finding::CapCoplaModuleType, {a.c_str(), b.c_str()}, rec);
    }
    int16_t n = 0;
    ErrRec e;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    // When the part count cannot be read or is not positive, or there is no place unit, the check
    // passes without the module-level checks.
    if (!feeders || !feeders->GetProgTotalPlaceSeq(&n, &e) || n <= 0 || !place) return 1;
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    bool anyCopla = false;
    // Reads into e ignore failures and keep their zero or empty defaults. Only reads into rec can
    // stop the loop.
    for (int i = 0; i < n; ++i) {
        int32_t copla = 0;
        if (!place->GetProgCopla(i, &copla, rec)) {
            ChkTrace("!!!!! CheckCoplaParts0");
            return 0;
        }
        if (copla == 0) continue;
        anyCopla = true;
        char part[64] = {}, shape[64] = {};
        place->GetProgPartNum(i, part, &e);
        place->GetProgShapeName(i, shape, &e);
        uint32_t vx = 0, vy = 0;
        place->GetProgVAPartSizeXY(i, &vx, &vy, &e);
        // Divided by 1000 to the scale of the size limits.
        const double sx = vx / 1000.0, sy = vy / 1000.0;
        if (t == 1) {
            // Editor ranges, then the editor's part size.
            const CoplanarityEditorRec* editor = nullptr;
            if (place->GetProgCoplanarityEditor(i, &editor, &e) && editor) {
                for (int kind = 0; kind < kCoplaItemKindCount; ++kind) {
                    Finding::Code code = Finding::NoCode;
                    char value[kCoplaValueTextSize + 4] = {};
                    if (!CheckCoplanarityEditorRange(editor, kind, &code, value)) continue;
                    PriReportCode(code, {shape, value}, rec);
                    // Codes in this range end the remaining item kinds for this part; other codes
                    // let the scan go on.
                    if (code >= Finding::ShapeCoplaMissing && code <= Finding::ShapeCoplaAgcRange) break;
                }
                // The editor size is compared in raw units. Example: psx 90000 and psy 40000 is
                // too large on stage type 2 (over 80000) but not on other stage types (limit
                // 100000).
                const int32_t lo = std::max(editor->psx, editor->psy), sh = std::min(editor->psx, editor->psy);
                const bool tooLarge = m->StageType1 == 2 ? lo > 80000 || sh > 55000 : lo > 100000 || sh > 55000;
                if (tooLarge) {
                    const std::string l = Fmt("%.3f", lo / 1000.0), s = Fmt("%.3f", sh / 1000.0);
                    PriReportCode(Finding::ModuleCoplaPartSizeModule,
                                  {part, shape, l.c_str(), s.c_str(), stageText.c_str()}, rec);
                }
            }
            // Sensor part size.
            int32_t holder = 0;
            place->GetProgHolderNum(i, &holder, &e);
            // The holder number divided by 100 gives the head index. Index 1 uses HeadType1, and
            // any other index uses HeadType2.
            const int stage = holder / 100;
            const int16_t head = stage == 1 ? m->HeadType1 : m->HeadType2;
            const double lo = std::max(sx, sy), sh = std::min(sx, sy);
            // Camera type 1 gives 35 and any other type 45, used wherever a sensor way's limit is
            // negative.
            const double cameraLimit = m->CAMERATYPE1 == 1 ? 35 : 45;
            // The size rows are matched on StageType1, not on the holder's index.
            if (!CoplaSizeFits(CoplaUnit::Sensor, head, m->ModuleRevision, m->StageType1, cameraLimit, lo, sh)) {
                const std::string l = Fmt("%.2f", lo), s = Fmt("%.2f", sh);
                const std::string h = Fmt("%d - HeadType:%s", stage, HeadText(head).c_str());
                const std::string c = "1 - CameraType:" + CodeText<GetCameraTypeText>(m->CAMERATYPE1);
                const std::string mt = "Module Type:" + moduleText;
                PriReportCode(Finding::ModuleCoplaPartSize,
                              {part, shape, l.c_str(), s.c_str(), h.c_str(), stageText.c_str(), c.c_str(), mt.c_str(),
                               coplaText.c_str()},
                              rec);
            }
            double pin = 0;
            place->GetProgPinLength(i, &pin, &e);
            // A pin length over 3.0 is reported.
            if (pin > 3.0) PriReportCode(Finding::ModuleCoplaPinLength, {part, shape}, rec);
        } else if (t == 2 || t == 3) {
            double ox = 0, oy = 0;
            if (!place->GetProgPickOffsetX(i, &ox, rec) || !place->GetProgPickOffsetY(i, &oy, rec)) {
                ChkTrace("!!!!! CheckCoplaParts CoplaPartsSize");
                return 0;
            }
            // The footprint around the pick centre is twice the offset plus the size. Example:
            // offset 1.5 and size 10 give 13.
            double x = 2 * std::fabs(ox) + sx, y = 2 * std::fabs(oy) + sy;
            int32_t narrow = 0;
            int16_t index = -1;
            CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
            // A nonzero narrow-lead mode replaces the footprint with GetRotatedExtent's result for
            // 45.
            if (parts && parts->FindPartNumIdx(part, &index) && parts->Get3DCoplaNarrowLeadMode(index, &narrow, &e) &&
                narrow != 0) {
                double x2 = 0, y2 = 0;
                GetRotatedExtent(x, y, 45, &x2, &y2);
                x = x2, y = y2;
            }
            const double lo = std::max(x, y), sh = std::min(x, y);
            // No 3D row has a negative limit, so the camera limit of 0 is never used; head 1 alone
            // is checked.
            if (!CoplaSizeFits(CoplaUnit::ThreeD, m->HeadType1, m->ModuleRevision, m->StageType1, 0, lo, sh)) {
                const std::string l = Fmt("%.2f", lo), s = Fmt("%.2f", sh);
                const std::string h = "1 - HeadType:" + HeadText(m->HeadType1);
                const std::string c = "1 - CameraType:" + CodeText<GetCameraTypeText>(m->CAMERATYPE1);
                const std::string mt = "Module Type:" + moduleText;
                PriReportCode(Finding::CapCoplaPartSize,
                              {part, shape, l.c_str(), s.c_str(), h.c_str(), stageText.c_str(), c.c_str(), mt.c_str(),
                               coplaText.c_str()},
                              rec);
            }
        }
        int32_t flux = 0;
        place->GetProgDoFlux(i, &flux, &e);
        // A part that also has flux dipping is reported.
        if (flux == 1) PriReportCode(Finding::ModuleCoplaDip, {part, shape}, rec);
        // Heads 20 and 25 report each coplanarity part whose tool kind is anything but 1, naming
        // its insert order.
        if (m->HeadType1 == 20 || m->HeadType1 == 25) {
            int32_t tool = 0;
            if (!place->GetToolKind(i, &tool, rec)) {
                ChkTrace("!!!!! PriCheckCopla_ToolType ");
                return 0;
            }
            if (tool != 1) {
                uint16_t order = 0;
                place->GetProgInsertOrder(i, &order, &e);
                const std::string o = Fmt("%u", order), k = "AutoTool Type:" + CodeText<GetHeadOptionText>(tool);
                PriReportCode(Finding::CapAutotoolNoCoplanarity, {o.c_str(), k.c_str()}, rec);
            }
        }
    }
    // With no coplanarity part, the module-level checks below are skipped.
    if (!anyCopla) return 1;
    // The module, once: revision 49, head type, nozzle changer, stage type.
    if (thisLine && IsModuleKind49(m->ModuleRevision) && !PriReportModuleNumber(Finding::ModuleCoplaNotOnModule, rec)) {
        ChkTrace("!!!!! CheckCoplaParts ModuleType");
        return 0;
    }
    // The head test for the unit's type looks at head 1 only. An unknown type fails it and the
    // stage test.
    const CoplaTypeRow* type = CoplaTypeOf(t);
    if (!type || !type->heads.Has(m->HeadType1)) {
        const std::string a = "1 - Head Type:" + HeadText(m->HeadType1);
        // For kinds 1 and 2 the second head is shown as "NULL", not as HeadType2's model.
        const std::string b = "2 - Head Type:" + (thisLine ? std::string("NULL") : HeadText(m->HeadType2));
        PriReportCode(Finding::ModuleCoplaHead, {a.c_str(), b.c_str()}, rec);
    }
    const int16_t st = m->StageType1;
    // Stage types 6, 7 and 20 need nest 1 to be one of kCoplaNozzleChangers, compared without
    // regard to case.
    if (st == 6 || st == 7 || st == 20) {
        bool allowed = false;
        for (const char* changer : kCoplaNozzleChangers) allowed = allowed || StrCmpNoCase(m->Nest1, changer) == 0;
        if (!allowed) {
            const std::string a = Fmt("Nozzle Changer : %s", m->Nest1), b = "Stage Type : " + UnitText(st),
                              c = "Coplanarity : " + sensor;
            PriReportCode(Finding::ModuleCoplaNozzleChanger, {a.c_str(), b.c_str(), c.c_str()}, rec);
        }
    }
    // A stage type not listed for the unit's type, or any stage type when the type is unknown, is
    // reported.
    if (!type || !type->stages.Has(st)) {
        const std::string a = "Stage Type : " + UnitText(st), b = "Coplanarity : " + sensor;
        PriReportCode(Finding::CapCoplaStageType, {a.c_str(), b.c_str()}, rec);
    }
    return 1;
}
