// The getters of the placement sequences: record fields behind the guard,
// panel coordinates, and the part data reached through feeder, part number,
// shape and package.
#include <cstdio>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceOrderTable.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitCoreToolStationSpecData.h"
#include "ChkTrace.h"
#include "PosCode.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

using S = CUnitCorePlaceSeq;

// Looks up record i for a getter and returns it, or returns null after reporting why. The checks
// run in a fixed order: a null rec is reported first, then an empty record store (SeqNoData), then
// an index outside 0..Count()-1 (SeqBadIndex), and then a null output. Only the store and index
// failures reach the shared trace of the getter name and job area below. Callers pass their output
// pointer as out, so one call covers both the index and the null-output check.
const PlaceSeqRec* S::PriGuard(const char* name, int i, const void* out, ErrRec* rec) const
{
    // Without an ErrRec nothing can be recorded, so this check comes before any other and skips
    // the trace block.
    if (!rec) {
        ReportNullError(Finding::SeqBadParam, m_className, name, __LINE__);
        return nullptr;
    }
    // Sixty-four bytes per trace line, so snprintf cuts off a long getter name rather than
    // overflowing.
    char line[64];
    if (!m_records.Data()) {
        TraceClassLine(__LINE__, false);
        ChkTrace("ChkParam:[Null Data Object]");
        ErrSet(rec, Finding::SeqNoData, 0);
    } else if (i < 0 || i >= m_records.Count()) {
        ChkTrace("ChkParam:[Index Range Error]");
        // The index is printed as unsigned, so a negative index shows up as a large number and not
        // with a minus sign.
        std::snprintf(line, sizeof line, "   Index:[%u]", static_cast<unsigned>(i));
        ChkTrace(line);
        ErrSet(rec, Finding::SeqBadIndex, 0);
    } else if (!out) {
        // A null output is reported directly and returns at once, so it gets none of the name and
        // area trace lines at the end.
        ReportNullError(Finding::SeqBadParam, m_className, name, __LINE__);
        return nullptr;
    } else {
        return m_records.At(i);
    }
    // Reached only after a missing store or a bad index, both of which have already set rec.
    std::snprintf(line, sizeof line, "   %s", name);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ChkTrace(line);
    return nullptr;
}

// Reports the number of records, narrowed to int16_t. The ErrRec is ignored, and a null output is
// only reported.
int S::GetProgTotalPlaceSeq(int16_t* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::SeqBadParam, m_className, "GetProgTotalPlaceSeq", __LINE__);
        return 0;
    }
    *out = Count();
    return 1;
}

#define ZEP_PLACE_FIELD(Name, Type, Expr) ZEP_RECORD_VALUE_GETTER(CUnitCorePlaceSeq, PlaceSeqRec, Name, Type, Expr)
// Each line defines one getter by supplying its name, its output type and the expression it reads
// from record r. GetProgSeqSkip asks IsSeqSkip with the index instead, and InsertOrder is narrowed
// to uint16_t.
ZEP_PLACE_FIELD(GetProgBoardNum, int16_t, r->BoardNum)
ZEP_PLACE_FIELD(GetProgHolderNum, int32_t, r->HolderNum)
ZEP_PLACE_FIELD(GetProgProductIndex, int16_t, r->ProductIndex)
ZEP_PLACE_FIELD(GetProgSeqID, int32_t, r->SeqId)
ZEP_PLACE_FIELD(GetProgInsertOrder, uint16_t, static_cast<uint16_t>(r->InsertOrder))
ZEP_PLACE_FIELD(GetProgToolNum, int32_t, r->ToolNum)
ZEP_PLACE_FIELD(GetProgSeqSkip, int32_t, IsSeqSkip(index))
ZEP_PLACE_FIELD(GetProgFeederID, int32_t, r->FeederID)
ZEP_PLACE_FIELD(GetProgUnitPosID, int32_t, r->UnitPosID)
ZEP_PLACE_FIELD(GetProgFeederSubSlot, int32_t, r->SubSlot)
ZEP_RECORD_TEXT_GETTER(CUnitCorePlaceSeq, PlaceSeqRec, GetProgRef, Ref)
#undef ZEP_PLACE_FIELD

