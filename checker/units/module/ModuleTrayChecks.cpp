// Tray units on the module's stage: which heads take parts from them,
// whether a head reaches into the neighbouring tray, the thickness of two
// trays in one double slot, stacked parts and where rejected parts go.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "PosCode.h"

using namespace modulechecks;

namespace {

// Heads that take parts from a tray unit.
const CodeList kTrayUnitHeads{3, 4, 5, 6, 8, 10, 11, 13, 16, 17, 18, 19, 20, 25};
// Head types allowed on stage type 8. CheckStageType8 reports any other head with ModuleStageHead.
const CodeList kStage8Heads{1, 2, 3, 4, 7, 8, 9, 10, 15, 16, 17, 19};
// Stage-8 heads that CheckStageType8 reports when a fed tray record at unit position 11 exists.
const CodeList kDXQHeads{1, 2, 7, 9, 15};
// Head types allowed to take stacked parts on tray stages 6 and 7.
const CodeList kStackHeads{4, 8, 17};

// Clearance (mm) a head needs beside the neighbouring tray; 0: not checked.
struct TrayClearanceRow {
    CodeList heads;
    double clearance;
};
// Heads not listed get 0 from TrayClearanceOf and skip the interference check. For head 6, the 25
// mm entry is replaced later by 53 or 25 depending on the nozzle socket.
const TrayClearanceRow kTrayClearances[] = {
    {{4, 8, 16, 17}, 18.0},
    {{5, 10, 19, 20, 25}, 14.0},
    {{6}, 25.0},
};
// Returns the clearance of the first row listing the head.
double TrayClearanceOf(int16_t head)
{
    for (const TrayClearanceRow& r : kTrayClearances)
        if (r.heads.Has(head)) return r.clearance;
    return 0;
}

// Free distance to the neighbouring tray by tray direction and slot parity.
enum class Free : uint8_t { MinusX, PlusY, LengthBeyondColumns, WidthBeyondRows };
// Gives, for a tray direction, the free-distance rule for even and odd slots. Directions outside
// 0..3 keep MinusX.
struct FreeDistanceRow {
    int16_t direction;
    Free even, odd;
};
const FreeDistanceRow kFreeDistances[] = {
    {0, Free::MinusX, Free::LengthBeyondColumns},
    {1, Free::PlusY, Free::WidthBeyondRows},
    {2, Free::LengthBeyondColumns, Free::MinusX},
    {3, Free::WidthBeyondRows, Free::PlusY},
};

// Too large for the reject box of stage type 8: both sides above `both`,
// or either above `either` (micrometres).
struct RejectBoxRow {
    bool dip, longStation;
    uint32_t both, either;
};
// One row for each of the four combinations of dip enable and long nozzle station. Without dip and
// with a long station, a 26000 x 26000 part is too large, but a 30000 x 20000 part is not.
const RejectBoxRow kRejectBoxes[] = {
    {true, true, 23500, 25000},
    {true, false, 23500, 81500},
    {false, true, 25000, 55000},
    {false, false, 55000, 81500},
};

// Text for RejectTray values 0, 1 and 2. Any other value gives an empty string.
const char* RejectTrayText(int16_t v) { return v == 0 ? "No" : v == 1 ? "Yes" : v == 2 ? "Yes[ALL Parts]" : ""; }

// Labels a slot from GetUnitSlotPosition. Location 0 gives "A-n" and any other location gives
// "B-n".
std::string SlotText(int16_t stageType, int16_t slot)
{
    int16_t location = 0, number = 0;
    GetUnitSlotPosition(stageType, slot, &location, &number, nullptr);
    return Fmt(location == 0 ? "A-%d" : "B-%d", number);
}

// One feeder record as the tray checks read it.
struct TrayFeeder {
    // index is -1 until read. seqs is the feeder's sequence count, and records with 0 supply
    // nothing.
    int16_t index = -1, seqs = 0, partIndex = -1, trayDirection = 0;
    int32_t fid = 0, upid = 0, sub = 0;
    char packType[64] = {};
    // Zero-based slot from the last two digits of fid, so fid 1203 gives slot 2. Slots sharing
    // slot / 2 with different parity, such as 2 and 3, are neighbours in one double slot.
    int16_t Slot() const { return static_cast<int16_t>(fid % 100 - 1); }
};
// Fails only when one of the four ID reads fails. The part index, tray direction and pack type are
// read without checking.
bool ReadFeeder(CUnitCoreFeederData* f, int16_t i, TrayFeeder* t)
{
    ErrRec e;
    t->index = i;
    if (!f->GetProgFdrSeqNum(i, &t->seqs, &e) || !f->GetProgFeederID(i, &t->fid, &e) ||
        !f->GetProgUnitPosID(i, &t->upid, &e) || !f->GetProgFeederSubSlotID(i, &t->sub, &e))
        return false;
    f->GetProgFdrPrtNumIndex(i, &t->partIndex, &e);
    f->GetProgTrayDirection(i, &t->trayDirection, &e);
    f->GetProgPackTypeByFdrIdx(i, t->packType, &e);
    return true;
}
// A record is a tray when its unit position is 9 or 11, or its pack type is exactly "Tray" with
// matching letter case.
bool IsTray(const TrayFeeder& t) { return t.upid == 9 || t.upid == 11 || std::strcmp(t.packType, "Tray") == 0; }

// Slot decoded as a stage-7 position from fid and sub. It stays -1 if decoding writes nothing.
int16_t Type7Slot(const TrayFeeder& t)
{
    int16_t slot = -1;
    DecodePosCodeType7(7, 10, t.fid, static_cast<int16_t>(t.sub), nullptr, &slot);
    return slot;
}

}  // namespace

