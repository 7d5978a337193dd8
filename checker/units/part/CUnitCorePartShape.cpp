/*
 * Keeps one unit index's part shape records and their coplanarity-editor blocks in the program
 * area. It checks the area's generation on every access and reads the item texts of each shape in
 * passes. Passes other than 3 store a row's text, either straight into the record or held aside,
 * and mark the row as seen. Pass 3 then judges the seen rows and reports required rows that never
 * came. The rows of one shape have to be run one after another, because switching index clears the
 * seen and held state. Mark-info sub-items and the place-deviate mark table follow the same
 * two-phase pattern, and getters read records through the ChkParamIndex guard.
 */
#include "CUnitCorePartShape.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ChkTrace.h"
#include "CoplaEditText.h"
#include "CUnitCoreModuleData.h"
#include "ItemTableReader.h"
#include "Findings.h"

int CUnitCorePartShape::Init()
{
    // The area pointer is fetched and thrown away, and Init returns 1 whatever GetPrgArea gives
    // back.
    GetPrgArea();
    return 1;
}

// ---- Records ---------------------------------------------------------------------

PartShapeRec* CUnitCorePartShape::Records() const
{
    // Valid, GetShapeCount and every getter go through here, so once the area's generation changes
    // they all act as if no records had been allocated.
    if (!m_records) return nullptr;
    const CPrgAlloc* area = GetPrgArea();
    // Records of an area freed since the allocation hold nothing valid.
    if (!area || area->GetGeneration() != m_generation) return nullptr;
    return m_records;
}

// With m_count 3, indexes 0..2 are valid, and 3 or any negative index is not.
bool CUnitCorePartShape::Valid(int16_t index) const { return Records() && index >= 0 && index < m_count; }

// m_count keeps its value on a stale area; only this result drops to 0.
int16_t CUnitCorePartShape::GetShapeCount() const { return Records() ? m_count : 0; }

const PartShapeRec* CUnitCorePartShape::RecordForTest(int16_t index) const
{
    return Valid(index) ? &Records()[index] : nullptr;
}

// Always returns 0, so callers can return its result directly as their failure.
int CUnitCorePartShape::NoRecords(const char* funcName, ErrRec* rec)
{
    SetError(funcName, __LINE__, kNullData, UNITERR_NULL_DATA, rec);
    return 0;
}

CoplanarityEditorRec* InitPartShapeSubRec(CoplanarityEditorRec* rec)
{
    // A null pointer passes through unchanged; otherwise the block is reset to its
    // value-initialized state.
    if (rec) *rec = CoplanarityEditorRec{};
    return rec;
}

void CUnitCorePartShape::ClearAllPartShape()
{
    // Only the pointer is dropped and the area memory is not released. Setting m_seenShape to -1
    // makes the next row run start a fresh shape.
    m_records = nullptr;
    m_count = 0;
    m_sectionPath[0] = '\0';
    m_overrideWord[0] = '\0';
    m_markCount = 0;
    std::memset(m_markNames, 0, sizeof(m_markNames));
    m_seenShape = -1;
}

int CUnitCorePartShape::AllocPartShapeMono(int16_t, int16_t count, ErrRec* rec)
{
    // A count of 0 or less succeeds with no records: m_count 0 makes Valid false for every index.
    if (count <= 0) {
        m_count = 0;
        return 1;
    }
    CPrgAlloc* area = GetPrgArea();
    void* records = area ? area->Alloc(static_cast<uint32_t>(sizeof(PartShapeRec) * static_cast<size_t>(count)))
                         : nullptr;
    if (!records) {
        SetError("AllocPartShapeMono", __LINE__, kAllocCode, UNITERR_NULL_DATA, rec);
        return 0;
    }
    m_records = static_cast<PartShapeRec*>(records);
    // The generation is recorded so that Records can tell when this memory belongs to an area that
    // was freed later.
    m_generation = area->GetGeneration();
    m_count = count;
    for (int16_t i = 0; i < count; ++i) InitPartShapeRec(&m_records[i]);
    void* blocks = area->Alloc(static_cast<uint32_t>(sizeof(CoplanarityEditorRec) * static_cast<size_t>(count)));
    if (!blocks) {
        SetError("AllocPartShapeMono", __LINE__, kAllocCode, UNITERR_NULL_DATA, rec);
        return 0;
    }
    m_copla = static_cast<CoplanarityEditorRec*>(blocks);
    // Placement new constructs each block in the raw area memory before InitPartShapeSubRec resets
    // it.
    for (int16_t i = 0; i < count; ++i) InitPartShapeSubRec(new (&m_copla[i]) CoplanarityEditorRec);
    m_seenShape = -1;
    return 1;
}

