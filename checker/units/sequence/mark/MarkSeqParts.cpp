// The part data of the distinct mark names: one row per item and kind, one
// interpreter that stores, completes and checks them; their reading from the
// Mark blocks, and their getters.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "Findings.h"

namespace {

// Reads the part data of each distinct mark name from the Mark blocks of the job data into one
// record per name, checks it, and serves it to getters. kPartRows describes each item once per
// kind: its field type and byte offset in the kind's record, its range, its error code and its
// report wording. One interpreter, PriSetPartItem, uses these rows to store, complete and check
// every item. PriSetMarkData drives the reading for one name: the generic process section, then an
// override section chosen by module kind, then a final pass that reports missing mandatory items
// and out-of-range values. The Alloc methods size the tables by the name counts, so they follow
// the name passes and precede the reading. The getters resolve mark i to its part record through
// the record guard, the mark's kind and its name slot.
enum class PartField : uint8_t { I16, U16, I32, F64 };

// One part-data item of one kind.
struct PartItemRow {
    // Item id within its kind. Ids repeat across kinds, but the pair (id, kind) is unique; the id
    // also indexes the per-kind seen flags.
    int id;
    char kind;  // 'B', 'L' or 'F'
    const char* item;
    // The method name shown in this item's error reports.
    const char* setter;
    PartField type;
    // Byte offset of the field in the kind's record: MarkPartRec for B, LMarkRec for L and
    // FMarkRec for F.
    size_t offset;
    // The bounds handed to the range check.
    double min, max;
    Finding::Code code;      // 0: stored, never checked
    int decimals;       // range-error value: -1 "%ld", else that many decimals
    const char* word;   // third parameter of a range error, or none
    // A mandatory item that is never read is reported in the final pass; an optional one keeps its
    // initial value.
    bool mandatory;
    bool zeroAllowed;   // 0 passes beside the range
};

// Rows are looked up by (id, kind), so one item name maps to different records and bounds per
// kind. For example, MarkShutterSpeed allows up to 102 for B, 1000 for L and 130 for F.
constexpr PartItemRow kPartRows[] = {
    {1, 'B', "MarkColor", "PriSetMarkColor", PartField::I16, offsetof(MarkPartRec, MarkColor), 0, 1, Finding::MarkSkipColor, -1, nullptr, true, false},
    {2, 'B', "MarkReadLevel", "PriSetCCDReadLevel", PartField::U16, offsetof(MarkPartRec, MarkReadLevel), 0, 255, Finding::MarkSkipReadLevel, -1, nullptr, true, false},
    {3, 'B', "MarkScanArea", "PriSetMarkScanArea", PartField::F64, offsetof(MarkPartRec, MarkScanArea), 0, 12.5, Finding::MarkSkipScanArea, 2, nullptr, true, false},
    {4, 'B', "GMKSIZX", "PriSetMarkLength", PartField::F64, offsetof(MarkPartRec, MarkLength), 0, 10, Finding::MarkSkipLength, 2, nullptr, true, false},
    {5, 'B', "GMKSIZY", "PriSetMarkWidth", PartField::F64, offsetof(MarkPartRec, MarkWidth), 0, 10, Finding::MarkSkipWidth, 2, nullptr, true, false},
    {10, 'B', "MarkShutterSpeed", "PriSetBSMarkShutterSpeed", PartField::I32, offsetof(MarkPartRec, MarkShutterSpeed), 0, 102, Finding::MarkShutterSpeed, -1, "Skip", false, false},
    {11, 'B', "MarkLightingColor", "PriSetBSMarkLightingColor", PartField::I32, offsetof(MarkPartRec, MarkLightingColor), 1, 2, Finding::MarkColor, -1, "Skip", false, false},
    {12, 'B', "MarkLightingPattern", "PriSetBSMarkLightingPattern", PartField::I32, offsetof(MarkPartRec, MarkLightingPattern), 0, 3, Finding::MarkPattern, -1, "Skip", false, false},

    {7, 'L', "MarkPtn", "PriSet2DCodeType", PartField::I32, offsetof(LMarkRec, CodeType), 1, 2, Finding::MarkPanelIdPattern, -1, nullptr, true, false},
    {20, 'L', "MarkCellSize", "PriSetCellSize", PartField::F64, offsetof(LMarkRec, CellSize), 0.07, 9.0, Finding::MarkPanelIdCellSize, 3, nullptr, false, true},
    {18, 'L', "PnlidMarkScanAreaX", "PriSetLMarkScanAreaX", PartField::F64, offsetof(LMarkRec, ScanAreaX), 0, 9.0, Finding::MarkScanAreaX, 2, nullptr, false, false},
    {19, 'L', "PnlidMarkScanAreaY", "PriSetLMarkScanAreaY", PartField::F64, offsetof(LMarkRec, ScanAreaY), 0, 9.0, Finding::MarkScanAreaY, 2, nullptr, false, false},
    {10, 'L', "MarkShutterSpeed", "PriSetLMarkShutterSpeed", PartField::I32, offsetof(LMarkRec, MarkShutterSpeed), 0, 1000, Finding::MarkShutterSpeed, -1, "Panel ID", false, false},
    {11, 'L', "MarkLightingColor", "PriSetLMarkLightingColor", PartField::I32, offsetof(LMarkRec, MarkLightingColor), 1, 2, Finding::MarkColor, -1, "Panel ID", false, false},
    {12, 'L', "MarkLightingPattern", "PriSetLMarkLightingPattern", PartField::I32, offsetof(LMarkRec, MarkLightingPattern), 0, 3, Finding::MarkPattern, -1, "Panel ID", false, false},

    {3, 'F', "MarkScanArea", "PriSetFMarkScanArea", PartField::F64, offsetof(FMarkRec, MarkScanArea), 0, 12.5, Finding::MarkSkipScanArea, 2, nullptr, true, false},
    {6, 'F', "MarkPtn", "PriSetFMarkPattern", PartField::I32, offsetof(FMarkRec, MarkPattern), 0, 0, Finding::NoCode, -1, nullptr, false, false},
    {8, 'F', "MarkScanAreaX", "PriSetMarkScanAreaX", PartField::F64, offsetof(FMarkRec, ScanAreaX), 0, 9.0, Finding::MarkScanAreaX, 2, nullptr, false, false},
    {9, 'F', "MarkScanAreaY", "PriSetMarkScanAreaY", PartField::F64, offsetof(FMarkRec, ScanAreaY), 0, 9.0, Finding::MarkScanAreaY, 2, nullptr, false, false},
    {10, 'F', "MarkShutterSpeed", "PriSetMarkShutterSpeed", PartField::I32, offsetof(FMarkRec, MarkShutterSpeed), 0, 130, Finding::MarkShutterSpeed, -1, "Fiducial", false, false},
    {11, 'F', "MarkLightingColor", "PriSetLightingColor", PartField::I32, offsetof(FMarkRec, MarkLightingColor), 1, 2, Finding::MarkColor, -1, "Fiducial", false, false},
    {12, 'F', "MarkLightingPattern", "PriSetLightingPattern", PartField::I32, offsetof(FMarkRec, MarkLightingPattern), 0, 3, Finding::MarkPattern, -1, "Fiducial", false, false},
    {13, 'F', "FiducialMarkType", "PriSetFiducialMarkType", PartField::I16, offsetof(FMarkRec, FiducialMarkType), 0, 1, Finding::MarkFiducialType, -1, "Fiducial", false, false},
    {14, 'F', "SolderInspectMethod", "PriSetSolderInspectMethod", PartField::I16, offsetof(FMarkRec, SolderInspectMethod), 0, 1, Finding::MarkSolderInspectMethod, -1, "Fiducial", false, false},
    {15, 'F', "MarkShutterSpeed2nd", "PriSetMarkShutterSpeed2nd", PartField::I32, offsetof(FMarkRec, MarkShutterSpeed2nd), 0, 130, Finding::MarkShutterSpeed2, -1, "Fiducial", false, false},
    {16, 'F', "MarkLightingColor2nd", "PriSetLightingColor2nd", PartField::I32, offsetof(FMarkRec, MarkLightingColor2nd), 1, 2, Finding::MarkLightingColor2, -1, "Fiducial", false, false},
    {17, 'F', "MarkLightingPattern2nd", "PriSetLightingPattern2nd", PartField::I32, offsetof(FMarkRec, MarkLightingPattern2nd), 0, 3, Finding::MarkLightingPattern2, -1, "Fiducial", false, false},
};

// Reading order of the items of a kind, and the order of the final pass.
constexpr int kReadB[] = {1, 2, 3, 4, 5, 10, 11, 12};
constexpr int kReadL[] = {7, 20, 18, 19, 10, 11, 12};
constexpr int kReadF[] = {3, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr int kFinalB[] = {1, 2, 3, 4, 5, 10, 11, 12};
constexpr int kFinalL[] = {7, 20, 18, 19, 10, 11, 12};
// The final F order checks scan areas X and Y and the type items before MarkScanArea and the
// lighting items. It leaves out MarkPtn (6), so that item is stored but never checked or reported
// missing.
constexpr int kFinalF[] = {8, 9, 13, 14, 15, 16, 17, 3, 10, 11, 12};

// Any kind other than B or L maps to the F slot.
int KindSlot(char kind) { return kind == 'B' ? 0 : kind == 'L' ? 1 : 2; }

// Null when the kind has no such id; PriSetPartItem then treats the item as belonging to another
// kind.
const PartItemRow* FindRow(int id, char kind)
{
    for (const PartItemRow& r : kPartRows)
        if (r.id == id && r.kind == kind) return &r;
    return nullptr;
}

// Widens the field to double so range reports can format any field type.
double ReadField(const PartItemRow& row, const void* rec)
{
    const char* p = static_cast<const char*>(rec) + row.offset;
    switch (row.type) {
    case PartField::I16: return *reinterpret_cast<const int16_t*>(p);
    case PartField::U16: return *reinterpret_cast<const uint16_t*>(p);
    case PartField::I32: return *reinterpret_cast<const int32_t*>(p);
    case PartField::F64: return *reinterpret_cast<const double*>(p);
    }
    return 0;
}

// Integer text is narrowed by the cast: 70000 read into a U16 field becomes 4464.
void StoreField(const PartItemRow& row, void* rec, const char* text)
{
    char* p = static_cast<char*>(rec) + row.offset;
    switch (row.type) {
    case PartField::I16: *reinterpret_cast<int16_t*>(p) = static_cast<int16_t>(ItemTextToInt(text)); break;
    case PartField::U16: *reinterpret_cast<uint16_t*>(p) = static_cast<uint16_t>(ItemTextToInt(text)); break;
    case PartField::I32: *reinterpret_cast<int32_t*>(p) = ItemTextToInt(text); break;
    case PartField::F64: *reinterpret_cast<double*>(p) = ItemTextToDouble(text); break;
    }
}

// 1 when the stored value lies in the row's range (the range gates; none while switched off).
bool InRange(const PartItemRow& row, const void* rec)
{
    // The result is false unless the range check sets result to RANGE_OK.
    int result = 0;
    const char* p = static_cast<const char*>(rec) + row.offset;
    switch (row.type) {
    case PartField::I16:
        BUnitProdProg::CheckRangeShort(*reinterpret_cast<const int16_t*>(p), static_cast<int16_t>(row.min),
                                       static_cast<int16_t>(row.max), 0, &result);
        break;
    case PartField::U16:
        BUnitProdProg::CheckRangeUShort(*reinterpret_cast<const uint16_t*>(p), static_cast<uint16_t>(row.min),
                                        static_cast<uint16_t>(row.max), 0, &result);
        break;
    case PartField::I32:
        // The signed value is converted to uint32_t, so -1 arrives as 4294967295, above the max of
        // every I32 row.
        BUnitProdProg::CheckRangeUInt(static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(p)),
                                      static_cast<uint32_t>(row.min), static_cast<uint32_t>(row.max), 0, &result);
        break;
    case PartField::F64: {
        const double v = *reinterpret_cast<const double*>(p);
        // Only F64 rows honour zeroAllowed: a CellSize of 0 passes even though it is below 0.07.
        if (row.zeroAllowed && v == 0) return true;
        BUnitProdProg::CheckRangeDouble(v, row.min, row.max, 0, &result);
        break;
    }
    }
    return result == RANGE_OK;
}

template <size_t N>
std::vector<ItemTableEntry> Entries(const int (&ids)[N], char kind)
{
    std::vector<ItemTableEntry> out;
    // Every id in the read lists has a row of its kind, so FindRow never returns null here.
    for (int id : ids) out.push_back({id, FindRow(id, kind)->item});
    return out;
}

}  // namespace

