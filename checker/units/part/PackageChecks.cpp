// The checks of the packages: tray sizes against the tray feeder adapters,
// the tray unit and the heads, tape widths and feed pitches, dump trays,
// tray rows and columns, and the dump position of matrix trays.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "PartCheckText.h"
#include "NumericHelpers.h"
#include "PackageCheckTables.h"
#include "PosName.h"
#include "Findings.h"

using namespace packagecheck;

namespace {

using partcheck::Fmt;
using partcheck::FmtInt;

// Formats one long through a printf format into a 48-byte buffer and returns it as a string;
// snprintf cuts longer output.
std::string FmtInt(const char* format, long v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
// The match ignores case, so "TRAY" and "tray" also count as a tray package.
bool IsTray(const char* type) { return strcasecmp(type, "Tray") == 0; }
// Tray types 0, 2 and 6 are the ones that CheckDumpTraySize and CheckTrayDumpPickupPosXY look at.
bool IsMatrixDumpTray(int16_t t) { return t == 0 || t == 2 || t == 6; }
// Both bounds are inclusive: a value equal to min or max is inside.
bool Outside(double v, double min, double max) { return v < min || v > max; }

}  // namespace

// Takes up to 16 parameters and drops the rest. The pointers stay valid because the strings of the
// list live until ReportError returns. A zero code sets nothing, so the report goes out with the
// error already pending in rec. PriRangeReport and the chain checks rely on this after their own
// SetError.
int CUnitCorePartPackage::PriReport(Finding::Code code, uint32_t sub, std::initializer_list<std::string> params,
                                    ErrRec* rec)
{
    const char* args[16];
    int16_t n = 0;
    for (const std::string& p : params)
        if (n < 16) args[n++] = p.c_str();
    if (code) ErrSet(rec, code, sub);
    return ReportError(n, args, rec);
}

// Sets a range error under funcName, then overwrites SubErrCode with sub, because SetError takes
// no sub code. It reports with no further ErrSet, so that error stays the one reported.
int CUnitCorePartPackage::PriRangeReport(const char* funcName, Finding::Code code, uint32_t sub,
                                         std::initializer_list<std::string> params, ErrRec* rec)
{
    SetError(funcName, __LINE__, code, UNITERR_RANGE, rec);
    if (rec) rec->SubErrCode = sub;
    return PriReport(Finding::NoCode, 0, params, rec);
}

// ---- While a package is read ------------------------------------------------------------

int CUnitCorePartPackage::PriCheckTraySizeForTrayFeeder(int p, ErrRec* rec)
{
    // For each feeder that PriGetUsedTrayFeeder marks as used by package p, checks the packaging
    // type, then the across and along sizes and the thickness against the adapter limits. A read
    // failure returns 0. A wrong packaging type returns the report result at once. Range findings
    // only report, and the walk goes on.
    ChkTrace("PriCheckTraySizeForTrayFeeder PrgSt");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!feeders || !feeders->GetProgFeederCnt(&count, rec)) {
        ChkTrace("PriCheckTraySizeForTrayFeeder PrgNG1");
        return 0;
    }
    const PackageRec& r = *m_records.At(p);
    for (int16_t i = 0; i < count; ++i) {
        UsedTrayFeeder f;
        if (!PriGetUsedTrayFeeder(i, p, &f, rec)) {
            ChkTrace("PriCheckTraySizeForTrayFeeder PrgNG2");
            return 0;
        }
        if (!f.used) continue;
        // The feeder's position code becomes the sub code of every report for this feeder.
        const uint32_t pos = static_cast<uint32_t>(f.positionCode);
        // The slot text is the FeederID modulo 100; for example, 12345 gives "45".
        const std::string slot = FmtInt("%d", f.feederId % 100);
        // Out-of-range adapter positions are clamped to 0..4: -1 names "MA" and 7 names "LB".
        const char* position = kAdapterPositions[std::clamp<int>(f.adapterPosition, 0, 4)];
        // A package that is not a tray on a tray feeder ends the whole walk, so later feeders are
        // not checked.
        if (!IsTray(r.PackType)) {
            ChkTrace("!!!!! Tray Feeder Packaging Type NG");
            return PriReport(Finding::PackageTrayFeederPackaging, pos, {slot, r.PackageName, position, r.PackType}, rec);
        }
        int16_t direction = 0;
        if (!feeders->GetProgTrayDirection(i, &direction, rec)) {
            ChkTrace("PriCheckTraySizeForTrayFeeder PrgNG3");
            return 0;
        }
        // Directions 1 and 3 turn the tray: along takes the length and across the width. For 0 and
        // 2, along is the width and across the length.
        const bool turned = direction == 1 || direction == 3;
        ChkTrace(turned ? "TrayDirection:1 or 3" : "TrayDirection:0 or 2");
        const double along = turned ? r.TrayLength : r.TrayWidth, across = turned ? r.TrayWidth : r.TrayLength;
        double z = 0;
        // A failure to read the pick offset Z of the part's shape ends the check with 0.
        if (!PriTrayPickOffsetZ(f.partNum, &z, rec)) {
            ChkTrace("PriCheckTraySizeForTrayFeeder PrgNG4");
            return 0;
        }
        const AdapterLimits* a = AdapterLimitsOf(f.adapterType);
        // Adapter types outside 0..5 have no limits row, and the feeder is passed over.
        if (!a) continue;
        if (Outside(across, a->acrossMin, a->acrossMax) || Outside(along, a->alongMin, a->alongMax)) {
            ChkTrace((std::string("!!!!! ") + a->trace + " Tray XY NG").c_str());
            // Only type 0 reports the along bounds too. Types 1..5 have the same across and along
            // limits in the table, so the across pair covers both.
            if (f.adapterType == 0)
                PriRangeReport("PriReportJEDECTraySize", Finding::PackageAdapterTraySize2, pos,
                               {slot, r.PackageName, position, a->kind, Fmt("%0.2lf", a->acrossMin),
                                Fmt("%0.2lf", a->acrossMax), Fmt("%0.2lf", a->alongMin), Fmt("%0.2lf", a->alongMax)},
                               rec);
            else
                PriRangeReport("PriReportTrayAdapterSize", Finding::PackageAdapterTraySize, pos,
                               {slot, r.PackageName, position, a->kind, Fmt("%0.2lf", a->acrossMin),
                                Fmt("%0.2lf", a->acrossMax)},
                               rec);
        }
        // Thickness is judged apart from size, so one feeder can get both findings. For example, a
        // 2inch adapter with thickness 6.0 is above 5.0 and reports "3.00" and "5.00".
        if (Outside(r.TrayThickness, a->thickMin, a->thickMax)) {
            ChkTrace((std::string("!!!!! ") + a->trace + " Tray Thickness NG").c_str());
            PriRangeReport("PriReportTrayAdapterSize", Finding::PackageAdapterTrayThickness, pos,
                           {slot, r.PackageName, position, a->kind, Fmt("%0.2lf", a->thickMin),
                            Fmt("%0.2lf", a->thickMax)},
                           rec);
        }
    }
    // Reached after every feeder, even when range findings were reported.
    ChkTrace("PriCheckTraySizeForTrayFeeder PrgOK2");
    return 1;
}

