// Lifetime and the two read passes of the part vision data.
#include "CVaPartInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CVaArchivePartInfo.h"
#include "CVaArchivePartInfoOverride.h"
#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "VaBodyRows.h"
#include "VaItemRead.h"

namespace {

using P = CVaPartInfo;
using B = BVaArchivePartInfo;
using GetFn = int (B::*)(int32_t*, ErrRec*);
using Get2DFn = int (B::*)(Va2DCodeArea*, ErrRec*);

// Rows given this status leave m_status alone; ReadCount also skips its status write when handed
// this value.
constexpr int kNoStatus = VA_NO_STATUS;
using ItemRow = VaItemReadRow<B, P>;
using Body = VaBodyRows<B, P>;

// clang-format off
const ItemRow kVisionType   {&B::GetVisionType,   &P::m_visionType,   P::kStVisionType, 0x10010042, true, -1};
const ItemRow kReserved     {&B::GetReservedItem, &P::m_reserved,     kNoStatus,        0x10010041, false, 0};
// Both offset rows share 0x10010061, so a failed read gives the same code whichever axis failed.
const ItemRow kOffsets[] = {
    {&B::GetVisionOffsetX, &P::m_visionOffsetX, kNoStatus, 0x10010061, false, 0},
    {&B::GetVisionOffsetY, &P::m_visionOffsetY, kNoStatus, 0x10010061, false, 0},
};
// The tilt tolerance row reuses 0x100500C3 of the plain tolerance row, so those two failures
// cannot be told apart by code.
const ItemRow k3D[] = {
    {&B::GetCoplanarity3DShutterSp,       &P::m_3dShutterSpeed,    kNoStatus, 0x100500C2, false, 0},
    {&B::GetCoplanarity3DTolerance,       &P::m_3dTolerance,       kNoStatus, 0x100500C3, false, 0},
    {&B::GetCoplanarity3DCheckPoint,      &P::m_3dCheckPoint,      kNoStatus, 0x100500C4, false, 0},
    {&B::GetCoplanarity3DCheckArea,       &P::m_3dCheckArea,       kNoStatus, 0x100500C5, false, 0},
    {&B::GetCoplanarity3DMeasurementMode, &P::m_3dMeasurementMode, kNoStatus, 0x100500C6, false, 0},
    {&B::GetCoplanarity3DTiltTolerance,   &P::m_3dTiltTolerance,   kNoStatus, 0x100500C3, false, 0},
};
// The pin-check values; the window is judged after the bottom-mark algorithm.
const ItemRow kPinCheck[] = {
    {&B::GetPinCheckFPL,        &P::m_ccdLevel,   kNoStatus, 0x100500A1, false, 0},
    {&B::GetPinCheckX1,         &P::m_pinX1,      kNoStatus, 0x100500A2, false, 0},
    {&B::GetPinCheckY1,         &P::m_pinY1,      kNoStatus, 0x100500A3, false, 0},
    {&B::GetPinCheckX2,         &P::m_pinX2,      kNoStatus, 0x100500A4, false, 0},
    {&B::GetPinCheckY2,         &P::m_pinY2,      kNoStatus, 0x100500A5, false, 0},
    {&B::GetPinCheckAlgBtmMark, &P::m_algBtmMark, kNoStatus, 0x100500A6, false, 0},
    {&B::GetPinCheckAlgBump,    &P::m_algBump,    kNoStatus, 0x100500A7, false, 0},
    {&B::GetPinCheckAlg,        &P::m_alg,        kNoStatus, 0x100500A8, false, 0},
    {&B::GetPinCheckCGA,        &P::m_cga,        kNoStatus, 0x100500A9, false, 0},
};
// ReadPinCheckData runs CheckPinCheckWindow just before reading row 6 (AlgBump). At that point
// rows 0 to 5 (FPL, X1, Y1, X2, Y2, AlgBtmMark) are read, and the check uses m_algBtmMark, the CCD
// level and the window. Lowering the value would make the check see stale values.
constexpr size_t kWindowAfter = 6;  // rows read before the window check
// All three rows report 0x100500A0, the code a failed pin-check mode read also sets.
const ItemRow kSpecialLighting[] = {
    {&B::GetUseSpecialLighting, &P::m_useSpecialLighting, kNoStatus, 0x100500A0, false, 0},
    {&B::GetExposureTime,       &P::m_exposureTime,       kNoStatus, 0x100500A0, false, 0},
    {&B::GetLightingPattern,    &P::m_lightingPattern,    kNoStatus, 0x100500A0, false, 0},
};
// The 2D-code area: any window value 0x100500B3, then type, shutter, lighting.
const struct { Get2DFn get; uint32_t code; } k2D[] = {
    {&B::Get2DUpperLeftX, 0x100500B3}, {&B::Get2DUpperLeftY, 0x100500B3},
    {&B::Get2DLowerRightX, 0x100500B3}, {&B::Get2DLowerRightY, 0x100500B3},
    {&B::Get2DType, 0x100500B4}, {&B::Get2DCameraShutterSpeed, 0x100500B5},
    {&B::Get2DLightingPattern, 0x100500B6},
};
// The four exposure values of a pass and their statuses.
const struct { GetFn get; int status; } kSelect[] = {
    {&B::GetSelectLighting, P::kStLighting},
    {&B::GetSelectShutterSpeed, P::kStShutterSpeed},
    {&B::GetSelectLightingSecond, P::kStLightingSecond},
    {&B::GetSelectShutterSpeedSecond, P::kStShutterSpeedSecond},
};
// clang-format on

// Vision types whose template the passes read.
bool IsTemplateType(int32_t t, const char* sequence)
{
    // Type 0 counts only when the sequence holds "CoarseTypeMSA". HasKeyword gives 0 for a null
    // text, and Sequence() returns null for an empty m_sequence, so type 0 with no sequence is not
    // a template type.
    switch (t) {
    case 18: case 19: case 190: case 210: case 211: case 215: case 216: return true;
    case 0: return HasKeyword(sequence, "CoarseTypeMSA") != 0;
    default: return false;
    }
}
// Both passes test this before IsTemplateType, so the model branch wins for 240 to 242.
bool IsModelType(int32_t t) { return t >= 240 && t <= 242; }

int ReadItem(P& part, B& r, const ItemRow& row, bool generic, ErrRec* rec)
{
    return VaReadItem(part, r, row, generic, rec);
}

template <size_t N>
void ReadItems(P& part, B& r, const ItemRow (&rows)[N], bool generic, ErrRec* rec)
{
    VaReadItems(part, r, rows, generic, rec);
}

}  // namespace