int CUnitCorePartShape::SetPartShapeName(int16_t, const char* name, int16_t* index, ErrRec* rec)
{
    PartShapeRec* r = Records();
    if (!r) return 1;
    // Returns 1 without setting index when no records exist, so the caller's index must be pre-set
    // if it matters.
    if (!name || !*name || !index) {
        SetError("SetPartShapeName", __LINE__, kNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    // Slots fill in order, so the first empty name marks the end of the used ones. With "A","B",""
    // the name "b" yields 1 (case ignored), and "C" is written into slot 2. When every slot is
    // full and none matches, a finding is reported.
    for (int16_t i = 0; i < m_count; ++i) {
        if (r[i].ShapeName[0] == '\0') {
            CopyItemText(r[i].ShapeName, kShapeNameSize, name);
            *index = i;
            return 1;
        }
        if (strcasecmp(r[i].ShapeName, name) == 0) {
            *index = i;
            return 1;
        }
    }
    SetError("SetPartShapeName", __LINE__, kNullData, UNITERR_NULL_DATA, rec);
    return 0;
}

int CUnitCorePartShape::PartShapeNameOverWrite(int16_t index, const char* name, ErrRec* rec)
{
    // A bad index and a null name both raise the same no-data finding.
    if (!Valid(index) || !name) return NoRecords("PartShapeNameOverWrite", rec);
    CopyItemText(Records()[index].ShapeName, kShapeNameSize, name);
    return 1;
}

int CUnitCorePartShape::ExchangePartShapeData(int16_t from, int16_t to, ErrRec* rec)
{
    // Record from is copied over record to and keeps its own contents; this is not a swap. The
    // coplanarity block follows when blocks exist.
    if (from == to) return 1;
    if (!Valid(from) || !Valid(to)) {
        NoRecords("PriExchangeData", rec);
        ChkTrace("ExchangePartShapeData PrgNG1");
        return 0;
    }
    Records()[to] = Records()[from];
    if (m_copla) m_copla[to] = m_copla[from];
    return 1;
}

int CUnitCorePartShape::ClearPartShapeData(int16_t index, ErrRec* rec)
{
    if (!Valid(index)) {
        NoRecords("PriClearData", rec);
        ChkTrace("ClearPartShapeData PrgNG1");
        return 0;
    }
    // Only the shape record is reset; the coplanarity block at the same index keeps its contents.
    ClearPartShapeRecToDefaults(&Records()[index]);
    return 1;
}

int CUnitCorePartShape::SetStackPartFlag(int16_t index)
{
    // An invalid index gives 0 with no finding.
    if (!Valid(index)) return 0;
    Records()[index].StackPartFlag = 1;
    return 1;
}

// ---- The item rows -----------------------------------------------------------------

void CUnitCorePartShape::StartShape(int16_t index)
{
    // Seen flags and held texts are sized to the row table, so rows added to PartShapeRows need no
    // change here. m_seenShape records the index so that later rows of the same shape keep this
    // state.
    const size_t rows = PartShapeRows().size();
    m_seen.assign(rows, 0);
    m_held.assign(rows, std::string());
    std::memset(m_markInfoSeen, 0, sizeof(m_markInfoSeen));
    for (std::string& s : m_markInfoName) s.clear();
    m_pickupReported = false;
    m_seenShape = index;
}

int CUnitCorePartShape::RunItemRule(const char* item, int16_t index, const char* text, int16_t pass, ErrRec* rec)
{
    // An unknown item name reports no-data, with the item text used as the function name.
    const int row = PartShapeRowIndex(item);
    if (row < 0) return NoRecords(item ? item : "RunItemRule", rec);
    return PriRunRow(static_cast<size_t>(row), index, text, pass, rec);
}

int CUnitCorePartShape::PriRunRow(size_t rowIndex, int16_t index, const char* text, int16_t pass, ErrRec* rec)
{
    const PartShapeRow& row = PartShapeRows()[rowIndex];
    if (!Valid(index)) return NoRecords(row.setter, rec);
    // Running a row of another shape clears every seen flag and held text of the current one, so
    // the reading passes and pass 3 must not interleave shapes.
    if (m_seenShape != index) StartShape(index);
    PartShapeRec& r = Records()[index];
    if (!text) text = "";

    // Zero rows are reset to 0.0 on every call, pass 3 included, before any storing or judging.
    if (row.store == ShapeStore::Zero) ShapeFieldSet(row, r, 0.0);
    if (pass != 3) {
        // Specials other than these five are stored by PriSpecialStore on the reading passes and
        // never touch the seen flags.
        if (row.special != ShapeSpecial::None && row.special != ShapeSpecial::BottomMark &&
            row.special != ShapeSpecial::Bump && row.special != ShapeSpecial::NzlName &&
            row.special != ShapeSpecial::PickupRecognition)
            return PriSpecialStore(row, index, text, pass, rec);
        // Empty text neither stores nor marks the row as seen, so at pass 3 it counts as absent.
        if (*text) {
            if (row.store == ShapeStore::Held)
                m_held[rowIndex] = std::string(text).substr(0, row.special == ShapeSpecial::NzlName ? 27 : 1);
            else
                ShapeFieldStore(row, r, text);
            m_seen[rowIndex] = 1;
        }
        // m_pickupReported is cleared only by StartShape, so a value of 1 gives one finding per
        // shape however many passes read it.
        if (row.special == ShapeSpecial::PickupRecognition && ShapeFieldValue(row, r) == 1.0 && !m_pickupReported) {
            // Reported once per shape, not again for each pass that reads it.
            m_pickupReported = true;
            SetError(row.setter, __LINE__, row.code, UNITERR_RANGE, rec);
            ReportItemLong(index, 1, row.text, rec);
        }
        return 1;
    }

    // On pass 3 Stored rows are never judged, and rows whose when-test fails on this record are
    // skipped.
    if (row.need == ShapeNeed::Stored) return 1;
    if (row.when && !row.when(r)) return 1;
    const bool seen = m_seen[rowIndex] != 0;
    if (!seen && row.need == ShapeNeed::Required) {
        // PTPCRDCT gets its field zeroed before the missing-item finding, so it is not left with
        // an earlier value.
        if (row.store != ShapeStore::Held && std::strcmp(row.name, "PTPCRDCT") == 0) ShapeFieldSet(row, r, 0.0);
        SetError(row.setter, __LINE__, row.code, UNITERR_NOT_EXIST, rec);
        return ReportItemMissing(index, "", nullptr, rec);
    }
    if (!seen && row.need == ShapeNeed::Optional) return 1;
    // Clearing the flag means a second pass 3 with no new reading treats the row as unseen.
    m_seen[rowIndex] = 0;
    const std::string& held = m_held[rowIndex];

    switch (row.special) {
    case ShapeSpecial::NzlName: {
        int result = 0;
        // The nozzle name reaches PENNZN only when its length is within row.min..row.max.
        CheckStrLen(held.c_str(), static_cast<int16_t>(row.min), static_cast<int16_t>(row.max), &result);
        if (result != 0) {
            SetError(row.setter, __LINE__, row.code, UNITERR_RANGE, rec);
            return ReportItemMissing(index, held.c_str(), nullptr, rec);
        }
        CopyItemText(r.PENNZN, kNzlNameSize, held.c_str());
        return 1;
    }
    case ShapeSpecial::BottomMark:
    case ShapeSpecial::Bump: {
        const char c = held.empty() ? '\0' : held[0];
        // BottomMark takes '4' as on and '5' as off, and Bump takes '2' as on and '1' as off. Held
        // "2" on a Bump row stores 1.0, and any other character is reported as a range finding.
        const char on = row.special == ShapeSpecial::BottomMark ? '4' : '2';
        const char off = row.special == ShapeSpecial::BottomMark ? '5' : '1';
        if (c == on || c == off) {
            ShapeFieldSet(row, r, c == on ? 1.0 : 0.0);
            return 1;
        }
        SetError(row.setter, __LINE__, row.code, UNITERR_RANGE, rec);
        return ReportItemMissing(index, held.substr(0, 1).c_str(), nullptr, rec);
    }
    default: break;
    }
    // ShapeRowJudge returns 0 when the stored value is within the row's range.
    if (ShapeRowJudge(row, r) == 0) return 1;
    SetError(row.setter, __LINE__, row.code, UNITERR_RANGE, rec);
    return PriReportRange(row, index, ShapeFieldValue(row, r), held.c_str(), rec);
}

int CUnitCorePartShape::PriReportRange(const PartShapeRow& row, int16_t index, double v, const char* held,
                                       ErrRec* rec)
{
    // Thousandth divides by 1000 and shows 3 decimals, so 1500 appears as "1.500". The Trunc forms
    // drop the fraction before narrowing.
    switch (row.show) {
    case ShapeShow::Decimals: return ReportItemDouble(index, v, row.decimals, row.text, rec);
    case ShapeShow::Long: return ReportItemLong(index, static_cast<int32_t>(v), row.text, rec);
    case ShapeShow::Short:
        return ReportItemShort(index, static_cast<int16_t>(static_cast<int32_t>(v)), row.text, rec);
    case ShapeShow::TruncLong: return ReportItemLong(index, static_cast<int32_t>(std::trunc(v)), row.text, rec);
    case ShapeShow::TruncShort:
        return ReportItemShort(index, static_cast<int16_t>(static_cast<int32_t>(std::trunc(v))), row.text, rec);
    case ShapeShow::Thousandth: return ReportItemDouble(index, v / 1000.0, 3, row.text, rec);
    case ShapeShow::Text: return ReportItemMissing(index, held, row.text, rec);
    case ShapeShow::None: break;
    }
    // Rows shown as None report with no arguments.
    return ReportError(0, nullptr, rec);
}

int CUnitCorePartShape::PriSpecialStore(const PartShapeRow& row, int16_t index, const char* text, int16_t pass,
                                        ErrRec* rec)
{
    // Specials not listed here are accepted without storing anything.
    switch (row.special) {
    case ShapeSpecial::CameraMask: return PriSetMultiCameraInfo(index, text, pass, rec);
    case ShapeSpecial::CoplaEditor:
        if (!m_copla) return NoRecords(row.setter, rec);
        // Empty text leaves the block untouched; any other text is parsed into the block of this
        // index.
        if (*text) ParseCoplanarityEditorText(&m_copla[index], index, text);
        return 1;
    case ShapeSpecial::PlaceMarkList: return PriSetPlaceDeviateInformation(index, text, rec);
    case ShapeSpecial::MarkInfoList: return PriSetGetProcMark(text, index, pass, rec);
    default: return 1;
    }
}

int CUnitCorePartShape::RunMarkInfoRule(int row, int16_t index, int16_t record, int16_t pass, const char* text,
                                        ErrRec* rec)
{
    const auto& rows = MarkInfoRows();
    // Row 0 is X, row 1 is Y and row 2 is the name, and record must lie below kMarkInfoMax.
    if (row < 0 || row >= static_cast<int>(rows.size()) || record < 0 || record >= kMarkInfoMax)
        return NoRecords("RunMarkInfoRule", rec);
    const PartShapeRow& rule = rows[static_cast<size_t>(row)];
    if (!Valid(index)) return NoRecords(rule.setter, rec);
    if (m_seenShape != index) StartShape(index);
    PartShapeRec& r = Records()[index];
    uint8_t& seen = m_markInfoSeen[record][row];
    if (!text) text = "";
    if (pass != 3) {
        if (!*text) return 1;
        // X and Y go straight into the record, while the name is held (at most 43 characters)
        // until pass 3 checks its length.
        if (row == 0) r.MarkPosX[record] = ShapeTextToDouble(text);
        if (row == 1) r.MarkPosY[record] = ShapeTextToDouble(text);
        if (row == 2) m_markInfoName[record] = std::string(text).substr(0, 43);
        seen = 1;
        return 1;
    }
    // Mark-info rows are never required: an unseen row passes silently.
    if (!seen) return 1;
    seen = 0;
    int result = 0;
    if (row == 2) {
        const std::string& name = m_markInfoName[record];
        CheckStrLen(name.c_str(), static_cast<int16_t>(rule.min), static_cast<int16_t>(rule.max), &result);
        if (result != 0) {
            SetError(rule.setter, __LINE__, rule.code, UNITERR_RANGE, rec);
            return ReportItemMissing(index, name.c_str(), nullptr, rec);
        }
        CopyItemText(r.MarkName[record], kPlaceMarkNameSize, name.c_str());
        return 1;
    }
    const double v = row == 0 ? r.MarkPosX[record] : r.MarkPosY[record];
    // The value judged is the one stored on the reading pass, taken from the same record slot.
    CheckRangeDouble(v, rule.min, rule.max, 0, &result);
    if (result == 0) return 1;
    SetError(rule.setter, __LINE__, rule.code, UNITERR_RANGE, rec);
    return ReportItemDouble(index, v, rule.decimals, nullptr, rec);
}

int CUnitCorePartShape::CheckPartShapeItems(int16_t index, ErrRec* rec)
{
    const auto& rows = PartShapeRows();
    // Each group stops at the first row that returns 0, and that 0 ends the whole check.
    auto group = [&](ShapeGroup g) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].group == g && !PriRunRow(i, index, "", 3, rec)) return 0;
        return 1;
    };
    // The order is Main rows, the mark-info rows of each of MarkCnt marks (capped at
    // kMarkInfoMax), then TVR rows, then Tail rows.
    if (!group(ShapeGroup::Main)) return 0;
    if (Valid(index))
        for (int16_t m = 0; m < Records()[index].MarkCnt && m < kMarkInfoMax; ++m)
            for (int row = 0; row < 3; ++row)
                if (!RunMarkInfoRule(row, index, m, 3, "", rec)) return 0;
    if (!CheckTvrItems(index, rec)) return 0;
    return group(ShapeGroup::Tail);
}

