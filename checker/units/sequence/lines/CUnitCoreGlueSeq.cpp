/*
 * Reads the glue sequences of a job in passes. AllocateGlueSeq makes the records. AddOrderData
 * reads the order lines (ID, insert order and a holder derived from the module kind).
 * AddGlueSeqData reads the glue lines: their head (board, ref, ID) picks the record the order pass
 * made, and the rest tables fill it. The distinct glue-check mark names are then gathered into
 * slots, and SetGMarkData reads each slot's mark process data, generic first and then an override.
 * State is shared through m_records, m_total, the head counters and the module kind, head type and
 * apply-check flag that earlier passes load for later setters.
 */
#include "CUnitCoreGlueSeq.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePaintDiameterData.h"
#include "ChkTrace.h"
#include "SeqCountLimit.h"
#include "SeqPanelPos.h"
#include "SeqRefMarks.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using G = GlueSeqRec;
using Unit = CUnitCoreGlueSeq;
constexpr EmptyItem kMissing = EmptyItem::Missing;

// Count limits by revision class (option off, on).
constexpr SeqLimitTable kGlueLimits = {{4000, 4000}, {2000, 4000}, {2000, 2000}};

// The Type words the gate accepts; the list ends with null. PriSetType turns T, G and P into 1, 2
// and 3, and D into 0.
const char* const kTypeWords[] = {"D", "T", "G", "P", nullptr};
// The only holder numbers the HOLDERNUMBER gate accepts: head A's 101 and head B's 201.
constexpr int16_t kHolders[] = {101, 201};

}  // namespace

// The glue sections' access kinds and the findings used when a section is missing or empty or a
// parameter is bad; both line readers in AddOrderData and AddGlueSeqData take it.
const SeqLineSpec CUnitCoreGlueSeq::kLines{
    "GLUE", JOBIF_ACCESS_GLUE_MODULE, JOBIF_ACCESS_GLUE_ORDER, JOBIF_ACCESS_PLACE_ORDER, Finding::SeqNoGlueOrderSection, Finding::SeqGlueOrderEmpty, Finding::SeqNoGlueSection,
    Finding::SeqNoGlueRecords, Finding::SeqGlueBadParam, false, "GLUE Seq LineNum=%d"};

// ---- Item tables ----------------------------------------------------------------------

const ItemTable<G, Unit>& CUnitCoreGlueSeq::OrderItems()
{
    // HOLDERNUMBER is tagged GLUE_ROW_DERIVED because no job text feeds it: FinishOrderLine finds
    // this row by id 3 and applies a holder chosen from the module kind.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "ID", .setter = "PriSetId", .field = &G::Id, .empty = kMissing,
         .gate = ItemPlainRange(0, 2147483647.0), .code = Finding::SeqGlueOrderSequenceId},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetInsertOrder", .empty = kMissing,
         .gate = ItemPlainRange(0, 2147483647.0), .code = Finding::SeqGlueInsertOrder, .own = &Unit::PriSetInsertOrder},
        {.id = 3, .name = "HOLDERNUMBER", .setter = "PriSetHolderNum", .field = &G::HolderNum,
         .gate = ItemOneOf(kHolders), .code = Finding::SeqGlueHolderNumber, .kinds = GLUE_ROW_DERIVED},
    };
    static const ItemTable<G, Unit> kTable{"GLUE", kRows, Finding::SeqGlueBadParam, &Unit::PriOrderParams};
    return kTable;
}

const ItemTable<G, Unit>& CUnitCoreGlueSeq::HeadItems()
{
    // The head setters set m_head.refused when board or ref is refused. PriCheckSeqID ties the
    // line to the record of the same ID from the order pass, so that pass must run first.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQBN", .setter = "PriCheckBoardNum", .field = &G::BoardNum, .empty = kMissing,
         .gate = ItemRange(0, 7500), .code = Finding::SeqGlueBoard, .own = &Unit::PriCheckBoardNum},
        {.id = 2, .name = "GSQSC", .setter = "PriCheckRef", .field = ItemText<&G::Ref>(), .empty = kMissing,
         .gate = ItemLength(1, 29), .code = Finding::SeqGlueRef, .own = &Unit::PriCheckRef},
        {.id = 3, .name = "Id", .setter = "PriCheckSeqID", .field = &G::Id, .empty = kMissing, .code = Finding::SeqGlueSequenceId,
         .own = &Unit::PriCheckSeqID},
    };
    static const ItemTable<G, Unit> kTable{"GLUE", kRows, Finding::SeqGlueBadParam, &Unit::PriLineParams};
    return kTable;
}

const ItemTable<G, Unit>& CUnitCoreGlueSeq::SkipItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSS", .setter = "PriSetSeqSkip", .field = &G::SeqSkip, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqGlueSkip},
    };
    static const ItemTable<G, Unit> kTable{"GLUE", kRows, Finding::SeqGlueBadParam, &Unit::PriLineParams};
    return kTable;
}

