// FEEDERAVAIL: the availability data of each feeder by its name, and the
// special units recognised from the feeder names and availability data.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitCoreFeederData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "Findings.h"

namespace {

// Section read by PriFdrAvailDt, with one record per feeder name.
constexpr const char* kAvailPath = "MACHINECONFIG.FEEDERAVAIL";
// Size of each value buffer used when matching names and when reading the availability items into
// a feeder record.
constexpr uint32_t kAvailBuffer = 40;
// Smaller buffer for the recognition code and style items read for each feeder unit.
constexpr uint32_t kRecogBuffer = 25;
// Highest slot position, taken as FeederID modulo 1000, at which name-based special units are
// recognised: FeederID 2045 gives 45 and qualifies, while 1070 gives 70 and does not.
constexpr int32_t kLastSlotPosition = 67;

// Compared with the rest of a name after its three-character head; the index of the match becomes
// the reject conveyor type, 0 to 3.
constexpr const char* kConveyorNames[] = {"JW-Conveyor-S", "EW-Conveyor-M", "TW-Conveyor-L", "CW-Conveyor-L1.5"};

// Case-insensitive prefix test; an empty head matches any text.
bool BeginsWith(const char* text, const char* head) { return strncasecmp(text, head, std::strlen(head)) == 0; }

std::string CountText(int32_t n) { return std::to_string(n); }

}  // namespace

// Reads the FEEDERAVAIL section in three steps: it fills each feeder record from its availability
// data, recognises the special units of the feeder unit list, then prunes the belt stick units. It
// returns 1 on success and passes back any other answer of the section reader unchanged.
int CUnitCoreFeederData::PriFdrAvailDt(int32_t data, ErrRec* rec)
{
    // A data value of 0 skips the whole read and counts as success.
    if (data == 0) return 1;
    // The section is marked essential, with FeederAvailAbsent as its code when it is missing.
    const SectionRead s{.path = kAvailPath, .accessKind = JOBIF_ACCESS_RECORDS, .step = "PriFdrAvailDt", .essential = 1,
                        .missingCode = Finding::FeederAvailAbsent};
    SectionOutcome outcome = SectionOutcome::NotOpened;
    const int answer = ItemTableReader::ReadSection(
        *this, data, s, rec,
        [&](int32_t section, ErrRec* r) {
            // Unit recognition runs only after the record pass succeeded, so it never follows a
            // failed table read.
            if (!PriFdrAvailDt2(data, section, r)) return 0;
            return PriFdrAvailDt3(data, section, r);
        },
        &outcome);
    // The belt stick correction and the success trace happen only on a full read.
    if (answer != 1) return answer;
    // Runs after the recognition pass so the belt stick units it recorded are checked against the
    // feeder records.
    PriCorrectBeltStickInfo();
    ChkTrace("PriFdrAvailDt PrgOK");
    return 1;
}

// Moves to the first FEEDERAVAIL record of the name; 1 there, 0 at the end
// (traced) or after a reported failed move.
int CUnitCoreFeederData::PriFindAvailRecord(int32_t data, int32_t section, const char* name,
                                            const char* noDataTrace, ErrRec* rec)
{
    // An empty section is not an error here: the status is cleared and the name simply has no
    // availability data.
    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, rec, JOBIF_ACCESS_RECORDS)) {
        ErrClear(rec);
        ChkTrace(noDataTrace);
        return 0;
    }
    ItemReadOptions o;
    o.readerName = "PriIsSameFeederName";
    o.bufferSize = kAvailBuffer;
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    // Scans from the first record onwards. The first record whose FeederName equals the name,
    // ignoring case, is used, so later duplicates are never read.
    for (;;) {
        char value[kAvailBuffer];
        int found = 0;
        // A failed or absent FeederName read does not end the scan; that record is passed over.
        if (reader.ReadItem("FeederName", value, &found, rec, 1, Finding::FeederAvailableName) && found &&
            strcasecmp(value, name) == 0)
            return 1;
        if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, rec, JOBIF_ACCESS_RECORDS)) {
            // Running past the last record is the normal not-found end. Any other move failure is
            // reported before 0 is returned.
            if (JobIfStatus(rec) == JOBIF_ST_NO_NEXT) {
                ErrClear(rec);
                ChkTrace(noDataTrace);
            } else {
                HandleMoveRecordError("PriFindAvailRecord", __LINE__, rec);
            }
            return 0;
        }
    }
}

