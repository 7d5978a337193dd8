// The checks of the part numbers of one job area against their shapes,
// packages, feeders and module: dump positions, wafer parts, the separated
// reject box, tray heights and LCR parts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
#include "CUnitSpecialSpecInfo.h"
#include "ChkTrace.h"
#include "PartCheckText.h"
#include "NumericHelpers.h"
#include "PartCheckRounding.h"
#include "PartNumCheckTables.h"
#include "Findings.h"

using namespace partnumcheck;

namespace {

using partcheck::Fmt;
using partcheck::FmtInt;

// Tray is matched without regard to case, while IsWafer below needs the exact text "Wafer".
bool IsTray(const char* type) { return strcasecmp(type, "Tray") == 0; }
bool IsWafer(const char* type) { return std::strcmp(type, "Wafer") == 0; }

// The text of a value x 10^exp with the prefix of exp and the symbol.
std::string LCRValueText(double value, int exp, const char* symbol)
{
    // Example: value 4.7, exp -6 and symbol "F" give "  4.7000[uF]". An exponent without a prefix
    // row, such as 0, gives no prefix, as in "  1.0000[ohm]".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8.4f[%s%s]", value, TextOf(kUnitPrefixes, exp, ""), symbol);
    return buf;
}

}  // namespace

// The values of one part number the checks read from its shape and package.
struct CUnitCorePartNum::PartView {
    // PriView fills these fields. Until it has read them, shape and package stay -1 and the texts
    // stay empty, and after a failed read the later fields keep these values.
    const PartNumRec* part = nullptr;
    int16_t shape = -1, package = -1;
    char shapeName[kShapeNameSize] = {};
    char packageName[64] = {};
    char packType[64] = {};
};

// Traces the failing step, marks rec with PartNumBadParam and returns 0, so a check can end with
// return PriFail(...) and report failure to its caller.
int CUnitCorePartNum::PriFail(const char* step, ErrRec* rec)
{
    ChkTrace(step);
    ErrSet(rec, Finding::PartNumBadParam, 0);
    return 0;
}

// Hands at most the first 16 parameters to ReportError and drops any further ones. The pointers
// stay valid because the strings of params live until this call returns.
int CUnitCorePartNum::PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec)
{
    const char* args[16];
    int16_t n = 0;
    for (const std::string& p : params)
        if (n < 16) args[n++] = p.c_str();
    // With NoCode the code already on rec stays, which is how callers that set it first through
    // SetError or SetUnitError keep theirs.
    if (code) ErrSet(rec, code, 0);
    return ReportError(n, args, rec);
}

// The part number's shape and package names and package type; false when one cannot be read.
bool CUnitCorePartNum::PriView(int n, PartView* v, bool needPackage, ErrRec* rec)
{
    // n is not range-checked here; every caller passes an index below RecordCount().
    v->part = m_records.At(n);
    v->shape = v->part->ShapeIndex;
    v->package = v->part->PackageIndex;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    if (!shapes || !shapes->GetProgShapeName(v->shape, v->shapeName, rec)) return false;
    // The shape name is always read. The package type and name are read only when asked, in that
    // order, and a failed type read skips the name.
    if (!needPackage) return true;
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    return packages && packages->GetProgPackType(v->package, v->packType, rec) &&
           packages->GetProgPackageName(v->package, v->packageName, rec);
}

// ---- Dump position --------------------------------------------------------------------