const ItemTable<G, Unit>& CUnitCoreGlueSeq::RestItems()
{
    // Rows tagged with kinds bits are tied to what ItemKindMask computes for the record. Because
    // Type is row 1 and ApplyCheck row 9, both are stored before MarkName (row 10) asks
    // ItemKindMask whether a mark is needed. Rows 12 to 14 share PriSetMark, which counts the
    // marks before them from the row id, so these ids must stay 12, 13 and 14.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "Type", .setter = "PriSetType", .field = &G::Type, .empty = kMissing,
         .gate = ItemInWords(kTypeWords), .code = Finding::SeqGlueType, .own = &Unit::PriSetType},
        {.id = 2, .name = "GSQX", .setter = "PriSetGluePosX", .field = &G::PosX, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqGluePosX},
        {.id = 3, .name = "GSQY", .setter = "PriSetGluePosY", .field = &G::PosY, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::SeqGluePosY},
        {.id = 4, .name = "GSQZ", .setter = "PriSetGluePosZ", .field = &G::PosZ, .empty = EmptyItem::Store,
         .gate = ItemRange(-3.0, 5.0), .code = Finding::SeqGluePosZ},
        {.id = 5, .name = "GSQQ", .setter = "PriSetGluePosQ", .field = &G::PosQ, .empty = kMissing,
         .gate = ItemRange(0.0, 359.99), .code = Finding::SeqGlueRotation},
        {.id = 6, .name = "LineLength", .setter = "PriSetLineLength", .field = &G::LineLength, .empty = kMissing,
         .gate = ItemRange(0.0, 200.0), .code = Finding::SeqGlueLineLength, .kinds = GLUE_ROW_LINE},
        {.id = 7, .name = "LineDirection", .setter = "PriSetLineDirection", .field = &G::LineDirection,
         .empty = kMissing, .gate = ItemRange(0.0, 359.99), .code = Finding::SeqGlueLineDirection, .own = &Unit::PriSetLineDirection,
         .kinds = GLUE_ROW_LINE},
        {.id = 8, .name = "GlueTime", .setter = "PriSetGlueTime", .field = &G::GlueTime, .empty = kMissing,
         .gate = ItemRange(0, 99), .code = Finding::SeqGlueTime},
        {.id = 9, .name = "ApplyCheck", .setter = "PriSetApplyCheck", .field = &G::ApplyCheck, .init = 1,
         .gate = ItemRange(0, 1), .code = Finding::SeqGlueApplyCheck},
        {.id = 10, .name = "MarkName", .setter = "PriSetMarkName", .field = ItemText<&G::MarkName>(),
         .gate = ItemLength(0, 30), .code = Finding::SeqGlueMarkName, .own = &Unit::PriSetMarkName,
         .kinds = GLUE_ROW_MARK_NEEDED | GLUE_ROW_HEAD102},
        {.id = 11, .name = "GSQMMSTR", .setter = "PriSetMainMark", .field = ItemText<&G::MainMark>(),
         .empty = kMissing, .gate = ItemLength(0, 29), .code = Finding::SeqGlueMainMark},
        {.id = 12, .name = "GSQSMSTR", .setter = "PriSetSubMark", .field = ItemText<&G::SubMark>(),
         .empty = kMissing, .gate = ItemLength(0, 29), .code = Finding::SeqGlueSubMark, .own = &Unit::PriSetMark},
        {.id = 13, .name = "GSQSM1STR", .setter = "PriSetSubMark1", .field = ItemText<&G::SubMark1>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqGlueSubMark1, .own = &Unit::PriSetMark},
        {.id = 14, .name = "GSQSM2STR", .setter = "PriSetSubMark2", .field = ItemText<&G::SubMark2>(),
         .gate = ItemLength(0, 29), .code = Finding::SeqGlueSubMark2, .own = &Unit::PriSetMark},
        {.id = 16, .name = "GSQCM", .setter = "PriSetCarryMode", .field = &G::CarryMode, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqGlueCarryMode},
        {.id = 17, .name = "HeightOffset", .setter = "PriSetHeightOffset", .field = &G::HeightOffset,
         .empty = kMissing, .gate = ItemRange(-1.5, 4.0), .code = Finding::SeqGlueHeightOffset},
        {.id = 18, .name = "ApplySpd", .setter = "PriSetApplySpd", .field = &G::ApplySpd, .empty = kMissing,
         .gate = ItemRange(0.01, 100.0), .code = Finding::SeqGlueApplySpeed, .kinds = GLUE_ROW_LINE},
        {.id = 19, .name = "ApplyParameter", .setter = "PriSetApplyParameter", .empty = kMissing,
         .gate = ItemLength(0, 30), .code = Finding::SeqGlueApplyParameter, .own = &Unit::PriSetApplyParameter, .kinds = GLUE_ROW_HEAD102},
        {.id = 20, .name = "OffsetZ", .setter = "PriSetOffsetZ", .field = &G::OffsetZ, .empty = EmptyItem::Store,
         .gate = ItemRange(-10.0, 10.0), .code = Finding::SeqGlueHeightOffset},
    };
    static const ItemTable<G, Unit> kTable{"GLUE", kRows, Finding::SeqGlueBadParam, &Unit::PriLineParams};
    return kTable;
}

