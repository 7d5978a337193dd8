// The reading of a nest spec, shared by the nest unit and the tool-station
// unit (both are a NestSpecUnit): NESTCONFIG (nickname -> spec name), then the
// HEADER, MARK, NOZZLEID and NEST sections of
// "MACHINECONFIG.NESTSPEC.<spec name>". Where the two units differ, their
// NestSpecProfile says how (codes, which positions report a missing name or
// section, how many tool IDs, the trace texts of the creation). The MARK and
// NOZZLEID rows are the same for both; HEADER and NEST are the unit's own.
//
// A unit provides: kProfile, the tables HeaderItems() and SocketItems(),
// InitSocket(), InitRec() and the setter PriSetIdToolType of the NESATT row.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "NestRec.h"
#include "StrCmpNoCase.h"
#include "UnitCore.h"

struct NestSpecProfile {
    Finding::Code configEmptyCode;    // NESTCONFIG without records
    Finding::Code notInConfigCode;    // the name in no NESTCONFIG record
    int reportingPositions;           // positions below this report a name not in NESTCONFIG and missing spec sections
    Finding::Code headerMissingCode;  // HEADER missing
    int16_t maxIds;                   // NOZZLEID records read; also the largest NESNZIDN
    Finding::Code nestMissingCode;    // NEST missing
    Finding::Code idToolTypeCode;     // NESATT of a NOZZLEID record outside its list
    // Trace texts of the creation of a position.
    const char* createStep;   // "<createStep> ERRn" of a failed step
    const char* noNameTrace;  // the position has no name
    const char* allocTrace;   // beside the failed allocation (null: none)
    const char* noDataTrace;  // no job data to read (null: none)
};

// What the reporters of a unit's rows print beside the value.
struct NestReadContext {
    int position = 0;
    const char* specName = "";
    const char* nickname = "";
    char socketNumber[16] = {};
};

namespace nestspec {

constexpr uint32_t kBuffer = 64;
constexpr int16_t kMaxSockets = 255;

inline void TraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void TraceF(const char* format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ChkTrace(line);
}

inline void SpecPath(char* out, size_t size, const char* spec, const char* part)
{
    std::snprintf(out, size, "MACHINECONFIG.NESTSPEC.%s.%s", spec, part);
}

// Reads the rows of a table from the current record into record.
template <class R, class Unit>
int ReadRows(Unit& unit, int32_t data, int32_t section, JobIfAccessKind kind, const ItemTable<R, Unit>& table,
             R* record, MissingItemRule missing, const char* readerName, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = readerName;
    o.bufferSize = kBuffer;
    o.accessKind = kind;
    o.missing = missing;
    o.noSetterCode = Finding::NestNullData;
    ItemTableReader reader(unit, data, section, o);
    return reader.ReadTable(table.Entries(), rec, [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r) {
        return DispatchItemRow(unit, table, e.id, record, value, found, r);
    });
}

// NESTCONFIG: nickname and spec name of the record named name. 1 read or
// passed over (nickname left empty), 0 the position fails.
template <class Unit>
int ReadConfig(Unit& unit, int pos, const char* name, int32_t data, ErrRec* rec)
{
    auto& r = *unit.m_pRec[pos];
    const NestSpecProfile& p = Unit::kProfile;
    bool matched = false;
    int failed = 0;
    const SectionRead s{.path = "MACHINECONFIG.NESTCONFIG", .accessKind = JOBIF_ACCESS_RECORDS,
                        .step = "PriSetNestSpecName", .essential = 1, .missingCode = Finding::NestNoConfigSection};
    SectionOutcome outcome = SectionOutcome::Done;
    ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* re) {
        ItemReadOptions o;
        o.readerName = "PriSetNstSpcName2";
        o.bufferSize = kBuffer;
        o.accessKind = JOBIF_ACCESS_RECORDS;
        ItemTableReader reader(unit, data, section, o);
        int records = 0;
        ItemTableReader::WalkRecords(unit, "PriSetNstSpcName2", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, re,
                                     [&](ErrRec* e) {
            ++records;
            char nick[kBuffer];
            int found = 0;
            if (!reader.ReadItem("NECNICK", nick, &found, e)) return ItemTableReader::kWalkOn;
            if (!found) {
                unit.ReportNotExistData("PriSetNstSpcName2", __LINE__, Finding::NestConfigName, 0, nullptr, e);
                return ItemTableReader::kWalkOn;
            }
            nick[NEST_NAME_SIZE - 1] = '\0';
            if (StrCmpNoCase(nick, name) != 0) return ItemTableReader::kWalkOn;
            matched = true;
            if (!*nick) {
                unit.SetError("PriSetNestNickname", __LINE__, Finding::NestNullData, UNITERR_NOT_EXIST, e);
                failed = 1;
                return ItemTableReader::kWalkFail;
            }
            CopyItemText(r.Nickname, sizeof r.Nickname, nick);
            char spec[kBuffer];
            if (!reader.ReadItem("NECNAME", spec, &found, e)) return ItemTableReader::kWalkEnd;
            if (!found || !*spec || std::strlen(spec) > 32) {
                unit.ReportNotExistData("PriSetNestSpecName_NECNAME", __LINE__, Finding::NestConfigSpecName, 0, nullptr,
                                        e);
                return ItemTableReader::kWalkEnd;
            }
            CopyItemText(r.SpecName, sizeof r.SpecName, spec);
            return ItemTableReader::kWalkEnd;
        });
        if (records == 0) unit.ReportNotExistData("PriSetNstSpcName2", __LINE__, p.configEmptyCode, 0, nullptr, re);
        return failed ? 0 : 1;
    }, &outcome);
    if (failed) return 0;
    if (!matched && outcome == SectionOutcome::Done && pos < p.reportingPositions) {
        unit.SetError("PriSetNestSpecName", __LINE__, p.notInConfigCode, UNITERR_NOT_EXIST, rec);
        unit.ReportError(0, nullptr, rec);
        ErrSet(rec, p.notInConfigCode, 0);  // the caller tells this case apart
        return 0;
    }
    return 1;
}

