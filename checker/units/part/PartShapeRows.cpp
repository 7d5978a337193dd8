/*
 * Builds the static rule tables that the shape checker reads as data. Each row ties one job item
 * to a record field, its setter name, how strongly it is needed, a range gate, a finding code and
 * how its text is stored and shown; further tables cover the mark-info rows, the place-mark entry
 * rows and the section layout that maps item numbers to row names. PartShapeRowIndex finds a row
 * by item name, and the sections are resolved to row indexes through it on first use, which in
 * turn builds the row table. The templated field helpers read, write, store and judge a record
 * field through a row, for both record types. The default writers at the end set a record's
 * starting values before any item is stored.
 */
#include "PartShapeRows.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "BUnitProdProg.h"
#include "Findings.h"

using R = PartShapeRec;
using Need = ShapeNeed;
using Gate = ShapeGate;
using Show = ShapeShow;
using Store = ShapeStore;
using Special = ShapeSpecial;
using Group = ShapeGroup;

namespace {

// Conditions of the check pass, on fields stored by then.
bool AutoOffsetOn(const R& r) { return r.PTPCRAPO == 1; }
// True only when the nozzle name is empty, so PENNMI and PENNMA are judged only for shapes that
// name no nozzle.
bool NoNozzleName(const R& r) { return r.PENNZN[0] == '\0'; }
bool ScrubOn(const R& r) { return r.DoScrub != 0; }
bool FluxOn(const R& r) { return r.PENFCFD != 0; }
// Pin check modes that take a CCD level check; mode 2 has a window but no level check.
bool PinLevel(const R& r)
{
    const int m = r.PTPVIFPC;
    return m == 1 || m == 3 || m == 4 || m == 5 || m == 6 || m == 8;
}
// Modes 1 to 6 and 8 need the four window corners; modes 0, 7 and 9 skip them.
bool PinWindow(const R& r) { return (r.PTPVIFPC >= 1 && r.PTPVIFPC <= 6) || r.PTPVIFPC == 8; }
// The remaining pin predicates pick the single special rows: bottom mark for 5 and 8, bump for 6,
// mark flag for 1, 3 and 4, CCGA flag for 5 and 6.
bool PinBottomMark(const R& r) { return r.PTPVIFPC == 5 || r.PTPVIFPC == 8; }
bool PinBump(const R& r) { return r.PTPVIFPC == 6; }
bool PinMark(const R& r) { return r.PTPVIFPC == 1 || r.PTPVIFPC == 3 || r.PTPVIFPC == 4; }
bool PinCcga(const R& r) { return r.PTPVIFPC == 5 || r.PTPVIFPC == 6; }

// Row shorthands: a real, a 16-bit, a 32-bit range and a stored-only item.
PartShapeRow Real(const char* name, const char* setter, double R::*f, Need need, double min, double max,
                  Finding::Code code, int16_t decimals, bool (*when)(const R&) = nullptr)
{
    // A real row is always double-gated and shown with the given number of decimals; the caller
    // chooses only the range, code, decimals and optional condition.
    PartShapeRow row;
    row.name = name, row.setter = setter, row.field = f, row.need = need, row.when = when;
    row.gate = Gate::Double, row.min = min, row.max = max, row.code = code;
    row.show = Show::Decimals, row.decimals = decimals;
    return row;
}
// The gate is chosen separately from the field type, so a double field can be judged as a
// truncated integer (PTPVIPL) and an int32 field as a 16-bit value (WRNzlEnable).
template <class T>
PartShapeRow Whole(const char* name, const char* setter, T R::*f, Need need, Gate gate, double min, double max,
                   Finding::Code code, Show show, bool (*when)(const R&) = nullptr)
{
    PartShapeRow row;
    row.name = name, row.setter = setter, row.field = f, row.need = need, row.when = when;
    row.gate = gate, row.min = min, row.max = max, row.code = code, row.show = show;
    return row;
}
// A kept row sets no gate, range or code, only the field, the setter and the Stored need;
// PickupPositionRecognition is the one kept row given a code afterwards.
template <class T>
PartShapeRow Kept(const char* name, const char* setter, T R::*f, Group group = Group::Stored)
{
    PartShapeRow row;
    row.name = name, row.setter = setter, row.field = f, row.need = Need::Stored, row.group = group;
    return row;
}
// Returns a copy with another storage mode, leaving every other setting of the row as it was.
PartShapeRow With(PartShapeRow row, Store store)
{
    row.store = store;
    return row;
}
// Replaces both the display mode and the decimals; the decimals default to 0, so wrapping a Real
// row drops its decimals unless they are passed again.
PartShapeRow Shown(PartShapeRow row, Show show, int16_t decimals = 0)
{
    row.show = show;
    row.decimals = decimals;
    return row;
}
// Moves the row into the Tvr group and turns any displayed value into a truncated short; a row
// with Show::None keeps it.
PartShapeRow Tvr(PartShapeRow row)
{
    row.group = Group::Tvr;
    if (row.show != Show::None) row.show = Show::TruncShort;
    return row;
}
// A special row has no field, so the generic helpers read 0 and write nothing; Held storage makes
// ShapeFieldStore return at once, and the row's special kind marks the value for separate
// handling.
PartShapeRow Special1(const char* name, const char* setter, Special special, Group group = Group::Stored)
{
    PartShapeRow row;
    row.name = name, row.setter = setter, row.need = Need::Stored, row.special = special, row.group = group;
    row.store = Store::Held;
    return row;
}
PartShapeRow Labelled(PartShapeRow row, const char* text)
{
    row.text = text;
    return row;
}

// Shorthands for the two needs used most in the table below.
constexpr Need Req = Need::Required;
constexpr Need Opt = Need::Optional;

// The order of this list is the order of PartShapeRows and of the indexes that PartShapeRowIndex
// hands out.
std::vector<PartShapeRow> MakeRows()
{
    std::vector<PartShapeRow> rows = {
        // Body and leads.
        [] {
            // Length and width must be above 0, not merely at 0: openLow makes ShapeRowJudge pass
            // range mode 3 instead of 0.
            PartShapeRow r = Real("PTPSZBX", "PriSetLength", &R::PTPSZBX, Req, 0.0, 180.0, Finding::ShapeLengthX, 2);
            r.openLow = true;
            return r;
        }(),
        [] {
            PartShapeRow r = Real("PTPSZBY", "PriSetWidth", &R::PTPSZBY, Req, 0.0, 180.0, Finding::ShapeWidthY, 2);
            r.openLow = true;
            return r;
        }(),
        Real("PTPMNH", "PriSetHeight", &R::PTPMNH, Req, 0.0, 50.8, Finding::ShapeHeight, 2),
        Whole("PTPFPBC", "PriSetColor", &R::PTPFPBC, Req, Gate::Short, 0, 1, Finding::ShapeColor, Show::Long),
        Real("PTPTLBX", "PriSetLengthTolerance", &R::PTPTLBX, Req, 0.0, 9.99, Finding::ShapeToleranceX, 2),
        Real("PTPTLBY", "PriSetWidthTolerance", &R::PTPTLBY, Req, 0.0, 9.99, Finding::ShapeToleranceY, 2),
        Shown(Whole("PARTHEIGHTTOL", "PriSetHeightTolerance", &R::PARTHEIGHTTOL, Opt, Gate::Short, 0, 100, Finding::ShapeHeightTolerance,
                    Show::Decimals),
              Show::Decimals, 2),
        Whole("PTPVIPL", "PriSetPitchTolerance", &R::PTPVIPL, Opt, Gate::TruncInt, 0, 100, Finding::ShapeLeadPitchTolerance, Show::TruncLong),
        Real("PTPSZAPL", "PriSetPinLength", &R::PTPSZAPL, Req, 0.0, 20.0, Finding::ShapeLocationPinLength, 1),
        Real("PTPVIMZTX", "PriSetPartPatternToleranceX", &R::PTPVIMZTX, Opt, 0.0, 100.0, Finding::ShapePatternToleranceX, 2),
        Real("PTPVIMZTY", "PriSetPartPatternToleranceY", &R::PTPVIMZTY, Opt, 0.0, 100.0, Finding::ShapePatternToleranceY, 2),
        Whole("PTPTLCL", "PriSetQuantityCheckLimit", &R::PTPTLCL, Opt, Gate::TruncInt, 0, 1000, Finding::ShapeLeadCheckLimit,
              Show::TruncLong),
        Whole("PTPVILCA", "PriSetCheckPoint", &R::PTPVILCA, Opt, Gate::TruncInt, 0, 100, Finding::ShapeLeadCheckPoint, Show::TruncLong),
        // Process.
        With(Whole("PTPCRAPO", "PriSetAutoOffset", &R::PTPCRAPO, Req, Gate::Int, 0, 1, Finding::ShapeDoAutoOffset, Show::Long),
             Store::Cut16),
        Real("PTPCRPUX", "PriSetPickOffsetX", &R::PTPCRPUX, Req, -12.7, 12.7, Finding::ShapeOffsetX, 2, AutoOffsetOn),
        Real("PTPCRPUY", "PriSetPickOffsetY", &R::PTPCRPUY, Req, -12.7, 12.7, Finding::ShapeOffsetY, 2, AutoOffsetOn),
        Real("PTPCRPUZ", "PriSetPickOffsetZ", &R::PTPCRPUZ, Req, -60.0, 60.0, Finding::ShapeOffsetZ, 2, AutoOffsetOn),
        Real("PENCRPLZ", "PriSetPlaceOffsetZ", &R::PENCRPLZ, Req, -20.0, 20.0, Finding::ShapePlaceOffsetZ, 2),
        With(Kept("PTPCRPRT", "PriSetPTPCRPRT", &R::PTPCRPRT, Group::Main), Store::Zero),
        With(Whole("PENCROP", "PriSetEnablePresSensor", &R::PENCROP, Opt, Gate::Int, 0, 1, Finding::ShapeEnablePressureSensor, Show::Long),
             Store::Cut16),
        With(Whole("PTPCRPLC", "PriSetPlaceCheck", &R::PTPCRPLC, Need::Always, Gate::Int, 0, 1, Finding::ShapeDoPlaceCheck, Show::Long),
             Store::Cut16),
        With(Whole("AUTOHEIGHTCHK", "PriSetPartHeightCheck", &R::AUTOHEIGHTCHK, Opt, Gate::Int, 0, 1, Finding::ShapePartHeightCheck,
                   Show::Long),
             Store::Cut16),
        Real("PTPTLPX", "PriSetToleranceX", &R::PTPTLPX, Opt, 0.0, 9.99, Finding::ShapeProcessToleranceX2, 2),
        Real("PTPTLPY", "PriSetToleranceY", &R::PTPTLPY, Opt, 0.0, 9.99, Finding::ShapeProcessToleranceY2, 2),
        Real("PTPTLPQ", "PriSetToleranceQ", &R::PTPTLPQ, Opt, 0.0, 45.0, Finding::ShapeProcessToleranceQ, 0),
        Whole("PickupNzlProtrusionChk", "PriSetNozzleProtrusionCheck", &R::PickupNzlProtrusionChk, Opt, Gate::Short,
              0, 1, Finding::ShapeNozzleProtrusionCheck, Show::Short),
        Whole("PickPressure", "PriSetPickPressure", &R::PickPressure, Opt, Gate::Short, 0, 5000, Finding::ShapePickPlacePressure, Show::Long),
        Whole("PENCRPLF", "PriSetPlacePressure", &R::PENCRPLF, Opt, Gate::Short, 0, 5000, Finding::ShapePlacePressure, Show::Long),
        Whole("PTPCRRPT", "PriSetDumpPosition", &R::PTPCRRPT, Req, Gate::List013, 0, 3, Finding::ShapeDumpPosition, Show::Long),
        Whole("PTPCRRCV", "PriSetRecoveryTimes", &R::PTPCRRCV, Req, Gate::Short, 0, 9, Finding::ShapeRecoveryTimes, Show::Long),
        Whole("PTPCRRCVMD", "PriSetForcingRecoveryTimesZero", &R::PTPCRRCVMD, Opt, Gate::Short, 0, 1, Finding::ShapeForcedRecoveryTimes,
              Show::Long),
        Whole("PTPCRPCK", "PriSetPickCheckMode", &R::PTPCRPCK, Opt, Gate::Short, 0, 2, Finding::ShapePickCheckMode, Show::Long),
        Whole("TRANSSPEEDTYP", "PriSetTransportSpdType", &R::TRANSSPEEDTYP, Opt, Gate::Short, 0, 1, Finding::ShapeTransportSpeedType,
              Show::Long),
        Whole("PENSPD1", "PriSetTransportSpd", &R::PENSPD1, Opt, Gate::Short, 1, 100, Finding::ShapeTransportSpeed, Show::Long),
        Whole("TRANSSPEEDZ", "PriSetTransSpdZ", &R::TRANSSPEEDZ, Opt, Gate::Short, 1, 100, Finding::ShapeTransportSpeedZ, Show::Long),
        Whole("TRANSSPEEDQ", "PriSetTransSpdQ", &R::TRANSSPEEDQ, Opt, Gate::Short, 1, 100, Finding::ShapeTransportSpeedQ, Show::Long),
        [] {
            // No field is named: Held storage and the NzlName special kind keep the text out of
            // the generic store. The Length gate makes ShapeRowJudge return without a check, and
            // its limit of 15 fits the 16-byte PENNZN buffer with its terminating zero.
            PartShapeRow r;
            r.name = "PENNZN", r.setter = "PriSetNzlName", r.need = Opt, r.gate = Gate::Length, r.min = 0,
            r.max = 15, r.code = Finding::ShapeProcessName, r.show = Show::Text, r.store = Store::Held, r.special = Special::NzlName;
            return r;
        }(),
        Real("PENNMI", "PriSetNzlMinDiameter", &R::PENNMI, Req, 0.0, 99.9, Finding::ShapeMinimumDiameter, 2, NoNozzleName),
        Real("PENNMA", "PriSetNzlMaxDiameter", &R::PENNMA, Req, 0.0, 99.9, Finding::ShapeMaximumDiameter, 2, NoNozzleName),
        Real("WRNzlMinSize", "PriSetWideRangeNzlMinSize", &R::WRNzlMinSize, Opt, 0.0, 99.9, Finding::ShapeWideNozzleMinSize, 2),
        Real("WRNzlMaxSize", "PriSetWideRangeNzlMaxSize", &R::WRNzlMaxSize, Opt, 0.0, 99.9, Finding::ShapeWideNozzleMaxSize, 2),
        Whole("WRNzlEnable", "PriSetEnableWideRangeNzl", &R::WRNzlEnable, Opt, Gate::Short, 0, 1, Finding::ShapeWideRangeNozzle, Show::Long),
        Whole("LoadCheck", "PriSetLoadCheck", &R::LoadCheck, Opt, Gate::Short, 0, 1, Finding::ShapeLoadCheck, Show::Short),
        Real("PENFCSPN", "PriSetSoftPickSpd", &R::PENFCSPN, Opt, 0.0, 10.0, Finding::ShapeSoftPickSpeed, 1),
        Real("PENCRSLZ", "PriSetSoftPlaceSpd", &R::PENCRSLZ, Opt, 0.0, 10.0, Finding::ShapeSoftPlaceSpeed, 1),
        Shown(Whole("SoftPickMode", "PriSetSoftPickMode", &R::SoftPickMode, Opt, Gate::Short, 0, 3, Finding::ShapeSoftPickMode,
                    Show::Decimals),
              Show::Decimals, 1),
        Real("SoftPickDownSpeed", "PriSetSoftPickDownSpd", &R::SoftPickDownSpeed, Opt, 0.0, 10.0, Finding::ShapeSoftPickDownSpeed, 1),
        Real("SoftPickDownHeight", "PriSetSoftPickDownHeight", &R::SoftPickDownHeight, Opt, 0.3, 2.5, Finding::ShapeSoftPickDownHeight, 1),
        Real("SoftPickUpSpeed", "PriSetSoftPickUpSpd", &R::SoftPickUpSpeed, Opt, 0.0, 10.0, Finding::ShapeSoftPickUpSpeed, 1),
        Real("SoftPickUpHeight", "PriSetSoftPickUpHeight", &R::SoftPickUpHeight, Opt, 0.3, 2.5, Finding::ShapeSoftPickUpHeight, 1),
        Shown(Whole("SoftPlaceMode", "PriSetSoftPlaceMode", &R::SoftPlaceMode, Opt, Gate::Short, 0, 3, Finding::ShapeSoftPlaceMode,
                    Show::Decimals),
              Show::Decimals, 1),
        Real("SoftPlaceDownSpeed", "PriSetSoftPlaceDownSpd", &R::SoftPlaceDownSpeed, Opt, 0.0, 10.0, Finding::ShapeSoftPlaceDownSpeed, 1),
        Real("SoftPlaceDownHeight", "PriSetSoftPlaceDownHeight", &R::SoftPlaceDownHeight, Opt, 0.4, 2.5, Finding::ShapeSoftPlaceDownHeight, 1),
        Real("SoftPlaceUpSpeed", "PriSetSoftPlaceUpSpd", &R::SoftPlaceUpSpeed, Opt, 0.0, 10.0, Finding::ShapeSoftPlaceUpSpeed, 1),
        Real("SoftPlaceUpHeight", "PriSetSoftPlaceUpHeight", &R::SoftPlaceUpHeight, Opt, 0.4, 2.5, Finding::ShapeSoftPlaceUpHeight, 1),
        Whole("IndexingPriority", "PriSetIndexingPriority", &R::IndexingPriority, Opt, Gate::Short, 0, 1, Finding::ShapeIndexingPriority,
              Show::Long),
        Real("PCCTRPOZ", "PriSetTrayPickOffsetZ", &R::PCCTRPOZ, Opt, -60.0, 60.0, Finding::ShapeTrayPickOffsetZ, 1),
        Whole("PTPTRMSP", "PriSetMagazineSpeed", &R::PTPTRMSP, Opt, Gate::Short, 1, 3, Finding::ShapeMagazineSpeed, Show::Long),
        Whole("PTPTRSSP", "PriSetShuttleSpeed", &R::PTPTRSSP, Opt, Gate::Short, 1, 6, Finding::ShapeShuttleSpeed, Show::Long),
        Whole("PTPCRDCT", "PriSetAltFeederTrigger", &R::PTPCRDCT, Req, Gate::Short, 0, 2, Finding::ShapeAltFeederTrigger, Show::Long),
        Real("PTPCRCLW", "PriSetClampWidth", &R::PTPCRCLW, Opt, 0.0, 100.0, Finding::ShapeClampWidth, 2),
        Real("PTPCRCLM", "PriSetClampMargin", &R::PTPCRCLM, Opt, 0.3, 5.0, Finding::ShapeClampMargin, 2),
        Real("PTPCRGRP", "PriSetGripPressure", &R::PTPCRGRP, Opt, 6.7, 11.7, Finding::ShapeGripPressure, 3),
        With(Whole("PTPPMS", "PriSetPlaceMotionSelection", &R::PTPPMS, Opt, Gate::Short, 0, 5, Finding::ShapePlaceMotion, Show::Long),
             Store::RealTrunc),
        Real("PTPCRPTP", "PriSetPlacingThrustPressure", &R::PTPCRPTP, Opt, 39.2, 98.0, Finding::ShapeThrustPressure, 3),
        Real("PTPCRCLH", "PriSetActualPickupBodyHeight", &R::PTPCRCLH, Opt, 0.0, 80.0, Finding::ShapePickupBodyHeight, 2),
        Kept("PENCRPLX", "PriSetPlaceOffsetX", &R::PENCRPLX, Group::Main),
        Kept("PENCRPLY", "PriSetPlaceOffsetY", &R::PENCRPLY, Group::Main),
        Real("PPENCRPPQ", "PriSetPickupOffsetQ", &R::PPENCRPPQ, Opt, 0.0, 360.0, Finding::ShapeOffsetQ, 2),
        Real("PlacementWaitTime", "PriSetPlacementWaitTime", &R::PlacementWaitTime, Opt, 0.0, 20.0, Finding::ShapePlacementWaitTime, 1),
        Real("StackPlacingDownSpd", "PriSetStackPlacingDownSpd", &R::StackPlacingDownSpd, Opt, 0.1, 10.0, Finding::ShapeStackDownSpeed, 1),
        Real("StackPlacingUpSpd", "PriSetStackPlacingUpSpd", &R::StackPlacingUpSpd, Opt, 0.1, 10.0, Finding::ShapeStackUpSpeed, 1),
        Whole("DoScrub", "PriSetDoScrub", &R::DoScrub, Opt, Gate::Short, 0, 1, Finding::ShapeDoScrub, Show::Long),
        Whole("ScrubTimes", "PriSetScrubTimes", &R::ScrubTimes, Opt, Gate::Short, 1, 255, Finding::ShapeScrubTimes, Show::Long, ScrubOn),
        Real("ScrubRange", "PriSetScrubRange", &R::ScrubRange, Opt, 1.0, 45.0, Finding::ShapeScrubRange, 2, ScrubOn),
        Whole("ScrubDelay", "PriSetScrubDelay", &R::ScrubDelay, Opt, Gate::Short, 0, 1000, Finding::ShapeScrubDelay, Show::Long, ScrubOn),
        Whole("DoPlaceFineQ", "PriSetDoPlaceFineQ", &R::DoPlaceFineQ, Opt, Gate::Short, 0, 1, Finding::ShapeDoPlaceFineQ, Show::Long),
        Whole("CheckPlacingDeviations", "PriSetCheckPlacingDeviations", &R::CheckPlacingDeviations, Opt, Gate::Short,
              0, 2, Finding::ShapeCheckPlacingDeviations, Show::Short),
        // Vision.
        Whole("PTPVICVT", "PriSetVisionType", &R::PTPVICVT, Req, Gate::Short, 0, 255, Finding::ShapeVisionType, Show::Long),
        Kept("PENVILIT", "PriSetLighting", &R::PENVILIT, Group::Main),
        Real("PTPVINOX", "PriSetVisionAreaOffsetX", &R::PTPVINOX, Opt, -99.999, 99.999, Finding::ShapeVisionOffsetX, 3),
        Real("PTPVINOY", "PriSetVisionAreaOffsetY", &R::PTPVINOY, Opt, -99.999, 99.999, Finding::ShapeVisionOffsetY, 3),
        Real("PTPVIVHO", "PriSetVisionHightOffsetZ", &R::PTPVIVHO, Opt, -20.0, 20.0, Finding::ShapeVisionHeightOffset, 2),
        Whole("SideLightAcquirePattern", "PriSetSideLightAcquirePattern", &R::SideLightAcquirePattern, Opt,
              Gate::Short, 0, 1, Finding::ShapeSideLightPattern, Show::Long),
        // Pin check.
        Whole("PTPVIFPC", "PriSetPinCheckMode", &R::PTPVIFPC, Opt, Gate::Short, 0, 9, Finding::ShapePinCheckMode, Show::Long),
        Whole("PTPVIFPL", "PriSetCCDLevel", &R::PTPVIFPL, Req, Gate::Short, 0, 255, Finding::ShapePinCheckCcdLevel, Show::Short, PinLevel),
        Real("PTPFPX1", "PriSetUpperLeftX", &R::PTPFPX1, Req, -90.0, 90.0, Finding::ShapePinCheckUpperLeftX, 1, PinWindow),
        Real("PTPFPY1", "PriSetUpperLeftY", &R::PTPFPY1, Req, -90.0, 90.0, Finding::ShapePinCheckUpperLeftY, 1, PinWindow),
        Real("PTPFPX2", "PriSetLowreRightX", &R::PTPFPX2, Req, -90.0, 90.0, Finding::ShapePinCheckLowerRightX, 1, PinWindow),
        Real("PTPFPY2", "PriSetLowreRightY", &R::PTPFPY2, Req, -90.0, 90.0, Finding::ShapePinCheckLowerRightY, 1, PinWindow),
        [] {
            // The bottom mark row names a field but stores Held, so ShapeFieldStore leaves
            // BottomMarkPresent as it is, and with no gate set the value is left to the BottomMark
            // special kind.
            PartShapeRow r;
            r.name = "PTPFPALGforBtmMark", r.setter = "PriSetBottomMarkPresent", r.field = &R::BottomMarkPresent;
            r.need = Req, r.when = PinBottomMark, r.code = Finding::ShapePinCheckBottomMark, r.show = Show::Text, r.store = Store::Held;
            r.special = Special::BottomMark;
            return r;
        }(),
        [] {
            // Same pattern as the bottom mark row, for BumpPresent in pin mode 6.
            PartShapeRow r;
            r.name = "PTPFPALGforBump", r.setter = "PriSetBumpPresent", r.field = &R::BumpPresent;
            r.need = Req, r.when = PinBump, r.code = Finding::ShapePinCheckBump, r.show = Show::Text, r.store = Store::Held;
            r.special = Special::Bump;
            return r;
        }(),
        With(Whole("PTPFPALG", "PriSetMarkPresent", &R::PTPFPALG, Req, Gate::Int, 0, 1, Finding::ShapePinCheckMark, Show::Long, PinMark),
             Store::Cut16),
        With(Whole("PTPFPCGA", "PriSeCCGACheck", &R::PTPFPCGA, Req, Gate::Int, 0, 1, Finding::ShapePinCheckCcga, Show::Short, PinCcga),
             Store::Cut16),
        With(Whole("PTPCOC", "PriSetCopla", &R::PTPCOC, Opt, Gate::Int, 0, 1, Finding::ShapeDoCoplanarity, Show::Long), Store::Cut16),
        // Flux.
        Whole("PENFCFD", "PriSetDoFlux", &R::PENFCFD, Opt, Gate::Short, 0, 1, Finding::ShapeDoFlux, Show::Short),
        Real("PENFCDT", "PriSetDwellTime", &R::PENFCDT, Opt, 0.0, 5.0, Finding::ShapeFluxDwellTime, 2, FluxOn),
        Real("PENFCSCH", "PriSetSlowDippingHeight", &R::PENFCSCH, Opt, 0.0, 5.0, Finding::ShapeSlowDippingHeight, 1, FluxOn),
        Real("PENFCSDDS", "PriSetSlowDippingDownSpeed", &R::PENFCSDDS, Opt, 0.1, 10.0, Finding::ShapeSlowDippingDownSpeed, 1, FluxOn),
        Real("PENFCSDUS", "PriSetSlowDippingUpSpeed", &R::PENFCSDUS, Opt, 0.1, 10.0, Finding::ShapeSlowDippingUpSpeed, 1, FluxOn),
        Kept("PENFCDD", "PriSetDipDepth", &R::PENFCDD, Group::Main),
        Shown(With(Real("SqueegeeHeight", "PriSetSqueegeeHeight", &R::SqueegeeHeight, Opt, 30.0, 1275.0, Finding::ShapeSqueegeeHeight, 3,
                        FluxOn),
                   Store::Times1000),
              Show::Thousandth, 3),
        Real("PENFCDTW36", "PriSetDwellTimeW36", &R::PENFCDTW36, Opt, 0.0, 5.0, Finding::ShapeFluxDwellTime, 2, FluxOn),
        Real("PENFCSCHW36", "PriSetSlowDippingHeightW36", &R::PENFCSCHW36, Opt, 0.2, 2.5, Finding::ShapeSlowDippingHeight, 1, FluxOn),
        Real("PENFCSDDSW36", "PriSetSlowDippingDownSpeedW36", &R::PENFCSDDSW36, Opt, 0.1, 10.0, Finding::ShapeSlowDippingDownSpeed, 1, FluxOn),
        Real("PENFCSDUSW36", "PriSetSlowDippingUpSpeedW36", &R::PENFCSDUSW36, Opt, 0.1, 10.0, Finding::ShapeSlowDippingUpSpeed, 1, FluxOn),
        Real("PENFCDDW36", "PriSetDipDepthW36", &R::PENFCDDW36, Opt, -1.0, 0.0, Finding::ShapeDipDepthW36, 3, FluxOn),
        Shown(With(Real("SqueegeeHeightW36", "PriSetSqueegeeHeightW36", &R::SqueegeeHeightW36, Opt, 30.0, 1275.0,
                        Finding::ShapeSqueegeeHeight, 3, FluxOn),
                   Store::Times1000),
              Show::Thousandth, 3),
        Shown(Whole("SlowDippingHeightMode", "PriSetSlowDippingHeightMode", &R::SlowDippingHeightMode, Opt,
                    Gate::Short, 0, 1, Finding::ShapeSlowDippingHeightMode, Show::Decimals, FluxOn),
              Show::Decimals, 1),
        Real("SlowDippingDownHeight", "PriSetSlowDippingDownHeight", &R::SlowDippingDownHeight, Opt, 0.0, 5.0, Finding::ShapeW36DippingDownHeight,
             1, FluxOn),
        Real("SlowDippingUpHeight", "PriSetSlowDippingUpHeight", &R::SlowDippingUpHeight, Opt, 0.0, 5.0, Finding::ShapeW36DippingUpHeight, 1,
             FluxOn),
        Shown(Whole("SlowDippingHeightModeW36", "PriSetSlowDippingHeightModeW36", &R::SlowDippingHeightModeW36, Opt,
                    Gate::Short, 0, 1, Finding::ShapeSlowDippingHeightMode, Show::Decimals, FluxOn),
              Show::Decimals, 1),
        Real("SlowDippingDownHeightW36", "PriSetSlowDippingDownHeightW36", &R::SlowDippingDownHeightW36, Opt, 0.2,
             2.5, Finding::ShapeW36DippingDownHeight, 1, FluxOn),
        Real("SlowDippingUpHeightW36", "PriSetSlowDippingUpHeightW36", &R::SlowDippingUpHeightW36, Opt, 0.2, 2.5,
             Finding::ShapeW36DippingUpHeight, 1, FluxOn),
        Whole("IsPushSequence", "PriSetIsPushSeq", &R::IsPushSequence, Opt, Gate::Short, 0, 1, Finding::ShapeIsPushSequence, Show::Long),
        Whole("DoPickupFdrChk", "PriSetDoPickupFeederCheck", &R::DoPickupFdrChk, Opt, Gate::Int, 0, 1, Finding::ShapePickupFeederCheck,
              Show::Long),
        Whole("Protrusion", "PriSetProtrusionCtrl", &R::Protrusion, Opt, Gate::Short, 0, 1, Finding::ShapeProtrusion, Show::Short),
        // 2D code.
        Whole("CheckType", "PriSetCheckType", &R::CheckType, Opt, Gate::Short, 0, 1, Finding::Shape2dCodeCheckType, Show::Short),
        Whole("2DType", "PriSet2DType", &R::Type2D, Opt, Gate::Short, 0, 1, Finding::Shape2dCodeType, Show::Short),
        Whole("Side", "PriSetSide", &R::Side, Opt, Gate::Short, 0, 1, Finding::Shape2dCodeSide, Show::Short),
        Shown(Real("2DUpperLeftX", "PriSet2DUpperLeftX", &R::UpperLeftX2D, Opt, -90.0, 90.0, Finding::Shape2dCodeUpperLeftX, 0),
              Show::TruncShort),
        Shown(Real("2DUpperLeftY", "PriSet2DUpperLeftY", &R::UpperLeftY2D, Opt, -90.0, 90.0, Finding::Shape2dCodeUpperLeftY, 0),
              Show::TruncShort),
        Shown(Real("2DLowerRightX", "PriSet2DLowerRightX", &R::LowerRightX2D, Opt, -90.0, 90.0, Finding::Shape2dCodeLowerRightX, 0),
              Show::TruncShort),
        Shown(Real("2DLowerRightY", "PriSet2DLowerRightY", &R::LowerRightY2D, Opt, -90.0, 90.0, Finding::Shape2dCodeLowerRightY, 0),
              Show::TruncShort),
        Shown(Real("MarkCameraShutterSpeed", "PriSetMarkCameraShutterSpeed", &R::MarkCameraShutterSpeed, Opt, 0.0,
                   1000.0, Finding::Shape2dCodeShutterSpeed, 0),
              Show::TruncShort),
        Whole("MarkCameraLightingColor", "PriSetMarkCameraLightingColor", &R::MarkCameraLightingColor, Opt,
              Gate::Short, 1, 2, Finding::Shape2dCodeLightingColor, Show::Short),
        Whole("MarkCameraLightingPattern", "PriSetMarkCameraLightingPattern", &R::MarkCameraLightingPattern, Opt,
              Gate::Short, 0, 3, Finding::Shape2dCodeLightingPattern, Show::Short),
        // Pressure control and vacuum break.
        Whole("LHeadPressureControl", "PriSetLHeadPressureControl", &R::LHeadPressureControl, Opt, Gate::Short, 0, 2,
              Finding::ShapeLHeadPressureControl, Show::Long),
        Whole("PickPressureAccuracy", "PriSetPickPressureAccuracy", &R::PickPressureAccuracy, Opt, Gate::Short, 0, 2,
              Finding::ShapePickPressureAccuracy, Show::Long),
        Whole("PlacePressureAccuracy", "PriSetPlacePressureAccuracy", &R::PlacePressureAccuracy, Opt, Gate::Short, 0,
              2, Finding::ShapePlacePressureAccuracy, Show::Long),
        Labelled(Whole("VacuumBreakPressureControl", "PriSetVacuumBreakPressureControl",
                       &R::VacuumBreakPressureControl, Opt, Gate::Short, 0, 2, Finding::ShapeVacuumBreakControl, Show::Short),
                 "Vacuum Break Pressure Control"),
        Labelled(Whole("VacuumBreakPressureMode", "PriSetVacuumBreakPressureMode", &R::VacuumBreakPressureMode, Opt,
                       Gate::Short, 0, 2, Finding::ShapeVacuumBreakMode, Show::Short),
                 "Vacuum Break Pressure Mode"),
        Labelled(Real("VacuumBreakOffTimer", "PriSetVacuumBreakOffTimer", &R::VacuumBreakOffTimer, Opt, 0.0, 20.0,
                      Finding::ShapeVacuumBreakOffTimer, 3),
                 "Vacuum Break OFF Timer"),
        Labelled(Real("VacuumBreakOffHeight", "PriSetVacuumBreakOffHeight", &R::VacuumBreakOffHeight, Opt, 0.0, 30.0,
                      Finding::ShapeVacuumBreakOffHeight, 3),
                 "Vacuum Break OFF Height"),
        Whole("DoPinTranscriptionSeq", "PriSetDoPinTransSeq", &R::DoPinTranscriptionSeq, Opt, Gate::Short, 0, 1,
              Finding::ShapeDoPinTransfer, Show::Long),
        // TVR, judged after the MarkInfo records.
        Tvr(Whole("TvrPickUpUsing", "PriSetTvrPickUpUsing", &R::TvrPickUpUsing, Opt, Gate::Short, 0, 1, Finding::ShapeTvrPickUp,
                  Show::Short)),
        Tvr(Whole("TvrSkipMarkCheck", "PriSetTvrSkipMarkCheck", &R::TvrSkipMarkCheck, Opt, Gate::Short, 0, 1, Finding::ShapeTvrSkipMarkCheck,
                  Show::Short)),
        Tvr(Whole("TvrPlaceUsing", "PriSetTvrPlaceUsing", &R::TvrPlaceUsing, Opt, Gate::Short, 0, 1, Finding::ShapeTvrPlace,
                  Show::Short)),
        Tvr(Real("TvrRecogPosX", "PriSetTvrRecogPosX", &R::TvrRecogPosX, Opt, -90.0, 90.0, Finding::ShapeTvrRecognitionX, 0)),
        Tvr(Real("TvrRecogPosY", "PriSetTvrRecogPosY", &R::TvrRecogPosY, Opt, -90.0, 90.0, Finding::ShapeTvrRecognitionY, 0)),
        Tvr(Real("TvrShutterSpeed", "PriSetTvrShutterSpeed", &R::TvrShutterSpeed, Opt, 0.0, 130.0, Finding::ShapeTvrShutterSpeed, 0)),
        Tvr(Whole("TvrLightingColor", "PriSetTvrLightingColor", &R::TvrLightingColor, Opt, Gate::Short, 1, 2, Finding::ShapeTvrLightingColor,
                  Show::Short)),
        Tvr(Whole("TvrLightingPattern", "PriSetTvrLightingPattern", &R::TvrLightingPattern, Opt, Gate::Short, 0, 3,
                  Finding::ShapeTvrLightingPattern, Show::Short)),
        Tvr(Whole("TvrChkDir", "PriSetTvrChkDir", &R::TvrChkDir, Opt, Gate::Short, 0, 1, Finding::ShapeCheckDirection, Show::Short)),
        Tvr(Whole("TvrUseDirErrorParts", "PriSetTvrUseDirErrorParts", &R::TvrUseDirErrorParts, Opt, Gate::Short, 0, 1,
                  Finding::ShapeDirectionErrorParts, Show::Short)),
        Tvr(Real("TvrChkDirShutterSpeed", "PriSetTvrChkDirShutterSpeed", &R::TvrChkDirShutterSpeed, Opt, 0.0, 130.0,
                 Finding::ShapeDirectionShutterSpeed, 0)),
        Tvr(Whole("TvrChkDirLightingColor", "PriSetTvrChkDirLightingColor", &R::TvrChkDirLightingColor, Opt,
                  Gate::Short, 1, 2, Finding::ShapeDirectionLightingColor, Show::Short)),
        Tvr(Whole("TvrChkDirLightingPattern", "PriSetTvrChkDirLightingPattern", &R::TvrChkDirLightingPattern, Opt,
                  Gate::Short, 0, 3, Finding::ShapeDirectionLightingPattern, Show::Short)),
        Tvr(Real("TvrChkDirPosX", "PriSetTvrChkDirPosX", &R::TvrChkDirPosX, Opt, -90.0, 90.0, Finding::ShapeDirectionPositionX, 0)),
        Tvr(Real("TvrChkDirPosY", "PriSetTvrChkDirPosY", &R::TvrChkDirPosY, Opt, -90.0, 90.0, Finding::ShapeDirectionPositionY, 0)),
        // Last of the check.
        [] {
            // The Tail group marks the one row judged after all others.
            PartShapeRow r = Real("PickupWaitTime", "PriSetPickupWaitTime", &R::PickupWaitTime, Opt, 0.0, 20.0,
                                  Finding::ShapePickupWaitTime, 1);
            r.group = Group::Tail;
            return r;
        }(),
        // Stored, never judged.
        Kept("DoPrerotationForCustomNozzle", "PriSetPreRotationForCustomNozzle", &R::DoPrerotationForCustomNozzle),
        [] {
            // Stored through Cut16 like a flag, but given its own special kind, a finding code and
            // a long display, unlike the other kept rows.
            PartShapeRow r = With(Kept("PickupPositionRecognition", "PriSetPickupPositionRecognition",
                                       &R::PickupPositionRecognition),
                                  Store::Cut16);
            r.special = Special::PickupRecognition, r.code = Finding::ShapePickupRecognition, r.show = Show::Long;
            return r;
        }(),
        Kept("DoPlacePrecisionPriority", "PriSetDoPlacePrecisionPriority", &R::DoPlacePrecisionPriority),
        Kept("PnlStpPosCorrection", "PriSetPnlStpPosCorrection", &R::PnlStpPosCorrection),
        Kept("RescueWhenRecoveryUp", "PriSetReliefRecoveryupSetting", &R::RescueWhenRecoveryUp),
        Kept("DoDippingCheck", "PriSetDoDippingCheck", &R::DoDippingCheck),
        Kept("UseShuttle", "PriSetUseShuttle", &R::UseShuttle),
        Kept("DoFlipSide", "PriSetDoFlipSide", &R::DoFlipSide),
        Kept("VisionProcessPattern", "PriSetVisionProcessPattern", &R::VisionProcessPattern),
        Kept("TopViewLightingColor", "PriSetTopViewLightingColor", &R::TopViewLightingColor),
        Kept("TopViewLightingPattern", "PriSetTopViewLightingPattern", &R::TopViewLightingPattern),
        Kept("2DDoCheck", "PriSetPriSetDoCheck", &R::DoCheck2D),
        Kept("TvrScanAreaX", "PriSetTvrScanAreaX", &R::TvrScanAreaX),
        Kept("TvrScanAreaY", "PriSetTvrScanAreaY", &R::TvrScanAreaY),
        Kept("TvrChkDirScanAreaX", "PriSetTvrChkDirScanAreaX", &R::TvrChkDirScanAreaX),
        Kept("TvrChkDirScanAreaY", "PriSetTvrChkDirScanAreaY", &R::TvrChkDirScanAreaY),
        Special1("MultiCameraInfo", "PriSetMultiCameraInfo", Special::CameraMask),
        Special1("CoplanarityEditor", "PriSetCoplanarityEditor", Special::CoplaEditor),
        Special1("CheckPlacingMark", "PriSetPlaceDeviateInformation", Special::PlaceMarkList),
        Special1("MarkInfo", "PriSetProcMarkDt", Special::MarkInfoList),
    };
    // Built once by PartShapeRows; the indexes of this list are the numbers PartShapeRowIndex
    // returns.
    return rows;
}

// Decimals follow the display: 2 for Show::Decimals and 0 for every other display.
PlaceMarkRow MarkRow(const char* name, const char* setter, ShapeField<PlaceMarkEntry> f, Need need, Gate gate,
                     double min, double max, Finding::Code code, Show show)
{
    PlaceMarkRow r;
    r.name = name, r.setter = setter, r.field = f, r.need = need, r.gate = gate, r.min = min, r.max = max;
    r.code = code, r.show = show, r.decimals = show == Show::Decimals ? 2 : 0;
    return r;
}

}  // namespace

