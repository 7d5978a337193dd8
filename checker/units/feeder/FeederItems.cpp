// The item rows of FEEDERSETUP and FEEDERAVAIL and the setters whose rule is
// logic: the feeder name of slots, the tray direction of the other places,
// the reference list and the recognition code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreFeederData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "zep/ItemText.h"

namespace {

// Declares two static item tables that map numbered items to FeederRec fields, each with an
// optional length or range gate and a finding code. A row with an own setter routes its value
// through that method instead of the generic field copy. The feeder name and tray direction
// setters split the records by slot position, FeederID % 1000. The reference-list setter appends
// ids to the shared m_seqTable at the m_seqPos cursor, which advances record by record. The
// recognition-code setter splits a kind and a hexadecimal number.
constexpr int32_t kLastSlotPosition = 67;  // positions up to here count as feeder slots
// The kind text is cut to this many characters before it is copied. For example, a 30-character
// kind keeps its first 24.
constexpr size_t kRecogKindLength = 24;

}  // namespace

using U = CUnitCoreFeederData;
using F = FeederRec;

const ItemTable<F, U>& CUnitCoreFeederData::SetupItems()
{
    // Rows marked Missing report a finding when the value is empty; rows without it accept an
    // empty value.
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    static constexpr ItemRow<F, U> kRows[] = {
        {.id = 1, .name = "PartNumber", .setter = "PriSetPartNumber", .field = ItemText<&F::PartNumber>(),
         .empty = kMissing, .gate = ItemLength(1, 63), .code = Finding::FeederPartNumber},
        {.id = 2, .name = "AVLName", .setter = "PriSetAVLName", .field = ItemText<&F::AVLName>(),
         .gate = ItemLength(0, 63), .code = Finding::FeederAvlName},
        {.id = 3, .name = "Skip", .setter = "PriSetSkip", .field = &F::Skip, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::FeederSkip},
        {.id = 4, .name = "FeederName", .setter = "PriSetFeederName", .field = ItemText<&F::FeederName>(),
         .empty = kMissing, .gate = ItemLength(1, 32), .code = Finding::FeederName, .own = &U::PriSetFeederName},
        {.id = 5, .name = "TrayDirection", .setter = "PriSetTrayDirection", .field = &F::TrayDirection,
         .empty = kMissing, .gate = ItemRange(0, 3), .code = Finding::FeederTrayDirection,
         .own = &U::PriSetTrayDirection},
        {.id = kRefListItem, .name = "RefList", .setter = "PriSetRefList", .code = Finding::FeederRefList,
         .own = &U::PriSetRefList},
        {.id = 7, .name = "GroupName", .setter = "PriSetGroupName", .field = ItemText<&F::GroupName>(),
         .gate = ItemLength(0, 63), .code = Finding::FeederGroupName},
        {.id = 8, .name = "GroupRelation", .setter = "PriSetGroupRelation", .field = &F::GroupRelation,
         .gate = ItemRange(0, 1), .code = Finding::FeederGroupRelation},
    };
    // Only the set-up table passes PriItemParams, so only its findings name the feeder; the
    // FEEDERAVAIL table at the end has none.
    static const ItemTable<F, U> kTable{"MACHINECONFIG.FEEDERSETUP", kRows, Finding::FeederBadParam, &U::PriItemParams};
    return kTable;
}

const ItemTable<F, U>& CUnitCoreFeederData::AvailItems()
{
    static constexpr ItemRow<F, U> kRows[] = {
        {.id = 1, .name = "Package", .setter = "PriSetPackage", .field = ItemText<&F::Package>()},
        {.id = 2, .name = "FeedPitch", .setter = "PriSetFeedPitch", .field = &F::FeedPitch},
        {.id = 3, .name = "ReelWidth", .setter = "PriSetReelWidth", .field = &F::ReelWidth},
        {.id = 4, .name = "FdrAvailStyle", .setter = "PriSetFdrAvailStyle", .field = ItemText<&F::FdrAvailStyle>()},
        {.id = 5, .name = "FdrRecogCode", .setter = "PriSetFdrRecogCode", .own = &U::PriSetRecogCode},
    };
    static const ItemTable<F, U> kTable{"MACHINECONFIG.FEEDERAVAIL", kRows, Finding::FeederBadParam};
    return kTable;
}

// Findings of the set-up items carry the FeederId text before the value.
void CUnitCoreFeederData::PriItemParams(const Row&, FeederRec&, ItemFinding, const char* value, ItemParams& out,
                                        ErrRec*)
{
    // The current feeder id always comes first, then the raw value text.
    out.Add(m_curFeederId).Add(value);
}

