// A part against the nozzles of the module: the nozzle length its height
// asks for, claw and size rules of a named nozzle, the side-check kind, and
// whether any nest holds a nozzle that serves it.
#include <cmath>
#include <cstdio>
#include <string>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"

namespace {

// Millimetres to micrometres, truncated toward zero: 1.2345 gives 1234, and zero or negative gives
// 0.
uint32_t Micro(double mm) { return mm > 0 ? static_cast<uint32_t>(mm * 1000.0) : 0; }

// Formats one double; snprintf cuts the text to fit 48 bytes.
std::string Text(const char* format, double v)
{
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Codes 0 to 3 index the table; any other gives "Unknown".
const char* ToolTypeText(int code)
{
    static const char* const kTexts[] = {"None", "R7", "J6", "J73"};
    return code >= 0 && code <= 3 ? kTexts[code] : "Unknown";
}

// The larger of body + pin and body + allowance (the allowance only when positive).
uint32_t PartHeight(uint32_t body, uint32_t pin, uint32_t allowance)
{
    // E.g. body 5000, pin 1000 and allowance 2000 give 7000; with allowance 0 the result is 6000.
    const uint32_t withPin = body + pin, withAllowance = allowance > 0 ? body + allowance : 0;
    return withPin > withAllowance ? withPin : withAllowance;
}

}  // namespace

// Panel thickness less palette thickness, rounded by RoundToInt1000. The result is 0 with no
// board, an unreadable or zero-rounding palette, an unreadable panel, or a difference that isn't
// positive.
uint32_t CUnitCoreNestData::PriAllowance() const
{
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double panel = 0, palette = 0;
    ErrRec e;
    if (!board || !board->GetProgPaletteThickness(&palette, &e) || RoundToInt1000(palette) == 0) return 0;
    if (!board->GetProgPanelThickness(&panel, &e)) return 0;
    const int a = RoundToInt1000(panel - palette);
    return a > 0 ? static_cast<uint32_t>(a) : 0;
}

// Finds the nozzle length that a part of this height needs on the head type and writes it to
// *required; answers 1 when the part can be served, 0 when not. A named nozzle must have its type,
// socket type, length and chuck depth all read; if any read fails, the answer is 0 with no report
// and *required untouched. An unnamed nozzle acts as type 1 with socket type 0 and length 0.
int CUnitCoreNestData::PriGetNozzleLength(int16_t headType, int16_t partNum, const char* nozzle, uint32_t body,
                                          uint32_t pin, uint32_t allowance, uint32_t* required, ErrRec* rec)
{
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    const bool named = nozzle && nozzle[0];
    int nozzleType = 1, socketType = 0, length = 0, depth = 0;
    if (named) {
        ErrRec e;
        if (!spec || !spec->GetNozzleType(nozzle, &nozzleType, &e) || !spec->GetProgSocketType(nozzle, &socketType, &e) ||
            !spec->GetProgNozzleLength(nozzle, &length, &e) || !spec->GetProgChuckDepth(nozzle, &depth, &e)) {
            ChkTrace(nozzle);
            ChkTrace4Int("type, socket, length, depth", nozzleType, socketType, length, depth);
            return 0;
        }
    }
    const uint32_t h = PartHeight(body, pin, allowance);
    // Reports code with the part's shape name, which is empty when it can't be found, and the
    // nozzle name.
    auto report = [&](Finding::Code code) {
        char shape[64] = {};
        int16_t s = -1;
        ErrRec e;
        CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
        if (parts && parts->GetProgPartShapeIdx(partNum, &s, &e) && shapes) shapes->GetProgShapeName(s, shape, &e);
        PriReport(code, {shape, named ? nozzle : ""}, rec);
    };
    const uint32_t nozzleLength = static_cast<uint32_t>(length);
    switch (headType) {
    // Head 3: a named nozzle needs nothing. Otherwise a height up to 9500 needs 15500 and up to
    // 13000 needs 8500 (e.g. 12000 gives 8500); anything taller fails with 65535 and no report.
    case 3:
        if (named) {
            *required = 0;
            return 1;
        }
        if (h > 9500 && h <= 13000) *required = 8500;
        else if (h <= 9500) *required = 15500;
        else {
            ChkTrace3Int("W56:WrongPartsHeight", static_cast<int32_t>(body), static_cast<int32_t>(pin),
                         static_cast<int32_t>(allowance));
            *required = 65535;
            return 0;
        }
        return 1;
    case 20:
    case 25: *required = 0; return 1;
    // Only type 1 nozzles need 26000; a named nozzle with a nonzero different length is reported,
    // while length 0 is accepted.
    case 4:
    case 16:
        if (nozzleType != 1) {
            *required = 0;
            return 1;
        }
        *required = 26000;
        if (named && nozzleLength != 0 && nozzleLength != 26000) {
            report(Finding::NestW57Nickname);
            return 0;
        }
        return 1;
    // Parts over 25400 are reported and fail with the largest uint32_t. Otherwise 28000 is needed,
    // and a named nozzle with a nonzero different length is reported.
    case 6:
        if (h > 25400) {
            report(Finding::NestNozzleNoPickup);
            *required = 0xFFFFFFFFu;
            return 0;
        }
        *required = 28000;
        if (named && nozzleLength != 0 && nozzleLength != 28000) {
            report(Finding::NestNozzleNoPickup);
            return 0;
        }
        return 1;
    case 8:
    case 17:
        // Chuck sockets (1 or 2) test body plus pin, without allowance, against the range above
        // shortLimit up to limit. Outside it a mechanical-nozzle finding is raised, yet the answer
        // stays 1 and *required is not written.
        if (socketType == 1 || socketType == 2) {
            uint32_t limit = 0, shortLimit = 0;
            GetChuckPartHeightLimit(headType, nozzleLength, static_cast<uint32_t>(depth), &limit, &shortLimit);
            const uint32_t hp = body + pin;
            if (hp > shortLimit && hp <= limit) {
                *required = 0;
                return 1;
            }
            ChkTrace(hp > limit ? "Part Height" : "Part Height(ShortChuck)");
            if (hp > limit) ChkTrace("Chuck Length");
            char shape[64] = {};
            int16_t s = -1;
            ErrRec e;
            CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
            if (parts && parts->GetProgPartShapeIdx(partNum, &s, &e) && shapes) shapes->GetProgShapeName(s, shape, &e);
            const std::string nl = Text("%5.1f", length / 1000.0), cd = Text("%5.1f", depth / 1000.0);
            // The shown lower bound is shortLimit plus 10, since shortLimit itself is outside the
            // range: 5000 shows as 5.01.
            const std::string lo = Text("%5.2f", (shortLimit + 10) / 1000.0), hi = Text("%5.2f", limit / 1000.0);
            const std::string bh = Text("%5.2f", body / 1000.0), pl = Text("%5.2f", pin / 1000.0);
            PriReport(Finding::NestMechanicalNozzle,
                      {named ? nozzle : "", nl.c_str(), cd.c_str(), lo.c_str(), hi.c_str(), shape, bh.c_str(), pl.c_str()},
                      rec);
            return 1;
        }
        // Type 1 nozzles: a height up to 17400 needs 26000 and up to 25400 needs 18000; anything
        // taller fails with 65535. A named nozzle whose nonzero length differs from that is
        // reported.
        if (nozzleType == 1) {
            if (h > 17400 && h <= 25400) *required = 18000;
            else if (h <= 17400) *required = 26000;
            else {
                ChkTrace("W53:WrongPartsHeight");
                *required = 65535;
                return 0;
            }
            if (named && nozzleLength != 0 && nozzleLength != *required) {
                report(Finding::NestNicknamePickup);
                return 0;
            }
            return 1;
        }
        // Other nozzle types need nozzle length plus height within 43400. E.g. length 26000 and
        // height 20000 make 46000, so *required becomes 23400 and the part is reported.
        if (nozzleLength + h <= 43400) {
            *required = 0;
            return 1;
        }
        *required = 43400 - h;
        ChkTrace("W53:Nzl Length Over");
        ChkTrace("W53:26.0+25.4<Length");
        report(Finding::NestNicknamePickup);
        return 0;
    // Any other head type needs nothing.
    default: *required = 0; return 1;
    }
}

// Required length for a part with no named nozzle; answers 0 when required is null or the part's
// shape can't be found. An unreadable height or pin length is traced and counts as 0.
int CUnitCoreNestData::CheckPartHeightByNozzle(int16_t headType, int16_t partNum, uint32_t* required, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    if (!required) return 0;
    int16_t shape = -1;
    double body = 0, pin = 0;
    ErrRec e;
    if (!parts || !shapes || !parts->GetProgPartShapeIdx(partNum, &shape, &e)) return 0;
    if (!shapes->GetProgHeight(shape, &body, &e)) ChkTrace("Err:GetProgHeight");
    if (!shapes->GetProgPinLength(shape, &pin, &e)) ChkTrace("Err:GetProgPinLength");
    return PriGetNozzleLength(headType, partNum, "", Micro(body), Micro(pin), PriAllowance(), required, rec);
}

// Claw nozzles are checked on head 6 only; other heads pass with a trace. Unreadable claw heights
// answer 0 without a report.
int CUnitCoreNestData::PriCheckClawHeight(int16_t headType, int16_t partNum, int16_t shape, const char* nozzle,
                                          uint32_t body, uint32_t pin, uint32_t allowance, ErrRec* rec)
{
    if (headType != 6) {
        ChkTrace("!!!NotSupportClawHead");
        return 1;
    }
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int claw1 = 0, claw2 = 0;
    double pickup = 0;
    ErrRec e;
    if (!spec || !shapes || !spec->GetProgClaw1Height(nozzle, &claw1, &e) || !spec->GetProgClaw2Height(nozzle, &claw2, &e)) {
        ChkTrace("!!!PriCheckClawHeight GetProgClawHeight");
        return 0;
    }
    shapes->GetProgActualPickupBodyHeight(shape, &pickup, &e);
    int64_t p = RoundToInt1000(pickup);
    // The pickup height falls back to the body height when it rounds to 0 or exceeds the body.
    if (p == 0 || p > static_cast<int64_t>(body)) p = body;
    const int64_t claw = claw1 > claw2 ? claw1 : claw2;
    // Allowance counts only when it is larger than the pin length; a reach over 31800 lowers the
    // limit from 50000 to 43700.
    const int64_t reach = (allowance > 0 && allowance > pin) ? body + allowance : body + pin;
    const int64_t limit = reach > 31800 ? 81800 - 38100 : 81800 - 31800;
    (void)partNum;
    // E.g. body 10000, pin 2000, pickup 10000, claw 30000: 42000 stays within 50000, and the body
    // left below the claw is negative, so the part passes.
    if (p + claw + pin > limit || static_cast<int64_t>(body) - p - claw > 7000) {
        char name[64] = {};
        shapes->GetProgShapeName(shape, name, &e);
        PriReport(Finding::NestNozzleNoPickup, {name, nozzle}, rec);
        return 0;
    }
    return 1;
}

// Large non-type-1 nozzles on heads 4 and 16 or 8 and 17 limit part thickness (body plus pin).
// Answers 0 after a report on failure, and 1 otherwise, including for an unnamed nozzle or any
// spec read that fails.
int CUnitCoreNestData::PriCheckPartSize(int16_t headType, int16_t partNum, const char* nozzle, uint32_t body,
                                        uint32_t pin, ErrRec* rec)
{
    if (!nozzle || !nozzle[0]) return 1;
    const bool small = headType == 4 || headType == 16, large = headType == 8 || headType == 17;
    if (!small && !large) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int nozzleType = 0, socketType = 0;
    double d = 0, x = 0, y = 0;
    ErrRec e;
    if (!spec || !spec->GetNozzleType(nozzle, &nozzleType, &e)) {
        ChkTrace("!! PriCheckPartSize1");
        return 1;
    }
    if (nozzleType == 1) {
        ChkTrace("!! PriCheckPartSize2");
        return 1;
    }
    if (!spec->GetProgSocketType(nozzle, &socketType, &e)) {
        ChkTrace("!! PriCheckPartSize3");
        return 1;
    }
    if (!spec->GetProgNzlDiameter(nozzle, &d, &x, &y, &e)) {
        ChkTrace("!! PriCheckPartSize4");
        return 1;
    }
    const bool chuck = socketType == 1 || socketType == 2;
    const uint32_t h = body + pin;
    Finding::Code code = Finding::NoCode;
    if (small) {
        // Heads 4 and 16 allow a rounded diagonal up to 52000. Past it, parts over 22000 (chuck
        // sockets) or 6500 (other sockets) are reported.
        if (RoundToInt1000(std::sqrt(x * x + y * y)) <= 52000) return 1;
        ChkTrace("!! W57:BigCustomNozzle");
        if (h <= (chuck ? 22000u : 6500u)) return 1;
        code = Finding::NestPartThickness;
    } else {
        // Heads 8 and 17 allow a rounded x and y up to 36000 each. Past that, parts over 21500
        // (chuck sockets) or 6000 (other sockets) are reported.
        if (RoundToInt1000(x) <= 36000 && RoundToInt1000(y) <= 36000) return 1;
        ChkTrace("!! W53:BigCustomNozzle");
        if (h <= (chuck ? 21500u : 6000u)) {
            ChkTrace(chuck ? "W53:OK Chk" : "W53:OK Nzl");
            return 1;
        }
        code = Finding::NestPartThickness2;
    }
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    char name[64] = {};
    int16_t s = -1;
    if (parts && shapes && parts->GetProgPartShapeIdx(partNum, &s, &e)) shapes->GetProgShapeName(s, name, &e);
    const std::string bh = Text("%.2lf", body / 1000.0), pl = Text("%.2lf", pin / 1000.0);
    PriReport(code, {name, nozzle, bh.c_str(), pl.c_str()}, rec);
    return 0;
}

// Chooses the side-check kind a part needs; the missing-nozzle report maps kinds to 1 place check,
// 2 height check, 3 upside-down, 4 skew and 0 none. Answers 0, with *kind as it was, when kind is
// null or any part or shape flag can't be read.
int CUnitCoreNestData::PriGetSideCheckNozzleKind(int16_t headType, int toolTypeCode, int16_t sensorType,
                                                 int16_t partNum, int* kind, ErrRec* rec)
{
    if (!kind) {
        ChkTrace("!!peSideCheckNozzle: NULL");
        return 0;
    }
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t shape = -1;
    int32_t place = 0, height = 0, flux = 0, dipping = 0, skew = 0, upside = 0;
    if (!parts || !shapes || !parts->GetProgPartShapeIdx(partNum, &shape, rec) ||
        !shapes->GetProgPlaceCheck(shape, &place, rec) || !shapes->GetProgPartHeightCheck(shape, &height, rec) ||
        !shapes->GetProgDoFlux(shape, &flux, rec) || !shapes->GetProgDoDippingCheck(shape, &dipping, rec) ||
        !parts->GetProgUpsideDownCheck(partNum, &upside, rec) || !parts->GetProgSkewCheck(partNum, &skew, rec))
        return 0;
    const bool placeOn = place == 1, heightOn = height == 1, upsideOn = upside == 1;
    // Dipping counts only when flux is also on.
    const bool dipOn = flux == 1 && dipping == 1;
    switch (headType) {
    case 3:
    case 11:
    case 18: *kind = placeOn ? 1 : 0; break;
    case 2:
    case 7: *kind = placeOn ? 1 : heightOn ? 2 : 0; break;
    case 10:
    // Heads 10 and 19: place check or dipping gives 1; height check gives 2 only with sensor type
    // 1.
    case 19: *kind = (placeOn || dipOn) ? 1 : (sensorType == 1 && heightOn) ? 2 : 0; break;
    case 9:
    case 12:
    case 13:
    case 15:
    case 21:
    case 26:
        *kind = placeOn ? 1 : heightOn ? 2 : upsideOn ? 3 : 0;
        // Skew with height check and no upside-down check overrides the kind with 4.
        if (skew == 1 && heightOn && !upsideOn) *kind = 4;
        break;
    case 20:
    case 25:
        // Tool heads use side checks only for tool type code 3. There a later flag overrides an
        // earlier one, so upside-down wins over height, and height over place.
        if (toolTypeCode != 3) {
            *kind = 0;
            break;
        }
        if (placeOn) *kind = 1;
        if (heightOn) *kind = 2;
        if (upsideOn) *kind = 3;
        break;
    default: *kind = 0; break;
    }
    return 1;
}

// Answers 1 when no side check is needed or the named nozzle sits in this nest position with tip
// position 0; answers 0 when a check is needed but no such socket exists. Only position 0 with a
// part sensor set can need a check. A missing module, a null kind or a failed kind lookup answers
// 1.
int CUnitCoreNestData::IsNeedSideCheckNozzle(int16_t headType, int toolTypeCode, int16_t partNum, int position,
                                             const char* nozzle, int* kind, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!module || !module->Record() || !kind) {
        ChkTrace("Err:IsExistNeedNozzle");
        return 1;
    }
    int16_t sensor = 0, sensorType = 0;
    ErrRec e;
    module->GetProgPartSensor1(&sensor, &e);
    if (position != 0 || sensor == 0) {
        *kind = 0;
        ChkTrace("IsNeedSideCheckNozzle:No Sensor");
    } else {
        if (headType == 10 || headType == 19) module->GetProgPartSensorType1(&sensorType, &e);
        if (!PriGetSideCheckNozzleKind(headType, toolTypeCode, sensorType, partNum, kind, rec)) return 1;
    }
    if (*kind == 0) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const NestRec* r = GetNest(position);
    for (int i = 0; spec && r && m_pSockets[position] && i < r->SocketTotal; ++i) {
        const char* name = m_pSockets[position][i].NozzleNickname;
        int tip = -1;
        // Sockets are matched by nickname ignoring case; a socket whose tip position can't be read
        // is skipped.
        if (!name[0] || StrCmpNoCase(name, nozzle) != 0 || !spec->GetProgNozzleTipPosition(name, &tip, &e)) continue;
        if (tip == 0) return 1;
    }
    return 0;
}

