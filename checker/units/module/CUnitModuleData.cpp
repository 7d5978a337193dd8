/*
 * Passes the module-data calls on to the core unit that CurrentUnit returns, so callers need no
 * unit pointer. Most calls fail with kSingletonErrCode in rec when there is no current unit. Calls
 * taking a head check that it is 0 or 1, then pick that head's core getter. The forms without an
 * ErrRec discard the error and answer the value, or 0.
 */
#include "CUnitModuleData.h"

#include "ChkTrace.h"
#include "Findings.h"

StepAnswer CUnitModuleData::CreateModuleData(int traceId, int32_t data, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CurrentUnit();
    if (!unit) {
        ErrSet(rec, kSingletonErrCode, 0);
        return StepAnswer::Failed;
    }
    return unit->CreateModuleData(traceId, data, rec);
}

int CUnitModuleData::ClearInsideData(int16_t traceHandle)
{
    CUnitCoreModuleData* unit = CurrentUnit();
    // Without a current unit this answers 0, with nothing written to any ErrRec.
    return unit ? unit->ClearInsideData(traceHandle) : 0;
}

int CUnitModuleData::GetProgVAdvance()
{
    int16_t v = 0;
    ErrRec e;
    // A failed read answers 0, the same as a stored 0.
    return GetProgVAdvance(&v, &e) ? v : 0;
}

int CUnitModuleData::GetProgPartsCameraNone()
{
    int16_t v = 0;
    ErrRec e;
    return GetProgPartsCameraNone(&v, &e) ? v : 0;
}

// A head other than 0 or 1 raises system error block 0xEB0001 instead of a finding in rec. Head 0
// calls first and head 1 calls second, and out is written only when that getter succeeds.
int CUnitModuleData::PriByHead(const char* name, int head, int* out, ErrRec* rec,
                               int (CUnitCoreModuleData::*first)(int16_t*, ErrRec*),
                               int (CUnitCoreModuleData::*second)(int16_t*, ErrRec*))
{
    if (head != 0 && head != 1) {
        ReportSystemError(0xEB0001, Finding::ModuleNullData, m_className, name, SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    CUnitCoreModuleData* unit = CurrentUnit();
    if (!unit) {
        ErrSet(rec, kSingletonErrCode, 0);
        return 0;
    }
    int16_t v = 0;
    if (!(unit->*(head == 0 ? first : second))(&v, rec)) return 0;
    if (out) *out = v;
    return 1;
}

int CUnitModuleData::GetProgHeadType(int head, int* out, ErrRec* rec)
{
    return PriByHead("GetProgHeadType", head, out, rec, &CUnitCoreModuleData::GetProgHeadType1,
                     &CUnitCoreModuleData::GetProgHeadType2);
}

int CUnitModuleData::GetProgCameraType(int head, int* out, ErrRec* rec)
{
    return PriByHead("GetProgCameraType", head, out, rec, &CUnitCoreModuleData::GetProgCameraType1,
                     &CUnitCoreModuleData::GetProgCameraType2);
}

int CUnitModuleData::GetProgStageType(int head, int* out, ErrRec* rec)
{
    // Checking the head here gives the ModuleBadStageHead finding in rec, so PriByHead's system
    // error is never reached for this getter.
    if (head != 0 && head != 1) {
        SetUnitError(Finding::ModuleBadStageHead, 0, rec);
        return 0;
    }
    return PriByHead("GetProgStageType", head, out, rec, &CUnitCoreModuleData::GetProgStageType1,
                     &CUnitCoreModuleData::GetProgStageType2);
}

int CUnitModuleData::GetProgTrayFeederAdapter(int head, int index, int* out, ErrRec* rec)
{
    if (head != 0 && head != 1) {
        ReportSystemError(0xEB0001, Finding::ModuleNullData, m_className, "GetProgTrayFeederAdapter", SYSERR_EXCEPTION,
                          __LINE__);
        return 0;
    }
    CUnitCoreModuleData* unit = CurrentUnit();
    if (!unit) {
        ErrSet(rec, kSingletonErrCode, 0);
        return 0;
    }
    int32_t v = 0;
    // The core getter checks the adapter index and reports a bad one in rec.
    const int ok = head == 0 ? unit->GetProgTrayFeederAdapter1(index, &v, rec)
                             : unit->GetProgTrayFeederAdapter2(index, &v, rec);
    if (!ok) return 0;
    if (out) *out = v;
    return 1;
}

// Always answers 1 and writes out only when the mode holds, so out must be preset. For example,
// head 15 with operation 1 and mode 1 gives 1. Mode 2 gives 1 only if
// GetHighProductivityHeadFlag(head) is 1. Read errors go into a local ErrRec and are ignored.
int CUnitModuleData::IsHighProductivityMode(int* out, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CurrentUnit();
    if (!unit || !out) return 1;
    int16_t head = 0, operation = 0, mode = 0;
    ErrRec e;
    unit->GetProgHeadType1(&head, &e);
    unit->GetProgW36OperationType(&operation, &e);
    unit->GetProgHighProductivityMode(&mode, &e);
    (void)rec;
    if ((head == 15 && operation == 1 && mode == 1) || (mode == 2 && unit->GetHighProductivityHeadFlag(head) == 1))
        *out = 1;
    return 1;
}

int CUnitModuleData::ClearFirstValue(int* out)
{
    // A null out is skipped, and the answer is still 1.
    if (out) *out = 0;
    return 1;
}
