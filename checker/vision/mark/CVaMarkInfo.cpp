/*
 * Reads the vision data of one mark in two passes and then checks it. The constructor opens the
 * shared pool and reads the generic mark block. It then reads the override block chosen by key,
 * whose values replace those of the first pass. Both passes read through the item rows below,
 * which pair each archive getter with a member and, where given, a status slot. Check then runs
 * the size rules for the kind that MarkKind gives, or the polygon rule for a polygon mark, whose
 * template lines ReadPolygon loads.
 */
#include "CVaMarkInfo.h"

#include <cstring>

#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "JobAccess.h"
#include "VaArchiveMark.h"
#include "VaObjectRead.h"
#include "VaPolygonMark.h"
#include "VaRuleChecks.h"

namespace {

using M = CVaMarkInfo;
using B = BVaArchiveMarkInfo;
using Row = VaItemReadRow<B, M>;
constexpr int kNoStatus = VA_NO_STATUS;
// Error code recorded when a mark block cannot be opened or, for the override, when its block is
// not found.
constexpr uint32_t kMarkBlockCode = 0x10010020;

// clang-format off
const Row kType {&B::GetType, &M::m_type, M::kStType, 0x10010021, true, 0};
// The shaped marks' items in order; size B has its own rule by type.
const Row kBefore[] = {
    {&B::GetPolarity,    &M::m_polarity,    kNoStatus,  0x10010022, false, 0},
    {&B::GetCenterColor, &M::m_centerColor, kNoStatus,  0x10010036, false, 0},
    {&B::GetSizeA,       &M::m_sizeA,       M::kStSizeA, 0x10010023, true, 0},
};
// Size B has its own row so both passes can zero it for the types that DropsSizeB lists.
const Row kSizeB {&B::GetSizeB, &M::m_sizeB, M::kStSizeB, 0x10010024, true, 0};
const Row kSizeC {&B::GetSizeC, &M::m_sizeC, kNoStatus,   0x10010025, false, 0};
// Only the generic pass reads size D through this row; the override reads it with GetSizeD and
// uses only this row's code.
const Row kSizeD {&B::GetSizeDValue, &M::m_sizeD, M::kStSizeD, 0x10010026, true, 0};
const Row kAfter[] = {
    {&B::GetInnerTolerance, &M::m_innerTolerance, kNoStatus,       0x10010027, false, 0},
    {&B::GetOuterTolerance, &M::m_outerTolerance, kNoStatus,       0x10010028, false, 0},
    {&B::GetNoCount,        &M::m_reserved,       kNoStatus,       0x10010029, false, 0},
    {&B::GetScanAreaX,      &M::m_scanAreaX,      M::kStScanAreaX, 0x1001002A, true, 0},
    {&B::GetScanAreaY,      &M::m_scanAreaY,      M::kStScanAreaY, 0x1001002B, true, 0},
};
// clang-format on

bool DropsSizeB(int32_t type) { return type == 0 || type == 2 || type == 3 || type == 4; }

}  // namespace

// Types 3 and 4 share kind 4 and types 5 and 6 share kind 5; types outside 0 to 7 give 0, for
// which Check runs no size rule.
int32_t CVaMarkInfo::MarkKind(int32_t type)
{
    switch (type) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: case 4: return 4;
    case 5: case 6: return 5;
    case 7: return 6;
    default: return 0;
    }
}

CVaMarkInfo::CVaMarkInfo(int32_t job, const char* markName, const char* key, ErrRec* rec, int* ok)
{
    // Every status slot starts as VA_NOT_READ before either pass.
    for (int16_t& s : m_status) s = VA_NOT_READ;
    m_pcAlloc = CVaDRamAlloc::GetInstance();
    // A pool failure ends construction before any read and clears ok; the destructor still calls
    // DeletePool.
    if (!m_pcAlloc || !m_pcAlloc->CreatePool(rec)) {
        SetVaError(VA_CODE_POOL_FAILED, rec);
        // Nothing was read: the caller's preset flag must not stand.
        if (ok) *ok = 0;
        return;
    }
    if (!key || !*key) key = "OVERRIDE_ZEP";
    // Copies at most 127 characters into the zero-filled name, so it stays terminated.
    if (markName) std::strncpy(m_name, markName, sizeof m_name - 1);
    {
        int opened = 0;
        CVaArchiveMarkInfo generic(m_name, job, rec, &opened);
        // A generic block that fails to open records the error and is still read from.
        if (!opened) SetVaError(kMarkBlockCode, rec);
        ReadGeneric(generic, rec);
    }
    {
        int opened = 0;
        CVaArchiveMarkInfoOverride over(m_name, job, key, rec, &opened);
        if (!opened || !over.BlockFound()) SetVaError(kMarkBlockCode, rec);
        else ReadOverride(over, rec);
        // The polarity is flipped after both passes, whether or not the override was read: a read
        // 0 becomes 1 and any other value becomes 0.
        m_polarity = m_polarity == 0 ? 1 : 0;
    }
    // The rules run unless the ignore setting is on; ok becomes 1 even when reads or rules
    // recorded errors.
    if (!IsIgnoreVADataCheck()) Check(rec);
    if (ok) *ok = 1;
}

