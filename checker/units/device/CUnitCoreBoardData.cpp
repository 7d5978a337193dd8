/*
 * Reads the panel section and the board records of block "BOARD" into the job area's program area,
 * checks each item through the item tables and the unit's own setters, and answers getters and
 * download and check-chain checks from those records. CreateBoardData must run first: it forgets
 * earlier records, notes which program area and which generation of it the new records live in,
 * then reads the panel and then the boards. Panel() and Boards() return null once that area is
 * replaced or its generation moves, so every getter and check sees no records rather than emptied
 * memory. The placement and glue readers count their sequences per board through the Increment
 * methods, and CheckDuplicateSeq and AreThereAnySeqSkip rely on those counts. The largest board
 * number and its text as read are kept for CheckMaxBoardNum.
 */
#include "CUnitCoreBoardData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CDuplicateSeqInfo.h"
#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "HeightMarks.h"
#include "CUnitSpecialSpecInfo.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "ModuleRevision.h"
#include "Findings.h"

namespace {

constexpr const char* kPanelPath = "BOARD.PANEL";
constexpr const char* kBoardPath = "BOARD.BOARD";
constexpr uint32_t kItemBuffer = 32;
// Panel getters pass this as the board number so ChkParam skips the board lookup. It is negative,
// and ChkParam refuses every other negative number, so no board number reaches the lookup as this
// value.
constexpr int kPanelGetter = -1000001;  // ChkParam: a panel getter

using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;


// Formats one double into a 64-character buffer. snprintf cuts off longer output, so a very large
// value gives truncated report text.
std::string Fmt(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// ---- Item rows ----------------------------------------------------------------------

using U = CUnitCoreBoardData;
using PM = BoardMonoRec;
using BP = BoardPolyRec;

// The row table is a function-local static: it is built once, and both reading and the item-table
// registry share it. Rows with .own go to the unit's setter.
const ItemTable<PM, U>& CUnitCoreBoardData::PanelItems()
{
    static constexpr const char* kSetter = "PriSetBoardMonoDt";
    // DuplicateSequence's init and empty value of 1 agree with InitBoardRec, so the panel record
    // already holds 1 before this row is read.
    static constexpr ItemRow<PM, U> kRows[] = {
        {.id = 1, .name = "GPBCOX", .setter = kSetter, .field = &PM::SizeX, .code = Finding::BoardPanelSizeX,
         .own = &U::PriSetPanelSize},
        {.id = 2, .name = "GPBCOY", .setter = kSetter, .field = &PM::SizeY, .code = Finding::BoardPanelSizeY,
         .own = &U::PriSetPanelSize},
        {.id = 3, .name = "GPBCOTH", .setter = kSetter, .field = &PM::Thickness, .empty = EmptyItem::Missing,
         .code = Finding::BoardPanelThickness},
        {.id = 4, .name = "GPBCOPLTH", .setter = kSetter, .field = &PM::PaletteThickness, .code = Finding::BoardPaletteThickness,
         .own = &U::PriSetPaletteThickness},
        {.id = 5, .name = "MaxPanelWarpage", .setter = kSetter, .field = &PM::MaxPanelWarpage,
         .gate = ItemRange(0.0, 2.0), .own = &U::PriSetMaxPanelWarpage},
        {.id = 6, .name = "GPBCO", .setter = kSetter, .field = &PM::ManyInOne},
        {.id = 7, .name = "DuplicateSequence", .setter = kSetter, .field = &PM::DuplicateSequence, .init = 1,
         .empty = EmptyItem::Store, .emptyValue = 1, .gate = ItemRange(0, 1), .code = Finding::BoardIncludeCoordinateData},
        {.id = 8, .name = "Traceability", .setter = kSetter, .field = &PM::Traceability, .empty = EmptyItem::Store,
         .emptyValue = 0, .gate = ItemRange(0, 1), .code = Finding::BoardTraceability},
    };
    static const ItemTable<PM, U> kTable{kPanelPath, kRows, Finding::BoardNullData};
    return kTable;
}

// NO, X, Y and Q are marked Missing when empty. BoardSkip has no empty rule, so it keeps the 0
// that InitBoardRec gave it.
const ItemTable<BP, U>& CUnitCoreBoardData::BoardItems()
{
    static constexpr const char* kSetter = "PriSetBoardPolyDt";
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    static constexpr ItemRow<BP, U> kRows[] = {
        {.id = 1, .name = "NO", .setter = kSetter, .field = &BP::No, .empty = kMissing, .code = Finding::BoardNumber,
         .own = &U::PriSetBoardNo},
        {.id = 2, .name = "X", .setter = kSetter, .field = &BP::X, .empty = kMissing, .code = Finding::BoardPositionX},
        {.id = 3, .name = "Y", .setter = kSetter, .field = &BP::Y, .empty = kMissing, .code = Finding::BoardPositionY},
        {.id = 4, .name = "Q", .setter = kSetter, .field = &BP::Q, .empty = kMissing, .code = Finding::BoardAngleNoValue},
        {.id = 5, .name = "BoardSkip", .setter = kSetter, .field = &BP::BoardSkip},
    };
    static const ItemTable<BP, U> kTable{kBoardPath, kRows, Finding::BoardNullData};
    return kTable;
}

// ---- Life ---------------------------------------------------------------------------

int CUnitCoreBoardData::Init()
{
    // Caches the program area and the module unit. CreateBoardData fetches them again if either is
    // still null.
    m_pPrgArea = GetPrgArea();
    m_pModule = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    return 1;
}

// Drops only the pointers and bookkeeping. The records stay in the program area, which owns them.
void CUnitCoreBoardData::PriForget()
{
    m_pPanel = nullptr;
    m_pBoards = nullptr;
    m_boardCount = 0;
    m_maxBoardNum = 0;
    m_maxBoardText[0] = '\0';
    m_newMax = 0;
    m_pRecordArea = nullptr;
    m_recordGeneration = 0;
}

// The trace handle is ignored, and the method returns 0 every time.
int CUnitCoreBoardData::ClearInsideData(int16_t)
{
    PriForget();
    return 0;
}

// The records are gone once the download emptied the program area.
BoardMonoRec* CUnitCoreBoardData::Panel() const
{
    // Records count only while the job area's program area is the same object that was noted and
    // its generation has not moved. For example, records read at generation 3 become invisible
    // once a download empties the area and it reports 4.
    if (!m_pRecordArea || PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return nullptr;
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return nullptr;
    return m_pPanel;
}

BoardPolyRec* CUnitCoreBoardData::Boards() const
{
    if (!m_pRecordArea || PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return nullptr;
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return nullptr;
    // Also null when the section had no board records, so callers test one pointer for both cases.
    return m_boardCount > 0 ? m_pBoards : nullptr;
}

// Linear search that returns the first record with that number. If a number appears twice, only
// the first record is ever found.
BoardPolyRec* CUnitCoreBoardData::FindBoard(int boardNum) const
{
    BoardPolyRec* boards = Boards();
    for (int i = 0; boards && i < m_boardCount; ++i)
        if (boards[i].No == boardNum) return &boards[i];
    return nullptr;
}

// ---- Reading ------------------------------------------------------------------------

int CUnitCoreBoardData::CreateBoardData(int16_t, int32_t data, ErrRec* rec)
{
    ChkTrace("CreateBoardData PrgSt");
    // Forgetting first means a read that fails part-way leaves no pointers from an earlier
    // download.
    PriForget();
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    if (!m_pModule) m_pModule = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    // Without a program area, m_pRecordArea stays null, so Panel() and Boards() answer null
    // whatever happens below.
    if (m_pPrgArea) {
        m_pRecordArea = m_pPrgArea;
        m_recordGeneration = m_pPrgArea->GetGeneration();
    }
    // Lets a caller pass a null rec; the findings then go into this local record and are lost.
    ErrRec spare;
    if (!rec) rec = &spare;
    // The panel is read before the boards, and a panel failure stops the read before any board is
    // allocated.
    if (!PriCreateBoardMono(data, rec)) {
        ChkTrace("CreateBoardData PrgNG1");
        return 0;
    }
    if (!PriCreateBrdPolyDt(data, rec)) {
        ChkTrace("CreateBoardData PrgNG2");
        return 0;
    }
    ChkTrace("CreateBoardData PrgOK");
    return 1;
}

int CUnitCoreBoardData::PriCreateBoardMono(int32_t data, ErrRec* rec)
{
    // No data handle counts as success with no records.
    if (data == 0) return 1;
    // The panel section is essential and carries its own missing-section finding. The board
    // section below is not essential.
    const SectionRead s{.path = kPanelPath, .accessKind = JOBIF_ACCESS_ITEMS, .step = "PriCreateBoardMono",
                        .essential = 1, .missingCode = Finding::BoardNoPanelSection};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        // The record is allocated from the program area and lives as long as that area does. This
        // is why Panel() checks the area and its generation.
        void* block = m_pPrgArea ? m_pPrgArea->Alloc(sizeof(BoardMonoRec)) : nullptr;
        if (!block) {
            ErrSet(r, Finding::BoardNoMemory, 0);
            return 0;
        }
        // Defaults are set before reading, so items that are not found keep them, such as
        // duplicate sequence 1.
        m_pPanel = InitBoardRec(static_cast<BoardMonoRec*>(block));
        ItemReadOptions o;
        o.readerName = "PriSetBoardMonoDt";
        o.bufferSize = kItemBuffer;
        o.accessKind = JOBIF_ACCESS_ITEMS;
        o.readFailAnswer = ITEM_FAILED;
        ItemTableReader reader(*this, data, section, o);
        const int answer = reader.ReadTable(
            PanelItems().Entries(), r, [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r2) {
                // Panel() is read again here rather than using the local block, so the setters see
                // the same pointer as the getters.
                return DispatchItemRow(*this, PanelItems(), e.id, Panel(), value, found, r2);
            });
        // Only ITEM_FAILED fails the section. Any other answer means the reading went on, even if
        // findings were reported along the way.
        return answer == ITEM_FAILED ? 0 : 1;
    });
}

int CUnitCoreBoardData::PriCreateBrdPolyDt(int32_t data, ErrRec* rec)
{
    if (data == 0) return 1;
    const SectionRead s{.path = kBoardPath, .accessKind = JOBIF_ACCESS_RECORDS, .step = "PriCreateBrdPolyDt",
                        .essential = 0};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        // The first walk only counts records so one block can be allocated. It stops at INT16_MAX
        // so the count fits the int16_t m_boardCount.
        int16_t n = 0;
        ItemTableReader::WalkRecords(*this, "PriCountBoardNum", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, r,
                                     [&](ErrRec*) {
                                         if (n == INT16_MAX) return ItemTableReader::kWalkEnd;
                                         ++n;
                                         return ItemTableReader::kWalkOn;
                                     });
        // Errors left by the counting walk are cleared so they do not stay in r once the records
        // are read.
        ErrClear(r);
        ChkTraceInt("BOARD+ Line Num = ", n);
        // An empty section succeeds with no boards, and Boards() then answers null.
        if (n == 0) return 1;
        void* block = m_pPrgArea ? m_pPrgArea->Alloc(static_cast<uint32_t>(n) * sizeof(BoardPolyRec)) : nullptr;
        if (!block) {
            ErrSet(r, Finding::BoardNoMemory, 0);
            return 0;
        }
        m_pBoards = static_cast<BoardPolyRec*>(block);
        // Zeroing every board starts the sequence counts and BoardSkip at 0.
        for (int16_t i = 0; i < n; ++i) InitBoardPolyRec(&m_pBoards[i]);
        // The count is set before the second walk so Boards() is non-null while the records are
        // read.
        m_boardCount = n;
        int i = 0;
        return ItemTableReader::WalkRecords(
            *this, "PriCreateBrdPolyDt", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, r, [&](ErrRec* r2) {
                // Stops when there are more records than were counted, so writes never pass the
                // allocated block.
                if (i >= m_boardCount) return ItemTableReader::kWalkEnd;
                ItemReadOptions o;
                o.readerName = "PriSetBoardPolyDt";
                o.bufferSize = kItemBuffer;
                o.accessKind = JOBIF_ACCESS_RECORDS;
                o.readFailAnswer = ITEM_FAILED;
                ItemTableReader reader(*this, data, section, o);
                // The board pointer is null if the records went invalid between the walks.
                // DispatchItemRow receives that null.
                BoardPolyRec* board = Boards() ? &m_pBoards[i] : nullptr;
                const int answer = reader.ReadTable(
                    BoardItems().Entries(), r2,
                    [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r3) {
                        // The flag is cleared before and after each item, so the value text is
                        // copied only when this item's PriSetBoardNo raised the maximum. For NO
                        // values 3, 10 and 7, m_maxBoardText ends as "10".
                        m_newMax = 0;
                        const int a = DispatchItemRow(*this, BoardItems(), e.id, board, value, found, r3);
                        if (m_newMax) CopyItemText(m_maxBoardText, sizeof m_maxBoardText, value);
                        m_newMax = 0;
                        return a;
                    });
                // A failed item ends the walk without counting that board as read.
                if (answer == ITEM_FAILED) return ItemTableReader::kWalkFail;
                ++i;
                return ItemTableReader::kWalkOn;
            });
    });
}

