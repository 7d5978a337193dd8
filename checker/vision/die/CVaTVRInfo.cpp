/*
 * Builds two records from TVR archive readers. CVaTVRInfo holds body size, recognition position
 * and scan area, an optional skip mark and a template; CVaTVRDirInfo holds body size, a
 * check-direction position and its own template. Each constructor first creates the shared pool
 * through MakePool, then ReadBothPasses runs its ReadPass on the generic reader and, if that
 * opened, on the override reader, so override values overwrite generic ones field by field.
 * Ordered row sequences stop at the first failed getter, and both templates go through
 * ReadTemplateOf, which keeps the generic template when the override brings no lines. Each
 * destructor deletes the pool through the singleton instance.
 */
#include "CVaTVRInfo.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "VaArchiveDieTvr.h"
#include "VaObjectRead.h"

namespace {

using B = BVaArchiveTVRInfo;
using T = CVaTVRInfo;
using Dir = CVaTVRDirInfo;

// A sequence row: read in order, the first failure records its code and ends it.
template <class Owner>
struct SeqRow {
    // The getter writes into field; code is recorded when it fails, and trace is the printf format
    // for the value after a success.
    int (B::*get)(int32_t*, ErrRec*);
    int32_t Owner::*field;
    uint32_t code;
    const char* trace;
};

// Stops at the first failing getter, so if kRecognition fails at ScanAreaX, ScanAreaY is never
// read and keeps its earlier value.
template <class Owner, size_t N>
void ReadSequence(Owner& o, B& r, const SeqRow<Owner> (&rows)[N], ErrRec* rec)
{
    for (const auto& row : rows) {
        if (!(r.*row.get)(&(o.*row.field), VaScratch())) {
            SetVaError(row.code, rec);
            return;
        }
        char text[96];
        std::snprintf(text, sizeof text, row.trace, static_cast<long>(o.*row.field));
        ReturnTrue(text);
    }
}

// clang-format off
template <class Owner>
constexpr VaItemReadRow<B, Owner> BodyRows[] = {
    {&B::GetBodySizeX,    &Owner::m_bodySizeX,    Owner::kStBodySizeX,    0x10010048, true, 0},
    {&B::GetBodySizeY,    &Owner::m_bodySizeY,    Owner::kStBodySizeY,    0x10010049, true, 0},
    {&B::GetBodySizeTolX, &Owner::m_bodySizeTolX, Owner::kStBodySizeTolX, 0x1001004A, true, 0},
    {&B::GetBodySizeTolY, &Owner::m_bodySizeTolY, Owner::kStBodySizeTolY, 0x1001004B, true, 0},
};
// Read in both passes. The codes 0x10060048 to 0x1006004B follow row position and recur in
// kSkipMark and kCheckDirection.
const SeqRow<T> kRecognition[] = {
    {&B::GetRecogPosX, &T::m_positionX, 0x10060048, "lPositionX: %ld \n"},
    {&B::GetRecogPosY, &T::m_positionY, 0x10060049, "lPositionY: %ld \n"},
    {&B::GetScanAreaX, &T::m_scanAreaX, 0x1006004A, "lScanAreaX: %ld \n"},
    {&B::GetScanAreaY, &T::m_scanAreaY, 0x1006004B, "lScanAreaY: %ld \n"},
};
// Read only when the constructor was given a skipMarkFlag of 1.
const SeqRow<T> kSkipMark[] = {
    {&B::GetSkipMarkReadLevel, &T::m_ccdLevel,      0x100500A1, "CCD Level: %ld \n"},
    {&B::GetSkipMarkPosX,      &T::m_skipMarkPosX,  0x10060048, "lBsMarkPosX: %ld \n"},
    {&B::GetSkipMarkPosY,      &T::m_skipMarkPosY,  0x10060049, "lBsMarkPosY: %ld \n"},
    {&B::GetSkipMarkScanAreaX, &T::m_skipMarkAreaX, 0x1006004A, "lBsMarkAreaX: %ld \n"},
    {&B::GetSkipMarkScanAreaY, &T::m_skipMarkAreaY, 0x1006004B, "lBsMarkAreaY: %ld \n"},
    {&B::GetSkipMarkColor,     &T::m_skipMarkColor, 0x1006004C, "dwlBsMarkColor: %ld \n"},
};
const SeqRow<Dir> kCheckDirection[] = {
    {&B::GetChkDirPosX,      &Dir::m_checkDirPosX, 0x10060048, "m_lCheckDirPosX: %ld \n"},
    {&B::GetChkDirPosY,      &Dir::m_checkDirPosY, 0x10060049, "m_lCheckDirPosY: %ld \n"},
    {&B::GetChkDirScanAreaX, &Dir::m_scanAreaX,    0x1006004A, "dwScanAreaX: %ld \n"},
    {&B::GetChkDirScanAreaY, &Dir::m_scanAreaY,    0x1006004B, "lScanAreaY: %ld \n"},
};
// clang-format on

template <class Owner>
bool MakePool(Owner& o, ErrRec* rec, int* ok)
{
    // m_pcAlloc is set before the test, so the owner holds the instance even when CreatePool
    // fails.
    o.m_pcAlloc = CVaDRamAlloc::GetInstance();
    if (o.m_pcAlloc && o.m_pcAlloc->CreatePool(rec)) return true;
    SetVaError(VA_CODE_POOL_FAILED, rec);
    // Nothing was read: the caller's preset flag must not stand.
    if (ok) *ok = 0;
    return false;
}

// The generic pass (a reader that does not open fails the whole read), then
// the override pass (one that does not open or has no block is only noted).
template <class Pass>
bool ReadBothPasses(const char* shapeName, int32_t job, const char* key, ErrRec* rec, int* ok, Pass pass)
{
    {
        int opened = 0;
        // Scoped so that the generic reader is closed before the override reader opens.
        CVaArchiveTVRInfo generic(shapeName, job, rec, &opened);
        if (!opened) {
            SetVaError(0x10010040, rec);
            if (ok) *ok = 0;
            return false;
        }
        pass(generic, true);
    }
    int opened = 0;
    CVaArchiveTVRInfoOverride over(shapeName, job, key, rec, &opened);
    if (!opened || !over.BlockFound()) SetVaError(0x10010040, rec);
    else pass(over, false);
    // Returns true even with no override, so the caller still sets ok to 1.
    return true;
}

void DeletePool(bool trace)
{
    // The pool is taken from the singleton, not from the owner's m_pcAlloc.
    if (trace) ReturnTrue("m_pcAlloc->DeletePool Start\n");
    int flag = 0;
    if (CVaDRamAlloc* pool = CVaDRamAlloc::GetInstance()) pool->DeletePool(&flag);
}

// Template of either TVR text: counts (answer 1 needed), tables, parse. An
// override without template lines keeps the generic template.
template <class Count, class Read>
void ReadTemplateOf(std::unique_ptr<VaTemplateData>& t, uint32_t& posCount, bool override, ErrRec* rec,
                    Count count, Read read)
{
    uint32_t header = 0, align = 0, inspect = 0;
    // A failed count drops the template in either pass, so an override reader without a template
    // count also removes the generic template, while posCount keeps its value.
    if (!count(&header, &align, &inspect)) {
        t.reset();
        return;
    }
    // An override builds on the generic template; a fresh one is made only when none exists.
    if (!t) t = std::make_unique<VaTemplateData>();
    if (override && header == 0 && align == 0 && inspect == 0) return;
    // In an override a zero align or inspect count keeps the generic lines of that kind.
    if (align || !override) {
        posCount = align;
        t->alignLines.assign(align, VaTemplateLine{});
    }
    if (inspect || !override) t->inspectLines.assign(inspect, VaTemplateLine{});
    read(t.get(), header, align, inspect);
    (void)rec;
}

}  // namespace

