// Checks of the feeder positions and of the parts the feeders supply. Each
// finding is reported at once and the record cleared; a check answers 0 only
// when a value it needs was not to be had.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "EngineServices.h"
#include "FeederCheckTables.h"
#include "PartDataUnits.h"
#include "PosCode.h"
#include "PosName.h"
#include "Findings.h"

using namespace feederchecks;

// Filled by PriModuleValues. If a read fails part-way, the fields not yet reached keep these
// defaults (stage1 stays 0). The checks that ignore its answer go on to build position names from
// these values.
struct CUnitCoreFeederData::ModuleValues {
    int kind = 0;  // 1 and 2 replaced by the module type
    int16_t type = 0, revision = 0, head1 = 0, head2 = 0, stage1 = 0, stage2 = 0;
    bool typeMapped = true;  // false: kind 1 or 2 with a module type other than 1 and 2
};

namespace {

// Formats one integer through the given printf format into a 48-byte buffer, truncating rather
// than overrunning; e.g. Num("-%d", 3) gives "-3", and the results are joined into report texts
// such as "12-3".
std::string Num(const char* format, long v)
{
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The buffer is zeroed before the call, so a lookup that writes nothing still yields a terminated,
// empty model text for the report.
std::string ModelText(int kind, int16_t revision)
{
    char text[kCodeTextSize] = {};
    GetModuleModelText(kind, revision, text);
    return text;
}

std::string HeadModel(int16_t head)
{
    char text[kCodeTextSize] = {};
    GetHeadModelText(head, text);
    return text;
}

// A record counts as a feeder slot when its FeederID passes the position-code test with first
// argument 0; the position checks pass over every other record with this.
bool IsFeederSlot(const FeederRec& r) { return IsFeederSlotCode(0, r.FeederID) != 0; }

}  // namespace

// Reads kind, revision, type, both head types and both stage types from the module unit of this
// job area. The first failing read stops the chain, traces failTrace and answers 0. Kinds 1 and 2
// are then replaced by the module type when that is 1 or 2: kind 1 with type 2 becomes kind 2,
// while kind 1 with type 3 stays 1 with typeMapped false.
int CUnitCoreFeederData::PriModuleValues(ModuleValues* out, const char* failTrace)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    uint32_t kind = 0;
    if (!module || !module->GetProgModuleKind(&kind, &e) || !module->GetProgModuleRevision(&out->revision, &e) ||
        !module->GetProgModuleType(&out->type, &e) || !module->GetProgHeadType1(&out->head1, &e) ||
        !module->GetProgHeadType2(&out->head2, &e) || !module->GetProgStageType1(&out->stage1, &e) ||
        !module->GetProgStageType2(&out->stage2, &e)) {
        ChkTrace(failTrace);
        return 0;
    }
    out->kind = static_cast<int>(kind);
    if (out->kind == 1 || out->kind == 2) {
        out->typeMapped = out->type == 1 || out->type == 2;
        if (out->typeMapped) out->kind = out->type;
    }
    return 1;
}

// Raises one finding on rec, or on a local record when rec is null. It sets the code, raises the
// report with texts as its parameters and clears the record again, so rec carries no error
// afterwards. It always answers 1, which callers such as CheckLCRFeeder pass on.
int CUnitCoreFeederData::PriReport(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrSet(rec, code, 0);
    RaiseErrorReport(rec, ReportParams(texts));
    ErrClear(rec);
    return 1;
}

// Builds a record's position name on the given stage type. The ten-thousands digit of FeederID
// minus 1 is the stage index, and the last two digits minus 1 are the raw slot, unpacked for the
// stage type. For example, FeederID 21005 gives stage index 1 and raw slot 4. The sub-slot is
// always passed as 0.
void CUnitCoreFeederData::PriSlotText(const FeederRec& r, int16_t stageType, char* out) const
{
    MakePosName(stageType, static_cast<int16_t>(r.FeederID / 10000 % 10 - 1),
                UnpackSlotNo(stageType, static_cast<int16_t>(r.FeederID % 100 - 1)), static_cast<int16_t>(r.UnitPosID),
                0, out, 0);
}

