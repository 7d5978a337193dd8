// Questions over the nests and the nozzle specifications of the same unit
// index; nothing is reported, look-up failures stay in a record of their own.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "NumericHelpers.h"
#include "StrCmpNoCase.h"

using nestspec::TraceF;

namespace {
// Fallback tool type when the spec or its look-up fails; GetAutoToolTypeCode only yields 0 to 3,
// so a code from it never matches this fallback.
constexpr int kUnknownToolType = 5;
// Only these head types get chuck limits; any other head keeps the plain limit and no short limit.
constexpr int16_t kChuckHeads[] = {8, 17};
// Only these head types have their nozzle's tool type checked; IsNozzleToolTypeMatch passes every
// other head.
constexpr int16_t kToolTypeHeads[] = {20, 25};
constexpr uint32_t kChuckLimit = 25400;
constexpr int64_t kChuckExposed = 18400;
constexpr uint32_t kChuckShortLength = 26000;
constexpr uint32_t kChuckShortLimit = 15490;
constexpr double kLongNozzleMarkY = -158.0;

// Linear search of a small constant list of head types.
template <size_t N>
bool Among(const int16_t (&list)[N], int16_t v)
{
    return std::find(std::begin(list), std::end(list), v) != std::end(list);
}
}  // namespace

// Visits the nest's sockets in index order, passing over those PriPassedOver rejects for the
// parity and those without a nozzle; the first non-negative answer of visit ends the walk and is
// returned, so visitors return -1 to go on. Without a nest or sockets it returns -1.
template <class Visit>
int CUnitCoreNestData::PriWalkNozzles(int position, int parity, Visit visit) const
{
    const NestRec* r = GetNest(position);
    if (!r || !m_pSockets[position]) return -1;
    for (int i = 0; i < r->SocketTotal; ++i) {
        if (PriPassedOver(i, parity) || !m_pSockets[position][i].NozzleNickname[0]) continue;
        const int answer = visit(i, m_pSockets[position][i].NozzleNickname);
        if (answer >= 0) return answer;
    }
    return -1;
}

int CUnitCoreNestData::IsExistNzlNameInNestSetup(int position, const char* nozzle, int parity)
{
    if (!nozzle) return 0;
    const int a = PriWalkNozzles(position, parity,
                                 [&](int, const char* name) { return StrCmpNoCase(name, nozzle) == 0 ? 1 : -1; });
    return a == 1 ? 1 : 0;
}

// Like the name check, but the nozzle must also have a spec and, when requiredLength is not 0,
// exactly that length; a failed length look-up only moves on to the next socket, its error record
// dropped.
int CUnitCoreNestData::IsExistSameNzlInNestSetup(int position, int requiredLength, const char* nozzle, int parity)
{
    if (!nozzle) return 0;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const int a = PriWalkNozzles(position, parity, [&](int, const char* name) {
        if (StrCmpNoCase(name, nozzle) != 0 || !spec || !spec->IsExistNozzleSpec(name)) return -1;
        if (requiredLength == 0) return 1;
        int length = 0;
        ErrRec e;
        return spec->GetProgNozzleLength(name, &length, &e) && length == requiredLength ? 1 : -1;
    });
    return a == 1 ? 1 : 0;
}

// The UnitID prefix picks the series; socketIndex is tested as given, so index 0 counts as even.
int CUnitCoreNestData::IsEvenSocketOfSeriesNest(int position, int socketIndex)
{
    const NestRec* r = GetNest(position);
    if (!r) return 0;
    const bool series = std::strncmp(r->UnitID, "VQ98", 4) == 0 || std::strncmp(r->UnitID, "VJ95", 4) == 0;
    return series && socketIndex % 2 == 0 ? 1 : 0;
}