int CUnitCorePartNum::IsOKPartDumpPosition(ErrRec* rec)
{
    // Only shapes whose dump position is 3 are checked. A non-tray package there is a range
    // finding. A tray package with tray type 0, 2 or 6 is a pickup-tray finding, unless its part
    // number sits on unit position 15 or 16. Findings are reported and the loop goes on, so the
    // result is 1 unless a value cannot be read.
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    for (int n = 0; n < RecordCount(); ++n) {
        const PartNumRec* p = m_records.At(n);
        int16_t dump = 0;
        if (!shapes || !shapes->GetProgDumpPosition(p->ShapeIndex, &dump, rec))
            return PriFail("IsOKPartDumpPosition PrgNG1", rec);
        if (dump != 3) continue;
        PartView v;
        if (!PriView(n, &v, true, rec)) return PriFail("IsOKPartDumpPosition PrgNG2", rec);
        if (!IsTray(v.packType)) {
            SetError("IsOKPartDumpPosition", __LINE__, Finding::PartNumDumpPosition, UNITERR_RANGE, rec);
            // NoCode keeps the code SetError has just put on rec; the dump position goes in as its
            // number.
            PriReport(Finding::NoCode, {p->PartNum, v.shapeName, FmtInt(dump), v.packageName, v.packType}, rec);
            continue;
        }
        int16_t trayType = 0;
        // packages is present here, because PriView with needPackage true fails when the package
        // instance it fetches is missing.
        if (!packages->GetProgTrayType(v.package, &trayType, rec)) return PriFail("IsOKPartDumpPosition PrgNG3", rec);
        if (trayType != 0 && trayType != 2 && trayType != 6) continue;
        // A tray part on unit position 15 or 16 is dumped there: the next part number follows.
        if (feeders && feeders->IsPartNumOnUnitPos15Or16(static_cast<int16_t>(n))) {
            // Such a part is not a finding; rec is cleared before the next part number.
            ErrClear(rec);
            continue;
        }
        // The tray type is named through kDumpPositionByTrayType: 0 gives "Matrix-Dump", 2 gives
        // "No Matrix-Dump" and 6 gives "Ref Cavity Info-Dump".
        PriReport(Finding::PartNumDumpPickupTray, {p->PartNum, v.shapeName, v.packageName, TextOf(kDumpPositionByTrayType, trayType, "")},
                  rec);
    }
    return 1;
}

// ---- Wafer parts ------------------------------------------------------------------------

int CUnitCorePartNum::CheckWaferMapForCustomDie(ErrRec* rec)
{
    // Flags a wafer package whose shape uses vision pattern 3 ("Custom") while its wafer map
    // setting is not 1. Only the first such part number is reported, and the result of that report
    // is returned; read failures end the check through PriFail.
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    for (int n = 0; n < RecordCount(); ++n) {
        const PartNumRec* p = m_records.At(n);
        char type[64] = {};
        if (!packages || !packages->GetProgPackType(p->PackageIndex, type, rec))
            return PriFail("CheckWaferMapForCustomDie PrgNG1", rec);
        if (!IsWafer(type)) continue;
        int16_t pattern = 0;
        if (!shapes || !shapes->GetProgVisionProcessPattern(p->ShapeIndex, &pattern, rec))
            return PriFail("CheckWaferMapForCustomDie PrgNG2", rec);
        if (pattern != 3) continue;
        int32_t map = 0;
        if (!packages->GetProgUseWaferMap(p->PackageIndex, &map, rec))
            return PriFail("CheckWaferMapForCustomDie PrgNG3", rec);
        if (map == 1) continue;
        PartView v;
        if (!PriView(n, &v, true, rec)) return PriFail("CheckWaferMapForCustomDie PrgNG4", rec);
        // The map value reads "Yes" for any non-zero value other than 1, such as 2, and "No" for
        // 0.
        return PriReport(Finding::PartNumVisionPattern, {p->PartNum, v.shapeName, TextOf(kVisionPatterns, pattern, ""), v.packageName,
                                  map != 0 ? "Yes" : "No"},
                         rec);
    }
    return 1;
}