// Built on first call as a function-local static, so the reference stays valid for the program's
// life and every caller sees the same rows.
const std::vector<PartShapeRow>& PartShapeRows()
{
    static const std::vector<PartShapeRow> rows = MakeRows();
    return rows;
}

const std::vector<PartShapeRow>& MarkInfoRows()
{
    // The field is the record's slot 0; the unit moves to slot i.
    static const std::vector<PartShapeRow> rows = [] {
        // Real needs a member pointer, so a null one is passed here and then replaced below.
        PartShapeRow x = Real("MarkPosX", "PriSetMarkPosX", nullptr, Opt, -200.0, 200.0, Finding::ShapeMarkInfoX, 2);
        PartShapeRow y = Real("MarkPosY", "PriSetMarkPosY", nullptr, Opt, -200.0, 200.0, Finding::ShapeMarkInfoY, 2);
        PartShapeRow n;
        // The name limit of 30 leaves room for the terminating zero in the 32-byte MarkName slots.
        n.name = "MarkName", n.setter = "PriSetMarkName", n.need = Opt, n.gate = Gate::Length, n.min = 0, n.max = 30;
        n.code = Finding::ShapeMarkInfoName, n.show = Show::Text, n.store = Store::Held, n.special = Special::MarkName;
        // With monostate the helpers read 0.0 and write nothing for these rows, so no slot of
        // MarkPosX or MarkPosY is touched through them.
        x.field = std::monostate{};
        y.field = std::monostate{};
        // The order is X, then Y, then name.
        return std::vector<PartShapeRow>{x, y, n};
    }();
    return rows;
}