// ---- CVaTVRInfo ----------------------------------------------------------------

CVaTVRInfo::CVaTVRInfo(int32_t job, const char* shapeName, const char* key, int32_t skipMarkFlag, ErrRec* rec,
                       int* ok)
{
    for (int16_t& s : m_status) s = VA_NOT_READ;
    m_skipMarkFlag = skipMarkFlag;
    if (!MakePool(*this, rec, ok)) return;
    if (!ReadBothPasses(shapeName, job, key, rec, ok, [&](B& r, bool generic) { ReadPass(r, generic, rec); }))
        return;
    // Lighting and shutter are not read from the archive; they are set to 1, 0 and 18000 and
    // marked as read.
    m_lightingColor = 1;
    m_lightingPattern = 0;
    m_shutterSpeed = 18000;
    m_status[kStShutterSpeed] = m_status[kStLightingColor] = m_status[kStLightingPattern] = 0;
    char text[128];
    std::snprintf(text, sizeof text, "LightingColor: %ld, LightingPattern: %ld, ShutterSp: %ld  \n",
                  static_cast<long>(m_lightingColor), static_cast<long>(m_lightingPattern),
                  static_cast<long>(m_shutterSpeed));
    ReturnTrue(text);
    if (ok) *ok = 1;
}

CVaTVRInfo::~CVaTVRInfo() { DeletePool(true); }