// Missing shape or package data passes the check. Reads go to a scratch record and their failures
// are ignored, so an unread value stays 0 and passes. Only the first part number over its limit is
// reported.
int CUnitCorePartNum::CheckWaferPartHeight(ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    if (!shapes || !packages) return 1;
    char type[64] = {};
    for (int n = 0; n < RecordCount(); ++n) {
        const PartNumRec* p = m_records.At(n);
        ErrRec e;
        packages->GetProgPackType(p->PackageIndex, type, &e);  // a failed read keeps the earlier text
        if (!IsWafer(type)) continue;
        double h = 0, length = 0, width = 0;
        int32_t flip = 0;
        int16_t shuttle = 0;
        shapes->GetProgHeight(p->ShapeIndex, &h, &e);
        shapes->GetProgLength(p->ShapeIndex, &length, &e);
        shapes->GetProgWidth(p->ShapeIndex, &width, &e);
        shapes->GetProgDoFlipSide(p->ShapeIndex, &flip, &e);
        shapes->GetProgUseShuttle(p->ShapeIndex, &shuttle, &e);
        Finding::Code code = Finding::NoCode;
        // Flip-side parts have a limit of 1.0. Otherwise a shuttle setting of 1 or 2 sets a limit
        // of 4.0. Setting 2 ("Auto") is exempt when the smaller side is at most 5.0. Example:
        // shuttle 2 with 4.0 x 8.0 has no limit, while 6.0 x 8.0 with height 4.5 gives
        // PartNumShuttleDieThickness.
        if (flip == 1) {
            if (h > 1.0) code = Finding::PartNumShuttleDieThickness2;
        } else if (shuttle != 0 && !(shuttle == 2 && std::min(length, width) <= 5.0)) {
            if (h > 4.0) code = Finding::PartNumShuttleDieThickness;
        }
        if (!code) continue;
        char shape[kShapeNameSize] = {};
        shapes->GetProgShapeName(p->ShapeIndex, shape, &e);
        // The height is shown as, for example, " 4.50mm"; a failed name read leaves the shape text
        // empty.
        return PriReport(code, {shape, Fmt("%5.2fmm", h)}, rec);
    }
    return 1;
}

// Flags the first wafer part number whose shape does flip-side work with shuttle setting 0. A
// failed flip-side read leaves flip at 0, which passes.
int CUnitCorePartNum::CheckWaferFlipSideShuttle(ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    if (!shapes || !packages) return 1;
    for (int n = 0; n < RecordCount(); ++n) {
        const PartNumRec* p = m_records.At(n);
        ErrRec e;
        char type[64] = {};
        if (!packages->GetProgPackType(p->PackageIndex, type, &e) || !IsWafer(type)) continue;
        int32_t flip = 0;
        int16_t shuttle = 0;
        shapes->GetProgDoFlipSide(p->ShapeIndex, &flip, &e);
        shapes->GetProgUseShuttle(p->ShapeIndex, &shuttle, &e);
        if (flip != 1 || shuttle != 0) continue;
        char shape[kShapeNameSize] = {};
        shapes->GetProgShapeName(p->ShapeIndex, shape, &e);
        // shuttle is always 0 here, so its text is "No".
        return PriReport(Finding::PartNumShuttleFlipSide, {shape, TextOf(kUseShuttle, shuttle, ""), "Yes"}, rec);
    }
    return 1;
}

// ---- Separated reject box -------------------------------------------------------------

int CUnitCorePartNum::CheckSeparatedRejectBoxType(ErrRec* rec)
{
    // Reads the reject-box value from the module; it is 0 when the module is missing or the read
    // fails. The loop walks the feeders with a positive sequence number and a valid part-number
    // index. For separated-and-rejected parts it checks, in turn, that a box exists, that the
    // shape's dump position is 1, and that the count of distinct part numbers stays within the
    // box's allowance. The first finding is reported and ends the check.
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t box = 0;
    if (module) module->GetProgSeparatedRejectBox(&box, &e);
    // The allowance is the number in the table text: box 0 allows 0 and box 1 allows 4. Any other
    // value is traced and allows 0, so its first separated part number with dump position 1 gives
    // the count finding with "0".
    const char* allowedText = TextOf(kRejectBoxAllowed, box, nullptr);
    if (!allowedText) ChkTrace("!!! SeparatedRejectBoxType NG");
    const size_t allowed = allowedText ? static_cast<size_t>(std::atoi(allowedText)) : 0;
    int16_t count = 0;
    // Without feeder data or a feeder count there is nothing to walk, and the check passes.
    if (!feeders || !feeders->GetProgFeederCnt(&count, &e)) return 1;
    std::vector<std::string> names;
    for (int16_t i = 0; i < count; ++i) {
        int16_t seq = 0, n = -1;
        if (!feeders->GetProgFdrSeqNum(i, &seq, &e) || seq <= 0) continue;
        if (!feeders->GetProgFdrPrtNumIndex(i, &n, &e) || n < 0 || n >= RecordCount()) continue;
        const PartNumRec* p = m_records.At(n);
        if (p->SeparateAndReject != 1) continue;
        if (box == 0) {
            SetUnitError(Finding::PartNumSeparateRejectBox, 0, rec);
            return PriReport(Finding::NoCode, {"None", p->PartNum, "Yes"}, rec);
        }
        int16_t dump = 0;
        char shape[kShapeNameSize] = {};
        // Without shape data, dump stays 0, which reads as "Conveyor" in the dump-position
        // finding.
        if (shapes) {
            shapes->GetProgDumpPosition(p->ShapeIndex, &dump, &e);
            shapes->GetProgShapeName(p->ShapeIndex, shape, &e);
        }
        if (dump != 1) {
            SetUnitError(Finding::PartNumSeparateDumpPosition, 0, rec);
            return PriReport(Finding::NoCode, {p->PartNum, "Yes", shape, TextOf(kRejectDumpPositions, dump, "None")}, rec);
        }
        // A part number on several feeders counts once. Example: with box 1, the fifth distinct
        // part number makes names.size() 5, which is above 4, and is reported with "4".
        bool known = false;
        for (const std::string& s : names) known = known || s == p->PartNum;
        if (known) continue;
        names.emplace_back(p->PartNum);
        if (names.size() > allowed) {
            SetUnitError(Finding::PartNumSeparateTypeCount, 0, rec);
            return PriReport(Finding::NoCode, {FmtInt(static_cast<long>(allowed))}, rec);
        }
    }
    return 1;
}

