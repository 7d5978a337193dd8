/*
 * Holds one PartNumRec per part number of the program, in records taken from the unit's program
 * area. The part-data creator fills them in order: AllocPartNumMono sizes the array,
 * SetPartNumName gives each name a slot, and SetPartNumData reads the PROPERTY and INFORMATION
 * item sections into the slot through two item tables. CalculationPartNum then counts the distinct
 * shape and package names. The vision setters store camera values into a slot, and the guarded
 * getters read them back. ClearAllPartNum forgets the records and zeroes the count and both
 * totals, so every later call sees an empty unit until the next allocation.
 */
#include "CUnitCorePartNum.h"

#include <cstring>
#include <string>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "PartGuard.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using P = PartNumRec;
using Unit = CUnitCorePartNum;
constexpr EmptyItem kMissing = EmptyItem::Missing;
constexpr EmptyItem kZero = EmptyItem::Store;
// The three finding codes that PriGuard hands to PartGetterGuard for the getters' checks.
constexpr PartGuardCodes kGuard{Finding::PartNumBadParam, Finding::PartNumNoData, Finding::PartNumBadIndex};

}  // namespace

// ---- Items ----------------------------------------------------------------------------

const ItemTable<P, Unit>& CUnitCorePartNum::PropertyItems()
{
    // Each row binds an item id and name of the PROPERTY section to a text field of the record,
    // with a length gate of 0 to 60 and the finding code to report. USERFIELD1 sets no gate and no
    // code.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "SHAPE", .setter = "PriSetShapName", .field = ItemText<&P::ShapeName>(), .empty = kMissing,
         .gate = ItemLength(0, 60), .code = Finding::PartNumPartShape},
        {.id = 2, .name = "PACKAGE", .setter = "PriSetPackageName", .field = ItemText<&P::PackageName>(),
         .empty = kMissing, .gate = ItemLength(0, 60), .code = Finding::PartNumPackageName},
        {.id = 3, .name = "USERFIELD1", .setter = "PriSetUserField1", .field = ItemText<&P::UserField1>()},
    };
    // The section path here is the one PriReadSection reads. PriItemParams builds the parameters
    // of every finding this table reports.
    static const ItemTable<P, Unit> kTable{"PARTNO.PROPERTY", kRows, Finding::PartNumBadParam, &Unit::PriItemParams};
    return kTable;
}

