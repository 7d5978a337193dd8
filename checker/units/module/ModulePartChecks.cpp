// Module checks of part features against the module: the height of parts
// placed before, and the TVR stand.
#include <algorithm>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "NumericHelpers.h"

using namespace modulechecks;

namespace {

// ---- Height limits of parts placed before, by head ----
enum class PlacedLimit : uint8_t { Fixed, ByNeedleStroke, ByInspection };
// Rows are tried in order and the first match wins. A row is a catch-all when the first code of
// its list is 0. A Fixed limit is used as is, ByNeedleStroke is replaced from the stroke table,
// and ByInspection becomes 25.4 when the flag is 1.
struct PlacedHeightRow {
    CodeList heads;  // empty: any other head
    PlacedLimit kind;
    double limit;
};
const PlacedHeightRow kPlacedHeights[] = {
    {{1, 7, 9, 12, 21, 26}, PlacedLimit::Fixed, 3.0},
    {{2, 5, 10, 11, 18, 19}, PlacedLimit::Fixed, 6.5},
    {{3}, PlacedLimit::Fixed, 9.5},
    {{13}, PlacedLimit::Fixed, 13.0},
    {{15}, PlacedLimit::Fixed, 2.0},
    {{101}, PlacedLimit::ByNeedleStroke, 0},
    {{301, 302, 303, 304, 305}, PlacedLimit::ByInspection, 20.0},
    {{}, PlacedLimit::Fixed, 25.4},
};
// Glue needle stroke height -> limit and head text suffix.
struct StrokeRow {
    int16_t stroke;  // -1: any other
    double limit;
    const char* suffix;
};
// Scanned in order. The -1 row matches any stroke not listed, so it must stay last.
const StrokeRow kStrokes[] = {{3, 7.0, "(12mm)"}, {2, 3.0, "(8mm)"}, {1, 0, "(6mm)"}, {-1, 0, "(4mm)"}};

// Tool kind -> height limit of the auto-tool heads; null: unknown.
struct ToolHeightRow {
    int tool;
    double limit;
};
// Only tool kinds 1, 2 and 3 have a limit. Any other kind makes PlacedPartsChk return 0.
const ToolHeightRow kToolHeights[] = {{3, 3.0}, {2, 6.5}, {1, 25.4}};
const ToolHeightRow* ToolHeightOf(int tool)
{
    for (const ToolHeightRow& r : kToolHeights)
        if (r.tool == tool) return &r;
    return nullptr;
}

}  // namespace

// The limit and the head text of one head (index 0 or 1) for parts placed before.
static void PlacedLimitOf(CUnitCoreModuleData* unit, int index, int16_t head, int flag, double* limit,
                          std::string* text)
{
    std::string suffix;
    for (const PlacedHeightRow& r : kPlacedHeights) {
        if (r.heads.v[0] != 0 && !r.heads.Has(head)) continue;
        *limit = r.limit;
        if (r.kind == PlacedLimit::ByInspection && flag == 1) *limit = 25.4;
        if (r.kind == PlacedLimit::ByNeedleStroke) {
            int16_t stroke = -1;
            ErrRec e;
            // stroke starts at -1, so it falls through to the last row unless the call stores 1, 2
            // or 3.
            unit->GetProgStrokeHeight(index, &stroke, &e);
            for (const StrokeRow& s : kStrokes)
                if (s.stroke == stroke || s.stroke == -1) {
                    *limit = s.limit, suffix = s.suffix;
                    break;
                }
        }
        break;
    }
    *text = Fmt("%s HEAD%s", HeadText(head).c_str(), suffix.c_str());
}

