// The sequence-data creator of one unit index: the placement order table,
// placement sequences, marks, mark groups and backup pins of a job.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "CooCreObjects.h"
#include "StepAnswer.h"

class CUnitCorePlaceOrderTable;
class CUnitCorePlaceSeq;
class CUnitCoreMarkSeq;

class CCooCoreCreSeqData : public CooCreCore<CCooCoreCreSeqData> {
public:
    static constexpr const char* kClassName = "CCooCoreCreSeqData";
    static constexpr uint16_t kTraceNumber = 170;
    static constexpr long kAllocLine = 311;

    // What PriCountRefList counts: the insert order, the placements, the pair module's placements.
    enum class RefSection : int { Order = 0, Sequence = 1, PairModule = 2 };
    // One filter read of the creator: the codes and trace numbers of its faults.
    struct FilterRead;
    // One Coordinate section read into the backup-pin unit.
    struct PinCoordRead;
    // The glue, inspection and solder-inspection members (CreatorSeqMembers.cpp).
    struct SeqFault {
        Finding::Code code;
        unsigned line;  // trace number
    };
    struct SeqMember;
    static const SeqMember kSeqMembers[3];
    static const SeqMember& SeqMemberAt(int k);
    // One Coordinate section of the marks read into a unit: its step, the
    // traces of an absent section and of absent data, whether it is the
    // model's insert order, its name and the trace numbers of read, data and close.
    struct CoordRead {
        const char* step;
        const char* absentBlockTrace;
        const char* absentDataTrace;
        bool insertOrder;
        const char* name;
        unsigned readLine, createLine, closeLine;
    };
    static const CoordRead kMarkOrderRead;
    static const CoordRead kDupMarkOrderRead;
    static const CoordRead kDupMarkSeqRead;
    static const CoordRead kPriorityRead;
    static const CoordRead kMarkSeqRead;
    static const CoordRead kGroupOrderRead;
    static const CoordRead kGroupSeqRead;
    // "COORDINATE." + side + (model + ".", insert order) + name + suffix.
    // One kind of mark part data (bad, label, glue-check and fiducial marks).
    struct MarkPartRow;
    static std::string CoordSection(int16_t side, const char* model, const CoordRead& row, const char* suffix = "");

    int Init() override;
    StepAnswer CreateSeqData(int16_t traceId, int32_t job, int16_t side, const char* model, ErrRec* rec);
    void ClearSeqData();
    // Counts the placement records of the module's feeders: 1 with the
    // count and filter id; 0 with the job access's status in rec.
    int PriCountRefList(int32_t job, int16_t side, const char* model, RefSection kind, int module, int32_t* filter,
                        int32_t* count, ErrRec* rec);

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CCooCoreCreSeqData(int unitIndex) : CooCreCore(unitIndex) {}

    int PriOdrTblAddDt(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriPlaceSeq(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriGetSeqDt(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriReadFilter(int32_t job, int32_t filter, const FilterRead& row, int (*read)(CCooCoreCreSeqData&, int32_t, ErrRec*),
                      ErrRec* rec);
    int PriIsSpecifyHead(int16_t type, ErrRec* rec);
    int PriReportFault(const SeqMember& m, const SeqFault& f, ErrRec* rec, const ErrRec* api);
    // A member: *count the module's records of its kind; 0 when reading failed.
    int PriCreateSeqMember(const SeqMember& m, int32_t job, int16_t side, const char* model, int16_t* count,
                           ErrRec* rec);
    int PriReadSeqMember(const SeqMember& m, int32_t job, int32_t filter, const char* coordSection, int16_t n,
                         int16_t* count, ErrRec* rec);
    // Reads a Coordinate section and hands its local data to op. An absent
    // section or data: 1 with the record clear; a failed access or close:
    // reported, 1; a failed op: 0.
    int PriReadCoordSection(int32_t job, int16_t side, const char* model, const CoordRead& row,
                            const std::function<int(int32_t data, ErrRec* rec)>& op, ErrRec* rec,
                            const char* suffix = "");
    int PriMarkGroupSeq(int32_t job, int16_t side, const char* model, ErrRec* rec);

    // ---- Marks (CreatorMarks.cpp) ----
    // What the mark steps share: the job, side, model, use-flag type and the unit.
    struct MarkBuild {
        int32_t job;
        int16_t side;
        const char* model;
        int useFlagType;
        CUnitCoreMarkSeq* marks;
    };
    int PriMarkSeq(int32_t job, int16_t side, const char* model, int anySeq, int32_t paired, ErrRec* rec);
    // 0 the module has sequences; 1 default; 3 or 2 the first module without
    // sequences whose label marks lie at panel level only or on a board.
    int PriGetUseFlagType(int anySeq, int32_t paired);
    int PriSetMarkSeqOrderData(MarkBuild& b, ErrRec* rec);
    int PriSetDupMarkSeqOrderData(MarkBuild& b, ErrRec* rec);
    int PriSetPriorityMarkOrderData(MarkBuild& b, ErrRec* rec);
    int PriSetMarkSeqData(MarkBuild& b, ErrRec* rec);
    int GetLMarkSeqNum(MarkBuild& b, ErrRec* rec);
    int PriSetUseFlag(MarkBuild& b, ErrRec* rec);
    int PriSetUseFlagByPair(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriRefMrkIndex(MarkBuild& b, ErrRec* rec);
    // The arrangement of up to four reference marks: *answer 2 or 3 when
    // unusable; up to fewMax marks pass; forceFew: 1 or 2 marks give 2.
    int PriArrangeVerdict(CUnitCoreMarkSeq& marks, const int16_t* refs, bool forceFew, int fewMax, int* answer,
                          int* count, ErrRec* rec);
    int PriReportArrangement(int answer, int count, ErrRec* rec);
    int PriAllSeqFMarkArrangeCheck(CUnitCoreMarkSeq& marks, const int16_t* refs, ErrRec* rec);
    int PriCheckFMarkArrange(MarkBuild& b, ErrRec* rec);
    int PriCheckMarkKindArrange(MarkBuild& b, const char* kinds, bool forceFew, ErrRec* rec);
    int PriCheckGFMarkArrange(MarkBuild& b, ErrRec* rec);
    int PriCheckOPMarkArrage(MarkBuild& b, ErrRec* rec);
    int PriSetMarkPartData(MarkBuild& b, ErrRec* rec);
    int PriSetMarkPartRow(MarkBuild& b, const MarkPartRow& row, ErrRec* rec);
    int PriSetDupSeqMode(int16_t p, int16_t g, int16_t i, int16_t s, ErrRec* rec);
    // Label-placement flag of every placement: 1 when a label mark names it.
    int PriSetLabelPlaceFlg(ErrRec* rec);

    // Backup pins: read with automatic backup pins, else only checked.
    int PriMarkSeqBackupPins(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriBackupPinSeq(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriCreateBackupPinSeq(int32_t job, int16_t side, ErrRec* rec);
    int PriCheckBackupPinSeq(int32_t job, int16_t side, ErrRec* rec);
    int PriAddBackupPinOrderData(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriReadPinCoordSection(int32_t job, const std::string& section, const PinCoordRead& row,
                               const std::function<int(int32_t data, ErrRec*)>& read, ErrRec* rec);

    CUnitCorePlaceOrderTable* m_order = nullptr;
    CUnitCorePlaceSeq* m_place = nullptr;
};