// Maps the part-number index to its shape index through the part-number unit, then reads that
// shape's tray pick offset Z. It is 0 when either unit is missing or either lookup fails.
int CUnitCorePartPackage::PriTrayPickOffsetZ(int16_t partNum, double* z, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t shape = -1;
    return parts && shapes && parts->GetProgPartShapeIdx(partNum, &shape, rec) &&
           shapes->GetProgTrayPickOffsetZ(shape, z, rec);
}

// Only Emboss or Paper packages with AssignFeederIndexingSettings set are judged; all others pass
// with 1. The tape width is read into a local ErrRec, so a failed read leaves w at 0, matches no
// row and is reported.
int CUnitCorePartPackage::PriCheckFeederWidthPitchForTapeFeeder(int p, ErrRec* rec)
{
    const PackageRec& r = *m_records.At(p);
    if (strcasecmp(r.PackType, "Emboss") != 0 && strcasecmp(r.PackType, "Paper") != 0) return 1;
    if (r.AssignFeederIndexingSettings == 0) return 1;
    ErrRec e;
    int16_t w = 0;
    GetProgTapeWidth(p, &w, &e);
    const int16_t c = r.FeedPitch;
    const TapePitchRow* row = nullptr;
    // When several rows list the width, the last one wins. Each width appears once in the table.
    for (const TapePitchRow& t : kTapePitchRows)
        for (int16_t width : t.widths)
            if (width != 0 && width == w) row = &t;
    bool ok = false;
    // A row with no listed pitches takes the multiples of 4 from 4 to 80. With width 12, a pitch
    // of 6 fails and 8 passes. Width 8 allows 1, 2, 4 and 8.
    if (row && row->pitches[0] == 0) {
        ok = c >= 4 && c <= 80 && c % 4 == 0;
    } else if (row) {
        for (int16_t pitch : row->pitches) ok = ok || (pitch != 0 && pitch == c);
    }
    if (ok) return 1;
    // The trace tells an unknown width apart from a pitch that does not suit a known width.
    ChkTrace2Int(row ? "FeederSendPitchNG" : "WidthPitchForTapeFeeder:NG", w, c);
    return PriReport(Finding::PackageFeedPitchTapeWidth, 0, {r.PackageName, FmtInt("%dmm", w), FmtInt("%dmm", c)}, rec);
}

