// Protrusion of placed parts over the panel's side edges and of the
// machine's protrusion amounts beyond the room beside the panel.
#include <cmath>
#include <cstdint>

#include "CCooCoreProdProg.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "FixedAnswers.h"
#include "MachineAnswers.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "ProdProgCheckCommon.h"
#include "Findings.h"

using namespace prodprog;

namespace {

// The widest panel is unknown (a module kind without one): overhangs are
// recorded but never compared.
constexpr double kNoWidestPanel = -1.0;
// The room beside the panel then (a real room may be negative).
constexpr int32_t kUnknownRoom = INT32_MIN;

// Results of measuring one placement: the overhangs past each panel side and the room available
// beside the panel on each side.
struct Overhang {
    int32_t left = 0, right = 0;        // micrometres, rounded
    // Overhangs in millimetres before rounding.
    double leftMm = 0, rightMm = 0;
    // Room in micrometres, truncated toward zero; both fields are kUnknownRoom when rooms is
    // false.
    int32_t leftRoom = 0, rightRoom = 0;
    // Panel stop offsets in millimetres for the placement's product.
    double offset1 = 0, offset2 = 0;
    bool rooms = false;  // false: the widest panel is unknown
};

}  // namespace

// Reads the placing angle of seq and reduces it to a quadrant through GetQuadrantAngle; only a
// failed angle read returns 0.
int CCooCoreProdProg::PriChangeProtrusionPlaceQ(int16_t seq, int* quadrant, ErrRec* rec)
{
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_index);
    double q = 0;
    if (!place || !place->GetProgPlacePosQ(seq, &q, rec)) return Fail("NG:PriChangeProtrusionPlaceQ");
    GetQuadrantAngle(q, quadrant);
    return 1;
}

// Gives the part's extent along X after rotation: the length at 0 or 180, and the width at 90 or
// 270. Any other quadrant returns 0 with the extent left at 0.
int CCooCoreProdProg::RotationAddPartLength(int16_t shape, int quadrant, double* extent, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    *extent = 0;
    if (!shapes) return 0;
    if (quadrant == 0 || quadrant == 180) return shapes->GetProgLength(shape, extent, rec);
    if (quadrant == 90 || quadrant == 270) return shapes->GetProgWidth(shape, extent, rec);
    return 0;
}

// Returns the widest panel in millimetres. For THIS_LINE it is 305 unpaired, otherwise 619 for
// revisions 4 and 6 and 534 for others. For K7 it is 1067 paired, otherwise 1066 on a long
// conveyor and 610 otherwise. Any other kind only traces and leaves *out unchanged while still
// returning 1.
int CCooCoreProdProg::PriGetMaxPanelSizeX(double* out, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    uint32_t kind = 0;
    int32_t paired = 0;
    int16_t revision = 0;
    if (!module || !module->GetProgModuleKind(&kind, rec)) return Fail("NG1:ProgModuleKind");
    if (!module->GetProgPairedModuleProduction(&paired, rec)) return Fail("NG2:ProgPairedModuleProduction");
    ErrRec e;
    module->GetProgModuleRevision(&revision, &e);
    if (kind == static_cast<uint32_t>(MODULE_KIND_THIS_LINE)) {
        *out = paired == 0 ? 305.0 : IsModuleRev4or6(revision) ? 619.0 : 534.0;
    } else if (kind == static_cast<uint32_t>(MODULE_KIND_THIS_LINE_K7)) {
        *out = paired != 0 ? 1067.0 : IsLongConveyor(m_index, &e) ? 1066.0 : 610.0;
    } else {
        ChkTrace(Fmt("!!!!! ModuleKind GetFail %u", kind).c_str());
    }
    return 1;
}

