/*
 * Reads the BACKUPPIN lines of a job area into a fixed-capacity array of pin records and then puts
 * them into insert order. CreateBackupPinSeq first prepares: it clears the unit, sorts the
 * placement, glue and inspection sequences by id so the reference-list lookups can find them,
 * derives the pin kind and the capacity from the module and the panel, and allocates the records.
 * It then walks each pin line, keeps or drops it by class, reference list and paired ownership,
 * and fills and checks each kept record. AddInsertOrder must come after CreateBackupPinSeq,
 * because it matches order lines to the pins already read by their Id. CheckBackupPinSeq is a
 * separate check that only looks for any pin line.
 */
#include "CUnitCoreBackupPinSeq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceOrderTable.h"
#include "CUnitSpecialSpecInfo.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "MachineAnswers.h"
#include "NumericHelpers.h"
#include "Findings.h"

namespace {

using B = BackupPinSeqRec;
using Unit = CUnitCoreBackupPinSeq;
constexpr EmptyItem kMissing = EmptyItem::Missing;

// The kinds of sequences a local pin's reference list may name: how many the
// job area holds and whether one has an id. Their records are in id order
// while the pins are taken.
struct RefKind {
    const char* name;
    int16_t (*count)(int unitIndex);
    bool (*holds)(int unitIndex, int32_t id);
};
// The kinds are tried in this order. Each count falls back to 0 when its unit does not exist or
// the total cannot be read; the local ErrRec keeps such a failure from reaching the caller. A
// count of 0 makes the kind unusable for local pins.
const RefKind kRefKinds[] = {
    {"placement",
     [](int u) -> int16_t {
         int16_t n = 0;
         CUnitCoreFeederData* feeders = CUnitCoreFeederData::Existing(u);
         ErrRec e;
         return feeders && feeders->GetProgTotalPlaceSeq(&n, &e) ? n : 0;
     },
     [](int u, int32_t id) {
         const CUnitCorePlaceOrderTable* t = CUnitCorePlaceOrderTable::Existing(u);
         return t && t->SrchSeqIDIdx(id, nullptr) == 1;
     }},
    {"glue",
     [](int u) -> int16_t {
         int16_t n = 0;
         const CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::Existing(u);
         return glue && glue->GetProgTotalGlueSeq(&n) ? n : 0;
     },
     [](int u, int32_t id) {
         const CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::Existing(u);
         return glue && glue->SrchSeqIDIdx(id, nullptr) == 1;
     }},
    {"inspection",
     [](int u) -> int16_t {
         int16_t n = 0;
         const CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::Existing(u);
         return isp && isp->GetProgTotalInspectionSeq(&n) ? n : 0;
     },
     [](int u, int32_t id) {
         const CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::Existing(u);
         return isp && isp->SrchSeqIDIdx(id, nullptr, nullptr) == 1;
     }},
};

}  // namespace

// ---- Items of a pin line ------------------------------------------------------------------

const ItemTable<B, Unit>& CUnitCoreBackupPinSeq::Items()
{
    // Rows 4 and 5 use PriSetPinPos, which tells X from Y by row id 4, so these ids must stay as
    // they are. Ref is limited to 29 characters and Class to 0 or 1.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQSC", .setter = "PriSetRef", .field = ItemText<&B::Ref>(), .empty = kMissing,
         .gate = ItemLength(0, 29), .code = Finding::SeqPinRef},
        {.id = 2, .name = "Id", .setter = "PriSetId", .field = &B::Id, .empty = kMissing,
         .gate = ItemRange(0, 2147483647.0), .code = Finding::SeqPinSequenceId},
        {.id = 3, .name = "Class", .setter = "PriSetLevel", .field = &B::Level, .empty = kMissing,
         .gate = ItemRange(0, 1), .code = Finding::SeqPinClass},
        {.id = 4, .name = "GSQX", .setter = "PriSetPinPosX", .field = &B::PosX, .empty = kMissing,
         .code = Finding::SeqPinPosX, .own = &Unit::PriSetPinPos},
        {.id = 5, .name = "GSQY", .setter = "PriSetPinPosY", .field = &B::PosY, .empty = kMissing,
         .code = Finding::SeqPinPosY, .own = &Unit::PriSetPinPos},
    };
    // Built once on first use; findings that have no code of their own fall back to
    // SeqPinBadParam, and their parameters come from PriItemParams.
    static const ItemTable<B, Unit> kTable{"BACKUPPIN", kRows, Finding::SeqPinBadParam, &Unit::PriItemParams};
    return kTable;
}

