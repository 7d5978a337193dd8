// Module checks of the special feeders set up on the module: stick, segment,
// hexa, bulk case, tray and stacked tray feeders against the head and stage,
// and the stage reserved for the reject parts conveyor.
#include <cstdlib>
#include <cstring>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "PosCode.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {

// ---- Feeder kinds, by the start of the feeder name or recognition code ----
enum class FeederKind : uint8_t { SingleVibStick, BeltStick, Segment, Hexa, BulkCase };
// Checks the special feeders in the job's feeder unit against the module record's head, stage,
// module kind and revision, and reports findings through PriReportCode. FeederWalk reads each
// feeder of the job area into a FeederView; a feeder counts as used when its reads succeed and it
// has placement sequences. Feeder kinds are told apart by a fixed prefix of the feeder name or the
// recognition code, and the heads that can serve a feeder come from code lists in kFeederHeads. On
// heads 20 and 25, the stick feeder checks judge each feeder by its tool kind from the placement
// sequence unit instead of by the head list.
struct FeederKindRow {
    FeederKind kind;
    bool byRecogCode;  // else the feeder name
    const char* text;
    int length;
    bool ignoreCase;
};
// Each length equals its text's length, so every test is a plain prefix match. FeederKindOf aborts
// when a kind has no row.
const FeederKindRow kFeederKinds[] = {
    {FeederKind::SingleVibStick, false, "QVJMW-JMJD", 10, true},
    {FeederKind::BeltStick, false, "QVJRW-ROJD", 10, true},
    {FeederKind::Segment, false, "QVJDW", 5, true},
    {FeederKind::Hexa, false, "QV-72N", 6, false},
    {FeederKind::BulkCase, true, "QVR", 3, false},
};
const FeederKindRow& FeederKindOf(FeederKind kind)
{
    for (const FeederKindRow& r : kFeederKinds)
        if (r.kind == kind) return r;
    std::abort();  // every kind has its row (tested)
}

// ---- Heads that serve each feeder check ----
enum class FeederHeads : uint8_t { SingleVibStick, BeltStick, TrayRev5to8or49, TrayOther, StackedTray };
struct FeederHeadsRow {
    FeederHeads check;
    CodeList heads;
};
// HeadServes looks up a check's list and aborts if the check has no row. TrayRev5to8or49 applies
// to module revisions 5 to 8 and 49; TrayOther applies to every other revision.
const FeederHeadsRow kFeederHeads[] = {
    {FeederHeads::SingleVibStick, {4, 6, 8, 16, 17}},
    {FeederHeads::BeltStick, {3, 4, 5, 6, 8, 10, 11, 13, 16, 17, 18, 19}},
    {FeederHeads::TrayRev5to8or49, {3, 4, 8, 10, 11, 13, 16, 17, 18, 19, 26}},
    {FeederHeads::TrayOther, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 21, 26}},
    {FeederHeads::StackedTray, {3, 4, 6, 8, 10, 11, 13, 16, 17, 18, 19}},
};
bool HeadServes(FeederHeads check, int16_t head)
{
    for (const FeederHeadsRow& r : kFeederHeads)
        if (r.check == check) return r.heads.Has(head);
    std::abort();
}

// ---- Most segment feeders a module takes; -1: no limit ----
struct SegmentLimitRow {
    int32_t kind;
    CodeList stages;  // empty: any stage not listed by an earlier row
    int limit;
};
// Rows are tried in order, so kind 2's stage rows must come before its catch-all row. For example,
// kind 2 allows 8 on stage 7, any number on stage 6 or 20, and 24 on other stages. Kind 1 allows
// 14 on any stage, and a kind without a row has no limit.
const SegmentLimitRow kSegmentLimits[] = {
    {1, {}, 14},
    {2, {6, 20}, -1},
    {2, {7}, 8},
    {2, {}, 24},
};
int SegmentLimit(int32_t kind, int16_t stage)
{
    for (const SegmentLimitRow& r : kSegmentLimits)
        if (r.kind == kind && (r.stages.v[0] == 0 || r.stages.Has(stage))) return r.limit;
    return -1;
}