int CCooCoreProdProg::GetProgPanelStopPosOffset(int16_t product, double* offset1, double* offset2, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    double a = 0, b = 0;
    if (!module || !module->GetProgPanelStopPosOffsetForPair(&a, rec)) return Fail("NG2:ProgPanelStopPosOffset");
    if (!module->GetProgPanelStopPosOffsetForPair2(&b, rec)) return Fail("NG3:ProgPanelStopPosOffset");
    // With shift production, product 0 gives (a, b), product 2 gives (a, a), and any other product
    // gives (b, b); without shift production, both offsets are a.
    if (module->IsShiftProduction()) {
        *offset1 = product == 0 || product == 2 ? a : b;
        *offset2 = product == 0 ? b : product == 2 ? a : b;
    } else {
        *offset1 = a, *offset2 = a;
    }
    // The trace shows the offsets multiplied by 1000 and truncated.
    ChkTrace(Fmt("GetProgPanelStopPosOffset %d %ld %ld", product, static_cast<long>(*offset1 * 1000),
                 static_cast<long>(*offset2 * 1000))
                 .c_str());
    return 1;
}

int CCooCoreProdProg::CalcPanelEdgeMaxProtrusion(int jobArea, double panelX, double offset1, double offset2,
                                                 int32_t* leftRoom, int32_t* rightRoom, ErrRec* rec)
{
    // The preset sentinel survives when PriGetMaxPanelSizeX meets an unknown module kind, which is
    // how the unknown case is detected below.
    double widest = kNoWidestPanel, shift = 0;
    ClearDoubleValue(jobArea, &shift);
    if (!PriGetMaxPanelSizeX(&widest, rec)) return Fail("NG1:MaxPanelSizeX");
    if (widest == kNoWidestPanel) {
        *leftRoom = *rightRoom = kUnknownRoom;
        return 1;
    }
    // The margin is half the spare width plus the job-area shift. For example, widest 534, panel
    // 300, shift 0 and both offsets 5 give a margin of 117, a left room of 112000 and a right room
    // of 122000.
    const double margin = (widest - panelX) / 2 + shift;
    *leftRoom = static_cast<int32_t>((margin - offset1) * 1000);
    *rightRoom = static_cast<int32_t>((margin + offset2) * 1000);
    ChkTrace(Fmt("CalcPanelEdgeMaxProtrusion %d %d", *leftRoom, *rightRoom).c_str());
    return 1;
}

// Entry 0 keeps the sequence with the largest right overhang and entry 1 the sequence with the
// largest left overhang; the first call seeds both entries. Because the comparison is >=, ties go
// to the later sequence.
void CCooCoreProdProg::PriSetDupProtrusionSeq(int16_t seq, int32_t left, int32_t right)
{
    CDuplicateSeqInfo* dup = CDuplicateSeqInfo::GetInstance();
    if (!m_dupSet) {
        dup->SetSeqIndex(0, seq);
        dup->SetSeqIndex(1, seq);
        m_dupLargestRight = right;
        m_dupLargestLeft = left;
        m_dupSet = 1;
        return;
    }
    if (right >= m_dupLargestRight) {
        dup->SetSeqIndex(0, seq);
        m_dupLargestRight = right;
    }
    // Entry 1 is the leftmost board: it follows the largest left overhang.
    if (left >= m_dupLargestLeft) {
        dup->SetSeqIndex(1, seq);
        m_dupLargestLeft = left;
    }
}

namespace {

// Overhangs of sequence i (placing position x) against the room beside the
// panel. The trace of the first value that cannot be read, or null.
struct SeqGeometry {
    // Used for the quadrant, extent, stop-offset and room calculations.
    CCooCoreProdProg* core;
    int unitIndex;
    // The job area passed to the room calculation; both callers use m_index / 2.
    int jobArea;

