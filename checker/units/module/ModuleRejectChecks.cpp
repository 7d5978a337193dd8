// Where rejected parts go: the NG-part reject conveyors of the module
// against the heads and the parts that may be dumped on them.
#include <cmath>
#include <cstring>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "PartDataUnits.h"
#include "PosCode.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {

// Conveyor types as mask bits: S 0, M 1, L 2, L1.5 3.
constexpr uint8_t kS = 1, kM = 2, kL = 4, kL15 = 8;
// Maps a conveyor type 0..3 to its mask bit, and any other value to 0. An unknown type therefore
// adds nothing to a mask and matches no kConveyorEntries row. For example, type 2 gives 4 (kL).
constexpr uint8_t Bit(int32_t type) { return type >= 0 && type <= 3 ? static_cast<uint8_t>(1u << type) : 0; }

// ---- The conveyor types a head needs for dump position 0 ----
struct ConveyorHeadRow {
    CodeList heads;    // empty: any other head
    CodeList tools;    // empty: any tool kind
    uint8_t conveyors;  // 0: always passes
};
// Rows are tried top to bottom and the first match wins, so the head-and-tool rows must stay above
// the catch-alls. Head 20 with tool 1 needs M or L, and with tool 2 needs S or M. With any other
// tool it hits the {20, 25}, {} row and needs nothing. The last empty row answers 0 for every
// unlisted head.
const ConveyorHeadRow kConveyorHeads[] = {
    {{4, 6, 8, 16, 17}, {}, kM | kL | kL15},
    {{20, 25}, {1}, kM | kL},
    {{20, 25}, {2}, kS | kM},
    {{20, 25}, {}, 0},
    {{13}, {}, kM},
    {{3, 5, 10, 11, 18, 19}, {}, kS | kM},
    {{}, {}, 0},
};
// An empty CodeList is recognised by v[0] == 0 and then matches any head or tool. The final return
// is reached only when no row matches, which cannot happen while the all-empty row is last.
uint8_t ConveyorsNeeded(int16_t head, int tool)
{
    for (const ConveyorHeadRow& r : kConveyorHeads)
        if ((r.heads.v[0] == 0 || r.heads.Has(head)) && (r.tools.v[0] == 0 || r.tools.Has(tool))) return r.conveyors;
    return 0;
}

// ---- What each reject conveyor takes (mm) ----
struct ConveyorEntryRow {
    // Mask bit of the conveyor (kS..kL15). EntryOf compares it with Bit() of a unit's
    // ConveyorType.
    uint8_t type;
    CodeList heads;
    CodeList autoTools;  // tool kinds of heads 20 and 25 it takes
    double height, length, width;
};
// Each type appears once. Height, length and width are the part limits in mm and are compared in
// Micro6 units. Length and width may be swapped by the size check, so a 40 x 170 part fits an M
// conveyor (180 x 45) either way round.
const ConveyorEntryRow kConveyorEntries[] = {
    {kL15, {4, 6, 8, 16, 17}, {}, 38.1, 180, 74},
    {kL, {4, 6, 8, 16, 17}, {1, 2}, 25.4, 180, 74},
    {kM, {3, 4, 5, 6, 8, 10, 11, 13, 16, 17, 18, 19}, {1, 2}, 13.0, 180, 45},
    {kS, {3, 5, 10, 11, 18, 19}, {2}, 13.0, 180, 12},
};
// Returns null for a type outside 0..3, because Bit then gives 0 and every row carries a nonzero
// bit.
const ConveyorEntryRow* EntryOf(int32_t type)
{
    for (const ConveyorEntryRow& r : kConveyorEntries)
        if (r.type == Bit(type)) return &r;
    return nullptr;
}

// Lengths in millionths of a millimetre, 64 bits: a part above 2147 mm
// would not fit 32 bits.
int64_t Micro6(double mm) { return static_cast<int64_t>(mm * 1000000 + 0.1); }

// Stage types 6, 7 and 20. The head check skips these stages, and the size check applies its own
// tray rule to them.
bool IsTrayStage(int16_t stage) { return stage == 6 || stage == 7 || stage == 20; }

