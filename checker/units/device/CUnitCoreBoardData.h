// The panel and the boards of one job area and side (block "BOARD"): read
// and validated per download, their getters, the per-board sequence
// counters and the board checks of the download and the check chain.
#pragma once
#include <cstdint>

#include "BoardRec.h"
#include "ItemRow.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCoreModuleData;

class CUnitCoreBoardData : public UnitCore<CUnitCoreBoardData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreBoardData", Finding::BoardLocalError, 120};
    static constexpr int kTextSize = 32;

    explicit CUnitCoreBoardData(int unitIndex) : UnitCore(unitIndex) {}

    // Binds the program area and the module unit of the index; 1.
    int Init() override;
    // No panel, no boards, counters 0. Answers 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // Reads "BOARD.PANEL", then "BOARD.BOARD" from the local data of block
    // "BOARD". Findings are reported and the reading goes on; 0 only when a
    // step fails hard (allocation, a setter without its record, a failed
    // item read).
    int CreateBoardData(int16_t traceHandle, int32_t data, ErrRec* rec);

    // Panel getters; sizes X and Y as the machine sees them (PnlRotation 1
    // and 3 exchange them) or as written (Ideal).
    int GetProgPanelSizeX(double* out, ErrRec* rec);
    int GetProgPanelSizeY(double* out, ErrRec* rec);
    int GetProgIdealPanelSizeX(double* out, ErrRec* rec);
    int GetProgIdealPanelSizeY(double* out, ErrRec* rec);
    int GetProgPanelThickness(double* out, ErrRec* rec);
    int GetProgPaletteThickness(double* out, ErrRec* rec);
    int GetProgMaxPanelWarpage(double* out, ErrRec* rec);
    int GetProgDuplicateSequence(int* out, ErrRec* rec);
    int GetProgManyInOne(int* out, ErrRec* rec);
    int GetProgTraceability(int* out, ErrRec* rec);
    // Board getters by board number.
    int GetProgBoardLocX(int boardNum, double* out, ErrRec* rec);
    int GetProgBoardLocY(int boardNum, double* out, ErrRec* rec);
    int GetProgBoardSkip(int boardNum, int* out, ErrRec* rec);
    int GetProgBoardCnt(int16_t* out, ErrRec* rec);
    int GetProgMaxBoardNum(int16_t* out, ErrRec* rec);
    // The board's counter; 0 when no board has the number.
    int GetProgPlaceSeqCount(int boardNum, int16_t* out, ErrRec* rec);
    int GetProgGlueSeqCount(int boardNum, int16_t* out, ErrRec* rec);
    // Adds one to the board's counter; 0 when no board has the number.
    int IncrementPlaceSeqCount(int boardNum);
    int IncrementGlueSeqCount(int boardNum);
    // Smallest number above boardNum among unskipped boards up to the
    // highest board number; -1 when there is none.
    void GetNextBoardNum(int boardNum, int16_t* out);
    void GetProgNotSkipBoardCnt(int16_t* out);
    // The NO text of the board that raised the highest board number.
    const char* GetMaxBoardNumText() const { return m_maxBoardText; }

    // Download checks.
    int CheckMaxBoardNum(ErrRec* rec);
    int AreThereAnySeqSkip(ErrRec* rec);
    int CheckDuplicateSeq(int* mode, ErrRec* rec);
    // Check-chain checks; they report and answer 1.
    int ChkPanelSizeX(ErrRec* rec);
    int ChkPanelSizeY(ErrRec* rec);
    int CheckPanelPaletteThickness(ErrRec* rec);

    static const ItemTable<BoardMonoRec, CUnitCoreBoardData>& PanelItems();
    static const ItemTable<BoardPolyRec, CUnitCoreBoardData>& BoardItems();

private:
    using PanelRow = ItemRow<BoardMonoRec, CUnitCoreBoardData>;
    using BoardRow = ItemRow<BoardPolyRec, CUnitCoreBoardData>;

    int PriCreateBoardMono(int32_t data, ErrRec* rec);
    int PriCreateBrdPolyDt(int32_t data, ErrRec* rec);
    int PriSetPanelSize(BoardMonoRec& r, const PanelRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPaletteThickness(BoardMonoRec& r, const PanelRow& row, const char* value, int found, ErrRec* rec);
    int PriSetMaxPanelWarpage(BoardMonoRec& r, const PanelRow& row, const char* value, int found, ErrRec* rec);
    int PriSetBoardNo(BoardPolyRec& r, const BoardRow& row, const char* value, int found, ErrRec* rec);
    int PriChkPanelSize(bool x, ErrRec* rec);
    // Parameter check of the getters; boardNum < -1000000: a panel getter.
    int ChkParam(const char* funcName, int boardNum, const void* out, ErrRec* rec, BoardPolyRec** board = nullptr);
    BoardMonoRec* Panel() const;
    BoardPolyRec* Boards() const;
    BoardPolyRec* FindBoard(int boardNum) const;
    int16_t PriPnlRotation() const;
    void PriForget();

    CPrgAlloc* m_pPrgArea = nullptr;
    CUnitCoreModuleData* m_pModule = nullptr;
    BoardMonoRec* m_pPanel = nullptr;
    BoardPolyRec* m_pBoards = nullptr;
    int16_t m_boardCount = 0;
    int16_t m_maxBoardNum = 0;
    char m_maxBoardText[kTextSize] = {};
    int m_newMax = 0;
    // The area and its generation when the records were taken.
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