    // Measures placement seq at placing position x and fills o. Returns the trace of the first
    // failing step, or null on success. A failed product-index read returns the special trace that
    // CheckPlacePartAmountProt passes through unchanged.
    const char* Measure(int16_t seq, double x, Overhang* o, ErrRec* rec) const
    {
        CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(unitIndex);
        CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unitIndex);
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(unitIndex);
        char partNum[64] = {};
        int16_t partIndex = -1, shape = -1;
        if (!place || !place->GetProgPartNum(seq, partNum, rec)) return "NG3:ProgPartNum";
        if (!parts || !parts->FindPartNumIdx(partNum, &partIndex)) return "NG4:ProgPartNumIdx";
        if (!parts->GetProgPartShapeIdx(partIndex, &shape, rec)) return "NG5:ProgPartShapeIdx";
        double dx = 0, dy = 0, extent = 0, centre = 0, panelX = 0;
        int quadrant = 0;
        if (!place->GetProgPlaceOffsetX(seq, &dx, rec)) return "NG8:ProgPlaceOffsetX";
        if (!place->GetProgPlaceOffsetY(seq, &dy, rec)) return "NG9:ProgPlaceOffsetY";
        if (!core->PriChangeProtrusionPlaceQ(seq, &quadrant, rec)) return "NG10:CalProtrusionPlaceQ";
        if (!core->RotationAddPartLength(shape, quadrant, &extent, rec)) return "NG11:RotationAddPartLength";
        // The part's centre is x shifted by the placement offsets according to the quadrant.
        AddOffsetByAngle(x, dx, dy, quadrant, &centre);
        if (!board || !board->GetProgPanelSizeX(&panelX, rec)) return "NG12:ProgPanelSizeX";
        int16_t product = 0;
        if (!place->GetProgProductIndex(seq, &product, rec)) return "NG1:ProgPanelStopPosOffset";
        if (!core->GetProgPanelStopPosOffset(product, &o->offset1, &o->offset2, rec))
            return "NG13:ProgPanelStopPosOffset";
        if (!core->CalcPanelEdgeMaxProtrusion(jobArea, panelX, o->offset1, o->offset2, &o->leftRoom, &o->rightRoom,
                                              rec))
            return "NG14:PanelEdgeMaxProtrusion";
        // Rooms are treated as unknown exactly when the room calculation left the sentinel.
        o->rooms = o->leftRoom != kUnknownRoom;
        GetOverhangs(centre, extent, panelX, &o->leftMm, &o->rightMm);
        // Rounding to whole micrometres turns, for example, 0.0126 mm into 12.6 and then 13.
        o->left = static_cast<int32_t>(RoundToDigits(o->leftMm * 1000, 0));
        o->right = static_cast<int32_t>(RoundToDigits(o->rightMm * 1000, 0));
        return nullptr;
    }
};

}  // namespace