// Copies the availability items into each feeder record whose name has a FEEDERAVAIL record. It
// returns 0 only when a table read fails; names without data are passed over.
int CUnitCoreFeederData::PriFdrAvailDt2(int32_t data, int32_t section, ErrRec* rec)
{
    // An empty section is reported as FeederAvailableEmpty through the no-data handler but still
    // returns 1, so the caller goes on to recognition.
    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, rec, JOBIF_ACCESS_RECORDS)) {
        HandleMoveRecordNoData(1, "PriFdrAvailDt2", __LINE__, Finding::FeederAvailableEmpty, 0, nullptr, rec);
        return 1;
    }
    // A null record array or a count of 0 leaves nothing to do.
    FeederRec* records = Records();
    for (int i = 0; records && i < m_count; ++i) {
        FeederRec& r = records[i];
        // Records without a name have nothing to match and are left as they are.
        if (!r.FeederName[0]) continue;
        // Each lookup restarts at the first record, so the cost grows with the number of records
        // times the number of feeder records.
        if (!PriFindAvailRecord(data, section, r.FeederName, "NoData:PriFdrAvailDt2", rec)) continue;
        ItemReadOptions o;
        o.readerName = "PriSetFdrAvailDt";
        o.bufferSize = kAvailBuffer;
        o.accessKind = JOBIF_ACCESS_RECORDS;
        o.noSetterCode = Finding::FeederBadParam;
        // Each row of the availability table is read from the current record and dispatched by its
        // id into r. A row with no setter is reported as FeederBadParam.
        ItemTableReader reader(*this, data, section, o);
        const int answer = reader.ReadTable(AvailItems().Entries(), rec,
                                            [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r2) {
                                                return DispatchItemRow(*this, AvailItems(), e.id, &r, value, found, r2);
                                            });
        // The first failed table read ends the pass; later records keep their earlier values.
        if (answer == ITEM_FAILED) return 0;
    }
    return 1;
}

// Reads the recognition code and style of each feeder unit and records the special units they
// denote. It returns 1 in every case, including when it stops early.
int CUnitCoreFeederData::PriFdrAvailDt3(int32_t data, int32_t section, ErrRec* rec)
{
    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, rec, JOBIF_ACCESS_RECORDS)) {
        HandleMoveRecordNoData(1, "PriFdrAvailDt3", __LINE__, Finding::FeederAvailableEmpty, 0, nullptr, rec);
        return 1;
    }
    // Special units other than the LCR check unit are recorded only when no host job instance
    // exists.
    const bool record = !HostJobInstanceExists();
    // Value copy of the unit list taken before the loop; the loop walks this copy.
    const FeederUnitList units = m_feederUnits;
    for (int32_t k = 0; k < units.Count; ++k) {
        const FeederUnitList::Entry& unit = units.Units[k];
        if (!unit.FeederName[0]) continue;
        if (!PriFindAvailRecord(data, section, unit.FeederName, "NoData:PriFdrAvailDt3", rec)) continue;
        ItemReadOptions o;
        o.readerName = "PriFdrAvailDt3";
        o.bufferSize = kRecogBuffer;
        o.accessKind = JOBIF_ACCESS_RECORDS;
        ItemTableReader reader(*this, data, section, o);
        char recog[kRecogBuffer], style[kRecogBuffer];
        int found = 0;
        // A failed read of either item ends the whole pass with 1, so the units after it are not
        // examined.
        if (!reader.ReadItem("FdrRecogCode", recog, &found, rec)) {
            ChkTrace("PriFdrAvailDt3 API_NG");
            return 1;
        }
        if (!reader.ReadItem("FdrAvailStyle", style, &found, rec)) {
            ChkTrace("PriFdrAvailDt3 API_NG2");
            return 1;
        }
        FeederRec code{};
        // Decodes the recognition text into a scratch record; only its code text and number are
        // used afterwards.
        PriSetRecogCode(code, AvailItems().rows[4], recog, 1, rec);
        std::string kind = code.FdrRecogCode;
        int32_t number = code.RecogCodeNum;
        // A style beginning with LCR records the LCR check unit before the host-job gate, so this
        // unit is recorded in either case.
        if (BeginsWith(style, "LCR")) PriSetLCRCheckUnitInfo(unit.FeederID, unit.UnitPosID, unit.FeederName, rec);
        if (!record) continue;
        // Name-based recognition applies only at unit position 0 and at slot positions up to
        // kLastSlotPosition.
        if (unit.FeederID % 1000 <= kLastSlotPosition && unit.UnitPosID == 0) {
            const char* name = unit.FeederName;
            // QVZ followed exactly (ignoring case) by a conveyor name, e.g. "QVZEW-Conveyor-M",
            // records a reject unit of type 1. Any other tail records nothing.
            if (BeginsWith(name, "QVZ")) {
                for (int32_t type = 0; type < 4; ++type) {
                    if (strcasecmp(name + 3, kConveyorNames[type]) == 0) {
                        PriSetNGPRejectUnitInfo(type, unit.FeederID, unit.UnitPosID, rec);
                        break;
                    }
                }
            } else if (BeginsWith(name, "MX44")) {
                // Names starting with MX44 record glue trial unit type 0 under the fixed name
                // MX44E.
                PriSetGlueTrialUnitInfo(0, unit.FeederID, unit.UnitPosID, "MX44E", rec);
            } else if (BeginsWith(name, "FluxUnit")) {
                // Overrides the decoded code so the flux branch below takes the unit with number
                // 255, whatever its recognition code said.
                kind = "FLUXUNIT";
                number = 255;
            }
        }
        const char* k2 = kind.c_str();
        // The code text picks one kind. Apart from FLUXUNIT, each kind also needs its exact
        // number, so a STICK code numbered 40 records nothing.
        if (BeginsWith(k2, "FLUXUNIT")) PriSetFluxUnitInfo(unit.FeederID, unit.UnitPosID, unit.FeederName, number);
        else if (BeginsWith(k2, "STICK") && number == 41) PriSetBeltStickInfo(unit.FeederID, unit.UnitPosID);
        else if (BeginsWith(k2, "HEXA") && number == 29) PriSetHexaInfo(unit.FeederID, unit.UnitPosID, 29);
        else if (BeginsWith(k2, "LZA") && number == 132) PriSetGlueCheckUnitInfo(unit.FeederID, unit.UnitPosID);
    }
    return 1;
}