const ItemTable<P, Unit>& CUnitCorePartNum::InformationItems()
{
    // The three rows that name an own setter (PartComment, TapeGuideStyle, LCRCheckElectrodeType)
    // are written by the methods below. PartComment's row names no field, so PriSetPartComment is
    // where its text is stored.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "PMAPP", .setter = "PriSetPolarized", .field = &P::Polarized, .empty = EmptyItem::Judge,
         .gate = ItemFirstChar("12"), .code = Finding::PartNumPolarized},
        {.id = 2, .name = "PMADC", .setter = "PriSetDirection", .field = &P::Direction, .empty = kZero,
         .gate = ItemPlainRange(0, 7), .code = Finding::PartNumDirection},
        {.id = 3, .name = "PMABAR", .setter = "PriSetBarcodeLabel", .field = ItemText<&P::BarcodeLabel>(),
         .gate = ItemLength(0, 60), .code = Finding::PartNumBarcodeLabel},
        {.id = 4, .name = "PartComment", .setter = "PriSetPartComment", .gate = ItemLength(0, 60), .code = Finding::PartNumComment,
         .own = &Unit::PriSetPartComment},
        {.id = 5, .name = "UpSideDownChk", .setter = "PriSetUpsideDownCheck", .field = &P::UpsideDownCheck,
         .empty = kZero, .gate = ItemFirstChar("01"), .code = Finding::PartNumUpsideDownCheck},
        {.id = 6, .name = "Bottom2DCode", .setter = "PriSetBotto2DCode", .field = ItemText<&P::Bottom2DCode>()},
        {.id = 7, .name = "SeparateAndReject", .setter = "PriSetSeparateAndReject", .field = &P::SeparateAndReject,
         .empty = kZero, .gate = ItemFirstChar("01"), .code = Finding::PartNumSeparateAndReject},
        {.id = 8, .name = "LCRCheck", .setter = "PriSetLCRCheck", .field = &P::LCRCheck, .empty = kZero,
         .gate = ItemFirstChar("01"), .code = Finding::PartNumLcrCheck},
        {.id = 9, .name = "LCRCheckDir", .setter = "PriSetLCRCheckDirection", .field = &P::LCRCheckDir,
         .empty = kZero, .gate = ItemFirstChar("0123"), .code = Finding::PartNumLcrDirection},
        {.id = 10, .name = "LCRCheckType", .setter = "PriSetLCRCheckType", .field = &P::LCRCheckType, .empty = kZero,
         .gate = ItemFirstChar("012"), .code = Finding::PartNumLcrType},
        {.id = 11, .name = "LCRCheckNominalValue", .setter = "PriSetLCRCheckNominalValue",
         .field = &P::LCRCheckNominalValue, .empty = kZero, .gate = ItemRange(0, 9999.9999), .code = Finding::PartNumLcrNominalValue,
         .storeFirst = true},
        {.id = 12, .name = "LCRCheckNominalValueUnit", .setter = "PriSetLCRCheckNominalValueUnit",
         .field = &P::LCRCheckNominalValueUnit, .empty = kZero, .gate = ItemRange(-12, 6), .code = Finding::PartNumLcrNominalUnit,
         .storeFirst = true},
        {.id = 13, .name = "LCRCheckTolerance", .setter = "PriSetLCRCheckTolerance", .field = &P::LCRCheckTolerance,
         .empty = kZero, .gate = ItemRange(0, 50), .code = Finding::PartNumLcrTolerance, .storeFirst = true},
        {.id = 14, .name = "LCRCheckFrequency", .setter = "PriSetLCRCheckFrequency", .field = &P::LCRCheckFrequency,
         .empty = kZero, .gate = ItemRange(0, 9999.9999), .code = Finding::PartNumLcrFrequency, .storeFirst = true},
        {.id = 15, .name = "LCRCheckFrequencyUnit", .setter = "PriSetLCRCheckFrequencyUnit",
         .field = &P::LCRCheckFrequencyUnit, .empty = kZero, .gate = ItemRange(0, 3), .code = Finding::PartNumLcrFrequencyUnit,
         .storeFirst = true},
        {.id = 16, .name = "TapeGuideStyle", .setter = "PriSetTapeGuideStyle", .field = &P::TapeGuideStyle,
         .init = -1, .empty = kZero, .emptyValue = -1, .gate = ItemPlainRange(-1, 4), .code = Finding::PartNumTapeGuideStyle,
         .own = &Unit::PriSetTapeGuideStyle},
        {.id = 17, .name = "UseTVRStand", .setter = "PriSetUseTVRStand", .field = &P::UseTVRStand, .empty = kZero,
         .gate = ItemFirstChar("01"), .code = Finding::PartNumUseTvrStand},
        {.id = 18, .name = "LCRCheckCurrent", .setter = "PriSetLCRCheckCurrent", .field = &P::LCRCheckCurrent,
         .empty = kZero, .emptyValue = 1.0, .gate = ItemRange(0.01, 50), .code = Finding::PartNumLcrCheckCurrent, .storeFirst = true},
        {.id = 19, .name = "LCRCheckElectrodeType", .setter = "PriSetLCRCheckElectrodeType",
         .field = &P::LCRCheckElectrodeType, .empty = kZero, .gate = ItemFirstChar("01"), .code = Finding::PartNumLcrElectrodeType,
         .own = &Unit::PriSetLCRCheckElectrodeType},
        {.id = 20, .name = "SkewCheck", .setter = "PriSetSkewCheck", .field = &P::SkewCheck, .empty = kZero,
         .gate = ItemFirstChar("01"), .code = Finding::PartNumSkewCheck},
        {.id = 21, .name = "SkewTolerance", .setter = "PriSetSkewTolerance", .field = &P::SkewTolerance,
         .empty = kZero, .gate = ItemPlainRange(0, 10), .code = Finding::PartNumSkewTolerance},
    };
    // Read by PriSetPrtNumInfo with a 256-byte item buffer, against 64 bytes for the PROPERTY
    // table.
    static const ItemTable<P, Unit> kTable{"PARTNO.INFORMATION", kRows, Finding::PartNumBadParam, &Unit::PriItemParams};
    return kTable;
}

// Every finding of both tables carries the record's part number, then the offending text. For
// example, part "R1" with value "9" gives the parameters {"R1", "9"}. The row and the finding kind
// are not used.
void CUnitCorePartNum::PriItemParams(const Row&, PartNumRec& r, ItemFinding, const char* value, ItemParams& out,
                                     ErrRec*)
{
    out.Add(r.PartNum).Add(value);
}

// The text is checked against the row's length gate first. On failure the finding's answer is
// returned and the comment field keeps its earlier text.
int CUnitCorePartNum::PriSetPartComment(PartNumRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    CopyItemText(r.PartComment, sizeof r.PartComment, value);
    return ITEM_GO_ON;
}

// Empty text stores -1. Otherwise the gate allows -1 to 4, and a parsed 0 is also stored as -1. So
// "3" gives 3, while "0", "-1" and "" all give -1.
int CUnitCorePartNum::PriSetTapeGuideStyle(PartNumRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) {
        r.TapeGuideStyle = -1;
        return ITEM_GO_ON;
    }
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    const int16_t v = static_cast<int16_t>(ItemTextToInt(value));
    r.TapeGuideStyle = v == 0 ? int16_t(-1) : v;
    return ITEM_GO_ON;
}