// For the stage-1 head, finds a tray feeder whose double-slot neighbour is also a tray and whose
// collision check is on. It computes the free distance D beside the neighbour and the gap G left
// by both trays within 286 mm. ModuleTwoTraysOnTray is reported, and the check ends, at the first
// tray where G + D falls under the clearance + 2 mm. A failed tray read returns 0.
int CUnitCoreModuleData::PriCheckRBHeadTrayInterfere(ErrRec* rec)
{
    ChkTrace("PriCheckRBHeadTrayInterfere");
    const ModuleRec* m = Rec();
    const int16_t head = m->HeadType1;
    double B = TrayClearanceOf(head);
    if (B == 0) return 1;
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    if (!f || !place) return 0;
    int16_t count = 0;
    ErrRec e;
    if (!f->GetProgFeederCnt(&count, &e)) count = 0;
    for (int16_t i = 0; i < count; ++i) {
        TrayFeeder t;
        if (!ReadFeeder(f, i, &t) || !IsTray(t)) continue;
        // On heads 20 and 25, only trays whose part uses tool kind 1 are checked.
        if (head == 20 || head == 25) {
            int tool = 0;
            place->GetToolKindByPartNumIdx(t.partIndex, &tool);
            if (tool != 1) continue;
        }
        TrayFeeder p;
        bool partner = false;
        // The search stops at the first partner, so p still holds that partner's record for the
        // reads below.
        for (int16_t j = 0; j < count && !partner; ++j) {
            if (j == i || !ReadFeeder(f, j, &p) || !IsTray(p)) continue;
            partner = p.Slot() / 2 == t.Slot() / 2 && p.Slot() % 2 != t.Slot() % 2;
        }
        if (!partner) continue;
        int32_t collision = 0;
        if (!f->GetProgDoTrayCollisionCheck(t.upid, t.fid, t.sub, &collision, rec)) return ChkTrace("CheckRBHeadTrayInterfere NG1"), 0;
        if (collision == 0) continue;
        double tl = 0, tw = 0, tt = 0, x = 0, y = 0, cp = 0, rp = 0, ox = 0, oy = 0, oz = 0, tz = 0, h = 0, actual = 0;
        int16_t cols = 0, rows = 0, direction = 0;
        if (!f->GetProgTrayLength(t.upid, t.fid, t.sub, &tl, rec) || !f->GetProgTrayWidth(t.upid, t.fid, t.sub, &tw, rec) ||
            !f->GetProgTrayThickness(t.upid, t.fid, t.sub, &tt, rec) ||
            !f->GetProgTray1stPickupPosX(t.upid, t.fid, t.sub, &x, rec) ||
            !f->GetProgTray1stPickupPosY(t.upid, t.fid, t.sub, &y, rec) ||
            !f->GetProgTrayColumnQty(t.upid, t.fid, t.sub, &cols, rec) ||
            !f->GetProgTrayRowQty(t.upid, t.fid, t.sub, &rows, rec) ||
            !f->GetProgTrayColumnPitch(t.upid, t.fid, t.sub, &cp, rec) ||
            !f->GetProgTrayRowPitch(t.upid, t.fid, t.sub, &rp, rec))
            return ChkTrace("CheckRBHeadTrayInterfere NG2"), 0;
        if (!f->GetProgDirection(t.upid, t.fid, t.sub, &direction, rec) ||
            !f->GetProgPickOffsetX(t.upid, t.fid, t.sub, &ox, rec) ||
            !f->GetProgPickOffsetY(t.upid, t.fid, t.sub, &oy, rec) ||
            !f->GetProgPickOffsetZ(t.upid, t.fid, t.sub, &oz, rec) ||
            !f->GetProgTrayPickOffsetZ(t.upid, t.fid, t.sub, &tz, rec) ||
            !f->GetProgHeight(t.upid, t.fid, t.sub, &h, rec) ||
            !f->GetProgActualPickupBodyHeight(t.upid, t.fid, t.sub, &actual, rec))
            return ChkTrace("CheckRBHeadTrayInterfere NG3"), 0;
        double pl = 0, pw = 0, pt = 0;
        if (!f->GetProgTrayLength(p.upid, p.fid, p.sub, &pl, rec) || !f->GetProgTrayWidth(p.upid, p.fid, p.sub, &pw, rec) ||
            !f->GetProgTrayThickness(p.upid, p.fid, p.sub, &pt, rec))
            return ChkTrace("CheckRBHeadTrayInterfere NG3b"), 0;
        // An actual body height of 0 falls back to the programmed height. A lower actual body
        // lowers the Z offset by the difference: h 5 and actual 3 give oz - 2.
        if (actual == 0) actual = h;
        if (actual < h) oz -= h - actual;
        // A tray's extent is its length for an even direction and its width for an odd one, and
        // the neighbour's is capped at 138 mm. For example, 150 + 120 gives G = 16, and 150 + 160
        // gives 150 + 138, so G = -2.
        const double extT = t.trayDirection % 2 == 0 ? tl : tw;
        const double extP = std::min(p.trayDirection % 2 == 0 ? pl : pw, 138.0);
        const double G = 286 - (extT + extP);
        // Turns the pick offset into tray axes by direction. Any other value leaves x and y as
        // read.
        switch (direction) {
        case 0: x += ox, y += oy; break;
        case 1: x += oy, y -= ox; break;
        case 2: x -= ox, y -= oy; break;
        case 3: x -= oy, y += ox; break;
        default: break;
        }
        int64_t Z = 0;
        // Head 6 sets its own clearance: 53 mm with claw height for socket type 3, otherwise 25
        // mm. Z combines tray thicknesses and offsets, and only its sign is used below.
        if (head == 6) {
            char nozzle[64] = {};
            int socket = 0;
            CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
            f->GetProgNzlName(t.upid, t.fid, t.sub, nozzle, &e);
            if (spec && spec->GetProgSocketType(nozzle, &socket, &e) && socket == 3) {
                double claw = 0;
                if (!spec->GetProgClawHight(nozzle, &claw, rec)) return 0;
                ChkTrace("KQ Claw HightCheck");
                B = 53.0;
                Z = TruncMilliSigned(tt + oz + tz - 1 - 1.5 + claw - 4.5 - 3 - pt);
            } else {
                ChkTrace("KQ Nozzle HightCheck");
                B = 25.0;
                Z = TruncMilliSigned(tt + oz + tz - 1 - 1.5 + 28 - 3 - pt);
            }
        }
        // Slot parity picks the even or odd column of kFreeDistances for the tray's direction.
        const bool odd = t.Slot() % 2 != 0;
        Free rule = Free::MinusX;
        for (const FreeDistanceRow& r : kFreeDistances)
            if (r.direction == t.trayDirection) rule = odd ? r.odd : r.even;
        double D = 0;
        // Example for LengthBeyondColumns: tl 200, 5 columns, pitch 40 and x 20 give 200 - (160 -
        // 20) = 60.
        switch (rule) {
        case Free::MinusX: D = -x; break;
        case Free::PlusY: D = y; break;
        case Free::LengthBeyondColumns: D = tl - ((cols - 1) * cp - x); break;
        case Free::WidthBeyondRows: D = tw - ((rows - 1) * rp + y); break;
        }
        // Both sides are rounded by RoundToInt1000, and the tray passes when G + D reaches B + 2.
        // For example, B 18, G 16 and D 3 give 19 < 20, which is interference.
        if (!(RoundToInt1000(G + D) < RoundToInt1000(B + 2))) continue;
        // For head 6, a non-negative Z still clears the tray.
        if (head == 6) {
            ChkTraceInt(odd ? "KQ RightDataChekcErr Z" : "KQ LeftDataChekcErr Z", static_cast<int32_t>(Z));
            if (Z >= 0) continue;
        }
        PriReportCode(Finding::ModuleTwoTraysOnTray,
                      {UnitText(m->StageType1).c_str(), HeadText(head).c_str(), SlotText(m->StageType1, t.Slot()).c_str()},
                      rec);
        // Only the first interfering tray is reported.
        return 1;
    }
    return 1;
}

