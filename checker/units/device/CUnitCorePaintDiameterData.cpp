#include "CUnitCorePaintDiameterData.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"

namespace {

constexpr const char* kApplyParamPath = "MACHINECONFIG.APPLYPARAM";
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
constexpr uint32_t kItemBuffer = 64;

enum class PaintValue : uint8_t { Text, Real, Whole };

// One item of a record: how its text is validated and where it is stored.
// Texts are checked by length; an empty value is reported as missing.
struct PaintItemRule {
    ItemTableEntry item;
    PaintValue kind;
    double min;
    double max;
    uint32_t code;
    bool unique;  // no earlier record may have the same text (exact compare)
    char (PaintDiameterRec::*text)[PAINTDIAMETER_NAME_SIZE];
    double PaintDiameterRec::*real;
    int32_t PaintDiameterRec::*whole;
};

constexpr PaintItemRule kPaintItems[] = {
    {{1, "Name"}, PaintValue::Text, 1, 15, PAINTDIAMETER_ERR_NAME, true, &PaintDiameterRec::Name, nullptr, nullptr},
    {{2, "ValveOnTime"}, PaintValue::Real, 1.7, 999.9, PAINTDIAMETER_ERR_NUMBER, false, nullptr,
     &PaintDiameterRec::ValveOnTime, nullptr},
    {{3, "ValveOffTime"}, PaintValue::Real, 2.0, 999.9, PAINTDIAMETER_ERR_NUMBER, false, nullptr,
     &PaintDiameterRec::ValveOffTime, nullptr},
    {{4, "RodStroke"}, PaintValue::Real, 0.0, 2.5, PAINTDIAMETER_ERR_NUMBER, false, nullptr,
     &PaintDiameterRec::RodStroke, nullptr},
    {{5, "ValveDriveTimes"}, PaintValue::Whole, 1, 65535, PAINTDIAMETER_ERR_NUMBER, false, nullptr, nullptr,
     &PaintDiameterRec::ValveDriveTimes},
    {{6, "NeedleName"}, PaintValue::Text, 1, 15, PAINTDIAMETER_ERR_NAME, false, &PaintDiameterRec::NeedleName,
     nullptr, nullptr},
    {{7, "ApplyDiameter"}, PaintValue::Real, 0.2, 3.0, PAINTDIAMETER_ERR_NUMBER, false, nullptr,
     &PaintDiameterRec::ApplyDiameter, nullptr},
};

constexpr auto kPaintItemTable = [] {
    std::array<ItemTableEntry, std::size(kPaintItems)> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = kPaintItems[i].item;
    return table;
}();

const PaintItemRule* FindRule(int32_t id)
{
    for (const PaintItemRule& r : kPaintItems)
        if (r.item.id == id) return &r;
    return nullptr;
}

using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

}  // namespace

int CUnitCorePaintDiameterData::Init()
{
    m_pPrgArea = GetPrgArea();
    return 1;
}

int CUnitCorePaintDiameterData::ClearInsideData(int16_t)
{
    PriForgetRecords();
    return 0;
}

void CUnitCorePaintDiameterData::PriForgetRecords()
{
    m_pRecords = nullptr;
    m_count = 0;
    m_nextNumber = 0;
    m_pRecordArea = nullptr;
    m_recordGeneration = 0;
}

