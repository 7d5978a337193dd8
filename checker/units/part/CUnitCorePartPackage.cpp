/*
 * Keeps the package records of one unit and fills them from the job. AllocatePartPackage sizes the
 * store, SetPartPackName gives each distinct name a slot, and SetPartPackDt then reads the
 * INFORMATION and PROCESS sections of that slot's package, its tray information and two size
 * checks, in that order. Reading goes through two static item tables. Each row holds a value gate,
 * a finding code and a mask of package kinds, and some rows also hold a setter of this class. The
 * records are shared by all these methods, and outside code reads fields through getters guarded
 * by index and by whether storage is held.
 */
#include "CUnitCorePartPackage.h"

#include <cstring>
#include <string>
#include <vector>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "PartGuard.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using K = PackageRec;
using Unit = CUnitCorePartPackage;
// Rows set to kMissing declare that an absent item is not simply skipped; rows without it keep the
// table default.
constexpr EmptyItem kMissing = EmptyItem::Missing;
// PartGetterGuard takes these three codes in this order: bad parameter, no records, and index out
// of range.
constexpr PartGuardCodes kGuard{Finding::PackageBadParam, Finding::PackageNoData, Finding::PackageBadIndex};

// The accepted FeederType texts, in the order of their kind bits.
constexpr const char* kPackageTypes[] = {"Paper", "Adhesive", "Emboss",    "Bulk",      "Stick", "Vibratory",
                                         "Tray",  "Vorn",     "Dual Tape", "Flip Chip", "Wafer", "Radial",
                                         nullptr};
// Each entry must match the TAPEWIDTH text word for word. The nullptr ends the list for
// ItemInWords.
constexpr const char* kTapeWidths[] = {"4mm",   "8mm",   "12mm",  "16mm",  "24mm",  "32mm",  "44mm",
                                       "56mm",  "72mm",  "88mm",  "104mm", "120mm", "136mm", "152mm",
                                       "168mm", "184mm", "200mm", nullptr};
// These are the only tray types the PPCMNTT gate accepts. Each one is either a matrix type (0, 2,
// 4) or a map type (6, 7) in the helpers below, so every accepted tray falls into exactly one
// branch of PriSetTrayinfData.
constexpr int16_t kTrayTypes[] = {0, 2, 4, 6, 7};

constexpr uint32_t kWafer = PKG_WAFER;
constexpr uint32_t kTray = PKG_TRAY;
// These masks are unions of PKG_ kind bits, written into the rows' .kinds fields. A mask lists the
// package kinds a row concerns, so kTapes leaves out tray, wafer, vibratory and radial, while
// kPitched includes radial.
constexpr uint32_t kTapes = PKG_EMBOSS | PKG_BULK | PKG_STICK | PKG_PAPER | PKG_ADHESIVE | PKG_VORN |
                            PKG_DUAL_TAPE | PKG_FLIP_CHIP;
constexpr uint32_t kPitched = PKG_EMBOSS | PKG_PAPER | PKG_ADHESIVE | PKG_RADIAL;
constexpr uint32_t kGrooved = PKG_EMBOSS | PKG_STICK | PKG_PAPER | PKG_ADHESIVE | PKG_FLIP_CHIP;
constexpr uint32_t kEmbossPaper = PKG_EMBOSS | PKG_PAPER;
constexpr uint32_t kCavity = PKG_PAPER | PKG_EMBOSS | PKG_STICK;
constexpr uint32_t kTwoRow = PKG_VORN | PKG_DUAL_TAPE;

// The temporary string lives until the full expression ends, so c_str stays valid for the whole
// ChkTrace call.
void Trace2(const char* a, const char* b) { ChkTrace((std::string(a) + b).c_str()); }

// Map trays get their cavity layout from a TRAYINF section. Matrix trays get it from
// FillMatrixTrayInfo.
bool IsTrayTypeWithMap(int16_t t) { return t == 6 || t == 7; }
bool IsMatrixTray(int16_t t) { return t == 0 || t == 2 || t == 4; }

}  // namespace

// ---- Items ------------------------------------------------------------------------------