void CUnitCoreBackupPinSeq::PriItemParams(const Row& row, BackupPinSeqRec& r, ItemFinding, const char* value,
                                          ItemParams& out, ErrRec*)
{
    // A finding names the pin by its Ref first, except on the Ref row itself, where only the value
    // is given.
    if (row.id != 1) out.Add(r.Ref);
    out.Add(value);
}

// Position on the panel: 0 up to the ideal panel size when that is not 0; an
// out-of-range value is still stored.
int CUnitCoreBackupPinSeq::PriSetPinPos(BackupPinSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // An empty item is reported as Missing and nothing is stored.
    if (!*value) return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double size = 0;
    const bool x = row.id == 4;
    // A missing board or an unreadable panel size gives ITEM_FAILED, which makes Pri1SeqRecordSet
    // fail and so ends the walk.
    if (!board || !(x ? board->GetProgIdealPanelSizeX(&size, rec) : board->GetProgIdealPanelSizeY(&size, rec))) {
        ChkTrace(x ? "PriSetPinPosX Err" : "PriSetPinPosY Err");
        return ITEM_FAILED;
    }
    const double v = ItemTextToDouble(value);
    // Example: with a panel size of 250 and the value "260", 260 is stored and then reported as
    // out of range.
    StoreItemNumber(row, r, v);
    // A panel size of 0 skips the bound check.
    if (size == 0) return ITEM_GO_ON;
    int result = RANGE_OK;
    CheckRangeDouble(v, 0, size, 0, &result);
    if (result != RANGE_OK) return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    return ITEM_GO_ON;
}

// ---- Unit ----------------------------------------------------------------------------------

int CUnitCoreBackupPinSeq::Init()
{
    GetPrgArea();
    return 1;
}

int CUnitCoreBackupPinSeq::ClearInsideData(int16_t)
{
    // After this Count, LocalCount and Capacity all read 0, both through the reset fields and
    // because Data() is null.
    m_records.Forget();
    m_capacity = m_count = m_localCount = 0;
    return 1;
}

void CUnitCoreBackupPinSeq::SetRecordsForTest(const std::vector<BackupPinSeqRec>& pins)
{
    ClearInsideData();
    // An empty vector or a failed allocation leaves the unit empty. Each record is initialised
    // before it is overwritten, and the local count stays 0.
    if (pins.empty() || !m_records.Take(GetPrgArea(), static_cast<int>(pins.size()), &InitBackupPinSeqRec)) return;
    for (size_t i = 0; i < pins.size(); ++i) *m_records.At(static_cast<int>(i)) = pins[i];
    m_capacity = m_count = static_cast<int16_t>(pins.size());
}

int CUnitCoreBackupPinSeq::GetProgBackupPinSeqCnt(int16_t* out, ErrRec*)
{
    if (!out) {
        // A null out pointer is a system error and gives 0.
        ReportSystemError(0xEB0001, Finding::SeqPinBadParam, m_className, "GetProgBackupPinSeqCnt", SYSERR_EXCEPTION,
                          __LINE__);
        return 0;
    }
    *out = Count();
    return 1;
}

int CUnitCoreBackupPinSeq::CreateBackupPinSeq(int16_t traceId, int32_t data, ErrRec* rec)
{
    const int prepared = PriPreCreateBackupPinSeq(rec);
    // PriCreateBackupPinSeq runs only when preparation succeeded.
    const int taken = prepared && PriCreateBackupPinSeq(data, rec);
    // The glue and inspection records go back into insert order.
    if (CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::Existing(m_eOwnJobArea)) glue->SortByInsertOrder(m_traceHandle);
    if (CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::Existing(m_eOwnJobArea))
        isp->SortByInsertOrder(m_traceHandle);
    // The glue and inspection sequences are sorted back even when reading failed, because
    // preparation may already have sorted them by id. NG1 marks a failed preparation and NG2 a
    // failed reading.
    if (!taken) {
        ChkTraceReturn(m_traceHandle, traceId, prepared ? "CreateBackupPinSeq PrgNG2" : "CreateBackupPinSeq PrgNG1");
        return 0;
    }
    ChkTraceReturn(m_traceHandle, traceId, "CreateBackupPinSeq PrgOK");
    return 1;
}

