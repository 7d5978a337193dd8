// Module checks: the report contract they share and the checks of the
// module, head, stage and conveyor combinations.
#include <cstring>

#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "ModuleRevision.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {
// Turns IsInspHeadKindB's int answer into a bool, so the head and revision tests in
// CheckModuleHeadStageCombi read as plain logic.
bool IsInspHeadB(int16_t h) { return IsInspHeadKindB(h) != 0; }
}  // namespace

// Sets code and sub on the record, raises the report with texts as its parameters, then clears the
// record so the next finding starts from an empty one. A null rec is replaced by a local record,
// so callers may pass none. Always returns 1: a finding is reported but is never a reason for the
// check to stop.
int CUnitCoreModuleData::PriReportCode(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec,
                                       uint32_t sub)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrSet(rec, code, sub);
    RaiseErrorReport(rec, ReportParams(texts));
    ErrClear(rec);
    return 1;
}

// Reports the code that is already set on rec (ErrCode and SubErrCode), with the current module
// number as its only text. Returns 0 only when the module number cannot be read; then nothing is
// reported and the calling check stops. Otherwise it returns PriReportCode's 1.
int CUnitCoreModuleData::PriErrorModuleHeadConb(ErrRec* rec)
{
    int n = 0;
    if (!GetCurModuleNum(&n, rec)) {
        ChkTrace("PriErrorModuleHeadConb PrgNG1");
        return 0;
    }
    const std::string number = Fmt("%d", n);
    return PriReportCode(Finding::Carried(rec ? rec->ErrCode : 0), {number.c_str()}, rec, rec ? rec->SubErrCode : 0);
}

// Same steps as PriErrorModuleHeadConb with its own trace text; the head rules with
// Param::ModuleNumberTwin reach it through ReportRule.
int CUnitCoreModuleData::PriErrorModuleW59FConbination(ErrRec* rec)
{
    int n = 0;
    if (!GetCurModuleNum(&n, rec)) {
        ChkTrace("ModuleW59FConbination PrgNG1");
        return 0;
    }
    const std::string number = Fmt("%d", n);
    return PriReportCode(Finding::Carried(rec ? rec->ErrCode : 0), {number.c_str()}, rec, rec ? rec->SubErrCode : 0);
}

// Each check calls this when the job area has no module record: the check is traced as passed and
// returns 1, so a missing record never produces findings.
int CUnitCoreModuleData::PriNoRecordCheck(const char* check)
{
    ChkTraceText(check, 0);
    ChkTrace("  no module record: passed");
    return 1;
}

// PriErrorModuleHeadConb takes the code from the record, so the code is stored first (sub 0). A
// null rec gets a local record, because a null rec would make it carry code 0.
int CUnitCoreModuleData::PriReportModuleNumber(Finding::Code code, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrSet(rec, code, 0);
    return PriErrorModuleHeadConb(rec);
}

// ---- Consistency of the module data ----------------------------------------------

int CUnitCoreModuleData::PriIsHeadTypeNotNoneIfItHasPlaceSeq(ErrRec* rec)
{
    // Precondition: a module record exists. IsOkModuleDataConsistency tests this before calling.
    const ModuleRec* m = Rec();
    const char* zero[] = {"0"};
    if (m->HeadType1 == 0)
        ReportRangeError("PriIsHeadTypeNotNoneIfItHasPlaceSeq", __LINE__, Finding::ModuleHeadType1, 1, zero, rec);
    // Head 2 must be set only when the kind is neither 1 nor 2 and head 1 is not type 6. For
    // example, kind 1 with HeadType2 0 passes. Both findings can be raised for one record, and the
    // result is 1 either way.
    if (m_moduleKind != 1 && m_moduleKind != 2 && m->HeadType2 == 0 && m->HeadType1 != 6)
        ReportRangeError("PriIsHeadTypeNotNoneIfItHasPlaceSeq", __LINE__, Finding::ModuleHeadType2, 1, zero, rec);
    return 1;
}