// ---- Item setters -------------------------------------------------------------------

int CUnitCoreBoardData::PriSetPanelSize(BoardMonoRec& r, const PanelRow& row, const char* value, int, ErrRec* rec)
{
    // Row id 1 is GPBCOX. The X limit is 1067 and the Y limit is 1068, and machine type 2 lowers
    // both to 600.
    const bool x = row.id == 1;
    double upper = x ? 1067.0 : 1068.0;
    int16_t machineType = 0;
    ErrRec e;
    if (CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(m_eOwnJobArea))
        line->GetProgMachineType(&machineType, &e);
    if (machineType == 2) upper = 600.0;
    // The report arguments are the value and both limits at three decimals, for example "0.000"
    // and "600.000".
    const std::string lower = Fmt("%.3f", 0.0), high = Fmt("%.3f", upper);
    const char* args[] = {value, lower.c_str(), high.c_str()};
    // An empty size is reported as missing with the same three arguments and is not stored.
    if (!*value) return ReportNotExistData(row.setter, __LINE__, row.code, 3, args, rec);
    const double v = ItemTextToDouble(value);
    int result = RANGE_OK;
    CheckRangeDouble(v, 0.0, upper, 0, &result);
    if (result != RANGE_OK) return ReportRangeError(row.setter, __LINE__, row.code, 3, args, rec);
    (x ? r.SizeX : r.SizeY) = v;
    return ITEM_GO_ON;
}