// ---- Preparation ------------------------------------------------------------------------------

int CUnitCoreBackupPinSeq::PriPreCreateBackupPinSeq(ErrRec* rec)
{
    // Clearing first means pins from an earlier reading never carry over, even when preparation
    // fails.
    ClearInsideData();
    // This sorting must come before any pin line is read, because the holds lookups in kRefKinds
    // search by sequence id. CreateBackupPinSeq puts only glue and inspection back into insert
    // order afterwards.
    if (CUnitCorePlaceOrderTable* table = CUnitCorePlaceOrderTable::GetInstance(m_eOwnJobArea))
        table->SortBySeqId(m_traceHandle);
    if (CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea)) glue->SortBySeqId(m_traceHandle);
    if (CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea))
        isp->SortBySeqId(m_traceHandle);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    uint32_t kind = 0;
    int16_t type = 0, revision = 0;
    if (!module || !module->GetProgModuleKind(&kind, rec)) return ChkTrace("PriPreCreateBackupPinSeq ERR0"), 0;
    if (!module->GetProgModuleType(&type, rec)) return ChkTrace("PriPreCreateBackupPinSeq ERR1"), 0;
    if (!module->GetProgModuleRevision(&revision, rec)) return ChkTrace("PriPreCreateBackupPinSeq ERR3"), 0;
    // A negative pin kind means the kind, type and revision of the module have no pin kind; this
    // is reported as SeqPinBadParam.
    const int pinKind = BackupPinKind(kind, type, revision);
    if (pinKind < 0) {
        ErrSet(rec, Finding::SeqPinBadParam, 0);
        TraceClassLine(__LINE__, false);
        return 0;
    }
    // For kinds 1 and 2 with type 2, a conveyor type that cannot be read stops preparation.
    if ((kind == 1 || kind == 2) && type == 2) {
        int16_t conveyor = 0;
        if (!module->GetProgConveyorType(&conveyor, rec)) return ChkTrace("PriPreCreateBackupPinSeq ERR2"), 0;
    }
    // The pin kind is stored only after every module value above has been read.
    m_pinKind = pinKind;
    // Panel class from the width across the conveyor.
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double W = 0, H = 0;
    int16_t rotation = 0;
    if (!board || !board->GetProgIdealPanelSizeX(&W, rec) || !board->GetProgIdealPanelSizeY(&H, rec) ||
        !module->GetProgPnlRotation(&rotation, rec))
        return ChkTrace("PriGetRelatedDataToPnlRotation ERR"), 0;
    int32_t conveyorId = 0;
    GetConveyorId(0, &conveyorId, rec);
    // Example: with W 330, H 250 and rotation 1 or 3 the width across is 330; with any other
    // rotation it is 250.
    const double across = rotation == 1 || rotation == 3 ? W : H;
    const int panelClass = BackupPinPanelClass(across, revision, CUnitSpecialSpecInfo::GetInstance()->Get(6));
    const int capacity = BackupPinCapacity(kind, panelClass);
    // A capacity of 0 or less and a failed allocation are both reported as SeqPinNoMemory.
    if (capacity <= 0 || !m_records.Take(GetPrgArea(), capacity, &InitBackupPinSeqRec)) {
        ErrSet(rec, Finding::SeqPinNoMemory, 0);
        ChkTraceF("PriPreCreateBackupPinSeq %d", __LINE__);
        return 0;
    }
    m_capacity = static_cast<int16_t>(capacity);
    return 1;
}

// ---- Pin selection ------------------------------------------------------------------------------

int CUnitCoreBackupPinSeq::PriCreateBackupPinSeq(int32_t data, ErrRec* rec)
{
    // Without job data nothing is read and the reading succeeds with no pins, since preparation
    // has already cleared the counts.
    if (data == 0) return 1;
    const SectionRead s{.path = "BACKUPPIN", .accessKind = JOBIF_ACCESS_RECORDS, .step = "PriCreateBackupPinSeq",
                        .missing = MissingSection::Empty};
    // Resetting the setting makes PriStartSelection run again on the first pin line of this
    // reading. A missing section counts as an empty one.
    m_setting = Setting{};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        return PriCreateBackupPinSeq2(data, section, e);
    });
}