CVaMarkInfo::~CVaMarkInfo()
{
    int flag = 0;
    if (CVaDRamAlloc* pool = CVaDRamAlloc::GetInstance()) pool->DeletePool(&flag);
}

// The generic pass reads each row with the flag true, the override pass with false; a polygon mark
// reads only its type and template lines.
void CVaMarkInfo::ReadGeneric(B& r, ErrRec* rec)
{
    VaReadRow(*this, r, kType, true, rec);
    if (m_type == kPolygonType) {
        ReadPolygon(r, false, rec);
        return;
    }
    VaReadRows(*this, r, kBefore, true, rec);
    VaReadRow(*this, r, kSizeB, true, rec);
    // Types 0, 2, 3 and 4 drop size B: both the value and its status slot are set to 0.
    if (DropsSizeB(m_type)) {
        m_sizeB = 0;
        m_status[kStSizeB] = 0;
    }
    VaReadRow(*this, r, kSizeC, true, rec);
    VaReadRow(*this, r, kSizeD, true, rec);
    VaReadRows(*this, r, kAfter, true, rec);
    // The two words are cleared for types below 30 and for type 256.
    if (m_type < 30 || m_type == 256) m_words[0] = m_words[1] = 0;
}

void CVaMarkInfo::ReadOverride(B& r, ErrRec* rec)
{
    VaReadRow(*this, r, kType, false, rec);
    if (m_type == kPolygonType) {
        ReadPolygon(r, true, rec);
        return;
    }
    VaReadRows(*this, r, kBefore, false, rec);
    VaReadRow(*this, r, kSizeB, false, rec);
    // Here only the value is zeroed; the status slot keeps what the generic pass left.
    if (DropsSizeB(m_type)) m_sizeB = 0;
    VaReadRow(*this, r, kSizeC, false, rec);
    int held = 0;
    // A successful read sets size D's status to 0 only when the override holds a value; a failed
    // read records the row's error code.
    if (r.GetSizeD(&m_sizeD, &held, VaScratch())) {
        if (held) m_status[kStSizeD] = 0;
    } else {
        SetVaError(kSizeD.code, rec);
    }
    VaReadRows(*this, r, kAfter, false, rec);
}

void CVaMarkInfo::ReadPolygon(B& r, bool override, ErrRec*)
{
    // The generic pass resets the position line count; an override keeps the generic count unless
    // it brings align lines.
    if (!override) m_polygonPosLineNum = 0;
    if (!m_template) m_template = std::make_unique<VaTemplateData>();
    uint32_t header = 0, align = 0, inspect = 0;
    r.GetTemplateLineNum(VaScratch());
    r.GetHeaderLineNum(&header, VaScratch());
    r.GetPosLineNum(&align, VaScratch());
    r.GetChkLineNum(&inspect, VaScratch());
    // An override without template lines keeps the generic template.
    if (override && header == 0 && align == 0 && inspect == 0) return;
    // With template lines present, an override replaces only the groups it supplies: a zero align
    // or inspect count keeps the generic lines of that group.
    if (align || !override) {
        m_polygonPosLineNum = align;
        m_template->alignLines.assign(align, VaTemplateLine{});
    }
    if (inspect || !override) m_template->inspectLines.assign(inspect, VaTemplateLine{});
    r.GetMarkTemplateLines(m_template.get(), header, align, inspect, VaScratch());
}

void CVaMarkInfo::Check(ErrRec* rec)
{
    // A polygon mark is judged only by its position line count.
    if (m_type == kPolygonType) {
        VaRunRule(VaRule::MarkPolygon, m_polygonPosLineNum, 0, 0, 0, m_name, rec);
        return;
    }
    const int32_t kind = MarkKind(m_type);
    if (kind == 0) return;
    auto sizeA = [&] {
        VaRunRule(VaRule::MarkSizeA, static_cast<uint32_t>(m_sizeA), m_status[kStSizeA], kind, m_sizeA, m_name, rec);
    };
    auto sizeB = [&] {
        VaRunRule(VaRule::MarkSizeB, static_cast<uint32_t>(m_sizeB), m_status[kStSizeB], kind, m_sizeA, m_name, rec);
    };
    auto sizeD = [&] { VaDataCheckMarkSizeD(m_sizeD, m_status[kStSizeD], kind, m_sizeA, m_name, rec); };
    sizeA();
    // Size B is checked only for kinds 2 and 6, that is, types 1 and 7.
    if (kind == 2 || kind == 6) sizeB();
    sizeD();
    // Only type 0 checks the centre colour, passing size A with it.
    if (m_type == 0)
        VaRunRule(VaRule::MarkCenterColor, static_cast<uint32_t>(m_centerColor), 0, m_sizeA, 0, m_name, rec);
}

int CVaMarkInfo::IsValidPolygonMark() const
{
    // Returns 0 for a mark that is not a polygon, has no position lines or no template, or has bit
    // 2 of univf clear, before any shape test.
    if (m_type != kPolygonType || m_polygonPosLineNum == 0 || !m_template) return 0;
    if (!(m_template->univf & 2)) return 0;
    return CheckPolygonMarkShape(*m_template) != -1 ? 1 : 0;
}