// Empty text stores 0. A value that fails the gate also stores 0, and only its first character is
// reported: "7x" is reported as "7".
int CUnitCorePartNum::PriSetLCRCheckElectrodeType(PartNumRec& r, const Row& row, const char* value, int,
                                                  ErrRec* rec)
{
    if (!*value) {
        r.LCRCheckElectrodeType = 0;
        return ITEM_GO_ON;
    }
    if (!ItemPassesGate(row, value)) {
        r.LCRCheckElectrodeType = 0;
        const char first[2] = {value[0], '\0'};
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, first, rec);
    }
    r.LCRCheckElectrodeType = static_cast<int16_t>(ItemTextToInt(value));
    return ITEM_GO_ON;
}

// ---- Unit -------------------------------------------------------------------------------

int CUnitCorePartNum::Init()
{
    // The program area is fetched once here. Init answers 1 whatever that fetch gives.
    GetPrgArea();
    return 1;
}

int CUnitCorePartNum::ClearInsideData(int16_t traceHandle)
{
    ClearAllPartNum(traceHandle);
    return 0;
}

int CUnitCorePartNum::AllocPartNumMono(int16_t, int count, ErrRec* rec)
{
    // The count is clamped before it is narrowed: 40000 becomes 32767. The old records are
    // forgotten before anything else, so they are gone even when the new take fails.
    m_count = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
    m_records.Forget();
    if (count <= 0) {
        m_count = 0;
        ChkTrace("AllocPartNumMono NoPrt");
        ChkTrace("AllocPartNumMono PrgOK0");
        return 1;
    }
    // Takes m_count records, each set up by InitPartNumRec. On failure m_count keeps the requested
    // number while Data() is null, and the getters' guards check for that null.
    if (!m_records.Take(GetPrgArea(), m_count, &InitPartNumRec)) {
        ErrSet(rec, Finding::PartNumNoMemory, 0);
        ChkTrace("AllocPartNumMono PrgNG");
        return 0;
    }
    ChkTrace("AllocPartNumMono PrgOK");
    return 1;
}

// The copy is bounded by the field's size, so a long name is cut to fit.
void CUnitCorePartNum::PriSetPartNum(PartNumRec& r, const char* name) { CopyItemText(r.PartNum, sizeof r.PartNum, name); }

// The name is first cut to 64 characters. The slots are walked from 0: the first empty slot takes
// the name, and an earlier slot with the same name (compared without case) returns its index
// instead. Slots fill in order, so with slots {"A", ""}, "a" answers 0 and "B" fills slot 1 and
// answers 1. When no slot is empty and none matches, the answer is BadParam and 0.
int CUnitCorePartNum::SetPartNumName(int16_t, const char* name, int16_t* index, ErrRec* rec)
{
    char cut[64];
    CopyItemText(cut, sizeof cut, name ? name : "");
    ChkTrace(cut);
    // A unit with no parts accepts every name without setting the index.
    if (m_count <= 0) return 1;
    if (!*cut || !m_records.Data()) {
        ErrSet(rec, Finding::PartNumBadParam, 0);
        ChkTrace("SetPartNumName PrgNG1");
        return 0;
    }
    for (int i = 0; i < m_count; ++i) {
        PartNumRec* r = m_records.At(i);
        // A missing record ends the walk and leads to the BadParam answer below.
        if (!r) break;
        if (r->PartNum[0] == '\0') PriSetPartNum(*r, cut);
        else if (StrCmpNoCase(r->PartNum, cut) != 0) continue;
        if (index) *index = static_cast<int16_t>(i);
        ChkTrace("SetPartNumName PrgOK");
        return 1;
    }
    ErrSet(rec, Finding::PartNumBadParam, 0);
    ChkTrace("SetPartNumName PrgNG2");
    return 0;
}

// With no parts this succeeds and reads nothing. PROPERTY is read before INFORMATION, and a
// failure in either stops the call with 0.
int CUnitCorePartNum::SetPartNumData(int16_t, int index, int32_t data, ErrRec* rec)
{
    if (m_count <= 0) {
        ChkTrace("SetPartNumData NoPrt");
        return 1;
    }
    if (index < 0 || index >= m_count) {
        ErrSet(rec, Finding::PartNumBadParam, 0);
        ChkTrace("SetPartNumData PrgNG1");
        return 0;
    }
    if (!PriSetPrtNumProp(index, data, rec)) {
        ChkTrace("SetPartNumData ERR1");
        return 0;
    }
    if (!PriSetPrtNumInfo(index, data, rec)) {
        ChkTrace("CreatePartNum ERR2");
        return 0;
    }
    ChkTrace("SetPartNumData PrgOK");
    return 1;
}

