// The part-data blocks of a downloaded job read again: a changed shape or
// package in place, a changed part number with the links between part
// numbers, shapes and packages repaired and its vision data renewed.
//
// Shapes and packages share one walk; LinkFamily says what differs.
#include <string>

#include "CCooCoreCrePartData.h"
#include "CCooCoreProdProg.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
#include "ChkTrace.h"
#include "CreatorPartShapes.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

// The part numbers' links to one kind of record (shapes or packages).
struct LinkFamily {
    const char* record;  // "Shape" or "Package", for the operation names
    Finding::Code emptyCode;  // an empty name met, or no free record
    bool vision;         // the vision data follow the shape
    // Reads the record name that part number n gives for this family.
    int (*nameOfPart)(CUnitCorePartNum&, int n, char* out, ErrRec*);
    // Reads and writes the record index that part number n is linked to.
    int (*indexOfPart)(CUnitCorePartNum&, int n, int16_t* out, ErrRec*);
    int (*setIndexOfPart)(CUnitCorePartNum&, int n, int index, ErrRec*);
    // The number of records in use. It bounds the name search, and distinct - 1 is the last
    // record.
    int (*distinct)(CUnitCorePartNum&, int16_t* out, ErrRec*);
    int (*recount)(CUnitCorePartNum&, ErrRec*);
    int (*recordName)(int unit, int16_t index, char* out, ErrRec*);
    // Gives the record index for a name under the trace handle. PriSetLinkOneDt then links the
    // part number to that index.
    int (*findOrAdd)(int unit, int16_t trace, const char* name, int16_t* index, ErrRec*);
    int (*overwrite)(int unit, int16_t index, const char* name, ErrRec*);
    // Called with the last record as from and the freed index as to; clear then empties the last
    // record.
    int (*move)(int unit, int16_t from, int16_t to, ErrRec*);
    int (*clear)(int unit, int16_t index, ErrRec*);
    const char* searchBeforeOk;
    const char* exchangeTrace;
    const char* sameTrace;
    const char* noSameTrace;
    const char* noFreeTrace;
    const char* refTrace;
    const char* oneTrace;
    const char* totalTrace;
};