int S::GetProgPlacePosZ(int i, double* out, ErrRec* rec)
{
    // This getter does not use PriGuard, so a null output is reported through SetError with
    // UNITERR_NULL_DATA.
    if (!out) {
        SetError("GetProgPlacePosZ", __LINE__, Finding::SeqBadParam, UNITERR_NULL_DATA, rec);
        return 0;
    }
    // Refused past the count instead of reading beyond the records.
    const PlaceSeqRec* r = m_records.At(i);
    // A null record from At means the index was refused, so rec gets SeqBadIndex without the index
    // trace that PriGuard writes.
    if (!r) {
        ErrSet(rec, Finding::SeqBadIndex, 0);
        return 0;
    }
    *out = r->PlacePosZ;
    return 1;
}

// Copies the four reference mark names and the board number of placement i. Each name is copied
// with a limit of 32, so every buffer must hold at least that.
int S::GetProgRefMarkBoardNum(int i, char* main, char* sub, char* sub1, char* sub2, int16_t* board, ErrRec* rec)
{
    const bool outs = main && sub && sub1 && sub2 && board;
    // Main is passed only when all five outputs are non-null, so a single null among them makes
    // PriGuard report a null output.
    const PlaceSeqRec* r = PriGuard("GetProgRefMarkBoardNum", i, outs ? main : nullptr, rec);
    if (!r) return 0;
    CopyItemText(main, 32, r->MainMark);
    CopyItemText(sub, 32, r->SubMark);
    CopyItemText(sub1, 32, r->SubMark1);
    CopyItemText(sub2, 32, r->SubMark2);
    *board = r->BoardNum;
    return 1;
}

int S::GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    const PlaceSeqRec* r = PriGuard("GetProgRefMarkIndex", i, a && b && c && d ? a : nullptr, rec);
    if (!r) return 0;
    *a = r->MainMarkIdx, *b = r->SubMarkIdx, *c = r->SubMark1Idx, *d = r->SubMark2Idx;
    return 1;
}

// Forwards the search to the place order table of the same job area, and returns 0 when no such
// table exists.
int S::SrchSeqIDIdx(int32_t seqId, int16_t* out) const
{
    const CUnitCorePlaceOrderTable* table = CUnitCorePlaceOrderTable::GetInstance(m_eOwnJobArea);
    return table ? table->SrchSeqIDIdx(seqId, out) : 0;
}

// ---- Panel coordinates ---------------------------------------------------------------------

int S::PanelTransform(double x, double y, double bx, double by, int16_t rotation, const char* name, double* px,
                      double* py, ErrRec* rec)
{
    // The ideal panel size is needed for the mirrored terms. If it cannot be read, the call fails
    // before the rotation is checked.
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double sizeX = 0, sizeY = 0;
    if (!board || !board->GetProgIdealPanelSizeX(&sizeX, rec) || !board->GetProgIdealPanelSizeY(&sizeY, rec))
        return 0;
    // The parity of the job area picks the table row below: an even area uses row 0 and an odd
    // area uses row 1.
    const int side = m_eOwnJobArea % 2;
    // Subtractions as (0 - a - b) + P.
    const double X = x + bx, Y = y + by;
    // PXm and PYm are the distances from the far panel edges. For example, x=10, bx=5 and
    // sizeX=300 give X=15 and PXm=285.
    const double PXm = (0 - x - bx) + sizeX, PYm = (0 - y - by) + sizeY;
    // Only the rotations 0 to 3 index the table. Any other value is refused, and the error text
    // depends on the side.
    if (rotation < 0 || rotation > 3) {
        SetErrorText(name, __LINE__, Finding::SeqBadParam, side == 0 ? "impossible val1" : "impossible val2", rec);
        return 0;
    }
    // panel X, panel Y by side and rotation
    const double rows[2][4][2] = {
        {{X, Y}, {PYm, X}, {PXm, PYm}, {Y, PXm}},
        {{PXm, Y}, {PYm, PXm}, {X, PYm}, {Y, X}},
    };
    *px = rows[side][rotation][0];
    *py = rows[side][rotation][1];
    return 1;
}