// HEADER, MARK and NOZZLEID of the NESTSPEC.
template <class Unit>
int ReadMonoData(Unit& unit, int pos, int32_t data, ErrRec* rec)
{
    auto& r = *unit.m_pRec[pos];
    const NestSpecProfile& p = Unit::kProfile;
    const bool reporting = pos < p.reportingPositions;
    const char* specArgs[] = {r.SpecName};
    char path[128];

    // HEADER: items read one by one.
    SpecPath(path, sizeof path, r.SpecName, "HEADER");
    const SectionRead h{.path = path, .accessKind = JOBIF_ACCESS_ITEMS, .step = "PriSetNestSpecHeader",
                        .essential = reporting ? 1 : 0, .missingCode = p.headerMissingCode,
                        .missing = reporting ? MissingSection::Report : MissingSection::Empty};
    SectionOutcome outcome = SectionOutcome::Done;
    int ok = ItemTableReader::ReadSection(unit, data, h, rec, [&](int32_t section, ErrRec* e) {
        const int answer = ReadRows(unit, data, section, JOBIF_ACCESS_ITEMS, Unit::HeaderItems(), &r,
                                    reporting ? MissingItemRule::EmptyText : MissingItemRule::Skip,
                                    "PriSetNestMonoDt2", e);
        return answer == ITEM_FAILED ? 0 : 1;
    }, &outcome);
    if (outcome == SectionOutcome::NotOpened && reporting) {
        ChkTrace("NestSpecName is");
        TraceF("[%s]", r.SpecName);
        TraceF("Posistion Index [%d]", pos);
    }
    if (outcome == SectionOutcome::ReadFailed) return 0;

    // MARK and NOZZLEID: records into the entries of the record.
    struct Part {
        const char* name;
        Finding::Code missingCode, emptyCode;
        int16_t max;
        int16_t* count;
        bool marks;
    } const parts[] = {
        {"MARK", Finding::NestNoSpecMark, Finding::NestMarkEmpty, 2, &unit.m_markCount[pos], true},
        {"NOZZLEID", Finding::NestNoSpecNozzleId, Finding::NestNozzleIdEmpty, p.maxIds, &unit.m_idCount[pos], false},
    };
    for (const Part& part : parts) {
        SpecPath(path, sizeof path, r.SpecName, part.name);
        const SectionRead s{.path = path, .accessKind = JOBIF_ACCESS_RECORDS,
                            .step = part.marks ? "PriSetNestSpecMark" : "PriSetNestSpecNozzleID", .essential = 1,
                            .missingCode = part.missingCode, .argCount = 1, .args = specArgs,
                            .missing = reporting ? MissingSection::Report : MissingSection::Empty};
        ok = ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* e) {
            int16_t n = 0;
            int walked = ItemTableReader::WalkRecords(unit, s.step, data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, e,
                                                      [&](ErrRec* e2) {
                if (n >= part.max) return ItemTableReader::kWalkEnd;
                const int answer =
                    part.marks ? ReadRows(unit, data, section, JOBIF_ACCESS_RECORDS, Unit::MarkItems(), &r.Marks[n],
                                          MissingItemRule::EmptyText, "PriSet1MarkRec", e2)
                               : ReadRows(unit, data, section, JOBIF_ACCESS_RECORDS, Unit::IdItems(), &r.Ids[n],
                                          MissingItemRule::EmptyText, "PriSet1NzlIDRec", e2);
                if (answer == ITEM_FAILED) return ItemTableReader::kWalkFail;
                ++n;
                return ItemTableReader::kWalkOn;
            });
            *part.count = n;
            if (n == 0 && walked) unit.ReportNotExistData(s.step, __LINE__, part.emptyCode, 1, specArgs, e);
            return walked ? 1 : 0;
        }, &outcome);
        if (outcome == SectionOutcome::ReadFailed) return 0;
    }
    (void)ok;
    return 1;
}