// Applies only to module kinds 1 and 2 with stage type 6, 7 or 20. A head outside kTrayUnitHeads
// is reported, but the interference check still runs and its result is returned.
int CUnitCoreModuleData::CheckTrayUnitStage(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTrayUnitStage");
    const int16_t st = m->StageType1;
    if ((m_moduleKind != 1 && m_moduleKind != 2) || (st != 6 && st != 7 && st != 20)) return 1;
    if (!kTrayUnitHeads.Has(m->HeadType1)) PriReportCode(Finding::ModuleHeadStageType, {UnitText(st).c_str(), HeadText(m->HeadType1).c_str()}, rec);
    return PriCheckRBHeadTrayInterfere(rec);
}

int CUnitCoreModuleData::CheckStageType8(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckStageType8");
    if ((m_moduleKind != 1 && m_moduleKind != 2) || m->StageType1 != 8) return 1;
    // Stage type 8 expects module type 2 with revision 2 or 3.
    if (!(m->ModuleType == 2 && (m->ModuleRevision == 2 || m->ModuleRevision == 3)))
        PriReportCode(Finding::ModuleDxq3kModuleType, {ModuleText(m->ModuleType, m->ModuleRevision).c_str()}, rec);
    if (!kStage8Heads.Has(m->HeadType1))
        PriReportCode(Finding::ModuleStageHead, {UnitText(m->StageType1).c_str(), HeadText(m->HeadType1).c_str()}, rec);
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    if (!f) return 0;
    ErrRec e;
    // For DXQ heads, the first fed record at unit position 11 with pack "Tray" is reported once.
    // Any failed feeder read ends the check with 0.
    if (kDXQHeads.Has(m->HeadType1)) {
        int16_t count = 0;
        if (!f->GetProgFeederCnt(&count, rec)) return ChkTrace("CheckDXQHeadWithPackage NG0"), 0;
        for (int16_t i = 0; i < count; ++i) {
            TrayFeeder t;
            if (!ReadFeeder(f, i, &t)) return ChkTrace("CheckDXQHeadWithPackage NG1"), 0;
            if (t.seqs > 0 && t.upid == 11 && std::strcmp(t.packType, "Tray") == 0) {
                PriReportCode(Finding::ModuleTrayW59Heads, {HeadText(m->HeadType1).c_str()}, rec);
                break;
            }
        }
    }
    // A 0 from the interference check ends this check with 0.
    if (!PriCheckRBHeadTrayInterfere(rec)) return 0;
    // Reject box size.
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int longStation = 0;
    int32_t dip = 0;
    // A missing nest or place service, or a failed station read, returns 0.
    if (!nest || !place || !nest->IsLongNozzleStation(0, &longStation, rec)) return 0;
    place->GetDipEnable(&dip);
    const RejectBoxRow* box = nullptr;
    // All four dip/station combinations have a row, so box is always set here.
    for (const RejectBoxRow& r : kRejectBoxes)
        if (r.dip == (dip != 0) && r.longStation == (longStation != 0)) box = &r;
    int16_t n = 0;
    if (!f->GetProgTotalPlaceSeq(&n, &e)) n = 0;
    // Only the first placement that is too large for the box is examined. It passes when a type 1
    // or 2 reject unit sits on stage 0, and otherwise gets one ModuleDxq3kRejectBox finding.
    for (int i = 0; box && i < n; ++i) {
        uint32_t sx = 0, sy = 0;
        place->GetProgVAPartSizeXY(i, &sx, &sy, &e);
        if (!((sx > box->both && sy > box->both) || sx > box->either || sy > box->either)) continue;
        NGPRejectUnitInfo info{};
        bool conveyor = false;
        if (f->GetProgNGPRejectUnitInfo(&info, &e))
            for (int32_t k = 0; k < info.Count && k < kSpecialUnitCapacity; ++k) {
                int16_t stage = -1;
                GetPosCodeStage(info.Units[k].FeederID, &stage);
                conveyor = conveyor || ((info.Units[k].ConveyorType == 1 || info.Units[k].ConveyorType == 2) && stage == 0);
            }
        if (!conveyor) PriReportCode(Finding::ModuleDxq3kRejectBox, {UnitText(m->StageType1).c_str()}, rec);
        break;
    }
    return 1;
}