// Reads one item section of a part's data block and dispatches each item to its table row for
// record n. A data handle of 0 means there is nothing to read, which counts as success.
int CUnitCorePartNum::PriReadSection(const ItemTable<PartNumRec, CUnitCorePartNum>& table, const char* step,
                                     const char* reader, uint32_t bufferSize, Finding::Code missingCode, int n,
                                     int32_t data, ErrRec* rec)
{
    PartNumRec* r = m_records.At(n);
    if (data == 0) {
        ChkTrace((std::string(step) + " PrgOK0").c_str());
        return 1;
    }
    // The part number is the only argument of the missing-section finding; it is empty text when
    // the record is missing.
    const char* args[] = {r ? r->PartNum : ""};
    const SectionRead s{.path = table.section, .accessKind = JOBIF_ACCESS_ITEMS, .step = step, .essential = 1,
                        .missingCode = missingCode, .argCount = 1, .args = args};
    SectionOutcome outcome = SectionOutcome::NotOpened;
    // ReadSection opens the section and calls this lambda with the section handle. The lambda then
    // reads every entry of the table from that section.
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = reader;
        o.bufferSize = bufferSize;
        o.accessKind = JOBIF_ACCESS_ITEMS;
        ItemTableReader items(*this, data, section, o);
        return items.ReadTable(table.Entries(), e, [&](const ItemTableEntry& entry, const char* value, int found,
                                                       ErrRec* e2) {
            // The record is looked up again for each entry, and DispatchItemRow applies the
            // entry's row to it.
            return DispatchItemRow(*this, table, entry.id, m_records.At(n), value, found, e2);
        });
    }, &outcome);
    // Only a failed read becomes 0 here. In every other outcome the ReadSection answer is passed
    // on, and only Done traces success.
    if (outcome == SectionOutcome::ReadFailed) {
        ChkTrace((std::string(step) + " ERR1").c_str());
        ChkTrace((std::string(step) + " PrgNG3").c_str());
        return 0;
    }
    if (outcome == SectionOutcome::Done) ChkTrace((std::string(step) + " PrgOK").c_str());
    return answer;
}

int CUnitCorePartNum::PriSetPrtNumProp(int n, int32_t data, ErrRec* rec)
{
    // The PROPERTY section, read with a 64-byte item buffer.
    return PriReadSection(PropertyItems(), "PriSetPrtNumProp", "PriSetGetProperty", 64, Finding::PartNumNoPropertySection, n,
                          data, rec);
}

int CUnitCorePartNum::PriSetPrtNumInfo(int n, int32_t data, ErrRec* rec)
{
    return PriReadSection(InformationItems(), "PriSetPrtNumInfo", "PriSetGetInfo", 256, Finding::PartNumNoInformationSection,
                          n, data, rec);
}

// Counts the shape names, or the package names, across all records. Each name goes through a
// DistinctNoCase set, and the total rises each time Add returns true.
int16_t CUnitCorePartNum::PriCountup(bool shapes) const
{
    int16_t total = 0;
    const PartNumRec* records = m_records.Data();
    DistinctNoCase names;
    for (int i = 0; records && i < m_count; ++i)
        if (names.Add(shapes ? records[i].ShapeName : records[i].PackageName)) ++total;
    return total;
}

int CUnitCorePartNum::CalculationPartNum(int16_t, ErrRec* rec)
{
    // A null error record is reported as a system error, because there would be nowhere to put a
    // finding.
    if (!rec) {
        ReportSystemError(0xEB0001, Finding::PartNumBadParam, kInfo.className, "CalculationPartNum", SYSERR_NULL, __LINE__);
        return 0;
    }
    // With no records both totals are zeroed and the call still succeeds.
    if (m_count <= 0 || !m_records.Data()) {
        m_totalPartShape = 0;
        m_totalPartPackage = 0;
        ChkTrace("CalculationPartNum NoDt");
        ChkTrace("CalculationPartNum PrgOK0");
        return 1;
    }
    m_totalPartShape = PriCountup(true);
    m_totalPartPackage = PriCountup(false);
    ChkTrace("==== PriCountup Result ====");
    ChkTraceF("TotalPartShape:[%d]", m_totalPartShape);
    ChkTraceF("TotalPartPackage :[%d]", m_totalPartPackage);
    ChkTrace("============================");
    ChkTrace("CalculationPartNum PrgOK");
    return 1;
}

// Recounts only the shapes. With no records the old total is kept, unlike CalculationPartNum,
// which zeroes it.
int CUnitCorePartNum::ReCalculationPartShape(ErrRec* rec)
{
    if (!rec) {
        ReportNullError(Finding::PartNumBadParam, kInfo.className, "ReCalculationPartShape", __LINE__);
        return 0;
    }
    if (m_count <= 0 || !m_records.Data()) {
        ChkTrace(":ReCalculationPartShape NoDt");
        return 1;
    }
    m_totalPartShape = PriCountup(true);
    ChkTrace("PriCountupPartShape Result");
    ChkTraceF("TotalPartShape:[%d]", m_totalPartShape);
    return 1;
}

