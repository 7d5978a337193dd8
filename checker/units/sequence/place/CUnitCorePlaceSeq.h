// The placement sequences of one job area and side: one record per sequence
// in insert order, the order data copied from the placement order table and
// the items of the module's placement lines read through their rows; the
// getters hand out the records and follow a sequence to its feeder, part
// number, shape and package.
#pragma once
#include <cstdint>
#include <vector>

#include "CoplaEditText.h"
#include "ItemRow.h"
#include "PlaceSeqRec.h"
#include "PrgRecords.h"
#include "PlaceSeqTestRec.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCorePlaceOrderTable;

class CUnitCorePlaceSeq : public UnitCore<CUnitCorePlaceSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePlaceSeq", Finding::SeqPlaceLocalError, 174};
    using Row = ItemRow<PlaceSeqRec, CUnitCorePlaceSeq>;
    static constexpr int kLabelBits = 6501;

    explicit CUnitCorePlaceSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the sequence-data creator) ----
    int CreatePlaceSeq(int16_t traceId, int n, ErrRec* rec);
    int GetDtFromOdrTbl(int16_t traceId, ErrRec* rec);
    int AddPlaceSeqDt(int16_t traceId, int32_t data, ErrRec* rec);
    int SetTerminateNum(ErrRec* rec);
    int SumUpPlaceSeqPerBoard();
    int AreThereAnySeqSkip(ErrRec* rec);
    int DuplicateSeq(int16_t glue, int16_t inspection, int16_t solder, ErrRec* rec);
    int SetLabelPlaceSeq(int n, int flag);
    int IsLabelPlaceSeq(int n) const;
    static const ItemTable<PlaceSeqRec, CUnitCorePlaceSeq>& Items();

    // ---- Dynamic entries (a hook nothing fills: DynSeqNo stays 0) ----
    int IsSeqSkip(int i) const;
    int GetFdrIdx(int i, int16_t* out, ErrRec* rec = nullptr);
    int GetFdrKeys(int i, int32_t* feederId, int32_t* unitPosId, int32_t* subSlot) const;

    // ---- Record getters (guard: Finding::SeqNoData no records, Finding::SeqBadIndex index) ----
    int GetProgTotalPlaceSeq(int16_t* out, ErrRec* rec = nullptr);
    int GetProgBoardNum(int i, int16_t* out, ErrRec* rec);
    int GetProgRef(int i, char* out, ErrRec* rec);  // 32 bytes
    int GetProgPlacePosZ(int i, double* out, ErrRec* rec);
    int GetProgHolderNum(int i, int32_t* out, ErrRec* rec);
    int GetProgProductIndex(int i, int16_t* out, ErrRec* rec);
    int GetProgSeqID(int i, int32_t* out, ErrRec* rec);
    int GetProgInsertOrder(int i, uint16_t* out, ErrRec* rec);
    int GetProgToolNum(int i, int32_t* out, ErrRec* rec);
    int GetProgSeqSkip(int i, int32_t* out, ErrRec* rec);
    int GetProgFeederID(int i, int32_t* out, ErrRec* rec);
    int GetProgUnitPosID(int i, int32_t* out, ErrRec* rec);
    int GetProgFeederSubSlot(int i, int32_t* out, ErrRec* rec);
    int GetProgRefMarkBoardNum(int i, char* main, char* sub, char* sub1, char* sub2, int16_t* board, ErrRec* rec);
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    int GetDipEnable(int32_t* out) const { return out ? (*out = m_dip, 1) : 0; }
    int GetStackEnable(int32_t* out) const { return out ? (*out = m_stack, 1) : 0; }
    int SrchSeqIDIdx(int32_t seqId, int16_t* out) const;

    // ---- Computed getters ----
    int GetProgPlacePosX(int i, double* out, ErrRec* rec);
    int GetProgPlacePosY(int i, double* out, ErrRec* rec);
    int GetProgPlacePosXY(int i, int16_t board, double* x, double* y, ErrRec* rec);
    int GetProgPlacePosQ(int i, double* out, ErrRec* rec);
    int GetProgFeederIDFactor(int i, int16_t* stage, int16_t* slot, ErrRec* rec);
    int Get2DCenter(int i, double* x, double* y, ErrRec* rec);
    // The panel coordinates of board coordinates (x, y) of a board at (bx, by):
    // side 0 top, 1 bottom; rotation 0..3. 0 with the code for other values.
    int PanelTransform(double x, double y, double bx, double by, int16_t rotation, const char* name, double* px,
                       double* py, ErrRec* rec);

    // ---- Part data of the sequence (feeder, part number, shape, package) ----
    int GetProgPartNumIdx(int i, int16_t* out, ErrRec* rec);
    int GetProgShpIndex(int i, int16_t* out, ErrRec* rec);
    int GetProgDirection(int i, int16_t* out, ErrRec* rec);
    int GetProgMaxLength(int i, double* out, ErrRec* rec);
    int GetProgMaxWidth(int i, double* out, ErrRec* rec);
    int GetProgVAPartSizeXY(int i, uint32_t* x, uint32_t* y, ErrRec* rec);
    int GetProgVAPartDiagonal(int i, uint32_t* out, ErrRec* rec);
    int GetProgVAMultiImageFlag(int i, int32_t* out, ErrRec* rec);
    int GetProgImageDivisionFlag(int i, int32_t* out, ErrRec* rec);
    int GetProgPartNum(int i, char* out, ErrRec* rec);
    int GetProgShapeName(int i, char* out, ErrRec* rec);
    int GetProgLength(int i, double* out, ErrRec* rec);
    int GetProgWidth(int i, double* out, ErrRec* rec);
    int GetProgHeight(int i, double* out, ErrRec* rec);
    int GetProgPinLength(int i, double* out, ErrRec* rec);
    int GetProgPickOffsetX(int i, double* out, ErrRec* rec);
    int GetProgPickOffsetY(int i, double* out, ErrRec* rec);
    int GetProgPlaceOffsetX(int i, double* out, ErrRec* rec);
    int GetProgPlaceOffsetY(int i, double* out, ErrRec* rec);
    int GetProgPlaceOffsetZ(int i, double* out, ErrRec* rec);
    int GetProgDumpPosition(int i, int16_t* out, ErrRec* rec);
    int GetProgVisionType(int i, int32_t* out, ErrRec* rec);
    int GetProgCopla(int i, int32_t* out, ErrRec* rec);
    int GetProgDoFlux(int i, int32_t* out, ErrRec* rec);
    int GetProgDoTop2DCheck(int i, int32_t* out, ErrRec* rec);
    int GetProgCoplanarityEditor(int i, const CoplanarityEditorRec** out, ErrRec* rec);
    int GetProgPackageName(int i, char* out, ErrRec* rec);
    int GetProgStackPartQty(int i, int16_t* out, ErrRec* rec);
    int GetProgDoPairParts(int i, int32_t* out, ErrRec* rec);

    // ---- Tool kind ----
    int GetToolKind(int i, int32_t* out, ErrRec* rec);
    // The tool kind of the first placement of the feeder or part number; 0 when none.
    int GetToolKindByFdrIdx(int16_t feederIndex, int* out) const;
    int GetToolKindByPartNumIdx(int16_t partNumIndex, int* out) const;

    // ---- Size predicates of the part-size checks (millimetres unless said) ----
    static int IsCheckPartSize(double a, double b);
    static int IsCheckPartSizeHeadType10(double a, double b);
    int IsCheckPartSizeHeadType15(int i, double longSide, double shortSide, uint32_t diagonal) const;
    int IsCheckPartSizeHeadType20(int i, double longSide, double shortSide, uint32_t diagonal) const;
    int IsCheckPartSizeWithPickOffset(int i, uint32_t diagonal);

    // ---- Checks: 1 go on (findings reported), 0 stop ----
    int ChkDipStack(int16_t traceId, ErrRec* rec);
    int CheckUseNozzle(ErrRec* rec);
    int CheckPlaceHeightForHead(ErrRec* rec);
    // Steps of the height check: 1 pass, 0 fail (the stroke step reports Finding::SeqPalletPlaceHeight).
    int PriCheckNozzleForHeight(int i, int16_t head, double height, ErrRec* rec);
    int PriCheckPlaceStroke(int i, int16_t head, int32_t toolKind, double height, double limit, ErrRec* rec);
    int CheckTallPartNozzleOrder(ErrRec* rec);
    int CheckToolKindPerPartNum(ErrRec* rec);
    // Part corners against the pusher bands (micrometres; the width only shown).
    int ChkPlaceSeqInterfere(int32_t area1MaxY, int32_t area2MinY, double pusherWidth, ErrRec* rec = nullptr);
    int CheckPairModuleLabelPlace(ErrRec* rec);
    int CheckTVRParts(ErrRec* rec);
    int GetModuleStroke(int32_t* x, int32_t* y, ErrRec* rec);
    int SetSumUpGrpDevPlaceSeqBoard(ErrRec* rec);
    // Every placement against the panel, the head's reach and the holder's
    // reach and size, then the extreme placements of board 1 on the copied
    // boards. 0 only for a large-part code left in the record.
    int CheckPlaceSeqLimit(ErrRec* rec, int flag = 0);

    // The position record of the limit steps (millimetres).
    struct LimitPos {
        double PX = 0, PY = 0;
        int16_t board = 0;  // the board the placement is checked on
        double X = 0, Y = 0, shift = 0, max = 0, min = 0, X2D = 0, Y2D = 0;
        char shape[64] = {};
    };
    // The steps: 1 pass, 0 fail (the code in the record).
    int PriCheckPartsPlacingBoard(int kind, int i, LimitPos& p, ErrRec* rec);
    int PriCheckMovementPossibleRange(int kind, int i, LimitPos& p, ErrRec* rec);
    int PriCheckMovementPossibleRange2(int kind, int i, LimitPos& p, ErrRec* rec);
    int GetHolderPlacingEnable(int kind, int i, LimitPos& p, ErrRec* rec);
    int PriCheckHolderPlacingEnable(int kind, int i, LimitPos& p, ErrRec* rec);
    int PriCheckHolderYRange(int kind, int i, LimitPos& p, ErrRec* rec);
    int PriCheckHolderPartSize(int kind, int i, LimitPos& p, ErrRec* rec);
    // The nozzle a 4-holder head needs on a series nest; reports Finding::SeqHolderNoNozzles, 1.
    int IsExistNeedNozzleInVQ98Series(int i, int holder, ErrRec* rec);
    // Reference marks (PlaceSeqMarks.cpp): names resolved by the mark unit;
    // in shift production the marks of a part must lie in its product area.
    int SetRefMarkIndex(int16_t traceId, ErrRec* rec);
    int CheckPartReferenceFMarkLCon(ErrRec* rec);
    int PriCheckPartReferenceFMark(int product, ErrRec* rec);
    int GetProgPackType(int i, char* out, ErrRec* rec);  // out of 64

    // ---- Inspection and tests ----
    int16_t Count() const { return static_cast<int16_t>(m_records.Count()); }
    const PlaceSeqRec* Record(int i) const { return m_records.At(i); }
    // Test seam: records from short descriptions; the part-side values of
    // the descriptions answer the part-data getters (no part units needed).
    void SetRecordsForTest(const std::vector<PlaceSeqTestRec>& records);
    void SetFlagsForTest(int32_t dip, int32_t stack) { m_dip = dip, m_stack = stack; }

    // Item setters with logic (rows).
    int PriSetBoardNum(PlaceSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMark(PlaceSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetAdjoining(PlaceSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, PlaceSeqRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

private:
    const PlaceSeqRec* PriGuard(const char* name, int i, const void* out, ErrRec* rec) const;
    int PriSet1Rcd(int32_t data, int32_t section, ErrRec* rec);
    int PriRecordIndex(const PlaceSeqRec& r) const;
    // Part chain: part-number, shape and package index of sequence i (traced, Finding::SeqBadParam on failure).
    int PriPartNumIdx(int i, const char* name, int16_t* out, ErrRec* rec);
    int PriShapeIdx(int i, const char* name, int16_t* out, ErrRec* rec);
    int PriPackageIdx(int i, const char* name, int16_t* out, ErrRec* rec);
    const PlaceSeqTestRec* TestPart(int i) const
    {
        return i >= 0 && static_cast<size_t>(i) < m_testParts.size() ? &m_testParts[static_cast<size_t>(i)] : nullptr;
    }

    PrgRecords<PlaceSeqRec> m_records;
    int32_t m_dip = 0;
    int32_t m_stack = 0;
    uint8_t m_label[(kLabelBits + 7) / 8] = {};
    std::vector<PlaceSeqTestRec> m_testParts;
};