// Head of headIndex against the nest of position: the fit rule; a failed
// read does not fit.
int CUnitCoreModuleData::PriHeadFitsNest(int headIndex, int position)
{
    const ModuleRec* m = Rec();
    // The nest is another unit of the same job area. Head index 0 pairs with HeadType1 and any
    // other index pairs with HeadType2, against the head type that the nest serves at position.
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    int16_t served = 0;
    ErrRec e;
    // A missing record or nest unit, or a failed read, counts as no fit, so the caller reports a
    // mismatch.
    if (!m || !nest || !nest->GetProgHeadType(position, &served, &e)) return 0;
    return IsHeadTypeMatch(headIndex, headIndex == 0 ? m->HeadType1 : m->HeadType2, served);
}

int CUnitCoreModuleData::PriIsNestMatchForHeadType(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    static constexpr const char* kStep = "PriIsNestMatchForHeadType";
    // Every mismatch becomes a ModuleNozzleChangerHead range error that names the nest and the
    // head type's model text.
    auto report = [&](const char* nest, int16_t head) {
        const std::string h = HeadText(head);
        const char* args[] = {nest, h.c_str()};
        ReportRangeError(kStep, __LINE__, Finding::ModuleNozzleChangerHead, 2, args, rec);
    };
    if (!PriHeadFitsNest(0, 0)) report(m->Nest1, m->HeadType1);
    // For kinds 1 and 2 only head 1 is checked; the remaining rules concern head 2 and its nest.
    if (m_moduleKind == 1 || m_moduleKind == 2) return 1;
    if (!PriHeadFitsNest(1, 1)) report(m->Nest2, m->HeadType2);
    const bool nest1Q = StrCmpNoCase(m->Nest1, "VQ46K") == 0, nest2X = StrCmpNoCase(m->Nest2, "VX46K") == 0;
    const bool nest2Q = StrCmpNoCase(m->Nest2, "VQ46K") == 0, nest1X = StrCmpNoCase(m->Nest1, "VX46K") == 0;
    // A type-5 head 1 is a finding when nest 1 is VQ46K. Otherwise, when head 2 is set to a type
    // other than 101 or 201 and nest 2 is VX46K, nest 2 is reported with head 1's type. Names are
    // compared without regard to case.
    if (m->HeadType1 == 5) {
        const int16_t h2 = m->HeadType2;
        if (nest1Q)
            report(m->Nest1, m->HeadType1);
        else if (h2 != 0 && h2 != 101 && h2 != 201 && nest2X)
            report(m->Nest2, m->HeadType1);
    }
    // A type-5 head 2 is a finding when nest 2 is VQ46K or nest 1 is VX46K; the report names nest
    // 2 if it is the VQ46K one, else nest 1.
    if (m->HeadType2 == 5 && (nest2Q || nest1X)) report(nest2Q ? m->Nest2 : m->Nest1, m->HeadType2);
    return 1;
}

int CUnitCoreModuleData::PriCheckInnerPalletHeight(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    // Only a positive inner pallet height is checked. Each of the four conflicts is reported on
    // its own, and the result is always 1.
    if (!(m->InnerPalletHeight > 0)) return 1;
    if (m->UseAutoBackupPin == 1) PriReportCode(Finding::ModulePalletAutoBackupPin, {}, rec);
    if (m->PairedModuleProduction == 1) PriReportCode(Finding::ModulePalletPaired, {}, rec);
    if (IsModuleRev0or1(m->ModuleRevision)) {
        const std::string model = ModuleText(m_moduleKind, m->ModuleRevision);
        PriReportCode(Finding::ModuleCustomPallet, {model.c_str()}, rec);
    }
    if (m->PnlClampTorque == 1) PriReportCode(Finding::ModuleCustomPalletTorque, {}, rec);
    return 1;
}