const ItemTable<K, Unit>& CUnitCorePartPackage::InformationItems()
{
    // Ids are not in row order (for example 14 to 17 come before 10 to 12). DispatchItemRow is
    // called with the entry id, so a row is found by its id, not by its position. Rows without
    // .gate, such as the two dump positions X and Y, have no range or word check here.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "FeederType", .setter = "PriSetPackType", .field = ItemText<&K::PackType>(),
         .empty = kMissing, .gate = ItemInWords(kPackageTypes), .code = Finding::PackagePackagingType},
        {.id = 2, .name = "Diameter", .setter = "PriSetDiameter", .field = &K::Diameter, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::PackageColumnQuantity, .kinds = kWafer},
        {.id = 3, .name = "MaxColumn", .setter = "PriSetMaxColumn", .field = &K::MaxColumn, .empty = kMissing,
         .gate = ItemRange(0, 2000), .code = Finding::PackageColumnQuantity, .kinds = kWafer},
        {.id = 4, .name = "MaxRow", .setter = "PriSetMaxRow", .field = &K::MaxRow, .empty = kMissing,
         .gate = ItemRange(0, 2000), .code = Finding::PackageColumnQuantity, .kinds = kWafer},
        {.id = 5, .name = "PickupPattern", .setter = "PriSetPickupPattern", .field = &K::PickupPattern,
         .empty = kMissing, .gate = ItemRange(0, 1), .code = Finding::PackageColumnQuantity, .kinds = kWafer},
        {.id = 6, .name = "TAPEWIDTH", .setter = "PriSetTapeWidth", .field = ItemText<&K::TapeWidth>(),
         .empty = kMissing, .gate = ItemInWords(kTapeWidths), .code = Finding::PackageTapeWidth, .kinds = kTapes},
        {.id = 7, .name = "FeedPitch", .setter = "PriSetFeedPitch", .field = &K::FeedPitch, .empty = kMissing,
         .gate = ItemRange(1, 100), .code = Finding::PackageFeedPitch, .kinds = kPitched},
        {.id = 8, .name = "IndexingSpeed", .setter = "PriSetIndexingSpeed", .field = &K::IndexingSpeed, .init = 1,
         .gate = ItemRange(1, 2), .code = Finding::PackageIndexingSpeed, .kinds = kEmbossPaper},
        {.id = 9, .name = "AssignFeederIndexingSettings", .setter = "PriSetAssignFeederIndexingSet",
         .field = &K::AssignFeederIndexingSettings, .gate = ItemRange(0, 1), .code = Finding::PackageFeederIndexing, .kinds = kEmbossPaper},
        {.id = 13, .name = "TapeGrooveDepth", .setter = "PriSetTapeDepth", .field = &K::TapeGrooveDepth,
         .empty = kMissing, .gate = ItemRange(0, 25.5), .code = Finding::PackageTapeDepth, .kinds = kGrooved},
        {.id = 14, .name = "PPCTRDX", .setter = "PriSetTrayLength", .field = &K::TrayLength, .empty = kMissing,
         .gate = ItemRange(0, 350), .code = Finding::PackageTrayLengthX, .kinds = kTray},
        {.id = 15, .name = "PPCTRDY", .setter = "PriSetTrayWidth", .field = &K::TrayWidth, .empty = kMissing,
         .gate = ItemRange(0, 350), .code = Finding::PackageTrayWidthY, .kinds = kTray},
        {.id = 16, .name = "PPCTRCPX", .setter = "PriSetTrayColumnPitch", .field = &K::TrayColumnPitch,
         .empty = kMissing, .gate = ItemRange(0, 250), .code = Finding::PackageColumnPitch, .kinds = kTray},
        {.id = 17, .name = "PPCTRCPY", .setter = "PriSetTrayRowPitch", .field = &K::TrayRowPitch, .empty = kMissing,
         .gate = ItemRange(0, 350), .code = Finding::PackageRowPitch, .kinds = kTray},
        {.id = 10, .name = "PPCTRCX", .setter = "PriSetTrayColumnQty", .field = &K::TrayColumnQty, .empty = kMissing,
         .gate = ItemRange(0, 64), .code = Finding::PackageColumnQuantity, .kinds = kTray},
        {.id = 11, .name = "PPCTRCY", .setter = "PriSetTrayRowQty", .field = &K::TrayRowQty, .empty = kMissing,
         .gate = ItemRange(0, 64), .code = Finding::PackageRowQuantity, .kinds = kTray},
        {.id = 12, .name = "PartStackQuantity", .setter = "PriSetTrayStackPartQty", .field = &K::TrayStackPartQty,
         .init = 1, .gate = ItemRange(1, 99), .code = Finding::PackagePartStackQuantity, .kinds = kTray},
        {.id = 18, .name = "PPCTRTHN", .setter = "PriSetTrayThickness", .field = &K::TrayThickness,
         .empty = kMissing, .gate = ItemRange(0, 44), .code = Finding::PackageThickness, .kinds = kTray},
        {.id = 19, .name = "PPCTRFPX", .setter = "PriSetTray1stPickupPosX", .field = &K::Tray1stPickupPosX,
         .empty = kMissing, .gate = ItemRange(-250, 0), .code = Finding::PackageFirstPickupX, .kinds = kTray},
        {.id = 20, .name = "PPCTRFPY", .setter = "PriSetTray1stPickupPosY", .field = &K::Tray1stPickupPosY,
         .empty = kMissing, .gate = ItemRange(0, 350), .code = Finding::PackageFirstPickupY, .kinds = kTray},
        {.id = 21, .name = "PPCTRTPX", .setter = "PriSetTrayDumpPosX", .field = &K::TrayDumpPosX, .empty = kMissing,
         .code = Finding::PackageDumpPickupX, .kinds = kTray},
        {.id = 22, .name = "PPCTRTPY", .setter = "PriSetTrayDumpPosY", .field = &K::TrayDumpPosY, .empty = kMissing,
         .code = Finding::PackageDumpPickupY, .kinds = kTray},
        {.id = 23, .name = "PPCTRTPZ", .setter = "PriSetTrayDumpPosZ", .field = &K::TrayDumpPosZ, .empty = kMissing,
         .gate = ItemRange(-12.8, 12.7), .code = Finding::PackageDumpPickupZ, .own = &Unit::PriSetTrayDumpPosZ, .kinds = kTray},
        {.id = 24, .name = "CarrierTapeColor", .setter = "PriSetCarrierTapeColor", .field = &K::CarrierTapeColor,
         .init = 1, .gate = ItemRange(0, 1), .code = Finding::PackageCarrierTapeColor, .kinds = PKG_PAPER},
        {.id = 25, .name = "CavityCenterOffsetX", .setter = "PriSetCavityCenterOffsetX",
         .field = &K::CavityCenterOffsetX, .gate = ItemRange(-99.99, 99.99), .code = Finding::PackageCavityOffsetX, .kinds = kCavity},
        {.id = 26, .name = "CavityCenterOffsetY", .setter = "PriSetCavityCenterOffsetY",
         .field = &K::CavityCenterOffsetY, .gate = ItemRange(-99.99, 99.99), .code = Finding::PackageCavityOffsetY, .kinds = kCavity},
        {.id = 27, .name = "BulkCaseType", .setter = "PriSetPkgBulkCaseType", .field = ItemText<&K::BulkCaseType>(),
         .gate = ItemLength(0, 32), .code = Finding::PackageBulkCaseType},
        {.id = 28, .name = "BodyBottomToHoleCenter", .setter = "PriSetBodyBottomToHoleCenter",
         .field = &K::BodyBottomToHoleCenter, .init = 18.0, .empty = kMissing, .gate = ItemRange(10, 25),
         .code = Finding::PackageBodyToHoleCenter, .kinds = PKG_RADIAL},
    };
    // Built once, on the first call, as a function-local static. The path names the job section
    // read for every package, and PriItemParams supplies the text for its findings.
    static const ItemTable<K, Unit> kTable{"PACKAGE.GENERIC.INFORMATION", kRows, Finding::PackageBadParam,
                                           &Unit::PriItemParams};
    return kTable;
}