int CUnitCoreBoardData::PriSetPaletteThickness(BoardMonoRec& r, const PanelRow& row, const char* value, int,
                                               ErrRec* rec)
{
    // An empty value is skipped without a report, and PaletteThickness keeps its initial 0.
    if (!*value) return ITEM_GO_ON;
    const double v = ItemTextToDouble(value);
    const CUnitSpecialSpecInfo* spec = CUnitSpecialSpecInfo::GetInstance();
    // The 0 to 6 mm range check is skipped only when special spec entry 4 is nonzero and entry 5
    // is zero.
    const bool wide = spec && spec->Get(4) != 0 && spec->Get(5) == 0;
    if (!wide) {
        int result = RANGE_OK;
        CheckRangeDouble(v, 0.0, 6.0, 0, &result);
        if (result != RANGE_OK) {
            const char* args[] = {value};
            return ReportRangeError(row.setter, __LINE__, Finding::BoardPaletteThickness, 1, args, rec);
        }
    }
    // Compares against whatever Thickness the record holds when this row is dispatched, which is 0
    // until GPBCOTH is stored. For example, thickness 1.6 with palette 8.0 (possible only in the
    // wide case) gives -6.4 and is reported.
    if (v > 0) {
        const double diff = r.Thickness - v;
        int result = RANGE_OK;
        CheckRangeDouble(diff, -6.0, 6.0, 0, &result);
        if (result != RANGE_OK) {
            const std::string text = Fmt("%lf", diff);
            const char* args[] = {text.c_str()};
            return ReportRangeError(row.setter, __LINE__, Finding::BoardPanelPaletteThickness, 1, args, rec);
        }
    }
    r.PaletteThickness = v;
    return ITEM_GO_ON;
}