namespace {

using C = CCooCoreCrePartData;
// Buffer size for every part number and record name read here.
constexpr int kName = 64;

// Shapes carry vision data, so each vision step in the shared walk runs for them. An empty name or
// no free record sets ShapeNullData.
const LinkFamily kShapes = {
    "Shape", Finding::ShapeNullData, true,
    [](CUnitCorePartNum& p, int n, char* out, ErrRec* e) { return p.GetProgShapName(n, out, e); },
    [](CUnitCorePartNum& p, int n, int16_t* out, ErrRec* e) { return p.GetProgPartShapeIdx(n, out, e); },
    [](CUnitCorePartNum& p, int n, int i, ErrRec* e) { return p.SetProgPartShapeIdx(n, i, e); },
    [](CUnitCorePartNum& p, int16_t* out, ErrRec* e) { return p.GetProgTotalPartShape(out, e); },
    [](CUnitCorePartNum& p, ErrRec* e) { return p.ReCalculationPartShape(e); },
    [](int u, int16_t i, char* out, ErrRec* e) { return CUnitCorePartShape::GetInstance(u)->GetProgShapeName(i, out, e); },
    [](int u, int16_t t, const char* name, int16_t* i, ErrRec* e) {
        return CUnitCorePartShape::GetInstance(u)->SetPartShapeName(t, name, i, e);
    },
    [](int u, int16_t i, const char* name, ErrRec* e) {
        return CUnitCorePartShape::GetInstance(u)->PartShapeNameOverWrite(i, name, e);
    },
    [](int u, int16_t from, int16_t to, ErrRec* e) {
        return CUnitCorePartShape::GetInstance(u)->ExchangePartShapeData(from, to, e);
    },
    [](int u, int16_t i, ErrRec* e) { return CUnitCorePartShape::GetInstance(u)->ClearPartShapeData(i, e); },
    "PriSearchBeforePartShape OK", "ExchangePartShapeIndex", "UpdatePartShapeSamePtShpName",
    "UpdatePartShapeNoSamePtShpName", "NoSamePtShpName PrgNG7", "UpdateRefPartShapeDt", "PriSetPartShapeOneDt",
    "B TotalPartShape :[%d]",
};

// Packages skip every vision step. Their empty-name or no-free-record code is PackageBadParam.
const LinkFamily kPackages = {
    "Package", Finding::PackageBadParam, false,
    [](CUnitCorePartNum& p, int n, char* out, ErrRec* e) { return p.GetProgPackageName(n, out, e); },
    [](CUnitCorePartNum& p, int n, int16_t* out, ErrRec* e) { return p.GetProgPartPackageIdx(n, out, e); },
    [](CUnitCorePartNum& p, int n, int i, ErrRec* e) { return p.SetProgPartPackageIdx(n, i, e); },
    [](CUnitCorePartNum& p, int16_t* out, ErrRec* e) { return p.GetProgTotalPartPackage(out, e); },
    [](CUnitCorePartNum& p, ErrRec* e) { return p.ReCalculationPartPackage(e); },
    [](int u, int16_t i, char* out, ErrRec* e) {
        return CUnitCorePartPackage::GetInstance(u)->GetProgPackageName(i, out, e);
    },
    [](int u, int16_t t, const char* name, int16_t* i, ErrRec* e) {
        return CUnitCorePartPackage::GetInstance(u)->SetPartPackName(t, name, i, e);
    },
    [](int u, int16_t i, const char* name, ErrRec* e) {
        return CUnitCorePartPackage::GetInstance(u)->PartPackageNameOverwrite(i, name, e);
    },
    [](int u, int16_t from, int16_t to, ErrRec* e) {
        return CUnitCorePartPackage::GetInstance(u)->ExchangePartPackageData(from, to, e);
    },
    [](int u, int16_t i, ErrRec* e) { return CUnitCorePartPackage::GetInstance(u)->ClearPartPackageData(i, e); },
    "PriSearchBeforePartPackage OK", "ExchangePartPackageIndex", "UpdatePartPackageSamePtPckName",
    "UpdatePartPackageNoSamePtPckNa", "NoSamePtPckName PrgNG4", "UpdateRefPartPackageDt", "PriSetPartPackageOneDt",
    "B TotalPartPackage :[%d]",
};

int EmptyName(const LinkFamily& f, ErrRec* rec)
{
    // Sets the family's code and returns 0 so a caller can fail in one statement.
    ErrSet(rec, f.emptyCode, 0);
    return 0;
}

}  // namespace

// ---- Entries ------------------------------------------------------------------------------------

const char* CCooCoreCrePartData::PriShapeOverride() const
{
    uint32_t kind = 0;
    ErrRec e;
    // Module kind 6 or 7 selects the ORB override key. Any other kind, or no existing program
    // (kind stays 0), selects the ZEP key.
    if (CCooCoreProdProg* prog = CCooCoreProdProg::Existing(m_index)) prog->PriModuleKind(&kind, &e);
    return kind == 6 || kind == 7 ? "PARTSHAPE.OVERRIDE_ORB" : "PARTSHAPE.OVERRIDE_ZEP";
}

int CCooCoreCrePartData::UpdatePartShapeData(int32_t job, int16_t shape, const JobBlockItem& block, ErrRec* rec)
{
    // A non-zero number2 refuses the update with 0 and leaves rec untouched.
    if (block.number2 != 0) return 0;
    char name[kName] = {};
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!shapes || !shapes->GetProgShapeName(shape, name, rec)) return 0;
    // The final 1, unlike the 0 that PriReadLinkRecord passes, reads the shape together with its
    // vision data.
    return PriSetPrtShpDt2(*this, job, shape, PriShapeOverride(), name, rec, 1);
}

int CCooCoreCrePartData::UpdatePartPackageData(int32_t job, int16_t package, const JobBlockItem& block, ErrRec* rec)
{
    if (block.number2 != 0) return 0;
    char name[kName] = {};
    // A missing package unit or failed name read ends with 0.
    if (!m_package || !m_package->GetProgPackageName(package, name, rec)) return 0;
    return PriSetPrtPckDt3(job, package, name, rec);
}

