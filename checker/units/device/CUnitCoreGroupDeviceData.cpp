/*
 * Reads one side's group-device mode text and system mode from the job section "Top" or "Bottom"
 * into m_rec, then answers the getters and a cross check from that record. CreateGroupDeviceData
 * opens the section through ItemTableReader, which reads the two rows of Items() and passes each
 * value by its id to DispatchItemRow, and from there to the row's own setter, which validates and
 * stores it. The table kModes is the single lookup behind the mode setter's validation, both mode
 * getters and the system-mode check. Getters and the check see whatever the last read or
 * ClearInsideData left.
 */
#include "CUnitCoreGroupDeviceData.h"

#include <cstdio>
#include <cstring>

#include "ChkTrace.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_ITEMS;
constexpr uint32_t kItemBuffer = 32;

struct GroupDeviceMode {
    const char* text;       // as accepted from the job, any case
    int mode;               // GetGroupDeviceMode
    const char* canonical;  // GetGroupDeviceModeText
    bool fitsSysMode1;      // no finding with system mode 1
};

// Lookup is case-insensitive and the first matching row wins. The empty row lets an empty mode
// pass validation and read back as mode 0 with the text "STANDARD", yet it counts as not fitting
// system mode 1.
constexpr GroupDeviceMode kModes[] = {
    {"TOP-BTM", 2, "TOP-BTM", true},
    {"SINGLE-SIDE", 1, "SINGLE-SIDE", false},
    {"STANDARD", 0, "STANDARD", true},
    {"PAIR-CLASS", 3, "PAIR-CLASS", false},
    {"", 0, "STANDARD", false},
};

const GroupDeviceMode* FindMode(const char* text)
{
    for (const GroupDeviceMode& m : kModes)
        if (StrCmpNoCase(text, m.text) == 0) return &m;
    return nullptr;
}

// snprintf cuts the line to 63 characters plus the terminator, so a long value cannot overflow it;
// a null text traces as empty.
void TraceText(const char* head, const char* text)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", head, text ? text : "");
    ChkTrace(line);
}

}  // namespace

int CUnitCoreGroupDeviceData::ClearInsideData(int16_t)
{
    m_rec.Mode[0] = '\0';
    m_rec.SysMode = 0;
    return 0;
}

int CUnitCoreGroupDeviceData::CreateGroupDeviceData(int16_t, int32_t data, int16_t side, ErrRec* rec)
{
    // Zero data means the block has no local data: nothing is read and the record keeps what it
    // held.
    if (data == 0) return 1;
    ErrRec spare;
    return PriCreateGroupDeviceData(data, side, rec ? rec : &spare);
}

const ItemTable<GroupDeviceRec, CUnitCoreGroupDeviceData>& CUnitCoreGroupDeviceData::Items()
{
    using U = CUnitCoreGroupDeviceData;
    static constexpr ItemRow<GroupDeviceRec, U> kRows[] = {
        {.id = 1, .name = "GROUP", .setter = "PriSetGroupDeviceMode", .field = ItemText<&GroupDeviceRec::Mode>(),
         .code = Finding::GroupDeviceMode, .own = &U::PriSetGroupDeviceMode},
        {.id = 2, .name = "SYSMODE", .setter = "PriSetSysMode", .field = &GroupDeviceRec::SysMode,
         .gate = ItemRange(0, 2), .code = Finding::GroupDeviceSysMode, .own = &U::PriSetSysMode},
    };
    // Ids 1 and 2 are the keys DispatchItemRow matches in PriSetGroupDeviceDt; the gate of row 2
    // is applied by PriSetSysMode itself.
    static const ItemTable<GroupDeviceRec, U> kTable{"Top", kRows, Finding::GroupDeviceNullData};
    return kTable;
}

int CUnitCoreGroupDeviceData::PriCreateGroupDeviceData(int32_t data, int16_t side, ErrRec* rec)
{
    // With MissingSection::Empty an absent section is treated as an empty one, not as an access
    // error.
    const SectionRead s{.path = side == 0 ? "Top" : "Bottom", .accessKind = kAccessKind,
                        .step = "PriCreateGroupDeviceData", .missing = MissingSection::Empty};
    const int answer = ItemTableReader::ReadSection(
        *this, data, s, rec, [&](int32_t section, ErrRec* r) { return PriSetGroupDeviceDt(data, section, r); });
    // The error record is cleared whatever the outcome, so findings raised by the setters are not
    // left pending in rec; the caller learns the result from the answer alone.
    ErrClear(rec);
    return answer;
}

