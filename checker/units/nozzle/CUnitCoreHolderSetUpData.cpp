/*
 * Reads, for each of the two head positions, a counted array of holder records from the
 * MACHINECONFIG.HOLDERSETUP section into the program area, and answers queries about them.
 * CreateHolderSetupData clears the old state, then for each position allocates and initialises as
 * many records as the caller's count. It then has PriCreHldSetupPolyDt open the section and
 * PriSetHldPolyDt walk its records. That walk keeps only records whose HolderId encodes the
 * current module and this position, and fills them through PriSetHolderID and PriSet1HldSetupRec.
 * Every query passes through GetHolderCount and PriValid, so holders read from an earlier program
 * area, or from an earlier generation of it, read as absent.
 */
#include "CUnitCoreHolderSetUpData.h"

#include <cstdio>
#include <cstring>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr const char* kSectionPath = "MACHINECONFIG.HOLDERSETUP";
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

}  // namespace

// Caches the program area. CreateHolderSetupData fetches it again if it is still null at that
// point.
int CUnitCoreHolderSetUpData::Init()
{
    m_pPrgArea = GetPrgArea();
    return 1;
}

// Only the pointers and counts are dropped. Nothing here frees the blocks, which stay wherever the
// program area keeps them.
int CUnitCoreHolderSetUpData::ClearInsideData(int16_t)
{
    for (int i = 0; i < kPositions; ++i) {
        m_pHolders[i] = nullptr;
        m_holderCount[i] = 0;
    }
    m_pRecordArea = nullptr;
    return 0;
}

// Three conditions must all hold: a block was taken, the program area for this unit's job area is
// still the very object it was taken from, and that area's generation still equals the one noted
// at allocation.
bool CUnitCoreHolderSetUpData::PriValid() const
{
    // The download empties the program area: holders taken before are gone.
    return m_pRecordArea && PrgAreaTable::Existing(m_eOwnJobArea) == m_pRecordArea &&
           m_pRecordArea->GetGeneration() == m_recordGeneration;
}

int16_t CUnitCoreHolderSetUpData::GetHolderCount(int position) const
{
    // Gives 0 for a position outside 0..1, for stale data, and for a position that has no block,
    // such as a count of 0 or a failed allocation.
    return position >= 0 && position < kPositions && PriValid() && m_pHolders[position] ? m_holderCount[position] : 0;
}

const HolderSetupRec* CUnitCoreHolderSetUpData::GetHolder(int position, int holderIndex) const
{
    // The bound comes from GetHolderCount, so a stale area or an empty position also gives null
    // here and the block is never touched.
    if (holderIndex < 0 || holderIndex >= GetHolderCount(position)) return nullptr;
    return &m_pHolders[position][holderIndex];
}

// ---- Reading ---------------------------------------------------------------------