// ---- Tray heights -----------------------------------------------------------------------

int CUnitCorePartNum::CheckLTTrayThicknessByUnder1inch(ErrRec* rec)
{
    // A null rec is reported through ReportNullError and returns 0 before any read.
    if (!rec) {
        ReportNullError(0, m_className, "CheckLTTrayThicknessByUnder1inch", __LINE__);
        return 0;
    }
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    for (int n = 0; n < RecordCount(); ++n) {
        PartView v;
        if (!PriView(n, &v, true, rec)) return PriFail("CheckLTTrayThicknessByUnder1inch PrgNG1", rec);
        // Only tray packages are checked. PriView has already required both shape and package
        // data, so packages and shapes are not null below.
        if (!IsTray(v.packType)) continue;
        double t = 0, h = 0, pin = 0;
        if (!packages->GetProgTrayThickness(v.package, &t, rec) || !shapes->GetProgHeight(v.shape, &h, rec) ||
            !shapes->GetProgPinLength(v.shape, &pin, rec))
            return PriFail("CheckLTTrayThicknessByUnder1inch PrgNG2", rec);
        // A part number passes when its tray thickness rounds to at most 32000, or when its height
        // plus pin length rounds above 25400. Otherwise the first such part number is reported
        // with its values in "%5.2f" form, and the check ends.
        if (RoundToInt1000(t) <= 32000 || RoundToInt1000(h + pin) > 25400) continue;
        SetError("CheckLTTrayThicknessByUnder1inch", __LINE__, Finding::PartNumTrayPartHeight, UNITERR_RANGE, rec);
        return PriReport(Finding::NoCode, {v.part->PartNum, v.shapeName, Fmt("%5.2f", h), Fmt("%5.2f", pin), v.packageName,
                             Fmt("%5.2f", t)},
                         rec);
    }
    return 1;
}

int CUnitCorePartNum::IsOkTrayStackPartHeight(ErrRec* rec)
{
    // Checked first, as in the tray-thickness check: without rec there is nowhere to put a
    // finding.
    if (!rec) {
        ReportNullError(0, m_className, "IsOkTrayStackPartHeight", __LINE__);
        return 0;
    }
    CUnitSpecialSpecInfo* spec = CUnitSpecialSpecInfo::GetInstance();
    // A non-zero spec value 8 turns the whole check off.
    if (spec && spec->Get(8) != 0) return 1;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    for (int n = 0; n < RecordCount(); ++n) {
        PartView v;
        if (!PriView(n, &v, true, rec)) return PriFail("IsOkTrayStackPartHeight PrgNG1", rec);
        if (!IsTray(v.packType)) continue;
        int16_t q = 0;
        double h = 0, pin = 0;
        if (!packages->GetProgTrayStackPartQty(v.package, &q, rec) || !shapes->GetProgHeight(v.shape, &h, rec) ||
            !shapes->GetProgPinLength(v.shape, &pin, rec))
            return PriFail("IsOkTrayStackPartHeight PrgNG2", rec);
        // A stack of one part (q of 0 or 1) passes. Otherwise the height plus pin length is
        // multiplied by q - 1, so q 3 gives twice h + pin, and the rounded product must be at most
        // 2500.
        if (q <= 1 || RoundToInt1000((h + pin) * (q - 1)) <= 2500) continue;
        SetError("IsOkTrayStackPartHeight", __LINE__, Finding::PartNumStackedPinLength, UNITERR_RANGE, rec);
        return PriReport(Finding::NoCode, {v.part->PartNum, v.shapeName, Fmt("%5.2f", h), Fmt("%5.2f", pin), v.packageName,
                             FmtInt(q)},
                         rec);
    }
    return 1;
}

