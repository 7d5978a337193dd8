// The backup pins of one job area and side: the pins of the BACKUPPIN lines
// that this module sets under the panel, taken by class, reference list and
// paired ownership, in machine coordinates, checked against the pin ranges,
// the prohibited Y bands and each other, then put into insert order.
#pragma once
#include <cstdint>
#include <vector>

#include "BackupPinGeometry.h"
#include "BackupPinSeqRec.h"
#include "ItemRow.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCoreBackupPinSeq : public UnitCore<CUnitCoreBackupPinSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreBackupPinSeq", Finding::SeqPinLocalError, 174};
    using Row = ItemRow<BackupPinSeqRec, CUnitCoreBackupPinSeq>;
    static constexpr uint32_t kRefListSize = 1409;  // up to 1408 characters

    explicit CUnitCoreBackupPinSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the sequence-data creator): 1 done, 0 failed ----
    int CreateBackupPinSeq(int16_t traceId, int32_t data, ErrRec* rec);
    int AddInsertOrder(int16_t traceId, int32_t data, ErrRec* rec);
    // With automatic pins off: a warning when the job holds pins.
    int CheckBackupPinSeq(int16_t traceId, int32_t data, ErrRec* rec);
    static const ItemTable<BackupPinSeqRec, CUnitCoreBackupPinSeq>& Items();

    int GetProgBackupPinSeqCnt(int16_t* out, ErrRec* rec = nullptr);
    // A pin's reference list (tab-separated sequence ids): *taken 1 when one
    // id is a sequence the job area holds; an entry over 10 characters or
    // negative is reported (Finding::SeqPinRefList) and ends the list. 1.
    int PriRefListTakes(const char* text, int* taken, ErrRec* rec);
    // Pins inside the panel-edge detection field (a step of the check chain); 1.
    int CheckBackupPinPanelEdge(ErrRec* rec);
    // A panel-edge mark: panel position, and whether it lies outside the module's product area.
    struct EdgeMark {
        double x, y;
        bool outsideProductArea;
    };
    // The check over the job's panel-edge marks; 1.
    int CheckPanelEdgeMarks(const std::vector<EdgeMark>& marks, ErrRec* rec);

    // ---- Inspection and tests ----
    int16_t Count() const { return m_records.Data() ? m_count : 0; }
    int16_t LocalCount() const { return m_records.Data() ? m_localCount : 0; }
    int16_t Capacity() const { return m_records.Data() ? m_capacity : 0; }
    int32_t PinKind() const { return m_pinKind; }
    const BackupPinSeqRec* Record(int i) const { return i < Count() ? m_records.At(i) : nullptr; }
    void SetRecordsForTest(const std::vector<BackupPinSeqRec>& pins);

    // Item setters with logic (rows).
    int PriSetPinPos(BackupPinSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, BackupPinSeqRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

private:
    // The module values the pins of one reading share.
    struct Setting {
        const PinKindProfile* profile = nullptr;
        int32_t paired = 0;  // paired production as the ownership reads it
        int side = 0;        // pairing side
        int16_t onlyGlobal = 0;
        bool started = false;
    };
    // Working values of the position checks of the current pin.
    struct CheckContext {
        int32_t pin = 0;
        double x = 0, y = 0;
        PinMachinePos m{};
        double W = 0, H = 0;
        double pairOffset = 0;
        int16_t rotation = 0;
        int32_t paired = 0;
        int side = 0;
        int16_t headType1 = 0;
        double xDeviation = 0, yDeviation = 0;
    };

    int PriPreCreateBackupPinSeq(ErrRec* rec);
    int PriCreateBackupPinSeq(int32_t data, ErrRec* rec);
    int PriCreateBackupPinSeq2(int32_t data, int32_t section, ErrRec* rec);
    int PriStartSelection(ErrRec* rec);
    int PriWhichClass(int32_t data, int32_t section, int32_t* cls, ErrRec* rec);
    int PriIsRefListEmpty(int32_t data, int32_t section);
    int PriSetRefList(int32_t data, int32_t section, int* taken, ErrRec* rec);
    int PriIsMyModulePos(int32_t data, int32_t section, int* mine, ErrRec* rec);
    int Pri1SeqRecordSet(int32_t data, int32_t section, BackupPinSeqRec& r, ErrRec* rec);
    int PriFillPinCheckRef(int n, ErrRec* rec);
    int PriCheckPinPos(ErrRec* rec);
    int PriPinYRangeChk(ErrRec* rec);
    int PriReportPinDeviation(const char* name, bool yBand, double deviation, const char* fourth, ErrRec* rec);
    int PriCheckPinInterval(ErrRec* rec);
    int PriAddInsertOrder2(int32_t data, int32_t section, ErrRec* rec);
    int PriSetInsertOrder(BackupPinSeqRec& r, const char* value, ErrRec* rec);
    void PriPostAddInsertOrder(ErrRec* rec);

    PrgRecords<BackupPinSeqRec> m_records;
    int16_t m_capacity = 0;
    int16_t m_count = 0;
    int16_t m_localCount = 0;
    int32_t m_pinKind = 0;
    Setting m_setting;
    CheckContext m_check;
};