const ItemTable<K, Unit>& CUnitCorePartPackage::ProcessItems()
{
    static constexpr Row kRows[] = {
        {.id = 1, .name = "UseWaferMap", .setter = "PriSetUseWaferMap", .field = &K::UseWaferMap, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::PackageAdvancedVacuum, .kinds = kWafer},
        {.id = 2, .name = "TapeDoAdvancedVacuum", .setter = "PriSetAdvVacuum", .field = &K::TapeDoAdvancedVacuum,
         .empty = kMissing, .gate = ItemRange(0, 1), .code = Finding::PackageAdvancedVacuum, .kinds = kGrooved},
        {.id = 3, .name = "TapeCheckBeforeFeed", .setter = "PriSetChkBeforeFeed", .field = &K::TapeCheckBeforeFeed,
         .empty = kMissing, .gate = ItemRange(0, 1), .code = Finding::PackageTapeCheckBeforeFeed, .kinds = kGrooved},
        {.id = 4, .name = "TapeArmLength", .setter = "PriSetTapeArmLength", .field = &K::TapeArmLength,
         .empty = kMissing, .gate = ItemRange(1, 128), .code = Finding::PackageTapeArmLength, .kinds = PKG_FLIP_CHIP},
        {.id = 5, .name = "TapeCavityPitchX", .setter = "PriSetTapeCavityPitchX", .field = &K::TapeCavityPitchX,
         .empty = kMissing, .gate = ItemRange(0, 250), .code = Finding::PackageCavityXPitch, .kinds = kTwoRow},
        {.id = 6, .name = "TapeCavityPitchY", .setter = "PriSetTapeCavityPitchY", .field = &K::TapeCavityPitchY,
         .empty = kMissing, .gate = ItemRange(0, 250), .code = Finding::PackageCavityYPitch, .kinds = kTwoRow},
        {.id = 7, .name = "PPCMNPT", .setter = "PriSetFeederOption", .field = &K::FeederOption,
         .gate = ItemRange(-1, 255), .code = Finding::PackageFeederOptions},
        {.id = 8, .name = "TapeCavityQtyX", .setter = "PriSetTapeCavityQtyX", .field = &K::TapeCavityQtyX,
         .empty = kMissing, .gate = ItemRange(1, 250), .code = Finding::PackageCavityXQuantity, .kinds = kTwoRow},
        {.id = 9, .name = "PPCMNTT", .setter = "PriSetTrayType", .field = &K::TrayType, .empty = kMissing,
         .gate = ItemInList(kTrayTypes), .code = Finding::PackageTrayType, .own = &Unit::PriSetTrayType, .kinds = kTray},
        {.id = 10, .name = "DoPairComponents", .setter = "PriSetDoPairParts", .field = &K::DoPairComponents,
         .gate = ItemRange(0, 1), .code = Finding::PackagePairComponents, .kinds = kEmbossPaper},
        {.id = 11, .name = "PairedPartSetGap", .setter = "PriSetBlankCavityOfPairParts",
         .field = &K::PairedPartSetGap, .init = 1, .gate = ItemRange(1, 10), .code = Finding::PackagePairedPartGap,
         .own = &Unit::PriSetBlankCavityOfPairParts},
        {.id = 12, .name = "CheckTypeWithVision", .setter = "PriSetCheckTypeWithVision",
         .field = &K::CheckTypeWithVision, .init = 1, .gate = ItemRange(0, 1), .code = Finding::PackageCheckTypeWithVision, .kinds = kEmbossPaper},
        {.id = 13, .name = "NumberOfSlotsOccupiedByStackedBQRParts", .setter = "PriSetNumOccupied",
         .field = &K::NumberOfSlotsOccupied, .init = 1, .gate = ItemRange(1, 3), .code = Finding::PackageStackedBqrSlots, .kinds = kTray},
        {.id = 14, .name = "DoTrayCollisionChk", .setter = "PriSetDoTrayCollisionCheck",
         .field = &K::DoTrayCollisionCheck, .init = 1, .gate = ItemRange(0, 1), .code = Finding::PackageTrayCollisionCheck, .kinds = kTray},
    };
    // Same layout as the INFORMATION table. Only rows 9 and 11 send their value through setters of
    // this class.
    static const ItemTable<K, Unit> kTable{"PACKAGE.GENERIC.PROCESS", kRows, Finding::PackageBadParam, &Unit::PriItemParams};
    return kTable;
}

