// The placements' reference marks: their names resolved against the marks,
// and the long-conveyor check that a part's marks lie in its product area.
#include <cstdio>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "ProductArea.h"
#include "Findings.h"

// Resolves each record's four mark names into indices stored in the record. A record that fails is
// traced and reported with its board and reference, and the loop goes on. The method always
// returns 1, and a missing mark instance makes every record fail.
int CUnitCorePlaceSeq::SetRefMarkIndex(int16_t traceId, ErrRec* rec)
{
    const int n = m_records.Count();
    if (n == 0) {
        ChkTrace("SetRefMarkIndex NoSeq");
        ChkTraceReturn(m_traceHandle, traceId, "SetRefMarkIndex PrgOK0");
        return 1;
    }
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    for (int i = 0; i < n; ++i) {
        PlaceSeqRec& r = *m_records.At(i);
        if (marks && marks->GetRefMarkIndex(r.MainMark, r.SubMark, r.SubMark1, r.SubMark2, r.BoardNum,
                                            &r.MainMarkIdx, &r.SubMarkIdx, &r.SubMark1Idx, &r.SubMark2Idx, rec))
            continue;
        ChkTraceReturn(m_traceHandle, traceId, "SetRefMarkIndex PrgNG");
        char board[16];
        // The board number is formatted as decimal text for the report arguments.
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        ErrSet(rec, Finding::SeqPlaceRefMarks, 0);
        const char* args[] = {board, r.Ref};
        ReportError(2, args, rec);
    }
    ChkTraceReturn(m_traceHandle, traceId, "SetRefMarkIndex PrgOK");
    return 1;
}

int CUnitCorePlaceSeq::CheckPartReferenceFMarkLCon(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    // Runs only for shift production outside duplicate-sequence mode 1. It checks products 1 and 2
    // separately and ignores their results.
    if (!module || !module->IsShiftProduction() || module->GetDupSeqMode() == 1) return 1;
    ChkTrace("CheckPartReferenceFMarkLCon");
    PriCheckPartReferenceFMark(1, rec);
    PriCheckPartReferenceFMark(2, rec);
    return 1;
}

// For each placement of this product whose X lies in the product area, it reports the mark X
// values that fall outside that area. It then asks the mark sequence to check each mark.
int CUnitCorePlaceSeq::PriCheckPartReferenceFMark(int product, ErrRec* rec)
{
    ChkTrace(product == 1 ? "PriCheckPartReferenceFMark1st" : "PriCheckPartReferenceFMark2nd");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    ErrRec e;
    // Any missing instance, or an unreadable count, ends the check with 1.
    if (!feeders || !marks || !module || !board || !feeders->GetProgTotalPlaceSeq(&n, &e)) return 1;
    double panelX = 0, offset = 0;
    uint32_t kind = 0;
    int32_t paired = 0;
    int16_t revision = 0;
    board->GetProgPanelSizeX(&panelX, &e);
    // Product 1 uses the first pair's stop offset, and any other product uses the second pair's.
    if (product == 1)
        module->GetProgPanelStopPosOffsetForPair(&offset, &e);
    else
        module->GetProgPanelStopPosOffsetForPair2(&offset, &e);
    module->GetProgModuleKind(&kind, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    module->GetProgModuleRevision(&revision, &e);
    int code = 0;
    GetEnginePairShiftPos(m_eOwnJobArea, &code);
    const ProductAreaKind area = ModuleProductAreaKind(kind, paired, revision);
    for (int i = 0; i < n; ++i) {
        const PlaceSeqRec* r = m_records.At(i);
        if (!r) break;
        if (r->ProductIndex != product) continue;
        int16_t refs[4];
        // If the mark indices cannot be read, the check ends at once with 1, leaving later records
        // unchecked.
        if (!GetProgRefMarkIndex(i, &refs[0], &refs[1], &refs[2], &refs[3], rec)) return 1;
        double xs[4] = {0, 0, 0, 0};
        int present = 0;
        for (int k = 0; k < 4; ++k) {
            // Index -1 marks an empty slot, and its X stays 0.
            if (refs[k] == -1) continue;
            if (!marks->GetProgMarkPosX(refs[k], &xs[k], rec)) return 1;
            ++present;
        }
        double lower = 0, upper = 0, x = 0;
        if (!ProductAreaBounds(area, panelX, offset, code, &lower, &upper) && area == ProductAreaKind::K7PairShift)
            ChkTrace("!!!!! IsRangeX_K7PairShift");
        // A placement outside the product area is skipped, along with its marks.
        if (!GetProgPlacePosX(i, &x, &e) || !InsideMicro(x, lower, upper)) {
            ChkTrace(area == ProductAreaKind::Standard      ? "IsRangeXProductArea NG"
                     : area == ProductAreaKind::K7PairShift ? "IsRangeXProductArea_K7PairShift NG"
                                                            : "IsRangeXProductArea_K4gPairShift NG");
            continue;
        }
        int outside = 0;
        for (int k = 0; k < 4; ++k)
            if (refs[k] != -1 && (MarkMicro(xs[k]) < 0 || !InsideMicro(xs[k], lower, upper))) ++outside;
        if (present > 0 && outside > 0) {
            char texts[8][24];
            std::snprintf(texts[0], sizeof texts[0], "%d", r->BoardNum);
            for (int k = 0; k < 4; ++k) std::snprintf(texts[1 + k], sizeof texts[0], "%6.3f", xs[k]);
            std::snprintf(texts[5], sizeof texts[0], "%6.3f", lower);
            std::snprintf(texts[6], sizeof texts[0], "%6.3f", upper);
            // Eleven arguments: board, reference, four mark X values, the two bounds, a fixed
            // NONE, and MARK or NONE for the third and fourth slots.
            const char* args[] = {texts[0], r->Ref,   texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                                  "NONE",   refs[2] != -1 ? "MARK" : "NONE", refs[3] != -1 ? "MARK" : "NONE"};
            ErrSet(rec, Finding::SeqRefMarkOutsideReadArea, 0);
            ReportError(11, args, rec);
        }
        // Each present mark is also checked by the mark sequence for this product, whether or not
        // it was reported above.
        for (int k = 0; k < 4; ++k)
            if (refs[k] != -1) marks->CheckRefMarkProductArea(refs[k], product, rec);
    }
    return 1;
}

// Validates the arguments, maps the record to its package index, and returns the package table's
// type for that index.
int CUnitCorePlaceSeq::GetProgPackType(int i, char* out, ErrRec* rec)
{
    if (!PriGuard("GetProgPackType", i, out, rec)) return 0;
    int16_t package = -1;
    if (!PriPackageIdx(i, "GetProgPackType", &package, rec)) return 0;
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    return packages && packages->GetProgPackType(package, out, rec) ? 1 : 0;
}