int CUnitCoreHolderSetUpData::CreateHolderSetupData(int16_t, const uint16_t holders[kPositions], int32_t data,
                                                    ErrRec* rec)
{
    // A local record gives ErrSet a target when the caller passes no record.
    ErrRec spare;
    if (!rec) rec = &spare;
    // The previous pointers go before anything is read. A failure at position 1 still leaves
    // position 0 filled, and the call returns 0.
    ClearInsideData();
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    for (int i = 0; i < kPositions; ++i) {
        // With no holders array, every position counts 0.
        const int count = holders ? holders[i] : 0;
        ChkTraceF("HolderNum %d", count);
        // The limit is HOLDER_MAX_PER_HEAD (24). A count of 25 stops the whole call before
        // anything is allocated for that position.
        if (count < 0 || count > HOLDER_MAX_PER_HEAD) {
            ErrSet(rec, Finding::HolderBadParam, 0);
            ChkTraceF("CUnitCoreHolderSetUpData %d", __LINE__);
            ChkTrace("CreateHolderSetupData PrgNG1");
            return 0;
        }
        // The count is stored first because PriSetHldPolyDt uses it as the cap on how many records
        // it takes.
        m_holderCount[i] = static_cast<int16_t>(count);
        // A zero count gets no block and no section read, so GetHolderCount reports 0 for that
        // position.
        if (count == 0) continue;
        // The size is count records, for example 3 * sizeof(HolderSetupRec) for three holders.
        void* block = m_pPrgArea ? m_pPrgArea->Alloc(static_cast<uint32_t>(count) * sizeof(HolderSetupRec)) : nullptr;
        if (!block) {
            // The count is reset so that no count stands without a block behind it.
            m_holderCount[i] = 0;
            ErrSet(rec, Finding::HolderNoMemory, 0);
            ChkTraceF("CUnitCoreHolderSetUpData %d", __LINE__);
            ChkTrace("PriAllocPolyDt PrgNG");
            ChkTrace("CreateHolderSetupData PrgNG2");
            return 0;
        }
        m_pHolders[i] = static_cast<HolderSetupRec*>(block);
        for (int h = 0; h < count; ++h) InitHolderSetupRec(&m_pHolders[i][h]);
        // Area and generation are noted on each allocation. They come from the same area, so
        // PriValid checks every position against one pair.
        m_pRecordArea = m_pPrgArea;
        m_recordGeneration = m_pPrgArea->GetGeneration();
        // The read fills this position only. A failure stops the remaining position as well.
        if (!PriCreHldSetupPolyDt(i, data, rec)) {
            ChkTrace("CreateHolderSetupData PrgNG3");
            return 0;
        }
    }
    ChkTrace("CreateHolderSetupData PrgOK");
    return 1;
}

// The module number is needed before reading because PriSetHldPolyDt matches it against each
// HolderId.
int CUnitCoreHolderSetUpData::PriCreHldSetupPolyDt(int position, int32_t data, ErrRec* rec)
{
    int module = 0;
    if (!GetCurModuleNum(&module, rec)) {
        ErrSet(rec, Finding::HolderNoModule, 0);
        ChkTrace("PriCreHldSetupPolyDt PrgNG1");
        return 0;
    }
    ChkTraceF("Prg MyModuleNo [%d]", module);
    // With data 0 the position keeps its freshly initialised records and the call succeeds.
    if (data == 0) {
        ChkTrace("PriCreHldSetupPolyDt PrgOK0");
        return 1;
    }
    // The section is not essential and a missing one is read as empty, so a job without holder
    // setup still loads.
    const SectionRead s{.path = kSectionPath, .accessKind = kAccessKind, .step = "PriCreHldSetupPolyDt", .essential = 0,
                        .missing = MissingSection::Empty};
    SectionOutcome outcome = SectionOutcome::Done;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        return PriSetHldPolyDt(position, module, data, section, r);
    }, &outcome);
    // A missing section sets this position's count to 0, so its block is no longer reachable
    // through GetHolderCount.
    if (outcome == SectionOutcome::Missing) {
        ChkTrace("PriCreHldSetupPolyDt NoDt");
        m_holderCount[position] = 0;
        return 1;
    }
    if (outcome == SectionOutcome::ReadFailed || !answer) {
        ChkTrace("PriCreHldSetupPolyDt PrgNG3");
        return 0;
    }
    ChkTrace("PriCreHldSetupPolyDt PrgOK");
    return 1;
}