// ---- LCR parts ------------------------------------------------------------------------------

int CUnitCorePartNum::CheckLCRPartsPackType(ErrRec* rec)
{
    // Needs a placement sequence and a feeder count, else it passes. Take each feeder with a
    // positive sequence number whose part number is among the records and has LCR checking on. Its
    // package must be "Paper" or "Emboss", compared without regard to case. The first other type
    // is reported with its package name and ends the check.
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t total = 0, count = 0;
    if (!feeders || !feeders->GetProgTotalPlaceSeq(&total, &e) || total == 0) return 1;
    if (!feeders->GetProgFeederCnt(&count, &e)) return 1;
    for (int16_t i = 0; i < count; ++i) {
        int16_t seq = 0;
        if (!feeders->GetProgFdrSeqNum(i, &seq, &e) || seq <= 0) continue;
        char name[64] = {};
        int16_t n = -1;
        // A part number not among the records is passed over.
        if (!feeders->GetProgFdrPartNum(i, name, &e) || !FindPartNumIdx(name, &n)) continue;
        const PartNumRec* p = m_records.At(n);
        if (p->LCRCheck != 1) continue;
        char type[64] = {}, package[64] = {};
        // Unlike the feeder reads, the package reads use rec, and a failure ends the check through
        // PriFail.
        if (!packages || !packages->GetProgPackType(p->PackageIndex, type, rec) ||
            !packages->GetProgPackageName(p->PackageIndex, package, rec))
            return PriFail("CheckLCRPartsPackType PrgNG1", rec);
        if (strcasecmp(type, "Paper") == 0 || strcasecmp(type, "Emboss") == 0) continue;
        return PriReport(Finding::PackageNoLcrPackaging, {type, package}, rec);
    }
    return 1;
}

// Used when no LCR unit is set: every LCR part must measure at most 6000 on both VAPartSizeX and
// VAPartSizeY. The first part over the limit is reported with both sizes divided by 1000, so 6500
// shows as "  6.500", and the check ends.
int CUnitCorePartNum::PriCheckLCRPartsSizeNoUnit(ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    for (int n = 0; n < RecordCount(); ++n) {
        const PartNumRec* p = m_records.At(n);
        if (p->LCRCheck != 1) continue;
        if (p->VAPartSizeX <= kLCRNoUnitMaxSize && p->VAPartSizeY <= kLCRNoUnitMaxSize) continue;
        char shape[kShapeNameSize] = {};
        ErrRec e;
        if (shapes) shapes->GetProgShapeName(p->ShapeIndex, shape, &e);
        return PriReport(Finding::PartNumLcrPartSize, {p->PartNum, shape, Fmt("%7.3f", p->VAPartSizeX / 1000.0),
                                  Fmt("%7.3f", p->VAPartSizeY / 1000.0)},
                         rec);
    }
    return 1;
}