int CCooCoreCrePartData::UpdatePartNumData(int32_t job, int16_t part, const JobBlockItem& block, ErrRec* rec)
{
    if (block.number2 != 0) return 0;
    return PriUpdatePartNumRelat(job, part, rec);
}

int CCooCoreCrePartData::PriUpdatePartNumRelat(int32_t job, int16_t part, ErrRec* rec)
{
    // The part number's own record is read first, then its shape link, then its package link. The
    // first failure stops the chain, so later families stay unchanged.
    if (!PriSetPrtNumOneDt(job, part, rec)) {
        ChkTrace("PriUpdatePartNumRelat PrgNG1");
        return 0;
    }
    if (!PriUpdateLinks(kShapes, job, part, rec)) {
        ChkTrace("PriUpdatePartNumRelat PrgNG2");
        return 0;
    }
    if (!PriUpdateLinks(kPackages, job, part, rec)) {
        ChkTrace("PriUpdatePartNumRelat PrgNG3");
        return 0;
    }
    return 1;
}

// ---- The links -----------------------------------------------------------------------------------

// Whether the part number's (new) name is the name of a record in use.
int CCooCoreCrePartData::PriSearchLink(const LinkFamily& f, int16_t part, int* found, ErrRec* rec)
{
    *found = 0;
    char name[kName] = {};
    int16_t distinct = 0;
    // Only the first distinct records are searched. An empty stored name met before a match fails
    // with the family's code.
    if (!f.nameOfPart(*m_partNum, part, name, rec) || !f.distinct(*m_partNum, &distinct, rec)) return 0;
    if (!*name) return EmptyName(f, rec);
    for (int16_t i = 0; i < distinct; ++i) {
        char stored[kName] = {};
        if (!f.recordName(m_index, i, stored, rec)) return 0;
        if (!*stored) return EmptyName(f, rec);
        // Names match case-insensitively, so "R0603" and "r0603" name the same record.
        if (StrCmpNoCase(name, stored) == 0) {
            *found = 1;
            return 1;
        }
    }
    return 1;
}

// Whether the part number still names the record at its index.
int CCooCoreCrePartData::PriCompareLink(const LinkFamily& f, int16_t part, int* same, ErrRec* rec)
{
    *same = 0;
    char name[kName] = {}, stored[kName] = {};
    int16_t index = -1;
    if (!f.nameOfPart(*m_partNum, part, name, rec) || !f.indexOfPart(*m_partNum, part, &index, rec) ||
        !f.recordName(m_index, index, stored, rec))
        return 0;
    // Either name being empty is an error, not a mismatch.
    if (!*name || !*stored) return EmptyName(f, rec);
    *same = StrCmpNoCase(name, stored) == 0 ? 1 : 0;
    return 1;
}

// Whether another part number holds the same record index.
int CCooCoreCrePartData::PriCompareLinkIndex(const LinkFamily& f, int16_t part, int* shared, ErrRec* rec)
{
    *shared = 0;
    // A negative count means the count failed.
    const int n = CountAllPartNum(rec);
    int16_t index = -1;
    if (n < 0 || !f.indexOfPart(*m_partNum, part, &index, rec)) return 0;
    for (int16_t i = 0; i < n; ++i) {
        if (i == part) continue;
        int16_t other = -1;
        if (!f.indexOfPart(*m_partNum, i, &other, rec)) return 0;
        if (other == index) {
            *shared = 1;
            return 1;
        }
    }
    return 1;
}