// Returns the bit whose position is the index of type in kPackageTypes, comparing without regard
// to case. For example, "tray" matches index 6 and gives 1u << 6, which is 64. A null or unknown
// type gives 0, because no iteration returns before the nullptr ends the loop.
uint32_t CUnitCorePartPackage::PackageKindOf(const char* type)
{
    for (size_t i = 0; kPackageTypes[i]; ++i)
        if (type && StrCmpNoCase(kPackageTypes[i], type) == 0) return 1u << i;
    return 0;
}

uint32_t CUnitCorePartPackage::ItemKindMask(const PackageRec& r) const { return PackageKindOf(r.PackType); }

void CUnitCorePartPackage::PriItemParams(const Row&, PackageRec& r, ItemFinding, const char* value, ItemParams& out,
                                         ErrRec*)
{
    // Every finding from either table gets two parameters: the package name first, then the item
    // text that was judged.
    out.Add(r.PackageName).Add(value);
}

// The dump position Z is judged only while the tray type held is 0, 2 or 6.
int CUnitCorePartPackage::PriSetTrayDumpPosZ(PackageRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // When the tray type is not 0, 2 or 6, the row leaves the field as it is and reading goes on.
    // The check uses whatever TrayType the record holds when this row runs.
    if (r.TrayType != 0 && r.TrayType != 2 && r.TrayType != 6) return ITEM_GO_ON;
    // The row is applied through the INFORMATION table, the table it belongs to, so its gate of
    // -12.8 to 12.7 is the one that judges it.
    return ApplyItemRow(*this, InformationItems(), row, r, value, rec);
}

