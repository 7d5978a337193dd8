/*
 * Finds the machine type of the job's line model. It walks the records of "MODEL_LIST.MODEL_LIST"
 * until one names the model and carries a known TYPE, then keeps that type in m_machineType for
 * GetProgMachineType. CreateLineConfigData opens the section through ItemTableReader and judges
 * success only by the section outcome. PriSetMachineType does the record walk and reports each
 * failure itself.
 */
#include "CUnitCoreLineConfigData.h"

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr const char* kModelListPath = "MODEL_LIST.MODEL_LIST";
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
constexpr uint32_t kItemBuffer = 129;  // items of up to 128 characters

struct MachineTypeName {
    const char* type;  // item "TYPE", any case
    int16_t machineType;
};

// TYPE is matched against these rows without case. A TYPE outside this table does not stop the
// walk; it moves on to the next record.
constexpr MachineTypeName kMachineTypes[] = {
    {"ZEP", MACHINE_TYPE_ZEP},
    {"ORB", MACHINE_TYPE_ORB},
};

}  // namespace

int CUnitCoreLineConfigData::Init()
{
    m_pPrgArea = GetPrgArea();
    return 1;
}

int CUnitCoreLineConfigData::ClearInsideData(int16_t)
{
    m_machineType = MACHINE_TYPE_NONE;
    return 0;
}

int CUnitCoreLineConfigData::CreateLineConfigData(int16_t, int32_t data, const char* modelName, ErrRec* rec)
{
    ChkTrace("CreateLineConfigData PrgSt");
    if (data == 0) {
        ChkTrace("CreateLineConfigData NoDt");
        return 1;
    }
    ErrRec spare;
    if (!rec) rec = &spare;

    const SectionRead s{.path = kModelListPath, .accessKind = kAccessKind, .step = "CreateLineConfigData",
                        .missing = MissingSection::AccessError};
    SectionOutcome outcome = SectionOutcome::Done;
    ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        return PriSetMachineType(data, section, modelName, r);
    }, &outcome);
    // The answer of ReadSection is not used, so 0 comes whenever the section read ends in any
    // outcome other than Done.
    if (outcome != SectionOutcome::Done) return 0;
    ChkTrace("CreateLineConfigData PrgOK");
    return 1;
}

// Walks the model list to the first record of the model with a known TYPE.
// Every failure is reported here; 0 then.
int CUnitCoreLineConfigData::PriSetMachineType(int32_t data, int32_t section, const char* modelName, ErrRec* rec)
{
    auto unknown = [&] {
        SetUnitError(Finding::ModuleMachineTypeUnknown, 0, rec);
        ReportErrorNGNoArg("PriSetMachineType", rec);
        return 0;
    };
    auto moveFailed = [&](uint32_t endStatus) {
        // The end status separates "no more records" from a real access failure. The first becomes
        // the unknown-type finding, anything else a job API error on the move.
        if (JobIfStatus(rec) == endStatus) return unknown();
        SetJobApiError("KncJobLocalMoveRecord", __LINE__, rec, nullptr);
        ReportErrorNGNoArg("PriSetMachineType", rec);
        return 0;
    };

    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, rec, kAccessKind))
        return moveFailed(JOBIF_ST_NO_RECORD);

    ItemTableReader reader(*this, data, section, {"PriSetMachineType", kItemBuffer, kAccessKind});
    for (;;) {
        char model[kItemBuffer] = {};
        int found = 0;
        if (!reader.ReadItem("MODEL", model, &found, rec)) return 0;
        // A record without MODEL ends the walk as unknown type, even when later records would
        // match.
        if (!found) return unknown();
        // Example: records (MODEL "m1", TYPE "X") and (MODEL "M1", TYPE "zep") with modelName
        // "m1". The first TYPE matches no row, so the walk moves on, and the second record sets
        // MACHINE_TYPE_ZEP.
        if (StrCmpNoCase(model, modelName) == 0) {
            char type[kItemBuffer] = {};
            if (!reader.ReadItem("TYPE", type, &found, rec)) return 0;
            if (!found) return unknown();
            for (const MachineTypeName& t : kMachineTypes) {
                if (StrCmpNoCase(type, t.type) == 0) {
                    m_machineType = t.machineType;
                    ChkTraceInt("MachineType:", m_machineType);
                    return 1;
                }
            }
        }
        if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, rec, kAccessKind))
            return moveFailed(JOBIF_ST_NO_NEXT);
    }
}

int CUnitCoreLineConfigData::GetProgMachineType(int16_t* out, ErrRec* rec)
{
    // rec must be non-null as well, although it is not written here.
    if (!out || !rec) {
        ReportNullError(Finding::ModuleMachineTypeUnknown, m_className, "GetProgMachineType", __LINE__);
        return 0;
    }
    *out = m_machineType;
    return 1;
}