int CUnitCoreModuleData::PriCheck1_5inchSupport(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (m->Supports1_5inchParts != 1) return 1;
    // Support for 1.5-inch parts needs a kind-2 module of revision 5 to 8, and head 1 of type 4,
    // 6, 8 or 17. A record that fails both gets two findings. Example: kind 2, revision 7, head 5
    // gives only CapHeadType15Inch.
    if (!(m_moduleKind == 2 && m->ModuleRevision >= 5 && m->ModuleRevision <= 8)) {
        const std::string model = ModuleText(m_moduleKind, m->ModuleRevision);
        PriReportCode(Finding::CapModuleType15Inch, {model.c_str()}, rec);
    }
    const int16_t h = m->HeadType1;
    if (h != 4 && h != 6 && h != 8 && h != 17) {
        const std::string head = HeadText(h);
        PriReportCode(Finding::CapHeadType15Inch, {head.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreModuleData::IsOkModuleDataConsistency(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("IsOkModuleDataConsistency");
    // The sub-checks run in a fixed order, and a 0 would stop the rest. Each of them returns 1, so
    // all of them run and report on their own.
    if (!PriIsHeadTypeNotNoneIfItHasPlaceSeq(rec)) return 0;
    if (!PriIsNestMatchForHeadType(rec)) return 0;
    // Only heads 20 and 25 bring in the nest unit's socket-type check. Its result does not change
    // the return value, and the step is skipped when there is no nest unit.
    if (m->HeadType1 == 20 || m->HeadType1 == 25)
        if (CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea)) nest->CheckNozzleSocketType(rec);
    if (!PriCheckInnerPalletHeight(rec)) return 0;
    return PriCheck1_5inchSupport(rec);
}

// ---- Heads, stages and conveyors ---------------------------------------------------

namespace {

// Turns a table rule's Param into one report; the reporting members arrive as member pointers and
// are called on unit. ModuleNumber and ModuleNumberTwin store the code in rec first, because those
// members read it back from there. ModuleModel passes the module text of kind and revision.
// HeadModelAsP3 puts head 1's model in the third parameter slot and leaves the first two null. A 0
// result means the module number could not be read.
int ReportRule(CUnitCoreModuleData& unit, Finding::Code code, Param param, int kind, const ModuleRec& m, ErrRec* rec,
               int (CUnitCoreModuleData::*number)(ErrRec*), int (CUnitCoreModuleData::*twin)(ErrRec*),
               int (CUnitCoreModuleData::*report)(Finding::Code, std::initializer_list<const char*>, ErrRec*, uint32_t))
{
    switch (param) {
    case Param::ModuleNumber:
    case Param::ModuleNumberTwin:
        ErrSet(rec, code, 0);
        return (unit.*(param == Param::ModuleNumber ? number : twin))(rec);
    case Param::ModuleModel: {
        const std::string model = ModuleText(kind, m.ModuleRevision);
        return (unit.*report)(code, {model.c_str()}, rec, 0);
    }
    case Param::HeadModelAsP3: {
        const std::string head = HeadText(m.HeadType1);
        return (unit.*report)(code, {nullptr, nullptr, head.c_str()}, rec, 0);
    }
    }
    // Reached for no listed Param value; the rule passes.
    return 1;
}

}  // namespace

int CUnitCoreModuleData::CheckModuleHeadType(ErrRec* rec)
{
    ErrRec spare;
    // ReportRule calls ErrSet on rec directly, so a null rec is replaced here.
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckModuleHeadType");
    const int16_t h1 = m->HeadType1, h2 = m->HeadType2, r = m->ModuleRevision;
    // For this kind a head rule matches on either head; for every other kind only head 1 counts.
    const bool other = m_moduleKind == MODULE_KIND_OTHER_LINE;
    auto report = [&](Finding::Code code, Param param) {
        return ReportRule(*this, code, param, m_moduleKind, *m, rec, &CUnitCoreModuleData::PriErrorModuleHeadConb,
                          &CUnitCoreModuleData::PriErrorModuleW59FConbination, &CUnitCoreModuleData::PriReportCode);
    };
    for (int i = 0; i < kHeadRuleCount; ++i) {
        const HeadRule& rule = kHeadRules[i];
        // A head rule fires when the kind matches, the head is listed, and RevIn differs from
        // revNotIn. Example: rule C for kind 2, head 20, revs R5to8, revNotIn true. Revision 3
        // gives RevIn false, which differs from true, so it is reported. Revision 6 gives true,
        // equal to true, so it is skipped. Several rules can fire for one record.
        if (!KindsMatch(rule.kinds, m_moduleKind)) continue;
        const bool head = rule.heads.Has(h1) || (other && rule.heads.Has(h2));
        if (!head || RevIn(rule.revs, r) == rule.revNotIn) continue;
        if (!report(rule.code, rule.param)) return 0;
    }
    // Only rows of the revision's group apply, then their kind and further revision test. Example:
    // revision 8 with head 15 and OperationType 2 gives in false; headNotIn is true, so
    // ModuleHeadTypeModuleType is reported. With OperationType 1 it passes.
    const RevGroup group = RevGroupOf(r);
    for (int i = 0; i < kRevisionRuleCount; ++i) {
        const RevisionRule& rule = kRevisionRules[i];
        if (rule.group != group || !KindsMatch(rule.kinds, m_moduleKind) || !RevIn(rule.revs, r)) continue;
        bool in = rule.heads.Has(h1);
        if (rule.passNeedsOperationType1) in = in && m->OperationType == 1;
        if (in == rule.headNotIn) continue;
        if (!report(rule.code, rule.param)) return 0;
    }
    return 1;
}

int CUnitCoreModuleData::CheckModuleHeadStageCombi(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckModuleHeadStageCombi");
    const int16_t h = m->HeadType1;
    const bool rev49 = IsModuleKind49(m->ModuleRevision) != 0;
    // For kinds 1 and 2, a kind-B inspection head needs a revision that IsModuleKind49 accepts,
    // and such a revision takes only head 15 or a kind-B inspection head. Example: head 15 passes
    // either way.
    if ((m_moduleKind == 1 || m_moduleKind == 2) &&
        ((IsInspHeadB(h) && !rev49) || (h != 15 && !IsInspHeadB(h) && rev49)))
        if (!PriReportModuleNumber(Finding::ModuleHeadTypeModuleType, rec)) return 0;
    // Stage rules apply to every kind, but only on revisions that IsModuleKind49 accepts. Stage
    // type 0 or 2 is accepted, and with a kind-B inspection head only stage 0.
    if (!rev49) return 1;
    if (m->StageType1 != 0 && m->StageType1 != 2)
        if (!PriReportModuleNumber(Finding::ModuleStageTypeModuleType, rec)) return 0;
    if (m->StageType1 != 0 && IsInspHeadB(h))
        if (!PriReportModuleNumber(Finding::ModuleStageTypeOnlyNone, rec)) return 0;
    return 1;
}

int CUnitCoreModuleData::CheckStageTypeForModule(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckStageTypeForModule");
    // Only kind 2 is checked. Stage 5 is refused on revisions that IsModuleRev4or6 or
    // IsModuleRev5to8or49 accepts; stage 20 is accepted only on revisions the latter accepts.
    if (m_moduleKind != 2) return 1;
    const int16_t r = m->ModuleRevision;
    const bool wide = IsModuleRev5to8or49(r) != 0;
    if ((m->StageType1 == 5 && (IsModuleRev4or6(r) || wide)) || (m->StageType1 == 20 && !wide))
        return PriReportModuleNumber(Finding::ModuleDeviceNotSupported, rec);
    return 1;
}

int CUnitCoreModuleData::CheckConveyorTypeHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckConveyorTypeHead");
    // Head 21 with conveyor type 2 is reported with the module and conveyor texts. The check
    // always returns 1.
    if (m->HeadType1 == 21 && m->ConveyorType == 2) {
        const std::string model = ModuleText(m_moduleKind, m->ModuleRevision);
        const std::string conveyor = CodeText<GetConveyorText>(m->ConveyorType);
        PriReportCode(Finding::CapZ73bHeadConveyor, {model.c_str(), conveyor.c_str()}, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckConveyorModeHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckConveyorModeHead");
    // Head 21 with conveyor mode 3 is reported with the head text and "Triple". The result is 1
    // either way.
    if (m->HeadType1 == 21 && m->ConveyorMode == 3) {
        const std::string head = HeadText(m->HeadType1);
        PriReportCode(Finding::CapZ73bHeadTriple, {head.c_str(), "Triple"}, rec);
    }
    return 1;
}