// Reads the module values that every pin of one reading shares. A missing module, an unreadable
// paired-production value or a pin kind with no profile fails the whole walk.
int CUnitCoreBackupPinSeq::PriStartSelection(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int32_t paired = 0;
    if (!module || !module->GetProgPairedModuleProduction(&paired, rec)) {
        ChkTrace("!!!!CrBPinSeq2:GetPrgPaired");
        return 0;
    }
    int shift = 0;
    GetEnginePairShiftPos(m_eOwnJobArea, &shift);
    Setting& s = m_setting;
    s.profile = BackupPinProfile(m_pinKind);
    if (!s.profile) {
        ErrSet(rec, Finding::SeqPinBadParam, 0);
        return 0;
    }
    // Paired production takes part in ownership only when the profile asks for paired selection;
    // otherwise every global pin is taken.
    s.paired = s.profile->pairedSelection ? paired : 0;
    s.side = BackupPinPairSide(*s.profile, shift);
    s.onlyGlobal = 0;
    ErrRec e;
    // Uses its own ErrRec, so a value that cannot be read leaves onlyGlobal at 0 and reports
    // nothing.
    module->GetProgK7OnlyGlobalBackupPin(&s.onlyGlobal, &e);
    s.started = true;
    return 1;
}

// Walks the pin lines of one section. Each line is skipped, taken into the next free record, or
// ends the walk; n counts the records filled and local counts the local ones among them.
int CUnitCoreBackupPinSeq::PriCreateBackupPinSeq2(int32_t data, int32_t section, ErrRec* rec)
{
    int16_t n = 0, local = 0;
    bool full = false, failed = false;
    const int walked = ItemTableReader::WalkRecords(
        *this, "PriCreateBackupPinSeq2", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, rec, [&](ErrRec* e) {
            // Selection starts lazily on the first line, so a section with no lines never reads
            // the module.
            if (!m_setting.started && !PriStartSelection(e)) return failed = true, ItemTableReader::kWalkFail;
            int32_t cls = 0;
            // cls stays 0 when the Class item is missing or cannot be read, so such a line is
            // handled as a global pin.
            PriWhichClass(data, section, &cls, e);
            // Any class other than 0 or 1 skips the line without a finding.
            if (cls != 0 && cls != 1) return ItemTableReader::kWalkOn;
            bool isLocal = cls == 1;
            const int kind = m_pinKind;
            // With only-global set and pin kind 1, 5, 6 or 8, a local pin whose reference list is
            // empty is handled as a global one.
            if (isLocal && m_setting.onlyGlobal == 1 && (kind == 1 || kind == 5 || kind == 6 || kind == 8) &&
                PriIsRefListEmpty(data, section))
                isLocal = false;
            int taken = 1;
            if (!isLocal) {
                // Outside paired production taken stays 1, so every global pin is kept.
                if (m_setting.paired && !PriIsMyModulePos(data, section, &taken, e))
                    return failed = true, ItemTableReader::kWalkFail;
            } else {
                bool any = false;
                // When the job area holds no placement, glue or inspection sequence, a local pin
                // can never be taken, so it is skipped before its list is read.
                for (const RefKind& k : kRefKinds) any = any || k.count(m_eOwnJobArea) > 0;
                if (!any) {
                    ChkTrace("PriCreateBackupPinSeq2 NoSeq");
                    return ItemTableReader::kWalkOn;
                }
                // taken stays 0 when the list is missing or cannot be read, so the pin is dropped.
                PriSetRefList(data, section, &taken, e);
            }
            if (!taken) return ItemTableReader::kWalkOn;
            // Example: with a capacity of 20, the 21st pin that would be taken reports
            // SeqPinUsableCount with "20" and ends the walk.
            if (n >= m_capacity) {
                ErrSet(e, Finding::SeqPinUsableCount, 0);
                char cap[16];
                std::snprintf(cap, sizeof cap, "%d", m_capacity);
                const char* args[] = {cap};
                ReportErrorNGLine("PriCreateBackupPinSeq2", __LINE__, 1, args, e);
                full = true;
                return ItemTableReader::kWalkEnd;
            }
            BackupPinSeqRec& r = *m_records.At(n);
            // A record that cannot be filled or checked fails the whole walk. n is the index of
            // the record being filled.
            if (!Pri1SeqRecordSet(data, section, r, e) || !PriFillPinCheckRef(n, e))
                return failed = true, ItemTableReader::kWalkFail;
            ++n;
            if (isLocal) ++local;
            return ItemTableReader::kWalkOn;
        });
    // A failure of the walk itself and a failure inside a callback both give 0.
    if (!walked || failed) return 0;
    if (full) {
        // A capacity overflow keeps no pins.
        m_count = m_localCount = 0;
        return 1;
    }
    ChkTrace("===== BackupPinSeq Number =====");
    ChkTraceF("Total BackupPinSeq Number=%d", n);
    ChkTraceF("Global BackupPinSeq Number=%d", n - local);
    ChkTraceF("Local BackupPinSeq Number=%d", local);
    ChkTrace("===============================");
    // The counts are published only here, so Count() reads 0 for the whole walk; the result is
    // that of the interval check.
    m_count = n;
    m_localCount = local;
    return PriCheckPinInterval(rec);
}