CVaPartInfo::CVaPartInfo()
{
    // Every status starts at 2, the same value a failed sequence or exposure read with an error
    // code leaves. Successful reads write 0.
    for (int16_t& s : m_status) s = 2;
    m_pcAlloc = CVaDRamAlloc::GetInstance();
    ErrRec rec;
    // The pool's creation result is not checked here; ReadGenericData creates it again and stops
    // on failure.
    if (m_pcAlloc) m_pcAlloc->CreatePool(&rec);
    ReturnTrue("m_pcAlloc->CreatePool Start\n");
}

CVaPartInfo::~CVaPartInfo()
{
    ReturnTrue("m_pcAlloc->DeletePool Start\n");
    // Passed to DeletePool for its output; its value is not read afterwards.
    int flag = 0;
    // The pool of the process now: a checker reset may have replaced the one
    // taken at construction.
    m_pcAlloc = CVaDRamAlloc::GetInstance();
    if (m_pcAlloc) m_pcAlloc->DeletePool(&flag);
}

void CVaPartInfo::SetName(const char* shape)
{
    // Clearing the name and copying at most size-1 bytes keeps m_name terminated for any shape
    // length. A null shape leaves it empty and replaces the "NoName" default.
    std::memset(m_name, 0, sizeof m_name);
    if (shape) std::strncpy(m_name, shape, sizeof m_name - 1);
}

uint32_t CVaPartInfo::ElementRows() const
{
    if (!m_elements) return 0;
    // With a count of 10 and an 8-row table this gives 8. An absent table gives 0 whatever the
    // count.
    return m_elementNum < m_elements->size() ? m_elementNum : static_cast<uint32_t>(m_elements->size());
}

// ---- Entries ------------------------------------------------------------------

int CVaPartInfo::ReadGenericData(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                 int32_t camera, ErrRec* rec)
{
    // Clears the tables and values of any earlier shape so the generic pass starts from zero.
    // ReadElementTable keeps an existing table, so the reset is what forces a fresh read.
    for (uint32_t& n : m_modelNum) n = 0;
    m_elements.reset();
    m_lModels.reset();
    m_rectModels.reset();
    m_polyModels.reset();
    m_polyPoints.reset();
    m_arcModels.reset();
    m_bumpModels.reset();
    m_partSizeX = m_partSizeY = 0;
    m_imageMode = m_fineImageClass = m_specialLightingMode = 0;
    m_templatePosLineNum = 0;
    m_pinCheckMode = m_ccdLevel = m_pinX1 = m_pinY1 = m_pinX2 = m_pinY2 = 0;
    m_algBtmMark = m_algBump = m_alg = m_cga = 0;
    m_useSpecialLighting = m_exposureTime = m_lightingPattern = 0;
    m_last = VaLastReadValues{};

    m_pcAlloc = CVaDRamAlloc::GetInstance();
    // Without a pool the pass stops with VA_CODE_POOL_FAILED before any archive is opened.
    if (!m_pcAlloc || !m_pcAlloc->CreatePool(rec)) {
        SetVaError(VA_CODE_POOL_FAILED, rec);
        return 0;
    }
    // The cells order is fixed. LoadGenericValues writes cells 0 and 1 from the reader's lead
    // values and cells 2 to 5 in kSelect order (lighting, shutter, lighting second, shutter
    // second), which matches these four m_last fields.
    int32_t* cells[6] = {&m_last.leadCheckArea, &m_last.leadPitchLimit, &m_last.genericLighting,
                         &m_last.genericShutterSpeed, &m_last.genericLightingSecond,
                         &m_last.genericShutterSpeedSecond};
    return ReadGenericArchiveOfBlock(job, blockKey, dataKey, shape, camera, cells, rec) ? 1 : 0;
}