const ItemTable<GlueMarkRec, Unit>& CUnitCoreGlueSeq::MarkItems()
{
    // Read twice by SetGMarkData, once from the generic section and once from an override. The
    // values are only judged and stored in its final pass.
    static constexpr MarkRow kRows[] = {
        {.id = 1, .name = "MarkColor", .setter = "PriSetMarkColor", .field = &GlueMarkRec::MarkColor,
         .gate = ItemRange(0, 1), .code = Finding::SeqGlueMarkColor},
        {.id = 2, .name = "MarkReadLevel", .setter = "PriSetMarkReadLevel", .gate = ItemRange(0, 255),
         .code = Finding::SeqGlueMarkReadLevel, .own = &Unit::PriSetMarkReadLevel},
        {.id = 3, .name = "MarkScanArea", .setter = "PriSetMarkScanArea", .field = &GlueMarkRec::MarkScanArea,
         .gate = ItemRange(0.0, 12.5), .code = Finding::SeqGlueMarkScanArea},
        {.id = 4, .name = "GMKSIZA", .setter = "PriSetMarkDiameter", .field = &GlueMarkRec::MarkDiameter,
         .gate = ItemRange(0.0, 3.5), .code = Finding::SeqGlueMarkDiameter},
    };
    static const ItemTable<GlueMarkRec, Unit> kTable{"Mark.GENERIC.PROCESS", kRows, Finding::SeqGlueBadParam};
    return kTable;
}

// Which kinds of rest rows apply to a record. Examples: Type 3 ("P") on head 102 gives
// LINE|HEAD102. Type 2 ("G") always needs a mark. Type 0 ("D") needs one only when the record's
// ApplyCheck is 1 and the module's apply check is also on. m_headType and m_doApplyCheck come from
// PrepareRest.
uint32_t CUnitCoreGlueSeq::ItemKindMask(const GlueSeqRec& r) const
{
    uint32_t mask = 0;
    if (r.Type == 3) mask |= GLUE_ROW_LINE;
    if (m_headType == 102) mask |= GLUE_ROW_HEAD102;
    if (r.Type == 2 || (r.Type == 0 && r.ApplyCheck == 1 && m_doApplyCheck == 1)) mask |= GLUE_ROW_MARK_NEEDED;
    return mask;
}

// The parameters of an order-line finding: HOLDERNUMBER gives the insert order and then the value;
// every other row gives only the value.
void CUnitCoreGlueSeq::PriOrderParams(const Row& row, GlueSeqRec& r, ItemFinding, const char* value, ItemParams& out,
                                      ErrRec*)
{
    if (row.id == 3) out.AddFormatted(0, "%d", r.InsertOrder);
    out.Add(value);
}

void CUnitCoreGlueSeq::PriLineParams(const Row& row, GlueSeqRec& r, ItemFinding, const char* value, ItemParams& out,
                                     ErrRec*)
{
    // The line head: GSQBN its value; GSQSC board and value; the rest board, Ref and value.
    const bool head = &row >= HeadItems().rows.data() && &row < HeadItems().rows.data() + HeadItems().rows.size();
    // Ids restart at 1 in every table, so only the row's address tells the head rows apart from
    // the rest rows with the same ids.
    if (!(head && row.id == 1)) out.AddFormatted(0, "%d", r.BoardNum);
    if (!(head && (row.id == 1 || row.id == 2))) out.Add(r.Ref);
    out.Add(value);
}

// Empty text is reported as missing and a negative number as out of range. The value is cast to
// uint16_t, so only its low 16 bits are kept: 70000 is stored as 4464.
int CUnitCoreGlueSeq::PriSetInsertOrder(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &Unit::PriOrderParams, row, r, ItemFinding::Missing, value, rec);
    const int32_t v = ItemTextToInt(value);
    if (v < 0) return ReportItemRow(*this, &Unit::PriOrderParams, row, r, ItemFinding::Range, value, rec);
    r.InsertOrder = static_cast<uint16_t>(v);
    return ITEM_GO_ON;
}