// ---- Chain checks ---------------------------------------------------------------------------

int CUnitCorePartPackage::PriCheckDumpTrayLengthWidth(double l, double w)
{
    // Returns 1 only when CheckRangeDouble leaves both results 0 for 80..350 mm. That is the size
    // window of a matrix dump tray.
    int rl = 0, rw = 0;
    CheckRangeDouble(l, 80, 350, 0, &rl);
    CheckRangeDouble(w, 80, 350, 0, &rw);
    return rl == 0 && rw == 0;
}

// Every tray package of a matrix dump type with a length or width outside the window gets its own
// finding. The walk never stops early and always returns 1.
int CUnitCorePartPackage::CheckDumpTraySize(ErrRec* rec)
{
    for (int p = 0; p < RecordCount(); ++p) {
        const PackageRec& r = *m_records.At(p);
        if (!IsTray(r.PackType) || !IsMatrixDumpTray(r.TrayType)) continue;
        if (PriCheckDumpTrayLengthWidth(r.TrayLength, r.TrayWidth)) continue;
        SetError("CheckDumpTraySize", __LINE__, Finding::PackageTrayRemoverSize, UNITERR_RANGE, rec);
        PriReport(Finding::NoCode, 0, {r.PackageName, Fmt("%5.2fmm", r.TrayLength), Fmt("%5.2fmm", r.TrayWidth),
                         Fmt("%5.2fmm", 80.0), Fmt("%5.2fmm", 80.0)},
                  rec);
    }
    return 1;
}

// Packages with a zero pitch, length or count are skipped, which also keeps the division from
// dividing by zero. For example, length 100, pickup X 0 and pitch 10 allow 11 columns; 12 columns
// give 11 > 10 and are reported. The first failing package ends the walk with the report result.
int CUnitCorePartPackage::PriIsOkTrayColumnQty(ErrRec* rec)
{
    for (int p = 0; p < RecordCount(); ++p) {
        const PackageRec& r = *m_records.At(p);
        if (!IsTray(r.PackType)) continue;
        const int16_t n = r.TrayColumnQty;
        if (r.TrayColumnPitch == 0 || r.TrayLength == 0 || n == 0) continue;
        if (n - 1 <= (r.TrayLength + r.Tray1stPickupPosX) / r.TrayColumnPitch) continue;
        return PriReport(Finding::PackageColumnsDontFit, 0, {r.PackageName, Fmt("%5.2fmm", r.TrayLength), Fmt("%5.2fmm", r.TrayColumnPitch),
                                     FmtInt("%d", n)},
                         rec);
    }
    return 1;
}