// The socket records: socket-total records, or none for a total outside
// 1..255 (possible only under IgnoreRangeCheck).
template <class Unit>
int AllocSockets(Unit& unit, int pos, ErrRec* rec)
{
    using Socket = typename Unit::SocketRec;
    auto& r = *unit.m_pRec[pos];
    unit.m_pSockets[pos] = nullptr;
    if (r.SocketTotal <= 0 || r.SocketTotal > kMaxSockets) {
        if (r.SocketTotal != 0) TraceF("PriAllocPolyData SocketTotal:[%d] NoSock", r.SocketTotal);
        r.SocketTotal = 0;
        ChkTrace("PriAllocPolyData NoSock");
        return 1;
    }
    CPrgAlloc* area = unit.GetPrgArea();
    void* block = area ? area->Alloc(static_cast<uint32_t>(r.SocketTotal) * sizeof(Socket)) : nullptr;
    if (!block) {
        ErrSet(rec, Finding::NestNoMemory, 0);
        return 0;
    }
    unit.m_pSockets[pos] = static_cast<Socket*>(block);
    for (int i = 0; i < r.SocketTotal; ++i) Unit::InitSocket(&unit.m_pSockets[pos][i]);
    return 1;
}

// NEST: at most socket-total records; fewer is reported.
template <class Unit>
int ReadSockets(Unit& unit, int pos, int32_t data, ErrRec* rec)
{
    auto& r = *unit.m_pRec[pos];
    if (r.SocketTotal == 0 || !unit.m_pSockets[pos]) {
        ChkTrace("PriSetNestSpecData NoSock");
        return 1;
    }
    const char* specArgs[] = {r.SpecName, r.SpecName};
    char path[128];
    SpecPath(path, sizeof path, r.SpecName, "NEST");
    const SectionRead s{.path = path, .accessKind = JOBIF_ACCESS_RECORDS, .step = "PriSetNestSpecData", .essential = 1,
                        .missingCode = Unit::kProfile.nestMissingCode};
    SectionOutcome outcome = SectionOutcome::Done;
    ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* e) {
        int16_t line = 0;
        const int walked = ItemTableReader::WalkRecords(unit, "PriSetNestSpcDt2", data, section,
                                                        JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, e, [&](ErrRec* e2) {
            if (line >= r.SocketTotal) return ItemTableReader::kWalkEnd;
            ++line;
            unit.m_pCurSocket = nullptr;
            typename Unit::SocketRec selector{};
            ItemReadOptions o;
            o.readerName = "PriSet1NestRec";
            o.bufferSize = kBuffer;
            o.accessKind = JOBIF_ACCESS_RECORDS;
            ItemTableReader reader(unit, data, section, o);
            const int answer = reader.ReadTable(Unit::SocketItems().Entries(), e2,
                [&](const ItemTableEntry& en, const char* value, int found, ErrRec* e3) {
                    auto* target = en.id == 1 ? &selector : unit.m_pCurSocket;
                    if (!target) return static_cast<int>(ITEM_END_RECORD);
                    return DispatchItemRow(unit, Unit::SocketItems(), en.id, target, value, found, e3);
                });
            return answer == ITEM_FAILED ? ItemTableReader::kWalkFail : ItemTableReader::kWalkOn;
        });
        if (walked && line == 0) {
            unit.ReportNotExistData("PriSetNestSpcDt2", __LINE__, Finding::NestNestEmpty, 1, specArgs, e);
        } else if (walked && line < r.SocketTotal) {
            TraceF("   NestPosIdx:[%d]", pos);
            TraceF("  SocketTotal:[%d]", r.SocketTotal);
            TraceF("shCurrentLine:[%d]", line);
            unit.ReportNotExistData("PriSetNestSpcDt2", __LINE__, Finding::NestSocketCountMismatch, 2, specArgs, e);
        }
        return walked ? 1 : 0;
    }, &outcome);
    return outcome == SectionOutcome::ReadFailed ? 0 : 1;
}