// A value outside the gate is dropped without a report.
int CUnitCoreBoardData::PriSetMaxPanelWarpage(BoardMonoRec& r, const PanelRow& row, const char* value, int, ErrRec*)
{
    // Empty text leaves the initial 0. ItemPassesGate applies the row's 0 to 2 range.
    if (*value && ItemPassesGate(row, value)) r.MaxPanelWarpage = ItemTextToDouble(value);
    return ITEM_GO_ON;
}

// An empty NO is reported as missing (Finding::BoardNumber, the empty text).
int CUnitCoreBoardData::PriSetBoardNo(BoardPolyRec& r, const BoardRow& row, const char* value, int, ErrRec* rec)
{
    if (!*value) {
        const char* args[] = {value};
        return ReportNotExistData(row.setter, __LINE__, row.code, 1, args, rec);
    }
    // m_maxBoardNum only ever rises during a read. The test is strict, so a repeated maximum keeps
    // the text of the first record that reached it.
    r.No = static_cast<int16_t>(ItemTextToInt(value));
    if (r.No > m_maxBoardNum) {
        m_maxBoardNum = r.No;
        m_newMax = 1;
    }
    return ITEM_GO_ON;
}

// ---- Getters ------------------------------------------------------------------------

int CUnitCoreBoardData::ChkParam(const char* funcName, int boardNum, const void* out, ErrRec* rec,
                                 BoardPolyRec** board)
{
    // Order of the checks: null rec, no panel, no boards, negative number, board not found, null
    // out. Because out is tested last, a null out with no panel reports BoardNoPanel rather than
    // the system error.
    if (!rec) {
        ReportSystemError(0xEB0001, Finding::BoardNullData, m_className, funcName, SYSERR_NULL, __LINE__);
        return 0;
    }
    if (!Panel()) {
        ChkTrace("ChkParam:[Null Data Object]");
        ChkTrace(funcName);
        ChkTraceInt("m_eOwnJobArea:", m_eOwnJobArea);
        ErrSet(rec, Finding::BoardNoPanel, 0);
        return 0;
    }
    if (boardNum != kPanelGetter) {
        if (!Boards()) {
            ErrSet(rec, Finding::BoardNoBoards, 0);
            return 0;
        }
        if (boardNum < 0) {
            ChkTrace("ChkParam:[BoardNum Range Err]");
            ChkTraceInt("  Num:", boardNum);
            ErrSet(rec, Finding::BoardNegativeNumber, 0);
            return 0;
        }
        BoardPolyRec* found = FindBoard(boardNum);
        if (!found) {
            ChkTrace("ChkParam:[BoardNum Not Found]");
            ErrSet(rec, Finding::BoardNotFound, 0);
            return 0;
        }
        // The board pointer is written only on success, and only for board getters.
        if (board) *board = found;
    }
    if (!out) {
        ReportSystemError(0xEB0001, Finding::BoardNullData, m_className, funcName, SYSERR_NULL, __LINE__);
        return 0;
    }
    return 1;
}

