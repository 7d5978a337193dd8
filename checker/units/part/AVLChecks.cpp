// The checks of the approved vendor lists: every listed part against the
// feeder's own part (nozzle, height range, LCR), push-sequence and
// pin-transcription parts, and the tallest listed part.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "CUnitCoreAVLData.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "ChkTrace.h"
#include "PartCheckText.h"
#include "NumericHelpers.h"
#include "PartCheckRounding.h"
#include "Findings.h"

namespace {

using partcheck::Fmt;
using partcheck::FmtInt;

// The values the nozzle check compares of one part.
struct PartNozzle {
    // Each field is zero or empty until a getter fills it, so a failed read leaves the part
    // looking as if it had no nozzle or size.
    char nozzle[32] = {};
    double minDiameter = 0, maxDiameter = 0, wideMin = 0, wideMax = 0;
    double height = 0, pin = 0;
    int16_t lcr = 0, lcrType = 0;
};

bool Differs(double a, double b) { return std::fabs(a - b) > 0.0001; }

// Height limits (micrometres) and what the report shows of the nozzle.
struct HeightLimits {
    // When check stays false, the height finding is never raised. Only head types 8, 17 and 6 set
    // it.
    bool check = false;
    int64_t upper = 0, lower = 0;
    int nozzleLength = 0, chuckDepth = 0;
};

}  // namespace

// At most 16 parameters reach ReportError; any beyond that are dropped. The c_str pointers stay
// valid only during the call, because the strings belong to the caller's initializer list. The
// code is set on rec first, and ReportError's result is returned.
int CUnitCoreAVLData::PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec)
{
    const char* args[16];
    int16_t n = 0;
    for (const std::string& p : params)
        if (n < 16) args[n++] = p.c_str();
    ErrSet(rec, code, 0);
    return ReportError(n, args, rec);
}

// The shape index and names of entry j of list a; false when it cannot be read.
bool CUnitCoreAVLData::PriEntry(int a, int j, AVLEntry* out, ErrRec* rec)
{
    // It uses its own ErrRec, so a failed lookup only makes the entry unreadable and leaves rec
    // untouched. The chain is: list name, name of entry j, that name's part-number index, then the
    // shape index and shape name. It stops at the first failure.
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    if (!parts || !shapes) return false;
    ErrRec e;
    if (!GetProgAVLName(a, out->avl, &e) || !GetPartNumData(a, j, out->part, &e) ||
        !GetAVLPartNumData(a, out->part, &out->partNum, &e))
        return false;
    (void)rec;
    return parts->GetProgPartShapeIdx(out->partNum, &out->shape, &e) &&
           shapes->GetProgShapeName(out->shape, out->shapeName, &e);
}