int CVaPartInfo::ReadOverrideData(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                  const char* key, ErrRec* rec)
{
    // The in cells hand the generic pass's lead values to the override reader, so this must follow
    // ReadGenericData on the same object. The out cells get the override exposures in kSelect
    // order, or -1 where the override has none.
    int32_t* in[2] = {&m_last.leadCheckArea, &m_last.leadPitchLimit};
    int32_t* out[4] = {&m_last.overrideLighting, &m_last.overrideShutterSpeed, &m_last.overrideLightingSecond,
                       &m_last.overrideShutterSpeedSecond};
    // A missing override block still yields 1 from ReadOverrideArchiveOfBlock, so only a failed
    // override read makes this 0.
    if (!ReadOverrideArchiveOfBlock(job, blockKey, dataKey, shape, in, out, key, rec)) return 0;
    ReturnTrue("PDConvert Call \n");
    return 1;
}

int CVaPartInfo::ReadGenericArchive(int32_t job, const char* shape, int32_t camera, int32_t* cells[6],
                                    ErrRec* rec)
{
    // The name is set before the reader is built because the reader is constructed from m_name.
    SetName(shape);
    int built = 0;
    CVaArchivePartInfo reader(m_name, job, rec, &built);
    // A reader that could not be built fails the generic pass with 0x10010040.
    if (!built) {
        SetVaError(0x10010040, rec);
        return 0;
    }
    return LoadGenericValues(reader, camera, cells, rec);
}

int CVaPartInfo::ReadGenericArchiveOfBlock(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                           int32_t camera, int32_t* cells[6], ErrRec* rec)
{
    SetName(shape);
    int built = 0;
    CVaArchivePartInfo reader(m_name, job, blockKey, dataKey, rec, &built);
    if (!built) {
        SetVaError(0x10010040, rec);
        return 0;
    }
    return LoadGenericValues(reader, camera, cells, rec);
}

int CVaPartInfo::ReadOverrideArchive(int32_t job, const char* shape, int32_t* in[2], int32_t* out[4],
                                     const char* key, ErrRec* rec)
{
    SetName(shape);
    int built = 0;
    CVaArchivePartInfoOverride reader(m_name, job, key, rec, &built);
    // A missing override records 0x10010040 in rec but returns 1: the part keeps its generic
    // values and the pass counts as done.
    if (!built) {
        SetVaError(0x10010040, rec);
        ReturnTrue("No Exist Override.... \n");
        return 1;
    }
    return LoadOverrideValues(reader, in, out, rec);
}

int CVaPartInfo::ReadOverrideArchiveOfBlock(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                            int32_t* in[2], int32_t* out[4], const char* key, ErrRec* rec)
{
    SetName(shape);
    int built = 0;
    CVaArchivePartInfoOverride reader(m_name, job, blockKey, dataKey, key, rec, &built);
    // Same as ReadOverrideArchive: no override block means generic values stand, with the code
    // left in rec.
    if (!built) {
        SetVaError(0x10010040, rec);
        ReturnTrue("No Exist Override.... \n");
        return 1;
    }
    return LoadOverrideValues(reader, in, out, rec);
}

// ---- The generic pass -------------------------------------------------------------

