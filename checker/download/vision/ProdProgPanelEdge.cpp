// Panel-edge marks of the production program: how many the conveyor allows,
// each mark on the panel, and the module's edge detection settings handed to
// the vision processor.
#include <string>

#include "CCooCoreProdProg.h"
#include "CJobAreaManager.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "FixedAnswers.h"
#include "MachineAnswers.h"
#include "ProdProgCheckCommon.h"
#include "VisionSetters.h"
#include "Findings.h"

using namespace prodprog;

namespace {

// The product-area part of a mark on a long conveyor: the first of areas 1
// and 2 that holds its X, counted from 0; 0 when neither holds it.
int EdgeMarkPart(CUnitCoreMarkSeq& marks, int i)
{
    // Product areas are numbered 1 and 2 by IsRangeXProductArea, and the loop returns product - 1.
    // The first area that holds the mark's X becomes part 0 and the second becomes part 1; for
    // example, a mark whose X lies only in area 2 gives 1.
    for (int product = 1; product <= 2; ++product) {
        // Each probe gets its own local ErrRec, so a failed range check is never written into the
        // caller's record.
        ErrRec e;
        if (marks.IsRangeXProductArea(i, product, nullptr, nullptr, &e) == 1) return product - 1;
    }
    return 0;
}
}  // namespace

// Registers the program's panel-edge marks with the vision processor. A normal conveyor allows one
// edge mark and a long conveyor allows two; a higher count fails before anything is registered.
// Having no edge marks is a success with nothing sent.
int CCooCoreProdProg::PriSetEMarkData(ErrRec* rec)
{
    ChkTrace("PriSetEMarkData PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    // A missing mark sequence counts as zero edge marks and returns at once, so every later use of
    // marks is reached only when marks is non-null.
    const int16_t count = marks ? marks->GetEdgeMarkCount() : 0;
    if (count == 0) {
        ChkTrace("PriSetEMarkData PrgOK1");
        return 1;
    }
    // Only a result of exactly 1 from IsLongConveyor counts as long; any other value, including a
    // failure, is treated as a normal conveyor.
    const bool longConveyor = IsLongConveyor(m_index, rec) == 1;
    // With count 1 a normal conveyor passes and count 2 fails; on a long conveyor 2 passes and 3
    // fails.
    if (!longConveyor && count >= 2) return Fail("PriSetEMarkData PrgNG2_1");
    if (longConveyor && count >= 3) return Fail("PriSetEMarkData PrgNG2_2");
    // The module's panel-edge settings are validated once here, before any mark is read, so a bad
    // setting fails the whole job rather than an individual mark.
    if (!module || !module->ChkPanelEdgeData(rec)) return Fail("PriSetEMarkData PrgNG3");
    int16_t total = 0;
    if (!marks->GetProgTotalMarkSeq(&total, rec)) return Fail("PriSetEMarkData PrgNG5");
    const int jobArea = GetJobAreaOfUnit(m_index);
    // Walks every mark of the program, not only edge marks. The type's first character, 'E' or
    // 'e', selects the edge marks.
    for (int i = 0; i < total; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkType(i, type, rec)) return Fail("PriSetEMarkData PrgNG6");
        if (type[0] != 'E' && type[0] != 'e') continue;
        // The product-area split applies only on a long conveyor; on a normal conveyor the part is
        // always 0.
        const int part = longConveyor ? EdgeMarkPart(*marks, i) : 0;
        if (!PriCreatePanelEdgeInfo(i, jobArea, part, rec)) return Fail("PriSetEMarkData PrgNG8");
        // On a normal conveyor the walk stops after the first edge mark, which fits the limit of
        // one mark checked above.
        if (!longConveyor) break;
    }
    ChkTrace("PriSetEMarkData PrgOK2");
    return 1;
}