// The rows address fields of one PlaceMarkEntry through member pointers, so the same helpers can
// read, store and judge any entry of the table.
const std::vector<PlaceMarkRow>& PlaceMarkRows()
{
    using E = PlaceMarkEntry;
    static const std::vector<PlaceMarkRow> rows = {
        MarkRow("MarkColor", "PriSetMarkColor", &E::MarkColor, Req, Gate::Short, 0, 1, Finding::MarkSkipColor, Show::Long),
        MarkRow("MarkReadLevel", "PriSetCCDReadLevel", &E::MarkReadLevel, Req, Gate::UShort, 0, 255, Finding::MarkSkipReadLevel,
                Show::Long),
        MarkRow("MarkScanArea", "PriSetMarkScanArea", &E::MarkScanArea, Req, Gate::Double, 0.0, 12.5, Finding::MarkSkipScanArea,
                Show::Decimals),
        MarkRow("GMKSIZX", "PriSetMarkLength", &E::GMKSIZX, Req, Gate::Double, 0.0, 10.0, Finding::MarkSkipLength, Show::Decimals),
        MarkRow("GMKSIZY", "PriSetMarkWidth", &E::GMKSIZY, Req, Gate::Double, 0.0, 10.0, Finding::MarkSkipWidth, Show::Decimals),
        MarkRow("MarkShutterSpeed", "PriSetMarkShutterSpeed", &E::MarkShutterSpeed, Opt, Gate::UInt, 0, 102, Finding::MarkShutterSpeed,
                Show::Long),
        MarkRow("MarkLightingColor", "PriSetLightingColor", &E::MarkLightingColor, Opt, Gate::UInt, 1, 2, Finding::MarkColor,
                Show::Long),
        MarkRow("MarkLightingPattern", "PriSetLightingPattern", &E::MarkLightingPattern, Opt, Gate::UInt, 0, 3,
                Finding::MarkPattern, Show::Long),
    };
    return rows;
}