// Recounts only the packages. With no records the old total is kept.
int CUnitCorePartNum::ReCalculationPartPackage(ErrRec* rec)
{
    if (!rec) {
        ReportNullError(Finding::PartNumBadParam, kInfo.className, "ReCalculationPartShape", __LINE__);
        return 0;
    }
    if (m_count <= 0 || !m_records.Data()) {
        ChkTrace(":ReCalculationPartPackage NoDt");
        return 1;
    }
    m_totalPartPackage = PriCountup(false);
    ChkTrace("PriCountupPartPackage Result");
    ChkTraceF("TotalPartPackage :[%d]", m_totalPartPackage);
    return 1;
}

// Both the slot and the shape index must lie in 0 to m_count-1. The count of distinct shapes from
// PriCountup is never larger than m_count.
int CUnitCorePartNum::SetProgPartShapeIdx(int n, int shape, ErrRec* rec)
{
    PartNumRec* r = m_records.At(n);
    if (n < 0 || n >= m_count || !r) {
        ChkTraceF("CUnitCorePartNum %d", n);
        ErrSet(rec, Finding::PartNumBadParam, 0);
        return 0;
    }
    if (shape < 0 || shape >= m_count) {
        ChkTraceF("CUnitCorePartNum %d,%d,%d", shape, m_count, __LINE__);
        ErrSet(rec, Finding::PartNumBadParam, 0);
        return 0;
    }
    r->ShapeIndex = static_cast<int16_t>(shape);
    return 1;
}

// The same checks as SetProgPartShapeIdx, applied to the package index.
int CUnitCorePartNum::SetProgPartPackageIdx(int n, int package, ErrRec* rec)
{
    PartNumRec* r = m_records.At(n);
    if (n < 0 || n >= m_count || !r) {
        ErrSet(rec, Finding::PartNumBadParam, 0);
        return 0;
    }
    if (package < 0 || package >= m_count) {
        ChkTraceF("CUnitCorePartNum %d,%d,%d", package, m_count, __LINE__);
        ErrSet(rec, Finding::PartNumBadParam, 0);
        return 0;
    }
    r->PackageIndex = static_cast<int16_t>(package);
    return 1;
}

// ---- Vision object ids -----------------------------------------------------------------

namespace {

// Releasing a vision object has no effect here; it always succeeds.
void ReleaseId(int32_t& id, const char* trace, long slot)
{
    // An id of 0 is skipped with no trace; any other id is traced, then zeroed in the variable
    // passed in.
    if (id == 0) return;
    ChkTraceF(trace, slot, static_cast<long>(id));
    id = 0;
}

}  // namespace

// Zeroes both camera ids and both on-the-fly ids in the record itself. A slot at or past m_count,
// or without a record, is left alone.
void CUnitCorePartNum::ReleaseVaPartDataID(int n)
{
    PartNumRec* r = m_records.At(n);
    if (!r || n >= m_count) return;
    for (int slot = 0; slot < 2; ++slot) ReleaseId(r->VaPartDataID[slot], "VA-Clear CameraID:%ld,%ld", slot);
    for (int slot = 0; slot < 2; ++slot)
        ReleaseId(r->VaPartDataIDOnTheFly[slot], "VA-Clear OfcCameraID:%ld,%ld", slot);
}

// Traces each id, then zeroes it, with no release trace. Both slots of both arrays end at 0.
void CUnitCorePartNum::ClearVaPartDataID(int n)
{
    PartNumRec* r = m_records.At(n);
    if (!r || n >= m_count) return;
    for (int slot = 0; slot < 2; ++slot) {
        ChkTraceF("ClearVaPartDataID Part %ld,%ld", static_cast<long>(slot),
                  static_cast<long>(r->VaPartDataID[slot]));
        ChkTraceF("ClearVaPartDataID OnTheFly %ld,%ld", static_cast<long>(slot),
                  static_cast<long>(r->VaPartDataIDOnTheFly[slot]));
        r->VaPartDataID[slot] = 0;
        r->VaPartDataIDOnTheFly[slot] = 0;
    }
}

void CUnitCorePartNum::ClearAllPartNum(int16_t)
{
    PartNumRec* records = m_records.Data();
    for (int i = 0; records && i < m_count; ++i) {
        // The ids stay in the records; only their objects are released.
        PartNumRec r = records[i];
        ReleaseId(r.VaPartDataID[0], "VA-Clear PartNum1 %ld,%ld", 0);
        ReleaseId(r.VaPartDataID[1], "VA-Clear PartNum2 %ld,%ld", 1);
        ReleaseId(r.VaPartDataIDTVR, "VA-Clear PartNum3 %ld,%ld", 0);
        ReleaseId(r.VaPartDataIDTVRDir, "VA-Clear PartNum4 %ld,%ld", 0);
        for (int slot = 0; slot < 2; ++slot)
            ReleaseId(r.VaPartDataIDOnTheFly[slot], "VA-Clear OfcCameraID:%ld,%ld", slot);
        ReleaseId(r.CoplaID3D, "VA-Clear 3DCoplaID %ld,%ld", 0);
    }
    // After this, Data() is null and the count and both totals are 0, so setters and getters
    // report no data until the next AllocPartNumMono.
    m_records.Forget();
    m_count = 0;
    m_totalPartShape = 0;
    m_totalPartPackage = 0;
}

