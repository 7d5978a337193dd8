// The inspection and solder-inspection sequences of one job area and side:
// points of the panel the module's inspection head looks at, read through
// the shared sequence-line reader and kept in insert order (sequences in use
// first). What the two share is IspSeqUnit.h.
#pragma once
#include "IspSeqUnit.h"
#include "Findings.h"

class CUnitCoreInspectionSeq : public IspSeqUnit<CUnitCoreInspectionSeq, InspectionSeqRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreInspectionSeq", Finding::JobInspectionLocalError, 174};
    // The template reads these findings by role (local, param, tooMany, outOfReach, refMarks,
    // unknownId). It also reads the guard name, which is given to system errors, and the trace
    // text that is printed before the sequence total after reading, for example "Total Inspection
    // Seq:12".
    static constexpr IspSeqCodes kCodes{Finding::JobInspectionLocalError, Finding::SeqInspectionNullData, Finding::SeqInspectionCountOver, Finding::SeqInspectionOutsidePanel, Finding::SeqInspectionRefMarks, Finding::SeqInspectionIdNotInOrder, "CUnitCoreInspectionSeq",
                                        "Total Inspection Seq:"};
    // Given to m_records.Take, which uses it to set up each record when the unit's sequences are
    // allocated.
    static constexpr auto kInit = &InitInspectionSeqRec;
    // The line layout handed to both ReadSeqLines and ReadSeqOrderLines, so the sequence lines and
    // the order lines are read with the same spec.
    static const SeqLineSpec kLines;

    // The index goes straight to the template base. The base keeps no other per-instance setup, so
    // the records stay empty until AllocateIspSeq runs.
    explicit CUnitCoreInspectionSeq(int unitIndex) : IspSeqUnit(unitIndex) {}

    int CheckMaxInspectionSeq(int n, ErrRec* rec);
    int AddInspectionSeqData(int32_t data, ErrRec* rec);
    int GetProgTotalInspectionSeq(int16_t* out, ErrRec* rec = nullptr) const;

    static const ItemTable<InspectionSeqRec, CUnitCoreInspectionSeq>& OrderItems();
    static const ItemTable<InspectionSeqRec, CUnitCoreInspectionSeq>& HeadItems();
    static const ItemTable<InspectionSeqRec, CUnitCoreInspectionSeq>& SkipItems();
    static const ItemTable<InspectionSeqRec, CUnitCoreInspectionSeq>& RestItems();

    // Movement rule of a machine width class: 1 accepted, 0 refused (bounds set).
    int PriCheckMovementPossible(int index, int widthClass, double pxm, double pym, double x, double y,
                                 IspBounds* b);
};

class CUnitCoreSolderInspectionSeq : public IspSeqUnit<CUnitCoreSolderInspectionSeq, SldIspSeqRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreSldIspSeq", Finding::JobSolderLocalError, 174};
    // Same roles as the inspection unit's codes, with the solder findings. The guard name here
    // differs from the kInfo name, so system errors and class info carry different texts.
    static constexpr IspSeqCodes kCodes{Finding::JobSolderLocalError, Finding::SeqSolderNullData, Finding::SeqSolderTooMany, Finding::SeqSolderOutsidePanel, Finding::SeqSolderRefMarks, Finding::SeqSolderIdNotInOrder, "CUnitCoreSolderInspectionSeq",
                                        "Total SolderInspection Seq:"};
    // Sets up each solder record when storage is taken, in the same way kInit does for the
    // inspection unit.
    static constexpr auto kInit = &InitSldIspSeqRec;
    static const SeqLineSpec kLines;

    explicit CUnitCoreSolderInspectionSeq(int unitIndex) : IspSeqUnit(unitIndex) {}

    int CheckMaxSolderInspectionSeq(int n, ErrRec* rec);
    int AddSldIspSeqData(int32_t data, ErrRec* rec);
    int GetProgTotalSolderInspectionSeq(int16_t* out, ErrRec* rec = nullptr) const;

    static const ItemTable<SldIspSeqRec, CUnitCoreSolderInspectionSeq>& OrderItems();
    static const ItemTable<SldIspSeqRec, CUnitCoreSolderInspectionSeq>& HeadItems();
    static const ItemTable<SldIspSeqRec, CUnitCoreSolderInspectionSeq>& SkipItems();
    static const ItemTable<SldIspSeqRec, CUnitCoreSolderInspectionSeq>& RestItems();

    // CheckIspSeqLimit calls this through the derived type for each sequence in turn. A 0 result
    // causes an outOfReach report that quotes the bounds written into b.
    int PriCheckMovementPossible(int index, int widthClass, double pxm, double pym, double x, double y,
                                 IspBounds* b);
};