// The exposed length is taken signed: a chuck depth above the nozzle length
// exposes nothing (in unsigned arithmetic it would wrap and lift the
// limit), and the limit never goes below 0.
void CUnitCoreNestData::GetChuckPartHeightLimit(int16_t headType, uint32_t nozzleLength, uint32_t chuckDepth,
                                                uint32_t* limit, uint32_t* shortLimit)
{
    // Example: a chuck head with nozzleLength 30000 and chuckDepth 10000 exposes 20000, 1600 over
    // 18400, so the limit is 25400 - 1600 = 23800; since 30000 is not below 26000, the short limit
    // stays 0.
    if (!limit || !shortLimit) return;
    *limit = kChuckLimit;
    *shortLimit = 0;
    if (!Among(kChuckHeads, headType)) return;
    const int64_t exposed = static_cast<int64_t>(nozzleLength) - static_cast<int64_t>(chuckDepth);
    if (exposed > kChuckExposed) {
        const int64_t over = exposed - kChuckExposed;
        *limit = over >= kChuckLimit ? 0 : static_cast<uint32_t>(kChuckLimit - over);
        ChkTrace3Int("Chuck Length", static_cast<int32_t>(nozzleLength), static_cast<int32_t>(chuckDepth),
                     static_cast<int32_t>(over));
    }
    // The short limit depends only on the nozzle length, not on how much is exposed.
    if (nozzleLength < kChuckShortLength) *shortLimit = kChuckShortLimit;
}

int CUnitCoreNestData::IsLongNozzleStation(int position, int* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::NestNullData, m_className, "IsLongNozzleStation", __LINE__);
        return 0;
    }
    *out = 0;
    // Both marks are read; if the second read fails, *out may already be 1 from the first, so
    // callers must check the return value before *out.
    for (int m = 0; m < 2; ++m) {
        double y = 0;
        if (!GetProgMarkPositionY(position, m, &y, rec)) return 0;
        if (y < kLongNozzleMarkY) *out = 1;
    }
    ChkTraceInt("LongNozzleStation:", *out);
    return 1;
}

int CUnitCoreNestData::IsSharableNozzle(const char* nozzle, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int32_t share = 0;
    // A failed share read fills the caller's rec; a failed length look-up fills only a local
    // record and simply yields 0.
    if (!module || !spec || !module->GetProgShareW56Nozzles(&share, rec) || !share) return 0;
    int length = 0;
    ErrRec own;
    return spec->GetProgNozzleLength(nozzle, &length, &own) && length == 15500 ? 1 : 0;
}

int CUnitCoreNestData::GetAutoToolTypeCode(const char* text)
{
    static constexpr const char* kCodes[] = {"R7", "J6", "J73"};
    // The code is the 1-based position in kCodes, compared case-insensitively, so "j6" gives 2;
    // null text or no match gives 0.
    for (int i = 0; i < 3; ++i)
        if (text && StrCmpNoCase(text, kCodes[i]) == 0) return i + 1;
    return 0;
}

int CUnitCoreNestData::IsNozzleToolTypeMatch(int16_t headType, int toolTypeCode, const char* nozzle)
{
    if (!Among(kToolTypeHeads, headType)) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int code = kUnknownToolType;
    ErrRec own;
    // The fallback is also set after a failed look-up, because the call may have written code
    // before failing.
    if (!spec || !spec->GetProgToolType(nozzle, &code, &own)) code = kUnknownToolType;
    return code == toolTypeCode ? 1 : 0;
}