// Picks a limit row, then checks the long side, the short side and the height in that order. A
// later value is checked only when the earlier ones passed, but the report lists all three ranges
// of the row. The result is 1 whether or not a finding was reported.
int CUnitCorePartNum::PriCheckLCRPartSize(int n, ErrRec* rec)
{
    const PartNumRec* p = m_records.At(n);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    double height = 0;
    char shape[kShapeNameSize] = {};
    if (shapes) {
        shapes->GetProgHeight(p->ShapeIndex, &height, &e);
        shapes->GetProgShapeName(p->ShapeIndex, shape, &e);
    }
    const uint32_t x = static_cast<uint32_t>(p->VAPartSizeX), y = static_cast<uint32_t>(p->VAPartSizeY);
    // The shape height is cut to an integer by MicroCut before it is compared with the row limits.
    const uint32_t h = static_cast<uint32_t>(partround::MicroCut(height));
    const uint32_t longSide = std::max(x, y), shortSide = std::min(x, y);
    // Electrode types other than 0 take row 1 along X and row 0 along Y.
    const int electrode = p->LCRCheckElectrodeType != 0 ? 1 : 0;
    // Square parts always take row 0. Example: x 1000, y 500 with electrode type 0 takes row 0
    // (long side 450..6300, short side 240..6000). With electrode type 1 it takes row 1
    // (750..6000, 375..6000). y > x swaps the rows.
    const int rowIndex = x == y ? 0 : x > y ? electrode : 1 - electrode;
    const LCRSizeRow& row = kLCRSizeRows[rowIndex];
    int r1 = 0, r2 = 0, r3 = 0;
    // Each range result lands in r1, r2 or r3, and any non-zero result counts as a failure. For
    // example, a long side of 400 on row 0 fails against its minimum of 450.
    CheckRangeUInt(longSide, row.minLength, row.maxLength, 0, &r1);
    if (r1 == 0) CheckRangeUInt(shortSide, row.minWidth, row.maxWidth, 0, &r2);
    if (r1 == 0 && r2 == 0) CheckRangeUInt(h, row.minHeight, row.maxHeight, 0, &r3);
    if (r1 == 0 && r2 == 0 && r3 == 0) return 1;
    // Formats a limit pair in mm; 450 and 6300 become "  0.450[mm] -   6.300[mm]".
    auto range = [](uint32_t lo, uint32_t hi) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%7.3f[mm] - %7.3f[mm]", lo / 1000.0, hi / 1000.0);
        return std::string(buf);
    };
    PriReport(Finding::PartNumLcrPartSize3d, {p->PartNum, shape, Fmt("%7.3f", x / 1000.0), Fmt("%7.3f", y / 1000.0),
                       Fmt("%7.3f", h / 1000.0), range(row.minLength, row.maxLength),
                       range(row.minWidth, row.maxWidth), range(row.minHeight, row.maxHeight)},
              rec);
    return 1;
}

// An LCR unit value other than 1 switches to the size-only check, which stops at its first
// finding. This includes a missing module or a failed read, both of which leave 0. With unit 1,
// every LCR part number is checked in full, each may report, and the result is always 1.
int CUnitCorePartNum::CheckLCRPartsSize(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t unit = 0;
    ErrRec e;
    if (module) module->GetProgLCRUnit(&unit, &e);
    if (unit != 1) return PriCheckLCRPartsSizeNoUnit(rec);
    for (int n = 0; n < RecordCount(); ++n)
        if (m_records.At(n)->LCRCheck == 1) PriCheckLCRPartSize(n, rec);
    return 1;
}

// out is emptied first and stays empty when no feeder with a positive sequence number carries the
// part number. Otherwise the first such feeder's position name is written.
void CUnitCorePartNum::PriGetPartNumFeederPosName(const char* name, char* out)
{
    out[0] = '\0';
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t count = 0;
    if (!feeders || !feeders->GetProgFeederCnt(&count, &e)) return;
    for (int16_t i = 0; i < count; ++i) {
        int16_t seq = 0;
        char part[64] = {};
        if (!feeders->GetProgFdrSeqNum(i, &seq, &e) || seq <= 0) continue;
        if (!feeders->GetProgFdrPartNum(i, part, &e) || std::strcmp(part, name) != 0) continue;
        feeders->GetFeederPosName(i, out);
        return;
    }
}