// ---- Tables ---------------------------------------------------------------------------

int CUnitCoreMarkSeq::AllocBSMarkMono(int16_t, ErrRec* rec)
{
    // The previous table is dropped first. With no names of the kind, no table is taken and the
    // call succeeds, so later part getters fail on the table check.
    m_bsParts.Forget();
    if (m_bsNameCnt <= 0) return 1;
    // One record per distinct name, each set up by the kind's init function.
    if (m_bsParts.Take(GetPrgArea(), m_bsNameCnt, &InitMarkPartRec)) return 1;
    ErrSet(rec, Finding::MarkPartNoMemory, 0);
    return 0;
}

int CUnitCoreMarkSeq::AllocLMarkMono(int16_t, ErrRec* rec)
{
    m_lParts.Forget();
    if (m_lNameCnt <= 0) return 1;
    if (m_lParts.Take(GetPrgArea(), m_lNameCnt, &InitLMarkRec)) return 1;
    ErrSet(rec, Finding::MarkPartNoMemory, 0);
    return 0;
}

int CUnitCoreMarkSeq::AllocFMarkMono(int16_t, ErrRec* rec)
{
    m_fParts.Forget();
    if (m_fNameCnt <= 0) return 1;
    if (m_fParts.Take(GetPrgArea(), m_fNameCnt, &InitFMarkRec)) return 1;
    ErrSet(rec, Finding::MarkPartNoMemory, 0);
    return 0;
}