int16_t CUnitCorePaintDiameterData::PriValidCount() const
{
    if (!m_pRecords || !m_pRecordArea) return 0;
    // The download empties the program area: records taken before are gone.
    if (PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return 0;
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return 0;
    return m_count;
}

const PaintDiameterRec* CUnitCorePaintDiameterData::GetRecord(int i) const
{
    return i >= 0 && i < PriValidCount() ? &m_pRecords[i] : nullptr;
}

// ---- Reading ---------------------------------------------------------------------

int CUnitCorePaintDiameterData::CrePaintDiameterData(int16_t, int32_t data, ErrRec* rec)
{
    ChkTrace("CrePaintDiameterData PrgSt");
    PriForgetRecords();
    if (data == 0) {
        ChkTrace("CrePaintDiameterData PrgOK0");
        return 1;
    }
    ErrRec spare;
    return PriCrePaintDiameterData(data, rec ? rec : &spare);
}

int CUnitCorePaintDiameterData::PriCrePaintDiameterData(int32_t data, ErrRec* rec)
{
    int32_t section = 0;
    if (!ItemTableReader::OpenSection(data, kApplyParamPath, kAccessKind, &section, rec)) {
        HandleOpenSectionError(1, "PriCrePaintDiameterData", __LINE__, PAINTDIAMETER_ERR_NO_SECTION, 0, nullptr,
                               rec);
        return 1;
    }
    int16_t count = 0;
    int ok = PriCountPaintDiameterNum(data, section, &count, rec);
    if (ok) ok = PriAllocPolyData(count, rec);
    // A section without records was reported by the count; nothing to read.
    if (ok && m_count > 0) ok = PriSetPaintDiameterData(data, section, rec);
    const int closed =
        ItemTableReader::CloseSection(*this, "PriCrePaintDiameterData", data, section, kAccessKind, rec);
    if (!ok) {
        ChkTrace("CrePaintDiameterData PrgNG3");
        return 0;
    }
    if (closed) ChkTrace("CrePaintDiameterData PrgOK");
    return closed;
}

int CUnitCorePaintDiameterData::PriCountPaintDiameterNum(int32_t data, int32_t section, int16_t* count,
                                                         ErrRec* rec)
{
    int16_t n = 0;
    ItemTableReader::WalkRecords(*this, "PriCountPaintDiameterNum", data, section, kAccessKind, 1,
                                 PAINTDIAMETER_ERR_NO_SECTION, rec, [&](ErrRec*) {
                                     if (n == INT16_MAX) return ItemTableReader::kWalkEnd;
                                     ++n;
                                     return ItemTableReader::kWalkOn;
                                 });
    char line[40];
    std::snprintf(line, sizeof line, "APPLYPARAM LineNum=%d", static_cast<int>(n));
    ChkTrace(line);
    *count = n;
    return 1;
}

int CUnitCorePaintDiameterData::PriAllocPolyData(int16_t count, ErrRec* rec)
{
    if (count <= 0) return 1;
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    void* block = m_pPrgArea ? m_pPrgArea->Alloc(static_cast<uint32_t>(count) * sizeof(PaintDiameterRec)) : nullptr;
    if (!block) {
        ErrSet(rec, PAINTDIAMETER_ERR_ALLOC, 0);
        return 0;
    }
    m_pRecords = static_cast<PaintDiameterRec*>(block);
    for (int16_t i = 0; i < count; ++i) InitPaintDiameterRec(&m_pRecords[i]);
    m_count = count;
    m_pRecordArea = m_pPrgArea;
    m_recordGeneration = m_pPrgArea->GetGeneration();
    return 1;
}

int CUnitCorePaintDiameterData::PriSetPaintDiameterData(int32_t data, int32_t section, ErrRec* rec)
{
    int i = 0;
    return ItemTableReader::WalkRecords(*this, "PriSetPaintDiameterData", data, section, kAccessKind, 1,
                                        PAINTDIAMETER_ERR_NO_SECTION, rec, [&](ErrRec* r) {
                                            if (i >= m_count) return ItemTableReader::kWalkEnd;
                                            if (PriSet1PntDmtrRec(data, section, i, r) == 0)
                                                return ItemTableReader::kWalkFail;
                                            ++i;
                                            return ItemTableReader::kWalkOn;
                                        });
}

// A missing item keeps its default ("No Dat "); a failed read skips the rest
// of the record. 0 only when a setter failed.
int CUnitCorePaintDiameterData::PriSet1PntDmtrRec(int32_t data, int32_t section, int index, ErrRec* rec)
{
    ItemReadOptions options;
    options.readerName = "PriSet1PntDmtrRec";
    options.bufferSize = kItemBuffer;
    options.accessKind = kAccessKind;
    options.missing = MissingItemRule::Skip;
    ItemTableReader reader(*this, data, section, options);
    const int answer = reader.ReadTable(
        kPaintItemTable.data(), kPaintItemTable.size(), rec,
        [&](const ItemTableEntry& e, const char* value, int, ErrRec* r) { return PriSetPntDmtrItem(index, e.id, value, r); });
    return answer == 0 ? 0 : 1;
}

bool CUnitCorePaintDiameterData::PriIsNameUsed(int index, const char* name) const
{
    for (int j = 0; j < index; ++j)
        if (std::strcmp(m_pRecords[j].Name, name) == 0) return true;
    return false;
}

// The setter of every item: the rule of the item's id decides.
int CUnitCorePaintDiameterData::PriSetPntDmtrItem(int index, int32_t id, const char* value, ErrRec* rec)
{
    const PaintItemRule* rule = FindRule(id);
    if (!rule) return ItemTableReader::kNoSetter;
    if (!m_pRecords || index < 0 || index >= m_count) {
        SetError("PriSetPntDmtrItem", __LINE__, PAINTDIAMETER_ERR_NULL, UNITERR_NULL_DATA, rec);
        return 0;
    }
    PaintDiameterRec& r = m_pRecords[index];
    const char* textArgs[] = {value};
    const char* numberArgs[] = {r.Name, value};
    const bool isText = rule->kind == PaintValue::Text;
    const int16_t argCount = isText ? 1 : 2;
    const char* const* args = isText ? textArgs : numberArgs;

    if (value[0] == '\0') {
        rec->SubErrCode = static_cast<uint32_t>(index);
        return ReportNotExistData("PriSetPntDmtrItem", __LINE__, rule->code, argCount, args, rec);
    }
    int result = RANGE_OK;
    switch (rule->kind) {
    case PaintValue::Text:
        CheckStrLen(value, static_cast<int16_t>(rule->min), static_cast<int16_t>(rule->max), &result);
        if (result != RANGE_OK) break;
        if (rule->unique && PriIsNameUsed(index, value)) {
            ChkTrace("ERR DataChk PntDmtrName");
            SetUnitError(PAINTDIAMETER_ERR_DUPLICATE, 0, rec);
            return ReportError(1, textArgs, rec);
        }
        CopyItemText(r.*(rule->text), PAINTDIAMETER_NAME_SIZE, value);
        return 1;
    case PaintValue::Real: {
        const double v = ItemTextToDouble(value);
        CheckRangeDouble(v, rule->min, rule->max, 0, &result);
        if (result == RANGE_OK) r.*(rule->real) = v;
        break;
    }
    case PaintValue::Whole: {
        const int32_t v = ItemTextToInt(value);
        CheckRangeInt(v, static_cast<int32_t>(rule->min), static_cast<int32_t>(rule->max), 0, &result);
        if (result == RANGE_OK) r.*(rule->whole) = v;
        break;
    }
    }
    if (result == RANGE_OK) return 1;
    return ReportRangeError("PriSetPntDmtrItem", __LINE__, rule->code, argCount, args, rec);
}

// ---- Getters -----------------------------------------------------------------------

int CUnitCorePaintDiameterData::GetProgPaintDiameterIndex(const char* name, int* index, int* number, ErrRec* rec)
{
    if (!name || !index || !number || !rec) {
        ReportNullError(PAINTDIAMETER_ERR_NULL, m_className, "GetProgPaintDiameterIndex", __LINE__);
        return 0;
    }
    const int16_t count = PriValidCount();
    for (int i = 0; i < count; ++i) {
        PaintDiameterRec& r = m_pRecords[i];
        if (StrCmpNoCase(r.Name, name) != 0) continue;
        if (r.Number == PAINTDIAMETER_NOT_NUMBERED) r.Number = m_nextNumber++;
        *index = i;
        *number = r.Number;
        return 1;
    }
    ErrSet(rec, PAINTDIAMETER_ERR_NOT_FOUND, 0);
    return 0;
}

int CUnitCorePaintDiameterData::GetProgPaintDiameterIndex(const char* name, int16_t* index, int* number,
                                                          ErrRec* rec)
{
    int i = 0;
    const int answer = GetProgPaintDiameterIndex(name, index ? &i : nullptr, number, rec);
    if (answer) *index = static_cast<int16_t>(i);
    return answer;
}

int CUnitCorePaintDiameterData::GetProgPaintDiameterName(int index, char* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(PAINTDIAMETER_ERR_NULL, m_className, "GetProgPaintDiameterName", __LINE__);
        return 0;
    }
    const PaintDiameterRec* r = GetRecord(index);
    if (!r) {
        ErrSet(rec, PAINTDIAMETER_ERR_NOT_FOUND, 0);
        return 0;
    }
    CopyItemText(out, PAINTDIAMETER_NAME_SIZE, r->Name);
    return 1;
}

int CUnitCorePaintDiameterData::SetProgGlueMarkIndex(int index, int16_t value)
{
    if (index >= 0 && index < PriValidCount()) m_pRecords[index].GlueMarkIndex = value;
    return 1;
}

int CUnitCorePaintDiameterData::GetProgGlueMarkIndex(int index, int16_t* out)
{
    if (out) *out = index >= 0 && index < PriValidCount() ? m_pRecords[index].GlueMarkIndex : int16_t{-1};
    return 1;
}
