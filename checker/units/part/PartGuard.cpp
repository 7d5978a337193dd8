/*
 * Checks the arguments of the part units' getters and reports failures. A missing error record or
 * output becomes a system error. Missing records or a bad index set the unit's finding code after
 * tracing the getter and job area.
 */
#include "PartGuard.h"

#include <cstdio>

#include "ChkTrace.h"

bool PartArgumentsGiven(const BUnitProdProg& unit, const char* getter, const void* out, ErrRec* rec,
                        uint32_t argument)
{
    if (rec && out) return true;
    ReportSystemError(0xEB0001, argument, unit.GetClassName(), getter, SYSERR_NULL, __LINE__);
    return false;
}

void PartGuardFails(const BUnitProdProg& unit, const char* getter, bool noData, int index, Finding::Code code,
                    ErrRec* rec)
{
    char line[96];
    if (noData) {
        ChkTrace("ChkParam:[Null Data Object]");
    } else {
        ChkTrace("ChkParam:[Index Range Error]");
        std::snprintf(line, sizeof line, "   Index:[%d]", index);
        ChkTrace(line);
    }
    std::snprintf(line, sizeof line, "   %s", getter);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(unit.GetOwnJobArea()));
    ChkTrace(line);
    ErrSet(rec, code, 0);
}

bool PartGetterGuard(const BUnitProdProg& unit, const char* getter, bool hasRecords, int index, int count,
                     const void* out, ErrRec* rec, const PartGuardCodes& codes)
{
    // Without an error record no finding can be set, so this goes straight to the system error.
    if (!rec) return PartArgumentsGiven(unit, getter, out, rec, codes.argument);
    if (!hasRecords) {
        PartGuardFails(unit, getter, true, index, codes.noData, rec);
        return false;
    }
    // The index is checked before the output, so a bad index is reported even when out is null.
    if (index < 0 || index >= count) {
        PartGuardFails(unit, getter, false, index, codes.index, rec);
        return false;
    }
    return PartArgumentsGiven(unit, getter, out, rec, codes.argument);
}