// Compares each entry of list a with the feeder's own part on nozzle, diameters, height band and
// LCR, and reports a finding per mismatch. It returns 0 only when a unit is missing or a nozzle
// spec read fails; otherwise it returns 1.
int CUnitCoreAVLData::IsCheckAVLNozzleData(int16_t headType, int32_t unitPos, int32_t feederId, int32_t subSlot, int a,
                                           ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    if (!feeders || !parts || !shapes) return 0;
    ErrRec e;
    PartNozzle f;
    // Feeder reads go to the local e, and their failures are ignored; a field that is not read
    // keeps its zero default.
    feeders->GetProgNzlName(unitPos, feederId, subSlot, f.nozzle, &e);
    feeders->GetProgNzlMinDiameter(unitPos, feederId, subSlot, &f.minDiameter, &e);
    feeders->GetProgNzlMaxDiameter(unitPos, feederId, subSlot, &f.maxDiameter, &e);
    feeders->GetProgWideRangeNzlMinMaxSize(unitPos, feederId, subSlot, &f.wideMin, &f.wideMax, &e);
    feeders->GetProgHeight(unitPos, feederId, subSlot, &f.height, &e);
    feeders->GetProgPinLength(unitPos, feederId, subSlot, &f.pin, &e);
    feeders->GetProgLCRCheck(unitPos, feederId, subSlot, &f.lcr, &e);
    feeders->GetProgLCRCheckType(unitPos, feederId, subSlot, &f.lcrType, &e);
    // The pin length plus the height, in the micrometre units of HeightLimits, is the feeder
    // part's total height for the fixed height bands.
    const int64_t tf = partround::MicroCut(f.pin + f.height);

    int socket = 0, nozzleLength = 0, chuckDepth = 0;
    // When the nozzle name is empty, socket, length and depth all stay 0, which selects the
    // non-chuck branches below. The spec reads report into rec, and a failed read ends the whole
    // check with 0.
    if (f.nozzle[0]) {
        CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
        if (!spec || !spec->GetProgSocketType(f.nozzle, &socket, rec) ||
            !spec->GetProgNozzleLength(f.nozzle, &nozzleLength, rec) ||
            !spec->GetProgChuckDepth(f.nozzle, &chuckDepth, rec))
            return 0;
    }
    HeightLimits lim;
    lim.nozzleLength = nozzleLength;
    lim.chuckDepth = chuckDepth;
    // On heads 8 and 17, chuck sockets 1 and 2 take their band from the nest data. Every other
    // socket uses a fixed band. For example, tf = 20000 is over 17400, so the band is 17400 to
    // 25400 and the nozzle length shown is 18000.
    if (headType == 8 || headType == 17) {
        lim.check = true;
        if (socket == 1 || socket == 2) {
            uint32_t upper = 0, lower = 0;
            CUnitCoreNestData::GetChuckPartHeightLimit(headType, static_cast<uint32_t>(nozzleLength),
                                                       static_cast<uint32_t>(chuckDepth), &upper, &lower);
            lim.upper = upper;
            lim.lower = lower;
        } else {
            lim.chuckDepth = 0;
            const bool tall = tf > 17400;
            lim.upper = tall ? 25400 : 17400;
            lim.lower = tall ? 17400 : 0;
            lim.nozzleLength = tall ? 18000 : 26000;
        }
    } else if (headType == 6) {
        lim.check = true;
        double panel = 0, palette = 0;
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
        if (board) {
            board->GetProgPanelThickness(&panel, &e);
            board->GetProgPaletteThickness(&palette, &e);
        }
        const int64_t offset =
            RoundToInt1000(palette) == 0 ? 0 : std::max<int64_t>(0, RoundToInt1000(panel) - RoundToInt1000(palette));
        const int64_t h = RoundToInt1000(f.height) + offset;
        if (socket == 0) {
            lim.chuckDepth = 0;
            // Either the total height or the raised part height above 25400 moves the part into
            // the 25400 to 31800 band.
            const bool tall = tf > 25400 || h > 25400;
            lim.upper = tall ? 31800 : 25400;
            lim.lower = tall ? 25400 : 0;
            lim.nozzleLength = tall ? 15000 : 28000;
        } else if (socket == 3) {
            lim.upper = 38100;
        }
    }

    int16_t count = 0;
    // The entry count is read under the feeder's key, but the entries come from list a. If the
    // count read fails, count stays 0 and no entry is checked.
    feeders->GetPartNumDataCnt(unitPos, feederId, subSlot, &count, &e);
    for (int16_t j = 0; j < count; ++j) {
        AVLEntry entry;
        // An entry whose names or shape cannot be resolved is skipped without a finding.
        if (!PriEntry(a, j, &entry, rec)) continue;
        PartNozzle p;
        int16_t direction = 0;
        parts->GetProgLCRCheck(entry.partNum, &p.lcr, &e);
        parts->GetProgLCRCheckType(entry.partNum, &p.lcrType, &e);
        parts->GetProgDirection(entry.partNum, &direction, &e);
        shapes->GetProgNzlName(entry.shape, p.nozzle, &e);
        shapes->GetProgNzlMinDiameter(entry.shape, &p.minDiameter, &e);
        shapes->GetProgNzlMaxDiameter(entry.shape, &p.maxDiameter, &e);
        // The wide-range size depends on the part's direction, which is read just above.
        shapes->GetProgWideRangeNzlMinMaxSize(entry.shape, direction, &p.wideMin, &p.wideMax, &e);
        shapes->GetProgHeight(entry.shape, &p.height, &e);
        shapes->GetProgPinLength(entry.shape, &p.pin, &e);
        const int64_t ta = partround::MicroCut(p.pin + p.height);
        // Nozzle names are compared case-sensitively. If any one of the five values differs, a
        // single finding carries both sides of all of them.
        if (std::strcmp(p.nozzle, f.nozzle) != 0 || Differs(p.minDiameter, f.minDiameter) ||
            Differs(p.maxDiameter, f.maxDiameter) || Differs(p.wideMin, f.wideMin) || Differs(p.wideMax, f.wideMax))
            PriReport(Finding::AvlMinimumDiameter,
                      {entry.avl, entry.part, entry.shapeName, p.nozzle, f.nozzle, Fmt("%5.3f", p.minDiameter),
                       Fmt("%5.3f", f.minDiameter), Fmt("%5.3f", p.maxDiameter), Fmt("%5.3f", f.maxDiameter),
                       Fmt("%5.3f", p.wideMin), Fmt("%5.3f", f.wideMin), Fmt("%5.3f", p.wideMax),
                       Fmt("%5.3f", f.wideMax)},
                      rec);
        // The band excludes its lower limit: a part fails when ta is above upper or at or below
        // lower. The report therefore shows lower + 0.01 as the lowest value allowed, for example
        // 17400 prints as "17.41".
        if (lim.check && (ta > lim.upper || lim.lower >= ta))
            PriReport(Finding::AvlNotOneMechanicalChuck,
                      {entry.avl, f.nozzle, Fmt("%5.1f", lim.nozzleLength / 1000.0),
                       Fmt("%5.1f", lim.chuckDepth / 1000.0), Fmt("%5.2f", lim.lower / 1000.0 + 0.01),
                       Fmt("%5.2f", lim.upper / 1000.0), entry.shapeName, Fmt("%5.2f", p.height),
                       Fmt("%5.2f", p.pin)},
                      rec);
        // The LCR flag and the LCR type are compared separately, and each mismatch gives its own
        // finding.
        if (p.lcr != f.lcr) PriReport(Finding::AvlLcrCheckNotMatched, {entry.avl, entry.part}, rec);
        if (p.lcrType != f.lcrType) PriReport(Finding::AvlLcrTypeMismatch, {entry.avl, entry.part}, rec);
    }
    return 1;
}

