// The fiducial, bad, label, edge, height, on-part and solder marks of one job
// area and side: one record per mark line of section MARK, read in several
// passes (order lines, mark lines, priority lines, reference lists), given
// their use flags, packed used-first, and the optical part data of every
// distinct mark name. One record array, one order state, one set of counts.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "CDuplicateSeqInfo.h"
#include "ItemRow.h"
#include "MarkSeqRec.h"
#include "PrgRecords.h"
#include "ProductArea.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCorePlaceSeq;
class CUnitCoreBoardData;
class CUnitCoreModuleData;
class CUnitCoreMarkGroupSeq;


class CUnitCoreMarkSeq : public UnitCore<CUnitCoreMarkSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreMarkSeq", Finding::MarkLocalError, 182};
    static constexpr int kTypeSize = 4;
    static constexpr int kRefSize = 32;
    static constexpr int kNameSize = 32;
    static constexpr int kMaxUsedMarks = 3505;
    static constexpr int kFNames = 32;
    static constexpr int kBSNames = 8;
    static constexpr int kLNames = 2;
    static constexpr int kBoardSets = 500;
    static constexpr int kBoards = 7500;
    static constexpr int kRefListText = 22000;
    static constexpr int kDupMarkMax = 32000;
    using Row = ItemRow<MarkSeqRec, CUnitCoreMarkSeq>;

    explicit CUnitCoreMarkSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the sequence-data creator) ----
    int CreateMarkData(int32_t data, ErrRec* rec);
    int DupSeqCntMarkOrderData(int32_t data, DupSeqMarkWork* work, ErrRec* rec);
    int DupSeqCountMarkSeqData(int32_t data, DupSeqMarkWork* work, ErrRec* rec);
    int DuplicateSeqCreateMarkData(int32_t data, DupSeqMarkWork* work, ErrRec* rec);
    int SetPriorityMarkData(int32_t data, ErrRec* rec);
    int SetMarkSeqData(int32_t data, ErrRec* rec);
    int CountLMarkNum(ErrRec* rec);
    int SetUseFlagByPlace(int passType, ErrRec* rec);
    int SetUseFlagByInspection(ErrRec* rec);
    int SetUseFlagByGlue(ErrRec* rec);
    int SetUseFlagBySldIsp(ErrRec* rec);
    int SetUseFlagByPair(int32_t data, ErrRec* rec);
    int SetUseFlagByMark(int passType, ErrRec* rec);
    int AllocBSMarkMono(int16_t traceId, ErrRec* rec);
    int AllocLMarkMono(int16_t traceId, ErrRec* rec);
    int AllocFMarkMono(int16_t traceId, ErrRec* rec);
    int SetBSMarkData(int16_t traceId, int32_t data, int k, ErrRec* rec);
    int SetLMarkData(int16_t traceId, int32_t data, int k, ErrRec* rec);
    int SetFMarkData(int16_t traceId, int32_t data, int k, ErrRec* rec);
    int ChangeSolderMarkToFMark(ErrRec* rec);
    static const ItemTable<MarkSeqRec, CUnitCoreMarkSeq>& Items();

    // ---- Record getters (guards: 0xEB0001 null, Finding::MarkNoRecords no records, Finding::MarkBadIndex index) ----
    int GetProgTotalMarkSeq(int16_t* out, ErrRec* rec);
    int GetProgMarkType(int i, char* out, ErrRec* rec);  // out of kTypeSize
    int GetProgBoardNum(int i, int16_t* out, ErrRec* rec);
    int GetProgRef(int i, char* out, ErrRec* rec);  // out of kRefSize
    int GetProgMarkPosX(int i, double* out, ErrRec* rec);
    int GetProgMarkPosY(int i, double* out, ErrRec* rec);
    int GetProgSeqID(int i, int32_t* out, ErrRec* rec);
    int GetProgMarkClass(int i, int16_t* out, ErrRec* rec);
    int GetProgMarkShapeInfoIndex(int i, int16_t* out, ErrRec* rec);
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    int GetProgUseFlag(int i, int32_t* out, ErrRec* rec);
    int GetProgMarkJobJudge(int i, int16_t* out, ErrRec* rec);
    int GetMarkGroupIndex(int i, int16_t* out, ErrRec* rec);
    int GetProgSeqMarkName(int i, char* out, ErrRec* rec);  // out of kNameSize
    int GetMarkIndexBySeqId(int32_t seqId, int16_t* out, ErrRec* rec);
    int16_t GetJogJudgeMarkIndex() const;
    int GetLMarkLevel() const;
    int IsLabelPlaceSeq(int32_t seqId) const;
    void AllSkipExceptMarkIndex(int index);
    void SetMarkGroupIndex(int i, int16_t value);

    // ---- Part data and names ----
    int GetProgMarkScanAreaX(int i, const char* type, double* out, ErrRec* rec);
    int GetProgMarkScanAreaY(int i, const char* type, double* out, ErrRec* rec);
    int GetProgMarkShutterSpeed(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec);
    int GetProgLightingColor(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec);
    int GetProgLightingPattern(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec);
    int GetProgFiducialMarkType(int i, int16_t* out, ErrRec* rec);
    int GetProgSolderInspectMethod(int i, int16_t* out, ErrRec* rec);
    int GetProgFMarkScanArea(int i, double* out, ErrRec* rec);
    int GetProgMarkColor(int i, int16_t* out, ErrRec* rec);
    int GetProgCCDReadLevel(int i, int16_t* out, ErrRec* rec);
    int GetProgMarkLength(int i, double* out, ErrRec* rec);
    int GetProgMarkWidth(int i, double* out, ErrRec* rec);
    int GetProg2DCodeType(int i, uint32_t* out, ErrRec* rec);
    int GetProgDiffMarkName(int16_t* out, ErrRec* rec);
    int GetProgDiffBSMarkName(int16_t* out, ErrRec* rec);
    int GetProgDiffLMarkName(int16_t* out, ErrRec* rec);
    int GetProgMarkName(int slot, char* out, ErrRec* rec);
    int GetProgBSMarkName(int slot, char* out, ErrRec* rec);
    int GetProgLMarkName(int slot, char* out, ErrRec* rec);

    // Counts read directly by other units.
    int16_t GetHeightMarkCount(int which) const { return which == 0 || which == 1 ? m_heightMarks[which] : 0; }
    int16_t GetEdgeMarkCount() const { return m_edgeMarks[0]; }
    int32_t GetGroupSkipFlag() const { return m_groupSkip; }

    // ---- State (read by the checks, the tests and the creator) ----
    uint16_t MarkSeqCnt() const { return m_markSeqCnt; }
    uint16_t MarkLineCnt() const { return m_markLineCnt; }
    uint16_t DupMarkCnt() const { return m_dupMarkCnt; }
    uint16_t DupMarkLeft() const { return m_dupMarkLeft; }
    int32_t DupMarksBuilt() const { return m_dupMarksBuilt; }
    MarkSeqRec* Record(int i) const { return m_records.At(i); }
    // 1 when the counts hold together: used records within the array, the
    // duplicate records within the reserve.
    int CountsHold() const;

    // Test seams: records straight into the unit (counts follow them), and
    // the two height-mark counters.
    void SetRecordsForTest(const std::vector<MarkSeqRec>& records);
    void SetHeightMarkCountsForTest(int16_t first, int16_t second)
    {
        m_heightMarks[0] = first;
        m_heightMarks[1] = second;
    }
    void SetEdgeMarkCountForTest(int16_t count) { m_edgeMarks[0] = m_edgeMarks[1] = count; }

    // Item setters with logic (rows).
    int PriSetMarkBoardNum(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkType(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkRefName(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkNameItem(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkClass(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetStackTarget(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetXsPosMark(MarkSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, MarkSeqRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

    // ---- References, use flags and checks of the marks (MarkSeqRefs.cpp, MarkSeqChecks.cpp) ----
    int SetRefMarkIndex(int16_t traceId, ErrRec* rec);
    int GetRefMarkIndex(const char* main, const char* sub, const char* sub1, const char* sub2, int16_t board,
                        int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    // Reference lists (tab-separated mark ids). Walks a list; 0 after a
    // refused entry (reported Finding::FidMarkSequenceId).
    int PriWalkRefList(const char* text, const std::function<void(int32_t)>& entry, ErrRec* rec);
    // Boards of the listed marks into boards, which holds kBoards entries
    // (*count of them; 0 ends a shorter list; further entries are passed over).
    int PriSetRefList(const char* text, int16_t* boards, int* count, ErrRec* rec);
    int SetLFUseFlagByMark();
    int IsAllUseFlagSet() const;
    // Driver checks: each reports its findings and answers 1 (0 when it cannot go on).
    int CheckMarkSeqLimit(ErrRec* rec = nullptr);
    int CheckBoardHeightMarkRange(ErrRec* rec = nullptr);
    int ChkMarkSeqInterfere(int32_t band1Max, int32_t band2Min, double pusherWidth, ErrRec* rec = nullptr);
    int IsCheckReadMarkJobJudge(ErrRec* rec);
    int IsCheckReadMarkLongConveyor(ErrRec* rec);
    int IsCheckEdgeMarkLongConveyor(ErrRec* rec);
    int IsCheckGFMarkArrangeLConveyor(ErrRec* rec);
    int IsCheck2DCodeLMark(ErrRec* rec);
    int CheckRefMarkProductArea(int i, int product, ErrRec* rec);
    // 1 when every board fiducial belongs to a mark group, else 0 (each reported).
    int CheckFMarkGroupIndex(ErrRec* rec);
    // Whether mark i lies in the product area of product index 1 or 2: 1
    // inside, 0 outside; *min, *max the area (mm).
    int IsRangeXProductArea(int i, int product, double* min, double* max, ErrRec* rec);
    int IsRangeXProductArea_K7PairShift(int i, int product, double* min, double* max, ErrRec* rec);
    int IsRangeXProductArea_K4GPairShift(int i, int product, double* min, double* max, ErrRec* rec);
    // The used height marks of a board (panel level: board 0), at most as many as the board count allows.
    int GetAllPanelHeightMarkIndex(int board, int16_t* list, int16_t* count);
    int IsLMarkReadByMyModule(int m, int* readable, ErrRec* rec);

private:
    // ---- Reading steps ----
    // Opens section MARK of the order lines and runs read on it.
    int PriOrderSection(int32_t data, ErrRec* rec, const std::function<int(int32_t, ErrRec*)>& read);
    int PriCountMarkOrderData(int32_t data, int32_t section, ErrRec* rec);
    int PriAllocMarkPolyDt(ErrRec* rec);
    int PriSetMarkOrderData(int32_t data, int32_t section, ErrRec* rec);
    int PriSetMarkOrder1Rcd(int32_t data, int32_t section, int k, ErrRec* rec);
    int PriSetMarkSeqData(int32_t data, int32_t section, ErrRec* rec);
    int PriSetMarkSeq1Rcd(int32_t data, int32_t section, ErrRec* rec);
    int PriSetPriorityMarkOrderData(int32_t data, int32_t section, ErrRec* rec);
    int PriSetPriorityMarkSeq1Rcd(int32_t data, int32_t section, ErrRec* rec);
    int PriSetMrkRefList(int32_t data, int32_t section, ErrRec* rec);
    int PriGetRefList(int32_t data, int32_t section, int32_t* id, int* found, ErrRec* rec);
    int PriSetTmepDupMarkSeqIDData(int32_t data, int32_t section, DupSeqMarkWork* work, ErrRec* rec);
    int PriSrchSeqIDIdx(int32_t id, int16_t* index) const;
    int PriSetFlagByPair(int32_t data, int32_t section, ErrRec* rec);
    int PriUseFlagsBySequences(const char* pass, int kind, ErrRec* rec);
    int PriMakeDupFMarkSeq(ErrRec* rec);
    int PriChkUsedMarkItems(ErrRec* rec);
    int PriCountMarkName(int passType, ErrRec* rec);
    void PriCopyDupMarkSeq(int16_t board, const MarkSeqRec& source, MarkSeqRec& target) const;
    void PriDuplicateSeqSort();
    uint32_t PriProcOrder(const MarkSeqRec& r) const;
    // Sorts of the first records (the duplicate reserve left out until the copies exist).
    int PriSortCount() const;
    void PriSortBySeqId();
    void PriSortByBrdNum();
    void PriSortByOrder();
    void PriSortByUsedOrder();

    // ---- Names and part data ----
    int PriCountFMarkName(ErrRec* rec);
    int PriCountOPMarkName(ErrRec* rec);
    int PriCountBSMarkName(ErrRec* rec);
    int PriCountLMarkName(ErrRec* rec);
    int PriCountEMarkName(ErrRec* rec);
    int PriCountHMarkName(ErrRec* rec);
    int PriReportName(Finding::Code code, const char* name, ErrRec* rec);
    int PriFillFNames(bool onPart, int16_t* panel, int16_t* board, int16_t* added, ErrRec* rec);
    int PriFMarkExist(const char* name, int32_t dup, int* found, int16_t* slot, ErrRec* rec);
    int PriBSMarkExist(const char* name, int* found, int16_t* slot, ErrRec* rec);
    int PriLMarkExist(const char* name, int* found, int16_t* slot, ErrRec* rec);
    int PriSetMarkData(const char* op, char kind, int32_t data, int k, ErrRec* rec);
    int PriSetMarkProc(int32_t data, int k, const char* section, int mode, char kind, ErrRec* rec);
    int PriSetGetMarkProc(int32_t data, int32_t section, int k, int mode, char kind, ErrRec* rec);
    int PriSetMarkProcFinal(int k, char kind, ErrRec* rec);
    int PriSetPartItem(int id, int k, const char* text, int mode, char kind, ErrRec* rec);
    void PriSetLMarkScanAreaDefault(int k);

    // ---- Guards ----
    const MarkSeqRec* PriGuard(const char* name, int i, const void* out, ErrRec* rec) const;
    const void* PriPartOf(const char* name, int i, const void* out, char kind, ErrRec* rec) const;
    void* PriPartRecord(char kind, int k) const;
    const char* PriPartName(char kind, int k) const;
    int PriGetLighting(const char* name, int which, int i, const char* type, int32_t* out, int32_t* second,
                       ErrRec* rec);
    int PriNameCount(const char* name, int16_t value, int16_t* out, ErrRec* rec);
    int PriNameAt(const char* name, char kind, int slot, char* out, ErrRec* rec);
    int PriRecordIndex(const MarkSeqRec& r) const;

    // ---- References, use flags and checks of the marks (MarkSeqRefs.cpp, MarkSeqChecks.cpp) ----
    // What the driver checks read of the module and the panel.
    struct MarkCheckInputs {
        double P = 0, PY = 0, offset1 = 0, offset2 = 0;
        uint32_t kind = 0;
        int16_t type = 0, revision = 0, head1 = 0;
        int32_t paired = 0;
        int pairCode = 0;
        int32_t dupMode = 0;
        bool longConveyor = false, shift = false;
    };
    // The extreme copies of duplicated boards.
    struct DupExtremes {
        bool seen = false;
        double maxX = 0, minX = 0, maxY = 0, minY = 0;
    };
    // A reference set of the global fiducials of one area.
    struct GFRefSet {
        bool used = false;
        int16_t refs[4] = {-1, -1, -1, -1};
    };
    int PriGetRefMarkIndex(const char* const* names, int start, int16_t board, char kind, int16_t* out,
                           ErrRec* rec);
    int PriGetLabelPlaceSeqID(int index, const char* text, ErrRec* rec);
    int PriSetKindUseFlag(char kind, ErrRec* rec);
    int PriSetBSMarkUseFlag(ErrRec* rec);
    int PriSetLMarkUseFlag(ErrRec* rec);
    int PriSetEMarkUseFlag(ErrRec* rec);
    int PriSetHMarkUseFlag(ErrRec* rec);
    int PriUseByNames(const char names[4][32], int16_t board, int candidates, bool byMark, int* allUsed);
    int PriSetUseFlgByPlc(const char names[4][32], int16_t board, int* allUsed);
    int PriGetRefMrkBrdNum(int32_t data, int32_t section, char names[4][32], int16_t* board, ErrRec* rec);
    int PriSetUseFlgByMrk(const char names[4][32], int16_t board, int n, int* allUsed);
    int PriSetOnlyJudgeGFMark();
    int PriPackWalk(bool (*dropped)(const MarkSeqRec&), bool countDuplicates);
    int PriPackUsedMarks();
    int PriDropSkippedBSMarks();
    int PriBSMarkSkipCheck(ErrRec* rec);
    int AllFMarksReferToSameGF(ErrRec* rec);
    int PriChkDuplicationMark(ErrRec* rec);
    // The item checks of one used record, in their order; board is the report's board text.
    int PriChkMarkItems(MarkSeqRec& r, const char* board, ErrRec* rec);
    int PriReadCheckInputs(MarkCheckInputs* in, ErrRec* rec);
    int PriProductArea(ProductAreaKind kind, int i, int product, double* min, double* max, ErrRec* rec);
    int PriModuleProductArea(int i, int product, double* min, double* max, ErrRec* rec);
    int PriCheckMovementPossibleRange(int i, const MarkCheckInputs& in, double width, double x, double y,
                                      double* min, double* max, ErrRec* rec);
    int PriReportMovement(const MarkSeqRec& r, const MarkCheckInputs& in, double width, double x, double y,
                          double min, double max, ErrRec* rec);
    void PriSetSeqExtremes(int i, double x, double y, DupExtremes* d);
    int PriCheckDupSeqMovementRange(const MarkCheckInputs& in, double width, ErrRec* rec);
    int IsBoardHeightMarkReadable(int board, double edge, double limit, int side);
    int PriGetPairReadLimitX(int type, int code, double* limit, double* edge, int* side);
    static int PriGetPairReadSide(int type, int code);
    int PriChkRefMarkInPairArea(int m, int code, double bound1, double bound2, int* out);
    int PriCheckPnlStopPosCorrection(int* out);
    int PriReadRefXs(const MarkSeqRec& r, double* xs, ErrRec* rec);
    int PriCheckGFMarkArea(int product, ErrRec* rec);
    int PriCheckGFMarkBothArea(const MarkCheckInputs& in, ErrRec* rec);
    int PriChk2DLabelPackType(int m, int p, ErrRec* rec);
    int PriChk2DLabelTopCheck(int m, int p, ErrRec* rec);
    int PriChk2DLabelBoardNum(int m, int p, ErrRec* rec);
    int PriChk2DLabelInsertOrder(int m, int p, ErrRec* rec);
    int PriChk2DLabelNoPlaceSeq(int m, int32_t paired, ErrRec* rec);
    int PriCheckLMarkReadModule(int m, ErrRec* rec);
    int PriCheck2DCodeLMarkArea(int m, int p, ErrRec* rec);

    // ---- Members: records, order state and counts ----
    PrgRecords<MarkSeqRec> m_records;
    CUnitCorePlaceSeq* m_place = nullptr;
    CUnitCoreBoardData* m_board = nullptr;
    CUnitCoreModuleData* m_module = nullptr;
    CUnitCoreMarkGroupSeq* m_groups = nullptr;
    uint16_t m_markSeqCnt = 0;
    uint16_t m_markLineCnt = 0;
    uint16_t m_dupMarkCnt = 0;
    uint16_t m_dupMarkLeft = 0;
    int32_t m_dupMarksBuilt = 0;
    char m_boardText[32] = {};  // first report parameter of the line being stored

    // ---- Members: names, counts and part data ----
    PrgRecords<MarkPartRec> m_bsParts;
    PrgRecords<LMarkRec> m_lParts;
    PrgRecords<FMarkRec> m_fParts;
    int16_t m_fNameCnt = 0;
    char m_fNames[kFNames][kNameSize] = {};
    int16_t m_fBoardMarks = 0;
    int16_t m_fPanelMarks = 0;
    int32_t m_groupSkip = 0;
    int16_t m_bsMarks = 0;
    int16_t m_gsMarks = 0;
    int16_t m_gbsMarks = 0;
    int16_t m_bsNameCnt = 0;
    char m_bsNames[kBSNames][kNameSize] = {};
    int16_t m_lNameCnt = 0;
    char m_lNames[kLNames][kNameSize] = {};
    int16_t m_lPanelMarks = 0;
    int16_t m_lBoardMarks = 0;
    int16_t m_lClass5Marks = 0;
    int16_t m_lPanelTotal = 0;
    int16_t m_lBoardTotal = 0;
    int16_t m_lClass5Total = 0;
    int16_t m_edgeMarks[2] = {};
    int16_t m_heightMarks[2] = {};
    int16_t m_opMarks = 0;
    BitList* m_boardSets[kBoardSets] = {};
    int16_t m_boardSetCnt = 0;

    // ---- Members: work buffers of the reading ----
    int16_t m_refBoards[kBoards] = {};
    char m_refText[kRefListText + 1] = {};
    int32_t m_seenShutter = 0;
    int32_t m_seenColor = 0;
    int32_t m_seenPattern = 0;
    uint8_t m_partSeen[3][21] = {};  // per kind (B, L, F) and item id

    // ---- Members: references and checks (MarkSeqRefs.cpp, MarkSeqChecks.cpp) ----
    GFRefSet m_gfSets[2];
};