namespace {

// Resolves placement r to panel coordinates. It looks up the board offset and the panel rotation,
// then leaves the rest to PanelTransform. Both coordinates are always computed and each caller
// keeps the one it needs.
int PlacePos(CUnitCorePlaceSeq& unit, const PlaceSeqRec& r, int16_t board, const char* name, double* px, double* py,
             ErrRec* rec, int own)
{
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(own);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(own);
    double bx = 0, by = 0;
    // Board 0 skips the board lookup and keeps the offset at 0,0. Any other board needs both of
    // its location values.
    if (board != 0 && (!boards || !boards->GetProgBoardLocX(board, &bx, rec) ||
                       !boards->GetProgBoardLocY(board, &by, rec)))
        return 0;
    int16_t rotation = 0;
    // The rotation comes from the module data of the same job area. If it is missing, the whole
    // position lookup fails.
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    return unit.PanelTransform(r.PlacePosX, r.PlacePosY, bx, by, rotation, name, px, py, rec);
}

}  // namespace

// Example for side 0 at rotation 1: with X=15, Y=20 and PYm=180, panel X is 180 and panel Y is 15.
int S::GetProgPlacePosX(int i, double* out, ErrRec* rec)
{
    const PlaceSeqRec* r = PriGuard("GetProgPlacePosX", i, out, rec);
    double x = 0, y = 0;
    // Uses the board number stored in the record. GetProgPlacePosXY instead takes the board from
    // its caller.
    if (!r || !PlacePos(*this, *r, r->BoardNum, "GetProgPlacePosX", &x, &y, rec, m_eOwnJobArea)) return 0;
    *out = x;
    return 1;
}

int S::GetProgPlacePosY(int i, double* out, ErrRec* rec)
{
    // Follows the same path as GetProgPlacePosX, but keeps the Y result.
    const PlaceSeqRec* r = PriGuard("GetProgPlacePosY", i, out, rec);
    double x = 0, y = 0;
    if (!r || !PlacePos(*this, *r, r->BoardNum, "GetProgPlacePosY", &x, &y, rec, m_eOwnJobArea)) return 0;
    *out = y;
    return 1;
}

// Transforms placement i as if it sat on the given board, instead of the board number stored in
// the record.
int S::GetProgPlacePosXY(int i, int16_t board, double* x, double* y, ErrRec* rec)
{
    // PriGuard checks only x, so y is checked separately just below.
    const PlaceSeqRec* r = PriGuard("GetProgPlacePosXY:Dup", i, x, rec);
    if (!r) return 0;
    if (!y) {
        ReportNullError(Finding::SeqBadParam, m_className, "GetProgPlacePosXY", __LINE__);
        return 0;
    }
    int16_t maxBoard = 0;
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    // The maximum board number limits the board argument. If it cannot be read, the call fails.
    if (!boards || !boards->GetProgMaxBoardNum(&maxBoard, rec)) return 0;
    // A board above the maximum is refused with SeqPlaceBoard, and both numbers are traced.
    if (board > maxBoard) {
        ChkTrace("ChkParam:[Index Range Error]");
        char line[64];
        std::snprintf(line, sizeof line, "BoardNum:[%d > %d]", board, maxBoard);
        ChkTrace(line);
        ErrSet(rec, Finding::SeqPlaceBoard, 0);
        return 0;
    }
    double px = 0, py = 0;
    if (!PlacePos(*this, *r, board, "GetProgPlacePosX", &px, &py, rec, m_eOwnJobArea)) return 0;
    *x = px, *y = py;
    return 1;
}

// Adds the panel rotation to the placement angle in 90-degree steps. For example, PlaceQ 45 with
// rotation 2 gives 225, with no wrap at 360.
int S::GetProgPlacePosQ(int i, double* out, ErrRec* rec)
{
    const PlaceSeqRec* r = PriGuard("GetProgPlacePosQ", i, out, rec);
    if (!r) return 0;
    int16_t rotation = 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    // Uses the same 0 to 3 range as PanelTransform, because the rotation is multiplied into the
    // angle.
    if (rotation < 0 || rotation > 3) {
        SetErrorText("GetProgPlacePosQ", __LINE__, Finding::SeqBadParam, "impossible value", rec);
        return 0;
    }
    *out = r->PlaceQ + 90.0 * rotation;
    return 1;
}