// Whether another part number names the record at this part number's index.
int CCooCoreCrePartData::PriSearchBeforeLink(const LinkFamily& f, int16_t part, int* used, ErrRec* rec)
{
    *used = 0;
    int16_t index = -1, total = 0;
    char stored[kName] = {};
    // Uses GetProgTotalPartNum for the count, unlike the CountAllPartNum that the other loops use.
    // Any other part number with an empty name ends the search with the family's code.
    if (!f.indexOfPart(*m_partNum, part, &index, rec) || !f.recordName(m_index, index, stored, rec) ||
        !m_partNum->GetProgTotalPartNum(&total, rec))
        return 0;
    if (!*stored) return EmptyName(f, rec);
    for (int16_t i = 0; i < total; ++i) {
        if (i == part) continue;
        char name[kName] = {};
        if (!f.nameOfPart(*m_partNum, i, name, rec)) return 0;
        if (!*name) return EmptyName(f, rec);
        if (StrCmpNoCase(name, stored) == 0) {
            ChkTraceInt(f.searchBeforeOk, i);
            *used = 1;
            return 1;
        }
    }
    return 1;
}

// Frees the part number's record: the last record in use takes its place.
int CCooCoreCrePartData::PriExchangeLinkIndex(const LinkFamily& f, int16_t part, ErrRec* rec)
{
    ChkTraceInt(f.exchangeTrace, part);
    // For shapes, the part number's vision data ID is released before its record is freed.
    if (f.vision) m_partNum->ReleaseVaPartDataID(part);
    int16_t old = -1, distinct = 0;
    if (!f.indexOfPart(*m_partNum, part, &old, rec) || !f.distinct(*m_partNum, &distinct, rec)) return 0;
    const int16_t last = static_cast<int16_t>(distinct - 1);
    // The last record, at distinct - 1, is moved into the freed index and cleared, then the count
    // is recalculated. For example, with 5 records and old index 1, record 4 moves to 1.
    if (!f.move(m_index, last, old, rec) || !f.clear(m_index, last, rec) || !f.recount(*m_partNum, rec)) return 0;
    const int n = CountAllPartNum(rec);
    // Other part numbers that pointed at the moved record are repointed to its new index. The part
    // itself is skipped because it is relinked next.
    for (int16_t i = 0; i < n; ++i) {
        if (i == part) continue;
        int16_t index = -1;
        if (!f.indexOfPart(*m_partNum, i, &index, rec)) return 0;
        if (index == last && !f.setIndexOfPart(*m_partNum, i, old, rec)) return 0;
    }
    return 1;
}

// Reads the record of index again (shapes without their vision data).
int CCooCoreCrePartData::PriReadLinkRecord(const LinkFamily& f, int32_t job, int16_t index, const char* name,
                                           ErrRec* rec)
{
    if (f.vision) return PriSetPrtShpDt2(*this, job, index, PriShapeOverride(), name, rec, 0);
    return PriSetPrtPckDt3(job, index, name, rec);
}

int CCooCoreCrePartData::PriUpdateRefLink(const LinkFamily& f, int32_t job, int16_t part, bool rename, ErrRec* rec)
{
    ChkTraceInt(f.refTrace, part);
    char name[kName] = {};
    int16_t index = -1;
    if (!f.nameOfPart(*m_partNum, part, name, rec) || !f.indexOfPart(*m_partNum, part, &index, rec)) return 0;
    // rename is set only when no other part number uses the record. The record's name is then
    // overwritten in place with the part number's new name.
    if (rename && !f.overwrite(m_index, index, name, rec)) return 0;
    PriReadLinkRecord(f, job, index, name, rec);
    return 1;
}

int CCooCoreCrePartData::PriSetLinkOneDt(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec)
{
    ChkTrace(f.oneTrace);
    char name[kName] = {};
    int16_t index = -1;
    // Links the part number to the record that carries its name.
    if (!f.nameOfPart(*m_partNum, part, name, rec) || !f.findOrAdd(m_index, m_traceHandle, name, &index, rec) ||
        !f.setIndexOfPart(*m_partNum, part, index, rec))
        return 0;
    PriReadLinkRecord(f, job, index, name, rec);
    int16_t distinct = 0;
    // The record count is read only for the trace, with a local error record.
    ErrRec e;
    f.distinct(*m_partNum, &distinct, &e);
    ChkTraceF(f.totalTrace, distinct);
    return 1;
}