// The NESN row: selects socket number - 1; a number outside the sockets is
// reported (checked) or passed over with a trace (IgnoreRangeCheck).
template <class Unit, class Socket>
int SelectSocket(Unit& unit, const char* value, const char* code_setter, Finding::Code code, ErrRec* rec)
{
    if (!unit.m_pRec[unit.m_ctx.position] || !unit.m_pSockets[unit.m_ctx.position]) {
        unit.SetError(code_setter, __LINE__, Finding::NestNullData, UNITERR_NULL_DATA, rec);
        return ITEM_FAILED;
    }
    auto& r = *unit.m_pRec[unit.m_ctx.position];
    if (!*value) {
        unit.ReportNotExistData(code_setter, __LINE__, code, 0, nullptr, rec);
        return ITEM_END_RECORD;
    }
    const int32_t n = ItemTextToInt(value);
    int result = RANGE_OK;
    BUnitProdProg::CheckRangeInt(n, 1, r.SocketTotal, 0, &result);
    if (result != RANGE_OK) {
        const char* args[] = {unit.m_ctx.nickname, value};
        unit.ReportRangeError(code_setter, __LINE__, code, 2, args, rec);
        return ITEM_END_RECORD;
    }
    if (n < 1 || n > r.SocketTotal) {
        TraceF("PriSet1NestRec Pass over NESN:[%s]", value);
        return ITEM_END_RECORD;
    }
    Socket& s = unit.m_pSockets[unit.m_ctx.position][n - 1];
    s.Number = n;
    unit.m_pCurSocket = &s;
    std::snprintf(unit.m_ctx.socketNumber, sizeof unit.m_ctx.socketNumber, "%d", static_cast<int>(n));
    return ITEM_GO_ON;
}

}  // namespace nestspec

// What the nest unit and the tool-station unit share: the records read, the
// MARK and NOZZLEID rows, the texts the rows' findings print and the reading
// of one position's spec.
template <class Unit, class RecT, class SocketT, int N>
class NestSpecUnit : public UnitCore<Unit> {
public:
    static constexpr int kPositions = N;
    using Rec = RecT;
    using SocketRec = SocketT;
    using HeaderRow = ItemRow<RecT, Unit>;
    using MarkRow = ItemRow<NestMarkRec, Unit>;
    using IdRow = ItemRow<NestIdRec, Unit>;
    using SocketRow = ItemRow<SocketT, Unit>;