// Splits the feeder position of placement i into a stage and a slot index. PriGuard checks stage,
// and slot is checked just after.
int S::GetProgFeederIDFactor(int i, int16_t* stage, int16_t* slot, ErrRec* rec)
{
    if (!PriGuard("GetProgFeederIDFactor", i, stage, rec)) return 0;
    if (!slot) {
        ReportNullError(Finding::SeqBadParam, m_className, "GetProgFeederIDFactor", __LINE__);
        return 0;
    }
    // These defaults stay in use whatever GetFdrKeys does, and upid starts at -1.
    int32_t fid = 0, upid = -1, sub = 0;
    GetFdrKeys(i, &fid, &upid, &sub);
    GetPosCodeStage(fid, stage);
    int16_t stageType = 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!module) return 0;
    // Stage 1 reads stage type 2, and every other stage reads stage type 1.
    if (!(*stage == 1 ? module->GetProgStageType2(&stageType, rec) : module->GetProgStageType1(&stageType, rec)))
        return 0;
    // Only the last three decimal digits of the feeder id are passed on. For example, fid 2015
    // passes 15.
    GetSlotIndexFromPosNo(stageType, static_cast<int16_t>(upid), static_cast<int16_t>(fid % 1000),
                          static_cast<int16_t>(sub), slot);
    return 1;
}

// ---- The part chain ----------------------------------------------------------------------

int S::PriPartNumIdx(int i, const char* name, int16_t* out, ErrRec* rec)
{
    // Finds the part number index of placement i through its feeder index and the feeder data. A
    // negative result counts as a failure too.
    int16_t fdr = -1;
    if (!GetFdrIdx(i, &fdr, rec)) return 0;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    // The feeder data writes its own error into this local record, and rec only ever gets
    // SeqBadParam with the trace below.
    ErrRec e;
    if (!feeders || !feeders->GetProgFdrPrtNumIndex(fdr, out, &e) || *out < 0) {
        ErrSet(rec, Finding::SeqBadParam, 0);
        ChkTrace("Can't get PartNum Index");
        ChkTrace("   from FeederData");
        ChkTraceF("SeqIdx:[%u]", i);
        ChkTraceF("FdrIdx:[%d]", fdr);
        ChkTrace(name);
        return 0;
    }
    return 1;
}

namespace {
// An index the part number of placement i leads to (its shape or package);
// a failing lookup traces the chain that led there.
int PartNumLink(int area, int16_t part, int (CUnitCorePartNum::*get)(int, int16_t*, ErrRec*),
                const char* what, int i, const char* name, int16_t* out, ErrRec* rec)
{
    // The member pointer selects which index the part number leads to, so one body serves both the
    // shape link and the package link.
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(area);
    ErrRec e;
    // A negative index is a failure even when the getter itself succeeded.
    if (parts && (parts->*get)(part, out, &e) && *out >= 0) return 1;
    ErrSet(rec, Finding::SeqBadParam, 0);
    ChkTrace((std::string("Can't get ") + what + " Index").c_str());
    ChkTrace("   from PartNum");
    ChkTraceF("SeqIdx   :[%u]", i);
    ChkTraceF("PrtNumIdx:[%d]", part);
    ChkTrace(name);
    return 0;
}
}  // namespace

// The shape index is tried only after the part number index was found, so a feeder failure stops
// the chain with its own trace.
int S::PriShapeIdx(int i, const char* name, int16_t* out, ErrRec* rec)
{
    int16_t part = -1;
    return PriPartNumIdx(i, name, &part, rec) &&
           PartNumLink(m_eOwnJobArea, part, &CUnitCorePartNum::GetProgPartShapeIdx, "PartShape", i, name, out, rec);
}

// Follows the same chain as PriShapeIdx, but ends at the package index.
int S::PriPackageIdx(int i, const char* name, int16_t* out, ErrRec* rec)
{
    int16_t part = -1;
    return PriPartNumIdx(i, name, &part, rec) &&
           PartNumLink(m_eOwnJobArea, part, &CUnitCorePartNum::GetProgPartPackageIdx, "PartPack", i, name, out, rec);
}

namespace {

// A failed getter of the part's own unit: Finding::SeqBadParam and the unit's trace block.
int PartDataFailed(const char* what, const char* name, int i, const char* idxName, int idx, ErrRec* rec)
{
    // Always returns 0, so the getters can return its result directly.
    ErrSet(rec, Finding::SeqBadParam, 0);
    ChkTrace(what);
    ChkTrace(name);
    char line[64];
    std::snprintf(line, sizeof line, "  SeqIdx:[%u]", static_cast<unsigned>(i));
    ChkTrace(line);
    std::snprintf(line, sizeof line, "%s:[%d]", idxName, idx);
    ChkTrace(line);
    return 0;
}

}  // namespace