// ---- Tray positions by slot code ----
struct CodeRange {
    int low, high;
};
const CodeRange kTrayPositions[] = {{401, 406}, {501, 506}, {601, 606}, {701, 710}, {801, 810}};
bool IsTrayPosition(int32_t feederId)
{
    // Only the last three digits matter. For example, 12403 gives 2403 and then 403, which lies
    // within 401 to 406, so it is a tray position; 12407 is not.
    const int s = (feederId % 10000) % 1000;
    for (const CodeRange& r : kTrayPositions)
        if (s >= r.low && s <= r.high) return true;
    return false;
}

// A FeederID of the reject conveyor's slots: stage 1, slots 18..25.
bool IsRejectConveyorSlot(int32_t feederId)
{
    // Tests digits of the ID. For example, 1018 and 1025 match, while 1026, 2018 and 1118 do not.
    return (feederId / 1000) % 10 == 1 && (feederId / 100) % 10 == 0 && feederId % 100 >= 18 &&
           feederId % 100 <= 25;
}

// One feeder as the walks read it; a failed getter leaves ok false.
struct FeederView {
    // Set only when all five reads succeed. The reads stop at the first failure, so later fields
    // may stay zeroed.
    bool ok = false;
    int16_t seqCount = 0;
    int32_t feederId = 0;
    int32_t unitPosId = 0;
    char name[40] = {};
    char recog[40] = {};
    bool Used() const { return ok && seqCount > 0; }
};

class FeederWalk {
public:
    explicit FeederWalk(int unitIndex) : m_unit(CUnitCoreFeederData::GetInstance(unitIndex))
    {
        ErrRec e;
        // A missing unit, a failed read or a negative count leaves Count at 0, so walks never call
        // At on a missing unit.
        if (!m_unit || !m_unit->GetProgFeederCnt(&m_count, &e) || m_count < 0) m_count = 0;
    }
    int16_t Count() const { return m_count; }
    FeederView At(int16_t i) const
    {
        FeederView v;
        ErrRec e;
        v.ok = m_unit->GetProgFdrSeqNum(i, &v.seqCount, &e) && m_unit->GetProgFeederID(i, &v.feederId, &e) &&
               m_unit->GetProgUnitPosID(i, &v.unitPosId, &e) && m_unit->GetProgFeederName(i, v.name, &e) &&
               m_unit->GetProgFdrRecogCode(i, v.recog, &e);
        return v;
    }
    bool Is(const FeederView& v, FeederKind kind) const
    {
        const FeederKindRow& r = FeederKindOf(kind);
        const char* text = r.byRecogCode ? v.recog : v.name;
        // the kind's text first: the comparison stops only at its end
        return r.ignoreCase ? StrNCmpNoCase(r.text, text, r.length) == 0 : std::strncmp(r.text, text, r.length) == 0;
    }
    // The first used feeder of a kind; -1 when none.
    int16_t FirstUsed(FeederKind kind) const
    {
        for (int16_t i = 0; i < m_count; ++i) {
            const FeederView v = At(i);
            if (v.Used() && Is(v, kind)) return i;
        }
        return -1;
    }
    // A feeder sits on a belt stick position when a listed stick unit has its unit position and a
    // FeederID at most 2 away. For example, a listed ID of 1010 covers 1008 to 1012. The list is
    // read again on every call and capped at kFeederUnitCapacity.
    bool OnBeltStickPosition(const FeederView& v) const
    {
        BeltStickInfo sticks{};
        ErrRec e;
        if (!m_unit->GetProgBeltStickInfo(&sticks, &e)) return false;
        for (int k = 0; k < sticks.Count && k < kFeederUnitCapacity; ++k)
            if (sticks.Units[k].UnitPosID == v.unitPosId && std::abs(sticks.Units[k].FeederID - v.feederId) <= 2)
                return true;
        return false;
    }
    CUnitCoreFeederData* Unit() const { return m_unit; }

private:
    CUnitCoreFeederData* m_unit;
    int16_t m_count = 0;
};