namespace {

// The sections with each item's rule looked up once.
std::vector<ShapeSection> WithRows(std::vector<ShapeSection> sections)
{
    for (ShapeSection& s : sections)
        for (ShapeSectionItem& item : s.items) item.row = PartShapeRowIndex(item.name);
    return sections;
}

}  // namespace

// Built once on first call; resolving the item names also builds the row table and its index on
// the way.
const std::vector<ShapeSection>& PartShapeSections()
{
    static const std::vector<ShapeSection> sections = WithRows({
        {"INFORMATION.BODY", "PriSetInfoBody", 32, 1, Finding::ShapeNoInformationSection,
         {{1, "PTPSZBX"}, {2, "PTPSZBY"}, {3, "PTPMNH"}, {4, "PTPFPBC"}, {5, "PTPTLBX"}, {6, "PTPTLBY"},
          {7, "PARTHEIGHTTOL"}, {8, "Protrusion"}}},
        {"INFORMATION.LEAD", "PriSetInfoLead", 32, 0, Finding::NoCode, {{1, "PTPVIPL"}}},
        {"PROCESS.BODY", "PriSetProcBody", 32, 1, Finding::ShapeNoBodySection, {{1, "PTPSZAPL"}, {2, "PTPVIMZTX"}, {3, "PTPVIMZTY"}}},
        {"PROCESS.LEAD", "PriSetProcLead", 32, 0, Finding::NoCode, {{1, "PTPTLCL"}, {2, "PTPVILCA"}}},
        {"PROCESS.PROCESS", "PriSetProcProc", 16, 1, Finding::ShapeNoProcessSection,
         {{1, "PTPCRAPO"}, {2, "PTPCRPUX"}, {3, "PTPCRPUY"}, {4, "PTPCRPUZ"}, {5, "PENCRPLZ"}, {6, "PTPCRPRT"},
          {7, "PENCROP"}, {8, "PTPCRPLC"}, {9, "AUTOHEIGHTCHK"}, {10, "PickupPositionRecognition"}, {11, "PTPTLPX"},
          {12, "PTPTLPY"}, {13, "PTPTLPQ"}, {14, "PickPressure"}, {15, "PENCRPLF"}, {16, "PTPCRRPT"},
          {17, "PTPCRRCV"}, {18, "PTPCRRCVMD"}, {19, "PTPCRPCK"}, {20, "PENSPD1"}, {21, "TRANSSPEEDZ"},
          {22, "TRANSSPEEDQ"},
          // Room for the 27 characters the name rule keeps: a longer name is
          // refused, never cut into another nozzle's name.
          {28, "PENNZN", 28},
          {23, "PENNMI"}, {24, "PENNMA"}, {25, "WRNzlMinSize"}, {26, "WRNzlMaxSize"}, {27, "WRNzlEnable"},
          {29, "LoadCheck"}, {30, "PENFCSPN"}, {31, "PENCRSLZ"}, {32, "IndexingPriority"}, {33, "PCCTRPOZ"},
          {34, "PTPTRMSP"}, {35, "PTPTRSSP"}, {36, "PTPCRDCT"}, {37, "PTPCRCLW"}, {38, "PTPCRCLM"}, {39, "PTPCRGRP"},
          {40, "PTPPMS"}, {41, "PTPCRPTP"}, {42, "PTPCRCLH"}, {43, "PENCRPLX"}, {44, "PENCRPLY"}, {45, "PPENCRPPQ"},
          {46, "PlacementWaitTime"}, {47, "StackPlacingDownSpd"}, {48, "StackPlacingUpSpd"}, {49, "DoScrub"},
          {50, "ScrubTimes"}, {51, "ScrubRange"}, {52, "ScrubDelay"}, {53, "DoPrerotationForCustomNozzle"},
          {54, "DoPlacePrecisionPriority"}, {55, "PnlStpPosCorrection"}, {56, "PickupNzlProtrusionChk"},
          {57, "IsPushSequence"}, {58, "DoPickupFdrChk"}, {59, "DoPlaceFineQ"}, {60, "RescueWhenRecoveryUp"},
          {61, "CheckPlacingDeviations"}, {62, "CheckPlacingMark", 500}, {63, "LHeadPressureControl"},
          {64, "PickPressureAccuracy"}, {65, "PlacePressureAccuracy"}, {66, "PickupWaitTime"}, {67, "SoftPickMode"},
          {68, "SoftPickDownSpeed"}, {69, "SoftPickDownHeight"}, {70, "SoftPickUpSpeed"}, {71, "SoftPickUpHeight"},
          {72, "SoftPlaceMode"}, {73, "SoftPlaceDownSpeed"}, {74, "SoftPlaceDownHeight"}, {75, "SoftPlaceUpSpeed"},
          {76, "SoftPlaceUpHeight"}, {77, "VacuumBreakPressureControl", 0, false, true},
          {78, "VacuumBreakPressureMode", 0, false, true}, {79, "VacuumBreakOffTimer", 0, false, true},
          {80, "VacuumBreakOffHeight", 0, false, true}, {81, "DoPinTranscriptionSeq"}, {82, "TRANSSPEEDTYP"}}},
        {"PROCESS.VISION", "PriSetProcVision", 512, 1, Finding::ShapeNoVisionSection,
         {{1, "PTPVICVT"}, {2, "PENVILIT"}, {3, "PTPVINOX"}, {4, "PTPVINOY"}, {5, "PTPVIVHO"},
          {6, "MultiCameraInfo", 513}, {7, "SideLightAcquirePattern"}}},
        {"PROCESS.PINCHECK", "PriSetProcPinchk", 32, 0, Finding::NoCode,
         {{1, "PTPVIFPC"}, {2, "PTPVIFPL"}, {3, "PTPFPX1"}, {4, "PTPFPY1"}, {5, "PTPFPX2"}, {6, "PTPFPY2"},
          {7, "PTPFPALGforBtmMark"}, {8, "PTPFPALGforBump"}, {9, "PTPFPALG"}, {10, "PTPFPCGA"}}},
        {"PROCESS.COPLANARITY", "PriSetProcCoplaDt", 1024, 0, Finding::NoCode,
         {{1, "PTPCOC"}, {2, "PTPCOBMP", 0, true}, {3, "PTPCOCOT", 0, true}, {4, "PTPCOLIT", 0, true},
          {5, "PTPCOYOF", 0, true}, {6, "PTPCOYSH", 0, true}, {7, "PTPCOSMP", 0, true}, {8, "PTPCOCHT", 0, true},
          {9, "LaserPower", 0, true}, {10, "DarkLevel", 0, true}, {11, "CoplanarityEditor"}}},
        {"PROCESS.FLUX", "PriSetProcFluxDt", 32, 0, Finding::NoCode,
         {{1, "PENFCFD"}, {2, "PENFCDT"}, {3, "PENFCSCH"}, {4, "PENFCSDDS"}, {5, "PENFCSDUS"}, {6, "SqueegeeHeight"},
          {7, "DoDippingCheck"}, {8, "PENFCDD"}, {9, "PENFCDTW36"}, {10, "PENFCSCHW36"}, {11, "PENFCSDDSW36"},
          {12, "PENFCSDUSW36"}, {13, "SqueegeeHeightW36"}, {14, "PENFCDDW36"}, {15, "SlowDippingHeightMode"},
          {16, "SlowDippingDownHeight"}, {17, "SlowDippingUpHeight"}, {18, "SlowDippingHeightModeW36"},
          {19, "SlowDippingDownHeightW36"}, {20, "SlowDippingUpHeightW36"}}},
        {"PROCESS.MARK", "PriSetProcMarkDt", 250, 0, Finding::NoCode, {{1, "MarkInfo"}}},
        {"PROCESS.Die", "PriSetProcDieDt", 32, 0, Finding::NoCode,
         {{1, "UseShuttle"}, {2, "DoFlipSide"}, {5, "VisionProcessPattern"}, {6, "TopViewLightingColor"},
          {7, "TopViewLightingPattern"}}},
        {"PROCESS.2DCODECHK", "PriSetProc2DCodeCheckDt", 32, 0, Finding::NoCode,
         {{1, "2DDoCheck"}, {2, "CheckType"}, {3, "2DType"}, {4, "Side"}, {5, "2DUpperLeftX"}, {6, "2DUpperLeftY"},
          {7, "2DLowerRightX"}, {8, "2DLowerRightY"}, {9, "MarkCameraShutterSpeed"}, {10, "MarkCameraLightingColor"},
          {11, "MarkCameraLightingPattern"}}},
        {"PROCESS.TVR", "PriSetProcTVRData", 32, 0, Finding::NoCode,
         {{1, "TvrPickUpUsing"}, {2, "TvrSkipMarkCheck"}, {3, "TvrPlaceUsing"}, {4, "TvrRecogPosX"},
          {5, "TvrRecogPosY"}, {6, "TvrScanAreaX"}, {7, "TvrScanAreaY"}, {8, "TvrShutterSpeed"},
          {9, "TvrLightingColor"}, {10, "TvrLightingPattern"}, {11, "TvrChkDir"}, {12, "TvrUseDirErrorParts"},
          {13, "TvrChkDirShutterSpeed"}, {14, "TvrChkDirLightingColor"}, {15, "TvrChkDirLightingPattern"},
          {16, "TvrChkDirPosX"}, {17, "TvrChkDirPosY"}, {18, "TvrChkDirScanAreaX"}, {19, "TvrChkDirScanAreaY"}}},
    });
    return sections;
}

