/*
 * Builds, per job area, the holder table of automatic tool station 1. For each socket, the
 * module's tool name gives a holder count (J6: 4, J73: 12). A block of that many records is taken
 * from the program area and filled from "MACHINECONFIG.HOLDERSETUP". CreateToolSetupData clears
 * old state before filling. The getters go through PriValid, directly or via PriChkParam, so data
 * whose program area was replaced or re-generated reads as absent.
 */
#include "CUnitCoreToolSetUpData.h"

#include <cstdio>
#include <cstring>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

// One access kind serves the section read, the item reader and the record walk, so they all read
// the download the same way.
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

struct ToolHolders {
    const char* toolType;
    int16_t holders;
};
// Matching is exact and case-sensitive; any other tool type, including an empty name, gives 0
// holders, and that socket gets no block.
constexpr ToolHolders kToolHolders[] = {{"J6", 4}, {"J73", 12}};

}  // namespace

int CUnitCoreToolSetUpData::Init() { return 1; }

// Only pointers and counts are dropped; nothing is freed here, since the blocks were taken from
// the program area.
int CUnitCoreToolSetUpData::ClearInsideData(int16_t)
{
    for (auto& station : m_pHolders)
        for (auto*& p : station) p = nullptr;
    for (auto& station : m_holderCount)
        for (int16_t& n : station) n = 0;
    m_pRecordArea = nullptr;
    ChkTrace("ClearInsideData PrgOK");
    return 0;
}

// Holds only while the remembered area is still the existing instance for this job area and its
// generation equals the one captured at build time; otherwise every holder pointer is treated as
// stale.
bool CUnitCoreToolSetUpData::PriValid() const
{
    return m_pRecordArea && PrgAreaTable::Existing(m_eOwnJobArea) == m_pRecordArea &&
           m_pRecordArea->GetGeneration() == m_recordGeneration;
}

int16_t CUnitCoreToolSetUpData::HoldersOfToolType(const char* toolType)
{
    for (const ToolHolders& t : kToolHolders)
        if (toolType && std::strcmp(t.toolType, toolType) == 0) return t.holders;
    return 0;
}

// Returns null for a position outside the table, stale data, a socket without a block, or an index
// at or beyond that socket's holder count.
const ToolSetupRec* CUnitCoreToolSetUpData::GetHolder(int station, int socket, int holderIndex) const
{
    if (station < 0 || station >= kStations || socket < 0 || socket >= kSockets || !PriValid()) return nullptr;
    if (!m_pHolders[station][socket] || holderIndex < 0 || holderIndex >= m_holderCount[station][socket])
        return nullptr;
    return &m_pHolders[station][socket][holderIndex];
}

int CUnitCoreToolSetUpData::CreateToolSetupData(int16_t, int32_t data, ErrRec* rec)
{
    ErrRec spare;
    // A null rec is replaced by a local record so every error call below has a target.
    if (!rec) rec = &spare;
    // Clearing first means a failed build leaves no holders from an earlier download, though
    // sockets filled before the failure stay in place.
    ClearInsideData();
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    char names[kStations][36] = {};
    // Both station names must be readable; failure of either returns 0 with no holders.
    if (!module || !module->GetProgToolStation1(names[0], rec)) {
        ChkTrace("CreateToolSetupData PrgNG1");
        return 0;
    }
    if (!module->GetProgToolStation2(names[1], rec)) {
        ChkTrace("CreateToolSetupData PrgNG2");
        return 0;
    }
    CPrgAlloc* area = GetPrgArea();
    // Without an area, m_pRecordArea stays null, so PriValid fails, and any socket needing holders
    // ends with Finding::HolderNoMemory.
    if (area) {
        m_pRecordArea = area;
        m_recordGeneration = area->GetGeneration();
    }
    const int station = 0;  // only station 1 is set up
    // An empty name or "None" in any case means no station: the result is 1 with no holders.
    if (names[station][0] && StrCmpNoCase(names[station], "None") != 0) {
        CUnitCoreToolStationSpecData* stations = CUnitCoreToolStationSpecData::GetInstance(m_eOwnJobArea);
        int16_t sockets = 0;
        if (!stations || !stations->GetProgSocketTotal(station, &sockets, rec)) {
            ChkTrace("CreateToolSetupData PrgNG3");
            return 0;
        }
        int moduleNo = 0;
        // Its result is not checked; moduleNo starts at 0.
        GetCurModuleNum(&moduleNo, rec);
        for (int s = 0; s < sockets; ++s) {
            if (s >= kSockets) {  // the table keeps four sockets a station
                ChkTraceF("CreateToolSetupData Socket[%d] beyond the table: no holders", s);
                continue;
            }
            char tool[36] = {};
            module->GetProgToolName1(static_cast<int16_t>(s), tool, rec);
            // A failed tool name read is cleared so it is not reported; the name stays empty,
            // giving 0 holders and skipping the socket.
            ErrClear(rec);
            const int16_t count = HoldersOfToolType(tool);
            ChkTrace3Int("HolderNum", station, s, count);
            if (count < 0 || count > kMaxHolders) {
                ErrSet(rec, Finding::HolderBadParam, 0);
                ChkTrace("CreateToolSetupData PrgNG5");
                return 0;
            }
            if (count == 0) continue;
            // For example, a J73 socket asks for 12 * sizeof(ToolSetupRec) bytes.
            void* block = area ? area->Alloc(static_cast<uint32_t>(count) * sizeof(ToolSetupRec)) : nullptr;
            if (!block) {
                ErrSet(rec, Finding::HolderNoMemory, 0);
                ChkTrace("CreateToolSetupData PrgNG6");
                return 0;
            }
            m_pHolders[station][s] = static_cast<ToolSetupRec*>(block);
            // Records are initialised before the count is set, so a later fill failure still
            // leaves defined contents.
            for (int h = 0; h < count; ++h) InitToolSetupPolyRec(&m_pHolders[station][s][h]);
            m_holderCount[station][s] = count;
            if (!PriSetToolPolyDt(station, s, moduleNo, data, rec)) {
                ChkTrace("CreateToolSetupData PrgNG7");
                return 0;
            }
        }
    }
    ChkTrace("CreateToolSetupData PrgOK");
    return 1;
}