// Gets the feeder's tool kind from the placement sequence unit, or 0 when the unit is missing or
// the call does not set it.
int ToolKindOf(int unitIndex, int16_t feederIndex)
{
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(unitIndex);
    int kind = 0;
    if (place) place->GetToolKindByFdrIdx(feederIndex, &kind);
    return kind;
}

bool IsAutoToolHead(int16_t head) { return head == 20 || head == 25; }

}  // namespace

// Reports code with the first head's text. For module kinds 1 and 2, NULL stands in place of the
// second head.
int CUnitCoreModuleData::PriReportHeadPair(Finding::Code code, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    const std::string first = "1 - Head Type:" + HeadText(m->HeadType1);
    const std::string second =
        m_moduleKind == 1 || m_moduleKind == 2 ? std::string("NULL") : "2 - Head Type:" + HeadText(m->HeadType2);
    return PriReportCode(code, {first.c_str(), second.c_str()}, rec);
}

// ---- Stick feeders -------------------------------------------------------------------

int CUnitCoreModuleData::CheckSingleVibStickFeederByHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckSingleVibStickFeederByHead");
    // Heads 20 and 25 are judged per feeder by tool kind; other heads are judged by the head list.
    return IsAutoToolHead(m->HeadType1) ? CheckSingleVibStickFeederforWG(rec) : CheckSingleVibStickFeeder(rec);
}

int CUnitCoreModuleData::CheckSingleVibStickFeeder(ErrRec* rec)
{
    ChkTrace("CheckSingleVibStickFeeder");
    const ModuleRec* m = Rec();
    const FeederWalk walk(m_eOwnJobArea);
    // Without a used single-vibration stick feeder there is nothing to check.
    if (walk.FirstUsed(FeederKind::SingleVibStick) < 0) return 1;
    // Module kind 6 never passes once such a feeder is used; other kinds pass when the head is
    // listed.
    if (m_moduleKind != 6 && HeadServes(FeederHeads::SingleVibStick, m->HeadType1)) return 1;
    return PriReportHeadPair(Finding::ModuleHeadNoVibratoryStick, rec);
}