// Returns the row's position in PartShapeRows, or -1 for a null or unknown name.
int PartShapeRowIndex(const char* name)
{
    // Keyed by the rows' own (static) names: a look-up copies nothing.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& rows = PartShapeRows();
        for (size_t i = 0; i < rows.size(); ++i) m.emplace(rows[i].name, static_cast<int>(i));
        return m;
    }();
    if (!name) return -1;
    auto it = index.find(std::string_view(name));
    return it == index.end() ? -1 : it->second;
}

// Thin wrappers, so the helpers below parse item text the same way as the rest of the unit.
int32_t ShapeTextToInt(const char* text) { return ItemTextToInt(text); }
double ShapeTextToDouble(const char* text) { return ItemTextToDouble(text); }

// ---- The interpreter's field access --------------------------------------------------------

template <class Rec>
double ShapeFieldValue(const ShapeRow<Rec>& row, const Rec& r)
{
    return std::visit(
        [&](auto f) -> double {
            if constexpr (std::is_same_v<decltype(f), std::monostate>)
                return 0.0;
            else
                return static_cast<double>(r.*f);
        },
        row.field);
}

// Writes a double into the row's field: doubles unchanged, integers cut toward zero through int64
// and then narrowed, so 3.9 gives 3 and 70000 into an int16 gives 4464. A row with no field writes
// nothing.
template <class Rec>
void ShapeFieldSet(const ShapeRow<Rec>& row, Rec& r, double value)
{
    std::visit(
        [&](auto f) {
            if constexpr (!std::is_same_v<decltype(f), std::monostate>) {
                using T = std::remove_reference_t<decltype(r.*f)>;
                if constexpr (std::is_same_v<T, double>)
                    r.*f = value;
                else
                    r.*f = static_cast<T>(static_cast<int64_t>(value));
            }
        },
        row.field);
}