// The walk visits the records of the section in order. It counts each one and takes at most
// m_holderCount[position] of them.
int CUnitCoreHolderSetUpData::PriSetHldPolyDt(int position, int module, int32_t data, int32_t section, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriSetHldPolyDt\t";
    o.bufferSize = 64;
    o.accessKind = kAccessKind;
    ItemTableReader reader(*this, data, section, o);
    int taken = 0;
    int records = 0;
    const int walked = ItemTableReader::WalkRecords(
        *this, "PriSetHldPolyDt", data, section, kAccessKind, 0, Finding::NoCode, rec, [&](ErrRec* r) {
            ++records;
            // Once the count is filled, the walk ends early. Records already seen are counted
            // before this check.
            if (taken >= m_holderCount[position]) return ItemTableReader::kWalkEnd;
            char socket[64];
            char holderId[64];
            int found = 0;
            // A record whose socket item cannot be read is passed over, not failed.
            if (!reader.ReadItem("AutotoolSocketNum", socket, &found, r)) return ItemTableReader::kWalkOn;
            // A missing HolderId is reported (Finding::HolderId) by the reader.
            if (!reader.ReadItem("HolderId", holderId, &found, r, 1, Finding::HolderId))
                return ItemTableReader::kWalkOn;
            const int32_t id = ItemTextToInt(holderId);
            // Only holders whose AutotoolSocketNum reads 0 are kept.
            if (ItemTextToInt(socket) != 0) return ItemTableReader::kWalkOn;  // a tool-station holder
            // Example: module 3, position 1, holder 5 has HolderId 32005. Then 32005 / 10000 = 3
            // matches the module, (32005 / 1000) % 10 = 2 matches position + 1, and the index is 5
            // - 1 = 4.
            if (id / 10000 != module || (id / 1000) % 10 != position + 1) return ItemTableReader::kWalkOn;
            const int holderIndex = id % 1000 - 1;
            // A HolderId rejected there is not counted in taken, so a later record can still fill
            // the count.
            if (!PriSetHolderID(position, holderIndex, holderId, r)) return ItemTableReader::kWalkOn;
            ++taken;
            ChkTraceF("HolderID:[%s]", holderId);
            // Only a failure of the nickname step fails the whole walk.
            if (!PriSet1HldSetupRec(position, holderIndex, reader, r)) {
                ChkTrace("PriSetHldPolyDt FALSE5");
                return ItemTableReader::kWalkFail;
            }
            return ItemTableReader::kWalkOn;
        });
    // A section with no records at all sets the count to 0 and succeeds.
    if (records == 0) {
        m_holderCount[position] = 0;
        ChkTrace("PriSetHldPolyDt NoDt");
        return 1;
    }
    if (!walked) return 0;
    ChkTrace("PriSetHldPolyDt PrgOK");
    return 1;
}

// The holder number (HolderId % 1000) must lie in 1..count. Under
// IgnoreRangeCheck the gate passes everything: a number outside the holders
// is passed over, never written.
int CUnitCoreHolderSetUpData::PriSetHolderID(int position, int holderIndex, const char* text, ErrRec* rec)
{
    if (!m_pHolders[position]) {
        SetError("PriSetHolderID", __LINE__, Finding::HolderBadParam, UNITERR_NULL_DATA, rec);
        return 0;
    }
    const char* args[] = {text};
    // An empty HolderId text is reported as missing data, and nothing is stored.
    if (!*text) {
        ReportNotExistData("PriSetHolderID", __LINE__, Finding::HolderId, 1, args, rec);
        return 0;
    }
    int result = RANGE_OK;
    // Example: with a count of 4, HolderId 32005 gives holder number 5, which is outside 1..4, so
    // a range error is reported.
    CheckRangeShort(static_cast<int16_t>(holderIndex + 1), 1, m_holderCount[position], 0, &result);
    if (result != RANGE_OK) {
        ChkTraceF("  HolderID:[%s]", text);
        ReportRangeError("PriSetHolderID", __LINE__, Finding::HolderId, 1, args, rec);
        return 0;
    }
    if (holderIndex < 0 || holderIndex >= m_holderCount[position]) {
        ChkTraceF("PriSetHolderID Pass over HolderID:[%s]", text);
        return 0;
    }
    // The full HolderId value, for example 32005, is stored rather than the index.
    m_pHolders[position][holderIndex].HolderID = ItemTextToInt(text);
    return 1;
}