// Rotation starts at 0, which is what comes back when there is no module unit.
int16_t CUnitCoreBoardData::PriPnlRotation() const
{
    int16_t rotation = 0;
    ErrRec e;
    if (m_pModule) m_pModule->GetProgPnlRotation(&rotation, &e);
    return rotation;
}

int CUnitCoreBoardData::GetProgPanelSizeX(double* out, ErrRec* rec)
{
    if (!ChkParam("GetProgPanelSizeX", kPanelGetter, out, rec)) return 0;
    const int16_t rotation = PriPnlRotation();
    *out = rotation == 0 || rotation == 2 ? Panel()->SizeX : Panel()->SizeY;
    return 1;
}

int CUnitCoreBoardData::GetProgPanelSizeY(double* out, ErrRec* rec)
{
    if (!ChkParam("GetProgPanelSizeY", kPanelGetter, out, rec)) return 0;
    const int16_t rotation = PriPnlRotation();
    *out = rotation == 0 || rotation == 2 ? Panel()->SizeY : Panel()->SizeX;
    return 1;
}

// The Ideal getters and the other fields return the stored value without applying the panel
// rotation.
#define ZEP_BOARD_PANEL_GETTER(Name, Type, Field)                      \
    int CUnitCoreBoardData::Name(Type* out, ErrRec* rec)               \
    {                                                                  \
        if (!ChkParam(#Name, kPanelGetter, out, rec)) return 0;        \
        *out = Panel()->Field;                                         \
        return 1;                                                      \
    }
ZEP_BOARD_PANEL_GETTER(GetProgIdealPanelSizeX, double, SizeX)
ZEP_BOARD_PANEL_GETTER(GetProgIdealPanelSizeY, double, SizeY)
ZEP_BOARD_PANEL_GETTER(GetProgPanelThickness, double, Thickness)
ZEP_BOARD_PANEL_GETTER(GetProgPaletteThickness, double, PaletteThickness)
ZEP_BOARD_PANEL_GETTER(GetProgMaxPanelWarpage, double, MaxPanelWarpage)
ZEP_BOARD_PANEL_GETTER(GetProgDuplicateSequence, int, DuplicateSequence)
#undef ZEP_BOARD_PANEL_GETTER

// Without a panel record Finding::BoardNoPanel as the other panel getters.
int CUnitCoreBoardData::GetProgManyInOne(int* out, ErrRec* rec)
{
    // A null out is also reported as BoardNoPanel.
    if (!out || !Panel()) {
        ErrSet(rec, Finding::BoardNoPanel, 0);
        return 0;
    }
    *out = Panel()->ManyInOne;
    return 1;
}

int CUnitCoreBoardData::GetProgTraceability(int* out, ErrRec* rec)
{
    // A null out reports BoardTraceability here, not the system error that ChkParam raises.
    if (!out) {
        ChkTrace("!CoreBoardGetProgTraceability");
        ErrSet(rec, Finding::BoardTraceability, 0);
        return 0;
    }
    if (!Panel()) {
        ErrSet(rec, Finding::BoardNoPanel, 0);
        return 0;
    }
    *out = Panel()->Traceability;
    return 1;
}

int CUnitCoreBoardData::GetProgBoardLocX(int boardNum, double* out, ErrRec* rec)
{
    BoardPolyRec* b = nullptr;
    // The board getters look up the board by number through ChkParam, which hands back the found
    // record.
    if (!ChkParam("GetProgBoardLocX", boardNum, out, rec, &b)) return 0;
    *out = b->X;
    return 1;
}

int CUnitCoreBoardData::GetProgBoardLocY(int boardNum, double* out, ErrRec* rec)
{
    BoardPolyRec* b = nullptr;
    if (!ChkParam("GetProgBoardLocY", boardNum, out, rec, &b)) return 0;
    *out = b->Y;
    return 1;
}

int CUnitCoreBoardData::GetProgBoardSkip(int boardNum, int* out, ErrRec* rec)
{
    BoardPolyRec* b = nullptr;
    if (!ChkParam("GetProgBoardSkip", boardNum, out, rec, &b)) return 0;
    *out = b->BoardSkip;
    return 1;
}

int CUnitCoreBoardData::GetProgBoardCnt(int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::BoardNullData, m_className, "GetProgBoardCnt", __LINE__);
        return 0;
    }
    *out = Boards() ? m_boardCount : int16_t{0};
    return 1;
}