int CUnitCorePartPackage::PriSetTrayType(PackageRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // The gate judges the text as written, so 2 passes as a listed value before it is stored.
    const int answer = ApplyItemRow(*this, ProcessItems(), row, r, value, rec);
    // Tray type 2 is kept as 0 after a successful read. Later checks such as PriSetTrayDumpPosZ
    // therefore see 0 for such a package, and 0 falls in the same accepted group.
    if (r.TrayType == 2) r.TrayType = 0;
    return answer;
}

int CUnitCorePartPackage::PriSetBlankCavityOfPairParts(PackageRec& r, const Row& row, const char* value, int,
                                                       ErrRec* rec)
{
    // The gap is set to 1 before anything else. A package that does not pair, or has an empty
    // PairedPartSetGap item, always ends with gap 1, whatever the record held before.
    r.PairedPartSetGap = 1;
    // DoPairComponents is read as the record holds it when this row runs. Only the value 1 lets
    // the text reach the 1 to 10 gate.
    if (r.DoPairComponents != 1 || !*value) return ITEM_GO_ON;
    return ApplyItemRow(*this, ProcessItems(), row, r, value, rec);
}

// ---- Unit --------------------------------------------------------------------------------

int CUnitCorePartPackage::Init()
{
    // Called for its effect on the unit's program area; Init returns 1 whatever that call gives.
    GetPrgArea();
    return 1;
}

// Unlike the reading methods, this one returns 0. Both the storage and the count are dropped, so
// every later reader sees no records.
int CUnitCorePartPackage::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_count = 0;
    return 0;
}

int CUnitCorePartPackage::AllocatePartPackage(int16_t, int count, ErrRec* rec)
{
    // Earlier records are dropped first, so a failed or zero-sized allocation never leaves the old
    // package data in place.
    m_records.Forget();
    // Zero or a negative count is a job without packages. Later calls return 1 on their no-package
    // path, so this is not a failure.
    if (count <= 0) {
        m_count = 0;
        ChkTrace("AllocatePartPackage NoPck");
        return 1;
    }
    // The count is clamped to the int16_t range. For example, 40000 is stored as 32767 records,
    // and later indexes beyond that are refused as bad parameters.
    m_count = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
    // Each new record starts from InitPackageRec. If Take fails, m_count keeps the requested size,
    // but readers test Data() before the count, so the unit still reads as holding no records.
    if (!m_records.Take(GetPrgArea(), m_count, &InitPackageRec)) {
        ErrSet(rec, Finding::PackageNoMemory, 0);
        ChkTrace("AllocatePartPackage PrgNG1");
        return 0;
    }
    ChkTraceF("AllocatePartPackage OK:PckNum %ld", static_cast<long>(m_count));
    return 1;
}