// Rows fit while (width - first pickup Y) / row pitch is at least rows - 1. For example, width
// 100, pickup Y 10 and pitch 15 give 6, so 8 rows (7 > 6) are reported. The fit test skips zero
// rows, so they reach the next test.
int CUnitCorePartPackage::PriIsOkTrayRowQty(ErrRec* rec)
{
    for (int p = 0; p < RecordCount(); ++p) {
        const PackageRec& r = *m_records.At(p);
        if (!IsTray(r.PackType)) continue;
        int16_t rows = 0, columns = 0;
        if (!GetProgTrayRowQty(p, &rows, rec) || !GetProgTrayColumnQty(p, &columns, rec)) return 0;
        const std::string width = Fmt("%5.2fmm", r.TrayWidth), pitch = Fmt("%5.2fmm", r.TrayRowPitch);
        if (r.TrayRowPitch != 0 && r.TrayWidth != 0 && rows != 0 &&
            (r.TrayWidth - r.Tray1stPickupPosY) / r.TrayRowPitch < rows - 1)
            return PriReport(Finding::PackageRowsDontFit, 0, {r.PackageName, width, pitch, FmtInt("%d", rows)}, rec);
        // Columns and rows come from the getters here, not the record, and a zero in either is its
        // own finding.
        if (columns == 0 || rows == 0)
            return PriReport(Finding::PackageNoColumnsOrRows, 0, {r.PackageName, FmtInt("%d", columns), FmtInt("%d", rows)}, rec);
        // More than 200 rows is reported under the same code as rows that do not fit.
        if (rows > 200) return PriReport(Finding::PackageRowsDontFit, 0, {r.PackageName, width, pitch, FmtInt("%d以上", rows)}, rec);
    }
    return 1;
}

// IgnoreRangeCheck equal to 1 skips both checks. Rows are only checked once the columns pass.
int CUnitCorePartPackage::IsOkTrayColumnRowQty(ErrRec* rec)
{
    if (IgnoreRangeCheck == 1) return 1;
    if (!PriIsOkTrayColumnQty(rec)) return 0;
    return PriIsOkTrayRowQty(rec);
}

// Builds the allowed X and Y ranges of the dump position for direction q; a q outside 0..3 gives a
// zeroed area. far is 295 for stage type 5, else 246. reach is 165 minus the head offset. Parity 1
// takes the odd bounds; any other value takes the even bounds.
TrayDumpArea CUnitCorePartPackage::PriGetTrayDumpArea(int16_t q, int parity, int16_t stageType, double l, double w,
                                                      int headOffset)
{
    TrayDumpArea out{};
    if (q < 0 || q > 3) return out;
    const DumpAreaCase& c = kDumpAreaCases[q];
    const double far = stageType == 5 ? 295 : 246;
    const double reach = 165 - headOffset;
    const bool odd = parity == 1;
    // The band axis is Y when the parity axis is X, and the other way round.
    const double bandDim = c.parityOnX ? w : l, parityDim = c.parityOnX ? l : w;
    // Band needs 318..330 mm with head offset 6. Large needs 270 mm, or 258 mm with head offset 6.
    // Otherwise the normal bounds apply, and band is tested before large.
    const bool large = bandDim >= 258 && (bandDim >= 270 || headOffset == 6);
    const bool band = bandDim >= 318 && bandDim <= 330 && headOffset == 6;
    const Bounds& pb = odd ? c.odd : c.even;
    const Bounds& bb = band ? c.band : large ? c.large : c.normal;
    const double pLo = pb.lower.At(parityDim, far, reach), pHi = pb.upper.At(parityDim, far, reach);
    const double bLo = bb.lower.At(bandDim, far, reach), bHi = bb.upper.At(bandDim, far, reach);
    const double xLo = c.parityOnX ? pLo : bLo, xHi = c.parityOnX ? pHi : bHi;
    const double yLo = c.parityOnX ? bLo : pLo, yHi = c.parityOnX ? bHi : pHi;
    // The clamps keep the position at least 40 mm inside the tray. Example: q 0, parity 1, far
    // 246, offset 0, l = w = 200 gives X -160..46 clamped to -160..-40, and normal Y 70..130
    // clamped within 40..160.
    out.xMin = std::max(xLo, 40 - l);
    out.xMax = std::min(xHi, -40.0);
    out.yMin = std::max(yLo, 40.0);
    out.yMax = std::min(yHi, w - 40);
    return out;
}