int CUnitCorePartShape::CheckTvrItems(int16_t index, ErrRec* rec)
{
    const auto& rows = PartShapeRows();
    // Only TVR rows are run here; each one gets pass 3 with empty text, which judges what the
    // reading passes stored.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group == ShapeGroup::Tvr && !PriRunRow(i, index, "", 3, rec)) return 0;
    return 1;
}

int CUnitCorePartShape::CheckPlacePressureMotion(int16_t index, ErrRec* rec)
{
    if (!Valid(index)) return 1;
    const PartShapeRec& r = Records()[index];
    // A finding arises only when both PENCRPLF and PTPPMS are nonzero, and an invalid index is not
    // a finding.
    if (r.PENCRPLF == 0 || r.PTPPMS == 0) return 1;
    char pressure[16], motion[16];
    std::snprintf(pressure, sizeof pressure, "%d", r.PENCRPLF);
    std::snprintf(motion, sizeof motion, "%d", r.PTPPMS);
    // The arguments are the shape name and both values in decimal, for example "ABC", "3", "1".
    const char* args[] = {r.ShapeName, pressure, motion};
    ErrSet(rec, Finding::ShapePressureAndMotion, 0);
    return ReportError(3, args, rec);
}

// ---- Reports -------------------------------------------------------------------------

