// Mark vision data of the production program: fiducial, bad, glue-check,
// label, panel-height and place-deviate marks handed to the
// vision processor, and the placements corrected by a single fiducial mark.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "CCooCoreProdProg.h"
#include "CJobAreaManager.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "CodeText.h"
#include "MachineAnswers.h"
#include "ModuleRevision.h"
#include "ProdProgCheckCommon.h"
#include "VisionSetters.h"
#include "Findings.h"

using namespace prodprog;

namespace {

// Registers this unit's mark data with the vision processor and checks placements that are
// corrected by one fiducial mark. Each step walks the mark, glue or shape tables, filters marks by
// the first letter of their type (F, N or Y fiducial, B bad, L label, H height), reads their
// vision settings and sends them under a key built from the job area and the mark's shape-info
// index. Any getter failure returns Fail's result. PriSetGMarkData depends on the file-wide glue
// registry being reset by PriIsAlreadyRegistered mode 0 before any lookup. PlaceSeqFMarkSetting
// reverses the fiducial key to find each mark's name and reports findings. This constant is the
// number of fiducial keys per area: key = jobArea * 32 + name index, so area 1, name 3 gives 35.
constexpr int kFMarkNamesPerArea = 32;
// The bad-mark key block for each job area: key = shape-info index + jobArea * 8, with at most 8
// distinct bad marks registered; place-deviate keys follow the bad marks in the same block.
constexpr int kBSMarkSlots = 8;
// Capacity of the glue-mark registry below.
constexpr int kGMarkSlots = 8;
// Per-area step of height-mark keys: index 2 in area 1 gives key 1038.
constexpr int kHeightMarkKeyStep = 1036;

// Type letters taken as fiducial: F and N in either case, Y only in upper case.
bool IsFiducialLetter(char c) { return c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == 'Y'; }
// upper + ('a' - 'A') gives the lower-case form, so 'L' matches both 'L' and 'l'.
bool IsLetter(char c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

bool SameIgnoringCase(const char* a, const char* b)
{
    // Bytes go through unsigned char before tolower so negative chars stay in its range; the
    // strings match only if both end together, so ab and AB match but ab and abc do not.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// "<text>[<i>]" and the name cut to 30 characters.
void TraceMarkIndex(const char* text, int i, const char* name)
{
    char line[96];
    // %.30s cuts the name so the label and index fit in the 96-byte line.
    std::snprintf(line, sizeof line, "%s[%d] %.30s", text, i, name);
    ChkTrace(line);
}

int MachineNo()
{
    // n stays 0 if GetCurModuleNum writes nothing.
    int n = 0;
    GetCurModuleNum(&n);
    return n;
}

// Glue-check mark names already registered in the running step, one registry
// for the library; -1 is a free slot.
struct GlueMarkRegistry {
    // Slots fill from the front; only the first count slots are ever used.
    int16_t slots[kGMarkSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t count = 0;
};
// One file-wide registry shared by every unit; mode 0 of PriIsAlreadyRegistered resets it, so glue
// steps of different units must not interleave.
GlueMarkRegistry g_glueMarks;

}  // namespace

// Mode 0 sets the registry size to the unit's distinct glue-mark name count, clamped to 0..8, and
// frees all slots. Any other mode looks markIndex up: a hit gives already = 1, otherwise markIndex
// takes the first free slot and already = 0. For example, with count 2, calls with 5, 7, 5 give 0,
// 0, 1, and a further 9 finds no slot and fails.
int CCooCoreProdProg::PriIsAlreadyRegistered(int mode, int16_t markIndex, int* already, ErrRec* rec)
{
    if (mode == 0) {
        int16_t names = 0;
        CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_index);
        if (!glue || !glue->GetProgDiffGMarkName(&names, rec)) return Fail("PriIsAlreadyRegistered PrgNG1");
        g_glueMarks.count = names < 0 ? 0 : names > kGMarkSlots ? kGMarkSlots : names;
        for (int16_t& s : g_glueMarks.slots) s = -1;
        return 1;
    }
    // A markIndex of -1 would equal the first free slot and read as already registered, so callers
    // skip -1 before calling.
    for (int pos = 0; pos < g_glueMarks.count; ++pos) {
        if (g_glueMarks.slots[pos] == markIndex) {
            if (already) *already = 1;
            return 1;
        }
        if (g_glueMarks.slots[pos] == -1) {
            g_glueMarks.slots[pos] = markIndex;
            if (already) *already = 0;
            return 1;
        }
    }
    // A full registry of size zero sets only ErrCode; a full registry of nonzero size raises a
    // system error. Both return 0.
    if (g_glueMarks.count == 0) {
        if (rec) rec->ErrCode = Finding::JobInternalError;
        return 0;
    }
    ReportSystemError(0xEB0008, Finding::JobInternalError, "CCooCoreProdProg", "PriGet_IsAlreadyRegistered", SYSERR_EXCEPTION, 9004);
    return 0;
}

// Registers each distinct fiducial mark name, up to 32 per area, and takes its vision settings
// from the first fiducial mark sequence whose shape-info index equals the name's key.
int CCooCoreProdProg::PriVaSetMarkData(int32_t job, ErrRec* rec)
{
    ChkTrace("PriVaSetMarkData PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t names = 0, total = 0;
    if (!marks || !marks->GetProgDiffMarkName(&names, rec)) return Fail("PriVaSetMarkData PrgNG2");
    if (!marks->GetProgTotalMarkSeq(&total, rec)) return Fail("PriVaSetMarkData PrgNG2-1");
    const int jobArea = GetJobAreaOfUnit(m_index);
    for (int b = 0; b < names && b < kFMarkNamesPerArea; ++b) {
        char name[CUnitCoreMarkSeq::kNameSize] = {};
        if (!marks->GetProgMarkName(b, name, rec)) return Fail("PriVaSetMarkData PrgNG3");
        char line[80];
        std::snprintf(line, sizeof line, "MarkInfo Array Index:%d %.30s", b, name);
        ChkTrace(line);
        // The key ties a name to its sequence entry; PlaceSeqFMarkSetting subtracts jobArea * 32
        // to get the name index back.
        const int32_t key = jobArea * kFMarkNamesPerArea + b;
        int entry = -1;
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        // The search stops at the first match, so type still holds that entry's type string, which
        // the getters below need.
        for (int i = 0; i < total && entry < 0; ++i) {
            if (!marks->GetProgMarkType(i, type, rec)) return Fail("PriVaSetMarkData PrgNG3-1");
            if (!IsFiducialLetter(type[0])) continue;
            int16_t index = 0;
            if (!marks->GetProgMarkShapeInfoIndex(i, &index, rec)) return Fail("PriVaSetMarkData PrgNG3-2");
            // Both sides are cut to unsigned 16 bits, so a 32-bit key of 40000 matches a stored
            // int16_t index of -25536.
            if (static_cast<uint16_t>(index) == static_cast<uint16_t>(key)) entry = i;
        }
        // A name with no matching fiducial sequence fails the whole step.
        if (entry < 0) return Fail("PriVaSetMarkData PrgNG3-3");
        double scanX = 0, scanY = 0;
        int32_t shutter = 0, shutter2 = 0, color = 0, color2 = 0, pattern = 0, pattern2 = 0;
        int16_t fiducialType = 0, method = 0;
        if (!marks->GetProgMarkScanAreaX(entry, type, &scanX, rec)) return Fail("PriVaSetMarkData PrgNG4");
        ChkTraceDouble("GetProgMarkScanAreaX:", scanX);
        if (!marks->GetProgMarkScanAreaY(entry, type, &scanY, rec)) return Fail("PriVaSetMarkData PrgNG5");
        ChkTraceDouble("GetProgMarkScanAreaY:", scanY);
        if (!marks->GetProgMarkShutterSpeed(entry, type, &shutter, &shutter2, rec))
            return Fail("PriVaSetMarkData PrgNG6");
        ChkTrace2Int("GetProgMarkShutterSpeed:", shutter, shutter2);
        if (!marks->GetProgLightingColor(entry, type, &color, &color2, rec)) return Fail("PriVaSetMarkData PrgNG7");
        ChkTrace2Int("GetProgLightingColor:", color, color2);
        if (!marks->GetProgLightingPattern(entry, type, &pattern, &pattern2, rec))
            return Fail("PriVaSetMarkData PrgNG8");
        ChkTrace2Int("GetProgLightingPattern:", pattern, pattern2);
        if (!marks->GetProgFiducialMarkType(entry, &fiducialType, rec)) return Fail("PriVaSetMarkData PrgNG9");
        ChkTraceInt("GetProgFiducialMarkType:", fiducialType);
        if (!marks->GetProgSolderInspectMethod(entry, &method, rec)) return Fail("PriVaSetMarkData PrgNG10");
        ChkTraceInt("GetProgSolderInspectMethod:", method);
        // The second shutter, colour and pattern values go with the first ones; the key, not the
        // name index, identifies the mark to the vision side.
        if (!FMarkShapeWrapper(MachineNo(), job, name, scanX, scanY, shutter, color, pattern, method, shutter2, color2,
                               pattern2, fiducialType, key, rec))
            return Fail("PriVaSetMarkData PrgNG5");
    }
    ChkTrace("PriVaSetMarkData PrgOK");
    return 1;
}

int CCooCoreProdProg::PriSetBSMarkData(ErrRec* rec)
{
    ChkTrace("PriSetBSMarkData PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t names = 0, total = 0;
    if (!marks || !marks->GetProgDiffBSMarkName(&names, rec)) return Fail("PriSetBSMarkData PrgNG01");
    if (!marks->GetProgTotalMarkSeq(&total, rec)) return Fail("PriSetBSMarkData PrgNG2");
    int16_t seen[kBSMarkSlots];
    for (int16_t& s : seen) s = -1;
    const int jobArea = GetJobAreaOfUnit(m_index);
    // wanted is names clamped to 0..8 and bounds the seen array; the walk stops once that many
    // distinct bad marks are registered.
    const int wanted = names < 0 ? 0 : names > kBSMarkSlots ? kBSMarkSlots : names;
    int registered = 0;
    for (int i = 0; i < total && registered < wanted; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkType(i, type, rec)) return Fail("PriSetBSMarkData PrgNG5");
        if (!IsLetter(type[0], 'B')) continue;
        int16_t index = 0;
        if (!marks->GetProgMarkShapeInfoIndex(i, &index, rec)) return Fail("PriSetBSMarkData PrgNG6");
        bool known = false;
        // Sequences that share a shape-info index are the same mark; only the first one is
        // registered.
        for (int s = 0; s < registered; ++s) known = known || seen[s] == index;
        if (known) continue;
        seen[registered] = index;
        int16_t color = 0, level = 0;
        double length = 0, width = 0;
        int32_t shutter = 0, lightColor = 0, lightPattern = 0;
        if (!marks->GetProgMarkColor(i, &color, rec)) return Fail("PriSetBSMarkData PrgNG7");
        if (!marks->GetProgCCDReadLevel(i, &level, rec)) return Fail("PriSetBSMarkData PrgNG8");
        if (!marks->GetProgMarkLength(i, &length, rec)) return Fail("PriSetBSMarkData PrgNG9");
        if (!marks->GetProgMarkWidth(i, &width, rec)) return Fail("PriSetBSMarkData PrgNG10");
        if (!marks->GetProgMarkShutterSpeed(i, type, &shutter, nullptr, rec)) return Fail("PriSetBSMarkData PrgNG11");
        ChkTraceInt("GetProgBSMarkShutterSpeed:", shutter);
        if (!marks->GetProgLightingColor(i, type, &lightColor, nullptr, rec)) return Fail("PriSetBSMarkData PrgNG12");
        ChkTraceInt("GetProgBSLightingColor:", lightColor);
        if (!marks->GetProgLightingPattern(i, type, &lightPattern, nullptr, rec))
            return Fail("PriSetBSMarkData PrgNG13");
        ChkTraceInt("GetProgBSLightingPattern:", lightPattern);
        // For example, index 2 in area 1 gives key 10.
        const int32_t key = index + jobArea * kBSMarkSlots;
        if (!VaRegisterMarkData(vamark::kBadMark, jobArea,
                                {double(MachineNo()), double(key), double(MarkMicrometres(length)),
                                 double(MarkMicrometres(width)), double(color), double(level), double(shutter),
                                 double(lightColor), double(lightPattern)}))
            return Fail("PriSetBSMarkData PrgNG14");
        ++registered;
    }
    // The check uses the unclamped count: with 10 names only 8 are registered and it fails, and it
    // also fails when there are fewer distinct B sequences than names.
    if (registered == names) {
        ChkTrace("PriSetBSMarkData PrgOK");
        return 1;
    }
    // Logged only: the record is cleared so that the code does not stand in
    // for a later failure of the download.
    SetErrorText("PriSetBSMarkData", __LINE__, Finding::JobInternalError, "BS Mark Count Error", rec);
    ChkTrace("PriSetBSMarkData PrgNG15");
    ErrClear(rec);
    return 1;
}

// Registers glue-check marks with each distinct mark name sent once, through the registry: the
// first selected glue sequence that names a mark is sent with its sequence index, the mark index
// and this unit's index.
int CCooCoreProdProg::PriSetGMarkData(ErrRec* rec)
{
    ChkTrace("PriSetGMarkData PrgSt");
    CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    // Mode 0 resets the shared registry for this unit; it must run before the mode 1 lookups in
    // the loop.
    if (!PriIsAlreadyRegistered(0, 0, nullptr, rec)) return Fail("PriSetGMarkData PrgNG1");
    int16_t total = 0, doApply = 0;
    if (!glue->GetProgTotalGlueSeq(&total, rec)) return Fail("PriSetGMarkData PrgNG2");
    if (!module || !module->GetProgDoApplyCheck(&doApply, rec)) return Fail("PriSetGMarkData PrgNG9");
    const int jobArea = GetJobAreaOfUnit(m_index);
    for (int i = 0; i < total; ++i) {
        int32_t type = 0;
        int16_t apply = 0, head = 0;
        if (!glue->GetProgGlueSeqType(i, &type, rec)) return Fail("PriSetGMarkData PrgNG3");
        if (!glue->GetProgApplyCheck(i, &apply, rec)) return Fail("PriSetGMarkData PrgNG8");
        // The head type is read again for every sequence; the selection test below combines it
        // with the sequence type and both apply-check flags.
        if (!module->GetProgHeadType1(&head, rec)) return Fail("GetProgHeadType1 Err");
        if (!(head == 102 || type == 2 || (type == 0 && apply == 1 && doApply == 1))) continue;
        int16_t markIndex = -1;
        if (!glue->GetProgGlueCheckMarkNameIndex(i, &markIndex, rec)) return Fail("PriSetGMarkData PrgNG4");
        // A sequence that names no mark (-1) is skipped before it reaches the registry.
        if (markIndex == -1) continue;
        int already = 0;
        if (!PriIsAlreadyRegistered(1, markIndex, &already, rec)) return Fail("PriSetGMarkData PrgNG5");
        if (already) continue;
        char name[32] = {};
        if (!glue->GetProgGMarkName(markIndex, name, rec)) return Fail("PriSetGMarkData PrgNG6");
        TraceMarkIndex("GMarkInfo Array Index:", i, name);
        if (!VaRegisterMarkData(vamark::kGlueMark, jobArea,
                                {double(MachineNo()), double(i), double(markIndex), double(m_index)}))
            return Fail("PriSetGMarkData PrgNG7");
    }
    ChkTrace("PriSetGMarkData PrgOK");
    return 1;
}

// Registers every label-mark sequence without removing duplicates: the name is looked up by
// shape-info index, the 2D code type goes through VisionHook, and the scan area, shutter and
// lighting are sent in a VaLabelMark.
int CCooCoreProdProg::PriVaSetLMarkData(ErrRec* rec)
{
    ChkTrace("PriVaSetLMarkData PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t total = 0;
    if (!marks || !marks->GetProgTotalMarkSeq(&total, rec)) return Fail("PriVaSetLMarkData PrgNG1");
    for (int i = 0; i < total; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkType(i, type, rec)) return Fail("PriVaSetLMarkData PrgNG2");
        if (!IsLetter(type[0], 'L')) continue;
        int16_t index = 0;
        if (!marks->GetProgMarkShapeInfoIndex(i, &index, rec)) return Fail("PriVaSetLMarkData PrgNG3");
        char name[CUnitCoreMarkSeq::kNameSize] = {};
        if (!marks->GetProgLMarkName(index, name, rec)) return Fail("PriVaSetLMarkData PrgNG4");
        TraceMarkIndex("MarkInfo Array Index:", i, name);
        uint32_t codeType = 0;
        if (!marks->GetProg2DCodeType(i, &codeType, rec)) return Fail("PriVaSetLMarkData PrgNG5");
        // A VisionHook failure returns 0 at once, without Fail's trace.
        if (!VisionHook(i, static_cast<int32_t>(codeType), rec)) return 0;
        double scanX = 0, scanY = 0;
        int32_t shutter = 0, color = 0, pattern = 0;
        if (!marks->GetProgMarkScanAreaX(i, type, &scanX, rec)) return Fail("PriVaSetLMarkData PrgNG9");
        ChkTraceDouble("GetProgLMarkScanAreaX:", scanX);
        if (!marks->GetProgMarkScanAreaY(i, type, &scanY, rec)) return Fail("PriVaSetLMarkData PrgNG10");
        ChkTraceDouble("GetProgLMarkScanAreaY:", scanY);
        if (!marks->GetProgMarkShutterSpeed(i, type, &shutter, nullptr, rec)) return Fail("PriVaSetLMarkData PrgNG6");
        ChkTraceInt("GetProgLMarkShutterSpeed:", shutter);
        if (!marks->GetProgLightingColor(i, type, &color, nullptr, rec)) return Fail("PriVaSetLMarkData PrgNG7");
        ChkTraceInt("GetProgLLightingColor:", color);
        if (!marks->GetProgLightingPattern(i, type, &pattern, nullptr, rec)) return Fail("PriVaSetLMarkData PrgNG8");
        ChkTraceInt("GetProgLLightingPattern:", pattern);
        VaLabelMark label;
        label.shapeInfoIndex = index, label.codeType = codeType;
        // The scan area is converted with MarkMicrometres; the other values are copied as read.
        label.scanAreaX = MarkMicrometres(scanX), label.scanAreaY = MarkMicrometres(scanY);
        label.shutterSpeed = shutter, label.lightingColor = color, label.lightingPattern = pattern;
        if (!NozzleShapeUpdateStub(MachineNo(), &label, m_index, rec)) return Fail("PriVaSetLMarkData PrgNG9");
    }
    ChkTrace("PriVaSetLMarkData PrgOK");
    return 1;
}

// Registers each height-mark sequence with a single value, its key; duplicates are not removed.
int CCooCoreProdProg::PriSetHMarkData(ErrRec* rec)
{
    ChkTrace("PriSetHMarkData PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t total = 0;
    if (!marks || !marks->GetProgTotalMarkSeq(&total, rec)) return Fail("PriSetHMarkData PrgNG1");
    const int jobArea = GetJobAreaOfUnit(m_index);
    for (int i = 0; i < total; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkType(i, type, rec)) return Fail("PriSetHMarkData PrgNG2");
        if (!IsLetter(type[0], 'H')) continue;
        int16_t index = 0;
        if (!marks->GetProgMarkShapeInfoIndex(i, &index, rec)) return Fail("PriSetHMarkData PrgNG3");
        if (!VaRegisterMarkData(vamark::kHeightMark, jobArea, {double(index + jobArea * kHeightMarkKeyStep)}))
            return Fail("PriSetHMarkData PrgNG4");
    }
    ChkTrace("PriSetHMarkData PrgOK");
    return 1;
}

int CCooCoreProdProg::PriSetPlaceMarkData(ErrRec* rec)
{
    ChkTrace("PriSetPDMarkData(PP)PrgSt");
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int16_t badMarks = 0, count = 0;
    if (!marks || !marks->GetProgDiffBSMarkName(&badMarks, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG01");
    if (!shapes || !shapes->GetProgDiffPlaceDeviateMarkName(&count, rec))
        return Fail("PriSetPlaceMarkData(PP)PrgNG02");
    const int jobArea = GetJobAreaOfUnit(m_index);
    // The values come from the shape table by place-deviate name index k, not from the mark
    // sequences.
    for (int16_t k = 0; k < count; ++k) {
        // Place-deviate keys continue after the bad-mark count in this area's block: area 1 with 3
        // bad-mark names gives keys 11, 12, and so on for k = 0, 1; the sum is cut to int16_t.
        const int16_t key = static_cast<int16_t>(jobArea * kBSMarkSlots + badMarks + k);
        int16_t color = 0, level = 0;
        double length = 0, width = 0;
        int32_t shutter = 0, lightColor = 0, lightPattern = 0;
        if (!shapes->GetProgPDMarkColor(k, &color, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG03");
        if (!shapes->GetProgPDMarkReadLevel(k, &level, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG04");
        if (!shapes->GetProgPDMarkLength(k, &length, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG05");
        if (!shapes->GetProgPDMarkWidth(k, &width, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG06");
        if (!shapes->GetProgPDMarkShutterSpeed(k, &shutter, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG07");
        if (!shapes->GetProgPDMarkLightingColor(k, &lightColor, rec)) return Fail("PriSetPlaceMarkData(PP)PrgNG08");
        if (!shapes->GetProgPDMarkLightingPattern(k, &lightPattern, rec))
            return Fail("PriSetPlaceMarkData(PP)PrgNG09");
        if (!VaRegisterMarkData(vamark::kPlaceDeviateMark, jobArea,
                                {double(key), double(color), double(level), double(MarkMicrometres(length)),
                                 double(MarkMicrometres(width)), double(shutter), double(lightColor),
                                 double(lightPattern)}))
            return Fail("PriSetPlaceMarkData(PP)PrgNG10");
    }
    ChkTrace("PriSetPlaceMarkData(PP)PrgOK");
    return 1;
}

// Checks each placement that is corrected by its main fiducial mark alone against every fiducial
// mark sequence it refers to, and reports findings; nothing is registered, and findings do not
// stop the walk.
int CCooCoreProdProg::PlaceSeqFMarkSetting(int32_t job, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCorePlaceSeq* places = CUnitCorePlaceSeq::GetInstance(m_index);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_index);
    int16_t revision = 0, placeTotal = 0, markTotal = 0;
    // The revision stays 0 if the module is missing or its getter fails, in which case the error
    // goes to a discarded record.
    if (module) {
        ErrRec ignored;
        module->GetProgModuleRevision(&revision, &ignored);
    }
    if (!places || !places->GetProgTotalPlaceSeq(&placeTotal, rec)) return Fail("NG1:PlaceSeqFMarkSetting");
    if (!marks || !marks->GetProgTotalMarkSeq(&markTotal, rec)) return Fail("NG2:PlaceSeqFMarkSetting");
    const int jobArea = GetJobAreaOfUnit(m_index);
    for (int p = 0; p < placeTotal; ++p) {
        char main[32] = {}, second[32] = {}, third[32] = {}, fourth[32] = {};
        int16_t board = 0;
        if (!places->GetProgRefMarkBoardNum(p, main, second, third, fourth, &board, rec))
            return Fail("NG3:PlaceSeqFMarkSetting");
        // Placements with a second reference mark are skipped, so second is always empty in the
        // findings below.
        if (second[0] != '\0') continue;
        char placeRef[32] = {};
        {
            ErrRec ignored;
            places->GetProgRef(p, placeRef, &ignored);
        }
        const std::string boardText = Fmt("%d", board);
        for (int m = 0; m < markTotal; ++m) {
            char type[CUnitCoreMarkSeq::kTypeSize] = {};
            if (!marks->GetProgMarkType(m, type, rec)) return Fail("NG5:PlaceSeqFMarkSetting");
            if (!IsFiducialLetter(type[0])) continue;
            char ref[CUnitCoreMarkSeq::kRefSize] = {};
            int16_t markBoard = 0;
            if (!marks->GetProgRef(m, ref, rec)) return Fail("NG6:PlaceSeqFMarkSetting");
            if (!marks->GetProgBoardNum(m, &markBoard, rec)) return Fail("NG7:PlaceSeqFMarkSetting");
            // A mark matches when its board is the placement's board or 0, and its reference
            // equals the main mark name without case.
            if ((markBoard != board && markBoard != 0) || !SameIgnoringCase(ref, main)) continue;
            int16_t index = 0;
            if (!marks->GetProgMarkShapeInfoIndex(m, &index, rec)) return Fail("NG8:PlaceSeqFMarkSetting");
            char name[CUnitCoreMarkSeq::kNameSize] = {};
            // Reverses PriVaSetMarkData's key: index 35 in area 1 gives name index 3.
            if (!marks->GetProgMarkName(index - jobArea * kFMarkNamesPerArea, name, rec))
                return Fail("NG9:PlaceSeqFMarkSetting");
            int correctable = 0;
            // The angle-correctable query by mark name decides the sub-mark finding; a failed
            // query fails the step.
            if (!SetAngleCorrectable(0, job, name, &correctable, rec)) return Fail("NG10:PlaceSeqFMarkSetting");
            if (!correctable) ReportFinding(Finding::SeqPlaceSubMark, static_cast<uint32_t>(p), {boardText.c_str(), placeRef, second}, rec);
            int16_t fiducialType = 0;
            if (!marks->GetProgFiducialMarkType(m, &fiducialType, rec)) return Fail("NG11:PlaceSeqFMarkSetting");
            if (fiducialType != 0)
                ReportFinding(Finding::SeqSingleMarkCorrection, static_cast<uint32_t>(p),
                              {boardText.c_str(), placeRef, second, name, Fmt("%d", fiducialType).c_str()}, rec);
            // Modules of revision 0 or 1 get a further finding carrying the model text built from
            // the module kind and revision, with kind 0 when the module is missing.
            if (IsModuleRev0or1(revision)) {
                char model[64] = {};
                GetModuleModelText(module ? module->GetModuleKind() : 0, revision, model);
                ReportFinding(Finding::SeqNoCorrectionOnZep5, static_cast<uint32_t>(p), {boardText.c_str(), placeRef, second, model}, rec);
            }
        }
    }
    ChkTrace("OK:PlaceSeqFMarkSetting");
    return 1;
}
