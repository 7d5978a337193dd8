#include "CUnitCoreGroupDeviceData.h"

#include <cstdio>
#include <cstring>

#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"

namespace {

constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_ITEMS;
constexpr uint32_t kItemBuffer = 32;

enum : int32_t { ITEM_GROUP = 1, ITEM_SYSMODE = 2 };
constexpr ItemTableEntry kGroupDeviceItems[] = {
    {ITEM_GROUP, "GROUP"},
    {ITEM_SYSMODE, "SYSMODE"},
};

struct GroupDeviceMode {
    const char* text;       // as accepted from the job, any case
    int mode;               // GetGroupDeviceMode
    const char* canonical;  // GetGroupDeviceModeText
    bool fitsSysMode1;      // no finding with system mode 1
};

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

void TraceText(const char* head, const char* text)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", head, text ? text : "");
    ChkTrace(line);
}

}  // namespace

int CUnitCoreGroupDeviceData::ClearInsideData(int16_t)
{
    m_groupDeviceMode[0] = '\0';
    m_sysMode = 0;
    return 0;
}

int CUnitCoreGroupDeviceData::CreateGroupDeviceData(int16_t, int32_t data, int16_t side, ErrRec* rec)
{
    if (data == 0) return 1;
    ErrRec spare;
    return PriCreateGroupDeviceData(data, side, rec ? rec : &spare);
}

int CUnitCoreGroupDeviceData::PriCreateGroupDeviceData(int32_t data, int16_t side, ErrRec* rec)
{
    int32_t section = 0;
    if (!ItemTableReader::OpenSection(data, side == 0 ? "Top" : "Bottom", kAccessKind, &section, rec)) {
        if (JobIfStatus(rec) != JOBIF_ST_NO_SECTION) {
            SetJobApiError("KncJobLocalOpenSection", __LINE__, rec, nullptr);
            ReportErrorNGNoArg("PriCreateGroupDeviceData", rec);
        }
        ErrClear(rec);
        return 1;
    }
    const int read = PriSetGroupDeviceDt(data, section, rec);
    const int closed =
        ItemTableReader::CloseSection(*this, "PriCreateGroupDeviceData", data, section, kAccessKind, rec);
    return read == 1 ? closed : 0;
}

int CUnitCoreGroupDeviceData::PriSetGroupDeviceDt(int32_t data, int32_t section, ErrRec* rec)
{
    ItemReadOptions options;
    options.readerName = "PriSetGroupDeviceDt";
    options.bufferSize = kItemBuffer;
    options.accessKind = kAccessKind;
    options.readFailAnswer = 0;
    ItemTableReader reader(*this, data, section, options);
    return reader.ReadTable(kGroupDeviceItems, rec,
                            [&](const ItemTableEntry& e, const char* value, int, ErrRec* r) {
                                switch (e.id) {
                                case ITEM_GROUP: return PriSetGroupDeviceMode(value, r);
                                case ITEM_SYSMODE: return PriSetSysMode(value, r);
                                }
                                return ItemTableReader::kNoSetter;
                            });
}

int CUnitCoreGroupDeviceData::PriSetGroupDeviceMode(const char* value, ErrRec* rec)
{
    if (!FindMode(value)) {
        const char* args[] = {"GroupDeviceMode", value};
        return ReportNotExistData("PriSetGroupDeviceMode", __LINE__, GROUPDEVICE_ERR_MODE, 2, args, rec);
    }
    CopyItemText(m_groupDeviceMode, sizeof m_groupDeviceMode, value);
    TraceText("SetGroupDeviceMode:", m_groupDeviceMode);
    return 1;
}

int CUnitCoreGroupDeviceData::PriSetSysMode(const char* value, ErrRec* rec)
{
    const int32_t mode = ItemTextToInt(value);
    if (mode < 0 || mode > 2) {
        m_sysMode = 0;
        const char* args[] = {"SysMode", value};
        return ReportRangeError("PriSetSysMode", __LINE__, GROUPDEVICE_ERR_SYSMODE, 2, args, rec);
    }
    m_sysMode = static_cast<int16_t>(mode);
    ChkTraceInt("SetSysMode:", mode);
    return 1;
}

int CUnitCoreGroupDeviceData::GetGroupDeviceMode(int* out, ErrRec*)
{
    if (!out) {
        ReportNullError(GROUPDEVICE_ERR_NULL, m_className, "GetGroupDeviceMode", __LINE__);
        return 0;
    }
    const GroupDeviceMode* m = FindMode(m_groupDeviceMode);
    if (!m) {
        TraceText("GetGroupDeviceMode:", m_groupDeviceMode);
        return 0;
    }
    *out = m->mode;
    return 1;
}

int CUnitCoreGroupDeviceData::GetGroupDeviceModeText(char* out, ErrRec*)
{
    if (!out) {
        ReportNullError(GROUPDEVICE_ERR_NULL, m_className, "GetGroupDeviceMode", __LINE__);
        return 0;
    }
    const GroupDeviceMode* m = FindMode(m_groupDeviceMode);
    if (!m) {
        TraceText("GetGroupDeviceModeText:", m_groupDeviceMode);
        return 0;
    }
    std::strcpy(out, m->canonical);
    return 1;
}

int CUnitCoreGroupDeviceData::GetSysMode(int* out, ErrRec*)
{
    if (!out) {
        ReportNullError(GROUPDEVICE_ERR_NULL, m_className, "GetSysMode", __LINE__);
        return 0;
    }
    *out = m_sysMode;
    return 1;
}

int CUnitCoreGroupDeviceData::CheckSysModeGroupDevice(ErrRec* rec)
{
    const GroupDeviceMode* m = FindMode(m_groupDeviceMode);
    const bool finding = m_sysMode == 2 || (m_sysMode == 1 && m && !m->fitsSysMode1);
    if (!finding) return 1;
    char sysMode[16];
    std::snprintf(sysMode, sizeof sysMode, "%d", static_cast<int>(m_sysMode));
    ErrRec spare;
    if (!rec) rec = &spare;
    SetUnitError(GROUPDEVICE_ERR_COMBINED, 0, rec);
    const char* args[] = {sysMode, m_groupDeviceMode};
    ReportError(2, args, rec);
    return 1;
}