// Kinds other than B and L read the fiducial table.
void* CUnitCoreMarkSeq::PriPartRecord(char kind, int k) const
{
    if (kind == 'B') return m_bsParts.At(k);
    if (kind == 'L') return m_lParts.At(k);
    return m_fParts.At(k);
}

const char* CUnitCoreMarkSeq::PriPartName(char kind, int k) const
{
    // Out-of-range slots give an empty name, so error text can still be built.
    if (k < 0) return "";
    if (kind == 'B') return k < kBSNames ? m_bsNames[k] : "";
    if (kind == 'L') return k < kLNames ? m_lNames[k] : "";
    return k < kFNames ? m_fNames[k] : "";
}

// ---- The interpreter of the part-data rows ----------------------------------------------

int CUnitCoreMarkSeq::PriSetPartItem(int id, int k, const char* text, int mode, char kind, ErrRec* rec)
{
    // Modes 1 and 2 store the text that was read; mode 3 is the final check.
    const PartItemRow* row = FindRow(id, kind);
    if (!row) return 1;  // an item of another kind
    void* part = PriPartRecord(kind, k);
    if (!part) {
        SetError(row->setter, __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    // One flag per kind and item, reset for the kind at the start of each PriSetMarkData.
    uint8_t& seen = m_partSeen[KindSlot(kind)][id];
    if (mode != 3) {
        // Empty text neither stores nor marks the item. An override section therefore changes only
        // the items it fills, and the generic values remain for the rest.
        if (text && *text) {
            StoreField(*row, part, text);
            seen = 1;
        }
        return 1;
    }
    // The item was never read. Optional items keep their initial value; mandatory ones are
    // reported as missing, with the name and an empty second argument.
    if (!seen) {
        if (!row->mandatory) return 1;
        ErrSet(rec, row->code, 0);
        const char* args[] = {PriPartName(kind, k), ""};
        return ReportNotExistData(row->setter, __LINE__, row->code, 2, args, rec);
    }
    // The flag is cleared once checked, so a second final pass would see the item as missing.
    seen = 0;
    // Rows with code 0 are stored but not range-checked.
    if (row->code == 0) return 1;
    if (!InRange(*row, part)) {
        char value[40];
        const double v = ReadField(*row, part);
        // For example, an F shutter speed of 150 prints "150", and a B scan area of 13 with 2
        // decimals prints "13.00".
        if (row->decimals < 0) std::snprintf(value, sizeof value, "%ld", static_cast<long>(v));
        else std::snprintf(value, sizeof value, "%.*f", row->decimals, v);
        const char* args[] = {PriPartName(kind, k), value, row->word ? row->word : ""};
        // The kind word is passed as the third argument only when the row has one.
        return ReportRangeError(row->setter, __LINE__, row->code, row->word ? 3 : 2, args, rec);
    }
    // After its range check, the L code type 1 or 2 is stored as 0 or 1 (2 becomes 1), and
    // GetProg2DCodeType returns this shifted value.
    if (kind == 'L' && id == 7) {
        LMarkRec* l = static_cast<LMarkRec*>(part);
        if (l->CodeType != 1 && l->CodeType != 2) {
            ChkTrace("!!!!! PriSet2DCodeType NG0");
            return 0;
        }
        l->CodeType -= 1;
    }
    return 1;
}

void CUnitCoreMarkSeq::PriSetLMarkScanAreaDefault(int k)
{
    LMarkRec* l = m_lParts.At(k);
    // If either size is 0, both become 9.0: X 4.0 with Y 0 gives 9.0 by 9.0. This runs before the
    // final range check.
    if (l && (l->ScanAreaX == 0 || l->ScanAreaY == 0)) l->ScanAreaX = l->ScanAreaY = 9.0;
}

int CUnitCoreMarkSeq::PriSetMarkProcFinal(int k, char kind, ErrRec* rec)
{
    const int* ids = kind == 'B' ? kFinalB : kind == 'L' ? kFinalL : kFinalF;
    const size_t n = kind == 'B'   ? std::size(kFinalB)
                     : kind == 'L' ? std::size(kFinalL)
                                   : std::size(kFinalF);
    // Stops at the first item that fails.
    for (size_t i = 0; i < n; ++i)
        if (!PriSetPartItem(ids[i], k, "", 3, kind, rec)) return 0;
    return 1;
}

int CUnitCoreMarkSeq::PriSetGetMarkProc(int32_t data, int32_t section, int k, int mode, char kind, ErrRec* rec)
{
    // Any other kind fails with only a trace.
    if (kind != 'B' && kind != 'L' && kind != 'F') {
        ChkTrace("PriSetGetMarkProc PrgNG3");
        return 0;
    }
    // The items of the kind, listed in its read order.
    const std::vector<ItemTableEntry> entries =
        kind == 'B' ? Entries(kReadB, 'B') : kind == 'L' ? Entries(kReadL, 'L') : Entries(kReadF, 'F');
    ItemReadOptions o;
    o.readerName = "PriSetGetMarkProc";
    o.accessKind = JOBIF_ACCESS_ITEMS;
    ItemTableReader reader(*this, data, section, o);
    // Each value read goes through PriSetPartItem in this call's mode, and a failure answers
    // ITEM_FAILED. The call returns 0 only when ReadTable answers ITEM_FAILED.
    const int answer = reader.ReadTable(entries, rec, [&](const ItemTableEntry& e, const char* v, int, ErrRec* e2) {
        if (!PriSetPartItem(e.id, k, v, mode, kind, e2)) {
            ChkTrace("PriSetGetMarkProc PrgNG2");
            return static_cast<int>(ITEM_FAILED);
        }
        return static_cast<int>(ITEM_GO_ON);
    });
    return answer == ITEM_FAILED ? 0 : 1;
}

int CUnitCoreMarkSeq::PriSetMarkProc(int32_t data, int k, const char* section, int mode, char kind, ErrRec* rec)
{
    // No data handle means there is nothing to read, which counts as success.
    if (!data) return 1;
    // Only mode 1, the generic section, is marked essential.
    const SectionRead s{.path = section, .accessKind = JOBIF_ACCESS_ITEMS, .step = "PriSetMarkProc",
                        .essential = mode == 1 ? 1 : 0, .missingCode = Finding::MarkNoProcessSection};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t sec, ErrRec* e) {
        // k and mode pass through to each section that is found.
        return PriSetGetMarkProc(data, sec, k, mode, kind, e);
    });
}