int CVaPartInfo::LoadGenericValues(B& r, int32_t camera, int32_t* cells[6], ErrRec* rec)
{
    ReadItem(*this, r, kReserved, true, rec);
    ReadItem(*this, r, kVisionType, true, rec);
    // Only type 0 carries a vision sequence.
    if (m_visionType == 0) {
        char* text = nullptr;
        // Clearing rec first means the status below reflects this read alone. It is 2 when the
        // failure left an error code and 1 when it did not.
        ErrClear(rec);
        if (r.GetVisionSequence(&text, rec)) m_status[kStSequence] = 0;
        else {
            m_status[kStSequence] = rec && rec->ErrCode ? 2 : 1;
            SetVaError(0x10010067, rec);
        }
        // A null or empty text leaves m_sequence empty, which Sequence() reports as null.
        m_sequence = text && *text ? text : "";
    }
    ReadItems(*this, r, kOffsets, true, rec);
    {
        char* text = nullptr;
        // Cleared first so a shape without 3D editor text ends with an empty m_copla rather than
        // the previous shape's text.
        m_copla.clear();
        if (!r.GetCoplanarity3DEditor(&text, rec)) SetVaError(0x100500C1, rec);
        if (text && *text) m_copla = text;
    }
    ReadItems(*this, r, k3D, true, rec);
    ReadItems(*this, r, Body::kPolarAndSegments, true, rec);
    // On failure ReadCount sets m_elementNum to 0, so no element table is read below.
    ReadElementNum(r, &m_elementNum, rec);
    m_spare[0] = m_spare[1] = 0;
    ReadItems(*this, r, Body::kBody, true, rec);

    // For model types the template is dropped, then the element table and all model tables are
    // read.
    if (IsModelType(m_visionType)) {
        m_template.reset();
        ReadItems(*this, r, Body::kModelTolerances, true, rec);
        if (m_elementNum) ReadElementTable(r, rec);
        ReadModelTables(r, rec);
    } else if (IsTemplateType(m_visionType, Sequence())) {
        // ReadTemplate reads the element table itself after the template lines.
        ReadTemplate(r, false, rec);
    } else {
        // ClearModelData runs before the body image read below, and it spares m_bodyImage only for
        // a type 0 CoarseTypePOC sequence.
        ClearModelData();
        // Every type with elements keeps its table: the checks and the
        // conversion read it.
        if (m_elementNum) ReadElementTable(r, rec);
    }

    // The body image is read only for type 0 with "CoarseTypePOC", and only when its count is
    // above 0.
    if (m_visionType == 0 && HasKeyword(Sequence(), "CoarseTypePOC")) {
        uint32_t n = 0;
        ReadBodyImageNum(r, &n, rec);
        if (n > 0) {
            m_bodyImage = std::make_unique<VaBodyImage>();
            if (!r.GetBodyImageInfo(m_bodyImage.get(), n, camera, rec)) SetVaError(0x10010068, rec);
        }
    }
    if (m_visionType == 0 && HasKeyword(Sequence(), "FineTypeSpecialLead")) {
        uint32_t n = 0;
        ReadSpecialLeadNum(r, &n, rec);
        if (n > 0) {
            m_specialLeads.emplace(n);
            uint32_t got = n;
            if (!r.GetSpecialLeadInfo(m_specialLeads->data(), &got, camera, rec)) SetVaError(0x1006007F, rec);
            // The getter may report fewer rows than asked, so the kept count is min(n, got). For
            // example, n 12 and got 10 keep 10; got 15 would still keep 12.
            m_specialLeadNum = got < n ? got : n;
        }
        n = 0;
        ReadSpecialElementNum(r, &n, rec);
        if (n > 0) {
            m_specialElements.emplace(n);
            uint32_t got = n;
            if (!r.GetSpecialElementInfo(m_specialElements->data(), &got, camera, rec)) SetVaError(0x1006007F, rec);
            m_specialElementNum = got < n ? got : n;
        }
    }

    // Cells 0 and 1 take the reader's lead values even when these getters fail. The override pass
    // hands them back to its own reader.
    if (!r.GetLeadCheckArea(rec)) SetVaError(0x1001005E, rec);
    if (!r.GetLeadPitchLimit(rec)) SetVaError(0x1001005F, rec);
    *cells[0] = r.m_leadCheckArea;
    *cells[1] = r.m_leadPitchLimit;

    if (!r.GetPinCheckMode(&m_pinCheckMode, rec)) {
        ReturnTrue("GetPinCheckMode : generic Err....\n");
        SetVaError(0x100500A0, rec);
    }
    // Modes 5, 6 and 8 read the pin-check items, 9 reads the bright-check table, and any other
    // mode reads neither.
    if (m_pinCheckMode == 5 || m_pinCheckMode == 6 || m_pinCheckMode == 8) ReadPinCheckData(r, rec);
    else if (m_pinCheckMode == 9) ReadBrightCheckTable(r, rec);

    ReadItems(*this, r, kSpecialLighting, true, rec);

    int32_t flag = 0;
    // On a failed flag read m_2d.reserved keeps its earlier value, and that value still decides
    // whether the 2D data is read.
    if (!r.Get2DDoCheck(&flag, rec)) {
        ReturnTrue("GetBottom2DReadFlag : generic Err....\n");
        SetVaError(0x100500B2, rec);
    } else {
        m_2d.reserved = flag;
    }
    if (m_2d.reserved != 0) ReadBottom2DData(r, rec);

    // Each exposure read starts from a cleared rec so its status reflects that call. A failure
    // zeroes the cell and sets status 1 or 2. Success leaves the status as it was.
    for (int i = 0; i < 4; ++i) {
        ErrClear(rec);
        int32_t* cell = cells[2 + i];
        if (!(r.*kSelect[i].get)(cell, rec)) {
            *cell = 0;
            m_status[kSelect[i].status] = rec && rec->ErrCode ? 2 : 1;
        }
    }
    return 1;
}