int CUnitCoreToolSetUpData::PriSetToolPolyDt(int station, int socket, int module, int32_t data, ErrRec* rec)
{
    // No download data: the holders keep their initial values and the step succeeds.
    if (data == 0) {
        ChkTrace("PriSetToolPolyDt PrgOK0");
        return 1;
    }
    const SectionRead s{.path = "MACHINECONFIG.HOLDERSETUP", .accessKind = kAccessKind, .step = "PriCreToolSetupPolyDt",
                        .missing = MissingSection::Empty};
    SectionOutcome outcome = SectionOutcome::Done;
    int16_t& count = m_holderCount[station][socket];
    ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        ItemReadOptions o;
        o.readerName = "PriSetToolPolyDt\t";
        o.bufferSize = 64;
        o.accessKind = kAccessKind;
        ItemTableReader reader(*this, data, section, o);
        int taken = 0;
        int records = 0;
        const int walked = ItemTableReader::WalkRecords(*this, "PriSetToolPolyDt", data, section, kAccessKind, 0, Finding::NoCode,
                                                        r, [&](ErrRec* e) {
            ++records;
            // The walk stops once count holders are taken; records also counts the record seen at
            // that point.
            if (taken >= count) return ItemTableReader::kWalkEnd;
            char stationText[64], socketText[64], holderId[64];
            int found = 0;
            if (!reader.ReadItem("AutotoolStationNum", stationText, &found, e, 1, Finding::HolderId) ||
                !reader.ReadItem("AutotoolSocketNum", socketText, &found, e, 1, Finding::HolderId) ||
                !reader.ReadItem("HolderId", holderId, &found, e, 1, Finding::HolderId))
                return ItemTableReader::kWalkOn;
            const int32_t id = ItemTextToInt(holderId);
            const int32_t stationNum = ItemTextToInt(stationText);
            const int32_t socketNum = ItemTextToInt(socketText);
            // The module is the ID's ten-thousands, the holder number its last three digits:
            // module 2, station 1, socket 1 accept ID 20003, which fills holder index 2.
            if (id / 10000 != module || stationNum != station + 1 || socketNum != socket + 1)
                return ItemTableReader::kWalkOn;
            const char* idArgs[] = {holderId};
            int result = RANGE_OK;
            const int holderIndex = id % 1000 - 1;
            // The holder number must lie in 1..count; otherwise Finding::HolderId is reported and
            // the record skipped.
            CheckRangeShort(static_cast<int16_t>(holderIndex + 1), 1, count, 0, &result);
            if (result != RANGE_OK) {
                ChkTraceF("  HolderID:[%s]", holderId);
                ReportRangeError("PriSetHolderID", __LINE__, Finding::HolderId, 1, idArgs, e);
                return ItemTableReader::kWalkOn;
            }
            CheckRangeInt(stationNum, 1, 2, 0, &result);
            if (result != RANGE_OK) {
                ChkTraceF("  StationNum:[%d]", static_cast<int>(stationNum));
                const char* args[] = {stationText};
                ReportRangeError("PriSetAutotoolStationNum", __LINE__, Finding::HolderAutotoolStation, 1, args, e);
                return ItemTableReader::kWalkOn;
            }
            CheckRangeInt(socketNum, 0, 3, 0, &result);
            if (result != RANGE_OK) {
                ChkTraceF("  SocketNum:[%d]", static_cast<int>(socketNum));
                const char* args[] = {socketText};
                ReportRangeError("PriSetAutoToolStationSocketNum", __LINE__, Finding::HolderAutotoolSocket, 1, args, e);
                return ItemTableReader::kWalkOn;
            }
            if (holderIndex < 0 || holderIndex >= count) {  // IgnoreRangeCheck: passed over, never written
                ChkTraceF("PriSetToolPolyDt Pass over HolderID:[%s]", holderId);
                return ItemTableReader::kWalkOn;
            }
            ToolSetupRec& h = m_pHolders[station][socket][holderIndex];
            h.HolderID = id;
            h.StationNum = static_cast<int16_t>(stationNum);
            h.SocketNum = static_cast<int16_t>(socketNum);
            // Only matched, in-range records count; a repeated ID overwrites the same holder and
            // still counts toward the limit.
            ++taken;
            char name[64];
            // If NCFNAME cannot be read, the holder keeps its ID and position but no nickname.
            if (!reader.ReadItem("NCFNAME", name, &found, e)) return ItemTableReader::kWalkOn;
            char idText[16];
            std::snprintf(idText, sizeof idText, "%ld", static_cast<long>(id));
            if (!found) {
                const char* args[] = {idText, ""};
                ReportNotExistData("PriSet1ToolSetupRec", __LINE__, Finding::HolderName, 2, args, e);
            } else if (StrCmpNoCase(name, "empty") == 0) {
                h.HolderID = 0;
                h.StationNum = h.SocketNum = 0;
            } else if (!*name || std::strlen(name) > HOLDER_NICKNAME_SIZE - 1) {
                const char* args[] = {idText, name};
                ReportRangeError("PriSetNozzleNickname", __LINE__, Finding::HolderName, 2, args, e);
            } else {
                CopyItemText(h.NozzleNickname, sizeof h.NozzleNickname, name);
            }
            return ItemTableReader::kWalkOn;
        });
        if (records == 0) ChkTrace("PriSetToolPolyDt NoDt");
        return walked ? 1 : 0;
    }, &outcome);
    return outcome == SectionOutcome::ReadFailed ? 0 : 1;
}