int CUnitCoreMarkSeq::PriSetMarkData(const char* op, char kind, int32_t data, int k, ErrRec* rec)
{
    const std::string name(op);
    // The name count of the kind. With none, no table exists and reading is skipped as success.
    const int16_t names = kind == 'B' ? m_bsNameCnt : kind == 'L' ? m_lNameCnt : m_fNameCnt;
    if (names <= 0) {
        ChkTrace((name + " PrgNoDat").c_str());
        return 1;
    }
    if (!data) {
        ChkTrace((name + " PrgOK0").c_str());
        return 1;
    }
    // Clears this kind's seen flags, so the final pass reflects only this name's reads.
    std::memset(m_partSeen[KindSlot(kind)], 0, sizeof m_partSeen[0]);
    // Generic values are read first (mode 1); the override (mode 2) then replaces the items it
    // fills.
    if (!PriSetMarkProc(data, k, "Mark.GENERIC.PROCESS", 1, kind, rec)) {
        ChkTrace((name + " PrgNG1").c_str());
        return 0;
    }
    uint32_t moduleKind = 0;
    ErrRec e;
    // The module kind is read into a local record. On failure moduleKind stays 0 and the plain
    // Mark.PROCESS section is read.
    if (m_module) m_module->GetProgModuleKind(&moduleKind, &e);
    // Module kinds 1 and 2 read the ZEP override, kinds 6 and 7 the ORB override, and all others
    // Mark.PROCESS.
    const char* override = moduleKind == 1 || moduleKind == 2   ? "Mark.OVERRIDE_ZEP.PROCESS"
                           : moduleKind == 6 || moduleKind == 7 ? "Mark.OVERRIDE_ORB.PROCESS"
                                                                : "Mark.PROCESS";
    if (!PriSetMarkProc(data, k, override, 2, kind, rec)) {
        ChkTrace((name + " PrgNG2").c_str());
        return 0;
    }
    // Label scan areas get their default before they are checked.
    if (kind == 'L') PriSetLMarkScanAreaDefault(k);
    if (!PriSetMarkProcFinal(k, kind, rec)) {
        ChkTrace("SetLMarkData PrgNG3");
        return 0;
    }
    ChkTrace((name + " PrgNOK").c_str());
    return 1;
}