int CUnitCorePartPackage::SetPartPackName(int16_t, const char* name, int16_t* index, ErrRec* rec)
{
    // Checking Data() as well as the count keeps a failed allocation on the same quiet path as a
    // job without packages.
    if (!m_records.Data() || m_count <= 0) {
        ChkTrace("SetPartPackName NoPck");
        return 1;
    }
    if (!name || !*name) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        ChkTrace("SetPartPackName PrgNG1");
        return 0;
    }
    Trace2("SetPartPackageName: ", name);
    // Slots are claimed in order, so the scan reaches the first empty slot only after comparing
    // the name with every claimed slot. A name therefore never takes two slots. For example, the
    // names "A", "b", "a" get indexes 0, 1 and 0.
    for (int p = 0; p < m_count; ++p) {
        PackageRec* r = m_records.At(p);
        if (!r) break;
        ChkTraceF("PartPackageList[%d]:%s", p, r->PackageName);
        // Stored text is compared ignoring case, so the first spelling of a name is the one kept
        // in the slot.
        if (r->PackageName[0] == '\0') {
            CopyItemText(r->PackageName, sizeof r->PackageName, name);
            ChkTrace("SetPartPackName PrgOK2");
        } else if (StrCmpNoCase(r->PackageName, name) == 0) {
            ChkTrace("SetPartPackName PrgOK3");
        } else {
            continue;
        }
        // index may be null when the caller only needs the name registered.
        if (index) *index = static_cast<int16_t>(p);
        return 1;
    }
    // Reached when every slot holds a different name, or when storage ends early. One call more
    // than the count of distinct names fails here.
    ErrSet(rec, Finding::PackageBadParam, 0);
    ChkTrace("SetPartPackName PrgNG3");
    return 0;
}

int CUnitCorePartPackage::SetPartPackDt(int16_t, int32_t data, int p, ErrRec* rec)
{
    if (!m_records.Data() || m_count <= 0) {
        ChkTrace("SetPartPackDt NoPck");
        return 1;
    }
    // The range is checked before any section is read, because PriSetSection and the tray step use
    // m_records.At(p) without a check of their own.
    if (p < 0 || p >= m_count) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        ChkTrace("SetPartPackDt PrgNG1");
        return 0;
    }
    // INFORMATION is read first because it sets PackType, and the kind bit from PackType decides
    // which rows of both tables concern this package.
    if (!PriSetSection(InformationItems(), "PriSetInfoData", "PriSetGetInfo", Finding::PackageNoInformationSection, p, data,
                       rec)) {
        ChkTrace("SetPartPackDt PrgNG2");
        return 0;
    }
    if (!PriSetSection(ProcessItems(), "PriSetProcData", "PriSetGetProc", Finding::PackageNoProcessSection, p, data, rec)) {
        ChkTrace("SetPartPackDt PrgNG3");
        return 0;
    }
    // Tray information needs PackType from INFORMATION and TrayType from PROCESS, so it must come
    // after both section reads.
    if (!PriSetTrayinfData(p, data, rec)) {
        ChkTrace("SetPartPackDt PrgNG5");
        return 0;
    }
    // Because || short-circuits, the tape-feeder check runs only when the tray-size check passes.
    if (!PriCheckTraySizeForTrayFeeder(p, rec) || !PriCheckFeederWidthPitchForTapeFeeder(p, rec)) {
        ChkTrace("SetPartPackDt PrgNG6");
        return 0;
    }
    ChkTrace("SetPartPackDt PrgOK");
    return 1;
}