// Chooses the holder text from the module kind read in AddOrderData: kinds 6 and 7 give "201" and
// kinds 1 and 2 give "101". It then applies it through the HOLDERNUMBER row and counts head A or
// head B by the stored HolderNum. It fails only when the row application returns ITEM_FAILED.
int CUnitCoreGlueSeq::FinishOrderLine(GlueSeqRec& r, ErrRec* rec)
{
    // The holder is not in the job: head A on this machine line, head B on the other.
    const char* holder = m_moduleKind == 6 || m_moduleKind == 7 ? "201" : "101";
    // Every other module kind gets "0", which is not in kHolders.
    if (m_moduleKind != 1 && m_moduleKind != 2 && m_moduleKind != 6 && m_moduleKind != 7) holder = "0";
    const Row* row = OrderItems().Find(3);
    const int a = ApplyItemRow(*this, OrderItems(), *row, r, holder, rec);
    if (r.HolderNum == 101) ++m_headA;
    if (r.HolderNum == 201) ++m_headB;
    return a == ITEM_FAILED ? 0 : 1;
}

int CUnitCoreGlueSeq::PriSetHolderNum(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    return ApplyItemRow(*this, OrderItems(), row, r, value, rec);
}

// An empty value is reported as missing and a value outside 0 to 7500 as out of range. Either way
// the line head is marked refused.
int CUnitCoreGlueSeq::PriCheckBoardNum(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value || !ItemPassesGate(row, value)) {
        m_head.refused = true;
        return ReportItemRow(*this, &Unit::PriLineParams,
                             row, r, *value ? ItemFinding::Range : ItemFinding::Missing, value, rec);
    }
    r.BoardNum = static_cast<int16_t>(ItemTextToInt(value));
    return ITEM_GO_ON;
}

// Works like PriCheckBoardNum; the ref must be 1 to 29 characters and is copied within the bounds
// of Ref.
int CUnitCoreGlueSeq::PriCheckRef(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value || !ItemPassesGate(row, value)) {
        m_head.refused = true;
        return ReportItemRow(*this, &Unit::PriLineParams,
                             row, r, *value ? ItemFinding::Range : ItemFinding::Missing, value, rec);
    }
    CopyItemText(r.Ref, sizeof r.Ref, value);
    return ITEM_GO_ON;
}

// An empty ID is reported, but the line goes on reading. An ID that no order line gave is reported
// with the board and ref that the head's earlier rows stored; the search's own error goes into the
// local e. A found ID makes that record the line's target and flags it as read.
int CUnitCoreGlueSeq::PriCheckSeqID(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) {
        const char* args[] = {value};
        ReportNotExistData(row.setter, __LINE__, row.code, 1, args, rec);
        return ITEM_GO_ON;
    }
    int16_t index = -1;
    ErrRec e;
    if (!PriSrchSeqIDIdx(ItemTextToInt(value), &index, nullptr, &e)) {
        char board[16];
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        const char* args[] = {value, board, r.Ref};
        ReportRangeError(row.setter, __LINE__, Finding::SeqGlueIdNotInOrder, 3, args, rec);
        return ITEM_GO_ON;
    }
    m_head.record = index;
    m_records.At(index)->LineRead = 1;
    return ITEM_GO_ON;
}

// Empty text is reported as missing and a word outside kTypeWords as out of range. Only the first
// character picks the type.
int CUnitCoreGlueSeq::PriSetType(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Missing, value, rec);
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    // Stored by its letter in any case ("p" is a line).
    switch (*value) {
    case 'T': case 't': r.Type = 1; break;
    case 'G': case 'g': r.Type = 2; break;
    case 'P': case 'p': r.Type = 3; break;
    default: r.Type = 0; break;
    }
    return ITEM_GO_ON;
}

// The fraction is dropped before the range check, so "359.995" is stored as 359 and passes, and
// "-0.5" truncates to 0 and passes.
int CUnitCoreGlueSeq::PriSetLineDirection(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Missing, value, rec);
    const double whole = std::trunc(ItemTextToDouble(value));
    int result = RANGE_OK;
    CheckRangeDouble(whole, row.gate.min, row.gate.max, 0, &result);
    if (result != RANGE_OK) return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    r.LineDirection = whole;
    return ITEM_GO_ON;
}

// Empty text is accepted silently unless ItemKindMask says this record needs a mark, in which case
// it is reported as missing.
int CUnitCoreGlueSeq::PriSetMarkName(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    const bool required = (ItemKindMask(r) & GLUE_ROW_MARK_NEEDED) != 0;
    if (!*value) return required ? ReportItemRow(*this, &Unit::PriLineParams,
                                                 row, r, ItemFinding::Missing, value, rec) : ITEM_GO_ON;
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    CopyItemText(r.MarkName, sizeof r.MarkName, value);
    return ITEM_GO_ON;
}