// ReadPlacement does not test its getters, so a field keeps its default unless its getter writes
// it. A dump of 0 is the head check's dump position, and fdr -1 stands for no feeder index.
struct PlacedPart {
    int16_t dump = 0, fdr = -1;
    int32_t holder = 0, tool = 0;
    double length = 0, width = 0, height = 0, pin = 0;
};
// Reads placement i through eight getters into one PlacedPart. The local ErrRec is discarded.
PlacedPart ReadPlacement(CUnitCorePlaceSeq* place, int i)
{
    PlacedPart p;
    ErrRec e;
    place->GetProgDumpPosition(i, &p.dump, &e);
    place->GetProgHolderNum(i, &p.holder, &e);
    place->GetToolKind(i, &p.tool, &e);
    place->GetProgMaxLength(i, &p.length, &e);
    place->GetProgMaxWidth(i, &p.width, &e);
    place->GetProgHeight(i, &p.height, &e);
    place->GetProgPinLength(i, &p.pin, &e);
    place->GetFdrIdx(i, &p.fdr, &e);
    return p;
}

}  // namespace

// For each placement with dump position 0 on head 1 or 2, finds the conveyor types that head and
// tool need. If reject units exist but none of the needed types is present, it reports
// ModuleHeadRejectConveyor. The check returns 1 whenever the record exists.
int CUnitCoreModuleData::CheckRejectConveyorHeadType(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckRejectConveyorHeadType");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    NGPRejectUnitInfo info{};
    ErrRec e;
    // Missing services or unreadable reject-unit info end the check with 1 and no finding.
    if (!feeders || !place || !feeders->GetProgNGPRejectUnitInfo(&info, &e)) return 1;
    // No reject units, or a tray stage on stage 1, also end the check without any finding.
    if (info.Count <= 0 || IsTrayStage(m->StageType1)) return 1;
    uint8_t present = 0;
    // Builds a mask of the conveyor types present and reads at most kSpecialUnitCapacity units
    // even if Count is larger. For example, units of types 1 and 2 give present = 2 | 4 = 6.
    for (int32_t k = 0; k < info.Count && k < kSpecialUnitCapacity; ++k) present |= Bit(info.Units[k].ConveyorType);
    int16_t n = 0;
    if (!feeders->GetProgTotalPlaceSeq(&n, &e)) n = 0;
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    bool headOut[2] = {false, false};
    // The loop may stop early only once both heads are marked out, which happens only outside
    // module kinds 1 and 2.
    for (int i = 0; i < n && !(headOut[0] && headOut[1]); ++i) {
        const PlacedPart p = ReadPlacement(place, i);
        // Holder numbers are grouped by hundreds. Holder 205 gives h = 2 and reads HeadType2.
        // Holders outside 100..299 are skipped.
        const int h = p.holder / 100;
        if (p.dump != 0 || (h != 1 && h != 2) || headOut[h - 1]) continue;
        const int16_t head = h == 1 ? m->HeadType1 : m->HeadType2;
        const uint8_t needed = ConveyorsNeeded(head, p.tool);
        // The placement passes when the head needs nothing or shares a bit with present. For
        // example, needed kS | kM = 3 and present 6 share bit 2, so it passes.
        if (needed == 0 || (needed & present) != 0) continue;
        std::string text;
        // Heads 20 and 25 are named through GetHeadWithOptionText with option 2 into a fixed
        // buffer. Other heads use HeadText.
        if (head == 20 || head == 25) {
            char t[kCodeTextSize] = {};
            GetHeadWithOptionText(head, 2, t);
            text = t;
        } else {
            text = HeadText(head);
        }
        PriReportCode(Finding::ModuleHeadRejectConveyor, {Fmt("%d", h).c_str(), text.c_str()}, rec);
        // Outside module kinds 1 and 2, each head is reported once. For kinds 1 and 2, every
        // failing placement reports again.
        if (!thisLine) headOut[h - 1] = true;
    }
    return 1;
}