namespace {
const char* NameOf(const PartShapeRec* records, int16_t count, int16_t index)
{
    // An out-of-range index gives "" so that reports still carry three arguments.
    return records && index >= 0 && index < count ? records[index].ShapeName : "";
}
}  // namespace

int CUnitCorePartShape::ReportItemMissing(int16_t index, const char* itemText, const char* text2, ErrRec* rec)
{
    // text2 is passed as given and may be null; a null itemText becomes "".
    const char* args[] = {NameOf(Records(), m_count, index), itemText ? itemText : "", text2};
    return ReportError(3, args, rec);
}

int CUnitCorePartShape::ReportItemDouble(int16_t index, double value, int16_t decimals, const char* text, ErrRec* rec)
{
    char v[64];
    // The value is shown with the row's decimals: 0.456 with 2 becomes "0.46".
    std::snprintf(v, sizeof v, "%.*f", decimals, value);
    const char* args[] = {NameOf(Records(), m_count, index), v, text};
    return ReportError(3, args, rec);
}

int CUnitCorePartShape::ReportItemLong(int16_t index, int32_t value, const char* text, ErrRec* rec)
{
    char v[24];
    // The value is cast to long so that it matches %ld wherever long is wider than int32_t.
    std::snprintf(v, sizeof v, "%ld", static_cast<long>(value));
    const char* args[] = {NameOf(Records(), m_count, index), v, text};
    return ReportError(3, args, rec);
}