// earlier is 1 for SubMark (compared with MainMark), 2 for SubMark1 and 3 for SubMark2. Only rows
// marked kMissing (SubMark) report empty text; empty SubMark1 or SubMark2 is accepted. Because
// value is non-empty here, an empty earlier mark never counts as a match.
int CUnitCoreGlueSeq::PriSetMark(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // A sub mark must differ (any case) from the marks before it.
    const char* before[] = {r.MainMark, r.SubMark, r.SubMark1};
    const int earlier = static_cast<int>(row.id) - 11;
    if (!*value) return row.empty == kMissing ? ReportItemRow(*this, &Unit::PriLineParams,
                                                              row, r, ItemFinding::Missing, value, rec) : ITEM_GO_ON;
    for (int k = 0; k < earlier; ++k)
        if (StrCmpNoCase(value, before[k]) == 0)
            return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// After the gate, the name is looked up in the paint-diameter unit, and its index and number are
// stored. A missing unit or an unknown name fails the line with no report here.
int CUnitCoreGlueSeq::PriSetApplyParameter(GlueSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Missing, value, rec);
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriLineParams, row, r, ItemFinding::Range, value, rec);
    CUnitCorePaintDiameterData* paint = CUnitCorePaintDiameterData::GetInstance(m_eOwnJobArea);
    int16_t index = 0;
    int number = 0;
    // An unknown name leaves the dispense parameter's code pending: the line fails.
    if (!paint || !paint->GetProgPaintDiameterIndex(value, &index, &number, rec)) return ITEM_FAILED;
    r.PaintDiameterIdx = index;
    r.PaintDiameterNum = number;
    return ITEM_GO_ON;
}

// ---- Unit ---------------------------------------------------------------------------------

int CUnitCoreGlueSeq::Init()
{
    GetPrgArea();
    return 1;
}

// Drops the records and marks and zeroes every counter and mark-name slot. The module kind, head
// type and apply-check flag keep their values.
int CUnitCoreGlueSeq::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_marks.Forget();
    m_invalid = m_skipped = m_total = m_headA = m_headB = 0;
    m_diffMarks = 0;
    std::memset(m_markNames, 0, sizeof m_markNames);
    return 1;
}

// Zero sequences always pass. Only machine type 1 is limited, and if the line or module unit or
// its lookup fails the check passes. A limit of 0 means no limit. For example, with a limit of
// 2000, a count of 2000 passes and 2001 is reported with "2000" and returns 0.
int CUnitCoreGlueSeq::CheckMaxGlueSequence(int32_t count, ErrRec* rec)
{
    if (count == 0) {
        ChkTrace("CheckMaxGlueSequence NoSeq");
        return 1;
    }
    CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t machine = 0, revision = 0;
    ErrRec e;
    if (!line || !line->GetProgMachineType(&machine, &e) || machine != 1) return 1;
    if (!module || !module->GetProgModuleRevision(&revision, &e)) return 1;
    // IgnoreZEP7316SeqDataCheck equal to 1 picks the "on" column of the revision's row in
    // kGlueLimits.
    const int32_t limit = SeqCountLimitOf(kGlueLimits, revision, IgnoreZEP7316SeqDataCheck == 1);
    if (limit == 0 || count <= limit) return 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(limit));
    // Reported and cleared: the creator reads no glue sequences.
    const char* args[] = {text};
    ReportRangeError("CheckMaxGlueSequence", __LINE__, Finding::SeqGlueCountOver, 1, args, rec);
    return 0;
}

// Always starts from no records and zero counters. A count of zero or less succeeds with nothing
// made; otherwise each record is made through InitGlueSeqRec, and if that fails the no-memory
// finding is set.
int CUnitCoreGlueSeq::AllocateGlueSeq(int16_t traceId, int count, ErrRec* rec)
{
    m_records.Forget();
    m_invalid = m_skipped = m_total = m_headA = m_headB = 0;
    if (count <= 0) {
        ChkTraceReturn(m_traceHandle, traceId, "AllocateGlueSeq PrgOK0");
        return 1;
    }
    if (!m_records.Take(GetPrgArea(), count, &InitGlueSeqRec)) {
        ErrSet(rec, Finding::SeqGlueNoMemory, 0);
        TraceClassLine(__LINE__, false);
        ChkTraceReturn(m_traceHandle, traceId, "AllocateGlueSeq PrgNG1");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "AllocateGlueSeq PrgOK");
    return 1;
}