// Only the generic pass reads the reserved word, the template (before the sequences) and the lead
// check area and pitch limit. The override reads body rows, then the sequences, and its template
// last.
void CVaTVRInfo::ReadPass(B& r, bool generic, ErrRec* rec)
{
    if (generic) {
        if (!r.GetNoCount(&m_reserved, VaScratch())) SetVaError(0x10010041, rec);
        VaReadRows(*this, r, BodyRows<T>, true, rec);
        ReadTemplate(r, false, rec);
        if (!r.GetLeadCheckArea(VaScratch())) SetVaError(0x1001005E, rec);
        if (!r.GetLeadPitchLimit(VaScratch())) SetVaError(0x1001005F, rec);
    } else {
        VaReadRows(*this, r, BodyRows<T>, false, rec);
    }
    ReadSequence(*this, r, kRecognition, rec);
    if (m_skipMarkFlag == 1) ReadSequence(*this, r, kSkipMark, rec);
    if (!generic) ReadTemplate(r, true, rec);
}

void CVaTVRInfo::ReadTemplate(B& r, bool override, ErrRec* rec)
{
    ReadTemplateOf(
        m_template, m_templatePosLineNum, override, rec,
        [&](uint32_t* h, uint32_t* a, uint32_t* c) {
            // Only an answer of exactly 1 counts as having template lines.
            if (r.GetTemplateLineNum(VaScratch()) != 1) return false;
            r.GetHeaderLineNum(h, VaScratch());
            r.GetPosLineNum(a, VaScratch());
            r.GetChkLineNum(c, VaScratch());
            return true;
        },
        [&](VaTemplateData* t, uint32_t h, uint32_t a, uint32_t c) { r.GetTvrTemplateLines(t, h, a, c, VaScratch()); });
}

// ---- CVaTVRDirInfo ---------------------------------------------------------------

CVaTVRDirInfo::CVaTVRDirInfo(int32_t job, const char* shapeName, const char* key, ErrRec* rec, int* ok)
{
    for (int16_t& s : m_status) s = VA_NOT_READ;
    if (!MakePool(*this, rec, ok)) return;
    if (!ReadBothPasses(shapeName, job, key, rec, ok, [&](B& r, bool generic) { ReadPass(r, generic, rec); }))
        return;
    if (ok) *ok = 1;
}

CVaTVRDirInfo::~CVaTVRDirInfo() { DeletePool(true); }

void CVaTVRDirInfo::ReadPass(B& r, bool generic, ErrRec* rec)
{
    // Unlike CVaTVRInfo, the reserved word is read in both passes, so error 0x10010041 can be
    // recorded by each.
    if (!r.GetNoCount(&m_reserved, VaScratch())) SetVaError(0x10010041, rec);
    VaReadRows(*this, r, BodyRows<Dir>, generic, rec);
    if (generic) ReadTemplate(r, false, rec);
    ReadSequence(*this, r, kCheckDirection, rec);
    if (!generic) ReadTemplate(r, true, rec);
}

void CVaTVRDirInfo::ReadTemplate(B& r, bool override, ErrRec* rec)
{
    ReadTemplateOf(
        m_template, m_dirMarkPosLineNum, override, rec,
        [&](uint32_t* h, uint32_t* a, uint32_t* c) {
            // This template uses the dir-mark counts, and its align count goes to
            // m_dirMarkPosLineNum.
            if (r.GetDirMarkTempLineNum(VaScratch()) != 1) return false;
            r.GetDirMarkHeaderLineNum(h, VaScratch());
            r.GetDirMarkPosLineNum(a, VaScratch());
            r.GetDirMarkChkLineNum(c, VaScratch());
            return true;
        },
        [&](VaTemplateData* t, uint32_t h, uint32_t a, uint32_t c) { r.GetTvrDirMarkTemplateLines(t, h, a, c, VaScratch()); });
}