// Returns 0, with *position set to the fid, at the first record in reject slot 10, 11, 22 or 23
// that counts as occupied. With RejectTray 2, slots 11 and 23 count only when their record has
// sequences. Returns 1 when the record or the feeder service is missing.
int CUnitCoreModuleData::IsRejectTraySlotFree(int* position, ErrRec*)
{
    const ModuleRec* m = Rec();
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    if (!m || !f) return 1;
    int16_t count = 0;
    ErrRec e;
    if (!f->GetProgFeederCnt(&count, &e)) count = 0;
    for (int16_t i = 0; i < count; ++i) {
        TrayFeeder t;
        if (!ReadFeeder(f, i, &t)) continue;
        const int16_t s = Type7Slot(t);
        if (s != 10 && s != 11 && s != 22 && s != 23) continue;
        const bool occupied = m->RejectTray != 2 || s == 10 || s == 22 || t.seqs > 0;
        if (occupied) {
            if (position) *position = t.fid;
            return 0;
        }
    }
    return 1;
}

// Applies only to module kinds 1 and 2 on stage type 7 with RejectTray 1 or 2. The slot for the
// message is decoded again from the fid alone, with sub 0.
int CUnitCoreModuleData::CheckRejectTraySlots(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckRejectTraySlots");
    if ((m_moduleKind != 1 && m_moduleKind != 2) || m->StageType1 != 7 || (m->RejectTray != 1 && m->RejectTray != 2))
        return 1;
    int position = 0;
    if (IsRejectTraySlotFree(&position, rec)) return 1;
    TrayFeeder t;
    t.fid = position;
    const int16_t slot = Type7Slot(t);
    return PriReportCode(Finding::ModuleRejectTrayUnitRbn,
                         {UnitText(m->StageType1).c_str(), RejectTrayText(m->RejectTray), SlotText(m->StageType1, slot).c_str()},
                         rec);
}