int CUnitCoreModuleData::CheckSingleVibStickFeederforWG(ErrRec* rec)
{
    ChkTrace("CheckSingleVibStickFeederforWG");
    const FeederWalk walk(m_eOwnJobArea);
    for (int16_t i = 0; i < walk.Count(); ++i) {
        const FeederView v = walk.At(i);
        if (!v.Used() || !walk.Is(v, FeederKind::SingleVibStick)) continue;
        const int tool = ToolKindOf(m_eOwnJobArea, i);
        // Tool kind 1 serves the stick feeder. The first used one with another kind reports and
        // ends the check.
        if (tool == 1) continue;
        ChkTrace2Int("SingleVibNG:", tool, i);
        return PriReportHeadPair(Finding::ModuleHeadNoVibratoryStick, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckBeltStickFeeder(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckBeltStickFeeder");
    return IsAutoToolHead(m->HeadType1) ? CheckBeltStickFeederforWG(rec) : CheckBeltStickFeederHeadType(rec);
}

int CUnitCoreModuleData::CheckBeltStickFeederHeadType(ErrRec* rec)
{
    ChkTrace("CheckBeltStickFeederHeadType");
    const ModuleRec* m = Rec();
    const FeederWalk walk(m_eOwnJobArea);
    for (int16_t i = 0; i < walk.Count(); ++i) {
        const FeederView v = walk.At(i);
        // Here the stick feeder is found by its place in the belt stick list, not by its name, and
        // nameless feeders are skipped. The first such feeder decides the result.
        if (!v.Used() || v.name[0] == '\0' || !walk.OnBeltStickPosition(v)) continue;
        if (m_moduleKind != 6 && HeadServes(FeederHeads::BeltStick, m->HeadType1)) return 1;
        return PriReportHeadPair(Finding::ModuleHeadNoBeltStick, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckBeltStickFeederforWG(ErrRec* rec)
{
    ChkTrace("CheckBeltStickFeederforWG");
    const FeederWalk walk(m_eOwnJobArea);
    bool found = false;
    for (int16_t i = 0; i < walk.Count(); ++i) {
        const FeederView v = walk.At(i);
        if (!v.Used() || !walk.Is(v, FeederKind::BeltStick)) continue;
        // Until one belt stick feeder has been found on a belt stick position, named ones off
        // those positions are skipped. After that, every used belt stick feeder is checked by tool
        // kind.
        if (!found && !walk.OnBeltStickPosition(v)) continue;
        found = true;
        const int tool = ToolKindOf(m_eOwnJobArea, i);
        // Tool kinds 1 and 2 serve belt sticks.
        if (tool == 1 || tool == 2) continue;
        ChkTrace2Int("BeltStickNG:", tool, i);
        return PriReportHeadPair(Finding::ModuleHeadNoBeltStick, rec);
    }
    return 1;
}

// ---- Segment, hexa and bulk case feeders ---------------------------------------------------

int CUnitCoreModuleData::CheckSegmentFeeder(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckSegmentFeeder");
    ChkTrace("CheckSegmentFeeder");
    const FeederWalk walk(m_eOwnJobArea);
    int used = 0, segments = 0;
    for (int16_t i = 0; i < walk.Count(); ++i) {
        const FeederView v = walk.At(i);
        if (!v.ok) continue;
        // Segment feeders are counted whether used or not, but only when their reads succeed. used
        // counts every used feeder of any kind.
        if (v.Used()) ++used;
        if (walk.Is(v, FeederKind::Segment)) ++segments;
    }
    // A job with no used feeders passes before the limit is looked up.
    if (used == 0) return 1;
    const int limit = SegmentLimit(m_moduleKind, m->StageType1);
    // For example, 9 segment feeders on kind 2, stage 7 exceed the limit of 8 and are reported
    // with the stage, count and limit.
    if (limit < 0 || segments <= limit) return 1;
    const std::string stage = UnitText(m->StageType1);
    const std::string count = Fmt("%d", segments);
    const std::string most = Fmt("%d", limit);
    return PriReportCode(Finding::FeederSegmentCount, {stage.c_str(), count.c_str(), most.c_str()}, rec);
}

int CUnitCoreModuleData::CheckHexaFeeder(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckHexaFeeder");
    ChkTrace("CheckHexaFeeder");
    if (FeederWalk(m_eOwnJobArea).FirstUsed(FeederKind::Hexa) < 0) return 1;
    // A used hexa feeder passes only on head 21, and never on module kind 6.
    if (m_moduleKind != 6 && m->HeadType1 != 21) return 1;
    return PriReportHeadPair(Finding::CapHexaFeederHeadType, rec);
}

int CUnitCoreModuleData::CheckBulkCaseChangeFeeder(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckBulkCaseChangeFeeder");
    ChkTrace("CheckBulkCaseChangeFeeder");
    if (FeederWalk(m_eOwnJobArea).FirstUsed(FeederKind::BulkCase) < 0) return 1;
    // Bulk case feeders, found by recognition code, also need head 21 and a module kind other than
    // 6.
    if (m_moduleKind != 6 && m->HeadType1 == 21) return 1;
    return PriReportHeadPair(Finding::CapBulkCaseHeadType, rec);
}

int CUnitCoreModuleData::ChkRadialFeeder(ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    return feeders ? feeders->CheckRadialFeeder(rec) : 1;
}

// ---- Tray and stacked tray feeders -----------------------------------------------------------

int CUnitCoreModuleData::CheckTrayFeederHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTrayFeederHead");
    ChkTrace("CheckTrayFeederHead");
    const FeederWalk walk(m_eOwnJobArea);
    bool tray = false;
    // Stops at the first used feeder on a tray position.
    for (int16_t i = 0; i < walk.Count() && !tray; ++i) {
        const FeederView v = walk.At(i);
        tray = v.Used() && IsTrayPosition(v.feederId);
    }
    if (!tray) return 1;
    const int16_t r = m->ModuleRevision;
    // Revisions 5 to 8 and 49 use the shorter head list.
    const FeederHeads heads = (r >= 5 && r <= 8) || r == 49 ? FeederHeads::TrayRev5to8or49 : FeederHeads::TrayOther;
    if (HeadServes(heads, m->HeadType1)) return 1;
    return PriReportHeadPair(Finding::ModuleHeadNoTrayPickup, rec);
}

int CUnitCoreModuleData::CheckStackedTFRestriction(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckStackedTFRestriction");
    ChkTrace("CheckStackedTFRestriction");
    // Stacked tray restrictions apply when the stage type is 1001 or 1002, or when a used feeder
    // sits at unit position 15 or 16.
    const bool stage = m->StageType1 == 1001 || m->StageType1 == 1002;
    const FeederWalk walk(m_eOwnJobArea);
    bool position = false;
    for (int16_t i = 0; i < walk.Count() && !position; ++i) {
        const FeederView v = walk.At(i);
        position = v.Used() && (v.unitPosId == 15 || v.unitPosId == 16);
    }
    if (!stage && !position) return 1;
    // Only module kinds 1 and 2 are restricted.
    if (m_moduleKind != 1 && m_moduleKind != 2) return 1;
    if (position && !HeadServes(FeederHeads::StackedTray, m->HeadType1))
        PriReportHeadPair(Finding::ModuleHeadNoStackedTray, rec);
    // The stacked tray stage is refused on module kind 1 and on kind 2 revisions 0 and 1.
    if (stage && (m_moduleKind == 1 || (m_moduleKind == 2 && (m->ModuleRevision == 0 || m->ModuleRevision == 1))))
        return PriReportModuleNumber(Finding::ModuleStackedTrayModuleType, rec);
    return 1;
}

// ---- The reject conveyor's stage ---------------------------------------------------------------

int CUnitCoreModuleData::CheckRejectConveyorStage(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckRejectConveyorStage");
    // Only stage type 202 reserves slots for the reject conveyor.
    if (m->StageType1 != 202) return 1;
    const FeederWalk walk(m_eOwnJobArea);
    bool occupied = false;
    // Any feeder, used or not, whose ID falls on a reject conveyor slot occupies the stage.
    // Feeders whose ID cannot be read are skipped.
    for (int16_t i = 0; i < walk.Count() && !occupied; ++i) {
        int32_t id = 0;
        ErrRec e;
        occupied = walk.Unit()->GetProgFeederID(i, &id, &e) && IsRejectConveyorSlot(id);
    }
    // A glue trial or flux unit occupies the stage when its position code's stage index is 0.
    auto onStage1 = [](int32_t feederId) {
        int16_t stage = -1;
        GetPosCodeStage(feederId, &stage);
        return stage == 0;
    };
    ErrRec e;
    GlueTrialUnitInfo glue{};
    // Glue trial and flux units are read only when no feeder already occupies a slot. Each list is
    // capped at kSpecialUnitCapacity.
    if (!occupied && walk.Unit() && walk.Unit()->GetProgGlueTrialUnitInfo(&glue, &e))
        for (int k = 0; k < glue.Count && k < kSpecialUnitCapacity && !occupied; ++k)
            occupied = onStage1(glue.Units[k].FeederID);
    FluxUnitInfo flux{};
    if (!occupied && walk.Unit() && walk.Unit()->GetProgFluxUnitInfo(&flux, &e))
        for (int k = 0; k < flux.Count && k < kSpecialUnitCapacity && !occupied; ++k)
            occupied = onStage1(flux.Units[k].FeederID);
    if (!occupied) return 1;
    const std::string stage = UnitText(m->StageType1);
    return PriReportCode(Finding::ModuleStageNoFeeder, {stage.c_str()}, rec);
}