// Out-of-range indexes and LCR check types without a table row pass. The nominal value times 10 to
// its unit exponent must lie within the row's bounds. Each bound is widened by the allowance, so a
// value at a bound still passes after pow rounding. Example: capacitor 4.7 at -9 is 4.7e-9, within
// 1e-9..1e-6, and passes; 2.2 at -6 is 2.2e-6 and is reported.
int CUnitCorePartNum::CheckLCRMeasurementRange(int n, ErrRec* rec)
{
    if (n < 0 || n >= RecordCount()) return 1;
    const PartNumRec* p = m_records.At(n);
    const LCRRange* range = LCRRangeOf(p->LCRCheckType);
    if (!range) return 1;
    const double g = p->LCRCheckNominalValue * std::pow(10.0, p->LCRCheckNominalValueUnit);
    const double low = range->lowValue * std::pow(10.0, range->lowExp);
    const double high = range->highValue * std::pow(10.0, range->highExp);
    if (low - range->allowance <= g && g <= high + range->allowance) return 1;
    ErrSet(rec, Finding::PartNumLcrMeasurementRange, 0);
    ChkTrace("!!!!!CheckLCRMeasurementRange");
    ChkTraceInt("LCRCheckType", p->LCRCheckType);
    ChkTraceDouble("Value", g);
    ChkTraceInt("Unit", p->LCRCheckNominalValueUnit);
    // The code set above stays on rec, because the report goes out with NoCode.
    return PriReportLCRMeasurementRange(n, *range, rec);
}

int CUnitCorePartNum::PriReportLCRMeasurementRange(int n, const partnumcheck::LCRRange& range, ErrRec* rec)
{
    // Reports the feeder position, the part number, the type text, the nominal value and the row's
    // range. The position is empty when no feeder carries the part. Example ranges: a capacitor
    // gives "  1.0000[nF] -   1.0000[uF]" and a resistor gives "  1.0000[ohm] -  10.0000[Mohm]".
    const PartNumRec* p = m_records.At(n);
    char position[64] = {};
    PriGetPartNumFeederPosName(p->PartNum, position);
    const char* symbol = TextOf(kLCRSymbols, p->LCRCheckType, "");
    return PriReport(Finding::NoCode, {position, p->PartNum, TextOf(kLCRTypes, p->LCRCheckType, ""),
                         LCRValueText(p->LCRCheckNominalValue, p->LCRCheckNominalValueUnit, symbol),
                         LCRValueText(range.lowValue, range.lowExp, symbol) + " - " +
                             LCRValueText(range.highValue, range.highExp, symbol)},
                     rec);
}

// Every LCR part number is checked; findings do not stop the loop and the result is always 1.
int CUnitCorePartNum::CheckAllLCRMeasurementRange(ErrRec* rec)
{
    for (int n = 0; n < RecordCount(); ++n)
        if (m_records.At(n)->LCRCheck == 1) CheckLCRMeasurementRange(n, rec);
    return 1;
}

// ---- Soft pick and place ------------------------------------------------------------------

int CUnitCorePartNum::CheckSoftPickWithPresSensor(int n, ErrRec* rec)
{
    // A failed shape-index lookup or missing shape data returns 0. The other reads may fail and
    // leave 0, which passes. Only a shape with both the pressure sensor and a soft pick mode on is
    // reported, and that report's result is returned.
    int16_t shape = -1;
    if (!GetProgPartShapeIdx(n, &shape, rec)) return 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int32_t sensor = 0;
    int16_t mode = 0;
    if (!shapes) return 0;
    shapes->GetProgEnablePresSensor(shape, &sensor, &e);
    shapes->GetProgSoftPickMode(shape, &mode, &e);
    if (sensor == 0 || mode == 0) return 1;
    char name[kShapeNameSize] = {};
    shapes->GetProgShapeName(shape, name, &e);
    SetUnitError(Finding::ShapeSoftPickPressureSensor, 0, rec);
    return PriReport(Finding::NoCode, {name, FmtInt(mode)}, rec);
}

// Follows the soft pick check: a non-zero place pressure together with a non-zero soft place mode
// is the finding.
int CUnitCorePartNum::CheckSoftPlaceWithPlacePressure(int n, ErrRec* rec)
{
    int16_t shape = -1;
    if (!GetProgPartShapeIdx(n, &shape, rec)) return 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t pressure = 0, mode = 0;
    if (!shapes) return 0;
    shapes->GetProgPlacePressure(shape, &pressure, &e);
    shapes->GetProgSoftPlaceMode(shape, &mode, &e);
    if (pressure == 0 || mode == 0) return 1;
    char name[kShapeNameSize] = {};
    shapes->GetProgShapeName(shape, name, &e);
    SetUnitError(Finding::ShapeSoftPlacePressure, 0, rec);
    return PriReport(Finding::NoCode, {name, FmtInt(mode)}, rec);
}