// For each feeder at unit position 1 or 9 whose stage type is not 20, it checks the dump position
// of a matrix dump tray. The check uses the area of the feeder's own FeederID parity. A miss
// reports both parity areas and the angle q*90. The walk continues after a finding; read failures
// return 0.
int CUnitCorePartPackage::CheckTrayDumpPickupPosXY(ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!feeders || !module || !parts || !feeders->GetProgFeederCnt(&count, rec)) return 0;
    int headOffset = 0;
    for (int16_t i = 0; i < count; ++i) {
        int32_t id = 0, unitPos = 0;
        if (!feeders->GetProgFeederID(i, &id, rec) || !feeders->GetProgUnitPosID(i, &unitPos, rec)) return 0;
        int16_t stageType = 0;
        // The thousands digit of the FeederID picks the stage. For stage 2, a head type 2 of 8 or
        // 17 sets the head offset to 6.
        if ((id / 1000) % 10 != 1) {
            int16_t head2 = 0;
            if (!module->GetProgStageType2(&stageType, rec) || !module->GetProgHeadType2(&head2, rec)) return 0;
            if (head2 == 8 || head2 == 17) headOffset = 6;
        } else if (!module->GetProgStageType1(&stageType, rec)) {
            return 0;
        }
        if ((unitPos != 1 && unitPos != 9) || stageType == 20) continue;
        int16_t part = -1, p = -1;
        if (!feeders->GetProgFdrPrtNumIndex(i, &part, rec) || !parts->GetProgPartPackageIdx(part, &p, rec)) return 0;
        if (p < 0 || p >= RecordCount()) continue;
        PackageRec& r = *m_records.At(p);
        if (!IsMatrixDumpTray(r.TrayType)) continue;
        int16_t q = 0;
        if (!feeders->GetProgTrayDirection(i, &q, rec)) return 0;
        const double l = r.TrayLength, w = r.TrayWidth;
        // A position of 0,0 becomes the tray centre (-l/2, w/2), and the change is written into
        // the record. With head offset 6 and a dimension above 318, the table form replaces that
        // coordinate. For example, q 0 and w 320 give Y = 320 - 159 = 161.
        if (r.TrayDumpPosX == 0 && r.TrayDumpPosY == 0) {
            r.TrayDumpPosX = -l / 2;
            r.TrayDumpPosY = w / 2;
            for (const DefaultDumpRow& d : kDefaultDumpRows) {
                if (headOffset != 6 || d.q != q) continue;
                const double dim = d.onWidth ? w : l;
                if (dim <= 318) continue;
                (d.onWidth ? r.TrayDumpPosY : r.TrayDumpPosX) = d.form.At(dim, 0, 0);
            }
        }
        // Trays outside the 80..350 mm window are left to CheckDumpTraySize and are not judged
        // here.
        if (!PriCheckDumpTrayLengthWidth(l, w)) continue;
        const TrayDumpArea own = PriGetTrayDumpArea(q, id % 2 == 1 ? 1 : 2, stageType, l, w, headOffset);
        int rx = 0, ry = 0;
        CheckRangeDouble(r.TrayDumpPosX, own.xMin, own.xMax, 0, &rx);
        CheckRangeDouble(r.TrayDumpPosY, own.yMin, own.yMax, 0, &ry);
        if (rx == 0 && ry == 0) continue;
        const TrayDumpArea a1 = PriGetTrayDumpArea(q, 1, stageType, l, w, headOffset);
        const TrayDumpArea a2 = PriGetTrayDumpArea(q, 2, stageType, l, w, headOffset);
        char partName[64] = {};
        ErrRec e;
        // The part name is read into a local ErrRec, so a failed read leaves the name empty
        // without touching rec.
        parts->GetProgPartNum(part, partName, &e);
        SetError("CheckTrayDumpPickupPosXY", __LINE__, Finding::PackageDumpPickupMovement, UNITERR_RANGE, rec);
        PriReport(Finding::NoCode, 0,
                  {r.PackageName, partName, Fmt("%5.2fmm", r.TrayDumpPosX), Fmt("%5.2fmm", r.TrayDumpPosY),
                   FmtInt("%d", q * 90L), Fmt("%5.2fmm", a1.xMin), Fmt("%5.2fmm", a1.xMax), Fmt("%5.2fmm", a1.yMin),
                   Fmt("%5.2fmm", a1.yMax), Fmt("%5.2fmm", a2.xMin), Fmt("%5.2fmm", a2.xMax),
                   Fmt("%5.2fmm", a2.yMin), Fmt("%5.2fmm", a2.yMax)},
                  rec);
    }
    return 1;
}