int CUnitCorePartPackage::PriSetSection(const ItemTable<PackageRec, CUnitCorePartPackage>& table, const char* step,
                                        const char* reader, Finding::Code missingCode, int p, int32_t data, ErrRec* rec)
{
    // A zero handle means there is no job data to read. The section is treated as read, and the
    // record keeps its initial values.
    if (data == 0) {
        Trace2(step, " PrgOK0");
        return 1;
    }
    // The package name is the only argument for the missing-section finding. With essential set to
    // 1, a missing section is reported with missingCode.
    const char* args[] = {m_records.At(p)->PackageName};
    const SectionRead s{.path = table.section, .accessKind = JOBIF_ACCESS_ITEMS, .step = step, .essential = 1,
                        .missingCode = missingCode, .argCount = 1, .args = args};
    SectionOutcome outcome = SectionOutcome::NotOpened;
    // The callback reads each row's item from the opened section and hands it, with its id, to
    // DispatchItemRow for record p. The answer of that dispatch becomes the section's answer.
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = reader;
        o.bufferSize = 32;
        o.accessKind = JOBIF_ACCESS_ITEMS;
        ItemTableReader items(*this, data, section, o);
        return items.ReadTable(table.Entries(), e, [&](const ItemTableEntry& entry, const char* value, int found,
                                                       ErrRec* e2) {
            return DispatchItemRow(*this, table, entry.id, m_records.At(p), value, found, e2);
        });
    }, &outcome);
    // A failed read returns 0 whatever the callback answered. Outcomes other than Done and
    // ReadFailed return the answer without the OK trace.
    if (outcome == SectionOutcome::ReadFailed) {
        Trace2(step, " PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) Trace2(step, " PrgOK");
    return answer;
}

int CUnitCorePartPackage::PriSetTrayinfData(int p, int32_t data, ErrRec* rec)
{
    PackageRec* r = m_records.At(p);
    // Only the exact tray bit counts; any other kind, including an unrecognised one, skips tray
    // information.
    const bool tray = PackageKindOf(r->PackType) == PKG_TRAY;
    // Matrix trays have their layout derived by FillMatrixTrayInfo, so no TRAYINF section is
    // opened even when data is not zero.
    if (tray && IsMatrixTray(r->TrayType)) {
        FillMatrixTrayInfo(*r);
        ChkTrace("PriSetTrayinfData MatrixTray");
        return 1;
    }
    if (!tray || !IsTrayTypeWithMap(r->TrayType)) {
        ChkTrace("PriSetTrayinfData NotRead TrayInfo");
        return 1;
    }
    // A map tray with no job handle keeps its current tray information and still counts as
    // success.
    if (data == 0) return 1;
    const SectionRead s{.path = "PACKAGE.GENERIC.TRAYINF", .accessKind = JOBIF_ACCESS_ITEMS,
                        .step = "PriSetTrayinfData", .essential = 0};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = "PriSetGetTrayinf";
        o.accessKind = JOBIF_ACCESS_ITEMS;
        ItemTableReader reader(*this, data, section, o);
        // The buffer is zero-filled and kTrayInfoBuffer bytes long, the same size passed to
        // ReadItemInto, so c_str() always finds a terminator inside the string.
        std::string text(kTrayInfoBuffer, '\0');
        int found = 0;
        if (!reader.ReadItemInto("TrayInfo", text.data(), kTrayInfoBuffer, &found, e)) return 1;
        return SetTrayInfoText(p, text.c_str(), e);
    });
}

// Open to callers outside the section read, so it checks the index itself.
int CUnitCorePartPackage::SetTrayInfoText(int p, const char* text, ErrRec* rec)
{
    PackageRec* r = p >= 0 && p < RecordCount() ? m_records.At(p) : nullptr;
    if (!r || !text) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        return 0;
    }
    // An empty TrayInfo item is reported as data that does not exist, with the package name. The
    // value from ReportNotExistData is returned as it is, and the record is left unparsed.
    if (!*text) {
        const char* args[] = {r->PackageName};
        return ReportNotExistData("PriSetTrayInfo", __LINE__, Finding::PackageTrayCavityInfo, 1, args, rec);
    }
    ParseTrayInfo(*r, text);
    return 1;
}

int CUnitCorePartPackage::PartPackageNameOverwrite(int p, const char* name, ErrRec* rec)
{
    // The name is copied without a duplicate check, so two slots can end up with the same name
    // through this path.
    PackageRec* r = p >= 0 && p < RecordCount() ? m_records.At(p) : nullptr;
    if (!r || !name) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        ChkTrace("PartPackageNameOverwrite PrgNG1");
        return 0;
    }
    CopyItemText(r->PackageName, sizeof r->PackageName, name);
    return 1;
}

// Copies record a over record b and leaves a unchanged. A pair with the same index skips memcpy,
// because memcpy with overlapping memory is undefined.
int CUnitCorePartPackage::ExchangePartPackageData(int a, int b, ErrRec* rec)
{
    PackageRec* from = a >= 0 && a < RecordCount() ? m_records.At(a) : nullptr;
    PackageRec* to = b >= 0 && b < RecordCount() ? m_records.At(b) : nullptr;
    if (!from || !to) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        ChkTrace("ExchangePartPackageData PrgNG1");
        return 0;
    }
    if (from != to) std::memcpy(to, from, sizeof *to);
    return 1;
}

int CUnitCorePartPackage::ClearPartPackageData(int p, ErrRec* rec)
{
    // Only an index inside the held records reaches ClearPackageRec; any other index gives
    // PackageBadParam.
    PackageRec* r = p >= 0 && p < RecordCount() ? m_records.At(p) : nullptr;
    if (!r) {
        ErrSet(rec, Finding::PackageBadParam, 0);
        ChkTrace("ClearPartPackageData PrgNG1");
        return 0;
    }
    ClearPackageRec(r);
    return 1;
}