// ---- The override pass ---------------------------------------------------------------

int CVaPartInfo::LoadOverrideValues(B& r, int32_t* in[2], int32_t* out[4], ErrRec* rec)
{
    // An override without a value reports -1, so a missing value is told apart from a real 0 in
    // m_last.
    for (int i = 0; i < 4; ++i)
        if (!(r.*kSelect[i].get)(out[i], rec)) *out[i] = -1;
    // The override reader starts from the lead values the generic pass stored in m_last.
    r.m_leadCheckArea = *in[0];
    r.m_leadPitchLimit = *in[1];

    ReadItem(*this, r, kVisionType, false, rec);
    // m_visionType here may already be the override's value. The sequence is replaced only when
    // the override supplies non-empty text; otherwise the generic sequence stays.
    if (m_visionType == 0) {
        char* text = nullptr;
        if (!r.GetVisionSequence(&text, rec)) SetVaError(0x10010067, rec);
        if (text && *text) {
            m_sequence = text;
            m_status[kStSequence] = 0;
        }
    }
    ReadItems(*this, r, kOffsets, false, rec);
    {
        char* text = nullptr;
        if (!r.GetCoplanarity3DEditor(&text, rec)) SetVaError(0x100500C1, rec);
        if (text && *text) m_copla = text;
    }
    ReadItems(*this, r, k3D, false, rec);
    ReadItems(*this, r, Body::kPolarAndSegments, false, rec);

    uint32_t overrideCount = 0;
    // A successful count read, even 0, replaces the generic count and drops the generic table. A
    // failed read keeps both, because ReadCount writes 0 only to overrideCount.
    if (ReadElementNum(r, &overrideCount, rec)) {
        m_elementNum = overrideCount;
        m_elements.reset();
    }
    ReadItems(*this, r, Body::kBody, false, rec);
    // With solder paste check off, both lead brightness limits are forced to 0.
    if (m_solderPasteCheck == 0) m_leadBrightnessMax = m_leadBrightnessMin = 0;

    // Starting at 65535 makes a failed read match no branch. Only 0, 5, 6 and 8 replace
    // m_pinCheckMode, and 0 switches the check off without reading items. Mode 9 reads the bright
    // table but leaves m_pinCheckMode as the generic pass set it.
    int32_t mode = 65535;
    if (!r.GetPinCheckMode(&mode, rec)) {
        ReturnTrue("GetPinCheckMode : override Err....\n");
        SetVaError(0x100500A0, rec);
    }
    if (mode == 0 || mode == 5 || mode == 6 || mode == 8) {
        m_pinCheckMode = mode;
        if (mode != 0) ReadPinCheckData(r, rec);
    } else if (mode == 9) {
        ReadBrightCheckTable(r, rec);
    }
    ReadItems(*this, r, kSpecialLighting, false, rec);

    // Starting at 65535 skips the 2D data on a failed read. Unlike the generic pass, only a flag
    // of exactly 1 reads it.
    int32_t flag = 65535;
    if (!r.Get2DDoCheck(&flag, rec)) {
        ReturnTrue("GetBottom2DReadFlag : generic Err....\n");
        SetVaError(0x100500B2, rec);
    } else {
        m_2d.reserved = flag;
    }
    if (flag == 1) ReadBottom2DData(r, rec);

    if (IsModelType(m_visionType)) {
        // The pool pointer is refreshed to the process's current instance before the model tables
        // are read.
        m_pcAlloc = CVaDRamAlloc::GetInstance();
        ReadItems(*this, r, Body::kModelTolerances, false, rec);
        if (overrideCount) {
            m_elementNum = overrideCount;
            m_elements.reset();
            ReadElementTable(r, rec);
        }
        ReadModelTables(r, rec);
    } else if (IsTemplateType(m_visionType, Sequence())) {
        ReadTemplate(r, true, rec);
    } else {
        ClearModelData();
        if (overrideCount) {
            m_elementNum = overrideCount;
            m_elements.reset();
            ReadElementTable(r, rec);
        }
    }

    // The list applies only when the 3D editor text is longer than the 15-character
    // "DontInspectList" prefix and an element table exists.
    if (m_copla.size() > 15 && std::strncmp(m_copla.c_str(), "DontInspectList", 15) == 0 && m_elements) {
        ReturnTrue("VA: m_pcCopla3D_Info ConvertList2Element.");
        if (!ReadDontInspectList(r, rec)) SetVaError(0x10010065, rec);
        if (m_dontInspect) {
            // Only min(count, list size) entries are walked. Each one found in the table has its
            // `one` field zeroed, and entries with no match are passed over.
            const uint32_t n = m_dontInspectNum < m_dontInspect->size() ? m_dontInspectNum
                                                                         : static_cast<uint32_t>(m_dontInspect->size());
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t index = 0;
                if (FindElement(m_elements->data(), ElementRows(), (*m_dontInspect)[i], &index))
                    (*m_elements)[index].one = 0;
            }
        }
        ReturnTrue("VA: m_pcCopla3D_Info SearchCoplaData fin.");
    }
    return 1;
}