// Gives 0 only when the item cannot be read; a missing Class is reported as SeqPinNoLevel but
// still gives 1 with cls 0.
int CUnitCoreBackupPinSeq::PriWhichClass(int32_t data, int32_t section, int32_t* cls, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriWhichClass";
    o.bufferSize = 16;
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    char value[16] = {};
    int found = 0;
    *cls = 0;
    if (!reader.ReadItem("Class", value, &found, rec)) return 0;
    if (!found) {
        ErrSet(rec, Finding::SeqPinNoLevel, 0);
        ReportErrorNGNoArgLine("PriWhichClass", __LINE__, rec);
        return 1;
    }
    *cls = ItemTextToInt(value);
    return 1;
}

// Gives 1 when the list is empty, missing or cannot be read; its own ErrRec keeps read errors from
// being reported.
int CUnitCoreBackupPinSeq::PriIsRefListEmpty(int32_t data, int32_t section)
{
    ItemReadOptions o;
    o.readerName = "PriIsRefListEmpty";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    std::string list(kRefListSize, '\0');
    int found = 0;
    ErrRec e;
    if (!reader.ReadItemInto("Reflist", list.data(), kRefListSize, &found, &e)) return 1;
    return list[0] == '\0' ? 1 : 0;
}

// A local pin is taken when one id of its reference list is a sequence of any
// kind the job area holds.
int CUnitCoreBackupPinSeq::PriSetRefList(int32_t data, int32_t section, int* taken, ErrRec* rec)
{
    *taken = 0;
    ItemReadOptions o;
    o.readerName = "PriSetRefList";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    std::string list(kRefListSize, '\0');
    int found = 0;
    // A missing or unreadable list gives 1 with taken 0.
    if (!reader.ReadItemInto("Reflist", list.data(), kRefListSize, &found, rec) || !found) return 1;
    return PriRefListTakes(list.c_str(), taken, rec);
}

int CUnitCoreBackupPinSeq::PriRefListTakes(const char* text, int* taken, ErrRec* rec)
{
    *taken = 0;
    const std::string list(text ? text : "");
    size_t start = 0;
    // Using <= lets the text after the last tab, or the whole text when it has no tab, be read as
    // the last entry; start then moves past the end and the loop stops.
    while (start <= list.size()) {
        size_t end = list.find('\t', start);
        if (end == std::string::npos) end = list.size();
        const std::string id = list.substr(start, end - start);
        const int32_t seqId = ItemTextToInt(id.c_str());
        // The first bad entry stops the scan with taken 0, even when a later id would match.
        if (id.size() > 10 || seqId < 0) {
            ErrSet(rec, Finding::SeqPinRefList, 0);
            const char* args[] = {id.c_str()};
            ReportRangeError("PriSetRefList", __LINE__, Finding::SeqPinRefList, 1, args, rec);
            return 1;
        }
        for (const RefKind& k : kRefKinds) {
            // The first kind that holds the id takes the pin. Example: for "5\t9" with only glue
            // id 9 held, 5 matches nothing and 9 is then found by the glue kind.
            if (k.count(m_eOwnJobArea) > 0 && k.holds(m_eOwnJobArea, seqId)) {
                *taken = 1;
                return 1;
            }
        }
        start = end + 1;
    }
    return 1;
}