// With no records, or a zero data handle, there is nothing to read and it succeeds. The module
// kind is read before the lines because FinishOrderLine and SetGMarkData choose by it; it stays 0
// if the module unit is missing or its lookup fails.
int CUnitCoreGlueSeq::AddOrderData(int16_t traceId, int32_t data, ErrRec* rec)
{
    if (m_records.Count() == 0) {
        ChkTrace("AddOrderData No Glue Seq");
        ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgOK0");
        return 1;
    }
    if (data == 0) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    m_moduleKind = 0;
    if (module) module->GetProgModuleKind(&m_moduleKind, &e);
    m_headA = m_headB = 0;
    if (!ReadSeqOrderLines(*this, kLines, data, rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgNG3");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "AddOrderData PrgOK");
    return 1;
}

// Copies the line head's board and ref onto a record, with the ref kept within Ref's size.
void CUnitCoreGlueSeq::TakeLineHead(GlueSeqRec& r, const GlueSeqRec& head)
{
    r.BoardNum = head.BoardNum;
    CopyItemText(r.Ref, sizeof r.Ref, head.Ref);
}

// Board 0 is always read, with no board lookup. A missing board unit or a failed lookup gives -1,
// a skipped board gives 0 and any other board gives 1.
int CUnitCoreGlueSeq::ReadsSkip(const GlueSeqRec& r, ErrRec* rec)
{
    if (r.BoardNum == 0) return 1;
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    int skip = 0;
    if (!board || !board->GetProgBoardSkip(r.BoardNum, &skip, rec)) return -1;
    return skip ? 0 : 1;
}

// Loads the head type and apply-check flag that ItemKindMask and PriTakesPartInMarks read. It must
// run before the rest items, and a failed lookup stops the pass with 0.
int CUnitCoreGlueSeq::PrepareRest(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!module || !module->GetProgHeadType1(&m_headType, rec)) {
        ChkTrace("GetProgHeadType1 Err");
        return 0;
    }
    if (!module->GetProgDoApplyCheck(&m_doApplyCheck, rec)) {
        ChkTrace("GetProgDoApplyCheck ERR0");
        return 0;
    }
    return 1;
}

// After the lines are read, the counters are traced and the glue-check mark names are gathered
// into slots for SetGMarkData.
int CUnitCoreGlueSeq::AddGlueSeqData(int16_t traceId, int32_t data, ErrRec* rec)
{
    if (m_records.Count() == 0) {
        ChkTrace("AddGlueSeqData No Place Seq");
        ChkTraceReturn(m_traceHandle, traceId, "AddGlueSeqData PrgOK0");
        return 1;
    }
    if (data == 0) return 1;
    if (!ReadSeqLines(*this, kLines, data, rec, nullptr)) {
        ChkTraceReturn(m_traceHandle, traceId, "AddGlueSeqData PrgNG3");
        return 0;
    }
    ChkTraceF("SeqIdNum of InsertOrder %ld", static_cast<long>(m_records.Count()));
    ChkTraceF("Skiped Glue Seq %ld", static_cast<long>(m_skipped));
    ChkTraceF("Invalid Glue Seq %ld", static_cast<long>(m_invalid));
    ChkTraceF("Total Glue Seq %ld", static_cast<long>(m_total));
    ChkTraceF("Head A's Glue Seq %ld", static_cast<long>(m_headA));
    ChkTraceF("Head B's Glue Seq %ld", static_cast<long>(m_headB));
    PriCountGlueChkMarkName(rec);
    ChkTraceReturn(m_traceHandle, traceId, "AddGlueSeqData PrgOK2");
    return 1;
}

// Only a line (Type 3) on head 101 stays out of the glue-check marks.
bool CUnitCoreGlueSeq::PriTakesPartInMarks(const GlueSeqRec& r) const
{
    return !(r.Type == 3 && m_headType == 101);
}

// Reloads the head type, keeping its error local. Names match in any case: "fm1" and "FM1" share
// one slot. A new name takes the next free slot up to kMarkSlots. A record whose name finds no
// slot is reported and keeps its GMarkIdx, while counting goes on; named counts it too.
void CUnitCoreGlueSeq::PriCountGlueChkMarkName(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    if (module) module->GetProgHeadType1(&m_headType, &e);
    int named = 0;
    for (int i = 0; i < m_total; ++i) {
        GlueSeqRec& r = *m_records.At(i);
        if (!PriTakesPartInMarks(r) || !r.MarkName[0]) continue;
        ++named;
        int slot = -1;
        for (int k = 0; k < m_diffMarks && slot < 0; ++k)
            if (StrCmpNoCase(m_markNames[k], r.MarkName) == 0) slot = k;
        if (slot < 0 && m_diffMarks < kMarkSlots) {
            slot = m_diffMarks++;
            CopyItemText(m_markNames[slot], sizeof m_markNames[slot], r.MarkName);
        }
        if (slot < 0) {
            ErrSet(rec, Finding::SeqGlueTooManyMarkTypes, 0);
            ReportErrorNG("PriDoGlueChkMarkExist", 0, nullptr, rec);
            continue;
        }
        r.GMarkIdx = static_cast<int16_t>(slot);
    }
    ChkTraceF("GlueSeq Num:%ld", static_cast<long>(named));
    ChkTraceF("Different GlueChkMark:%ld", static_cast<long>(m_diffMarks));
}

// Adds one to the board's glue count for each record with a board above 0. With no board unit
// nothing is counted, and the result is still 1.
int CUnitCoreGlueSeq::SumUpGlueSeqPerBoard()
{
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    if (!board) return 1;
    for (int i = 0; i < m_total; ++i)
        if (m_records.At(i)->BoardNum > 0) board->IncrementGlueSeqCount(m_records.At(i)->BoardNum);
    return 1;
}

// Each record whose reference marks cannot be resolved is reported with its board and ref, and the
// loop goes on. The pass returns 1 even when records were reported.
int CUnitCoreGlueSeq::SetRefMarkIndex(int16_t traceId, ErrRec* rec)
{
    if (m_total == 0) {
        ChkTrace("SetRefMarkIndex NoSeq");
        ChkTraceReturn(m_traceHandle, traceId, "SetRefMarkIndex PrgOK0");
        return 1;
    }
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    for (int i = 0; i < m_total; ++i) {
        GlueSeqRec& r = *m_records.At(i);
        if (ResolveRefMarks(marks, r.MainMark, r.SubMark, r.SubMark1, r.SubMark2, r.BoardNum, r.RefMarkIdx, rec))
            continue;
        char board[16];
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        ErrSet(rec, Finding::SeqGlueRefMarks, 0);
        const char* args[] = {board, r.Ref};
        ReportErrorNG("SetRefMarkIndex", 2, args, rec);
    }
    ChkTraceReturn(m_traceHandle, traceId, "SetRefMarkIndex PrgOK");
    return 1;
}

// ---- Order and search -----------------------------------------------------------------------

int CUnitCoreGlueSeq::SortBySeqId(int16_t traceId)
{
    // Always succeeds; the trace tells whether there were any records.
    m_records.SortById();
    ChkTraceReturn(m_traceHandle, traceId, m_records.Count() ? "SortBySeqId PrgOK" : "SortBySeqId NoSeq");
    return 1;
}

int CUnitCoreGlueSeq::SortByInsertOrder(int16_t traceId)
{
    m_records.SortByInsert();
    ChkTraceReturn(m_traceHandle, traceId, m_records.Count() ? "SortByInsertOrder PrgOK" : "SortByInsertOrder NoSeq");
    return 1;
}

// Fails with the bad-parameter finding only when there is no record array. An ID that is not found
// returns 0 without touching rec. Either output may be null.
int CUnitCoreGlueSeq::PriSrchSeqIDIdx(int32_t id, int16_t* index, int16_t* orderIndex, ErrRec* rec) const
{
    if (!m_records.Data()) {
        ErrSet(rec, Finding::SeqGlueBadParam, 0);
        return 0;
    }
    const int at = m_records.Search(id);
    if (at < 0) return 0;
    if (index) *index = static_cast<int16_t>(at);
    if (orderIndex) *orderIndex = m_records.At(at)->PlaceOdrIdx;
    return 1;
}

// Gives only the order index, with no error record; an ID that is not found returns 0.
int CUnitCoreGlueSeq::SrchSeqIDIdx(int32_t id, int16_t* orderIndex) const
{
    return PriSrchSeqIDIdx(id, nullptr, orderIndex);
}

// ---- Glue-check mark part data -----
int CUnitCoreGlueSeq::PriSetMarkReadLevel(GlueMarkRec& m, const MarkRow&, const char* value, int, ErrRec*)
{
    // Stored unsigned; the range is judged in the final pass.
    m.MarkReadLevel = static_cast<uint16_t>(ItemTextToInt(value));
    // A negative or too large number is kept as its low 16 bits, for example -1 becomes 65535.
    return ITEM_GO_ON;
}

// ---- Glue-check mark part data, the passes -------------------------------------------------------------

int CUnitCoreGlueSeq::PriSetMarkProc(int32_t data, const char* path, bool reportMissing, int slot, ErrRec* rec)
{
    // Static storage keeps the argument array alive beyond this call. It holds the slot's mark
    // name only when a missing section is to be reported.
    static thread_local const char* args[1];
    args[0] = reportMissing ? m_markNames[slot] : nullptr;
    // The generic section is essential and reports its absence with the mark name; a missing
    // override section is read as empty.
    const SectionRead s = reportMissing ? SectionRead{.path = path, .accessKind = JOBIF_ACCESS_ITEMS,
                                                      .step = "PriSetMarkProc", .essential = 1,
                                                      .missingCode = Finding::SeqGlueMarkNoProcess, .argCount = 1,
                                                      .args = args}
                                        : SectionRead{.path = path, .accessKind = JOBIF_ACCESS_ITEMS,
                                                      .step = "PriSetMarkProc", .missing = MissingSection::Empty};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = "PriSetGetMarkProc";
        o.accessKind = JOBIF_ACCESS_ITEMS;
        ItemTableReader reader(*this, data, section, o);
        return reader.ReadTable(MarkItems().Entries(), e, [&](const ItemTableEntry& entry, const char* v, int, ErrRec*) {
            // Each non-empty value replaces the text stored for its row, so the override read
            // second wins item by item and its empty items keep the generic value.
            if (*v) CopyItemText(m_markGiven[entry.id - 1], sizeof m_markGiven[0], v);
            return ITEM_GO_ON;
        });
    });
}