// Decides whether stage 1, and stage 2 outside module kinds 1 and 2, need a reject conveyor, and
// reports ModuleStageRejectConveyor for each stage that fails. Units are placed on a stage through
// the position code in their FeederID.
int CUnitCoreModuleData::ChkNGPRejectUnitExist(int, ErrRec* rec)
{
    ChkTrace("ChkNGPRejectUnitExist");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("ChkNGPRejectUnitExist");
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    // A reject conveyor is needed only for stage type 4 or 202 on stage 1, or for stage type 4 on
    // stage 2 outside kinds 1 and 2. Otherwise the check passes with trace OK1.
    const bool needed = (m->StageType1 == 4 || m->StageType1 == 202) || (!thisLine && m->StageType2 == 4);
    if (!needed) return ChkTrace("OK1"), 1;
    NGPRejectUnitInfo info{};
    ErrRec e;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    // A failed read counts as no units. With no units, both stage conditions below hold and the
    // stage is reported.
    if (!feeders || !feeders->GetProgNGPRejectUnitInfo(&info, &e)) info.Count = 0;
    bool s = false, mm = false, l1 = false, l2 = false;
    for (int32_t k = 0; k < info.Count && k < kSpecialUnitCapacity; ++k) {
        const int32_t type = info.Units[k].ConveyorType;
        int16_t stage = -1;
        GetPosCodeStage(info.Units[k].FeederID, &stage);
        // S (type 0) and M (type 1) units count wherever they sit. L and L1.5 (types 2 and 3) are
        // credited to stage 0 (l1) or stage 1 (l2), and other stage values are ignored.
        s = s || type == 0;
        mm = mm || type == 1;
        if ((type == 2 || type == 3) && stage == 0) l1 = true;
        if ((type == 2 || type == 3) && stage == 1) l2 = true;
    }
    // Outside kinds 1 and 2, when no more than one stage holds an L-type unit, the check passes
    // early if that stage's type is 2 or 3.
    if (!thisLine && !(l1 && l2)) {
        if ((m->StageType1 == 2 || m->StageType1 == 3) && l1) return ChkTrace("OK2"), 1;
        if ((m->StageType2 == 2 || m->StageType2 == 3) && l2) return ChkTrace("OK3"), 1;
    }
    const std::string module = ModuleText(m_moduleKind, m->ModuleRevision);
    // For stage type 202, stage 1 is reported when no unit of any counted kind exists. For other
    // types, it is reported when an L unit sits on stage 1 or when neither S nor M exists. For
    // example, stage type 4 with a single M unit gives false.
    const bool stage1 = m->StageType1 == 202 ? !l1 && !s && !mm : l1 || (!s && !mm);
    if (stage1)
        PriReportCode(Finding::ModuleStageRejectConveyor, {module.c_str(), UnitText(m->StageType1).c_str()}, rec);
    // Stage 2 uses the non-202 rule with l2, and only outside module kinds 1 and 2.
    if (!thisLine && (l2 || (!s && !mm)))
        PriReportCode(Finding::ModuleStageRejectConveyor, {module.c_str(), UnitText(m->StageType2).c_str()}, rec);
    ChkTrace("OK4");
    return 1;
}