// ---- Values of the production program ----------------------------------------------------

PartNumRec* CUnitCorePartNum::PriSetterRecord(int n, ErrRec* rec)
{
    // A slot outside 0 to m_count-1 gives null and sets BadParam. Every setter below returns 0 in
    // that case.
    PartNumRec* r = n >= 0 && n < m_count ? m_records.At(n) : nullptr;
    if (!r) ErrSet(rec, Finding::PartNumBadParam, 0);
    return r;
}

// Generates setters that check the slot, store v unchanged in Field, and return 1.
#define ZEP_PARTNUM_SET(Name, Type, Field)                 \
    int CUnitCorePartNum::Name(int n, Type v, ErrRec* rec) \
    {                                                      \
        PartNumRec* r = PriSetterRecord(n, rec);           \
        if (!r) return 0;                                  \
        r->Field = v;                                      \
        return 1;                                          \
    }

// One plain setter per record field. The three 3D Copla values and both TVR ids are stored exactly
// as given.
ZEP_PARTNUM_SET(SetProgVaPartDataID_TVR, int32_t, VaPartDataIDTVR)
ZEP_PARTNUM_SET(SetProgVaPartDataID_TVRDir, int32_t, VaPartDataIDTVRDir)
ZEP_PARTNUM_SET(SetProgVAShutterSpeed, int32_t, VAShutterSpeed)
ZEP_PARTNUM_SET(SetProgVA2ndShutterSpeed, int32_t, VA2ndShutterSpeed)
ZEP_PARTNUM_SET(SetPinCheckShutterSpeed, int32_t, PinCheckShutterSpeed)
ZEP_PARTNUM_SET(SetProgVALighting, int32_t, VALighting)
ZEP_PARTNUM_SET(SetProgVA2ndLighting, int32_t, VA2ndLighting)
ZEP_PARTNUM_SET(SetPinCheckLighting, int32_t, PinCheckLighting)
ZEP_PARTNUM_SET(SetProgVAStoredValue1, double, VAStoredValue1)
ZEP_PARTNUM_SET(SetProgVADirCheckAcq, int32_t, VADirCheckAcq)
ZEP_PARTNUM_SET(SetProgVAStoredValue2, int32_t, VAStoredValue2)
ZEP_PARTNUM_SET(SetProgVABottom2DCheckLighting, int32_t, Bottom2DCheckLighting)
ZEP_PARTNUM_SET(SetProgVABottom2DCheckShutterSpeed, int32_t, Bottom2DCheckShutterSpeed)
ZEP_PARTNUM_SET(SetProgVAMultiImageFlag, int32_t, MultiImageFlag)
ZEP_PARTNUM_SET(SetProgImageDivisionFlag, int32_t, ImageDivisionFlag)
ZEP_PARTNUM_SET(SetProgVAStoredValue3, int32_t, VAStoredValue3)
ZEP_PARTNUM_SET(SetProg3DCoplaID, int32_t, CoplaID3D)
ZEP_PARTNUM_SET(SetProg3DCoplaValue, int32_t, CoplaValue3D)
ZEP_PARTNUM_SET(Set3DCoplaNarrowLeadMode, int32_t, CoplaNarrowLeadMode3D)

int CUnitCorePartNum::SetProgVaPartDataID(int n, int slot, int32_t id, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    // A slot other than 0 or 1 is ignored, but the call still succeeds.
    if (slot == 0 || slot == 1) r->VaPartDataID[slot] = id;
    return 1;
}

int CUnitCorePartNum::SetProgVaPartDataID_OnTheFly(int n, int slot, int32_t id, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    // A slot other than 0 or 1 is ignored here too, with success.
    if (slot == 0 || slot == 1) r->VaPartDataIDOnTheFly[slot] = id;
    return 1;
}

int CUnitCorePartNum::SetProgMaxSize(int n, double x, double y, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    // x is stored as the length and y as the width.
    r->MaxLength = x;
    r->MaxWidth = y;
    return 1;
}

int CUnitCorePartNum::SetProgVAPartSize(int n, int32_t x, int32_t y, double halfDiagonal, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    r->VAPartSizeX = x;
    r->VAPartSizeY = y;
    // Half of the diagonal is stored, so GetProgVAPartDiagonal doubles it back: 2.5 stored reads
    // as 5.0.
    r->VAHalfDiagonal = halfDiagonal;
    return 1;
}