// Whether the part of a feeder (or any part of its approved vendor list) dips in flux.
bool CUnitCoreModuleData::PriFeederDips(int16_t feeder) const
{
    // With an approved part list and both part services present, any listed part whose shape has
    // flux 1 counts. Otherwise the feeder's own flux flag decides.
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    TrayFeeder t;
    if (!f || !ReadFeeder(f, feeder, &t)) return false;
    ErrRec e;
    int16_t avl = 0;
    if (f->GetPartNumDataCnt(t.upid, t.fid, t.sub, &avl, &e) && avl > 0 && parts && shapes) {
        for (int j = 0; j < avl; ++j) {
            char name[64] = {};
            int16_t n = -1, s = -1;
            int32_t flux = 0;
            if (f->GetPartNumData(t.upid, t.fid, t.sub, j, name, &e) && parts->FindPartNumIdx(name, &n) &&
                parts->GetProgPartShapeIdx(n, &s, &e) && shapes->GetProgDoFlux(s, &flux, &e) && flux == 1)
                return true;
        }
        return false;
    }
    int32_t flux = 0;
    return f->GetProgDoFlux(t.upid, t.fid, t.sub, &flux, &e) && flux == 1;
}

// On stage 7 with RejectTray 2, every dipped feeder needs an empty reject tray record (unit
// position 10, no sequences) in slot 11 or 23. The first feeder without one is reported and ends
// the check. Each fed dipped part is then compared with the pitch of its side's reject tray.
int CUnitCoreModuleData::CheckTrayUnitRejectTray(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTrayUnitRejectTray");
    if (m->StageType1 != 7 || m->RejectTray != 2) return 1;
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    if (!f) return 0;
    int16_t count = 0;
    ErrRec e;
    if (!f->GetProgFeederCnt(&count, &e)) count = 0;
    auto isRejectSlot = [](int16_t s) { return s == 10 || s == 11 || s == 22 || s == 23; };
    // An empty reject tray (a record that supplies nothing) in the slot.
    auto emptyTrayAt = [&](int16_t slot) {
        for (int16_t j = 0; j < count; ++j) {
            TrayFeeder r;
            if (ReadFeeder(f, j, &r) && r.upid == 10 && Type7Slot(r) == slot && r.seqs == 0) return true;
        }
        return false;
    };
    for (int16_t i = 0; i < count; ++i) {
        TrayFeeder t;
        if (!ReadFeeder(f, i, &t) || !PriFeederDips(i)) continue;
        bool found = true;
        const int16_t s = Type7Slot(t);
        // A unit-10 tray outside the reject slots needs slot 23 on side 1 and slot 11 on any other
        // side. A unit-position-0 feeder accepts either slot.
        if (t.upid == 10 && s >= 0 && !isRejectSlot(s)) {
            int16_t side = -1;
            GetTrayPosSide(10, t.fid, &side);
            found = emptyTrayAt(side == 1 ? 23 : 11);
        } else if (t.upid == 0) {
            found = emptyTrayAt(11) || emptyTrayAt(23);
        }
        if (!found)
            return PriReportCode(Finding::ModuleRejectTraySlot12,
                                 {UnitText(m->StageType1).c_str(), RejectTrayText(m->RejectTray)}, rec);
    }
    // Each dipped part against the pitch of the reject tray of its side.
    int16_t rejectOf[2] = {-1, -1};
    // The last record found in slot 11 or slot 23 becomes that side's reject tray.
    for (int16_t j = 0; j < count; ++j) {
        TrayFeeder r;
        if (!ReadFeeder(f, j, &r) || r.upid != 10) continue;
        const int16_t s = Type7Slot(r);
        if (s == 11) rejectOf[0] = j;
        if (s == 23) rejectOf[1] = j;
    }
    auto test = [&](const TrayFeeder& t, int16_t reject) {
        TrayFeeder r;
        if (!ReadFeeder(f, reject, &r)) return;
        double cp = 0, rp = 0, length = 0, width = 0;
        f->GetProgTrayColumnPitch(r.upid, r.fid, r.sub, &cp, &e);
        f->GetProgTrayRowPitch(r.upid, r.fid, r.sub, &rp, &e);
        f->GetProgMaxLength(t.upid, t.fid, t.sub, &length, &e);
        f->GetProgMaxWidth(t.upid, t.fid, t.sub, &width, &e);
        // Sizes are truncated to thousandths of a mm. A part passes when its longer side is below
        // the longer pitch and its shorter side below the shorter pitch. Pitch 20 x 15 takes an 18
        // x 14 part but not a 20 x 10 part.
        const int64_t c = static_cast<int64_t>(cp * 1000), w = static_cast<int64_t>(rp * 1000);
        const int64_t l = static_cast<int64_t>(length * 1000), d = static_cast<int64_t>(width * 1000);
        if (std::max(l, d) < std::max(c, w) && std::min(l, d) < std::min(c, w)) return;
        char part[64] = {}, package[64] = {};
        f->GetProgPartNum(r.upid, r.fid, r.sub, part, &e);
        f->GetProgPackageName(r.upid, r.fid, r.sub, package, &e);
        PriReportCode(Finding::ModuleRejectTrayPitch, {part, package, Fmt("%.3f", cp).c_str(), Fmt("%.3f", rp).c_str()},
                      rec);
    };
    for (int16_t i = 0; i < count; ++i) {
        TrayFeeder t;
        if (!ReadFeeder(f, i, &t) || t.seqs <= 0 || !PriFeederDips(i)) continue;
        const int16_t s = Type7Slot(t);
        if (s < 0) continue;
        if (t.upid == 10 && !isRejectSlot(s)) {
            int16_t side = -1;
            GetTrayPosSide(10, t.fid, &side);
            const int16_t reject = side == 1 ? rejectOf[1] : rejectOf[0];
            // A dipped unit-10 part whose side has no reject tray record ends the check with 0.
            if (reject < 0) return ChkTrace("!!!DummyData None"), 0;
            test(t, reject);
        } else if (t.upid == 0) {
            for (int16_t reject : rejectOf)
                if (reject >= 0) test(t, reject);
        }
    }
    return 1;
}