// For each placement sent to a reject unit, looks for a reject conveyor that takes its head and
// size. If none does, it reports the part's stage and 1-based slot. Tray stages first try their
// own 50/86 mm rule.
int CUnitCoreModuleData::ChkNGPRejectUnitPartsSize(int, ErrRec* rec)
{
    ChkTrace("Start:ChkNGPRejectUnitPartsSize");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("ChkNGPRejectUnitPartsSize");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    if (!feeders || !place) return 1;
    NGPRejectUnitInfo info{};
    ErrRec e;
    if (!feeders->GetProgNGPRejectUnitInfo(&info, &e)) info.Count = 0;
    int16_t n = 0;
    if (!feeders->GetProgTotalPlaceSeq(&n, &e)) n = 0;
    const int16_t st = m->StageType1;
    const bool trayStage = IsTrayStage(st);
    for (int i = 0; i < n; ++i) {
        const PlacedPart p = ReadPlacement(place, i);
        // Dump 1 is judged only on tray stages and dump 3 only on stage type 202. Every other dump
        // value, including 0, is judged everywhere.
        if ((p.dump == 1 && !trayStage) || (p.dump == 3 && st != 202)) continue;
        // One placement against the reject units.
        if (info.Count <= 0 && !trayStage) continue;
        // Holders outside the 100s and 200s give head 0.
        const int h = p.holder / 100;
        const int16_t head = h == 1 ? m->HeadType1 : h == 2 ? m->HeadType2 : 0;
        static const CodeList smallHeads{1, 7, 9, 12, 15, 21, 26, 2};
        const bool autoTool = head == 20 || head == 25;
        // Heads in smallHeads, and tool kind 3 on heads 20 and 25, skip the size check.
        if (smallHeads.Has(head) || (autoTool && p.tool == 3)) continue;
        // Height includes the pin. A 10 mm body with a 4 mm pin counts as 14 mm, which fits the
        // 25.4 mm L row but not the 13 mm M row.
        const int64_t H = Micro6(p.height + p.pin), len = Micro6(p.length), wid = Micro6(p.width);
        bool fits = false, anyL = false;
        // Stops at the first unit that takes the part. A unit is passed over when its type is
        // unknown, when it does not list the head (or, for heads 20 and 25, the tool kind), or
        // when the part is too tall.
        for (int32_t k = 0; k < info.Count && k < kSpecialUnitCapacity && !fits; ++k) {
            const ConveyorEntryRow* r = EntryOf(info.Units[k].ConveyorType);
            if (!r) continue;
            if (!(autoTool ? r->autoTools.Has(p.tool) : r->heads.Has(head))) {
                ChkTrace("NGPTC:NotSupportHead");
                continue;
            }
            if (H > Micro6(r->height)) {
                ChkTrace("NGPTC:Height+PinLengt > MAX");
                continue;
            }
            const int64_t a = Micro6(r->length), b = Micro6(r->width);
            // Either orientation may fit. A 170 x 40 part fits M (180 x 45) as laid, and a 40 x
            // 170 part fits turned.
            fits = (len <= a && wid <= b) || (len <= b && wid <= a);
            if (!fits) ChkTrace("NGPTC:Length,Width > MAX");
        }
        // Set when any unit has type 2 (L), on any stage. Type 3 does not count. Only the
        // tray-stage branch reads it.
        for (int32_t k = 0; k < info.Count && k < kSpecialUnitCapacity; ++k)
            anyL = anyL || info.Units[k].ConveyorType == 2;
        if (fits) continue;
        // The placement's feeder index locates the feeder record. Its IDs are decoded into the
        // stage and slot shown in the finding, and both stay -1 unless DecodeUnitPosCode writes
        // them.
        int32_t fid = 0, upid = 0, sub = 0;
        feeders->GetProgFeederID(p.fdr, &fid, &e);
        feeders->GetProgUnitPosID(p.fdr, &upid, &e);
        feeders->GetProgFeederSubSlotID(p.fdr, &sub, &e);
        int16_t stage = -1, slot = -1;
        DecodeUnitPosCode(st, static_cast<int16_t>(upid), fid, static_cast<int16_t>(sub), &stage, &slot);
        // On tray stages a part passes when one side is at most 50 mm and both sides are at most
        // 86 mm. For example, 45 x 80 passes and 60 x 80 does not.
        if (trayStage) {
            const int64_t fifty = Micro6(50), limit = Micro6(86);
            if ((len <= fifty || wid <= fifty) && len <= limit && wid <= limit) continue;
            ChkTrace("RBNGC:PartsSizeNG");
            // Stage types 6 and 20 with an invalid slot get ModuleTrayUnitRbSize, and the loop
            // moves to the next placement.
            if ((st == 6 || st == 20) && IsInvalidSlotForUnit(st, slot)) {
                PriReportCode(Finding::ModuleTrayUnitRbSize, {UnitText(st).c_str(), Fmt("%d", slot).c_str()}, rec);
                continue;
            }
            // Without an L unit the tray stage gets a size finding. With one, it falls through to
            // the missing-conveyor finding.
            if (!anyL) {
                PriReportCode(Finding::ModuleRejectConveyorSize, {UnitText(st).c_str()}, rec);
                continue;
            }
        }
        // A part on stage 1 packs its slot with StageType2, and any other stage value uses
        // StageType1.
        const int16_t stageType = stage == 1 ? m->StageType2 : st;
        PriReportCode(Finding::ModuleRejectConveyorMissing,
                      {Fmt("%d", stage + 1).c_str(), Fmt("%d", PackSlotNo(stageType, slot) + 1).c_str()}, rec);
        ChkTrace("RetTRUE3:PriChkNGPRejectUnitPartsSize");
    }
    ChkTrace("RetTRUE2:ChkNGPRejectUnitPartsSize");
    return 1;
}