// Answers -1 both when the part-number unit is null and when the shape index cannot be read;
// callers treat any negative value as no shape.
int16_t CUnitCoreFeederData::PriShapeIndex(const FeederRec& r, ErrRec* rec)
{
    CUnitCorePartNum* parts = PartNumUnit();
    int16_t shape = -1;
    if (!parts || !parts->GetProgPartShapeIdx(r.PrtNumIndex, &shape, rec)) return -1;
    return shape;
}

// ---- Positions -----------------------------------------------------------------------------------

int CUnitCoreFeederData::CheckFeederLimit(ErrRec* rec)
{
    ChkTrace("Start:CheckFeederLimit");
    const FeederRec* records = Records();
    // The check is skipped with 1 when range checks are ignored or there are no records. A failed
    // module read or an unmapped module type also passes; only a kind without a slot-range row
    // answers 0 with FeederBadParam.
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    ModuleValues m;
    if (!PriModuleValues(&m, "CheckFeederLimit ERR")) return 1;
    if (!m.typeMapped) {
        ChkTrace("CheckFeederLimit NG4");
        return 1;
    }
    const SlotRange* range = FindSlotRange(m.kind, m.revision, m.head1);
    if (!range) {
        ChkTraceInt("CUnitCoreModuleData %d", m.kind);
        ErrSet(rec, Finding::FeederBadParam, 0);
        return 0;
    }
    // A row marked unchecked accepts every slot on this module, so no record is looked at.
    if (!range->checked) return 1;
    const std::string model = ModelText(m.kind, m.revision), head = HeadModel(m.head1);
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (!IsFeederSlot(r) || r.SubSlot != 0) continue;
        // Each record is judged by the stage it stands on.
        int16_t stage = -1, slot = -1;
        // Only records on stage 0 or 1 are judged. The stage chooses whether stage type 1 or 2
        // decodes the position, and a position that decodes negative is passed over.
        GetPosCodeStage(r.FeederID, &stage);
        if (stage != 0 && stage != 1) continue;
        const int16_t stageType = stage == 0 ? m.stage1 : m.stage2;
        DecodePosCode(stageType, static_cast<int16_t>(r.UnitPosID), r.FeederID, static_cast<int16_t>(r.SubSlot),
                      &stage, &slot);
        if (stage < 0 || slot < 0) continue;
        // A stage type that raises a lower limit replaces the row's lower limit, while the upper
        // limit always comes from the row. E.g. with a row of 1..40 and a stage raising 3, slot
        // index 1 (number 2) is out of range.
        const int raised = StageLowerLimit(stageType);
        const int lower = raised ? raised : range->lower;
        // The decoded slot is zero-based; both limits are compared with the one-based slot number.
        const int n = slot + 1;
        if (n >= lower && n <= range->upper) continue;
        ErrRec e;
        const int16_t shape = PriShapeIndex(r, &e);
        int32_t pin = 0;
        CUnitCorePartShape* shapes = ShapeUnit();
        // An out-of-range record is forgiven when its part shape does pin-transfer sequence (flag
        // 1). A record whose shape or flag cannot be read is passed over without a finding.
        if (shape < 0 || !shapes || !shapes->GetProgDoPinTransSeq(shape, &pin, &e)) continue;
        if (pin == 1) continue;
        const std::string s = Num("%d", n), lo = Num("%d", lower), hi = Num("%d", range->upper);
        // The third report text is the literal "NULL"; the others are the model, head, slot number
        // and the two limits.
        PriReport(Finding::FeederQ56EdgeSlots, {model.c_str(), head.c_str(), "NULL", s.c_str(), lo.c_str(), hi.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreFeederData::CheckHexaFeederLimit(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    ModuleValues m;
    if (!PriModuleValues(&m, "CheckHexaFeederLimit ERR")) return 1;
    if (!m.typeMapped) {
        ChkTrace("CheckHexaFeederLimit NG4");
        return 1;
    }
    // Unlike CheckFeederLimit, any kind other than 1 and 2 after mapping is a parameter error
    // here, answering 0 before the table is consulted.
    if (m.kind != 1 && m.kind != 2) {
        ChkTraceInt("CUnitCoreModuleData %d", m.kind);
        ErrSet(rec, Finding::FeederBadParam, 0);
        return 0;
    }
    const HexaRule* rule = FindHexaRule(m.kind, m.revision, m.head1);
    // No rule row for this kind, revision and head means no sub-slot position is forbidden.
    if (!rule) return 1;
    const std::string model = ModelText(m.kind, m.revision), head = HeadModel(m.head1);
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Only sub-slot records are compared. The slot is the last three digits of FeederID, so
        // FeederID 1012 with SubSlot 3 matches a forbidden pair (12, 3) and reports "12-3".
        if (!IsFeederSlot(r) || r.SubSlot == 0) continue;
        const int slot = r.FeederID % 1000;
        for (int k = 0; k < rule->count; ++k) {
            if (rule->positions[k].slot != slot || rule->positions[k].sub != r.SubSlot) continue;
            const std::string pos = Num("%d", slot) + Num("-%d", r.SubSlot);
            PriReport(Finding::FeederOutsideValidSlot, {model.c_str(), head.c_str(), r.FeederName, pos.c_str(), rule->text}, rec);
            // One finding per record at most, at the first forbidden pair it matches.
            break;
        }
    }
    return 1;
}

int CUnitCoreFeederData::CheckSubSlotIndexingSet(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (!IsFeederSlot(r) || r.SubSlot == 0) continue;
        int32_t assign = 0;
        ErrRec e;
        // An indexing setting that cannot be read counts as 0, so such a record is reported just
        // like one whose package has the setting off.
        if (!GetProgAssignFeederIndexingSet(r.UnitPosID, r.FeederID, r.SubSlot, &assign, &e)) assign = 0;
        if (assign != 0) continue;
        char package[64] = {};
        GetProgPackageName(r.UnitPosID, r.FeederID, r.SubSlot, package, &e);
        // "%5d" pads the slot to five characters, e.g. FeederID 1012 with SubSlot 2 gives "
        // 12-2".
        const std::string pos = Num("%5d", r.FeederID % 1000) + Num("-%d", r.SubSlot);
        PriReport(Finding::FeederMoveToValidSlot, {pos.c_str(), r.FeederName, package}, rec);
    }
    return 1;
}

int CUnitCoreFeederData::CheckFeedPitch(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    ModuleValues m;
    // The answer is not checked; after a failed read stage1 keeps 0 and the position names are
    // built for stage type 0.
    PriModuleValues(&m, "CheckFeedPitch ERR");
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Only records with recognition code 160 are looked at. A finding follows when the package
        // feed pitch reads 8 and its indexing setting reads non-zero; a failed read of either
        // skips the record.
        if (!IsFeederSlot(r) || r.RecogCodeNum != 160) continue;
        int16_t pitch = 0;
        int32_t assign = 0;
        ErrRec e;
        if (!GetProgFeedPitch(r.UnitPosID, r.FeederID, r.SubSlot, &pitch, &e) || pitch != 8) continue;
        if (!GetProgAssignFeederIndexingSet(r.UnitPosID, r.FeederID, r.SubSlot, &assign, &e) || assign == 0) continue;
        char package[64] = {}, pos[kPosNameSize] = {};
        GetProgPackageName(r.UnitPosID, r.FeederID, r.SubSlot, package, &e);
        PriSlotText(r, m.stage1, pos);
        const std::string mm = Num("%dmm", pitch);
        PriReport(Finding::FeederFeedPitch, {pos, package, mm.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreFeederData::CheckBulkCaseType(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    ModuleValues m;
    PriModuleValues(&m, "CheckBulkCaseType ERR");
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Code-176 records must have package type "Bulk", compared ignoring case. Any other type
        // gives one finding, and the case type is then not compared.
        if (!IsFeederSlot(r) || r.RecogCodeNum != 176) continue;
        char package[64] = {}, type[64] = {}, pos[kPosNameSize] = {};
        ErrRec e;
        GetProgPackageName(r.UnitPosID, r.FeederID, r.SubSlot, package, &e);
        GetProgPackType(r.UnitPosID, r.FeederID, r.SubSlot, type, &e);
        PriSlotText(r, m.stage1, pos);
        if (strcasecmp(type, "Bulk") != 0) {
            PriReport(Finding::FeederNotBulkPackaging, {pos, package, type}, rec);
            continue;
        }
        char caseType[64] = {};
        GetProgBulkCaseType(r.UnitPosID, r.FeederID, r.SubSlot, caseType, &e);
        // The case type and the feeder name are compared on their first 36 characters, case
        // included; a mismatch reports both texts with their labels.
        if (std::strncmp(caseType, r.FeederName, 36) == 0) continue;
        const std::string a = std::string("Bulk Case type: ") + caseType, b = std::string("Feeder Name: ") + r.FeederName;
        PriReport(Finding::FeederBulkCaseType, {pos, package, a.c_str(), b.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreFeederData::CheckGroupDeviceFeeder(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (IgnoreRangeCheck || !records || m_count <= 0) return 1;
    ModuleValues m;
    PriModuleValues(&m, "CheckGroupDeviceFeeder ERR");
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (!IsFeederSlot(r)) continue;
        char group[64] = {};
        // This read uses the caller's rec, and its failure stops the whole check with 0, leaving
        // that error in rec.
        if (!GetProgFdrGroupDeviceName(i, group, rec)) return 0;
        // Only code-176 records that belong to a group device are reported. The finding goes
        // through SetUnitError rather than PriReport and is cleared the same way.
        if (!group[0] || r.RecogCodeNum != 176) continue;
        char pos[kPosNameSize] = {};
        PriSlotText(r, m.stage1, pos);
        ErrRec spare;
        ErrRec* out = rec ? rec : &spare;
        SetUnitError(Finding::FeederNotGroupDevice, 0, out);
        RaiseErrorReport(out, ReportParams({pos, r.FeederName}));
        ErrClear(out);
    }
    return 1;
}

int CUnitCoreFeederData::CheckTrayThickness(ErrRec* rec)
{
    // Index 0 of each side is left unused so that levels 1..24 index occupied directly.
    static constexpr int kSides = 2, kLevels = 24;
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    ModuleValues m;
    if (!PriModuleValues(&m, "CheckTrayThickness ERR")) return 1;
    const int16_t st = m.stage1;
    int maxSub = 0;
    // Only stage types 5, 6 and 20 (sub-slots up to 2) and 7 (up to 1) are checked; any other
    // first stage type passes.
    if (st == 5 || st == 6 || st == 20) maxSub = 2;
    else if (st == 7) maxSub = 1;
    else return 1;
    bool occupied[kSides][kLevels + 1] = {};
    int16_t confN = 0;
    {
        ErrRec e;
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
        // Module-wide occupied-slot count; when it cannot be read it is 0, and only the package
        // counts and thicknesses decide.
        if (!module || !module->GetProgNumberOfSlotsOccupied(&confN, &e)) {
            ChkTrace("shNumOccupied Failed");
            confN = 0;
        }
    }
    for (int16_t i = 0; i < m_count;) {
        const FeederRec& r = records[i];
        if (r.UnitPosID == 0) {
            ++i;
            continue;
        }
        int16_t side = -1, level = -1, sub = 0;
        // Positions outside the two sides of 24 levels are passed over.
        if (!GetUnitSlotPosition(st, static_cast<int16_t>(r.FeederID % 100 - 1), &side, &level, &sub) || side < 0 ||
            side >= kSides || level < 1 || level > kLevels) {
            ++i;
            continue;
        }
        // A level is marked when its first record is reached, so each tray is tested only against
        // levels met earlier in record order.
        occupied[side][level] = true;
        int n = 1;
        const char* reason = "PackN";
        // n is how many levels the tray takes. A module count above 1 starts it with reason ConfN,
        // and a package count larger than n replaces it with reason PackN.
        if (confN > 1) {
            n = confN;
            reason = "ConfN";
        }
        int16_t j = i;
        int32_t previous = 0;
        // Gathers the records of one tray, from the record's sub-slot up to maxSub. Each next
        // record must have a FeederID one above the previous one, and the first gap ends the run.
        for (int s = sub; s <= maxSub && j < m_count; ++s) {
            const FeederRec& t = records[j];
            if (j > i && t.FeederID != previous + 1) break;
            ErrRec e;
            int16_t slots = 0;
            if (GetProgNumberOfSlotsOccupied(t.UnitPosID, t.FeederID, 0, &slots, &e) && slots > n) {
                n = slots;
                reason = "PackN";
            }
            double mm = 0;
            if (GetProgTrayThickness(t.UnitPosID, t.FeederID, t.SubSlot, &mm, &e)) {
                // Thickness only raises n. Outside stage 20, more than 8 up to 20 mm takes 2
                // levels, up to 32 mm takes 3 and up to 44 mm takes 4. E.g. 25 mm with n 1 fails
                // the first test and becomes 3 by the second, with reason PackT. Stage 20 uses 12,
                // 28 and 44 mm and keeps the reason.
                const double um = mm * 1000.0;
                if (st == 20) {
                    if (n <= 1 && um > 12000 && um <= 28000) n = 2;
                    else if (n <= 2 && um > 28000 && um <= 44000) n = 3;
                } else {
                    if (n <= 1 && um > 8000 && um <= 20000) n = 2, reason = "PackT";
                    if (n <= 2 && um > 20000 && um <= 32000) n = 3, reason = "PackT";
                    if (n <= 3 && um > 32000 && um <= 44000) n = 4, reason = "PackT";
                }
            }
            previous = t.FeederID;
            ++j;
        }
        // Each of the n-1 levels below the tray must lie within 1..24 and not be occupied yet.
        // E.g. n 3 at level 2 reaches level 0 at k 2 and reports "A-2". A tray gives at most one
        // finding.
        for (int k = 1; k < n; ++k) {
            const int below = level - k;
            if (below >= 1 && !occupied[side][below]) continue;
            const std::string at = Num(side == 0 ? "A-%d" : "B-%d", level), count = Num("%d", n);
            ErrRec spare;
            ErrRec* out = rec ? rec : &spare;
            SetError("CheckTrayThickness", __LINE__, Finding::FeederNotEnoughSlots, UNITERR_RANGE, out);
            const char* args[] = {at.c_str(), count.c_str(), reason};
            ReportError(3, args, out);
            break;
        }
        // The outer index jumps past the whole run just examined, or by one when the run took no
        // record.
        i = j > i ? j : static_cast<int16_t>(i + 1);
    }
    return 1;
}

int CUnitCoreFeederData::AreThereAnySeqSkip(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) {
        ChkTrace("Fdr AreThereAnySeqSkip Fdr0");
        return 0;
    }
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Each record with Skip 1 that still has placement sequences gives a finding naming its
        // full FeederID.
        if (r.Skip != 1 || r.SeqCount <= 0) continue;
        const std::string id = Num("%d", r.FeederID);
        PriReport(Finding::FeederSkippedNotOptimized, {id.c_str()}, rec);
    }
    // Answers 0 both when there are no records and after the loop, whether or not findings were
    // raised.
    return 0;
}

int CUnitCoreFeederData::CheckSameGroupSingleSide(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    int16_t places = 0;
    CUnitCorePlaceSeq* placeSeq = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    if (!placeSeq || !placeSeq->GetProgTotalPlaceSeq(&places, rec)) return 0;
    // Checked only when the job has placement sequences and group device mode is 1; a failed read
    // of either answers 0.
    if (places <= 0) return 1;
    int mode = 0;
    CUnitCoreGroupDeviceData* groups = CUnitCoreGroupDeviceData::GetInstance(m_eOwnJobArea);
    if (!groups || !groups->GetGroupDeviceMode(&mode, rec)) return 0;
    if (mode != 1) return 1;
    for (int16_t i = 0; i < m_count; ++i) {
        if (!records[i].GroupName[0]) continue;
        // Each named record is compared with the later ones on up to 64 characters and reports at
        // its first later match. So three records sharing a name give two findings: the first with
        // the second, and the second with the third.
        for (int16_t k = static_cast<int16_t>(i + 1); k < m_count; ++k) {
            if (std::strncmp(records[i].GroupName, records[k].GroupName, 64) != 0) continue;
            ErrRec spare;
            ErrRec* out = rec ? rec : &spare;
            SetUnitError(Finding::FeederSingleSideMasters, 0, out);
            RaiseErrorReport(out, ReportParams({records[i].GroupName}));
            ErrClear(out);
            break;
        }
    }
    return 1;
}

int CUnitCoreFeederData::CheckLCRFeeder(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t lcrUnit = 0;
    ErrRec e;
    // Passes unless the module reports an LCR unit (value 1) and the LCR check block holds at
    // least one unit; an unreadable module passes as well.
    if (!module || !module->GetProgLCRUnit(&lcrUnit, &e) || lcrUnit != 1 || m_lcr.Count <= 0) {
        ChkTrace("CheckLCRFeeder OK");
        return 1;
    }
    ChkTrace("CheckLCRFeeder NG1");
    // Only the first LCR unit is named, by the last two digits of its FeederID. Its name is copied
    // into a buffer one byte longer, so it always ends in a terminator.
    const std::string id = Num("%d", m_lcr.Units[0].FeederID % 100);
    char name[kFeederNameSize + 1] = {};
    std::memcpy(name, m_lcr.Units[0].FeederName, kFeederNameSize);
    return PriReport(Finding::FeederLcrUnitAndFeeder, {id.c_str(), name}, rec);
}

// ---- Parts ---------------------------------------------------------------------------------------

int CUnitCoreFeederData::CheckSupplyDirection(ErrRec* rec)
{
    ChkTrace("CheckSupplyDirection");
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    ModuleValues m;
    PriModuleValues(&m, "CheckSupplyDirection ERR");
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Only records with placement sequences count. "Paper" and "Emboss" packages are exempt,
        // unreadable pack types or directions are skipped, and only direction codes 4..7 are
        // reported.
        if (r.SeqCount <= 0) continue;
        char type[64] = {};
        int16_t code = 0;
        ErrRec e;
        if (!GetProgPackTypeByFdrIdx(i, type, &e)) continue;
        if (strcasecmp(type, "Paper") == 0 || strcasecmp(type, "Emboss") == 0) continue;
        CUnitCorePartNum* parts = PartNumUnit();
        if (!parts || !parts->GetProgDirection(r.PrtNumIndex, &code, &e)) continue;
        if (code < 4 || code > 7) continue;
        char pos[kPosNameSize] = {};
        // Unlike PriSlotText, the raw slot index goes to MakePosName without unpacking.
        MakePosName(m.stage1, static_cast<int16_t>(r.FeederID / 10000 % 10 - 1),
                    static_cast<int16_t>(r.FeederID % 100 - 1), static_cast<int16_t>(r.UnitPosID), 0, pos, 0);
        // code/4 adds 45 and code%4 adds 90 each, so code 4 gives 45, 5 gives 135, 6 gives 225 and
        // 7 gives 315 degrees.
        const std::string angle = Num("%d", (code / 4) * 45 + (code % 4) * 90);
        PriReport(Finding::FeederPackageDirection, {pos, type, angle.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreFeederData::PartNumData_Limit_Over(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    long total = 0;
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        // Each record with a part number adds the part count of its approved-vendor list, or 1
        // without a list or a readable count. E.g. 80 records with two listed parts each total
        // 160.
        if (!r.PartNumber[0]) continue;
        int16_t n = 0;
        ErrRec e;
        CUnitCoreAVLData* lists = AVLUnit();
        if (r.AVLDataIndex >= 0 && lists && lists->GetPartNumDataCnt(r.AVLDataIndex, &n, &e) && n > 0)
            total += n;
        else
            total += 1;
    }
    // Totals up to 150 pass; above that, one finding with the total, and ReportError's answer is
    // returned.
    if (total <= 150) return 1;
    ErrRec spare;
    ErrRec* out = rec ? rec : &spare;
    SetError("PartNumData_Limit_Over", __LINE__, Finding::FeederModulePartCount, UNITERR_RANGE, out);
    const std::string n = Num("%ld", total);
    const char* args[] = {n.c_str()};
    return ReportError(1, args, out);
}

int CUnitCoreFeederData::IsOkGlueDataConsistency(ErrRec* rec)
{
    int16_t glue = 0;
    CUnitCoreGlueSeq* glueSeq = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea);
    // Placement with glue sequences but no glue trial unit gives one finding with the text "0";
    // every path answers 1.
    if (!glueSeq || !glueSeq->GetProgTotalGlueSeq(&glue, rec) || glue <= 0) return 1;
    if (m_glueTrial.Count > 0) return 1;
    const char* args[] = {"0"};
    ReportRangeError("IsOkGlueDataConsistency", __LINE__, Finding::FeederNoGlueCheckUnit, 1, args, rec);
    return 1;
}

int CUnitCoreFeederData::GetSqueegeeHeightRange(double* max, double* min, ErrRec* rec)
{
    if (!Records() || m_count <= 0 || !max || !min) return 0;
    CUnitCorePartNum* parts = PartNumUnit();
    CUnitCorePartShape* shapes = ShapeUnit();
    int16_t total = 0;
    if (!parts || !shapes || !parts->GetProgTotalPartNum(&total, rec)) return 0;
    bool found = false;
    // Walks all part numbers rather than feeder records. Only shapes with flux set count, and the
    // first height found seeds both max and min. Answers 0 when none is found, and the caller then
    // passes.
    for (int16_t n = 0; n < total; ++n) {
        int16_t shape = -1;
        int32_t flux = 0;
        double height = 0;
        ErrRec e;
        if (!parts->GetProgPartShapeIdx(n, &shape, &e) || !shapes->GetProgDoFlux(shape, &flux, &e) || flux == 0)
            continue;
        if (!shapes->GetProgSqueegeeHeight(shape, &height, &e)) continue;
        if (!found || height > *max) *max = height;
        if (!found || height < *min) *min = height;
        found = true;
    }
    return found ? 1 : 0;
}

int CUnitCoreFeederData::CheckSqueegeeHeightReange(ErrRec* rec)
{
    double max = 0, min = 0;
    ErrRec e;
    // Reported only when the spread exceeds 5000. The values are shown divided by 1000 with three
    // decimals, e.g. min 2000 and max 7500 give "2.000" and "7.500".
    if (!GetSqueegeeHeightRange(&max, &min, &e) || !(max - min > 5000)) return 1;
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, "%.3f", min / 1000);
    std::snprintf(hi, sizeof hi, "%.3f", max / 1000);
    const char* args[] = {lo, hi};
    ReportRangeError("CheckSqueegeeHeightReange", __LINE__, Finding::FeederSqueegeeHeight, 2, args, rec);
    return 1;
}

int CUnitCoreFeederData::CheckPushSequence(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    CUnitCoreAVLData* lists = AVLUnit();
    CUnitCorePartShape* shapes = ShapeUnit();
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    // headTested is shared by both paths: the list check gets it by pointer and the direct path
    // sets it, so a head check done on one path can be seen by the other.
    int headTested = 0;
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (r.SeqCount <= 0) continue;
        int16_t n = 0;
        ErrRec e;
        // A record with an approved-vendor list is checked through its listed parts only, never
        // through its own shape.
        if (r.AVLDataIndex >= 0 && lists && lists->GetPartNumDataCnt(r.AVLDataIndex, &n, &e) && n > 0) {
            if (!lists->CheckPushSeqAVLData_Head(r.AVLDataIndex, n, &headTested, rec)) {
                ChkTrace("!!!!! CheckPushSequence_AVL");
                return 0;
            }
            continue;
        }
        uint8_t push = 0;
        // The answer is not checked; a failed read leaves push at 0 and the record is skipped.
        GetProgIsPushSeq(r.UnitPosID, r.FeederID, r.SubSlot, &push, &e);
        if (push != 1) continue;
        if (!headTested) {
            headTested = 1;
            if (!module || !module->CheckPushHeadType(rec)) {
                ChkTrace("!!!!! CheckPushSequence_Head");
                return 0;
            }
        }
        int16_t shape = -1;
        // Any failing step answers 0 at once with its trace, leaving the error of the called unit
        // in rec.
        if (!shapes || !GetProgShpIndex(i, &shape, rec) || !shapes->CheckPushSeqVisionType(shape, rec)) {
            ChkTrace("!!!!! CheckPushSequence_Vision");
            return 0;
        }
        if (!shapes->CheckPushSeqFunction(shape, rec)) {
            ChkTrace("!!!!! CheckPushSequence_Func");
            return 0;
        }
    }
    return 1;
}

int CUnitCoreFeederData::CheckPinTransSeq(int* used, ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    CUnitCoreAVLData* lists = AVLUnit();
    CUnitCorePartShape* shapes = ShapeUnit();
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (r.SeqCount <= 0) continue;
        int16_t n = 0;
        ErrRec e;
        if (r.AVLDataIndex >= 0 && lists && lists->GetPartNumDataCnt(r.AVLDataIndex, &n, &e) && n > 0) {
            if (!lists->CheckPinTransSeqAVLData(r.AVLDataIndex, n, rec)) {
                ChkTrace("!!!!! CheckPinTransSeq_AVL");
                return 0;
            }
            continue;
        }
        int32_t flag = 0;
        // A flag of 0, or one left at 0 by a failed read, skips the record. Only this direct path
        // sets *used.
        GetProgIsPinTransSeq(r.UnitPosID, r.FeederID, &flag, &e);
        if (flag == 0) continue;
        if (used) *used = 1;
        int16_t shape = -1;
        if (!shapes || !GetProgShpIndex(i, &shape, rec) || !shapes->CheckPinTransSeqPartHeight(shape, rec)) {
            ChkTrace("!!!!! CheckPinTransSeq_PartsH");
            return 0;
        }
        if (!shapes->CheckPinTransSeqFlux(shape, rec)) {
            ChkTrace("!!!!! CheckPinTransSeq_Flux");
            return 0;
        }
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
        // The head check receives both the shape and the pin-transfer flag value read above.
        if (!module || !module->CheckPinTransferHead(shape, flag, rec)) {
            ChkTrace("!!!!! CheckPinTransSeq_HeadType");
            return 0;
        }
    }
    return 1;
}

int CUnitCoreFeederData::PriCheckPairModuleFlux(int32_t upid, int32_t fid, int16_t shape, ErrRec* rec)
{
    CUnitCorePartShape* shapes = ShapeUnit();
    int32_t flux = 0;
    if (!shapes || !shapes->GetProgDoFlux(shape, &flux, rec)) return 0;
    // Flux off passes. Flux 1 raises the finding and still answers 1, so the caller goes on to the
    // tolerance check; an unreadable flag answers 0.
    if (flux != 1) return 1;
    ModuleValues m;
    PriModuleValues(&m, "PriCheckPairModuleFlux ERR");
    char pos[kPosNameSize] = {};
    MakePosName(m.stage1, static_cast<int16_t>(fid / 10000 % 10 - 1), static_cast<int16_t>(fid % 100 - 1),
                static_cast<int16_t>(upid), 0, pos, 0);
    return PriReport(Finding::FeederFluxPairedK4, {pos}, rec);
}

int CUnitCoreFeederData::CheckPairModulePartData(ErrRec* rec)
{
    const FeederRec* records = Records();
    if (!records || m_count <= 0) return 1;
    CUnitCoreAVLData* lists = AVLUnit();
    CUnitCorePartNum* parts = PartNumUnit();
    CUnitCorePartShape* shapes = ShapeUnit();
    if (!parts || !shapes) return 0;
    // All three steps must succeed for one part number. The tolerance is checked even after the
    // flux step raised a finding.
    auto checkShape = [&](const FeederRec& r, int16_t partNum) {
        int16_t shape = -1;
        return parts->GetProgPartShapeIdx(partNum, &shape, rec) &&
               PriCheckPairModuleFlux(r.UnitPosID, r.FeederID, shape, rec) &&
               shapes->CheckPairModuleTolerance(shape, rec);
    };
    for (int16_t i = 0; i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (r.SeqCount <= 0) continue;
        // Without a list, the record's own part number is checked. With a list, each listed name
        // is first resolved to a part-number index, and the first failure answers 0 with rec
        // holding its error.
        if (r.AVLDataIndex < 0) {
            if (!checkShape(r, r.PrtNumIndex)) return 0;
            continue;
        }
        int16_t n = 0;
        if (!lists || !lists->GetPartNumDataCnt(r.AVLDataIndex, &n, rec)) return 0;
        for (int j = 0; j < n; ++j) {
            char name[64] = {};
            int16_t partNum = 0;
            if (!lists->GetPartNumData(r.AVLDataIndex, j, name, rec) ||
                !lists->GetAVLPartNumData(r.AVLDataIndex, name, &partNum, rec) || !checkShape(r, partNum))
                return 0;
        }
    }
    return 1;
}