// A global pin in paired production belongs to the module of its half of the panel.
int CUnitCoreBackupPinSeq::PriIsMyModulePos(int32_t data, int32_t section, int* mine, ErrRec* rec)
{
    *mine = 0;
    ItemReadOptions o;
    o.readerName = "PriIsMyModulePos";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    char vx[32] = {}, vy[32] = {};
    int found = 0;
    // The read results are not checked; a missing coordinate leaves its buffer empty.
    reader.ReadItem("GSQX", vx, &found, rec);
    reader.ReadItem("GSQY", vy, &found, rec);
    double x = ItemTextToDouble(vx);
    const double y = ItemTextToDouble(vy);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    double W = 0, H = 0, offset = 0;
    int16_t rotation = 0;
    if (!board || !module || !board->GetProgIdealPanelSizeX(&W, rec) || !board->GetProgIdealPanelSizeY(&H, rec) ||
        !module->GetProgPnlRotation(&rotation, rec) || !module->GetProgPanelStopPosOffsetForPair(&offset, rec))
        return ChkTrace("PriIsValidXPosForGlobalPair ERR"), 0;
    // With a panel size of 0 the call succeeds with mine 0, so the pin is dropped.
    if (W == 0 || H == 0) return 1;
    // Odd job areas mirror X across the panel. Example: W 330 and x 100 give 230.
    if (m_eOwnJobArea % 2 == 1) x = W - x;
    PinMachinePos m{};
    // A position that cannot be turned into machine coordinates is reported and fails the walk.
    if (!BackupPinMachinePos(rotation, x, y, W, H, &m)) {
        SetErrorText("PriIsValidXPosForGlobalPair", __LINE__, Finding::SeqPinBadParam, "impossible value", rec);
        return 0;
    }
    *mine = BackupPinIsMine(m_setting.side, m.mx, m.L, offset) ? 1 : 0;
    return 1;
}

// Only ITEM_FAILED counts as a failure; a range or missing finding is reported, and the record is
// still kept with what was stored.
int CUnitCoreBackupPinSeq::Pri1SeqRecordSet(int32_t data, int32_t section, BackupPinSeqRec& r, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "Pri1SeqRecordSet";
    o.bufferSize = 32;
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    const int answer = reader.ReadTable(Items().Entries(), rec,
                                        [&](const ItemTableEntry& entry, const char* v, int f, ErrRec* e) {
                                            return DispatchItemRow(*this, Items(), entry.id, &r, v, f, e);
                                        });
    return answer == ITEM_FAILED ? 0 : 1;
}

// ---- Insert orders ------------------------------------------------------------------------------

int CUnitCoreBackupPinSeq::AddInsertOrder(int16_t traceId, int32_t data, ErrRec* rec)
{
    // With no pins the section is not read at all, so a missing order section is not reported.
    if (Count() == 0) return 1;
    // The section is essential here: its absence is reported as SeqNoPinOrderSection.
    const SectionRead s{.path = "BACKUPPIN", .accessKind = JOBIF_ACCESS_RECORDS, .step = "PriAddInsertOrder",
                        .essential = 1, .missingCode = Finding::SeqNoPinOrderSection};
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        return PriAddInsertOrder2(data, section, e);
    });
    // Insert orders are checked and sorted whatever the reading answered.
    PriPostAddInsertOrder(rec);
    ChkTraceReturn(m_traceHandle, traceId, "AddInsertOrder PrgOK");
    return answer;
}