int CUnitCorePartNum::SetProgVASRImageMode(int n, int32_t v, int32_t, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    // The second value is accepted but not stored.
    r->SRImageMode = v;
    return 1;
}

int CUnitCorePartNum::SetProg3DCoplaSize(int n, double x, double y, ErrRec* rec)
{
    PartNumRec* r = PriSetterRecord(n, rec);
    if (!r) return 0;
    r->CoplaSizeX3D = x;
    r->CoplaSizeY3D = y;
    return 1;
}

// ---- Searches ----------------------------------------------------------------------------

int CUnitCorePartNum::FindPartNumIdx(const char* name, int16_t* out) const
{
    // No finding is set. Names are compared in full and without case, and the first match wins; a
    // null argument or no records answers 0.
    const PartNumRec* records = m_records.Data();
    if (!name || !out || !records) return 0;
    for (int i = 0; i < m_count; ++i) {
        if (StrCmpNoCase(records[i].PartNum, name) == 0) {
            *out = static_cast<int16_t>(i);
            return 1;
        }
    }
    return 0;
}

int CUnitCorePartNum::SearchPartNumIdx(const char* name, uint16_t* index, ErrRec* rec)
{
    // The incoming index value is only traced. An empty name is a unit error, and a name that is
    // not found answers 0 with no finding.
    ChkTraceF("Recive dulp PartNum:%ld", static_cast<long>(index ? *index : 0));
    if (!name || !*name) {
        ChkTrace("Err:PartNumberName is NULL");
        SetUnitError(Finding::PartNumEmptyName, 0, rec);
        return 0;
    }
    const PartNumRec* records = m_records.Data();
    for (int i = 0; records && i < m_count; ++i) {
        ChkTraceF("PartNumList:%ld", static_cast<long>(i));
        // At most 64 characters are compared, the size of the cut names.
        if (StrNCmpNoCase(records[i].PartNum, name, 64) == 0) {
            if (index) *index = static_cast<uint16_t>(i);
            return 1;
        }
    }
    return 0;
}

// ---- Getters -------------------------------------------------------------------------------

PartNumRec* CUnitCorePartNum::PriGuard(const char* getter, int n, const void* out, ErrRec* rec)
{
    // PartGetterGuard checks that records exist, that n is in range and that out is given, and
    // reports with kGuard's codes. Only then is the record returned.
    if (!PartGetterGuard(*this, getter, m_records.Data() != nullptr, n, m_count, out, rec, kGuard)) return nullptr;
    return m_records.At(n);
}

namespace {

// Checks that out is given before the count is written.
int CountOut(const BUnitProdProg& unit, const char* getter, int16_t* out, int16_t value, ErrRec* rec)
{
    if (!PartArgumentsGiven(unit, getter, out, rec, Finding::PartNumBadParam)) return 0;
    *out = value;
    return 1;
}

}  // namespace

int CUnitCorePartNum::GetProgTotalPartNum(int16_t* out, ErrRec* rec)
{
    return CountOut(*this, "GetProgTotalPartNum", out, m_count, rec);
}
int CUnitCorePartNum::GetProgTotalPartShape(int16_t* out, ErrRec* rec)
{
    return CountOut(*this, "GetProgTotalPartShape", out, m_totalPartShape, rec);
}
int CUnitCorePartNum::GetProgTotalPartPackage(int16_t* out, ErrRec* rec)
{
    return CountOut(*this, "GetProgTotalPartPackage", out, m_totalPartPackage, rec);
}

// Each generated getter evaluates Expr against the guarded record r.
#define ZEP_PARTNUM_VALUE(Name, Type, Expr) ZEP_RECORD_VALUE_GETTER(CUnitCorePartNum, PartNumRec, Name, Type, Expr)
#define ZEP_PARTNUM_TEXT(Name, Field) ZEP_RECORD_TEXT_GETTER(CUnitCorePartNum, PartNumRec, Name, Field)