// Checks station, socket, built data and, when checkIndex is set, the holder index, in that order;
// the first failure decides the single finding set in rec, and 1 means all passed.
int CUnitCoreToolSetUpData::PriChkParam(const char* query, int station, int socket, int holderIndex,
                                        bool checkIndex, ErrRec* rec) const
{
    Finding::Code code = Finding::NoCode;
    if (station != 0 && station != 1) {
        ChkTrace("ChkParam:[Stage Range Error]");
        ChkTraceF("     Stage:[%d]", station);
        code = Finding::HolderBadPosition;
    } else if (socket < 0 || socket >= kSockets) {
        ChkTrace("ChkParam:[Socket Range Error]");
        ChkTraceF("     Stage:[%d]", socket);
        code = Finding::HolderBadPosition;
    } else if (!PriValid() || !m_pHolders[station][socket] || m_holderCount[station][socket] == 0) {
        ChkTrace("ChkParam:[Null Data Object]");
        code = Finding::HolderNoData;
    } else if (checkIndex && (holderIndex < 0 || holderIndex >= m_holderCount[station][socket])) {
        ChkTrace("ChkParam:[Index Range Error]");
        ChkTraceF("   Index:[%d]", holderIndex);
        code = Finding::HolderBadIndex;
    }
    if (!code) return 1;
    ChkTraceF("   %s", query);
    ChkTraceF("m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ErrSet(rec, code, 0);
    return 0;
}

int CUnitCoreToolSetUpData::GetProgNozzleNickname(int station, int socket, int holderIndex, char* out, ErrRec* rec)
{
    // With a null out or rec, the error goes through ReportNullError because there is no record to
    // set.
    if (!out || !rec) {
        ReportNullError(Finding::HolderBadParam, m_className, "GetProgNozzleNickname", __LINE__);
        return 0;
    }
    if (!PriChkParam("GetProgNozzleNickname", station, socket, holderIndex, true, rec)) return 0;
    const ToolSetupRec& h = m_pHolders[station][socket][holderIndex];
    // A vacant holder, one marked "empty", or one whose name was rejected reads as
    // Finding::HolderNoNozzle.
    if (!h.NozzleNickname[0]) {
        ChkTrace3Int("GetProgNozzleNickname NoNozzle", station, socket, holderIndex);
        ErrSet(rec, Finding::HolderNoNozzle, 0);
        return 0;
    }
    // out must hold HOLDER_NICKNAME_SIZE bytes.
    CopyItemText(out, HOLDER_NICKNAME_SIZE, h.NozzleNickname);
    return 1;
}

int CUnitCoreToolSetUpData::GetMaxHolderNum(int station, int socket, int16_t* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::HolderBadParam, m_className, "GetMaxHolderNum", __LINE__);
        return 0;
    }
    // The index is not checked here, since the query covers the whole socket.
    if (!PriChkParam("GetMaxHolderNum", station, socket, 0, false, rec)) return 0;
    *out = m_holderCount[station][socket];
    // The value is the number of holders allocated for the socket's tool type, not the number of
    // records actually filled.
    return 1;
}