// Reports each entry whose shape has the push-sequence flag set to 1. The first such entry runs
// the push head-type check once, when headTested points to 0; a failed check returns 0 at that
// point. A null headTested skips the head check.
int CUnitCoreAVLData::CheckPushSeqAVLData_Head(int a, int16_t count, int* headTested, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    for (int16_t j = 0; j < count; ++j) {
        AVLEntry entry;
        ErrRec e;
        uint8_t push = 0;
        if (!PriEntry(a, j, &entry, rec) || !shapes->GetProgIsPushSeq(entry.shape, &push, &e) || push != 1) continue;
        if (headTested && !*headTested) {
            *headTested = 1;
            // A missing module unit counts as a failed head check.
            if (!module || !module->CheckPushHeadType(rec)) return 0;
        }
        PriReport(Finding::AvlPushSequenceIncluded, {entry.avl, entry.part, entry.shapeName}, rec);
    }
    return 1;
}

// Reports every entry whose shape has the pin-transcription flag set to 1. Unreadable entries are
// skipped, and the result is always 1.
int CUnitCoreAVLData::CheckPinTransSeqAVLData(int a, int16_t count, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    for (int16_t j = 0; j < count; ++j) {
        AVLEntry entry;
        ErrRec e;
        uint8_t pin = 0;
        if (!PriEntry(a, j, &entry, rec) || !shapes->GetProgDoPinTransSeq(entry.shape, &pin, &e) || pin != 1) continue;
        PriReport(Finding::AvlPinTransferSequenceIncluded, {entry.avl, entry.part, entry.shapeName}, rec);
    }
    return 1;
}

// The result starts at 0, so negative heights never win and a list with no readable entry gives 0.
// It returns 0 only when out is null.
int CUnitCoreAVLData::GetAVLMaxPartHeight(int a, int16_t count, double* out, ErrRec* rec)
{
    if (!out) return 0;
    *out = 0.0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    for (int16_t j = 0; j < count; ++j) {
        AVLEntry entry;
        ErrRec e;
        double h = 0;
        if (!PriEntry(a, j, &entry, rec) || !shapes->GetProgHeight(entry.shape, &h, &e)) continue;
        *out = std::max(*out, h);
    }
    return 1;
}