int CUnitCorePartShape::ReportItemShort(int16_t index, int16_t value, const char* text, ErrRec* rec)
{
    char v[16];
    // The int16_t is promoted to int for %d.
    std::snprintf(v, sizeof v, "%d", value);
    const char* args[] = {NameOf(Records(), m_count, index), v, text};
    return ReportError(3, args, rec);
}

// ---- Getters -------------------------------------------------------------------------

const PartShapeRec* CUnitCorePartShape::ChkParamIndex(const char* funcName, int16_t index, const void* out,
                                                      ErrRec* rec) const
{
    // The order decides which error wins: null rec, then no records (kNoData), then a bad index
    // (kIndexCode), then null out. A bad index with a null out therefore reports the index error.
    if (!rec) {
        ReportSystemError(0xEB0001, kNullData, m_className, funcName, SYSERR_NULL, __LINE__);
        return nullptr;
    }
    const PartShapeRec* r = Records();
    if (!r || m_count <= 0) {
        ChkTrace("ChkParam:[Null Data Object]");
        ChkTrace((std::string("   ") + funcName).c_str());
        ChkTraceInt("m_eOwnJobArea:", m_eOwnJobArea);
        ErrSet(rec, kNoData, 0);
        return nullptr;
    }
    if (index < 0 || index >= m_count) {
        ChkTrace("ChkParam:[Index Range Error]");
        ChkTraceInt("   Index:", index);
        ChkTrace((std::string("   ") + funcName).c_str());
        ChkTraceInt("m_eOwnJobArea:", m_eOwnJobArea);
        ErrSet(rec, kIndexCode, 0);
        return nullptr;
    }
    if (!out) {
        ReportSystemError(0xEB0001, kNullData, m_className, funcName, SYSERR_NULL, __LINE__);
        return nullptr;
    }
    return &r[index];
}

