// Checks of the module's nozzle set-up against its nests: holders, tool
// set-up, available nozzles, head types and the load-check parts. Each
// reports its findings and answers 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreHolderSetUpData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCoreToolSetUpData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "EngineServices.h"
#include "Findings.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"

namespace {

// Tool type code used when a nozzle's tool type can't be read; it lies outside 0..3, so
// ToolTypeText shows it as "Unknown".
constexpr int kUnknownToolType = 5;
// Socket-taken flags: a socket total may reach 255 per nest position.
constexpr int kTakenSockets = 255;

// Head types 1 and 2 and stage type 1 of the module; each stays 0 when its read fails.
struct Heads {
    int16_t h1 = 0, h2 = 0, stage1 = 0;
};

// Read errors land in a local record and are dropped. With no module instance all three fields
// stay 0, which equals none of the head types these checks test for.
Heads ModuleHeads(int unitIndex)
{
    Heads h;
    ErrRec e;
    if (CUnitCoreModuleData* m = CUnitCoreModuleData::GetInstance(unitIndex)) {
        m->GetProgHeadType1(&h.h1, &e);
        m->GetProgHeadType2(&h.h2, &e);
        m->GetProgStageType1(&h.stage1, &e);
    }
    return h;
}

// Codes 0 to 3 index the table; any other, such as kUnknownToolType, gives "Unknown".
const char* ToolTypeText(int code)
{
    static const char* const kTexts[] = {"None", "R7", "J6", "J73"};
    return code >= 0 && code <= 3 ? kTexts[code] : "Unknown";
}

// Formats one int with a printf format; snprintf cuts the text to fit 32 bytes.
std::string Int(const char* format, int v)
{
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// Raises one report for code with the given texts, then clears the record so rec holds no error
// afterwards; a null rec uses a local one. Always answers 1, so a check can stop with return
// PriReport(...).
int CUnitCoreNestData::PriReport(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrSet(rec, code, 0);
    RaiseErrorReport(rec, ReportParams(texts));
    ErrClear(rec);
    return 1;
}

// Machine type from the line configuration, 0 when there is no instance or the read fails. The
// checks treat type 1 as one nest position and one head, and any other type as two.
int CUnitCoreNestData::PriMachineType() const
{
    int16_t type = 0;
    ErrRec e;
    if (CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(m_eOwnJobArea))
        line->GetProgMachineType(&type, &e);
    return type;
}

// For heads of type 8 or 17, works out the sizes of the nozzles on holders 0 and 1 in micrometres
// and reports the head when they leave too little clearance. An empty holder or a nozzle with no
// spec counts as 0. Any other holder read error is copied into rec and ends the check with 1.
int CUnitCoreNestData::CheckHolderNozzleInterfere(ErrRec* rec)
{
    if (IgnoreRangeCheck) return 1;
    const Heads heads = ModuleHeads(m_eOwnJobArea);
    CUnitCoreHolderSetUpData* holders = CUnitCoreHolderSetUpData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    if (!holders || !spec) return 1;
    for (int h = 0; h < 2; ++h) {
        const int16_t type = h == 0 ? heads.h1 : heads.h2;
        if (type != 8 && type != 17) continue;
        double size[2] = {};
        for (int j = 0; j < 2; ++j) {
            char name[NEST_NOZZLE_SIZE + 1] = {};
            ErrRec own;
            if (!holders->GetProgNozzleNickname(h, j, name, &own)) {
                if (own.ErrCode == Finding::HolderNoNozzle) continue;
                if (rec) *rec = own;
                return 1;
            }
            if (!spec->IsExistNozzleSpec(name)) continue;
            int nozzleType = 0;
            double d = 0, x = 0, y = 0;
            if (!spec->GetNozzleType(name, &nozzleType, rec) || !spec->GetProgNzlDiameter(name, &d, &x, &y, rec))
                continue;
            // A type 1 nozzle uses its diameter, any other the larger of x and y; e.g. x 12.0, y
            // 15.0 gives 15000.
            size[j] = (nozzleType == 1 ? d : std::max(x, y)) * 1000.0;
        }
        // Clearance is 45000 less the mean size: sizes 40000 and 40000 leave 5000 and pass, while
        // 41000 and 41000 leave 4000 and are reported.
        if (45000.0 - (size[0] + size[1]) / 2 < 5000.0) {
            const std::string head = Int("%d", h + 1);
            PriReport(Finding::HolderNozzlesInterfere, {head.c_str()}, rec);
        }
    }
    return 1;
}

// Checks nest position 0 and, unless machine type is 1, position 1. The first non-empty socket
// nickname absent from the nozzle specs is reported and ends the check. A missing nest or socket
// array skips that position.
int CUnitCoreNestData::CheckNestNozzleAvailable(ErrRec* rec)
{
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    if (!spec) return 1;
    const int positions = PriMachineType() == 1 ? 1 : 2;
    for (int p = 0; p < positions; ++p) {
        const NestRec* r = GetNest(p);
        for (int i = 0; r && m_pSockets[p] && i < r->SocketTotal; ++i) {
            const char* name = m_pSockets[p][i].NozzleNickname;
            if (!name[0] || spec->IsExistNozzleSpec(name)) continue;
            return PriReport(Finding::NestNozzleNotAvailable, {name}, rec);
        }
    }
    return 1;
}

int CUnitCoreNestData::CheckUnsupportedNozzle(ErrRec* rec)
{
    if (ModuleHeads(m_eOwnJobArea).h1 != 13) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const NestRec* r = GetNest(0);
    for (int i = 0; spec && r && m_pSockets[0] && i < r->SocketTotal; ++i) {
        const char* name = m_pSockets[0][i].NozzleNickname;
        double backlight = 0;
        // Empty sockets and nozzles whose backlight diameter can't be read are passed over.
        if (!name[0] || !spec->GetProgBacklightDiameter(name, &backlight, rec)) continue;
        if (backlight >= 24.0) PriReport(Finding::NestNozzleNotSupported, {name}, rec);
    }
    return 1;
}

// Reports each nozzle in nest 0 whose nozzle type is 2, with "Tool" as the second text.
int CUnitCoreNestData::CheckToolInNozzleStation(ErrRec* rec)
{
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const NestRec* r = GetNest(0);
    for (int i = 0; r && m_pSockets[0] && i < r->SocketTotal; ++i) {
        const char* name = m_pSockets[0][i].NozzleNickname;
        if (!name[0]) continue;
        int type = 2;  // a nozzle missing from the available nozzles counts as a tool
        ErrRec e;
        // The outcome of the type read is ignored: a failed read leaves type 2, and the nozzle is
        // reported.
        if (spec && spec->IsExistNozzleSpec(name)) spec->GetNozzleType(name, &type, &e);
        if (type == 2) PriReport(Finding::NestToolInNozzleStation, {name, "Tool"}, rec);
    }
    return 1;
}

// Each nozzle on a head's holders must claim its own socket in a nest, matched by nickname
// ignoring case. taken marks claimed sockets so that one socket never serves two holders. E.g. two
// holders carrying one nickname against a single such socket: the second holder is reported.
int CUnitCoreNestData::CheckHeadSetupNozzleInNest(ErrRec* rec)
{
    if (IgnoreRangeCheck) return 1;
    CUnitCoreHolderSetUpData* holders = CUnitCoreHolderSetUpData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!holders || !module) return 1;
    const int machine = PriMachineType();
    const int headCount = machine == 1 ? 1 : 2;
    const Heads heads = ModuleHeads(m_eOwnJobArea);
    const bool toolHead = heads.h1 == 20 || heads.h1 == 25;
    // One row per nest position, capped at kTakenSockets; sockets past that index are never
    // searched.
    bool taken[2][kTakenSockets] = {};
    for (int h = 0; h < headCount; ++h) {
        const int16_t type = h == 0 ? heads.h1 : heads.h2;
        // The holder count depends on the head type and on whether head 1 is a tool head (20 or
        // 25).
        const int holderCount = CUnitCoreModuleData::GetHeadNozzleCount(type, toolHead ? 1 : 0);
        for (int j = 0; j < holderCount; ++j) {
            char name[NEST_NOZZLE_SIZE + 1] = {};
            ErrRec own;
            if (!holders->GetProgNozzleNickname(h, j, name, &own)) {
                if (own.ErrCode == Finding::HolderNoNozzle) continue;
                if (rec) *rec = own;
                return 1;
            }
            bool found = false;
            for (int p = 0; p < headCount && !found; ++p) {
                const NestRec* r = GetNest(p);
                if (!r || !m_pSockets[p]) {
                    ChkTrace("Non Nozzle Station Data");
                    continue;
                }
                // On a two-head machine, another head's nest is skipped when
                // IsEvenSocketOfSeriesNest(p, 0) answers 1; the head's own nest is always
                // searched.
                if (machine != 1 && p != h && IsEvenSocketOfSeriesNest(p, 0) == 1) continue;
                for (int i = 0; i < r->SocketTotal && i < kTakenSockets; ++i) {
                    if (taken[p][i]) continue;
                    // On machine type 1 with a stage type other than 8, holders 0 and 3 may not
                    // use sockets for which IsEvenSocketOfSeriesNest answers 1.
                    if (machine == 1 && heads.stage1 != 8 && (j == 0 || j == 3) && IsEvenSocketOfSeriesNest(p, i) == 1)
                        continue;
                    const NestSocketRec& s = m_pSockets[p][i];
                    if (StrCmpNoCase(s.NozzleNickname, name) != 0) continue;
                    // Tool heads also need the socket's auto tool type to match the nozzle.
                    if ((type == 20 || type == 25) &&
                        IsNozzleToolTypeMatch(type, GetAutoToolTypeCode(s.AutoToolType), name) != 1)
                        continue;
                    taken[p][i] = true;
                    found = true;
                    break;
                }
            }
            if (found) continue;
            ChkTraceInt("CUnitCoreNestData %d", __LINE__);
            if (machine == 1) {
                PriReport(Finding::NestHeadNozzlesMissing, {name, "", "", ""}, rec);
                continue;
            }
            const std::string head = Int("%1d", h + 1);
            // The nest text is the head's number, or "1", or "1 or 2", as the module's nest-usage
            // answers decide; the first test that passes wins.
            std::string nest = head;
            if (module->IsNestUsableByHead1Only(1) == 1)
                nest = "1";
            else if (module->IsNestUsableByBothHeads(h) != 0)
                nest = "1 or 2";
            PriReport(Finding::NestHeadNozzlesMissing, {name, head.c_str(), nest.c_str(), ""}, rec);
        }
    }
    return 1;
}

// Runs only when head 1 is a tool head (20 or 25). Each nozzle of each station-0 socket in the
// tool set-up must claim an unclaimed nest-0 socket with the same nickname and a matching tool
// type. Each unmatched nozzle is reported.
int CUnitCoreNestData::CheckToolSetupNozzleInNest(ErrRec* rec)
{
    if (IgnoreRangeCheck) return 1;
    const Heads heads = ModuleHeads(m_eOwnJobArea);
    if (heads.h1 != 20 && heads.h1 != 25) return 1;
    CUnitCoreToolStationSpecData* stations = CUnitCoreToolStationSpecData::GetInstance(m_eOwnJobArea);
    CUnitCoreToolSetUpData* tools = CUnitCoreToolSetUpData::GetInstance(m_eOwnJobArea);
    int16_t total = 0;
    // A station total of 0, or a failed total read, checks nothing; an error from the total read
    // goes to rec.
    if (!stations || !tools || !stations->GetProgSocketTotal(0, &total, rec)) return 1;
    bool taken[kTakenSockets] = {};
    for (int ts = 0; ts < total; ++ts) {
        int16_t entries = 0;
        ErrRec e;
        if (!tools->GetMaxHolderNum(0, ts, &entries, &e)) continue;
        for (int k = 0; k < entries; ++k) {
            char name[NEST_NOZZLE_SIZE + 1] = {};
            ErrRec own;
            if (!tools->GetProgNozzleNickname(0, ts, k, name, &own)) {
                if (own.ErrCode == Finding::HolderNoNozzle) continue;
                if (rec) *rec = own;
                return 1;
            }
            bool found = false;
            const NestRec* r = GetNest(0);
            if (!r || !m_pSockets[0]) {
                ChkTrace("Non Nozzle Station Data");
            } else if (IsEvenSocketOfSeriesNest(0, 0) != 1) {
                for (int i = 0; i < r->SocketTotal && i < kTakenSockets; ++i) {
                    const NestSocketRec& s = m_pSockets[0][i];
                    if (taken[i] || IsNozzleToolTypeMatch(heads.h1, GetAutoToolTypeCode(s.AutoToolType), name) != 1 ||
                        StrCmpNoCase(s.NozzleNickname, name) != 0)
                        continue;
                    taken[i] = true;
                    found = true;
                    break;
                }
            }
            if (!found) PriReport(Finding::NestHeadNozzlesMissing, {name, "", "1"}, rec);
        }
    }
    return 1;
}

// Answers 0 when a nest nozzle that serves the shape breaks a load-check rule, and 1 when all pass
// or the shape or specs can't be read. It reports nothing itself.
int CUnitCoreNestData::PriCheckLoadCheckNozzleSize(int16_t shape)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    int32_t load = 0, sensor = 0;
    int16_t pressure = 0;
    char shapeNozzle[64] = {};
    double min = 0, max = 0;
    ErrRec e;
    if (!shapes || !spec || !shapes->GetProgLoadCheck(shape, &load, &e) ||
        !shapes->GetProgEnablePresSensor(shape, &sensor, &e) || !shapes->GetProgPlacePressure(shape, &pressure, &e) ||
        !shapes->GetProgNzlName(shape, shapeNozzle, &e) || !shapes->GetProgNzlMinDiameter(shape, &min, &e) ||
        !shapes->GetProgNzlMaxDiameter(shape, &max, &e))
        return 1;
    // The rules apply only when the shape has load check or the pressure sensor on, or a positive
    // placing pressure.
    if (load != 1 && sensor != 1 && pressure <= 0) return 1;
    const int positions = PriMachineType() == 1 ? 1 : 2;
    for (int p = 0; p < positions; ++p) {
        const NestRec* r = GetNest(p);
        for (int i = 0; r && m_pSockets[p] && i < r->SocketTotal; ++i) {
            const char* name = m_pSockets[p][i].NozzleNickname;
            double tip = 0, x = 0, y = 0;
            if (!name[0] || !spec->GetProgNzlDiameter(name, &tip, &x, &y, &e)) continue;
            // With no tip diameter, d falls back to the diagonal of x and y: x 3.0, y 4.0 gives
            // 5.0.
            const double d = tip > 0 ? tip : std::sqrt(x * x + y * y);
            // A shape that names a nozzle concerns only that nickname. Otherwise any nozzle with d
            // in [min, max] is concerned, e.g. d 5.0 with min 4.0 and max 6.0.
            const bool concerned = shapeNozzle[0] ? StrCmpNoCase(shapeNozzle, name) == 0 : (min <= d && d <= max);
            if (!concerned) continue;
            int fitting = 0, socketType = 0, nozzleType = 0;
            if (!spec->GetProgFittingHeadType(name, &fitting, &e)) continue;
            // Fitting head types 0, 6, 8 and 9 are held to the rules only under load check, not
            // under the sensor or pressure alone.
            const bool loadOnly = fitting == 0 || fitting == 6 || fitting == 8 || fitting == 9;
            if (loadOnly && load != 1) continue;
            spec->GetProgSocketType(name, &socketType, &e);
            spec->GetNozzleType(name, &nozzleType, &e);
            // Failure comes from socket type 1 or 3, d over 20.0, or a type 1 nozzle of fitting 0
            // or 8 with d at most 1.3. Failed socket or nozzle type reads leave 0, which passes
            // the socket and nozzle type tests.
            if (socketType == 1 || socketType == 3) {
                ChkTrace("PriCheckLoadCheckNozzleSize");
                ChkTrace("!!!!! SocketType");
                return 0;
            }
            if (d > 20.0) {
                ChkTrace("!!!!! LOADCHECK_NZL_MAX");
                return 0;
            }
            if ((fitting == 0 || fitting == 8) && d <= 1.3 && nozzleType == 1) {
                ChkTrace("!!!!! LOADCHECK_NZL_MIN_W57");
                return 0;
            }
        }
    }
    return 1;
}