// Runs the package tray-size check first, and a 0 from it ends this check. For heads 20 and 25,
// unit-9 trays paired in a double slot with tool kinds 1 and 2 need the kind-1 tray to be at most
// 25.5 mm thick. Each tray of an offending pair is visited, so the pair can be reported from both
// sides.
int CUnitCoreModuleData::CheckNghbrTrayThck(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckNghbrTrayThck");
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    if (!packages || !packages->CheckAllTraySizeForTrayUnit(rec)) return 0;
    if (m->HeadType1 != 20 && m->HeadType1 != 25) return 1;
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    if (!f || !place) return 0;
    int16_t count = 0;
    if (!f->GetProgFeederCnt(&count, rec)) return ChkTrace("PriCheckNghbrTrayThck NG1"), 0;
    for (int16_t i = 0; i < count; ++i) {
        TrayFeeder a, b;
        if (!ReadFeeder(f, i, &a)) return ChkTrace("PriCheckNghbrTrayThck NG2"), 0;
        if (a.upid != 9) continue;
        bool partner = false;
        for (int16_t j = 0; j < count && !partner; ++j) {
            if (j == i || !ReadFeeder(f, j, &b) || b.upid != 9) continue;
            partner = b.Slot() / 2 == a.Slot() / 2 && b.Slot() % 2 != a.Slot() % 2;
        }
        if (!partner) continue;
        int ka = 0, kb = 0;
        place->GetToolKindByFdrIdx(a.index, &ka);
        place->GetToolKindByFdrIdx(b.index, &kb);
        if (!((ka == 1 && kb == 2) || (ka == 2 && kb == 1))) continue;
        const TrayFeeder& thick = ka == 1 ? a : b;
        double thickness = 0;
        if (!f->GetProgTrayThickness(thick.upid, thick.fid, thick.sub, &thickness, rec))
            return ChkTrace("PriCheckNghbrTrayThck NG3"), 0;
        if (RoundToInt1000(thickness) <= 25500) continue;
        // The thousands digit of the fid picks the stage. Fid 1203 gives StageType1, and any digit
        // other than 1 gives StageType2.
        const int16_t stageType = (a.fid / 1000) % 10 == 1 ? m->StageType1 : m->StageType2;
        PriReportCode(Finding::ModuleTwoTraysOnTray, {UnitText(stageType).c_str(), HeadText(m->HeadType1).c_str(), SlotText(stageType, a.Slot()).c_str()},
                      rec);
    }
    return 1;
}