// Each entry in PartShapeGetters.inc becomes a getter that runs the guard and casts one record
// field into *out.
#define ZEP_SHAPE_FIELD(Name, Type, Field)                                      \
    int CUnitCorePartShape::Name(int16_t index, Type* out, ErrRec* rec)         \
    {                                                                           \
        const PartShapeRec* r = ChkParamIndex(#Name, index, out, rec);          \
        if (!r) return 0;                                                       \
        *out = static_cast<Type>(r->Field);                                     \
        return 1;                                                               \
    }
#include "PartShapeGetters.inc"

int CUnitCorePartShape::GetProgShapeName(int16_t index, char* out, ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgShapeName", index, out, rec);
    if (!r) return 0;
    // At most kShapeNameSize characters are copied, the same size the name was stored with.
    CopyItemText(out, kShapeNameSize, r->ShapeName);
    return 1;
}

int CUnitCorePartShape::GetProgNzlName(int16_t index, char* out, ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgNzlName", index, out, rec);
    if (!r) return 0;
    CopyItemText(out, kNzlNameSize, r->PENNZN);
    return 1;
}

int CUnitCorePartShape::GetProgDoPinTransSeq(int16_t index, int32_t* out, ErrRec* rec)
{
    uint8_t flag = 0;
    // A null out sends a null uint8_t pointer to the uint8_t overload, so that overload's checks
    // handle it. Otherwise the flag is widened into *out.
    if (!out) return GetProgDoPinTransSeq(index, static_cast<uint8_t*>(nullptr), rec);
    if (!GetProgDoPinTransSeq(index, &flag, rec)) return 0;
    *out = flag;
    return 1;
}

int CUnitCorePartShape::GetProgDoTop2DCheck(int16_t index, int32_t* out, ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgDoTop2DCheck", index, out, rec);
    if (!r) return 0;
    *out = r->Side == 0 ? r->DoCheck2D : 0;
    return 1;
}

int CUnitCorePartShape::GetProgDoBottom2DCheck(int16_t index, int32_t* out, ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgDoBottom2DCheck", index, out, rec);
    if (!r) return 0;
    *out = r->Side == 1 && r->CheckType == 0 ? r->DoCheck2D : 0;
    return 1;
}

int CUnitCorePartShape::GetProgDoBottom2DTrace(int16_t index, int32_t* out, ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgDoBottom2DTrace", index, out, rec);
    if (!r) return 0;
    *out = r->Side == 1 && r->CheckType == 1 ? r->DoCheck2D : 0;
    return 1;
}

int CUnitCorePartShape::Get2DCodeCheckArea(int16_t index, double* ulx, double* uly, double* lrx, double* lry,
                                           ErrRec* rec)
{
    // If any of the four pointers is null, out is null, so the guard raises its null-output error.
    const void* out = ulx && uly && lrx && lry ? ulx : nullptr;
    const PartShapeRec* r = ChkParamIndex("Get2DCodeCheckArea", index, out, rec);
    if (!r) return 0;
    *ulx = r->UpperLeftX2D;
    *uly = r->UpperLeftY2D;
    *lrx = r->LowerRightX2D;
    *lry = r->LowerRightY2D;
    return 1;
}

int CUnitCorePartShape::GetCoplanarityEditor(int16_t index, CoplanarityEditorRec** out, ErrRec* rec)
{
    if (!ChkParamIndex("GetCoplanarityEditor", index, out, rec)) return 0;
    *out = m_copla ? &m_copla[index] : nullptr;
    return 1;
}

int CUnitCorePartShape::IsMultiCameraInfoOn(int16_t index, int camera, int* result)
{
    if (!result) return 0;
    *result = 0;
    // Camera 2 always reads as on, even for an invalid index.
    if (camera == 2) {
        *result = 1;
        return 1;
    }
    if (!Valid(index) || camera < 0 || camera > 31) return 0;
    *result = (static_cast<uint32_t>(Records()[index].CameraMask) >> camera) & 1u;
    return 1;
}

namespace {
struct WideRangeRow {
    // Use in SearchWideRange: a row matches when nmi is at least c0 and nma is below c1. c4 and c5
    // are size thresholds, c2 is the min, and c6 or c7 is the max.
    double c0, c1, c2, c3, c4, c5, c6, c7;
};
constexpr WideRangeRow kWideRangeFirst[] = {
    {0.4, 0.7, 0.6, 0.6, 0.42, 0.42, 0.6, 0.6},
    {0.7, 1.0, 0.6, 1.1, 0.42, 0.8, 0.6, 1.1},
    {1.0, 1.3, 1.1, 1.8, 0.8, 1.5, 1.1, 1.8},
    {1.3, 1.8, 1.8, 1.8, 1.5, 1.5, 1.8, 1.8},
};
constexpr WideRangeRow kWideRangeSecond[] = {
    {0.4, 1.0, 0.6, 0.6, 0.42, 0.42, 0.6, 0.6},
    {0.7, 1.3, 1.1, 1.1, 0.8, 0.8, 1.1, 1.1},
    {1.0, 1.8, 1.8, 1.8, 1.5, 1.5, 1.8, 1.8},
};
// The 0.00001 tolerance lets AtLeast accept values that are equal to the bound, and lets Above
// reject them.
bool IsEqual(double a, double b) { return std::fabs(a - b) < 0.00001; }
bool AtLeast(double a, double b) { return a > b || IsEqual(a, b); }
bool Above(double a, double b) { return a > b && !IsEqual(a, b); }

template <size_t N>
bool SearchWideRange(const WideRangeRow (&table)[N], double nmi, double nma, double size, double* min, double* max)
{
    // The first matching row ends the search. Example in the first table: nmi 0.8, nma 0.9 and
    // size 1.0 skip row 0 (0.7 is not above 0.9) and match row 1. Size 1.0 is at least 0.8, giving
    // min 0.6 and max 1.1; size 0.5 is at least 0.42, giving max 0.6.
    for (const WideRangeRow& row : table) {
        if (!(AtLeast(nmi, row.c0) && Above(row.c1, nma))) continue;
        if (AtLeast(size, row.c5)) {
            *min = row.c2, *max = row.c7;
        } else if (AtLeast(size, row.c4)) {
            *min = row.c2, *max = row.c6;
        }
        // A matching row returns true even when size is below c4 and the outputs are left
        // unchanged, so the second table is then not searched.
        return true;
    }
    return false;
}
}  // namespace

int CUnitCorePartShape::GetProgWideRangeNzlMinMaxSize(int16_t index, int16_t direction, double* min, double* max,
                                                      ErrRec* rec)
{
    const PartShapeRec* r = ChkParamIndex("GetProgWideRangeNzlMinMaxSize", index, min && max ? min : nullptr, rec);
    if (!r) return 0;
    *min = 0.0;
    *max = 0.0;
    // The outputs are already zero, so a disabled wide-range nozzle reports 0..0.
    if (r->WRNzlEnable == 0) return 1;
    int16_t mode = 0;
    ErrRec e;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    // Without module data, mode stays 0 and the record's own sizes are used.
    if (module) module->GetWideRangeNzlMode(&mode, &e);
    if (mode == 2) return 1;
    // Mode 0, or any nonzero explicit size, takes the record's sizes as they are; only mode 1 with
    // both sizes zero uses the tables.
    if (mode == 0 || !IsEqual(r->WRNzlMinSize, 0.0) || !IsEqual(r->WRNzlMaxSize, 0.0)) {
        *min = r->WRNzlMinSize;
        *max = r->WRNzlMaxSize;
        return 1;
    }
    // A nonzero PPENCRPPQ or a direction outside 0..3 leaves 0..0.
    if (!IsEqual(r->PPENCRPPQ, 0.0) || direction < 0 || direction >= 4) return 1;
    // Directions 0 and 2 use PTPSZBX, and directions 1 and 3 use PTPSZBY.
    const double size = direction == 0 || direction == 2 ? r->PTPSZBX : r->PTPSZBY;
    // The second table is searched only when no row of the first one matched.
    if (!SearchWideRange(kWideRangeFirst, r->PENNMI, r->PENNMA, size, min, max))
        SearchWideRange(kWideRangeSecond, r->PENNMI, r->PENNMA, size, min, max);
    return 1;
}

// ---- Place-deviate marks -------------------------------------------------------------------

int CUnitCorePartShape::GetProgPlaceDeviateMarkCnt(int16_t index, int16_t* count, ErrRec*)
{
    // The place-deviate accessors report no findings and ignore rec; they fail only through the
    // returned 0.
    if (!Valid(index) || !count) return 0;
    *count = Records()[index].PlaceDeviateMarkCnt;
    return 1;
}

int CUnitCorePartShape::GetProgPlaceDeviateMarkName(int16_t index, int16_t mark, char* out, ErrRec*)
{
    if (!Valid(index) || !out || mark < 0 || mark >= kPlaceDeviateMarkMax) return 0;
    CopyItemText(out, kPlaceMarkNameSize, Records()[index].PlaceDeviateMarkName[mark]);
    return 1;
}

int CUnitCorePartShape::ClearPlaceDeviateMarkIdx(int16_t index, ErrRec*)
{
    if (!Valid(index)) return 0;
    // Every index entry of the record is set to -1.
    for (int16_t& i : Records()[index].PlaceDeviateMarkIdx) i = -1;
    return 1;
}

int CUnitCorePartShape::SetPlaceDeviateMarkIdx(int16_t index, int16_t mark, int16_t value, ErrRec*)
{
    if (!Valid(index) || mark < 0 || mark >= kPlaceDeviateMarkMax) return 0;
    Records()[index].PlaceDeviateMarkIdx[mark] = value;
    return 1;
}

int CUnitCorePartShape::ClearPlaceDeviateMarkErr(int16_t index, ErrRec*)
{
    if (!Valid(index)) return 0;
    // Every error entry of the record is set to 0.
    for (int32_t& e : Records()[index].PlaceDeviateMarkErr) e = 0;
    return 1;
}

int CUnitCorePartShape::SetPlaceDeviateMarkErr(int16_t index, int16_t mark, int32_t code, ErrRec*)
{
    if (!Valid(index) || mark < 0 || mark >= kPlaceDeviateMarkMax) return 0;
    Records()[index].PlaceDeviateMarkErr[mark] = code;
    return 1;
}

int CUnitCorePartShape::GetProgPlaceDeviateMarkIdx(int16_t index, int16_t mark, int16_t* out, ErrRec*)
{
    if (!Valid(index) || !out || mark < 0 || mark >= kPlaceDeviateMarkMax) return 0;
    *out = Records()[index].PlaceDeviateMarkIdx[mark];
    return 1;
}

int CUnitCorePartShape::GetProgPlaceDeviateMarkErr(int16_t index, int16_t mark, int32_t* out, ErrRec*)
{
    if (!Valid(index) || !out || mark < 0 || mark >= kPlaceDeviateMarkMax) return 0;
    *out = Records()[index].PlaceDeviateMarkErr[mark];
    return 1;
}

int CUnitCorePartShape::AllocPlaceDeviateMarkMono(int16_t, ErrRec* rec)
{
    CPrgAlloc* area = GetPrgArea();
    // The table always has kPlaceMarkTableSize entries, regardless of how many marks are named.
    void* table = area ? area->Alloc(static_cast<uint32_t>(sizeof(PlaceMarkEntry) * kPlaceMarkTableSize)) : nullptr;
    if (!table) {
        SetError("AllocPlaceDeviateMarkMono", __LINE__, Finding::MarkPartNoMemory, UNITERR_NULL_DATA, rec);
        return 0;
    }
    m_markTable = static_cast<PlaceMarkEntry*>(table);
    for (int i = 0; i < kPlaceMarkTableSize; ++i) {
        m_markTable[i] = PlaceMarkEntry{};
        // Each entry starts value-initialized except MarkLightingColor, which starts at 1.
        m_markTable[i].MarkLightingColor = 1;
    }
    return 1;
}

int CUnitCorePartShape::GetProgDiffPlaceDeviateMarkName(int16_t* count, ErrRec* rec)
{
    // A null count or rec is a system error rather than a finding.
    if (!count || !rec) {
        ReportSystemError(0xEB0001, Finding::MarkNullData, m_className, "GetProgDiffPlaceDeviateMarkName", SYSERR_NULL, __LINE__);
        return 0;
    }
    *count = m_markCount;
    return 1;
}

#define ZEP_PD_MARK_GETTER(Name, Type, Field)                                        \
    int CUnitCorePartShape::Name(int16_t entry, Type* out, ErrRec*)                  \
    {                                                                                \
        if (!m_markTable || !out || entry < 0 || entry >= kPlaceMarkTableSize) return 0; \
        *out = static_cast<Type>(m_markTable[entry].Field);                          \
        return 1;                                                                    \
    }
// These seven getters copy one field each, with a silent 0 for a missing table or an entry out of
// range.
ZEP_PD_MARK_GETTER(GetProgPDMarkColor, int16_t, MarkColor)
ZEP_PD_MARK_GETTER(GetProgPDMarkReadLevel, int16_t, MarkReadLevel)
ZEP_PD_MARK_GETTER(GetProgPDMarkLength, double, GMKSIZX)
ZEP_PD_MARK_GETTER(GetProgPDMarkWidth, double, GMKSIZY)
ZEP_PD_MARK_GETTER(GetProgPDMarkShutterSpeed, int32_t, MarkShutterSpeed)
ZEP_PD_MARK_GETTER(GetProgPDMarkLightingColor, int32_t, MarkLightingColor)
ZEP_PD_MARK_GETTER(GetProgPDMarkLightingPattern, int32_t, MarkLightingPattern)

int CUnitCorePartShape::RunPlaceMarkRule(int row, int16_t entry, const char* text, int16_t pass, ErrRec* rec)
{
    // The same two phases as the shape rows apply: the reading passes store non-empty text and
    // mark the entry and row as seen, and pass 3 judges it.
    const auto& rows = PlaceMarkRows();
    if (!m_markTable || row < 0 || row >= static_cast<int>(rows.size()) || entry < 0 || entry >= kPlaceMarkTableSize)
        return NoRecords("RunPlaceMarkRule", rec);
    const PlaceMarkRow& rule = rows[static_cast<size_t>(row)];
    PlaceMarkEntry& e = m_markTable[entry];
    uint8_t& seen = m_placeMarkSeen[entry][row];
    if (!text) text = "";
    if (pass != 3) {
        if (*text) {
            ShapeFieldStore(rule, e, text);
            seen = 1;
        }
        return 1;
    }
    // Reports name the mark through m_markNames[entry], not through a shape name.
    const char* name = m_markNames[entry];
    if (!seen) {
        if (rule.need != ShapeNeed::Required) return 1;
        SetError(rule.setter, __LINE__, rule.code, UNITERR_NOT_EXIST, rec);
        return ReportErrorTwoTexts(name, "", rec);
    }
    seen = 0;
    if (ShapeRowJudge(rule, e) == 0) return 1;
    SetError(rule.setter, __LINE__, rule.code, UNITERR_RANGE, rec);
    const double v = ShapeFieldValue(rule, e);
    if (rule.show == ShapeShow::Decimals) return ReportErrorDouble(name, v, 2, rec);
    // Decimals rows show 2 decimals; the others are truncated through int64_t to int32_t.
    return ReportErrorTextNum(name, static_cast<int32_t>(static_cast<int64_t>(v)), rec);
}

int CUnitCorePartShape::CheckPlaceMarkItems(int16_t entry, ErrRec* rec)
{
    // Every row of the entry is judged in table order, stopping at the first failure.
    for (size_t i = 0; i < PlaceMarkRows().size(); ++i)
        if (!RunPlaceMarkRule(static_cast<int>(i), entry, "", 3, rec)) return 0;
    return 1;
}