// Walks the feeder lines and resolves each part's shape. The first shape that
// PriCheckLoadCheckNozzleSize rejects is reported with its nozzle name and diameter range, and
// that report ends the check.
int CUnitCoreNestData::CheckLoadCheckNozzleSize(ErrRec* rec)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    ErrRec e;
    if (!feeders || !parts || !shapes || !feeders->GetProgFeederCnt(&count, &e)) return 1;
    for (int16_t i = 0; i < count; ++i) {
        // By the record's key: of two lines with one key, the first one counts.
        int32_t fid = 0, upid = -1, sub = 0;
        if (!feeders->GetProgFeederID(i, &fid, &e) || !feeders->GetProgUnitPosID(i, &upid, &e) ||
            !feeders->GetProgFeederSubSlotID(i, &sub, &e))
            continue;
        int16_t seq = 0, partNum = -1, shape = -1;
        // Lines whose sequence number can't be read or is 0 are skipped.
        if (!feeders->GetProgFdrSeqNumByFdrID(upid, fid, sub, &seq, &e) || seq == 0) continue;
        if (!feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &partNum, &e) ||
            !parts->GetProgPartShapeIdx(partNum, &shape, &e))
            continue;
        if (PriCheckLoadCheckNozzleSize(shape)) continue;
        char name[64] = {}, nozzle[64] = {};
        double min = 0, max = 0;
        // The outcomes of these reads are ignored; a failed read leaves an empty text or 0.
        shapes->GetProgShapeName(shape, name, &e);
        shapes->GetProgNzlName(shape, nozzle, &e);
        shapes->GetProgNzlMinDiameter(shape, &min, &e);
        shapes->GetProgNzlMaxDiameter(shape, &max, &e);
        char lo[32], hi[32];
        std::snprintf(lo, sizeof lo, "%5.3f", min);
        std::snprintf(hi, sizeof hi, "%5.3f", max);
        return PriReport(Finding::NestNoLoadCheck, {name, nozzle, lo, hi}, rec);
    }
    return 1;
}