int CUnitCoreMarkSeq::SetBSMarkData(int16_t, int32_t data, int k, ErrRec* rec)
{
    // The int16_t argument is ignored; k selects the part record to fill, and the L and F wrappers
    // below work the same way.
    return PriSetMarkData("SetBSMarkData", 'B', data, k, rec);
}

int CUnitCoreMarkSeq::SetLMarkData(int16_t, int32_t data, int k, ErrRec* rec)
{
    return PriSetMarkData("SetLMarkData", 'L', data, k, rec);
}

int CUnitCoreMarkSeq::SetFMarkData(int16_t, int32_t data, int k, ErrRec* rec)
{
    return PriSetMarkData("SetFMarkData", 'F', data, k, rec);
}

// ---- Solder marks ----------------------------------------------------------------------

int CUnitCoreMarkSeq::ChangeSolderMarkToFMark(ErrRec* rec)
{
    // Y marks whose fiducial part has FiducialMarkType 1 become F marks; the others are reported
    // and stay Y. The F part data must already be read.
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        if (std::strcmp(r->Type, "Y") != 0) continue;
        FMarkRec* f = m_fParts.At(r->FNameIndex);
        if (f && f->FiducialMarkType == 1) {
            // From here IsKind treats the record as an F mark, and FromSolderMark is set to 1 on
            // its part.
            CopyItemText(r->Type, sizeof r->Type, "F");
            f->FromSolderMark = 1;
            char line[64];
            std::snprintf(line, sizeof line, "ChangeSolderMarkToFMark:%d %d", i, r->FNameIndex);
            ChkTrace(line);
            continue;
        }
        char board[16];
        std::snprintf(board, sizeof board, "%d", r->BoardNum);
        ErrSet(rec, Finding::MarkSolderTypeMismatch, 0);
        const char* args[] = {board, r->Ref, r->MarkName};
        ReportErrorNG("ChangeSolderMarkToFMark", 3, args, rec);
        // After the report, rec is cleared so the loop goes on and the call returns 1.
        ErrClear(rec);
    }
    return 1;
}