// A belt stick feeder stays when a record of its unit position with
// sub-slot 0 stands within two positions of it.
void CUnitCoreFeederData::PriCorrectBeltStickInfo()
{
    // Works from a copy and rebuilds the list from empty, keeping the surviving entries in their
    // order.
    const BeltStickInfo before = m_beltStick;
    m_beltStick = {};
    const FeederRec* records = Records();
    for (int32_t k = 0; k < before.Count; ++k) {
        const BeltStickInfo::Entry& e = before.Units[k];
        bool near = false;
        // Offsets -2 to 2 include the entry's own FeederID. For example, entry 1010 stays when a
        // record at 1008 to 1012 has the same UnitPosID and SubSlot 0, and is dropped when the
        // nearest such record is at 1013.
        for (int32_t d = -2; d <= 2 && !near; ++d) {
            // The sum is taken in 64 bits so FeederID plus d cannot overflow at the ends of the
            // 32-bit range.
            for (int i = 0; records && i < m_count && !near; ++i)
                near = records[i].UnitPosID == e.UnitPosID && records[i].SubSlot == 0 &&
                       static_cast<int64_t>(records[i].FeederID) == static_cast<int64_t>(e.FeederID) + d;
        }
        // The rebuilt list never holds more entries than the copy, so it needs no capacity check.
        if (near) m_beltStick.Units[m_beltStick.Count++] = e;
    }
}

// ---- Recording the units --------------------------------------------------------------

namespace {

// Whether a list already holds the position.
template <class List>
bool Holds(const List& list, int32_t feederId, int32_t unitPosId)
{
    // Matches on FeederID and UnitPosID only, so sub-slots of one position count as the same unit.
    for (int32_t i = 0; i < list.Count; ++i)
        if (list.Units[i].FeederID == feederId && list.Units[i].UnitPosID == unitPosId) return true;
    return false;
}

// Room for one more entry; a full list drops it with a trace.
template <class List>
bool Room(const List& list, const char* what)
{
    // Capacity is the length of the list's Units array.
    constexpr int32_t capacity = static_cast<int32_t>(sizeof(List::Units) / sizeof(List::Units[0]));
    if (list.Count < capacity) return true;
    ChkTrace((std::string("Too many ") + what + " dropped").c_str());
    return false;
}

}  // namespace

// Adds a feeder unit once for each FeederID, UnitPosID and SubSlot triple; unlike the special unit
// lists, the sub-slot is part of its identity. A full list drops the unit with only a trace.
void CUnitCoreFeederData::PriSetFeederUnitInfo(int32_t feederId, int32_t unitPosId, int32_t subSlot,
                                               const char* name)
{
    for (int32_t i = 0; i < m_feederUnits.Count; ++i) {
        const FeederUnitList::Entry& e = m_feederUnits.Units[i];
        if (e.FeederID == feederId && e.UnitPosID == unitPosId && e.SubSlot == subSlot) return;
    }
    if (!Room(m_feederUnits, "FeederUnit")) return;
    FeederUnitList::Entry& e = m_feederUnits.Units[m_feederUnits.Count++];
    e.FeederID = feederId;
    e.UnitPosID = unitPosId;
    e.SubSlot = subSlot;
    CopyItemText(e.FeederName, sizeof e.FeederName, name);
}