int CUnitCoreBoardData::GetProgMaxBoardNum(int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::BoardNullData, m_className, "GetProgMaxBoardNum", __LINE__);
        return 0;
    }
    *out = m_maxBoardNum;
    return 1;
}

int CUnitCoreBoardData::GetProgPlaceSeqCount(int boardNum, int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::BoardNullData, m_className, "GetProgPlaceSeqCount", __LINE__);
        return 0;
    }
    // Gives 0 both for an unknown board and when there are no records, so callers cannot tell
    // these cases apart.
    const BoardPolyRec* b = FindBoard(boardNum);
    *out = b ? static_cast<int16_t>(b->PlaceSeqCount) : int16_t{0};
    return 1;
}

int CUnitCoreBoardData::GetProgGlueSeqCount(int boardNum, int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::BoardNullData, m_className, "GetProgGlueSeqCount", __LINE__);
        return 0;
    }
    const BoardPolyRec* b = FindBoard(boardNum);
    *out = b ? b->GlueSeqCount : int16_t{0};
    return 1;
}

int CUnitCoreBoardData::IncrementPlaceSeqCount(int boardNum)
{
    // Answers 0 when the board number is not among the current records, so nothing is counted.
    BoardPolyRec* b = FindBoard(boardNum);
    if (!b) return 0;
    ++b->PlaceSeqCount;
    return 1;
}

int CUnitCoreBoardData::IncrementGlueSeqCount(int boardNum)
{
    BoardPolyRec* b = FindBoard(boardNum);
    if (!b) return 0;
    ++b->GlueSeqCount;
    return 1;
}

// Picks the smallest board number that is not skipped, is above boardNum and is at most
// m_maxBoardNum, or -1 when there is none. With boards 1, 2 (skipped) and 3, boardNum 1 gives 3
// and boardNum 0 gives 1.
void CUnitCoreBoardData::GetNextBoardNum(int boardNum, int16_t* out)
{
    if (!out) return;
    int next = -1;
    const BoardPolyRec* boards = Boards();
    for (int i = 0; boards && i < m_boardCount; ++i) {
        const BoardPolyRec& b = boards[i];
        if (b.BoardSkip != 0 || b.No <= boardNum || b.No > m_maxBoardNum) continue;
        if (next < 0 || b.No < next) next = b.No;
    }
    *out = static_cast<int16_t>(next);
}

void CUnitCoreBoardData::GetProgNotSkipBoardCnt(int16_t* out)
{
    if (!out) return;
    int16_t n = 0;
    const BoardPolyRec* boards = Boards();
    // Adds 1 for each board whose BoardSkip is 0.
    for (int i = 0; boards && i < m_boardCount; ++i) n += boards[i].BoardSkip == 0;
    *out = n;
}

// ---- Download checks ----------------------------------------------------------------

int CUnitCoreBoardData::CheckMaxBoardNum(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    // The limit is 2000, 6000 for the module revisions IsModuleRev5to8or49 accepts, or 7500 with a
    // different finding when IgnoreZEP7316SeqDataCheck is set. The report shows the board number's
    // text as read, and the method returns 1 either way.
    int limit = 2000;
    Finding::Code code = Finding::BoardNumber;
    if (IgnoreZEP7316SeqDataCheck) {
        limit = 7500;
        code = Finding::BoardNumberOfCopied;
    } else {
        int16_t revision = 0;
        ErrRec e;
        if (m_pModule && m_pModule->GetProgModuleRevision(&revision, &e) && IsModuleRev5to8or49(revision)) limit = 6000;
    }
    if (m_maxBoardNum > limit) {
        const char* args[] = {m_maxBoardText};
        ReportRangeError("CheckMaxBoardNum", __LINE__, code, 1, args, rec);
    }
    return 1;
}