// Turns the item's text into the field value according to the row's storage mode; rows with no
// field are left alone whatever the mode.
template <class Rec>
void ShapeFieldStore(const ShapeRow<Rec>& row, Rec& r, const char* text)
{
    std::visit(
        [&](auto f) {
            if constexpr (!std::is_same_v<decltype(f), std::monostate>) {
                using T = std::remove_reference_t<decltype(r.*f)>;
                switch (row.store) {
                // Zero ignores the text and Held writes nothing.
                case ShapeStore::Zero: r.*f = 0; return;
                case ShapeStore::Held: return;
                case ShapeStore::Times1000:
                    // Only double fields take this mode; on an integer field it returns without
                    // writing.
                    if constexpr (std::is_same_v<T, double>) r.*f = ShapeTextToDouble(text) * 1000.0;
                    return;
                case ShapeStore::RealTrunc:
                    r.*f = static_cast<T>(static_cast<int64_t>(std::trunc(ShapeTextToDouble(text))));
                    return;
                case ShapeStore::Cut16:
                    // The 32-bit number keeps its low 16 bits as a signed value before widening to
                    // the field, so "40000" is stored as -25536 and "70000" as 4464.
                    r.*f = static_cast<T>(static_cast<int16_t>(static_cast<uint32_t>(ShapeTextToInt(text))));
                    return;
                case ShapeStore::Plain:
                    if constexpr (std::is_same_v<T, double>)
                        r.*f = ShapeTextToDouble(text);
                    else  // integers keep the low bits of the 32-bit number
                        r.*f = static_cast<T>(static_cast<uint32_t>(ShapeTextToInt(text)));
                    return;
                }
            }
        },
        row.field);
}