// Takes the limit of head 1. For module kinds other than 1 and 2, it also takes head 2 and keeps
// the smaller limit together with its text. A negative placed height, or one above the limit, is
// reported, and the method returns before the per-placement check.
int CUnitCoreModuleData::PlacedPartsChk(int flag, ErrRec* rec)
{
    ChkTrace("PlacedPartsChk Start");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("PlacedPartsChk");
    double limit = 0;
    std::string text;
    PlacedLimitOf(this, 0, m->HeadType1, flag, &limit, &text);
    if (m_moduleKind != 1 && m_moduleKind != 2) {
        double limit2 = 0;
        std::string text2;
        PlacedLimitOf(this, 1, m->HeadType2, flag, &limit2, &text2);
        if (limit2 < limit) limit = limit2, text = text2;
    }
    double panel = 0, pallet = 0;
    ErrRec e;
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea)) {
        board->GetProgPanelThickness(&panel, &e);
        board->GetProgPaletteThickness(&pallet, &e);
    }
    const double o = panel - pallet;
    // When the panel is thicker than the pallet and the pallet thickness is not zero, half the
    // difference is taken off the limit. Example: 6.5 - (1.6 - 1.0) * 0.5 = 6.2.
    if (TruncMilliSigned(o) > 0 && TruncMilli(pallet) != 0) limit -= o * 0.5;
    const int64_t q = TruncMilli(m->PlacedPartsHeight);
    if (q < 0 || TruncMilliSigned(limit) < q) {
        ChkTrace("PlacedPartsChk NG");
        const std::string height = Fmt("%.3f", m->PlacedPartsHeight), lim = Fmt("%.1f", limit);
        return PriReportCode(Finding::ModulePlacedPartsHeight, {height.c_str(), text.c_str(), lim.c_str()}, rec);
    }
    // The auto-tool heads: each placement against the limit of its tool.
    if (m->HeadType1 == 20 || m->HeadType1 == 25) {
        CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
        int16_t n = 0;
        if (!feeders || !feeders->GetProgTotalPlaceSeq(&n, &e)) n = 0;
        int running = RoundToInt1000(m->PlacedPartsHeight);
        const int share = RoundToInt1000(o) > 0 && pallet != 0 ? RoundToInt1000(o) : 0;
        for (int i = 0; i < n; ++i) {
            int32_t tool = 0;
            const ToolHeightRow* row = place && place->GetToolKind(i, &tool, &e) ? ToolHeightOf(tool) : nullptr;
            if (!row) {
                ChkTrace("PlacedPartsChk NG");
                return 0;
            }
            double height = 0;
            place->GetProgHeight(i, &height, &e);
            running = std::max(running, RoundToInt1000(height));
            // The current height counts before comparing. Example: running 2000 plus share 600
            // passes a tool limit of 3000. A part of 2.5 then raises running to 2500, and 3100
            // exceeds 3000, so it is reported. The reported index is zero-based i.
            if (RoundToInt1000(row->limit) < running + share) {
                int16_t board = 0;
                char ref[64] = {};
                place->GetProgBoardNum(i, &board, &e);
                place->GetProgRef(i, ref, &e);
                const std::string b = Fmt("%d", board), index = Fmt("%u", static_cast<unsigned>(i));
                PriReportCode(Finding::ModulePlaceOrderRestricted, {b.c_str(), ref, index.c_str()}, rec);
            }
        }
    }
    ChkTrace("PlacedPartsChk OK");
    return 1;
}

int CUnitCoreModuleData::CheckTVRStand(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTVRStand");
    // Skipped only when both stands are 0. Otherwise every stand slot is checked, including one
    // whose value is 0.
    if (m->TVRStand1 == 0 && m->TVRStand2 == 0) return 1;
    static const CodeList stages{2, 12, 22, 32};
    // Kinds 1 and 2 have one stand; others have two, so each finding can be reported twice.
    const int stands = m_moduleKind == 1 || m_moduleKind == 2 ? 1 : 2;
    for (int i = 0; i < stands; ++i) {
        const int16_t stand = i == 0 ? m->TVRStand1 : m->TVRStand2;
        const int16_t stage = i == 0 ? m->StageType1 : m->StageType2;
        const char* standText = stand == 1 ? "Standard" : "None";
        if (m->ModuleType != 2) {
            ChkTrace(Fmt("!!!PriChkTVRStnd_MdlTyp:%X", 0xAB2Cu).c_str());
            PriReportCode(Finding::CapTvrStandModuleType,
                          {CodeText<GetBaseModelText>(m->ModuleType).c_str(), standText}, rec);
        }
        if (!stages.Has(stage)) {
            ChkTrace(Fmt("!!!PriChkTVRStnd_StgTyp:%X", 0xAB2Du).c_str());
            PriReportCode(Finding::CapTvrStandStageType, {UnitText(stage).c_str(), standText}, rec);
        }
    }
    return 1;
}