// The first pass runs only when transfer control is on. It measures each placement whose shape has
// protrusion control and reports overhangs that exceed the room. The second pass compares the
// machine's own protrusion amounts with the room for product 0, and each pass overwrites the
// recorded panel-edge protrusion.
int CCooCoreProdProg::CheckPlacePartAmountProt(ErrRec* rec)
{
    CDuplicateSeqInfo* dup = CDuplicateSeqInfo::GetInstance();
    // Both resets ensure that PriSetDupProtrusionSeq seeds its entries afresh on this run.
    dup->Clear();
    m_dupSet = 0;
    ChkTrace("START:CheckPlacePartAmountProt");
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_index);
    if (!module || !board || !place) return 0;
    // Units 0 and 1 share job area 0, units 2 and 3 share job area 1, and so on.
    const int jobArea = m_index / 2;
    ErrRec e;
    const bool longConveyor = IsLongConveyor(m_index, &e) != 0;
    int16_t type = 0, revision = 0;
    int32_t paired = 0;
    module->GetProgModuleType(&type, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    module->GetProgModuleRevision(&revision, &e);
    module->SetPnlEdgeProtrusion(0, 0);
    double panelX = 0;
    if (!board->GetProgPanelSizeX(&panelX, rec)) return Fail("NG1:ProgPanelSizeX");
    // When exempt, overhangs are still measured and recorded, but no finding is reported.
    const bool exempt = (paired == 1 && type == 2) || (paired != 0 && type == 1 && IsModuleRev4or6(revision));
    // The job area plus one goes in the upper 16 bits and the flags are added below them; for
    // example, job area 1 with both flags gives 0x20003.
    const uint32_t area = static_cast<uint32_t>(jobArea + 1) << 16;

    int32_t transfer = 0;
    if (module->GetMachineProtrusionTransferCtrl(&transfer, &e) && transfer != 0) {
        int16_t total = 0;
        if (!place->GetProgTotalPlaceSeq(&total, rec)) return Fail("NG2:ProgTotalPlaceSeq");
        const SeqGeometry geometry{this, m_index, jobArea};
        for (int16_t i = 0; i < total; ++i) {
            char partNum[64] = {};
            int16_t partIndex = -1, shape = -1;
            int32_t control = 0;
            CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
            CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
            const char* ng = nullptr;
            if (!place->GetProgPartNum(i, partNum, rec)) ng = "NG3:ProgPartNum";
            else if (!parts || !parts->FindPartNumIdx(partNum, &partIndex)) ng = "NG4:ProgPartNumIdx";
            else if (!parts->GetProgPartShapeIdx(partIndex, &shape, rec)) ng = "NG5:ProgPartShapeIdx";
            else if (!shapes || !shapes->GetProgProtrusionCtrl(shape, &control, rec)) ng = "NG6:ProgProtrusionCtrl";
            // Placements whose shape has control 0 are skipped; lookup failures carry on to the
            // error handling below.
            if (!ng && control == 0) continue;
            double x = 0;
            Overhang o;
            if (!ng && !place->GetProgPlacePosX(i, &x, rec)) ng = "NG7:ProgPlacePosX";
            if (!ng) ng = geometry.Measure(i, x, &o, rec);
            if (ng) {
                // A failed product-index read returns with its own trace. Every other failure
                // traces its text and the sequence, then returns with the Break trace.
                if (std::string(ng) == "NG1:ProgPanelStopPosOffset") return Fail(ng);
                ChkTrace(Fmt("%s %d", ng, i).c_str());
                return Fail("Break:CheckPlacePartAmountProt");
            }
            int16_t boardNum = 0;
            place->GetProgBoardNum(i, &boardNum, &e);
            // Only placements on board 1 in duplicate mode 1 become duplicate candidates.
            if (module->GetDupSeqMode() == 1 && boardNum == 1) PriSetDupProtrusionSeq(i, o.left, o.right);
            module->SetPnlEdgeProtrusion(o.left, o.right);
            if (!o.rooms) continue;
            // Bit 1 means the left overhang exceeds the room and bit 2 the right; for example,
            // left 120000 against a room of 112000 with the right side within its room gives 1.
            const uint32_t flags = (o.left > o.leftRoom ? 1u : 0u) + (o.right > o.rightRoom ? 2u : 0u);
            if (flags == 0 || exempt) continue;
            char ref[32] = {};
            place->GetProgRef(i, ref, &e);
            const std::string b = Fmt("%d", boardNum), p = Fmt("%5.3f", panelX);
            // On a long conveyor, the stop offset is shown as NULL.
            const std::string s = longConveyor ? std::string("NULL") : Fmt("%5.3f", o.offset1);
            const std::string l = Fmt("%5.3f", o.left / 1000.0), r = Fmt("%5.3f", o.right / 1000.0);
            ReportFinding(Finding::SeqConveyablePanelSize, flags + area, {b.c_str(), ref, p.c_str(), s.c_str(), l.c_str(), r.c_str(), ""},
                          rec);
        }
        // The duplicate check's result and its error record are discarded, so this check continues
        // regardless.
        if (m_dupSet) CheckDuplicateProtrusion(rec), ErrClear(rec);
    }

    double left = 0, right = 0;
    module->GetMachineAmountProtrusionL(&left, &e);
    module->GetMachineAmountProtrusionR(&right, &e);
    if (left > 0 || right > 0) {
        // Machine amounts in millimetres are converted to micrometres, truncated toward zero.
        const int32_t l = static_cast<int32_t>(left * 1000), r = static_cast<int32_t>(right * 1000);
        module->SetPnlEdgeProtrusion(l, r);
        double offset1 = 0, offset2 = 0;
        int32_t leftRoom = 0, rightRoom = 0;
        if (!GetProgPanelStopPosOffset(0, &offset1, &offset2, rec)) return Fail("Err1:CheckPlacePartAmountProt");
        if (!CalcPanelEdgeMaxProtrusion(jobArea, panelX, offset1, offset2, &leftRoom, &rightRoom, rec))
            return Fail("Err2:CheckPlacePartAmountProt");
        const bool rooms = leftRoom != kUnknownRoom;
        // Unknown rooms give no flags.
        const uint32_t flags = rooms ? (leftRoom < l ? 1u : 0u) + (rightRoom < r ? 2u : 0u) : 0u;
        if (exempt) {
            ChkTrace("END:CheckPlacePartAmountProt");
            return 1;
        }
        if (flags != 0) {
            const std::string a = Fmt("%5.3f", left), b = Fmt("%5.3f", right), p = Fmt("%5.3f", panelX);
            const std::string s1 = Fmt("%5.3f", offset1);
            // In this report the second offset is printed only on a long conveyor.
            const std::string s2 = longConveyor ? Fmt("%5.3f", offset2) : std::string("NULL");
            ReportFinding(Finding::ModuleProtrusionPanelSize, flags + area, {a.c_str(), b.c_str(), p.c_str(), s1.c_str(), s2.c_str()}, rec);
        }
    }
    ChkTrace("END:CheckPlacePartAmountProt");
    return 1;
}