// ---- Loading steps ---------------------------------------------------------------------

namespace {
// The output is 0 on any failure. A status is written, as 0, only on success and only when one is
// given.
int ReadCount(P& part, B& r, int (B::*get)(uint32_t*, ErrRec*), uint32_t code, int status, uint32_t* out,
              ErrRec* rec)
{
    *out = 0;
    if (!(r.*get)(out, rec)) {
        *out = 0;
        SetVaError(code, rec);
        return 0;
    }
    if (status != kNoStatus) part.m_status[status] = 0;
    return 1;
}
}  // namespace

int CVaPartInfo::ReadElementNum(B& r, uint32_t* n, ErrRec* rec)
{
    return ReadCount(*this, r, &B::GetElementNum, 0x10010045, kStElementNum, n, rec);
}
int CVaPartInfo::ReadBodyImageNum(B& r, uint32_t* n, ErrRec* rec)
{
    return ReadCount(*this, r, &B::GetBodyImageNum, 0x10010068, kStBodyImage, n, rec);
}
int CVaPartInfo::ReadSpecialLeadNum(B& r, uint32_t* n, ErrRec* rec)
{
    // Special leads and special elements share both the error code and kStSpecial, so the status
    // shows only the later read.
    return ReadCount(*this, r, &B::GetSpecialLeadNum, 0x1006007F, kStSpecial, n, rec);
}
int CVaPartInfo::ReadSpecialElementNum(B& r, uint32_t* n, ErrRec* rec)
{
    return ReadCount(*this, r, &B::GetSpecialElementNum, 0x1006007F, kStSpecial, n, rec);
}
int CVaPartInfo::ReadBrightCheckNum(B& r, uint32_t* n, ErrRec* rec)
{
    return ReadCount(*this, r, &B::GetBrightCheckNum, 0x10010066, kNoStatus, n, rec);
}

int CVaPartInfo::ReadElementTable(B& r, ErrRec* rec)
{
    // The lead getters run even when a table already exists, so both passes refresh the reader's
    // lead values through here.
    if (!r.GetLeadCheckArea(rec)) SetVaError(0x10010045, rec);
    if (!r.GetLeadPitchLimit(rec)) SetVaError(0x1001005F, rec);
    // An existing table is kept as is. Callers reset m_elements to force a re-read.
    if (m_elements) return 1;
    // The table is sized by the count, so ElementRows equals m_elementNum afterwards.
    m_elements.emplace(m_elementNum);
    r.GetElementInfo(m_elements->data(), m_elementNum, rec);
    if (!r.GetElementInfoEx(m_elements->data(), m_elementNum, rec)) SetVaError(0x1001005D, rec);
    m_tablesBuilt = 1;
    return 1;
}