int CUnitCoreGroupDeviceData::PriSetGroupDeviceDt(int32_t data, int32_t section, ErrRec* rec)
{
    ItemReadOptions options;
    options.readerName = "PriSetGroupDeviceDt";
    options.bufferSize = kItemBuffer;
    options.accessKind = kAccessKind;
    options.readFailAnswer = ITEM_FAILED;
    ItemTableReader reader(*this, data, section, options);
    return reader.ReadTable(Items().Entries(), rec, [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r) {
        return DispatchItemRow(*this, Items(), e.id, &m_rec, value, found, r);
    });
}

int CUnitCoreGroupDeviceData::PriSetGroupDeviceMode(GroupDeviceRec& r, const Row& row, const char* value, int,
                                                    ErrRec* rec)
{
    // Any case is accepted, e.g. "top-btm". The text is stored as written and is mapped to its
    // canonical form only by the getters.
    if (!FindMode(value)) {
        const char* args[] = {"GroupDeviceMode", value};
        return ReportNotExistData(row.setter, __LINE__, row.code, 2, args, rec);
    }
    CopyItemText(r.Mode, sizeof r.Mode, value);
    TraceText("SetGroupDeviceMode:", r.Mode);
    return ITEM_GO_ON;
}

// A value outside the gate is reported and leaves system mode 0.
int CUnitCoreGroupDeviceData::PriSetSysMode(GroupDeviceRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    const int32_t mode = ItemTextToInt(value);
    // The limits come from the row's gate in Items(), 0 to 2, so changing them there changes this
    // test. For example, "3" is reported and "2" is kept.
    if (mode < row.gate.min || mode > row.gate.max) {
        r.SysMode = 0;
        const char* args[] = {"SysMode", value};
        return ReportRangeError(row.setter, __LINE__, row.code, 2, args, rec);
    }
    r.SysMode = static_cast<int16_t>(mode);
    ChkTraceInt("SetSysMode:", r.SysMode);
    return ITEM_GO_ON;
}

int CUnitCoreGroupDeviceData::GetGroupDeviceMode(int* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::GroupDeviceNullData, m_className, "GetGroupDeviceMode", __LINE__);
        return 0;
    }
    // When the stored text matches no row, the answer is 0, *out is left unchanged and only a
    // trace is written.
    const GroupDeviceMode* m = FindMode(m_rec.Mode);
    if (!m) {
        TraceText("GetGroupDeviceMode:", m_rec.Mode);
        return 0;
    }
    *out = m->mode;
    return 1;
}

int CUnitCoreGroupDeviceData::GetGroupDeviceModeText(char* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::GroupDeviceNullData, m_className, "GetGroupDeviceMode", __LINE__);
        return 0;
    }
    const GroupDeviceMode* m = FindMode(m_rec.Mode);
    if (!m) {
        TraceText("GetGroupDeviceModeText:", m_rec.Mode);
        return 0;
    }
    // The longest canonical text, "SINGLE-SIDE", has 11 characters, so every canonical text fits
    // kModeSize with its terminator.
    std::strcpy(out, m->canonical);
    return 1;
}

int CUnitCoreGroupDeviceData::GetSysMode(int* out, ErrRec*)
{
    if (!out) {
        ReportNullError(Finding::GroupDeviceNullData, m_className, "GetSysMode", __LINE__);
        return 0;
    }
    *out = m_rec.SysMode;
    return 1;
}

int CUnitCoreGroupDeviceData::CheckSysModeGroupDevice(ErrRec* rec)
{
    const GroupDeviceMode* m = FindMode(m_rec.Mode);
    // For example, system mode 1 with "pair-class" finds a row that does not fit and is reported,
    // while "Top-Btm" passes. System mode 2 is reported with any mode. A mode text that matches no
    // row is never reported for system mode 1.
    const bool finding = m_rec.SysMode == 2 || (m_rec.SysMode == 1 && m && !m->fitsSysMode1);
    if (!finding) return 1;
    char sysMode[16];
    std::snprintf(sysMode, sizeof sysMode, "%d", static_cast<int>(m_rec.SysMode));
    ErrRec spare;
    if (!rec) rec = &spare;
    SetUnitError(Finding::GroupDeviceModeForSysMode, 0, rec);
    const char* args[] = {sysMode, m_rec.Mode};
    // The arguments are the system mode as decimal text and the mode as the job wrote it. The
    // answer stays 1, so the check chain goes on.
    ReportError(2, args, rec);
    return 1;
}