// Always answers 1; when no nest position holds a nozzle that serves the part, a report is raised.
// If the shape names no nozzle, any nozzle whose size fits the shape's range and side-check kind
// will do. If it names one, that nozzle must pass the claw or length, tool type and size checks
// and be present with a fitting side-check socket.
int CUnitCoreNestData::IsExistNeedNozzle(int16_t headType, int toolTypeCode, int16_t partNum, ErrRec* rec)
{
    if (IgnoreRangeCheck) return 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int16_t shape = -1, direction = 0;
    char nozzle[64] = {};
    ErrRec e;
    if (!parts || !shapes || !spec || !parts->GetProgPartShapeIdx(partNum, &shape, &e) ||
        !parts->GetProgDirection(partNum, &direction, &e) || !shapes->GetProgNzlName(shape, nozzle, &e))
        return 1;
    double bodyMm = 0, pinMm = 0;
    if (!shapes->GetProgHeight(shape, &bodyMm, &e)) ChkTrace("Err:GetProgHeight,PriIsExistNeedNozzle");
    if (!shapes->GetProgPinLength(shape, &pinMm, &e)) ChkTrace("Err:GetProgPinLength,PriIsExistNeedNozzle");
    const uint32_t body = Micro(bodyMm), pin = Micro(pinMm), allowance = PriAllowance();
    const int positions = PriMachineType() == 1 ? 1 : 2;
    double min = 0, max = 0;
    uint32_t required = 0;
    int kind = 0;
    for (int n = 0; n < positions; ++n) {
        if (!GetNest(n)) {
            ChkTrace("Non Nozzle Station Data");
            continue;
        }
        if (!nozzle[0]) {
            shapes->GetProgNzlMinDiameter(shape, &min, &e);
            shapes->GetProgNzlMaxDiameter(shape, &max, &e);
            // A part the head can't serve ends the search here; PriGetNozzleLength may have
            // reported it already.
            if (!PriGetNozzleLength(headType, partNum, "", body, pin, allowance, &required, rec)) {
                ChkTrace("!!! PriGetNozzleLength2");
                return 1;
            }
            if (!module || !module->Record()) {
                ChkTrace("Err:IsExistNeedNozzle");
                return 1;
            }
            int16_t sensor = 0, sensorType = 0;
            module->GetProgPartSensor1(&sensor, &e);
            if (n == 0 && sensor != 0) {
                if (headType == 10 || headType == 19) module->GetProgPartSensorType1(&sensorType, &e);
                if (!PriGetSideCheckNozzleKind(headType, toolTypeCode, sensorType, partNum, &kind, &e)) return 1;
            } else {
                kind = 0;
                ChkTrace("IsNeedSideCheckNozzle:No Sensor");
            }
            double wideMin = 0, wideMax = 0;
            shapes->GetProgWideRangeNzlMinMaxSize(shape, direction, &wideMin, &wideMax, &e);
            // A wide-range nozzle in this position is enough. Otherwise kind 4 searches by size
            // with tip position, and other kinds search by size alone.
            if (IsExistWideRangeNzlInNestSetup(wideMin, wideMax, n, kind, toolTypeCode)) return 1;
            const int hit = kind == 4 ? IsNzlSizeWithTipInNestSetup(n, min, max, static_cast<int>(required), kind, -1,
                                                                    headType, toolTypeCode)
                                      : IsExistNzlSizeInNestSetup(n, min, max, static_cast<int>(required), kind, -1,
                                                                  headType, toolTypeCode);
            if (hit == 1) return 1;
            continue;
        }
        int socketType = 0;
        // A named nozzle whose socket type can't be read skips this position.
        if (!spec->GetProgSocketType(nozzle, &socketType, &e)) {
            ChkTrace("!!!GetProgSocketType NzlName:");
            ChkTrace(nozzle);
            continue;
        }
        // Socket type 3 takes the claw height check and needs no length.
        if (socketType == 3) {
            required = 0;
            if (!PriCheckClawHeight(headType, partNum, shape, nozzle, body, pin, allowance, rec)) {
                ChkTrace("!!! PriCheckClawHeight");
                return 1;
            }
        } else {
            if (!PriGetNozzleLength(headType, partNum, nozzle, body, pin, allowance, &required, rec)) {
                ChkTrace("!!! PriGetNozzleLength1");
                return 1;
            }
            // A tool type mismatch is reported with both tool type texts and ends the search.
            if (!IsNozzleToolTypeMatch(headType, toolTypeCode, nozzle)) {
                int code = 5;
                if (!spec->GetProgToolType(nozzle, &code, &e)) code = 5;
                char name[64] = {};
                shapes->GetProgShapeName(shape, name, &e);
                PriReport(Finding::NestNozzleToolType, {ToolTypeText(toolTypeCode), name, nozzle, ToolTypeText(code)},
                          rec);
                return 1;
            }
            if (!PriCheckPartSize(headType, partNum, nozzle, body, pin, rec)) return 1;
        }
        // The nozzle counts as found when IsExistSameNzlInNestSetup answers 1 for this position
        // and IsNeedSideCheckNozzle finds either no side check needed or a matching socket with
        // tip position 0.
        if (IsExistSameNzlInNestSetup(n, static_cast<int>(required), nozzle, -1) == 1 &&
            IsNeedSideCheckNozzle(headType, toolTypeCode, partNum, n, nozzle, &kind, &e) == 1)
            return 1;
    }
    // The finding follows the kind left by the last position tried; kind 0 gives the plain
    // missing-nozzle finding.
    Finding::Code code = Finding::NestNoNozzleForPart;
    switch (kind) {
    case 1: code = Finding::NestNoNozzlePlaceCheck; break;
    case 2: code = Finding::NestNoNozzleHeightCheck; break;
    case 3: code = Finding::NestNoNozzleUpsideDown; break;
    case 4: code = Finding::CapSkewNoNozzle; break;
    default: break;
    }
    ChkTraceInt("CUnitCoreNestData %d", __LINE__);
    char shapeName[64] = {}, partName[64] = {};
    shapes->GetProgShapeName(shape, shapeName, &e);
    parts->GetProgPartNum(partNum, partName, &e);
    // The size range is shown only for an unnamed nozzle, and 0.000 otherwise; the length text is
    // empty when no length is required.
    const std::string lo = Text("%5.3f", nozzle[0] ? 0.0 : min), hi = Text("%5.3f", nozzle[0] ? 0.0 : max);
    const std::string length = required ? Text("%5.3f", required / 1000.0) : std::string();
    return PriReport(code, {nozzle, lo.c_str(), hi.c_str(), length.c_str(), shapeName, partName}, rec);
}