int CVaPartInfo::ReadModelTables(B& r, ErrRec* rec)
{
    if (!r.GetModelNum(rec)) SetVaError(0x10010053, rec);
    // The six model statuses are set to 0 before any count is read, whatever the reads below give.
    // This relies on kStLmodel through kStBumpmodel being contiguous in Status.
    for (int k = kStLmodel; k <= kStBumpmodel; ++k) m_status[k] = 0;

    auto table = [&](auto& slot, uint32_t& count, int (B::*num)(uint32_t*, ErrRec*), uint32_t countCode,
                     uint32_t tableCode, auto fill) {
        uint32_t n = 0;
        if (!(r.*num)(&n, rec)) SetVaError(countCode, rec);
        // A zero count leaves the slot absent and its m_modelNum entry as it was.
        if (n == 0) return;
        slot.emplace(n);
        count = n;
        m_tablesBuilt = 1;
        if (!fill(slot->data(), n)) SetVaError(tableCode, rec);
    };
    table(m_lModels, m_modelNum[kL], &B::GetLmodelNum, 0x10010053, 0x10010058,
          [&](VaLModel* m, uint32_t n) { return r.GetLmodelInfo(m, n, rec); });
    table(m_rectModels, m_modelNum[kRect], &B::GetRectmodelNum, 0x10010054, 0x10010059,
          [&](VaRectModel* m, uint32_t n) { return r.GetRectmodelInfo(m, n, rec); });
    table(m_polyModels, m_modelNum[kPoly], &B::GetPolymodelNum, 0x10010055, 0x1001005A,
          [&](VaPolyModel* m, uint32_t n) { return r.GetPolymodelInfo(m, n, rec); });
    // Poly points are read after the poly models because their getter takes the poly table and its
    // size.
    table(m_polyPoints, m_modelNum[kPolyPoint], &B::GetPolyPointNum, 0x10010055, 0x1001005A,
          [&](VaPolyPoint* m, uint32_t n) {
              VaPolyModel* polys = m_polyModels ? m_polyModels->data() : nullptr;
              uint32_t np = m_polyModels ? static_cast<uint32_t>(m_polyModels->size()) : 0;
              return r.GetPolyPointInfo(polys, np, m, n, rec);
          });
    table(m_arcModels, m_modelNum[kArc], &B::GetArcmodelNum, 0x10010056, 0x1001005B,
          [&](VaArcModel* m, uint32_t n) { return r.GetArcmodelInfo(m, n, rec); });
    table(m_bumpModels, m_modelNum[kBump], &B::GetBumpmodelNum, 0x10010057, 0x1001005C,
          [&](VaBumpModel* m, uint32_t n) { return r.GetBumpmodelInfo(m, n, rec); });
    // Each poly model's firstPoint becomes the running sum of the earlier point counts. For
    // example, counts 3, 4 and 2 give 0, 3 and 7.
    if (m_polyModels) {
        int32_t first = 0;
        for (VaPolyModel& p : *m_polyModels) {
            p.firstPoint = first;
            first += p.pointCount;
        }
    }
    return 1;
}

void CVaPartInfo::ClearModelData()
{
    m_modelSizeTolX = m_modelSizeTolY = 0;
    for (uint32_t& n : m_modelNum) n = 0;
    m_lModels.reset();
    m_rectModels.reset();
    m_polyModels.reset();
    m_polyPoints.reset();
    m_arcModels.reset();
    m_bumpModels.reset();
    m_template.reset();
    // The body image survives only for type 0 with "CoarseTypePOC", the one case the generic pass
    // reads it.
    if (!(m_visionType == 0 && HasKeyword(Sequence(), "CoarseTypePOC"))) m_bodyImage.reset();
}

int CVaPartInfo::ReadTemplate(B& r, bool override, ErrRec* rec)
{
    // The generic pass always builds a new template and zeroes the align-line count. The override
    // pass reuses an existing template and builds one only when none exists.
    if (!override) m_templatePosLineNum = 0;
    if (!override || !m_template) {
        m_template = std::make_unique<VaTemplateData>();
        m_tablesBuilt = 1;
        m_templateFlag = 1;
    }
    uint32_t header = 0, align = 0, inspect = 0;
    auto* reader = &r;
    // Both part-shape readers answer these three.
    if (auto* g = dynamic_cast<CVaArchivePartInfo*>(reader)) {
        g->GetTemplateLineNum(rec);
        g->GetHeaderLineNum(&header, rec);
        g->GetPosLineNum(&align, rec);
        g->GetChkLineNum(&inspect, rec);
    } else if (auto* o = dynamic_cast<CVaArchivePartInfoOverride*>(reader)) {
        o->GetTemplateLineNum(rec);
        o->GetHeaderLineNum(&header, rec);
        o->GetPosLineNum(&align, rec);
        o->GetChkLineNum(&inspect, rec);
    }
    // Only a nonzero align-line count replaces m_templatePosLineNum, so an override without align
    // lines keeps the generic count.
    if (align) {
        m_templatePosLineNum = align;
        m_template->alignLines.assign(align, VaTemplateLine{});
    }
    if (inspect) m_template->inspectLines.assign(inspect, VaTemplateLine{});
    // The line vectors are sized before this call to the counts it is given.
    r.GetTemplateInfo(m_template.get(), header, align, inspect, rec);
    // The element table follows the template; during override it is skipped when an element table
    // already exists.
    if (m_elementNum) ReadElementTable(r, rec);
    r.GetEnhancedMode(&m_template->enhancedMode, rec);
    return 1;
}

