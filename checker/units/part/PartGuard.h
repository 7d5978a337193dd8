// The getter guard of the part units: a null error record or output is a
// system error (0xEB0001 with the unit's argument code), no records and an
// index outside 0..count-1 set the unit's codes with the "ChkParam:" traces.
#pragma once
#include <cstdint>

#include "BUnitProdProg.h"
#include "zep/ErrRec.h"
#include "Findings.h"

struct PartGuardCodes {
    uint32_t argument;  // sub-code of the system error
    Finding::Code noData;
    Finding::Code index;
};

// True when the getter may read record index of count records.
bool PartGetterGuard(const BUnitProdProg& unit, const char* getter, bool hasRecords, int index, int count,
                     const void* out, ErrRec* rec, const PartGuardCodes& codes);
// A null error record or output: the system error; false.
bool PartArgumentsGiven(const BUnitProdProg& unit, const char* getter, const void* out, ErrRec* rec,
                        uint32_t argument);
// The "ChkParam:" traces and code of a failed guard; the record's SubErrCode 0.
void PartGuardFails(const BUnitProdProg& unit, const char* getter, bool noData, int index, Finding::Code code,
                    ErrRec* rec);
