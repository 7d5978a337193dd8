// The partner module of paired production.
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "EngineServices.h"

// Gives the partner module number in paired production. The engine pair shift parity, inverted
// when PanelFlow is nonzero, picks current+1 or current-1. For example, shift 3, flow 0 and
// current 2 give 3.
int CUnitCoreModuleData::GetProgFellowsLogical(int* out, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m || !out) return 0;
    if (m->PairedModuleProduction == 0) {
        ChkTrace("GetProgFellowsLogical NotPair");
        return 0;
    }
    int shift = 0;
    GetEnginePairShiftPos(m_eOwnJobArea, &shift);
    int current = 0;
    if (!GetCurModuleNum(&current, rec)) return 0;
    const bool odd = shift % 2 != 0;
    const bool next = m->PanelFlow == 0 ? odd : !odd;
    *out = next ? current + 1 : current - 1;
    return 1;
}
