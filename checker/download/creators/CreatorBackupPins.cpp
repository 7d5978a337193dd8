// The backup-pin steps of the sequence-data creator: with automatic backup
// pins the pins and their insert order are read, without them the pins only
// warn.
#include <string>

#include "CCooCoreCreSeqData.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "JobAccess.h"
#include "Findings.h"

// One Coordinate section read into the backup-pin unit: codes and trace
// numbers of its faults; an absent code of 0 makes an absent section no error.
struct CCooCoreCreSeqData::PinCoordRead {
    // Name of the step that each error handler is given as the place of the fault.
    const char* step;
    // PriReadPinCoordSection passes essential 1 only when absent is nonzero, and hands absent to
    // the handler as the code of a missing section.
    Finding::Code readFailed, createFailed, closeFailed, absent;
    // The absent lines are used instead of readLine or createLine when the block or its local data
    // is found missing.
    unsigned readLine, createLine, closeLine, readAbsentLine, createAbsentLine;
};

namespace {

using C = CCooCoreCreSeqData;

// Reading and checking the pins share one set of codes and differ only in step name and trace
// numbers.
const C::PinCoordRead kPinRead{"PriCreateBackupPinSeq2", Finding::JobPinSeqRead, Finding::JobPinSeqCreate, Finding::JobPinSeqClose, Finding::NoCode, 7436, 7519, 7567, 7436, 7519};
const C::PinCoordRead kPinCheck{"PriCheckBackupPinSeq2", Finding::JobPinSeqRead, Finding::JobPinSeqCreate, Finding::JobPinSeqClose, Finding::NoCode, 7943, 8029, 8071, 7943, 8029};
// The insert order has its own codes and is the only row given an absent code. Its absent trace
// numbers differ from its failure numbers, for example 7686 against 7698.
const C::PinCoordRead kPinOrder{"PriAddBackupPinOrderData2", Finding::JobPinOrderRead, Finding::JobPinOrderCreate, Finding::JobPinOrderClose, Finding::JobNoPinOrder, 7698, 7787, 7835, 7686, 7775};

// Side 1 gives the bottom part; every other value, 0 included, gives the top.
std::string SidePart(int16_t side) { return side == 1 ? "BOTTOM." : "TOP."; }

}  // namespace

// Reads the kind 9 block of the named Coordinate section, opens its local data, hands the data to
// read and closes it. It returns 1 only when every step succeeds; otherwise it returns 0 or
// whatever the error handler returns.
int CCooCoreCreSeqData::PriReadPinCoordSection(int32_t job, const std::string& section, const PinCoordRead& row,
                                            const std::function<int(int32_t data, ErrRec*)>& read, ErrRec* rec)
{
    const int essential = row.absent != 0 ? 1 : 0;
    int32_t block = 0;
    if (!JobIfReadBlock(job, 9, "Coordinate", section.c_str(), &block, rec)) {
        const bool absent = IsAbsentBlock(rec);
        return HandleAccessError(absent, "ReadBlock or ReadBlockFilter", essential, row.step,
                                 absent ? row.readAbsentLine : row.readLine, row.absent, row.readFailed, 0, nullptr,
                                 rec);
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        const bool absent = IsAbsentData(rec);
        return HandleAccessError(absent, "KncJobLocalCreateData", essential, row.step,
                                 absent ? row.createAbsentLine : row.createLine, row.absent, row.createFailed, 0,
                                 nullptr, rec);
    }
    // The data is closed even when read fails, into its own record so that rec keeps the read's
    // error. A failed read wins over a failed close, which is reported only after a good read.
    const int done = read(data, rec);
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    if (!done) return 0;
    if (!closed) return HandleCloseDataError(row.step, row.closeLine, row.closeFailed, rec, &closeRec);
    return 1;
}

// A module flag of 0 only checks the pins; any other value reads them and their insert order. A
// missing module unit or a failed flag read returns 0 without a trace.
int CCooCoreCreSeqData::PriMarkSeqBackupPins(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    int16_t automatic = 0;
    if (!module || !module->GetProgUseAutoBackupPin(&automatic, rec)) return 0;
    if (automatic == 0) {
        if (!PriCheckBackupPinSeq(job, side, rec)) return ChkTrace("PriMarkSeq PrgNG12-2"), 0;
        return 1;
    }
    if (!PriBackupPinSeq(job, side, model, rec)) return ChkTrace("PriMarkSeq PrgNG12-1"), 0;
    return 1;
}

int CCooCoreCreSeqData::PriBackupPinSeq(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    // The insert order is added only after the pins were read into the same unit.
    if (!PriCreateBackupPinSeq(job, side, rec)) return 0;
    return PriAddBackupPinOrderData(job, side, model, rec);
}

int CCooCoreCreSeqData::PriCreateBackupPinSeq(int32_t job, int16_t side, ErrRec* rec)
{
    CUnitCoreBackupPinSeq* pins = CUnitCoreBackupPinSeq::GetInstance(m_index);
    if (!pins) return 0;
    // Side 1 reads COORDINATE.BOTTOM.BACKUPPIN and any other side reads COORDINATE.TOP.BACKUPPIN.
    return PriReadPinCoordSection(job, "COORDINATE." + SidePart(side) + "BACKUPPIN", kPinRead,
                               [&](int32_t data, ErrRec* e) { return pins->CreateBackupPinSeq(m_traceHandle, data, e); },
                               rec);
}

int CCooCoreCreSeqData::PriCheckBackupPinSeq(int32_t job, int16_t side, ErrRec* rec)
{
    CUnitCoreBackupPinSeq* pins = CUnitCoreBackupPinSeq::GetInstance(m_index);
    if (!pins) return 0;
    // Same section as PriCreateBackupPinSeq, but it calls CheckBackupPinSeq and reports under
    // kPinCheck's step and numbers.
    return PriReadPinCoordSection(job, "COORDINATE." + SidePart(side) + "BACKUPPIN", kPinCheck,
                               [&](int32_t data, ErrRec* e) { return pins->CheckBackupPinSeq(m_traceHandle, data, e); },
                               rec);
}

int CCooCoreCreSeqData::PriAddBackupPinOrderData(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    CUnitCoreBackupPinSeq* pins = CUnitCoreBackupPinSeq::GetInstance(m_index);
    int16_t count = 0;
    if (!pins || !pins->GetProgBackupPinSeqCnt(&count, rec)) return 0;
    // With no pins there is no order to read, so the record's code is cleared and the step
    // succeeds.
    if (count == 0) {
        if (rec) rec->ErrCode = 0;
        ChkTrace("PriAddBackupPinOrderData OK0");
        return 1;
    }
    // The model sits between side and name: side 0 with model M1 gives
    // COORDINATE.TOP.M1.BACKUPPIN, and a null model leaves an empty part,
    // COORDINATE.TOP..BACKUPPIN.
    const std::string section = "COORDINATE." + SidePart(side) + (model ? model : "") + ".BACKUPPIN";
    return PriReadPinCoordSection(job, section, kPinOrder,
                               [&](int32_t data, ErrRec* e) { return pins->AddInsertOrder(m_traceHandle, data, e); },
                               rec);
}