// For a module with an LCR unit and an auto-tool station but no reject unit, finds the first fed
// feeder whose part exceeds 45 mm and is dumped at position 0 or 1. It raises CapPartSizeModule
// for that feeder and returns 0. Otherwise it returns 1.
int CUnitCoreModuleData::CheckRejectConveyorNeeded(ErrRec* rec)
{
    ErrRec spare;
    // A null rec is replaced by a local record so that the report below always has somewhere to
    // write.
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckRejectConveyorNeeded");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    if (!feeders) return 1;
    NGPRejectUnitInfo info{};
    ErrRec e;
    // Any reject unit present lets the check pass.
    if (feeders->GetProgNGPRejectUnitInfo(&info, &e) && info.Count > 0) return 1;
    // The check also passes when LCRUnit is 0 or the station name is empty or "None" in any letter
    // case.
    if (m->LCRUnit == 0 || m->AutotoolStation1[0] == '\0' || StrCmpNoCase(m->AutotoolStation1, "None") == 0) return 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!feeders->GetProgFeederCnt(&count, &e)) count = 0;
    const int64_t limit = Micro6(45.0);
    for (int16_t f = 0; f < count; ++f) {
        int16_t seqs = 0;
        int32_t fid = 0, upid = 0, sub = 0;
        if (!feeders->GetProgFdrSeqNum(f, &seqs, &e) || seqs <= 0) continue;
        feeders->GetProgFeederID(f, &fid, &e);
        feeders->GetProgUnitPosID(f, &upid, &e);
        feeders->GetProgFeederSubSlotID(f, &sub, &e);
        double length = 0, width = 0;
        feeders->GetProgMaxLength(upid, fid, sub, &length, &e);
        feeders->GetProgMaxWidth(upid, fid, sub, &width, &e);
        // Only feeders whose part is over 45 mm on one side go on. For example, 45.000 x 44 is
        // skipped and 45.001 x 10 is checked.
        if (Micro6(length) <= limit && Micro6(width) <= limit) continue;
        bool dumped = false;
        int16_t avlCount = 0;
        // With an approved part list, the feeder counts as dumped if any listed part's shape has
        // dump position 0 or 1, and a failed lookup leaves that entry undumped. Without a list,
        // the feeder's own dump position decides.
        if (feeders->GetPartNumDataCnt(upid, fid, sub, &avlCount, &e) && avlCount > 0) {
            for (int j = 0; j < avlCount && !dumped; ++j) {
                char name[64] = {};
                int16_t n = -1, s = -1, dump = -1;
                if (feeders->GetPartNumData(upid, fid, sub, j, name, &e) && parts && parts->FindPartNumIdx(name, &n) &&
                    parts->GetProgPartShapeIdx(n, &s, &e) && shapes && shapes->GetProgDumpPosition(s, &dump, &e))
                    dumped = dump == 0 || dump == 1;
            }
        } else {
            int16_t dump = -1;
            dumped = feeders->GetProgDumpPosition(upid, fid, sub, &dump, &e) && (dump == 0 || dump == 1);
        }
        if (!dumped) continue;
        char part[64] = {}, shape[64] = {};
        feeders->GetProgPartNum(upid, fid, sub, part, &e);
        feeders->GetProgShapName(upid, fid, sub, shape, &e);
        const std::string station = m->AutotoolStation1, l = Fmt("%5.3f", length), w = Fmt("%5.3f", width);
        // Only the first offending feeder is reported. ErrCode is reset to 0 after the report, so
        // the caller sees the failure only in the return value.
        ErrSet(rec, Finding::CapPartSizeModule, 0);
        RaiseErrorReport(rec, {"AutoTool Station:", station.c_str(), "LCR Unit:Yes",
                               m->StageType1 == 2 ? "Stage Type:UZ58" : "", part, shape, l.c_str(), w.c_str()});
        rec->ErrCode = 0;
        return 0;
    }
    return 1;
}
