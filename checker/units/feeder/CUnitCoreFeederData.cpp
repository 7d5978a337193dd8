/*
 * Reads the FEEDERSETUP records of one module in two walks over the section. The first walk counts
 * the records that are this module's; the records are then allocated and initialised, and the
 * second walk fills them in the same order. The host-job instance keeps its records on the heap.
 * Any other instance takes them from the program area and notes the area's generation, so
 * Records() answers null once that area has been emptied. Each creation path clears the old state
 * first and ends with the totals. CheckTotalPlaceSeqCount then tests those totals against limits
 * that depend on the machine type and the module revision.
 */
#include "CUnitCoreFeederData.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "ModuleRevision.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr const char* kSetupPath = "MACHINECONFIG.FEEDERSETUP";
// Item values are read straight into stack buffers of the reader's largest size.
constexpr uint32_t kDirectBuffer = ItemTableReader::kMaxBuffer;
constexpr int16_t kCountLimit = INT16_MAX;

using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

// Only the empty text and a single space count as no value; two spaces do not.
bool EmptyOrBlank(const char* text) { return !*text || std::strcmp(text, " ") == 0; }

// Adds one to a 16-bit count; it stops at its largest value.
void CountUp(int16_t& count, int32_t by = 1)
{
    // The sum is taken in 32 bits, so it cannot wrap before the cap. For example, 32000 plus 1000
    // gives 33000, which is stored as 32767.
    const int32_t v = count + by;
    count = static_cast<int16_t>(v > kCountLimit ? kCountLimit : v);
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------

CUnitCoreFeederData::CUnitCoreFeederData(int unitIndex)
    : UnitCore(unitIndex),
      m_seqTable(new int32_t[kSeqTableSize]()),
      m_itemBuffer(new char[kItemBufferSize]())
{
}

CUnitCoreFeederData::~CUnitCoreFeederData() = default;

// CreateFeederData fetches the program area again if it is still null at that point.
int CUnitCoreFeederData::Init()
{
    m_pPrgArea = GetPrgArea();
    m_pAVL = CUnitCoreAVLData::GetInstance(m_eOwnJobArea);
    m_pPartNum = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    m_pPartShape = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    m_pPackage = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    return 1;
}

// Only the record pointer is dropped; nothing is handed back to the program area here. Totals, the
// sequence table and all special-unit info go too, so the next read starts empty.
void CUnitCoreFeederData::PriForget()
{
    m_pRecords = nullptr;
    m_heapRecords.clear();
    m_count = 0;
    std::memset(m_seqTable.get(), 0, sizeof(int32_t) * kSeqTableSize);
    m_seqPos = 0;
    m_totalPlaceSeq = m_totalPartNum = m_totalAVLName = 0;
    m_reject = {};
    m_glueTrial = {};
    m_flux = {};
    m_feederUnits = {};
    m_beltStick = {};
    m_hexa = {};
    m_lcr = {};
    m_curFeederId[0] = '\0';
    m_pRecordArea = nullptr;
    m_recordGeneration = 0;
}

// The trace handle is ignored.
int CUnitCoreFeederData::ClearInsideData(int16_t)
{
    PriForget();
    return 0;
}

// The records are gone once the download emptied the program area.
FeederRec* CUnitCoreFeederData::Records() const
{
    if (m_count <= 0 || !m_pRecords) return nullptr;
    // The host-job instance's records live in m_heapRecords, so no area check applies.
    if (m_hostJob) return m_pRecords;
    // The records are stale when this job area's area is no longer the one they were allocated
    // from.
    if (!m_pRecordArea || PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return nullptr;
    // For example, records taken at generation 4 read as null once the area reports 5.
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return nullptr;
    return m_pRecords;
}

JobIfAccessKind CUnitCoreFeederData::SetupAccessKind() const
{
    // While the host-job instance exists, every read of any instance uses the feeder-setup access
    // kind.
    return HostJobInstanceExists() ? JOBIF_ACCESS_FEEDER_SETUP : JOBIF_ACCESS_RECORDS;
}

// ---- Creation -----------------------------------------------------------------------

int CUnitCoreFeederData::CreateFeederData(int16_t, int32_t data, ErrRec* rec)
{
    ChkTrace("CreateFeederData PrgSt");
    ErrRec spare;
    // With no record given, findings go to a local record and are dropped.
    if (!rec) rec = &spare;
    // Clearing first means a failed read leaves no records from the previous download.
    PriForget();
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    int moduleNo = 0;
    // If the module number cannot be read it stays 0, and then only FeederIds 0 to 9999 count as
    // the module's.
    GetCurModuleNum(&moduleNo, rec);
    if (!PriCreFdrDt(data, moduleNo, rec)) {
        ChkTrace("CreateFeederData PrgNG1");
        return 0;
    }
    // Availability is read only after the set-up succeeded; totals are counted only after both.
    if (!PriFdrAvailDt(data, rec)) {
        ChkTrace("CreateFeederData PrgNG2");
        return 0;
    }
    PriCountup();
    ChkTrace("CreateFeederData PrgOK");
    return 1;
}

int CUnitCoreFeederData::CreatePairModuleSeqTbl(int32_t job, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int partner = 0;
    // The partner is looked up before clearing, so a failed lookup leaves the current records
    // untouched. This path reads no FEEDERAVAIL.
    if (!module || !module->GetProgFellowsLogical(&partner, rec)) return 0;
    PriForget();
    if (!PriCreFdrDt(job, partner, rec)) return 0;
    PriCountup();
    return 1;
}

// ---- FEEDERSETUP --------------------------------------------------------------------

int CUnitCoreFeederData::PriCreFdrDt(int32_t job, int moduleNo, ErrRec* rec)
{
    // Job 0 means no data: success with no records.
    if (job == 0) {
        ChkTrace("PriCreFdrDt PrgOK0");
        return 1;
    }
    const SectionRead s{.path = kSetupPath, .accessKind = SetupAccessKind(), .step = "PriCreFdrDt", .essential = 0};
    return ItemTableReader::ReadSection(*this, job, s, rec, [&](int32_t section, ErrRec* r) {
        int16_t count = 0;
        if (!PriCountFdrPolyDt(job, section, moduleNo, &count, r)) return 0;
        // A count of 0 succeeds without allocating, so Records() stays null.
        if (count <= 0) return 1;
        if (!PriAllocFdrPolyDt(count, r)) return 0;
        return PriFdrSetupData(job, section, moduleNo, r);
    });
}

int CUnitCoreFeederData::PriCountFdrPolyDt(int32_t job, int32_t section, int moduleNo, int16_t* count, ErrRec* rec)
{
    int16_t n = 0;
    const int walked = ItemTableReader::WalkRecords(
        *this, "PriCountFdrPolyDt", job, section, SetupAccessKind(), 0, Finding::NoCode, rec, [&](ErrRec* r) {
            int mine = 0;
            int32_t fid = 0, upid = -1, sub = 0;
            // A failing filter read stops the walk with a failure.
            if (!PriIsMyModuleFeeder(job, section, moduleNo, &mine, &fid, &upid, &sub, r))
                return ItemTableReader::kWalkFail;
            if (mine) CountUp(n);
            return ItemTableReader::kWalkOn;
        });
    // Findings left by the counting walk are cleared from rec; the walk's own answer is still
    // returned.
    ErrClear(rec);
    char text[64];
    std::snprintf(text, sizeof text, "FEEDERSETUP LineNum=%d", n);
    ChkTrace(text);
    *count = n;
    return walked;
}

int CUnitCoreFeederData::PriAllocFdrPolyDt(int16_t count, ErrRec* rec)
{
    FeederRec* records = nullptr;
    // This instance also uses the heap while the host-job instance exists; heap records never go
    // stale through the area's generation.
    if (HostJobInstanceExists() || m_hostJob) {
        m_heapRecords.assign(static_cast<size_t>(count), FeederRec{});
        records = m_heapRecords.data();
    } else if (m_pPrgArea) {
        records = static_cast<FeederRec*>(m_pPrgArea->Alloc(static_cast<uint32_t>(count) * sizeof(FeederRec)));
        // The area and its generation are noted so that Records() can tell when the area has been
        // emptied.
        m_pRecordArea = m_pPrgArea;
        m_recordGeneration = m_pPrgArea->GetGeneration();
    }
    if (!records) {
        ErrSet(rec, Finding::FeederNoMemory, 0);
        ChkTrace("PriAllocFdrPolyDt PrgNG1");
        return 0;
    }
    // Defaults are set on both paths, and the pointer and count are published only after that.
    for (int16_t i = 0; i < count; ++i) InitFeederPolyRec(&records[i]);
    m_pRecords = records;
    m_count = count;
    return 1;
}

int CUnitCoreFeederData::PriFdrSetupData(int32_t job, int32_t section, int moduleNo, ErrRec* rec)
{
    int16_t n = 0;
    return ItemTableReader::WalkRecords(
        *this, "PriFdrSetupData", job, section, SetupAccessKind(), 0, Finding::NoCode, rec, [&](ErrRec* r) {
            // The filter must match the counting walk, so that the n-th record of the module lands
            // in records[n]. Records beyond m_count are not read.
            if (n >= m_count) return ItemTableReader::kWalkEnd;
            int mine = 0;
            int32_t fid = 0, upid = -1, sub = 0;
            if (!PriIsMyModuleFeeder(job, section, moduleNo, &mine, &fid, &upid, &sub, r))
                return ItemTableReader::kWalkFail;
            if (!mine) return ItemTableReader::kWalkOn;
            FeederRec* records = Records();
            // Null here means the records were lost to an emptied area, or were never allocated.
            if (!records) {
                SetError("PriFdrSetupData", __LINE__, Finding::FeederBadParam, UNITERR_NULL_DATA, r);
                return ItemTableReader::kWalkFail;
            }
            // The item setters use m_curIndex to know which record they fill.
            m_curIndex = n;
            if (!PriSetFeederID(records[n], fid, upid, sub, r)) return ItemTableReader::kWalkFail;
            if (!PriSet1SetupData(job, section, records[n], r)) return ItemTableReader::kWalkFail;
            ++n;
            return n >= m_count ? ItemTableReader::kWalkEnd : ItemTableReader::kWalkOn;
        });
}

// Always answers 1. A failed or rejected read leaves *mine at 0, which only skips the record.
int CUnitCoreFeederData::PriIsMyModuleFeeder(int32_t job, int32_t section, int moduleNo, int* mine,
                                             int32_t* feederId, int32_t* unitPosId, int32_t* subSlot, ErrRec* rec)
{
    *mine = 0;
    ItemReadOptions o;
    o.readerName = "PriIsMyModuleFeeder";
    o.bufferSize = kDirectBuffer;
    o.accessKind = SetupAccessKind();
    ItemTableReader reader(*this, job, section, o);
    char value[kDirectBuffer];
    int found = 0;
    // 1. Slot available.
    if (!reader.ReadItem("SlotAvailable", value, &found, rec, 1, Finding::FeederNoSlotAvailable)) return 1;
    // A slot marked not available is never the module's.
    if (ItemTextToInt(value) == 0) return 1;
    // 2. The module of the position.
    if (!reader.ReadItem("FeederId", value, &found, rec, 1, Finding::FeederNoFeederId)) return 1;
    // The FeederId text is kept for PriSetFeederID's range reports; it is cleared when the
    // FeederId belongs to another module.
    CopyItemText(m_curFeederId, sizeof m_curFeederId, value);
    const int32_t fid = ItemTextToInt(value);
    // The module is the ten-thousands of the FeederId: 30215 belongs to module 3.
    if (fid / 10000 != moduleNo) {
        m_curFeederId[0] = '\0';
        return 1;
    }
    // 3. Position group: the hundreds of the position, or the item.
    const int32_t hundreds = (fid % 1000) / 100;
    int32_t upid = hundreds;
    if (hundreds < 0 || hundreds > 8) {
        // Not essential: a missing item reads as empty, which is 0, which is 9.
        if (!reader.ReadItem("UnitPosId", value, &found, rec)) return 1;
        upid = found ? ItemTextToInt(value) : 0;
        if (upid == 0) upid = 9;
    }
    // 4. Sub-slot.
    if (!reader.ReadItem("SubSlot", value, &found, rec)) return 1;
    // A missing sub-slot reads as 0.
    const int32_t sub = found ? ItemTextToInt(value) : 0;
    *feederId = fid;
    *unitPosId = upid;
    *subSlot = sub;
    // 5. A feeder name puts the position on the feeder unit list.
    if (!reader.ReadItem("FeederName", value, &found, rec)) return 1;
    // Without a FeederName item the record is not the module's, and its part number is not read.
    if (!found) return 1;
    if (!EmptyOrBlank(value)) PriSetFeederUnitInfo(fid, upid, sub, value);
    // 6. A part number makes it a record of the module.
    if (!reader.ReadItem("PartNumber", value, &found, rec)) return 1;
    // A position with a name but an empty or blank part number stays on the unit list, but gets no
    // record.
    if (EmptyOrBlank(value)) return 1;
    *mine = 1;
    return 1;
}

int CUnitCoreFeederData::PriSetFeederID(FeederRec& r, int32_t feederId, int32_t unitPosId, int32_t subSlot,
                                        ErrRec* rec)
{
    static constexpr const char* kFunc = "PriSetFeederID";
    // A FeederId of 0 fails the record and ends the walk.
    if (feederId == 0) {
        SetErrorText(kFunc, __LINE__, Finding::FeederBadParam, "Impossible Flow", rec);
        return 0;
    }
    // The position within the module: 30215 gives 215.
    const int32_t p = feederId % 1000;
    // The position and the sub-slot are judged each on its own, each range
    // error its own finding; the record keeps its defaults when the position
    // group is 10 or above and out of range, or when the sub-slot is.
    bool keepDefaults = false;
    if (!IgnoreRangeCheck) {
        struct HundredRange {
            int32_t lo, hi;
        };
        // The table is indexed by the hundreds group. For example, UnitPosID 4 with FeederId 30407
        // is out of range, since 407 is above 406.
        static constexpr HundredRange kRanges[] = {{1, 45},    {101, 310}, {101, 310}, {101, 310}, {401, 406},
                                                   {501, 506}, {601, 606}, {701, 710}, {801, 810}, {901, 948}};
        bool badPosition = false;
        if (unitPosId < 0) {
            badPosition = true;
        } else if (unitPosId < 10) {
            const int32_t h = p / 100;
            // Below 10, the UnitPosID must equal the hundreds group of the position.
            if (unitPosId != h || h < 0 || h > 9 || p < kRanges[h].lo || p > kRanges[h].hi) badPosition = true;
        } else {
            // From 10 up, the position must be at least 900. UnitPosID 10 allows up to 924, 11 and
            // 12 up to 940, 15 and 16 only 901, and any other 900 to 999. So 10 with position 930
            // is out of range, and the record keeps its defaults.
            int32_t lo = 901, hi = 999;
            if (unitPosId == 10) hi = 924;
            else if (unitPosId == 11 || unitPosId == 12) hi = 940;
            else if (unitPosId == 15 || unitPosId == 16) hi = 901;
            else lo = 900;
            if (p < 900 || p < lo || p > hi) badPosition = keepDefaults = true;
        }
        const char* args[] = {m_curFeederId};
        if (badPosition) ReportRangeError(kFunc, __LINE__, Finding::FeederSetupFeederId, 1, args, rec);
        // The sub-slot must be 0 to 6. A bad position and a bad sub-slot each report under the
        // same finding.
        if (subSlot < 0 || subSlot > 6) {
            keepDefaults = true;
            ReportRangeError(kFunc, __LINE__, Finding::FeederSetupFeederId, 1, args, rec);
        }
    }
    // The answer is 1 even after range errors; a rejected record keeps the defaults from
    // allocation.
    if (!keepDefaults) {
        r.FeederID = feederId;
        r.UnitPosID = unitPosId;
        r.SubSlot = subSlot;
    }
    return 1;
}

int CUnitCoreFeederData::PriSet1SetupData(int32_t job, int32_t section, FeederRec& r, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriSet1SetupData";
    o.bufferSize = kDirectBuffer;
    o.accessKind = SetupAccessKind();
    o.noSetterCode = Finding::FeederBadParam;
    o.readFailAnswer = 1;
    o.largeItemId = kRefListItem;
    o.largeBuffer = m_itemBuffer.get();
    o.largeBufferSize = kItemBufferSize;
    o.largeBufferUsed = &m_itemBufferUsed;
    // Each item found is dispatched to its row's setter for this record. Item kRefListItem goes
    // into the unit's large buffer, and m_itemBufferUsed tracks how much of it holds data.
    ItemTableReader reader(*this, job, section, o);
    const int answer = reader.ReadTable(SetupItems().Entries(), rec,
                                        [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r2) {
                                            return DispatchItemRow(*this, SetupItems(), e.id, &r, value, found, r2);
                                        });
    // Only ITEM_FAILED fails the record; every other answer counts as success.
    return answer == ITEM_FAILED ? 0 : 1;
}

// ---- Totals and the sequence count check ----------------------------------------------

void CUnitCoreFeederData::PriCountup()
{
    m_totalPlaceSeq = m_totalPartNum = m_totalAVLName = 0;
    const FeederRec* records = Records();
    DistinctNoCase parts;
    std::unordered_set<std::string> avlNames;
    for (int i = 0; records && i < m_count; ++i) {
        const FeederRec& r = records[i];
        // The SeqCounts are summed with a cap at 32767.
        CountUp(m_totalPlaceSeq, r.SeqCount);
        // Part numbers are compared without case, so "abc" and "ABC" count once. AVL names are
        // compared with case, and empty ones are skipped.
        if (parts.Add(r.PartNumber)) CountUp(m_totalPartNum);
        if (r.AVLName[0] != '\0' && avlNames.insert(r.AVLName).second) CountUp(m_totalAVLName);
    }
    ChkTraceInt("TotalPlaceSeq ", m_totalPlaceSeq);
    ChkTraceInt("TotalPartNum ", m_totalPartNum);
    ChkTraceInt("TotalAVLName ", m_totalAVLName);
    ChkTraceInt("NGPRejectUnit ", m_reject.Count);
}

namespace {

int16_t ModuleRevisionOf(int unitIndex)
{
    // The revision is 0 when the module unit is missing; the getter's errors go to a local record
    // and are dropped.
    int16_t revision = 0;
    ErrRec e;
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(unitIndex))
        module->GetProgModuleRevision(&revision, &e);
    return revision;
}

}  // namespace

int CUnitCoreFeederData::SeqLimit() const
{
    const int16_t revision = ModuleRevisionOf(m_eOwnJobArea);
    // Revisions 5 to 8 and 49 allow 6000. Otherwise the limit is 2000 unless the switch is set;
    // then revisions 2 to 4 allow 6500 and the rest 4000. For example, revision 3 with the switch
    // set gives 6500.
    if (IsModuleRev5to8or49(revision)) return 6000;
    if (!IgnoreZEP7316SeqDataCheck) return 2000;
    return IsModuleRev2to4(revision) ? 6500 : 4000;
}

int CUnitCoreFeederData::CheckTotalPlaceSeqCount(ErrRec* rec)
{
    int16_t machineType = 0;
    ErrRec e;
    // If the line unit is missing, the machine type stays 0 and no limit applies.
    if (CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(m_eOwnJobArea))
        line->GetProgMachineType(&machineType, &e);
    const int16_t revision = ModuleRevisionOf(m_eOwnJobArea);
    const int32_t total = m_totalPlaceSeq;
    Finding::Code code = Finding::NoCode;
    // Type 1 follows SeqLimit's limits, but a total over the switch-relaxed limit gives the second
    // finding.
    if (machineType == 1) {
        if (IsModuleRev5to8or49(revision)) {
            if (total > 6000) code = Finding::FeederPlaceCountOver;
        } else if (!IgnoreZEP7316SeqDataCheck) {
            if (total > 2000) code = Finding::FeederPlaceCountOver;
        } else if (total > (IsModuleRev2to4(revision) ? 6500 : 4000)) {
            code = Finding::FeederPlaceCountOver2;
        }
    } else if (machineType == 2) {
        // Type 2 uses >=. A total of exactly 4000 fails at revision 3, while type 1 with the
        // switch set accepts it at that revision.
        if (total >= 4000 && !IsModuleRev5to8or49(revision)) code = Finding::FeederPlaceCountOver;
    }
    if (!code) return 1;
    SetError("CheckTotalPlaceSeqCount", __LINE__, code, UNITERR_RANGE, rec);
    ReportErrorNGNoArg("CheckTotalPlaceSeqCount", rec);
    // Setting the code again after the report leaves it in rec for the caller.
    ErrSet(rec, code, 0);
    return 0;
}