int CCooCoreCrePartData::PriUpdateLinks(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec)
{
    int found = 0;
    if (!PriSearchLink(f, part, &found, rec)) return 0;
    // A record already bearing the new name leads to the same-name path; otherwise the
    // no-same-name path runs.
    return found ? PriUpdateSameName(f, job, part, rec) : PriUpdateNoSameName(f, job, part, rec);
}

int CCooCoreCrePartData::PriUpdateSameName(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec)
{
    ChkTraceInt(f.sameTrace, part);
    int same = 0;
    if (!PriCompareLink(f, part, &same, rec)) return 0;
    // If the part still points at that record, the record is just read again.
    if (same) {
        if (f.vision) ChkTrace("DynAVL:SamePart");
        if (!PriUpdateRefLink(f, job, part, false, rec)) return 0;
    } else {
        if (f.vision) ChkTrace("DynAVL:NotSamePart");
        int shared = 0;
        // If no other part number shares the old index, that record is freed by moving the last
        // record into it before relinking.
        PriCompareLinkIndex(f, part, &shared, rec);
        if (!shared) PriExchangeLinkIndex(f, part, rec);
        if (!PriSetLinkOneDt(f, job, part, rec)) return 0;
        if (f.vision && !PriVaUpdatePartData(part, rec)) return 0;
    }
    // For shapes, every successful path ends by setting the part number's vision data.
    return f.vision ? PriVaSetPartData(job, part, rec) : 1;
}

int CCooCoreCrePartData::PriUpdateNoSameName(const LinkFamily& f, int32_t job, int16_t part, ErrRec* rec)
{
    ChkTraceInt(f.noSameTrace, part);
    int used = 0;
    // used means another part number still names the old record, so this part number needs a
    // record of its own.
    PriSearchBeforeLink(f, part, &used, rec);
    if (used) {
        if (f.vision) ChkTrace("DynAVL:UsePart");
        int16_t distinct = 0;
        const int n = CountAllPartNum(rec);
        if (!f.distinct(*m_partNum, &distinct, rec)) return 0;
        // A new record needs fewer records in use than part numbers. For example, 10 part numbers
        // over 10 distinct records leave none free, and the update fails with the family's code.
        if (n <= distinct) {
            ErrSet(rec, f.emptyCode, 0);
            ChkTrace(f.noFreeTrace);
            return 0;
        }
        // A record of its own for the part number.
        if (f.vision) m_partNum->ClearVaPartDataID(part);
        if (!PriSetLinkOneDt(f, job, part, rec) || !f.recount(*m_partNum, rec)) return 0;
    } else {
        if (f.vision) {
            ChkTrace("DynAVL:NotUsePart");
            m_partNum->ReleaseVaPartDataID(part);
        }
        // Otherwise the part number's record is renamed in place and read again.
        if (!PriUpdateRefLink(f, job, part, true, rec)) return 0;
    }
    return f.vision ? PriVaSetPartData(job, part, rec) : 1;
}

// ---- The part number itself and its vision data ------------------------------------------------------

int CCooCoreCrePartData::PriVaUpdatePartData(int16_t part, ErrRec* rec)
{
    int16_t shape = -1;
    // Returns 0 only when a shape index read fails or the part count is negative.
    if (!m_partNum->GetProgPartShapeIdx(part, &shape, rec)) return 0;
    const int n = CountAllPartNum(rec);
    if (n < 0) return 0;
    for (int16_t i = 0; i < n; ++i) {
        if (i == part) continue;
        int16_t other = -1;
        if (!m_partNum->GetProgPartShapeIdx(i, &other, rec)) return 0;
        if (other == shape) break;
    }
    return 1;
}

int CCooCoreCrePartData::PriVaSetPartData(int32_t job, int16_t part, ErrRec* rec)
{
    CCooCoreProdProg* prog = CCooCoreProdProg::Existing(m_index);
    if (!prog) return 0;
    // Both vision updates must succeed. The second is not called if the first fails.
    return prog->VaSetPartData2(job, part, rec) && prog->VaSetPartData_OFC(job, part, rec) ? 1 : 0;
}