// In the value getters below, VADirCheckAcq of 1 or 3 reads as 1 acquisition, 2 or 4 as 2, and any
// other value as 0. The diagonal getter doubles the stored half diagonal.
ZEP_PARTNUM_TEXT(GetProgPartNum, PartNum)
ZEP_PARTNUM_TEXT(GetProgShapName, ShapeName)
ZEP_PARTNUM_TEXT(GetProgPackageName, PackageName)
ZEP_PARTNUM_TEXT(GetProgBarcodeLabel, BarcodeLabel)
ZEP_PARTNUM_TEXT(GetProgBottom2DCode, Bottom2DCode)
ZEP_PARTNUM_VALUE(GetProgDirection, int16_t, r->Direction)
ZEP_PARTNUM_VALUE(GetProgUpsideDownCheck, int32_t, r->UpsideDownCheck)
ZEP_PARTNUM_VALUE(GetProgSeparateAndReject, int16_t, r->SeparateAndReject)
ZEP_PARTNUM_VALUE(GetProgLCRCheck, int16_t, r->LCRCheck)
ZEP_PARTNUM_VALUE(GetProgLCRCheckType, int16_t, r->LCRCheckType)
ZEP_PARTNUM_VALUE(GetProgLCRCheckNominalValue, double, r->LCRCheckNominalValue)
ZEP_PARTNUM_VALUE(GetProgLCRCheckNominalValueUnit, int16_t, r->LCRCheckNominalValueUnit)
ZEP_PARTNUM_VALUE(GetProgLCRCheckElectrodeType, int16_t, r->LCRCheckElectrodeType)
ZEP_PARTNUM_VALUE(GetProgUseTVRStand, int16_t, r->UseTVRStand)
ZEP_PARTNUM_VALUE(GetProgPartShapeIdx, int16_t, r->ShapeIndex)
ZEP_PARTNUM_VALUE(GetProgPartPackageIdx, int16_t, r->PackageIndex)
ZEP_PARTNUM_VALUE(GetProgMaxLength, double, r->MaxLength)
ZEP_PARTNUM_VALUE(GetProgMaxWidth, double, r->MaxWidth)
ZEP_PARTNUM_VALUE(GetProgVAShutterSpeed, int32_t, r->VAShutterSpeed)
ZEP_PARTNUM_VALUE(GetProgVALighting, int32_t, r->VALighting)
ZEP_PARTNUM_VALUE(GetProgVA2ndLighting, int32_t, r->VA2ndLighting)
ZEP_PARTNUM_VALUE(GetPinCheckLighting, int32_t, r->PinCheckLighting)
ZEP_PARTNUM_VALUE(GetProgVAPartDiagonal, double, 2 * r->VAHalfDiagonal)
ZEP_PARTNUM_VALUE(GetProgVADirCheckAcqTimes, int32_t,
                  (r->VADirCheckAcq == 1 || r->VADirCheckAcq == 3) ? 1
                  : (r->VADirCheckAcq == 2 || r->VADirCheckAcq == 4) ? 2
                                                                      : 0)
ZEP_PARTNUM_VALUE(GetProgVABottom2DCheckLighting, int32_t, r->Bottom2DCheckLighting)
ZEP_PARTNUM_VALUE(GetProgVAMultiImageFlag, int32_t, r->MultiImageFlag)
ZEP_PARTNUM_VALUE(GetProgImageDivisionFlag, int32_t, r->ImageDivisionFlag)
ZEP_PARTNUM_VALUE(GetProgVASRImageMode, int32_t, r->SRImageMode)
ZEP_PARTNUM_VALUE(Get3DCoplaNarrowLeadMode, int32_t, r->CoplaNarrowLeadMode3D)

int CUnitCorePartNum::GetProgSkewCheck(int n, int32_t* out, ErrRec* rec)
{
    // When there is an error record and no records exist, this reports the null-data error before
    // the guard runs. Without an error record the guard does the checking.
    if (rec && !m_records.Data()) {
        SetError("GetProgSkewCheck", __LINE__, Finding::PartNumBadParam, UNITERR_NULL_DATA, rec);
        return 0;
    }
    const PartNumRec* r = PriGuard("GetProgSkewCheck", n, out, rec);
    if (!r) return 0;
    *out = r->SkewCheck;
    return 1;
}

int CUnitCorePartNum::GetProgVAPartSizeXY(int n, int32_t* x, int32_t* y, ErrRec* rec)
{
    // x is passed as the output only when y is also given, so the guard's output check covers both
    // pointers.
    const PartNumRec* r = PriGuard("GetProgVAPartSizeXY", n, x && y ? x : nullptr, rec);
    if (!r) return 0;
    *x = r->VAPartSizeX;
    *y = r->VAPartSizeY;
    return 1;
}

int CUnitCorePartNum::GetProgVaPartDataID(int n, int slot, int32_t* out, ErrRec* rec)
{
    // A slot other than 0 or 1 reads as 0, and the call still succeeds.
    const PartNumRec* r = PriGuard("GetProgVaPartDataID", n, out, rec);
    if (!r) return 0;
    *out = slot == 0 || slot == 1 ? r->VaPartDataID[slot] : 0;
    return 1;
}

int CUnitCorePartNum::GetProgVaPartDataID_OnTheFly(int n, int slot, int32_t* out, ErrRec* rec)
{
    // The same slot rule applies to the on-the-fly ids.
    const PartNumRec* r = PriGuard("GetProgVaPartDataID_OnTheFly", n, out, rec);
    if (!r) return 0;
    *out = slot == 0 || slot == 1 ? r->VaPartDataIDOnTheFly[slot] : 0;
    return 1;
}