// ---- The tray unit ---------------------------------------------------------------------------

int CUnitCorePartPackage::PriCheckTrayThicknessByHead(int16_t stageType, int16_t head, int toolKind, double t,
                                                      double* limit)
{
    // The first matching row decides. A row with a stage type matches any head and tool, and rows
    // with stage type 0 need the head listed and, when nonzero, the same tool kind. Rounded rows
    // compare after RoundToInt1000. With no match, limit is untouched and the result is 1. For
    // example, head 3 with thickness 29 is over 28.5 and gives 0.
    for (const ThicknessRow& row : kThicknessRows) {
        if (row.stageType != 0 && row.stageType != stageType) continue;
        if (row.stageType == 0) {
            bool listed = false;
            for (int16_t h : row.heads) listed = listed || (h != 0 && h == head);
            if (!listed) continue;
            if (row.toolKind != 0 && row.toolKind != toolKind) continue;
        }
        *limit = row.limit;
        const bool over = row.rounded ? RoundToInt1000(t) > RoundToInt1000(row.limit) : t > row.limit;
        return over ? 0 : 1;
    }
    return 1;
}

// Only stage types 6, 8 and 20 are judged; others return 1. Reads go to local ErrRecs, and any
// failure returns 0, which the caller reports as a tray that cannot be loaded.
int CUnitCorePartPackage::PriCheckDBQRBSetTraySize(int16_t stageType, int32_t unitPos, int16_t feeder, double across,
                                                   double along)
{
    if (stageType != 6 && stageType != 8 && stageType != 20) return 1;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int32_t id = 0, sub = 0;
    int16_t count = 0;
    if (!feeders || !feeders->GetProgFeederID(feeder, &id, &e) || !feeders->GetProgFeederSubSlotID(feeder, &sub, &e)) {
        ChkTrace("PriCheckDBQRBSetTraySize NG1");
        return 0;
    }
    // Outside unit positions 9 and 11, only a feeder whose pack type is exactly "Tray" (case
    // matters here) is judged.
    if (unitPos != 9 && unitPos != 11) {
        char type[64] = {};
        if (!feeders->GetProgPackType(unitPos, id, sub, type, &e)) {
            ChkTrace("PriCheckDBQRBSetTraySize NG2");
            return 0;
        }
        if (std::strcmp(type, "Tray") != 0) return 1;
    }
    if (!feeders->GetProgFeederCnt(&count, &e)) {
        ChkTrace("PriCheckDBQRBSetTraySize NG2a");
        return 0;
    }
    // The across limit of 276 drops to 138 when the partner slot of the same pair holds a tray or
    // sits at unit position 9 or 11. For example, FeederID slots 05 and 06 become 4 and 5, and
    // both divide to 2. Along must stay within 330.
    const int slot = id % 100 - 1;
    double limit = 276;
    for (int16_t j = 0; j < count; ++j) {
        int32_t jid = 0, jpos = 0, jsub = 0;
        char type[64] = {};
        if (!feeders->GetProgFeederID(j, &jid, &e) || !feeders->GetProgUnitPosID(j, &jpos, &e) ||
            !feeders->GetProgFeederSubSlotID(j, &jsub, &e)) {
            ChkTrace("PriCheckDBQRBSetTraySize NG2b");
            return 0;
        }
        const int jslot = jid % 100 - 1;
        if (jslot == slot || jslot / 2 != slot / 2) continue;
        ErrRec te;
        // A failed type read leaves the type empty, so only the unit position can then lower the
        // limit.
        feeders->GetProgPackType(jpos, jid, jsub, type, &te);
        if (std::strcmp(type, "Tray") == 0 || jpos == 9 || jpos == 11) limit = 138;
    }
    return across <= limit && along <= 330 ? 1 : 0;
}