// Reads the mark position, the module's edge settings and the panel width, then sends one
// positional record to VaRegisterMarkData. Each failed read returns through Fail with its own
// trace text.
int CCooCoreProdProg::PriCreatePanelEdgeInfo(int markIndex, int jobArea, int part, ErrRec* rec)
{
    ChkTrace("PriCreatePanelEdgeInfo PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    double x = 0, y = 0;
    if (!marks || !marks->GetProgMarkPosX(markIndex, &x, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG1");
    if (!marks->GetProgMarkPosY(markIndex, &y, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG2");
    // The position is checked against the panel before any module setting is read; a position off
    // the panel is reported by PriChkPanelEdgeXY.
    if (!PriChkPanelEdgeXY(x, y, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG3");
    double scanX = 0, scanY = 0, panelX = 0, stopOffset = 0, tolerance = 0;
    uint32_t shutter = 0;
    int16_t color = 0, pattern = 0;
    int32_t retry = 0, afterClamp = 0;
    if (!module || !module->GetProgPanelEdgeScanAreaX(&scanX, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG4");
    if (!module->GetProgPanelEdgeScanAreaY(&scanY, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG5");
    if (!module->GetProgPanelEdgeShutterSpeed(&shutter, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG6");
    if (!module->GetProgPanelEdgeLightingColor(&color, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG7");
    if (!module->GetProgPanelEdgeLightingPattern(&pattern, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG8");
    if (!board || !board->GetProgPanelSizeX(&panelX, rec)) return Fail("PriCreatePanelEdgeInfo PrNG8.1");
    if (!module->GetProgPanelStopPosOffsetForPair(&stopOffset, rec)) return Fail("PriCreatePanelEdgeInfo PrNG8.2");
    if (!module->GetProgRetryPanelEdge(&retry, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG9");
    if (!module->GetProgRetryPanelEdgeTolerance(&tolerance, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG10");
    if (!module->GetProgCheckAfterClamp(&afterClamp, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG11");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int16_t shapeTotal = 0;
    if (!parts || !parts->GetProgTotalPartShape(&shapeTotal, rec)) return Fail("PriCreatePanelEdgeInfo PrgNG1");
    // Reads the stop-position correction flag of each shape in index order and stops at the first
    // shape whose flag is 1. Any read failure aborts the registration.
    for (int16_t s = 0; s < shapeTotal; ++s) {
        int32_t correction = 0;
        if (!shapes || !shapes->GetProgPnlStpPosCorrection(s, &correction, rec)) return Fail("PriVaSetPartData PrgNG2");
        if (correction == 1) break;
    }
    int machine = 0;
    GetCurModuleNum(&machine);
    // The record is positional: machine, job area, part, X, Y, scan X, scan Y, shutter, colour,
    // pattern, panel X, stop offset, retry, tolerance, after-clamp. Lengths pass through
    // MarkMicrometres, and the other values are only cast to double.
    if (!VaRegisterMarkData(vamark::kPanelEdge, jobArea,
                            {double(machine), double(jobArea), double(part), double(MarkMicrometres(x)),
                             double(MarkMicrometres(y)), double(MarkMicrometres(scanX)),
                             double(MarkMicrometres(scanY)), double(shutter), double(color), double(pattern),
                             double(MarkMicrometres(panelX)), double(MarkMicrometres(stopOffset)), double(retry),
                             double(MarkMicrometres(tolerance)), double(afterClamp)}))
        return Fail("PriCreatePanelEdgeInfo PrgNG9");
    ChkTrace("PriCreatePanelEdgeInfo PrgOK");
    return 1;
}

// Accepts the closed rectangle from 0 to size on each axis, so both edges count as inside. For
// example, on a 250 x 200 panel the point (250.0, 200.0) passes and (250.0, -0.1) fails on Y.
int CCooCoreProdProg::PriChkPanelEdgeXY(double x, double y, ErrRec* rec)
{
    ChkTrace("PriChkPanelEdgeXY PrgSt");
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    double sizeX = 0, sizeY = 0;
    if (!board || !board->GetProgPanelSizeX(&sizeX, rec)) return Fail("PriChkPanelEdgeXY PrgNG1");
    if (!board->GetProgPanelSizeY(&sizeY, rec)) return Fail("PriChkPanelEdgeXY PrgNG2");
    if (x >= 0.0 && x <= sizeX && y >= 0.0 && y <= sizeY) {
        ChkTrace("PriChkPanelEdgeXY PrgOK");
        return 1;
    }
    ChkTrace("PriChkPanelEdgeXY PrgNG3");
    // The sub error code is taken from rec before reporting; it is 0 when rec is null.
    const uint32_t sub = rec ? rec->SubErrCode : 0;
    // The six texts are value, lower bound 0 and upper bound, first for X and then for Y. They are
    // kept in a named array so their c_str pointers stay valid for the whole ReportFinding call.
    const std::string p[] = {Fmt("%7.2f", x), Fmt("%7.2f", 0.0), Fmt("%7.2f", sizeX),
                             Fmt("%7.2f", y), Fmt("%7.2f", 0.0), Fmt("%7.2f", sizeY)};
    // A position off the panel is not turned into 0 here; the method returns whatever
    // ReportFinding returns.
    return ReportFinding(Finding::JobPanelEdgeOutsidePanel, sub,
                         {p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str(), p[4].c_str(), p[5].c_str()}, rec);
}