// Feeder slots only.
int CUnitCoreFeederData::PriSetFeederName(FeederRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // For example, FeederID 2067 gives position 67 and takes a name, while 2068 is a tray or unit
    // and the item is skipped without a finding.
    if (r.FeederID % 1000 > kLastSlotPosition) return ITEM_GO_ON;
    // The value then goes through the generic set-up path with its 1..32 length gate.
    return ApplyItemRow(*this, SetupItems(), row, r, value, rec);
}

// Trays and units only; one part number keeps one direction.
int CUnitCoreFeederData::PriSetTrayDirection(FeederRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // Slots skip this item; a record's TrayDirection keeps its earlier value.
    if (r.FeederID % 1000 <= kLastSlotPosition) return ITEM_GO_ON;
    // These checks repeat the generic ones by hand: an empty value gives a Missing finding, and a
    // value outside 0..3 gives a Range finding.
    if (!*value) return ReportItemRow(*this, &U::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &U::PriItemParams, row, r, ItemFinding::Range, value, rec);
    const int16_t direction = static_cast<int16_t>(ItemTextToInt(value));
    const FeederRec* records = Records();
    // Earlier records can only be compared when r lies inside the records array; IgnoreRangeCheck
    // turns the comparison off.
    if (!IgnoreRangeCheck && records && &r >= records && &r < records + m_count) {
        for (const FeederRec* earlier = records; earlier < &r; ++earlier) {
            // The first earlier record with the same part number but another direction raises the
            // finding, and the new direction is not stored.
            if (std::strcmp(earlier->PartNumber, r.PartNumber) != 0 || earlier->TrayDirection == direction) continue;
            // Directions are shown in degrees: a new 1 against an earlier 3 prints "90" and "270".
            const std::string now = std::to_string(direction * 90), before = std::to_string(earlier->TrayDirection * 90);
            const char* args[] = {m_curFeederId, now.c_str(), before.c_str()};
            return ReportRangeError(row.setter, __LINE__, Finding::FeederNextTrayDirection, 3, args, rec);
        }
    }
    r.TrayDirection = direction;
    return ITEM_GO_ON;
}

// Placement sequence numbers separated by tabs, stored feeder by feeder in
// the sequence table. The table keeps what fits; the position keeps counting
// so that the total shows the excess.
int CUnitCoreFeederData::PriSetRefList(FeederRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // Reset first, so an empty or rejected list leaves the record with no sequence entries.
    r.SeqCount = 0;
    if (!*value) return ITEM_GO_ON;
    int32_t stored = 0;
    const std::string_view bad = zep::WalkRefList(value, [&](int32_t id) {
        // The slot is the shared cursor plus this record's count. For example, with m_seqPos at
        // kSeqTableSize - 1, the first id is stored, the second hits the size and is traced once,
        // and later ids are counted but dropped.
        const int64_t at = static_cast<int64_t>(m_seqPos) + stored;
        if (at >= 0 && at < kSeqTableSize) m_seqTable[at] = id;
        else if (at == kSeqTableSize) ChkTraceInt("PriSetRefList table full at ", kSeqTableSize);
        // The count stops at INT16_MAX so the int16_t cast below cannot wrap.
        if (stored < INT16_MAX) ++stored;
    });
    // On a bad entry, m_seqPos does not advance, so ids already written past it are overwritten by
    // the next record. The finding shows at most kRefListIdDigits + 1 characters of the bad text.
    if (!bad.empty()) {
        const std::string shown(bad.substr(0, zep::kRefListIdDigits + 1));
        const char* args[] = {m_curFeederId, shown.c_str()};
        return ReportRangeError(row.setter, __LINE__, row.code, 2, args, rec);
    }
    r.SeqCount = static_cast<int16_t>(stored);
    // Advancing by the full count, overflow included, lets a later total exceed the table size.
    m_seqPos += stored;
    return ITEM_GO_ON;
}

// "<kind>_<hexadecimal number>"; without "_" all of it is the kind; empty: none.
int CUnitCoreFeederData::PriSetRecogCode(FeederRec& r, const Row&, const char* value, int, ErrRec*)
{
    // Each call starts from no code: an empty kind and number 255, which an empty value keeps.
    r.FdrRecogCode[0] = '\0';
    r.RecogCodeNum = 255;
    if (!*value) return ITEM_GO_ON;
    const char* sep = std::strchr(value, '_');
    // For example, "ABC_1F" gives kind "ABC" and number 0x1F = 31; "ABC" gives kind "ABC" and
    // number 255.
    const size_t kindLen = sep ? static_cast<size_t>(sep - value) : std::strlen(value);
    const std::string kind(value, kindLen < kRecogKindLength ? kindLen : kRecogKindLength);
    CopyItemText(r.FdrRecogCode, sizeof r.FdrRecogCode, kind.c_str());
    if (sep) r.RecogCodeNum = zep::ItemInt(sep + 1, 16);
    return ITEM_GO_ON;
}