// ---- Getters of the part data and the names ------------------------------------------------

namespace {

struct PartGuard {
    char kinds[4];  // kinds the getter serves
    Finding::Code kindCode, tableCode;
};
constexpr PartGuard kBSGuard{"B", Finding::MarkBsKind, Finding::MarkBsTable};
constexpr PartGuard kLGuard{"L", Finding::MarkLabelKind, Finding::MarkLabelTable};
// F getters accept F, N and Y marks, the types that PriFillFNames gives an FNameIndex.
constexpr PartGuard kFGuard{"FNY", Finding::MarkFiducialKind, Finding::MarkFiducialTable};

}  // namespace

// The part record of mark i through the record guards, the kind and the table;
// null with the code (traced, not reported).
const void* CUnitCoreMarkSeq::PriPartOf(const char* name, int i, const void* out, char kind, ErrRec* rec) const
{
    const MarkSeqRec* r = PriGuard(name, i, out, rec);
    if (!r) return nullptr;
    const PartGuard& g = kind == 'B' ? kBSGuard : kind == 'L' ? kLGuard : kFGuard;
    // Type must be a single letter found in the guard's list.
    const bool kindOk = r->Type[0] != '\0' && r->Type[1] == '\0' && std::strchr(g.kinds, r->Type[0]);
    // F marks use FNameIndex; B and L marks use ShapeInfoIndex, which their name passes set to the
    // name slot.
    const int slot = kind == 'F' ? r->FNameIndex : r->ShapeInfoIndex;
    const void* part = kindOk ? PriPartRecord(kind, slot) : nullptr;
    if (part) return part;
    char line[48];
    std::snprintf(line, sizeof line, "CUnitCoreMarkSeq %d", __LINE__);
    ChkTrace(line);
    ChkTrace("ChkParam:[Null Data Object]");
    ChkTrace(name);
    // A wrong type sets the kind code; a right type without a record sets the table code.
    ErrSet(rec, kindOk ? g.tableCode : g.kindCode, 0);
    return nullptr;
}