void CUnitCoreFeederData::PriSetNGPRejectUnitInfo(int32_t type, int32_t feederId, int32_t unitPosId, ErrRec* rec)
{
    // A position already held is ignored without error.
    if (Holds(m_reject, feederId, unitPosId)) return;
    // Overflow is raised as a range error rather than dropped silently. The report carries the
    // count the list would have reached, i.e. the capacity plus one.
    if (m_reject.Count >= kSpecialUnitCapacity) {
        SetError("PriSetNGPRejectUnitInfo", __LINE__, Finding::FeederRejectConveyorCount, UNITERR_RANGE, rec);
        ChkTrace("Too many NGPRejectUnit ");
        const std::string n = CountText(m_reject.Count + 1);
        const char* args[] = {n.c_str()};
        ReportError(1, args, rec);
        return;
    }
    m_reject.Units[m_reject.Count++] = {type, feederId, unitPosId};
}

void CUnitCoreFeederData::PriSetGlueTrialUnitInfo(int32_t type, int32_t feederId, int32_t unitPosId,
                                                  const char* unitName, ErrRec* rec)
{
    if (Holds(m_glueTrial, feederId, unitPosId)) return;
    // Only one glue trial unit is allowed; a second position raises FeederGlueCheckUnitCount and
    // reports the count 2.
    if (m_glueTrial.Count != 0) {
        SetError("PriSetGlueTrialUnitInfo", __LINE__, Finding::FeederGlueCheckUnitCount, UNITERR_RANGE, rec);
        ChkTrace("Too many GlueTrialUnit ");
        const std::string n = CountText(m_glueTrial.Count + 1);
        const char* args[] = {n.c_str()};
        ReportError(1, args, rec);
        return;
    }
    GlueTrialUnitInfo::Entry& e = m_glueTrial.Units[m_glueTrial.Count++];
    e = {type, feederId, unitPosId, {}};
    CopyItemText(e.UnitName, sizeof e.UnitName, unitName);
}

void CUnitCoreFeederData::PriSetGlueCheckUnitInfo(int32_t feederId, int32_t unitPosId)
{
    // Shares the glue trial list as type 1 named MJ44E but is limited only by array capacity. It
    // may therefore follow a glue trial unit, while a glue trial unit recorded after it hits the
    // one-unit rule.
    if (Holds(m_glueTrial, feederId, unitPosId) || !Room(m_glueTrial, "GlueCheckUnit")) return;
    GlueTrialUnitInfo::Entry& e = m_glueTrial.Units[m_glueTrial.Count++];
    e = {1, feederId, unitPosId, {}};
    CopyItemText(e.UnitName, sizeof e.UnitName, "MJ44E");
}

void CUnitCoreFeederData::PriSetFluxUnitInfo(int32_t feederId, int32_t unitPosId, const char* name, int32_t number)
{
    if (Holds(m_flux, feederId, unitPosId) || !Room(m_flux, "FluxUnit")) return;
    FluxUnitInfo::Entry& e = m_flux.Units[m_flux.Count++];
    // The type is always 0. The number is 255 for units recognised by name, and otherwise the
    // decoded recognition number.
    e = {0, feederId, unitPosId, {}, number};
    CopyItemText(e.FeederName, sizeof e.FeederName, name);
}

void CUnitCoreFeederData::PriSetBeltStickInfo(int32_t feederId, int32_t unitPosId)
{
    if (Holds(m_beltStick, feederId, unitPosId) || !Room(m_beltStick, "BeltStick")) return;
    m_beltStick.Units[m_beltStick.Count++] = {feederId, unitPosId};
}

void CUnitCoreFeederData::PriSetHexaInfo(int32_t feederId, int32_t unitPosId, int32_t number)
{
    if (Holds(m_hexa, feederId, unitPosId) || !Room(m_hexa, "HexaFeeder")) return;
    m_hexa.Units[m_hexa.Count++] = {feederId, unitPosId, number};
}

void CUnitCoreFeederData::PriSetLCRCheckUnitInfo(int32_t feederId, int32_t unitPosId, const char* name, ErrRec* rec)
{
    if (Holds(m_lcr, feederId, unitPosId)) return;
    // Only one LCR check unit is allowed; any second position is reported with the fixed count 2.
    if (m_lcr.Count >= 1) {
        SetError("PriSetLCRCheckUnitInfo", __LINE__, Finding::FeederOneLcrFeeder, UNITERR_RANGE, rec);
        ChkTrace("Too many LCRCheckUnit ");
        const char* args[] = {"2"};
        ReportError(1, args, rec);
        return;
    }
    LCRCheckUnitInfo::Entry& e = m_lcr.Units[m_lcr.Count++];
    e = {feederId, unitPosId, {}};
    CopyItemText(e.FeederName, sizeof e.FeederName, name);
    // Each recorded unit is traced with the list count and its position.
    ChkTrace("LCRCheckUnitInfo");
    ChkTraceInt("- TotalNum ", m_lcr.Count);
    ChkTraceInt("- FeederID ", feederId);
    ChkTraceInt("- UnitPosID ", unitPosId);
}