// Unlike SetPartPackName, the match is exact, compares up to 64 characters and is case-sensitive.
// Null arguments and no match both return 0 and leave out untouched. The first matching slot wins.
int CUnitCorePartPackage::FindPartPackageIdx(const char* name, int16_t* out) const
{
    if (!name || !out) return 0;
    for (int p = 0; p < RecordCount(); ++p) {
        if (std::strncmp(m_records.At(p)->PackageName, name, 64) == 0) {
            *out = static_cast<int16_t>(p);
            return 1;
        }
    }
    return 0;
}

// ---- Getters -------------------------------------------------------------------------------

PackageRec* CUnitCorePartPackage::PriGuard(const char* getter, int p, const void* out, ErrRec* rec)
{
    // Returns null after PartGetterGuard has reported through rec with one of the kGuard codes.
    // Each getter below returns 0 when it gets null.
    if (!PartGetterGuard(*this, getter, m_records.Data() != nullptr, p, m_count, out, rec, kGuard)) return nullptr;
    return m_records.At(p);
}

// Each line below instantiates a shared getter macro with this class and PackageRec. In value
// lines, the third argument is an expression over the guarded record r.
#define ZEP_PACKAGE_VALUE(Name, Type, Expr) ZEP_RECORD_VALUE_GETTER(CUnitCorePartPackage, PackageRec, Name, Type, Expr)
#define ZEP_PACKAGE_TEXT(Name, Field) ZEP_RECORD_TEXT_GETTER(CUnitCorePartPackage, PackageRec, Name, Field)

ZEP_PACKAGE_TEXT(GetProgPackageName, PackageName)
ZEP_PACKAGE_TEXT(GetProgPackType, PackType)
ZEP_PACKAGE_TEXT(GetProgPkgBulkCaseType, BulkCaseType)
ZEP_PACKAGE_VALUE(GetProgTapeWidth, int16_t, ItemTextToInt(r->TapeWidth))
ZEP_PACKAGE_VALUE(GetProgFeedPitch, int16_t, r->FeedPitch)
ZEP_PACKAGE_VALUE(GetProgTrayStackPartQty, int16_t, r->TrayStackPartQty)
ZEP_PACKAGE_VALUE(GetProgTrayLength, double, r->TrayLength)
ZEP_PACKAGE_VALUE(GetProgTrayWidth, double, r->TrayWidth)
ZEP_PACKAGE_VALUE(GetProgTrayColumnPitch, double, r->TrayColumnPitch)
ZEP_PACKAGE_VALUE(GetProgTrayRowPitch, double, r->TrayRowPitch)
ZEP_PACKAGE_VALUE(GetProgTrayThickness, double, r->TrayThickness)
ZEP_PACKAGE_VALUE(GetProgTray1stPickupPosX, double, r->Tray1stPickupPosX)
ZEP_PACKAGE_VALUE(GetProgTray1stPickupPosY, double, r->Tray1stPickupPosY)
ZEP_PACKAGE_VALUE(GetProgUseWaferMap, int32_t, r->UseWaferMap)
ZEP_PACKAGE_VALUE(GetProgTrayType, int16_t, r->TrayType)
ZEP_PACKAGE_VALUE(GetProgDoPairParts, int32_t, r->DoPairComponents)
ZEP_PACKAGE_VALUE(GetProgAssignFeederIndexingSettings, int32_t, r->AssignFeederIndexingSettings)
ZEP_PACKAGE_VALUE(GetProgNumberOfSlotsOccupied, int16_t, r->NumberOfSlotsOccupied)
ZEP_PACKAGE_VALUE(GetProgDoTrayCollisionCheck, int32_t, r->DoTrayCollisionCheck)

int CUnitCorePartPackage::GetProgTrayInfo(int p, TrayInfoMap* out, ErrRec* rec)
{
    // out goes through the guard as well, so a null map is refused with the guard's parameter code
    // before memset touches it.
    const PackageRec* r = PriGuard("GetProgTrayInfo", p, out, rec);
    if (!r) return 0;
    // The map is cleared first, so the bytes after each copied row stay zero.
    std::memset(*out, 0, sizeof(TrayInfoMap));
    for (int row = 0; row < kTrayInfoRows; ++row)
        std::memcpy((*out)[row], r->TrayInfo[row], strnlen(r->TrayInfo[row], 64));
    return 1;
}