    static const ItemTable<NestMarkRec, Unit>& MarkItems()
    {
        static constexpr MarkRow kRows[] = {
            {.id = 1, .name = "NESMKN", .setter = "PriSet1MarkRec", .field = &NestMarkRec::Number,
             .empty = EmptyItem::Missing, .gate = ItemRange(1, 2), .code = Finding::NestMarkNumber},
            {.id = 2, .name = "NESMKX", .setter = "PriSet1MarkRec", .field = &NestMarkRec::X,
             .empty = EmptyItem::Missing, .gate = ItemRange(-600, 600), .code = Finding::NestMarkX},
            {.id = 3, .name = "NESMKY", .setter = "PriSet1MarkRec", .field = &NestMarkRec::Y,
             .empty = EmptyItem::Missing, .gate = ItemRange(-600, 600), .code = Finding::NestMarkY},
        };
        static const ItemTable<NestMarkRec, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.MARK", kRows,
                                                         Finding::NestNullData, &Unit::PriMarkParams};
        return kTable;
    }

    static const ItemTable<NestIdRec, Unit>& IdItems()
    {
        static constexpr const NestSpecProfile& p = Unit::kProfile;
        static constexpr IdRow kRows[] = {
            {.id = 1, .name = "NESNZIDN", .setter = "PriSet1NzlIDRec", .field = &NestIdRec::Number,
             .empty = EmptyItem::Missing, .gate = ItemRange(1, p.maxIds), .code = Finding::NestNozzleIdNumber},
            {.id = 2, .name = "NESNZIDX", .setter = "PriSet1NzlIDRec", .field = &NestIdRec::X,
             .empty = EmptyItem::Missing, .gate = ItemRange(-30, 30), .code = Finding::NestNozzleIdX},
            {.id = 3, .name = "NESNZIDY", .setter = "PriSet1NzlIDRec", .field = &NestIdRec::Y,
             .empty = EmptyItem::Missing, .gate = ItemRange(-30, 30), .code = Finding::NestNozzleIdY},
            {.id = 4, .name = "NESATT", .setter = "PriSet1NzlIDRec", .field = ItemText<&NestIdRec::AutoToolType>(),
             .code = p.idToolTypeCode, .own = &Unit::PriSetIdToolType},
        };
        static const ItemTable<NestIdRec, Unit> kTable{"MACHINECONFIG.NESTSPEC.%s.NOZZLEID", kRows,
                                                       Finding::NestNullData, &Unit::PriIdParams};
        return kTable;
    }

    // Set by the reading.
    RecT* m_pRec[N] = {};
    SocketT* m_pSockets[N] = {};
    int16_t m_markCount[N] = {};
    int16_t m_idCount[N] = {};
    NestReadContext m_ctx;
    SocketT* m_pCurSocket = nullptr;

    // The texts of the rows' findings: the record's SpecName (the socket
    // total: SpecName when not given, else the value), the station and socket
    // of a NEST row, then the value.
    void PriHeaderParams(const HeaderRow& row, RecT& r, ItemFinding f, const char* value, ItemParams& out, ErrRec*)
    {
        if (row.id == 1) {
            out.Add(f == ItemFinding::Missing ? r.SpecName : value);
            return;
        }
        out.Add(r.SpecName).Add(value);
    }
    void PriMarkParams(const MarkRow&, NestMarkRec&, ItemFinding, const char* value, ItemParams& out, ErrRec*)
    {
        out.Add(m_ctx.specName).Add(value);
    }
    void PriIdParams(const IdRow&, NestIdRec&, ItemFinding, const char* value, ItemParams& out, ErrRec*)
    {
        out.Add(m_ctx.specName).Add(value);
    }
    void PriSocketParams(const SocketRow&, SocketT&, ItemFinding, const char* value, ItemParams& out, ErrRec*)
    {
        out.Add(m_ctx.nickname).Add(m_ctx.socketNumber).Add(value);
    }
    // The NESN row.
    int PriSetSocketNumber(SocketT&, const SocketRow& row, const char* value, int, ErrRec* rec)
    {
        return nestspec::SelectSocket<Unit, SocketT>(Self(), value, row.setter, row.code, rec);
    }