// Matches each order line to a pin by its Id and stores that line's InsertOrder1 in the pin.
int CUnitCoreBackupPinSeq::PriAddInsertOrder2(int32_t data, int32_t section, ErrRec* rec)
{
    int used = 0;
    ItemReadOptions o;
    o.readerName = "PriAddInsertOrder2";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    // One reader serves every line of the walk.
    ItemTableReader reader(*this, data, section, o);
    ItemTableReader::WalkRecords(*this, "PriAddInsertOrder2", data, section, JOBIF_ACCESS_RECORDS, 1,
                                 Finding::SeqPinOrderEmpty, rec, [&](ErrRec* e) {
        // Stops once as many lines have matched as there are pins.
        if (used >= m_count) return ItemTableReader::kWalkEnd;
        char id[16] = {};
        int found = 0;
        // A line whose Id cannot be read is skipped without a finding.
        if (!reader.ReadItemInto("Id", id, sizeof id, &found, e)) return ItemTableReader::kWalkOn;
        if (!found) {
            const char* args[] = {""};
            ReportNotExistData("PriOrderDataId", __LINE__, Finding::SeqPinOrderSequenceId, 1, args, e);
            return ItemTableReader::kWalkOn;
        }
        // The order goes to the pin its line names.
        const int32_t pinId = ItemTextToInt(id);
        // The search takes the first pin with that Id. A line naming no pin is ignored and does
        // not count; a line naming a pin already ordered sets it again and counts once more.
        for (int k = 0; k < m_count; ++k) {
            BackupPinSeqRec& pin = *m_records.At(k);
            if (pin.Id != pinId) continue;
            char value[32] = {};
            // A missing InsertOrder1 leaves value empty, which PriSetInsertOrder reports.
            reader.ReadItemInto("InsertOrder1", value, sizeof value, &found, e);
            PriSetInsertOrder(pin, value, e);
            ++used;
            break;
        }
        return ItemTableReader::kWalkOn;
    });
    ChkTraceF("BackupPinSeq LineNum=%d", used);
    return 1;
}

int CUnitCoreBackupPinSeq::PriSetInsertOrder(BackupPinSeqRec& r, const char* value, ErrRec* rec)
{
    // An empty value is reported and the pin keeps its order.
    if (!*value) {
        const char* args[] = {value};
        return ReportNotExistData("PriSetInsertOrder", __LINE__, Finding::SeqPinInsertOrder, 1, args, rec);
    }
    const int32_t v = ItemTextToInt(value);
    // A negative order is reported with the pin's Ref, and the pin keeps its previous order, -1 if
    // none was given before.
    if (v < 0) {
        const char* args[] = {r.Ref, value};
        return ReportRangeError("PriSetInsertOrder", __LINE__, Finding::SeqPinInsertOrder, 2, args, rec);
    }
    r.InsertOrder = v;
    return 1;
}

void CUnitCoreBackupPinSeq::PriPostAddInsertOrder(ErrRec* rec)
{
    bool missing = false;
    // Every pin still at -1 is reported with its Ref, so all missing orders show up in one pass.
    for (int k = 0; k < m_count; ++k) {
        const BackupPinSeqRec& pin = *m_records.At(k);
        if (pin.InsertOrder >= 0) continue;
        missing = true;
        char order[16];
        std::snprintf(order, sizeof order, "%d", static_cast<int>(pin.InsertOrder));
        const char* args[] = {pin.Ref, order};
        ReportRangeError("PriPostAddInsertOrder", __LINE__, Finding::SeqPinInsertOrder, 2, args, rec);
    }
    // With any order missing, the pins stay in the order they were read.
    if (missing) return;
    BackupPinSeqRec* pins = m_records.Data();
    // Example: orders 3, 1, 2 become 1, 2, 3. std::sort is not stable, so pins with equal orders
    // may end up in either order.
    std::sort(pins, pins + m_count,
              [](const BackupPinSeqRec& a, const BackupPinSeqRec& b) { return a.InsertOrder < b.InsertOrder; });
}

// ---- Automatic pins off -------------------------------------------------------------------------

int CUnitCoreBackupPinSeq::CheckBackupPinSeq(int16_t traceId, int32_t data, ErrRec* rec)
{
    // Without job data there is nothing to warn about.
    if (data == 0) return 1;
    const SectionRead s{.path = "BACKUPPIN", .accessKind = JOBIF_ACCESS_RECORDS, .step = "CheckBackupPinSeq",
                        .missing = MissingSection::Empty};
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        // A first record means the section holds at least one pin line, which is reported as
        // SeqPinsWithoutAutoBackupPin. No record clears the error, and any other failure of the
        // move is handled as a move error.
        if (JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, e, JOBIF_ACCESS_RECORDS)) {
            ErrSet(e, Finding::SeqPinsWithoutAutoBackupPin, 0);
            ReportErrorNGNoArgLine("CheckBackupPinSeq", __LINE__, e);
        } else if (JobIfStatus(e) == JOBST_NO_RECORD) {
            ErrClear(e);
        } else {
            HandleMoveRecordError("CheckBackupPinSeq", __LINE__, e);
        }
        return 1;
    });
    ChkTraceReturn(m_traceHandle, traceId, "CheckBackupPinSeq PrgOK");
    return answer;
}