// Runs only for machine type 1 with head 1 of type 3, 11 or 18. Each nest-0 nozzle whose fitting
// head type doesn't suit the head is reported, and the scan goes on.
int CUnitCoreNestData::IsNozzleMatchForHeadType(ErrRec* rec)
{
    const int16_t head = ModuleHeads(m_eOwnJobArea).h1;
    const NestRec* r = GetNest(0);
    if (PriMachineType() != 1 || !r || !m_pSockets[0] || (head != 3 && head != 11 && head != 18)) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const char* headText = head == 3 ? "W56" : head == 11 ? "W56R" : "W56RQ";
    for (int i = 0; spec && i < r->SocketTotal; ++i) {
        const char* name = m_pSockets[0][i].NozzleNickname;
        // A nozzle missing from the available nozzles is reported by the
        // availability check of the same chain.
        if (!name[0] || !spec->IsExistNozzleSpec(name)) continue;
        int fitting = 0;
        if (!spec->GetProgFittingHeadType(name, &fitting, rec)) continue;
        ErrRec e;
        // Head 3 takes fitting 1 only; heads 11 and 18 take fitting 10, or fitting 1 when
        // IsSharableNozzle answers 1.
        const bool fits = head == 3 ? fitting == 1 : (fitting == 10 || (fitting == 1 && IsSharableNozzle(name, &e) == 1));
        if (fits) continue;
        ChkTrace("!!!!!IsNozzleMatchForHeadType");
        ChkTrace2Int("HeadType, FitHeadType", head, fitting);
        PriReport(Finding::NestNozzleHeadType, {headText, name}, rec);
    }
    return 1;
}