int CVaPartInfo::ReadBrightCheckTable(B& r, ErrRec* rec)
{
    ReadBrightCheckNum(r, &m_brightCheckNum, rec);
    // A zero count drops any earlier table and reports success.
    if (m_brightCheckNum == 0) {
        m_brightAreas.reset();
        return 1;
    }
    // An existing table is kept, even if the count just read differs from its size.
    if (m_brightAreas) return 1;
    m_brightAreas.emplace(m_brightCheckNum);
    m_tablesBuilt = 1;
    if (!r.GetBrightCheckInfo(m_brightAreas->data(), m_brightCheckNum, rec)) SetVaError(0x10010066, rec);
    return 1;
}

int CVaPartInfo::ReadPinCheckData(B& r, ErrRec* rec)
{
    for (size_t i = 0; i < std::size(kPinCheck); ++i) {
        // The items are read in table order and the reading stops at the first failure. The window
        // check sits between AlgBtmMark and AlgBump.
        if (i == kWindowAfter && !CheckPinCheckWindow(rec)) return 0;
        if (!ReadItem(*this, r, kPinCheck[i], false, rec)) return 0;
    }
    return 1;
}

int CVaPartInfo::CheckPinCheckWindow(ErrRec* rec)
{
    const int32_t t = m_visionType;
    // Only vision types 10, 60, 66 and 68 with pin-check mode 5 and bottom-mark algorithm 4 are
    // judged; everything else passes unchanged.
    if (!((t == 10 || t == 60 || t == 66 || t == 68) && m_pinCheckMode == 5 && m_algBtmMark == 4)) return 1;
    // An all-zero window gets a default around the body centre. For a body of 800 by 200 (y <= x),
    // this gives X1 -100, Y1 50, X2 100, Y2 -50. A body under 8 wide makes x/8 0, so X1 equals X2
    // and the window is refused below.
    if (m_pinX1 == 0 && m_pinY1 == 0 && m_pinX2 == 0 && m_pinY2 == 0) {
        const uint32_t x = static_cast<uint32_t>(m_bodySizeX), y = static_cast<uint32_t>(m_bodySizeY);
        if (y <= x) {
            m_pinX1 = -static_cast<int32_t>(x / 8);
            m_pinY1 = static_cast<int32_t>(y / 4);
            m_pinX2 = static_cast<int32_t>(x / 8);
            m_pinY2 = -static_cast<int32_t>(y / 4);
        } else {
            m_pinX1 = -static_cast<int32_t>(x / 4);
            m_pinY1 = static_cast<int32_t>(y / 8);
            m_pinX2 = static_cast<int32_t>(x / 4);
            m_pinY2 = -static_cast<int32_t>(y / 8);
        }
    }
    // The window must run left to right (X1 < X2) and top to bottom (Y2 < Y1); any other shape
    // fails with 0x100500AB.
    if (m_pinX1 == m_pinX2 || m_pinY1 == m_pinY2 || m_pinX1 > m_pinX2 || m_pinY2 > m_pinY1) {
        SetVaError(0x100500AB, rec);
        return 0;
    }
    // The CCD level was read as row 0 before this check; a level of 0 or above 255 becomes 190.
    if (m_ccdLevel == 0 || m_ccdLevel > 255) m_ccdLevel = 190;
    return 1;
}

int CVaPartInfo::ReadBottom2DData(B& r, ErrRec* rec)
{
    // Every getter fills the same m_2d. The first failure stops the reading with that row's code,
    // leaving later fields from earlier reads.
    for (const auto& row : k2D)
        if (!(r.*row.get)(&m_2d, rec)) {
            SetVaError(row.code, rec);
            return 0;
        }
    return 1;
}

int CVaPartInfo::ReadDontInspectList(B& r, ErrRec* rec)
{
    // Zeroed so a failed count read yields an empty list.
    m_dontInspectNum = 0;
    // A fresh copy for each call, with the two bytes the count may append (a
    // line feed and the end).
    auto copy = [this] {
        std::vector<char> text(m_copla.size() + 2, '\0');
        std::copy(m_copla.begin(), m_copla.end(), text.begin());
        return text;
    };
    std::vector<char> text = copy();
    r.GetCoplaDontInspNum(text.data(), &m_dontInspectNum, rec);
    // The count read first sizes the list, which the second getter fills; its result is what this
    // returns.
    m_dontInspect.emplace(m_dontInspectNum);
    text = copy();
    return r.GetCoplaDontInspInfo(m_dontInspectNum, text.data(), m_dontInspect->data(), rec);
}

int CVaPartInfo::FindElement(const VaElement* table, uint32_t count, const VaCompactElement& c, uint32_t* index)
{
    // Returns the first matching row. A null table gives 0, and a null index is allowed.
    if (!table) return 0;
    for (uint32_t i = 0; i < count; ++i)
        if (VaSameElement(table[i], c)) {
            if (index) *index = i;
            return 1;
        }
    return 0;
}