// The slot code (FeederID modulo 1000) must fall in a listed range, and codes up to 900 pass.
// Above 900 the unit position decides: 9 allows 901..948, 10 allows up to 924 and 11 up to 940.
// Positions 15 and 16 allow only 901, and any other position fails. For example, code 930 at
// position 10 fails.
bool CUnitCorePartPackage::PriIsTrayUnitSlot(int32_t feederId, int32_t unitPos)
{
    const int h = feederId % 1000;
    bool listed = false;
    for (const SlotRange& s : kTrayUnitSlots) listed = listed || (h >= s.first && h <= s.last);
    if (!listed) return false;
    if (h <= 900) return true;
    for (const HighSlotRule& rule : kHighSlotRules)
        if (rule.unitPos == unitPos) return rule.below == 0 ? h == 901 : h < rule.below;
    return false;
}

// Walks the feeders on tray-unit slots whose part uses package p. Each finding returns the report
// result and ends the walk for this package. A package that is not a tray is reported only at
// shuttle positions 15 and 16, and it returns 1 either way.
int CUnitCorePartPackage::PriCheckTraySizeForDBQ(int p, ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!feeders || !module || !parts || !feeders->GetProgFeederCnt(&count, rec)) {
        ChkTrace("PriCheckTraySizeForDBQ PrgNG1");
        return 0;
    }
    const PackageRec& r = *m_records.At(p);
    for (int16_t i = 0; i < count; ++i) {
        int32_t id = 0, unitPos = 0;
        int16_t part = -1, pkg = -1;
        if (!feeders->GetProgFeederID(i, &id, rec) || !feeders->GetProgUnitPosID(i, &unitPos, rec)) {
            ChkTrace("PriCheckTraySizeForDBQ PrgNG2");
            return 0;
        }
        if (!PriIsTrayUnitSlot(id, unitPos)) continue;
        if (!feeders->GetProgFdrPrtNumIndex(i, &part, rec) || !parts->GetProgPartPackageIdx(part, &pkg, rec)) {
            ChkTrace("PriCheckTraySizeForDBQ PrgNG3");
            return 0;
        }
        if (pkg != p) continue;
        const bool shuttle = unitPos == 15 || unitPos == 16;
        if (!IsTray(r.PackType)) {
            if (shuttle) {
                ChkTrace("!!!!!ChkTraySizeForDBQ:NotTray");
                PriReport(Finding::PackageTrayOnlyTray, 0, {r.PackageName, r.PackType}, rec);
            }
            return 1;
        }
        int16_t q = 0;
        if (!feeders->GetProgTrayDirection(i, &q, rec)) return 0;
        const bool turned = q == 1 || q == 3;
        ChkTrace(turned ? "TrayDirection:1 or 3" : "TrayDirection:0 or 2");
        const double across = turned ? r.TrayWidth : r.TrayLength, along = turned ? r.TrayLength : r.TrayWidth;
        const char* label = turned ? "Tray Length(X)" : "Tray Width(Y)";
        double z = 0;
        int16_t head = 0, stageType = 0;
        if (!PriTrayPickOffsetZ(part, &z, rec) || !module->GetProgHeadType1(&head, rec)) return 0;
        int toolKind = 0;
        // Only heads 20 and 25 need a tool kind, since only their thickness rows name one.
        if (head == 20 || head == 25) {
            CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
            if (place) place->GetToolKindByFdrIdx(i, &toolKind);
        }
        const double t = r.TrayThickness;
        const std::string name = r.PackageName, tText = Fmt("%0.2lf", t), zText = Fmt("%0.2lf", z);
        // For positions 1, 9, 10 and 11, module kinds 6 and 7 skip the loadability and
        // head-thickness checks and keep only the pickup height test. Thickness plus Z below 0 is
        // a finding.
        if (unitPos == 1 || unitPos == 9 || unitPos == 10 || unitPos == 11) {
            uint32_t kind = 0;
            ErrRec e;
            module->GetProgModuleKind(&kind, &e);
            if (kind != 6 && kind != 7) {
                const bool first = (id / 1000) % 10 == 1;
                if (!(first ? module->GetProgStageType1(&stageType, rec) : module->GetProgStageType2(&stageType, rec)))
                    return 0;
                if (!PriCheckDBQRBSetTraySize(stageType, unitPos, i, across, along)) {
                    char pos[kPosNameSize] = {};
                    MakePosName(stageType, static_cast<int16_t>(id / 10000 % 10 - 1),
                                static_cast<int16_t>(id % 100 - 1), static_cast<int16_t>(unitPos), 0, pos, 0);
                    return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTraySizeNotLoadable, 0,
                                          {pos, name, Fmt("%0.2lf", q * 90.0), Fmt("%.2f", r.TrayLength),
                                           Fmt("%.2f", r.TrayWidth)},
                                          rec);
                }
                double limit = 0;
                if (!PriCheckTrayThicknessByHead(stageType, head, toolKind, t, &limit))
                    return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTrayThicknessSetting, 0, {name, tText, Fmt("%0.2lf", limit)},
                                          rec);
            }
            if (t + z < 0) return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTrayPickupHeight, 0, {name, tText, zText}, rec);
            continue;
        }
        // Shuttle positions compare truncated thousandths: 13.0009 becomes 13000 and passes, while
        // 13.001 fails.
        if (shuttle) {
            const int64_t t1000 = TruncMilli(t), z1000 = TruncMilli(z);
            if (t1000 > 13000) {
                ChkTrace("!!!!!STF:TrayThicknessNG");
                return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageJedecTrayThickness, 0, {name, tText}, rec);
            }
            if (t1000 + z1000 < 0) {
                ChkTrace("!!!!!STF:TrayPickHightNG");
                return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTrayPickupHeight, 0, {name, tText, zText}, rec);
            }
            continue;
        }
        // Other positions pick a size band by the across size: 135..137 is JEDEC and 50..102 is
        // the other tray sizes. No band is a size-list finding. For example, across 136 with along
        // 330 is above 323 and reports the JEDEC length code.
        const TrayUnitSize* size = nullptr;
        for (const TrayUnitSize& s : kTrayUnitSizes)
            if (across >= s.acrossMin && across <= s.acrossMax) size = &s;
        if (!size)
            return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTraySizeList, 0,
                                  {name, Fmt("%0.2lf", q * 90.0), Fmt("%.2f", r.TrayLength), Fmt("%.2f", r.TrayWidth)},
                                  rec);
        ChkTrace(size->trace);
        if (Outside(along, size->alongMin, size->alongMax)) {
            ChkTrace("!!!!! Tray Y NG");
            return PriRangeReport("PriCheckTraySizeForDBQ", size->alongCode, 0,
                                  {name, Fmt("%0.2lf", q * 90.0), label, Fmt("%0.2lf", along)}, rec);
        }
        if (t > size->thickMax) {
            ChkTrace("!!!!! Tray Thickness NG");
            return PriRangeReport("PriCheckTraySizeForDBQ", size->thickCode, 0, {name, tText}, rec);
        }
        if (t + z < 0) {
            ChkTrace("!!!!! Tray Pick HIGHT NG");
            return PriRangeReport("PriCheckTraySizeForDBQ", Finding::PackageTrayPickupHeight, 0, {name, tText, zText}, rec);
        }
        ChkTrace((std::string(size->trace) + " OK").c_str());
    }
    ChkTrace("PriCheckTraySizeForDBQ PrgOK1");
    return 1;
}

// Stops at the first package for which PriCheckTraySizeForDBQ returns 0.
int CUnitCorePartPackage::CheckAllTraySizeForTrayUnit(ErrRec* rec)
{
    for (int p = 0; p < RecordCount(); ++p)
        if (!PriCheckTraySizeForDBQ(p, rec)) return 0;
    return 1;
}