// For each placement whose stack quantity is read and is not 1, applies the rules in order: stage
// type 6 or 7, a stacking head, no reject tray on stage 7, dump position other than 3. The first
// failed rule is reported, and the check stops at the first placement that reported. The result is
// always 1 once the record exists.
int CUnitCoreModuleData::CheckStackPartsTrayRestriction(ErrRec* rec)
{
    ChkTrace("CheckStackPartsTrayRestriction");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckStackPartsTrayRestriction");
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* f = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    if (!place || !f) return 1;
    int16_t n = 0;
    ErrRec e;
    if (!f->GetProgTotalPlaceSeq(&n, &e)) n = 0;
    const int16_t st = m->StageType1;
    for (int i = 0; i < n; ++i) {
        int16_t qty = 1, dump = 0;
        if (!place->GetProgStackPartQty(i, &qty, &e) || qty == 1) continue;
        char package[64] = {}, shape[64] = {};
        place->GetProgPackageName(i, package, &e);
        place->GetProgShapeName(i, shape, &e);
        place->GetProgDumpPosition(i, &dump, &e);
        const std::string q = Fmt("%d", qty);
        Finding::Code code = Finding::NoCode;
        if (st != 6 && st != 7) {
            code = Finding::CapStackedStageType;
            PriReportCode(code, {UnitText(st).c_str(), package, q.c_str()}, rec);
        } else if (!kStackHeads.Has(m->HeadType1)) {
            code = Finding::CapStackedHeadType;
            PriReportCode(code, {HeadText(m->HeadType1).c_str(), package, q.c_str()}, rec);
        } else if (st == 7 && (m->RejectTray == 1 || m->RejectTray == 2)) {
            code = Finding::CapStackedRejectTray;
            PriReportCode(code, {RejectTrayText(m->RejectTray), package, q.c_str()}, rec);
        } else if (dump == 3) {
            code = Finding::CapStackedDumpPosition;
            PriReportCode(code, {shape, "Pickup Tray", package, q.c_str()}, rec);
        }
        if (code != 0) {
            ChkTrace(Fmt("!!!CheckStackPartsTrayRestriction %X", code).c_str());
            break;
        }
    }
    return 1;
}