// Returns the result that the range or list check writes; it starts at 0, and None and Length
// return 0 without any check.
template <class Rec>
int ShapeRowJudge(const ShapeRow<Rec>& row, const Rec& r)
{
    const double v = ShapeFieldValue(row, r);
    // Mode 3 replaces mode 0 only for openLow rows, which here are the body length and width.
    const int mode = row.openLow ? 3 : 0;
    int result = 0;
    switch (row.gate) {
    case ShapeGate::None:
    case ShapeGate::Length: break;
    case ShapeGate::Short:
        // The value loses its fraction through int64 before the int16 cast, and min and max are
        // cast to int16 too, so a short gate holds only ranges that fit 16 bits.
        BUnitProdProg::CheckRangeShort(static_cast<int16_t>(static_cast<int64_t>(v)), static_cast<int16_t>(row.min),
                                       static_cast<int16_t>(row.max), mode, &result);
        break;
    case ShapeGate::UShort:
        BUnitProdProg::CheckRangeUShort(static_cast<uint16_t>(static_cast<int64_t>(v)),
                                        static_cast<uint16_t>(row.min), static_cast<uint16_t>(row.max), mode, &result);
        break;
    case ShapeGate::Int:
        // The double converts straight to int32, which cuts toward zero.
        BUnitProdProg::CheckRangeInt(static_cast<int32_t>(v), static_cast<int32_t>(row.min),
                                     static_cast<int32_t>(row.max), mode, &result);
        break;
    case ShapeGate::UInt:
        BUnitProdProg::CheckRangeUInt(static_cast<uint32_t>(static_cast<int64_t>(v)), static_cast<uint32_t>(row.min),
                                      static_cast<uint32_t>(row.max), mode, &result);
        break;
    case ShapeGate::Double: BUnitProdProg::CheckRangeDouble(v, row.min, row.max, mode, &result); break;
    // Cut toward zero first, so 100.9 is judged as 100.
    case ShapeGate::TruncInt:
        BUnitProdProg::CheckRangeInt(static_cast<int32_t>(std::trunc(v)), static_cast<int32_t>(row.min),
                                     static_cast<int32_t>(row.max), mode, &result);
        break;
    // The list ignores min, max and openLow: only 0, 1 and 3 pass.
    case ShapeGate::List013: {
        static const int16_t list[] = {0, 1, 3};
        BUnitProdProg::CheckInShortList(static_cast<int16_t>(static_cast<int64_t>(v)), list, 3, &result);
        break;
    }
    }
    return result;
}

