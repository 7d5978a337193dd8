// The reading of a nest spec, shared by the nest unit and the tool-station
// unit: NESTCONFIG (nickname -> spec name), then the HEADER, MARK, NOZZLEID
// and NEST sections of "MACHINECONFIG.NESTSPEC.<spec name>". Where the two
// units differ, their NestSpecProfile says how (codes, which positions report
// a missing name or section, how many tool IDs); the items of each section
// are the unit's own item rows.
//
// A unit provides: Rec and SocketRec (with Nickname, SpecName, SocketTotal,
// Marks, Ids; SocketRec with Number), kPositions, kProfile, the tables
// HeaderItems(), MarkItems(), IdItems(), SocketItems(), and the members
// m_pRec, m_pSockets, m_markCount, m_idCount, m_ctx, m_pCurSocket.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "NestRec.h"
#include "StrCmpNoCase.h"

struct NestSpecProfile {
    uint32_t configEmptyCode;    // NESTCONFIG without records
    uint32_t notInConfigCode;    // the name in no NESTCONFIG record
    int reportingPositions;      // positions below this report a name not in NESTCONFIG and missing spec sections
    uint32_t headerMissingCode;  // HEADER missing
    int16_t maxIds;              // NOZZLEID records read
    uint32_t nestMissingCode;    // NEST missing
};

constexpr uint32_t NEST_ERR_NULL = 0x5501;
constexpr uint32_t NEST_ERR_NO_RECORD = 0x5502;
constexpr uint32_t NEST_ERR_INDEX = 0x5503;
constexpr uint32_t NEST_ERR_POSITION = 0x5504;
constexpr uint32_t NEST_ERR_NO_NOZZLE = 0x5505;
constexpr uint32_t NEST_ERR_ALLOC = 0x5506;
constexpr uint32_t NEST_ERR_MARK_INDEX = 0x5528;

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
    o.noSetterCode = NEST_ERR_NULL;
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
                        .step = "PriSetNestSpecName", .essential = 1, .missingCode = 0x5509};
    SectionOutcome outcome = SectionOutcome::Done;
    ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* re) {
        ItemReadOptions o;
        o.readerName = "PriSetNstSpcName2";
        o.bufferSize = kBuffer;
        o.accessKind = JOBIF_ACCESS_RECORDS;
        ItemTableReader reader(unit, data, section, o);
        int records = 0;
        ItemTableReader::WalkRecords(unit, "PriSetNstSpcName2", data, section, JOBIF_ACCESS_RECORDS, 0, 0, re,
                                     [&](ErrRec* e) {
            ++records;
            char nick[kBuffer];
            int found = 0;
            if (!reader.ReadItem("NECNICK", nick, &found, e)) return ItemTableReader::kWalkOn;
            if (!found) {
                unit.ReportNotExistData("PriSetNstSpcName2", __LINE__, 0x550B, 0, nullptr, e);
                return ItemTableReader::kWalkOn;
            }
            nick[NEST_NAME_SIZE - 1] = '\0';
            if (StrCmpNoCase(nick, name) != 0) return ItemTableReader::kWalkOn;
            matched = true;
            if (!*nick) {
                unit.SetError("PriSetNestNickname", __LINE__, NEST_ERR_NULL, UNITERR_NOT_EXIST, e);
                failed = 1;
                return ItemTableReader::kWalkFail;
            }
            CopyItemText(r.Nickname, sizeof r.Nickname, nick);
            char spec[kBuffer];
            if (!reader.ReadItem("NECNAME", spec, &found, e)) return ItemTableReader::kWalkEnd;
            if (!found || !*spec || std::strlen(spec) > 32) {
                unit.ReportNotExistData("PriSetNestSpecName_NECNAME", __LINE__, 0x550C, 0, nullptr, e);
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
        uint32_t missingCode, emptyCode;
        int16_t max;
        int16_t* count;
        bool marks;
    } const parts[] = {
        {"MARK", 0x551E, 0x551F, 2, &unit.m_markCount[pos], true},
        {"NOZZLEID", 0x5523, 0x5524, p.maxIds, &unit.m_idCount[pos], false},
    };
    for (const Part& part : parts) {
        SpecPath(path, sizeof path, r.SpecName, part.name);
        const SectionRead s{.path = path, .accessKind = JOBIF_ACCESS_RECORDS,
                            .step = part.marks ? "PriSetNestSpecMark" : "PriSetNestSpecNozzleID", .essential = 1,
                            .missingCode = part.missingCode, .argCount = 1, .args = specArgs,
                            .missing = reporting ? MissingSection::Report : MissingSection::Empty};
        ok = ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* e) {
            int16_t n = 0;
            int walked = ItemTableReader::WalkRecords(unit, s.step, data, section, JOBIF_ACCESS_RECORDS, 0, 0, e,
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
        ErrSet(rec, NEST_ERR_ALLOC, 0);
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
                                                        JOBIF_ACCESS_RECORDS, 0, 0, e, [&](ErrRec* e2) {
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
            unit.ReportNotExistData("PriSetNestSpcDt2", __LINE__, 0x5511, 1, specArgs, e);
        } else if (walked && line < r.SocketTotal) {
            TraceF("   NestPosIdx:[%d]", pos);
            TraceF("  SocketTotal:[%d]", r.SocketTotal);
            TraceF("shCurrentLine:[%d]", line);
            unit.ReportNotExistData("PriSetNestSpcDt2", __LINE__, 0x5517, 2, specArgs, e);
        }
        return walked ? 1 : 0;
    }, &outcome);
    return outcome == SectionOutcome::ReadFailed ? 0 : 1;
}

// The NESN row: selects socket number - 1; a number outside the sockets is
// reported (checked) or passed over with a trace (IgnoreRangeCheck).
template <class Unit, class Socket>
int SelectSocket(Unit& unit, const char* value, const char* code_setter, uint32_t code, ErrRec* rec)
{
    if (!unit.m_pRec[unit.m_ctx.position] || !unit.m_pSockets[unit.m_ctx.position]) {
        unit.SetError(code_setter, __LINE__, NEST_ERR_NULL, UNITERR_NULL_DATA, rec);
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