protected:
    explicit NestSpecUnit(int unitIndex) : UnitCore<Unit>(unitIndex) {}

    // A new record at position pos, then NESTCONFIG, the named block's HEADER,
    // MARK, NOZZLEID and its sockets; 1, or 0 with the failed step traced.
    int PriReadSpec(int pos, const char* name, int32_t data, ErrRec* rec)
    {
        const NestSpecProfile& p = Unit::kProfile;
        if (!*name) {
            ChkTrace(p.noNameTrace);
            return 1;
        }
        RecT* r = PriNewRecord(pos, rec);
        if (!r) {
            if (p.allocTrace) {
                nestspec::TraceF("%s %d", Unit::kInfo.className, __LINE__);
                ChkTrace(p.allocTrace);
            }
            ChkTrace("PriCreateNestData ERR1");
            return 0;
        }
        if (data == 0) {
            if (p.noDataTrace) ChkTrace(p.noDataTrace);
            return 1;
        }
        int step = 2;
        auto failed = [&](int answer) {
            if (answer) {
                ++step;
                return false;
            }
            nestspec::TraceF("%s ERR%d", p.createStep, step);
            return true;
        };
        if (failed(nestspec::ReadConfig(Self(), pos, name, data, rec))) return 0;
        if (!r->Nickname[0]) return 1;  // not in NESTCONFIG: nothing more to read
        if (failed(nestspec::ReadMonoData(Self(), pos, data, rec))) return 0;
        if (failed(nestspec::AllocSockets(Self(), pos, rec))) return 0;
        if (failed(nestspec::ReadSockets(Self(), pos, data, rec))) return 0;
        return 1;
    }

    // A record at its defaults at position pos, read by the rows' setters from
    // here on; null with the allocation's finding set.
    RecT* PriNewRecord(int pos, ErrRec* rec)
    {
        CPrgAlloc* area = this->GetPrgArea();
        void* block = area ? area->Alloc(sizeof(RecT)) : nullptr;
        if (!block) {
            ErrSet(rec, Finding::NestNoMemory, 0);
            return nullptr;
        }
        RecT* r = Unit::InitRec(static_cast<RecT*>(block));
        m_pRec[pos] = r;
        m_ctx.position = pos;
        m_ctx.specName = r->SpecName;
        m_ctx.nickname = r->Nickname;
        return r;
    }

    // The parameter checks of the getters; socketIndex -1: no socket.
    int PriChkParam(const char* getter, int pos, int socketIndex, bool needSockets, ErrRec* rec) const
    {
        Finding::Code code = Finding::NoCode;
        if (static_cast<unsigned>(pos) >= N) {
            ChkTrace("ChkParam:[PosIdx Range Err]");
            nestspec::TraceF("  PosIdx:[%d]", pos);
            code = Finding::NestBadPosition;
        } else if (!PriValid() || !m_pRec[pos] || (needSockets && !m_pSockets[pos])) {
            ChkTrace("ChkParam:[Null Data Object]");
            code = Finding::NestNoRecord;
        } else if (needSockets && (socketIndex < 0 || socketIndex >= m_pRec[pos]->SocketTotal)) {
            ChkTrace("ChkParam:[Index Range Error]");
            nestspec::TraceF("   Index:[%d]", socketIndex);
            code = Finding::NestBadIndex;
        }
        if (!code) return 1;
        nestspec::TraceF("   %s", getter);
        nestspec::TraceF("m_eOwnJobArea:%ld", static_cast<long>(this->m_eOwnJobArea));
        ErrSet(rec, code, 0);
        return 0;
    }

    // The records stand while the program area they were made in does.
    bool PriValid() const
    {
        return m_pRecordArea && DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>::Existing(this->m_eOwnJobArea) ==
                                    m_pRecordArea &&
               m_pRecordArea->GetGeneration() == m_recordGeneration;
    }
    void PriKeepRecordArea()
    {
        if (CPrgAlloc* area = this->GetPrgArea()) {
            m_pRecordArea = area;
            m_recordGeneration = area->GetGeneration();
        }
    }

    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;

private:
    Unit& Self() { return static_cast<Unit&>(*this); }
};