// The templates are defined in this source, so these instantiations for both record types are what
// other code links against.
template double ShapeFieldValue(const PartShapeRow&, const PartShapeRec&);
template void ShapeFieldSet(const PartShapeRow&, PartShapeRec&, double);
template void ShapeFieldStore(const PartShapeRow&, PartShapeRec&, const char*);
template int ShapeRowJudge(const PartShapeRow&, const PartShapeRec&);
template double ShapeFieldValue(const PlaceMarkRow&, const PlaceMarkEntry&);
template void ShapeFieldSet(const PlaceMarkRow&, PlaceMarkEntry&, double);
template void ShapeFieldStore(const PlaceMarkRow&, PlaceMarkEntry&, const char*);
template int ShapeRowJudge(const PlaceMarkRow&, const PlaceMarkEntry&);

// ---- Defaults ------------------------------------------------------------------------------

void ClearPartShapeRecToDefaults(PartShapeRec* r)
{
    // Every byte of the record is zeroed first, so arrays, counts and strings start empty and each
    // field not named below stays 0; unlike InitPartShapeRec, a null pointer is not checked.
    std::memset(r, 0, sizeof(*r));
    r->DoPrerotationForCustomNozzle = 1;
    // The three transport speeds start at 100, the top of their 1 to 100 range, so a cleared
    // record does not hold their out-of-range 0.
    r->PENSPD1 = r->TRANSSPEEDZ = r->TRANSSPEEDQ = 100;
    r->PTPTRMSP = 3;
    r->PTPTRSSP = 4;
    // Set to 6.7, the lower limit of the grip pressure range; left at 0 it would lie below 6.7.
    r->PTPCRGRP = 6.7;
    r->ScrubTimes = 35;
    r->ScrubRange = 5.0;
    r->ScrubDelay = 150;
    // The stack speeds start at 0.3, inside their 0.1 to 10 range.
    r->StackPlacingDownSpd = r->StackPlacingUpSpd = 0.3;
    r->DoDippingCheck = 1;
    r->PENFCDT = 0.2;
    r->PENFCSCH = 2.5;
    r->PENFCSDDS = r->PENFCSDUS = 0.3;
    // 30 is the smallest stored value the squeegee range allows.
    r->SqueegeeHeight = 30.0;
}

// Adds to the cleared defaults the values a fresh shape starts with; a null pointer is returned
// unchanged.
PartShapeRec* InitPartShapeRec(PartShapeRec* r)
{
    if (!r) return r;
    ClearPartShapeRecToDefaults(r);
    // The wide-range nozzle starts enabled.
    r->WRNzlEnable = 1;
    // The soft heights become 2.5, the top of their ranges; a cleared record holds 0, which lies
    // below their 0.3 and 0.4 lower limits.
    r->SoftPickDownSpeed = 10.0;
    r->SoftPickDownHeight = 2.5;
    r->SoftPickUpSpeed = 10.0;
    r->SoftPickUpHeight = 2.5;
    r->SoftPlaceDownHeight = 2.5;
    r->SoftPlaceUpHeight = 2.5;
    // The W36 dipping height 0.4 and its speeds of 10 sit inside 0.2 to 2.5 and 0.1 to 10;
    // SqueegeeHeightW36 takes the same stored 30 as SqueegeeHeight.
    r->PENFCSCHW36 = 0.4;
    r->PENFCSDDSW36 = r->PENFCSDUSW36 = 10.0;
    r->SqueegeeHeightW36 = 30.0;
    r->SlowDippingDownHeight = r->SlowDippingUpHeight = 2.5;
    // The W36 dipping heights start at 0.4, inside 0.2 to 2.5; the plain ones at 2.5, inside 0 to
    // 5.
    r->SlowDippingDownHeightW36 = r->SlowDippingUpHeightW36 = 0.4;
    r->Side = 1;
    // The lighting colour allows only 1 and 2, so the 0 of a cleared record would fail; a fresh
    // shape starts at 1.
    r->MarkCameraLightingColor = 1;
    return r;
}