// Reports each board with BoardSkip 1 that still has placement sequences counted, then returns 0
// whatever it found.
int CUnitCoreBoardData::AreThereAnySeqSkip(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const BoardPolyRec* boards = Boards();
    for (int i = 0; boards && i < m_boardCount; ++i) {
        if (boards[i].BoardSkip != 1 || boards[i].PlaceSeqCount == 0) continue;
        char num[16];
        std::snprintf(num, sizeof num, "%d", static_cast<int>(boards[i].No));
        SetUnitError(Finding::BoardSkippedNotOptimized, 0, rec);
        const char* args[] = {num};
        ReportError(1, args, rec);
    }
    return 0;
}

int CUnitCoreBoardData::CheckDuplicateSeq(int* mode, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    int dummy = 0;
    if (!mode) mode = &dummy;
    const BoardMonoRec* panel = Panel();
    const BoardPolyRec* boards = Boards();
    // Mode 2 means no check was made: no records, DuplicateSequence nonzero, or fewer than two
    // boards.
    if (!panel || !boards || panel->DuplicateSequence != 0 || m_boardCount < 2) {
        *mode = 2;
        return 1;
    }
    auto report = [&](int checkType, int16_t count, const char* const* args) {
        GetErrorCode(checkType, rec);
        ReportError(count, args, rec);
    };
    // Angles are compared in hundredths, truncated, against the first record rather than board 1.
    // For example, 90.004 gives 9000 while 90.01 gives 9001 and counts as different.
    const int reference = static_cast<int>(boards[0].Q * 100);
    long inUse = 0;
    bool board1 = false;
    long board1Seqs = 0;
    bool angleDiffers = false;
    bool extremes = false;
    const BoardPolyRec *maxX = nullptr, *minX = nullptr, *maxY = nullptr, *minY = nullptr;
    // Board 1 supplies the sequence count and is left out of the angle and extremes. Skipped
    // boards other than board 1 are left out too.
    for (int i = 0; i < m_boardCount; ++i) {
        const BoardPolyRec& b = boards[i];
        if (b.No == 1) {
            board1 = true;
            if (b.PlaceSeqCount != 0) board1Seqs = b.PlaceSeqCount;
            if (b.BoardSkip == 1)
                report(3, 0, nullptr);
            else
                ++inUse;
            continue;
        }
        // Any other board that already has placement sequences is reported with its number as
        // check type 2.
        if (b.PlaceSeqCount != 0) {
            char num[16];
            std::snprintf(num, sizeof num, "%d", static_cast<int>(b.No));
            const char* args[] = {num};
            report(2, 1, args);
        }
        if (b.BoardSkip != 0) continue;
        ++inUse;
        if (static_cast<int>(b.Q * 100) != reference) angleDiffers = true;
        if (!extremes) {
            maxX = minX = maxY = minY = &b;
            extremes = true;
            continue;
        }
        // With >= and <=, ties go to the later record.
        if (b.X >= maxX->X) maxX = &b;
        if (b.X <= minX->X) minX = &b;
        if (b.Y >= maxY->Y) maxY = &b;
        if (b.Y <= minY->Y) minY = &b;
    }
    if (!board1) report(1, 0, nullptr);
    if (angleDiffers) report(6, 0, nullptr);
    // Boards in use times board 1's sequences. For example, 50 boards with 700 sequences gives
    // 35000, which is reported with "35000" and "32000".
    const long product = inUse * board1Seqs;
    if (product > 32000) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", product);
        const char* args[] = {text, "32000"};
        report(4, 2, args);
    }
    if (board1Seqs != 0) {
        // The extremes are handed on only when board 1 has sequences, and any missing extreme
        // becomes 0. Mode 0 then means duplicate, and mode 3 means board 1 has no sequences.
        if (CDuplicateSeqInfo* info = CDuplicateSeqInfo::GetInstance())
            info->SetBoardNums(maxX ? maxX->No : 0, minX ? minX->No : 0, maxY ? maxY->No : 0, minY ? minY->No : 0);
        *mode = 0;
    } else {
        *mode = 3;
    }
    return 1;
}

// ---- Check-chain checks ---------------------------------------------------------------