// Part-number getters: test values, or the chain to the part number's getter.
#define ZEP_PART_GETTER(Name, Type, TestExpr, Target, TargetType)                                     \
    int S::Name(int i, Type* out, ErrRec* rec)                                                         \
    {                                                                                                  \
        if (!PriGuard(#Name, i, out, rec)) return 0;                                                   \
        if (const PlaceSeqTestRec* t = TestPart(i)) return (void)t, *out = static_cast<Type>(TestExpr), 1;      \
        int16_t part = -1;                                                                             \
        if (!PriPartNumIdx(i, #Name, &part, rec)) return 0;                                           \
        TargetType v{};                                                                                \
        ErrRec e;                                                                                      \
        CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);                       \
        if (!parts || !parts->Target(part, &v, &e))                                                   \
            return PartDataFailed("Can't get PartNum Data", #Name, i, "PartNumIdx", part, rec);       \
        *out = static_cast<Type>(v);                                                                   \
        return 1;                                                                                      \
    }
// Each generated getter guards index i and its output, then uses the test record when TestPart
// finds one. Otherwise it follows the chain to the part number getter. Doubles are truncated when
// cast to uint32_t, so a VA diagonal of 12.7 comes back as 12. The shape and package getters below
// follow the same pattern, and a test-record value of 0 or 0.0 in them means that field always
// reads as zero for test parts.
ZEP_PART_GETTER(GetProgDirection, int16_t, t->Direction, GetProgDirection, int16_t)
ZEP_PART_GETTER(GetProgMaxLength, double, t->MaxLength, GetProgMaxLength, double)
ZEP_PART_GETTER(GetProgMaxWidth, double, t->MaxWidth, GetProgMaxWidth, double)
ZEP_PART_GETTER(GetProgVAPartDiagonal, uint32_t, t->VADiagonal, GetProgVAPartDiagonal, double)
ZEP_PART_GETTER(GetProgVAMultiImageFlag, int32_t, t->MultiImageFlag, GetProgVAMultiImageFlag, int32_t)
ZEP_PART_GETTER(GetProgImageDivisionFlag, int32_t, t->ImageDivisionFlag, GetProgImageDivisionFlag, int32_t)
#undef ZEP_PART_GETTER

#define ZEP_SHAPE_GETTER(Name, Type, TestExpr, Target, TargetType)                                    \
    int S::Name(int i, Type* out, ErrRec* rec)                                                         \
    {                                                                                                  \
        if (!PriGuard(#Name, i, out, rec)) return 0;                                                   \
        if (const PlaceSeqTestRec* t = TestPart(i)) return (void)t, *out = static_cast<Type>(TestExpr), 1;      \
        int16_t shape = -1;                                                                            \
        if (!PriShapeIdx(i, #Name, &shape, rec)) return 0;                                            \
        TargetType v{};                                                                                \
        ErrRec e;                                                                                      \
        CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);                  \
        if (!shapes || !shapes->Target(shape, &v, &e))                                                \
            return PartDataFailed("Can't get PartShape Data", #Name, i, "ShapeIdx", shape, rec);      \
        *out = static_cast<Type>(v);                                                                   \
        return 1;                                                                                      \
    }
ZEP_SHAPE_GETTER(GetProgLength, double, 0.0, GetProgLength, double)
ZEP_SHAPE_GETTER(GetProgWidth, double, 0.0, GetProgWidth, double)
ZEP_SHAPE_GETTER(GetProgHeight, double, t->Height, GetProgHeight, double)
ZEP_SHAPE_GETTER(GetProgPinLength, double, t->PinLength, GetProgPinLength, double)
ZEP_SHAPE_GETTER(GetProgPickOffsetX, double, t->PickOffsetX, GetProgPickOffsetX, double)
ZEP_SHAPE_GETTER(GetProgPickOffsetY, double, t->PickOffsetY, GetProgPickOffsetY, double)
ZEP_SHAPE_GETTER(GetProgPlaceOffsetX, double, 0.0, GetProgPlaceOffsetX, double)
ZEP_SHAPE_GETTER(GetProgPlaceOffsetY, double, 0.0, GetProgPlaceOffsetY, double)
ZEP_SHAPE_GETTER(GetProgPlaceOffsetZ, double, 0.0, GetProgPlaceOffsetZ, double)
ZEP_SHAPE_GETTER(GetProgDumpPosition, int16_t, t->DumpPosition, GetProgDumpPosition, int16_t)
ZEP_SHAPE_GETTER(GetProgVisionType, int32_t, t->VisionType, GetProgVisionType, int16_t)
ZEP_SHAPE_GETTER(GetProgCopla, int32_t, t->Copla, GetProgCopla, int32_t)
ZEP_SHAPE_GETTER(GetProgDoFlux, int32_t, t->DoFlux, GetProgDoFlux, int32_t)
ZEP_SHAPE_GETTER(GetProgDoTop2DCheck, int32_t, 0, GetProgDoTop2DCheck, int32_t)
#undef ZEP_SHAPE_GETTER

#define ZEP_PACKAGE_GETTER(Name, Type, TestExpr, Target, TargetType)                                  \
    int S::Name(int i, Type* out, ErrRec* rec)                                                         \
    {                                                                                                  \
        if (!PriGuard(#Name, i, out, rec)) return 0;                                                   \
        if (const PlaceSeqTestRec* t = TestPart(i)) return (void)t, *out = static_cast<Type>(TestExpr), 1;      \
        int16_t package = -1;                                                                          \
        if (!PriPackageIdx(i, #Name, &package, rec)) return 0;                                        \
        TargetType v{};                                                                                \
        ErrRec e;                                                                                      \
        CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);            \
        if (!packages || !packages->Target(package, &v, &e))                                          \
            return PartDataFailed("Can't get PartPackage Data", #Name, i, "PrtPackIdx", package, rec); \
        *out = static_cast<Type>(v);                                                                   \
        return 1;                                                                                      \
    }
ZEP_PACKAGE_GETTER(GetProgStackPartQty, int16_t, t->StackPartQty, GetProgTrayStackPartQty, int16_t)
ZEP_PACKAGE_GETTER(GetProgDoPairParts, int32_t, t->DoPairParts, GetProgDoPairParts, int32_t)
#undef ZEP_PACKAGE_GETTER

int S::GetProgPartNumIdx(int i, int16_t* out, ErrRec* rec)
{
    // The part number index of placement i, taken from a test record when there is one, or else
    // through the feeder.
    if (!PriGuard("GetProgPartNumIdx", i, out, rec)) return 0;
    // The test index is returned without touching the feeder or part data.
    if (const PlaceSeqTestRec* t = TestPart(i)) return *out = t->PartNumIdx, 1;
    return PriPartNumIdx(i, "GetProgPartNumIdx", out, rec);
}

// The shape index of placement i, taken from a test record or else through feeder and part number.
int S::GetProgShpIndex(int i, int16_t* out, ErrRec* rec)
{
    if (!PriGuard("GetProgShpIndex", i, out, rec)) return 0;
    if (const PlaceSeqTestRec* t = TestPart(i)) return *out = t->ShpIdx, 1;
    return PriShapeIdx(i, "GetProgShpIndex", out, rec);
}

int S::GetProgVAPartSizeXY(int i, uint32_t* x, uint32_t* y, ErrRec* rec)
{
    // Each output gets its own guard call, so a null x or y is reported under its own name.
    if (!PriGuard("GetProgVAPartSizeXY(x)", i, x, rec) || !PriGuard("GetProgVAPartSizeXY(y)", i, y, rec)) return 0;
    if (const PlaceSeqTestRec* t = TestPart(i)) return *x = t->VASizeX, *y = t->VASizeY, 1;
    int16_t part = -1;
    if (!PriPartNumIdx(i, "GetProgVAPartSizeXY", &part, rec)) return 0;
    int32_t vx = 0, vy = 0;
    ErrRec e;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    if (!parts || !parts->GetProgVAPartSizeXY(part, &vx, &vy, &e))
        return PartDataFailed("Can't get PartNum Data", "GetProgVAPartSizeXY", i, "PartNumIdx", part, rec);
    *x = static_cast<uint32_t>(vx), *y = static_cast<uint32_t>(vy);
    return 1;
}

namespace {

// Calls a text getter of a unit through a member pointer. A missing unit or a failed call gives 0,
// and the callee's error stays in the local record.
template <class Unit, class Get>
int TextThrough(Unit* unit, int16_t idx, char* out, Get get)
{
    ErrRec e;
    return unit && (unit->*get)(idx, out, &e);
}

}  // namespace

int S::GetProgPartNum(int i, char* out, ErrRec* rec)
{
    if (!PriGuard("GetProgPartNum", i, out, rec)) return 0;
    // Test names are copied with a limit of 64, so the output buffer must hold at least that.
    if (const PlaceSeqTestRec* t = TestPart(i)) return CopyItemText(out, 64, t->PartNum.c_str()), 1;
    int16_t part = -1;
    if (!PriPartNumIdx(i, "GetProgPartNum", &part, rec)) return 0;
    if (!TextThrough(CUnitCorePartNum::GetInstance(m_eOwnJobArea), part, out, &CUnitCorePartNum::GetProgPartNum))
        return PartDataFailed("Can't get PartNum Data", "GetProgPartNum", i, "PartNumIdx", part, rec);
    return 1;
}

int S::GetProgShapeName(int i, char* out, ErrRec* rec)
{
    // Uses the same shape chain as the shape getters, but ends in the shape's name text.
    if (!PriGuard("GetProgShapeName", i, out, rec)) return 0;
    if (const PlaceSeqTestRec* t = TestPart(i)) return CopyItemText(out, 64, t->ShapeName.c_str()), 1;
    int16_t shape = -1;
    if (!PriShapeIdx(i, "GetProgShapeName", &shape, rec)) return 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    if (!shapes || !shapes->GetProgShapeName(shape, out, &e))
        return PartDataFailed("Can't get PartShape Data", "GetProgShapeName", i, "ShapeIdx", shape, rec);
    return 1;
}

int S::GetProgPackageName(int i, char* out, ErrRec* rec)
{
    // Uses the same package chain, but ends in the package name text.
    if (!PriGuard("GetProgPackageName", i, out, rec)) return 0;
    if (const PlaceSeqTestRec* t = TestPart(i)) return CopyItemText(out, 64, t->PackageName.c_str()), 1;
    int16_t package = -1;
    if (!PriPackageIdx(i, "GetProgPackageName", &package, rec)) return 0;
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    ErrRec e;
    if (!packages || !packages->GetProgPackageName(package, out, &e))
        return PartDataFailed("Can't get PartPackage Data", "GetProgPackageName", i, "PrtPackIdx", package, rec);
    return 1;
}

int S::GetProgCoplanarityEditor(int i, const CoplanarityEditorRec** out, ErrRec* rec)
{
    // A null output is reported here under the shape class with ShapeNullData, before PriGuard
    // runs. This means PriGuard's own null-output check cannot fire for this getter.
    if (!out) {
        ReportNullError(Finding::ShapeNullData, "CUnitCorePartShape", "GetCoplanarityEditor", __LINE__);
        ErrSet(rec, Finding::ShapeNullData, 0);
        return 0;
    }
    if (!PriGuard("GetProgCoplanarityEditor", i, out, rec)) return 0;
    // Points into the test record itself, so the pointer stays valid only as long as that test
    // record does.
    if (const PlaceSeqTestRec* t = TestPart(i)) return *out = &t->CoplaEditor, 1;
    int16_t shape = -1;
    if (!PriShapeIdx(i, "GetProgCoplanarityEditor", &shape, rec)) return 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CoplanarityEditorRec* editor = nullptr;
    ErrRec e;
    // The output receives whatever pointer the shape data hands back, not a copy of the record.
    if (!shapes || !shapes->GetCoplanarityEditor(shape, &editor, &e))
        return PartDataFailed("Can't get PartShape Data", "GetProgCoplanarityEditor", i, "ShapeIdx", shape, rec);
    *out = editor;
    return 1;
}

int S::Get2DCenter(int i, double* x, double* y, ErrRec* rec)
{
    // There is no test-record shortcut here, so test parts must also reach the shape data.
    if (!PriGuard("Get2DCenter X", i, x, rec) || !PriGuard("Get2DCenter Y", i, y, rec)) return 0;
    int16_t shape = -1;
    if (!PriShapeIdx(i, "Get2DCenter", &shape, rec)) return 0;
    double a = 0, b = 0, c = 0, d = 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    ErrRec e;
    if (!shapes || !shapes->Get2DCodeCheckArea(shape, &a, &b, &c, &d, &e))
        return PartDataFailed("Can't get PartShape Data", "Get2DCenter", i, "ShapeIdx", shape, rec);
    *x = (a + c) / 2, *y = (b + d) / 2;
    return 1;
}

// ---- Tool kind -----------------------------------------------------------------------------

int S::GetToolKind(int i, int32_t* out, ErrRec* rec)
{
    // There is no PriGuard here. The index is checked when GetProgToolNum runs, and the output is
    // cleared first so every failure leaves 0.
    if (!out) return 0;
    *out = 0;
    if (const PlaceSeqTestRec* t = TestPart(i)) return *out = t->ToolKind, 1;
    int32_t tool = 0;
    // Any failure of the tool number lookup is reported as InsertOrderNoTools, which overwrites
    // what the guard had set.
    if (!GetProgToolNum(i, &tool, rec)) {
        ErrSet(rec, Finding::InsertOrderNoTools, 0);
        return 0;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    // Tool 0 always succeeds. The kind is 1 only when head type 1 reads as 20 or 25, and it stays
    // 0 when the head type can't be read.
    if (tool == 0) {
        int16_t head = 0;
        if (module && module->GetProgHeadType1(&head, &e) && (head == 20 || head == 25)) *out = 1;
        return 1;
    }
    // The tens digit picks the head and the units digit the position, both counted from zero. For
    // example, tool 23 gives head 1 and position 2.
    const int head = tool / 10 - 1, position = tool % 10 - 1;
    char socket[24] = {};
    CUnitCoreToolStationSpecData* station = CUnitCoreToolStationSpecData::GetInstance(m_eOwnJobArea);
    // Only heads 0 to 1 and positions 0 to 3 are looked up, and a socket type must be found for
    // them.
    if (head >= 0 && head <= 1 && position >= 0 && position <= 3 && station && module &&
        station->GetProgSocketType(head, position, socket, &e)) {
        // A "Tool" socket takes its kind from the module's tool type, and "Picker" gives kind 4.
        // The names are compared without regard to case.
        if (StrCmpNoCase(socket, "Tool") == 0) {
            int type = 0;
            if (module->GetProgToolType(head, static_cast<int16_t>(position), &type, &e)) {
                *out = type;
                return 1;
            }
        } else if (StrCmpNoCase(socket, "Picker") == 0) {
            *out = 4;
            return 1;
        }
    }
    // Reached by an out-of-range head or position, a missing unit, a failed lookup, or any other
    // socket name.
    ErrSet(rec, Finding::InsertOrderNoTools, 0);
    return 0;
}

// Returns the tool kind of the first placement that uses the given feeder index. If no placement
// matches, the kind is 0 and the call still returns 1.
int S::GetToolKindByFdrIdx(int16_t feederIndex, int* out) const
{
    // The getters it walks only read; they are not const for their error traces.
    S& self = const_cast<S&>(*this);
    if (!out) return 0;
    *out = 0;
    ErrRec e;
    for (int i = 0; i < Count(); ++i) {
        int16_t fdr = -1;
        if (self.GetFdrIdx(i, &fdr, &e) && fdr == feederIndex) {
            int32_t kind = 0;
            // The result is not checked, because a failing GetToolKind has already left kind at 0.
            self.GetToolKind(i, &kind, &e);
            *out = kind;
            break;
        }
    }
    return 1;
}

// Does the same search as GetToolKindByFdrIdx, but matches on the part number index, which a test
// record can also supply.
int S::GetToolKindByPartNumIdx(int16_t partNumIndex, int* out) const
{
    S& self = const_cast<S&>(*this);
    if (!out) return 0;
    *out = 0;
    ErrRec e;
    for (int i = 0; i < Count(); ++i) {
        int16_t part = -1;
        // Only the first matching placement counts. Any later placements with the same part number
        // are not read.
        if (self.GetProgPartNumIdx(i, &part, &e) && part == partNumIndex) {
            int32_t kind = 0;
            self.GetToolKind(i, &kind, &e);
            *out = kind;
            break;
        }
    }
    return 1;
}