// Each getter returns 0 with rec set by PriPartOf, or casts the field to the output type and
// returns 1.
#define MARK_PART_GETTER(Name, Kind, Rec, Type, Field)                                        \
    int CUnitCoreMarkSeq::Name(int i, Type* out, ErrRec* rec)                                 \
    {                                                                                         \
        const Rec* p = static_cast<const Rec*>(PriPartOf(#Name, i, out, Kind, rec));          \
        if (!p) return 0;                                                                     \
        *out = static_cast<Type>(p->Field);                                                   \
        return 1;                                                                             \
    }
MARK_PART_GETTER(GetProgMarkColor, 'B', MarkPartRec, int16_t, MarkColor)
MARK_PART_GETTER(GetProgCCDReadLevel, 'B', MarkPartRec, int16_t, MarkReadLevel)
MARK_PART_GETTER(GetProgMarkLength, 'B', MarkPartRec, double, MarkLength)
MARK_PART_GETTER(GetProgMarkWidth, 'B', MarkPartRec, double, MarkWidth)
MARK_PART_GETTER(GetProg2DCodeType, 'L', LMarkRec, uint32_t, CodeType)
MARK_PART_GETTER(GetProgFiducialMarkType, 'F', FMarkRec, int16_t, FiducialMarkType)
MARK_PART_GETTER(GetProgSolderInspectMethod, 'F', FMarkRec, int16_t, SolderInspectMethod)
MARK_PART_GETTER(GetProgFMarkScanArea, 'F', FMarkRec, double, MarkScanArea)
#undef MARK_PART_GETTER

namespace {
// Reads the first letter in either case. A null type gives F, and B is returned only when bad
// marks are served.
char TypeKind(const char* type, bool badMarks)
{
    const char c = type ? type[0] : '\0';
    if (c == 'L' || c == 'l') return 'L';
    if (badMarks && (c == 'B' || c == 'b')) return 'B';
    return 'F';
}
}  // namespace

int CUnitCoreMarkSeq::GetProgMarkScanAreaX(int i, const char* type, double* out, ErrRec* rec)
{
    // Without bad marks, a B type selects F, which then fails PriPartOf's kind check on a B mark.
    const char kind = TypeKind(type, false);
    const void* p = PriPartOf("GetProgMarkScanAreaX", i, out, kind, rec);
    // The type argument chooses the record layout, and the mark's own type must match it as well.
    if (!p) return 0;
    *out = kind == 'L' ? static_cast<const LMarkRec*>(p)->ScanAreaX : static_cast<const FMarkRec*>(p)->ScanAreaX;
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkScanAreaY(int i, const char* type, double* out, ErrRec* rec)
{
    const char kind = TypeKind(type, false);
    const void* p = PriPartOf("GetProgMarkScanAreaY", i, out, kind, rec);
    if (!p) return 0;
    *out = kind == 'L' ? static_cast<const LMarkRec*>(p)->ScanAreaY : static_cast<const FMarkRec*>(p)->ScanAreaY;
    return 1;
}

// The shutter speed, lighting colour or pattern (which 0, 1, 2) of mark i's part data; fiducials give a second value.
int CUnitCoreMarkSeq::PriGetLighting(const char* name, int which, int i, const char* type, int32_t* out,
                                     int32_t* second, ErrRec* rec)
{
    const char kind = TypeKind(type, true);
    const void* p = PriPartOf(name, i, out, kind, rec);
    if (!p) return 0;
    // which 0 reads the shutter speed, 1 the colour, and any other value the pattern.
    if (kind == 'B') {
        const MarkPartRec* b = static_cast<const MarkPartRec*>(p);
        *out = which == 0 ? b->MarkShutterSpeed : which == 1 ? b->MarkLightingColor : b->MarkLightingPattern;
        return 1;
    }
    if (kind == 'L') {
        const LMarkRec* l = static_cast<const LMarkRec*>(p);
        *out = which == 0 ? l->MarkShutterSpeed : which == 1 ? l->MarkLightingColor : l->MarkLightingPattern;
        return 1;
    }
    // second is needed only for fiducials. It is checked after the lookup, so B and L callers may
    // pass null.
    if (!second) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return 0;
    }
    const FMarkRec* f = static_cast<const FMarkRec*>(p);
    *out = which == 0 ? f->MarkShutterSpeed : which == 1 ? f->MarkLightingColor : f->MarkLightingPattern;
    *second = which == 0 ? f->MarkShutterSpeed2nd : which == 1 ? f->MarkLightingColor2nd : f->MarkLightingPattern2nd;
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkShutterSpeed(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec)
{
    return PriGetLighting("GetProgMarkShutterSpeed", 0, i, type, out, second, rec);
}

int CUnitCoreMarkSeq::GetProgLightingColor(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec)
{
    return PriGetLighting("GetProgLightingColor", 1, i, type, out, second, rec);
}

int CUnitCoreMarkSeq::GetProgLightingPattern(int i, const char* type, int32_t* out, int32_t* second, ErrRec* rec)
{
    return PriGetLighting("GetProgLightingPattern", 2, i, type, out, second, rec);
}

int CUnitCoreMarkSeq::PriNameCount(const char* name, int16_t value, int16_t* out, ErrRec* rec)
{
    // rec must be set too, even though only out is written.
    if (!out || !rec) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return 0;
    }
    *out = value;
    return 1;
}

int CUnitCoreMarkSeq::GetProgDiffMarkName(int16_t* out, ErrRec* rec)
{
    return PriNameCount("GetProgDiffMarkName", m_fNameCnt, out, rec);
}

int CUnitCoreMarkSeq::GetProgDiffBSMarkName(int16_t* out, ErrRec* rec)
{
    return PriNameCount("GetProgDiffBSMarkName", m_bsNameCnt, out, rec);
}

int CUnitCoreMarkSeq::GetProgDiffLMarkName(int16_t* out, ErrRec* rec)
{
    return PriNameCount("GetProgDiffLMarkName", m_lNameCnt, out, rec);
}

int CUnitCoreMarkSeq::PriNameAt(const char* name, char kind, int slot, char* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return 0;
    }
    // The bound is the table capacity, not the name count, so a free slot below it returns an
    // empty name.
    const int slots = kind == 'B' ? kBSNames : kind == 'L' ? kLNames : kFNames;
    if (slot < 0 || slot >= slots) {
        char line[48];
        std::snprintf(line, sizeof line, "CUnitCoreMarkSeq %d", __LINE__);
        ChkTrace(line);
        ErrSet(rec, kind == 'B' ? Finding::MarkBsSlot : kind == 'L' ? Finding::MarkLabelSlot : Finding::MarkFiducialSlot, 0);
        return 0;
    }
    // out must hold kNameSize characters.
    CopyItemText(out, kNameSize, PriPartName(kind, slot));
    return 1;
}

int CUnitCoreMarkSeq::GetProgMarkName(int slot, char* out, ErrRec* rec)
{
    // Reads the F table, which holds the fiducial and N names.
    return PriNameAt("GetProgMarkName", 'F', slot, out, rec);
}

int CUnitCoreMarkSeq::GetProgBSMarkName(int slot, char* out, ErrRec* rec)
{
    return PriNameAt("GetProgBSMarkName", 'B', slot, out, rec);
}

int CUnitCoreMarkSeq::GetProgLMarkName(int slot, char* out, ErrRec* rec)
{
    return PriNameAt("GetProgLMarkName", 'L', slot, out, rec);
}