// Reports each nest-0 nozzle whose tool type code differs from its socket's auto tool type code;
// an unreadable tool type counts as kUnknownToolType.
int CUnitCoreNestData::CheckNozzleSocketType(ErrRec* rec)
{
    const NestRec* r = GetNest(0);
    if (!r || !m_pSockets[0]) return 1;
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    for (int i = 0; i < r->SocketTotal; ++i) {
        const NestSocketRec& s = m_pSockets[0][i];
        if (!s.NozzleNickname[0]) continue;
        int code = kUnknownToolType;
        ErrRec e;
        if (!spec || !spec->GetProgToolType(s.NozzleNickname, &code, &e)) code = kUnknownToolType;
        if (code == GetAutoToolTypeCode(s.AutoToolType)) continue;
        char socketType[NEST_TOOLTYPE_SIZE + 1] = {};
        // AutoToolType is copied whole into a zeroed buffer one byte longer, so the text is
        // terminated even when the field is full.
        std::memcpy(socketType, s.AutoToolType, NEST_TOOLTYPE_SIZE);
        const std::string number = Int("%d", i + 1);
        // Texts: nest "1", nest nickname, 1-based socket number, socket tool type, nozzle tool
        // type.
        PriReport(Finding::NestNozzleSocketToolType, {"1", r->Nickname, number.c_str(), socketType, ToolTypeText(code)},
                  rec);
    }
    return 1;
}