// Each duplicate entry with a board number of 0 or more is measured at that board's placing
// position. When an overhang exceeds the room, the code from GetErrorCode(18) is reported with the
// board location, at most once per board.
int CCooCoreProdProg::CheckDuplicateProtrusion(ErrRec* rec)
{
    CDuplicateSeqInfo* dup = CDuplicateSeqInfo::GetInstance();
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_index);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    if (!place || !board) return 0;
    const SeqGeometry geometry{this, m_index, m_index / 2};
    const int entries = GetDupCheckEntryCnt(2);
    for (int entry = 0; entry < entries; ++entry) {
        const int16_t seq = dup->GetSeqIndex(entry), boardNum = dup->GetBoardNum(entry);
        if (boardNum < 0) continue;
        double x = 0, y = 0;
        Overhang o;
        if (!place->GetProgPlacePosXY(seq, boardNum, &x, &y, rec)) return 0;
        if (const char* ng = geometry.Measure(seq, x, &o, rec)) return Fail(ng);
        if (!o.rooms || (o.left <= o.leftRoom && o.right <= o.rightRoom)) continue;
        if (!GetErrorCode(18, rec)) return Fail("NG:CheckDuplicateProtrusion");
        // The finding code is the one that GetErrorCode left in rec.
        const Finding::Code code = Finding::Carried(rec->ErrCode);
        double bx = 0, by = 0;
        ErrRec e;
        board->GetProgBoardLocX(boardNum, &bx, &e);
        board->GetProgBoardLocY(boardNum, &by, &e);
        // A board that has already been reported clears rec and is skipped.
        if (dup->IsAlreadyReported(2, boardNum, rec)) {
            ErrClear(rec);
            continue;
        }
        // The code is stored for the entry before the report, so later entries on the same board
        // can find it.
        dup->SetReportedCode(entry, code);
        const std::string b = Fmt("%d", boardNum), lx = Fmt("%5.3f", bx), ly = Fmt("%5.3f", by);
        ReportFinding(code, 0, {b.c_str(), lx.c_str(), ly.c_str()}, rec);
    }
    return 1;
}