// Reads NCFNAME from the same record the reader is positioned on. Every path returns 1, so a bad
// name is reported but the walk carries on.
int CUnitCoreHolderSetUpData::PriSet1HldSetupRec(int position, int holderIndex, ItemTableReader& reader, ErrRec* rec)
{
    HolderSetupRec& h = m_pHolders[position][holderIndex];
    char idText[16];
    // The holder's numeric ID, as text, is the first argument of both reports.
    std::snprintf(idText, sizeof idText, "%ld", static_cast<long>(h.HolderID));
    char name[64];
    int found = 0;
    if (!reader.ReadItem("NCFNAME", name, &found, rec)) return 1;  // a failed read was reported
    if (!found) {
        const char* args[] = {idText, ""};
        ReportNotExistData("PriSet1HldSetupRec", __LINE__, Finding::HolderName, 2, args, rec);
        return 1;
    }
    ChkTraceF("NCFNAME:[%s]", name);
    // The name "empty", in any case, marks the holder unused by zeroing its HolderID, and it
    // leaves the nickname blank.
    if (StrCmpNoCase(name, "empty") == 0) {
        h.HolderID = 0;
        return 1;
    }
    // The name must hold 1 to HOLDER_NICKNAME_SIZE - 1 characters, leaving room for the
    // terminator.
    if (!*name || std::strlen(name) > HOLDER_NICKNAME_SIZE - 1) {
        const char* args[] = {idText, name};
        ReportRangeError("PriSetNozzleNickname", __LINE__, Finding::HolderName, 2, args, rec);
        return 1;
    }
    CopyItemText(h.NozzleNickname, sizeof h.NozzleNickname, name);
    return 1;
}

// ---- Queries -----------------------------------------------------------------------

int CUnitCoreHolderSetUpData::PriChkParam(const char* query, int position, int holderIndex, ErrRec* rec) const
{
    // The checks run in order: position range, then whether the position has data (which includes
    // staleness), then the index against the stored count.
    Finding::Code code = Finding::NoCode;
    if (position < 0 || position >= kPositions) {
        ChkTrace("ChkParam:[Pos Range Error]");
        ChkTraceF("     Pos:[%d]", position);
        code = Finding::HolderBadPosition;
    } else if (GetHolderCount(position) == 0) {
        ChkTrace("ChkParam:[Null Data Object]");
        code = Finding::HolderNoData;
    } else if (holderIndex < 0 || holderIndex >= m_holderCount[position]) {
        ChkTrace("ChkParam:[Index Range Error]");
        ChkTraceF("   Index:[%d]", holderIndex);
        code = Finding::HolderBadIndex;
    }
    if (code == 0) return 1;
    ChkTraceF("   %s", query);
    ChkTraceF("m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ErrSet(rec, code, 0);
    return 0;
}

int CUnitCoreHolderSetUpData::GetProgNozzleNickname(int position, int holderIndex, char* out, ErrRec* rec)
{
    // Both the output buffer and the record are required, since errors are written to the record.
    if (!out || !rec) {
        ReportNullError(Finding::HolderBadParam, m_className, "GetProgNozzleNickname", __LINE__);
        return 0;
    }
    if (!PriChkParam("GetProgNozzleNickname", position, holderIndex, rec)) return 0;
    const HolderSetupRec& h = m_pHolders[position][holderIndex];
    // An empty nickname means no nozzle sits in the holder, including one cleared by "empty" or
    // one rejected when read.
    if (!h.NozzleNickname[0]) {
        ChkTrace("GetProgNozzleNickname");
        ChkTraceF("Holder[%d] has no nozzle", holderIndex);
        ChkTraceF("CUnitCoreHolderSetUpData %d", __LINE__);
        ErrSet(rec, Finding::HolderNoNozzle, 0);
        return 0;
    }
    // Copies with a limit of HOLDER_NICKNAME_SIZE, so out must hold that many bytes.
    CopyItemText(out, HOLDER_NICKNAME_SIZE, h.NozzleNickname);
    return 1;
}