int CUnitCoreBoardData::PriChkPanelSize(bool x, ErrRec* rec)
{
    const char* name = x ? "ChkPanelSizeX" : "ChkPanelSizeY";
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrRec e;
    uint32_t kind = 0;
    int16_t type = 0;
    // This check never fails the chain: missing module data only leaves a trace and returns 1.
    if (!m_pModule || !m_pModule->GetProgModuleKind(&kind, &e) || !m_pModule->GetProgModuleType(&type, &e)) {
        ChkTrace((std::string("!!!!! ") + name + " ModuleType GetFail").c_str());
        return 1;
    }
    // Kinds 1 and 2 are replaced by the module type, which must itself be 1 or 2.
    if (kind == 1 || kind == 2) {
        if (type != 1 && type != 2) {
            ChkTrace((std::string("!!!!! ") + name + " ModuleType").c_str());
            return 1;
        }
        kind = static_cast<uint32_t>(type);
    }
    // Without a panel record there is nothing to check.
    double value = 0;
    // A panel that is missing, or records that are gone, make the getter fail, and that case is
    // skipped.
    if (!(x ? GetProgPanelSizeX(&value, &e) : GetProgPanelSizeY(&value, &e))) {
        ChkTrace((std::string("!!!!! ") + name + " NoPanel").c_str());
        return 1;
    }
    int32_t paired = 0;
    int16_t revision = 0, conveyorMode = 0, conveyorType = 0;
    m_pModule->GetProgPairedModuleProduction(&paired, &e);
    m_pModule->GetProgModuleRevision(&revision, &e);
    m_pModule->GetProgConveyorMode(&conveyorMode, &e);
    m_pModule->GetProgConveyorType(&conveyorType, &e);
    ErrClear(&e);
    const bool rev46 = IsModuleRev4or6(revision) != 0;
    double upper = 0;
    // Limits by kind. For example, kind 1 paired with revision 4 or 6 allows X up to 462, and
    // conveyor mode 3 holds Y to 171 for both kinds.
    if (kind == 1 || kind == 2) {
        if (x) {
            if (kind == 1)
                upper = paired ? (rev46 ? 462.0 : 534.0) : 305.0;
            else
                upper = paired ? 1067.0 : (conveyorType == 2 ? 800.0 : 610.0);
        } else {
            upper = conveyorMode == 3 ? 171.0 : (rev46 ? 380.0 : 610.0);
        }
    } else if (kind == 6 || kind == 7) {
        // Kinds 6 and 7 use a fixed 600 by 356.
        upper = x ? 600.0 : 356.0;
    } else {
        if (x) ChkTrace("!!!!! ModuleKind GetFail");
        return 1;
    }
    int result = RANGE_OK;
    CheckRangeDouble(value, 0.0, upper, 0, &result);
    if (result == RANGE_OK) return 1;
    // X is reported with three decimals and Y with two.
    const char* format = x ? "%3.3f" : "%5.2f";
    const std::string v = Fmt(format, value), lo = Fmt(format, 0.0), hi = Fmt(format, upper);
    const char* args[] = {v.c_str(), lo.c_str(), hi.c_str()};
    SetUnitError(x ? Finding::BoardPanelSizeX : Finding::BoardPanelSizeY, 0, rec);
    ReportError(3, args, rec);
    return 1;
}

int CUnitCoreBoardData::ChkPanelSizeX(ErrRec* rec) { return PriChkPanelSize(true, rec); }
int CUnitCoreBoardData::ChkPanelSizeY(ErrRec* rec) { return PriChkPanelSize(false, rec); }

int CUnitCoreBoardData::CheckPanelPaletteThickness(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const BoardMonoRec* panel = Panel();
    if (!panel || !m_pModule) return 1;
    int16_t sensor = 0;
    ErrRec e;
    // Skipped when there is no panel height sensor or its value cannot be read.
    if (!m_pModule->GetProgPanelHeightSensor(&sensor, &e) || sensor == 0) return 1;
    // Height marks are counted for the job area divided by 2, so job areas 2 and 3 both look at 1.
    if (HeightMarkCountOfArea(m_eOwnJobArea / 2) == 0) return 1;
    if (m_pModule->IsSupports1_5inchParts() == 1 || panel->PaletteThickness <= 0) return 1;
    const double d = panel->Thickness - panel->PaletteThickness;
    // The difference is rounded to thousandths before the ±2000 test. For example, thickness 1.6
    // with palette 4.0 gives -2.4, then -2399, which is reported as "-2.40".
    const int n = static_cast<int>(d * 1000 + 0.5);
    if (n < -2000 || n > 2000) {
        const std::string text = Fmt("%5.2f", d);
        const char* args[] = {text.c_str()};
        SetUnitError(Finding::BoardPanelHeightNotDetectable, 0, rec);
        ReportError(1, args, rec);
    }
    return 1;
}