// No mark names, or a zero data handle, means nothing to read and it succeeds. A slot outside the
// gathered names, or with no mark record, fails with the bad-parameter finding.
int CUnitCoreGlueSeq::SetGMarkData(int16_t traceId, int32_t data, int slot, ErrRec* rec)
{
    if (m_diffMarks == 0) {
        ChkTraceReturn(m_traceHandle, traceId, "SetGMarkData PrgNoDat");
        return 1;
    }
    if (data == 0) {
        ChkTraceReturn(m_traceHandle, traceId, "SetGMarkData PrgOK0");
        return 1;
    }
    GlueMarkRec* mark = m_marks.At(slot);
    if (slot < 0 || slot >= m_diffMarks || !mark) {
        ErrSet(rec, Finding::SeqGlueBadParam, 0);
        return 0;
    }
    std::memset(m_markGiven, 0, sizeof m_markGiven);
    if (!PriSetMarkProc(data, "Mark.GENERIC.PROCESS", true, slot, rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "SetGMarkData PrgNG1");
        return 0;
    }
    // Module kinds 6 and 7 use the ORB override section; every other kind uses the ZEP one.
    const char* override = m_moduleKind == 6 || m_moduleKind == 7 ? "Mark.OVERRIDE_ORB.PROCESS"
                                                                   : "Mark.OVERRIDE_ZEP.PROCESS";
    if (!PriSetMarkProc(data, override, false, slot, rec)) {
        ChkTraceReturn(m_traceHandle, traceId, "SetGMarkData PrgNG2");
        return 0;
    }
    // Final check in table order: missing, then range with the value as stored.
    for (const MarkRow& row : MarkItems().rows) {
        // Missing items are reported with the mark name and skipped. The value is shown as its row
        // stores it: MarkColor as int16_t, MarkReadLevel as uint16_t (so "-1" shows 65535), and
        // the rest with two decimals.
        const char* given = m_markGiven[row.id - 1];
        const char* name = m_markNames[slot];
        if (!*given) {
            const char* args[] = {name, ""};
            ReportNotExistData(row.setter, __LINE__, row.code, 2, args, rec);
            continue;
        }
        const double v = ItemTextToDouble(given);
        char shown[32];
        if (row.id == 1) std::snprintf(shown, sizeof shown, "%d", static_cast<int16_t>(ItemTextToInt(given)));
        else if (row.id == 2) std::snprintf(shown, sizeof shown, "%u", static_cast<uint16_t>(ItemTextToInt(given)));
        else std::snprintf(shown, sizeof shown, "%.2f", v);
        // The mark diameter must be above 0.
        const bool refused = !ItemPassesGate(row, given) || (row.id == 4 && v <= 0 && IgnoreRangeCheck == 0);
        // The gate lets a diameter of 0 pass, so this extra rule refuses it unless
        // IgnoreRangeCheck is set.
        if (refused) {
            const char* args[] = {name, shown};
            ReportRangeError(row.setter, __LINE__, row.code, 2, args, rec);
            continue;
        }
        // MarkReadLevel goes through its own setter; the other items are stored straight from
        // their text.
        if (row.own) (this->*row.own)(*mark, row, given, 1, rec);
        else StoreItemText(row, *mark, given);
    }
    // Cleared again so the next slot starts with no values from this one.
    std::memset(m_markGiven, 0, sizeof m_markGiven);
    ChkTraceReturn(m_traceHandle, traceId, "SetGMarkData PrgNOK");
    return 1;
}

// Starts from empty inside data. An empty vector, or failing to make the records, leaves no
// records. Otherwise the records are copied, m_total is set and the mark names are gathered at
// once, with any finding kept in a local error record.
void CUnitCoreGlueSeq::SetRecordsForTest(const std::vector<GlueSeqRec>& records)
{
    ClearInsideData();
    const int n = static_cast<int>(records.size());
    if (n == 0 || !m_records.Take(GetPrgArea(), n, &InitGlueSeqRec)) return;
    for (int k = 0; k < n; ++k) *m_records.At(k) = records[static_cast<size_t>(k)];
    m_total = static_cast<uint16_t>(n);
    ErrRec e;
    PriCountGlueChkMarkName(&e);
}