// Shared by the two size queries. The first qualifying nozzle gives 1. A failed length look-up
// ends the walk with 0. Otherwise the tip variant gives 0 when some size-matching nozzle was
// rejected only for its tip, and 1 when no nozzle qualified at all (also when there is no spec);
// the plain variant gives 0.
int CUnitCoreNestData::PriSizeWalk(int position, double min, double max, int requiredLength, int tipFlag, int parity,
                                   int16_t headType, int toolTypeCode, bool tipVariant)
{
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int answer = tipVariant ? 1 : 0;
    if (!spec) return answer;
    const int a = PriWalkNozzles(position, parity, [&](int i, const char* name) {
        ErrRec own;
        int type = 0;
        int wide = 0;
        // Only nozzles of type 1 that are not wide-range are sized here; wide-range ones belong to
        // IsExistWideRangeNzlInNestSetup.
        if (!spec->GetNozzleType(name, &type, &own) || type != 1) return -1;
        if (!IsNozzleToolTypeMatch(headType, toolTypeCode, name)) return -1;
        if (!spec->IsWidePartRangeType(name, &wide, &own) || wide != 0) return -1;
        double d = 0, x = 0, y = 0;
        if (!spec->GetProgNzlDiameter(name, &d, &x, &y, &own)) return -1;
        // A zero or negative diameter falls back to the larger side: d 0, x 2.5, y 3.0 gives 3.0.
        const double size = d > 0 ? d : std::max(x, y);
        if (requiredLength != 0) {
            int length = 0;
            if (!spec->GetProgNozzleLength(name, &length, &own)) {
                ChkTrace("Err:GetProgNozzleHeight,IsExistSameNzlInNestSetup");
                TraceF("%s %d 0x%X", name, i, static_cast<unsigned>(own.ErrCode));
                answer = 0;
                // Returning 0, not -1, stops the walk at once, since any non-negative answer ends
                // it.
                return 0;
            }
            if (length != requiredLength) return -1;
        }
        if (!(min <= size && size <= max)) return -1;
        int tip = 0;
        // A tip position that cannot be read counts as a tip, so the nozzle fails whenever tipFlag
        // is set.
        if (!spec->GetProgNozzleTipPosition(name, &tip, &own)) tip = 1;
        if (tipFlag == 0 || tip == 0) return 1;
        if (tipVariant) answer = 0;
        return -1;
    });
    return a >= 0 ? a : answer;
}

int CUnitCoreNestData::IsExistNzlSizeInNestSetup(int position, double min, double max, int requiredLength,
                                                 int tipFlag, int parity, int16_t headType, int toolTypeCode)
{
    return PriSizeWalk(position, min, max, requiredLength, tipFlag, parity, headType, toolTypeCode, false);
}

int CUnitCoreNestData::IsNzlSizeWithTipInNestSetup(int position, double min, double max, int requiredLength,
                                                   int tipFlag, int parity, int16_t headType, int toolTypeCode)
{
    return PriSizeWalk(position, min, max, requiredLength, tipFlag, parity, headType, toolTypeCode, true);
}

int CUnitCoreNestData::IsExistWideRangeNzlInNestSetup(double min, double max, int position, int tipFlag,
                                                      int toolTypeCode)
{
    (void)toolTypeCode;
    // Both bounds rounding to 0 means no range was asked for.
    if (RoundToInt1000(min) == 0 && RoundToInt1000(max) == 0) return 0;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    if (!spec) return 0;
    // Parity -1 is passed, and toolTypeCode is not used, unlike the narrow-range walk.
    const int a = PriWalkNozzles(position, -1, [&](int, const char* name) {
        ErrRec own;
        int type = 0;
        int wide = 0;
        if (!spec->GetNozzleType(name, &type, &own) || type == 0) return -1;
        if (!spec->IsWidePartRangeType(name, &wide, &own) || wide != 1) return -1;
        double d = 0, x = 0, y = 0;
        if (!spec->GetProgNzlDiameter(name, &d, &x, &y, &own)) return -1;
        // Unlike the narrow walk, the diameter is tested after rounding, so a tiny non-zero d also
        // falls back to the larger side.
        const double size = RoundToInt1000(d) == 0 ? std::max(x, y) : d;
        if (!(min <= size && size <= max)) return -1;
        int tip = 0;
        if (!spec->GetProgNozzleTipPosition(name, &tip, &own)) tip = 1;
        return tipFlag == 0 || tip == 0 ? 1 : -1;
    });
    return a == 1 ? 1 : 0;
}
