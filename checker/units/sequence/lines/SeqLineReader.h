// The one reader of the glue, inspection and solder-inspection sections.
// Each of them has an order view (the module's order lines: id, insert order,
// holder or module) and a sequence view (the lines whose id names an order
// line of the module). A unit gives its section and codes as a SeqLineSpec,
// its items as tables of rows (order, line head, skip, line rest) and a few
// answers; the reader walks the lines:
//
//   order lines   -> record k of line k; then insert order, OrderIndex := k
//   line head     -> the record of the line's id (SeqId order, binary search);
//                    an id missing or unknown drops the line; a refused head
//                    moves the record behind (InsertOrder 32767 - invalid)
//   skip          -> GSQSS; where skipped lines leave the sequences in use,
//                    the record moves behind (InsertOrder 32767 - skipped)
//   line rest     -> the remaining items, rows limited by the unit's kinds
//
// The total is the record count when the lines end right after the last
// expected one, less the lines moved behind; never below 0. The records end
// in insert order, the sequences in use first.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "ChkTrace.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"

struct SeqLineSpec {
    const char* section;           // "GLUE", "INSPECTION", "SolderInspection"
    JobIfAccessKind orderKind;     // the module's order lines
    JobIfAccessKind lineKind;      // the lines of the module's ids
    JobIfAccessKind restKind;      // the items after the line head
    Finding::Code orderNoSection, orderNoLines;
    Finding::Code lineNoSection, lineNoLines;
    uint32_t badItemCode;          // an item id without a row
    bool skipGoesBehind;           // a skipped line leaves the sequences in use
    const char* lineCountTrace;    // "%d" with the lines read
};

// What the line-head rows found about the line being read.
struct SeqLineHead {
    int record = -1;     // the record of the line's id; -1: the line is dropped
    bool refused = false;  // a head item was refused: the record goes behind
};

struct SeqLineCounts {
    int read = 0;          // lines handled
    bool complete = false; // the lines ended right after the last expected one
};

namespace seqline_detail {

template <class Unit, class Rec>
int ReadRows(Unit& unit, const ItemTable<Rec, Unit>& table, Rec* record, int32_t data, int32_t section,
             JobIfAccessKind kind, const char* readerName, const SeqLineSpec& spec, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = readerName;
    o.bufferSize = 32;
    o.accessKind = kind;
    o.noSetterCode = spec.badItemCode;
    ItemTableReader reader(unit, data, section, o);
    return reader.ReadTable(
        table.Entries(), rec,
        [&](const ItemTableEntry& e, const char* v, int f, ErrRec* r) {
            return DispatchItemRow(unit, table, e.id, record, v, f, r);
        },
        [&](const ItemTableEntry& e) {
            const auto* row = table.Find(e.id);
            return row && row->kinds != 0 && record && (row->kinds & unit.ItemKindMask(*record)) == 0;
        });
}

}  // namespace seqline_detail

// Reads the order lines into the records (in their order), then sorts them
// by insert order and numbers them. 1 read (or the section's absence
// reported); 0 the reading failed.
template <class Unit>
int ReadSeqOrderLines(Unit& unit, const SeqLineSpec& spec, int32_t data, ErrRec* rec)
{
    auto& records = unit.LineRecords();
    const int count = records.Count();
    const SectionRead s{.path = spec.section, .accessKind = spec.orderKind, .step = "AddOrderData", .essential = 1,
                        .missingCode = spec.orderNoSection};
    bool failed = false;
    const int answer = ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* e) {
        int line = 0;
        const int walked = ItemTableReader::WalkRecords(
            unit, "PriAddOrderDatat", data, section, spec.orderKind, 1, spec.orderNoLines, e, [&](ErrRec* e2) {
                if (line >= count) return ItemTableReader::kWalkEnd;
                const int a = seqline_detail::ReadRows(unit, Unit::OrderItems(), records.At(line), data, section,
                                                       spec.orderKind, "PriSet1OrderRcd", spec, e2);
                if (a == ITEM_FAILED || a < 0) return ItemTableReader::kWalkFail;
                if (!unit.FinishOrderLine(*records.At(line), e2)) return ItemTableReader::kWalkFail;
                ++line;
                return line < count ? ItemTableReader::kWalkOn : ItemTableReader::kWalkEnd;
            });
        if (!walked) {
            failed = true;
            return 0;
        }
        char trace[64];
        std::snprintf(trace, sizeof trace, "%s Order LineNum=%d", spec.section, line);
        ChkTrace(trace);
        records.SortByInsert();
        for (int k = 0; k < count; ++k) unit.SetOrderIndex(*records.At(k), k);
        return 1;
    });
    return failed ? 0 : answer;
}

// Reads the sequence lines (see above). 1 read (absence reported), 0 failed.
template <class Unit>
int ReadSeqLines(Unit& unit, const SeqLineSpec& spec, int32_t data, ErrRec* rec, SeqLineCounts* counts)
{
    using Records = std::remove_reference_t<decltype(unit.LineRecords())>;
    auto& records = unit.LineRecords();
    const int count = records.Count();
    uint16_t& invalid = unit.InvalidCounter();
    uint16_t& skipped = unit.SkippedCounter();
    invalid = skipped = 0;
    unit.SetTotal(0);
    records.SortById();
    const SectionRead s{.path = spec.section, .accessKind = spec.lineKind, .step = "AddSeqData", .essential = 1,
                        .missingCode = spec.lineNoSection};
    bool failed = false;
    SeqLineCounts c;
    const int answer = ItemTableReader::ReadSection(unit, data, s, rec, [&](int32_t section, ErrRec* e) {
        bool extra = false;
        const int walked = ItemTableReader::WalkRecords(
            unit, "PriAddSeqData", data, section, spec.lineKind, 1, spec.lineNoLines, e, [&](ErrRec* e2) {
                if (c.read >= count) {
                    extra = true;
                    return ItemTableReader::kWalkEnd;
                }
                ++c.read;
                SeqLineHead& head = unit.LineHead();
                head = SeqLineHead{};
                typename Unit::Rec line;
                Unit::InitRec(&line);
                int a = seqline_detail::ReadRows(unit, Unit::HeadItems(), &line, data, section, spec.lineKind,
                                                 "PriGetRefSeqID", spec, e2);
                if (a == ITEM_FAILED || a < 0) return ItemTableReader::kWalkFail;
                auto* r = records.At(head.record);
                if (!r) return ItemTableReader::kWalkOn;
                if (head.refused) {
                    Records::SetInsert(*r, static_cast<uint16_t>(32767 - invalid));
                    ++invalid;
                    return ItemTableReader::kWalkOn;
                }
                unit.TakeLineHead(*r, line);
                const int readSkip = unit.ReadsSkip(*r, e2);
                if (readSkip < 0) return ItemTableReader::kWalkOn;
                if (readSkip) {
                    a = seqline_detail::ReadRows(unit, Unit::SkipItems(), r, data, section, spec.lineKind,
                                                 "PriSetSeqSkip", spec, e2);
                    if (a == ITEM_FAILED || a < 0) return ItemTableReader::kWalkFail;
                    if (Unit::IsSkipped(*r)) {
                        if (spec.skipGoesBehind) Records::SetInsert(*r, static_cast<uint16_t>(32767 - skipped));
                        ++skipped;
                        if (spec.skipGoesBehind) return ItemTableReader::kWalkOn;
                    }
                }
                if (!unit.PrepareRest(e2)) return ItemTableReader::kWalkFail;
                a = seqline_detail::ReadRows(unit, Unit::RestItems(), r, data, section, spec.restKind,
                                             "PriSetRestSeqData", spec, e2);
                if (a == ITEM_FAILED || a < 0) return ItemTableReader::kWalkFail;
                return ItemTableReader::kWalkOn;
            });
        if (!walked) {
            failed = true;
            return 0;
        }
        c.complete = !extra && c.read == count;
        if (c.complete) {
            char trace[64];
            std::snprintf(trace, sizeof trace, spec.lineCountTrace, c.read);
            ChkTrace(trace);
            ErrClear(e);
        }
        return 1;
    });
    if (counts) *counts = c;
    if (failed) return 0;
    // The lines moved behind leave the total; a short or long section leaves 0.
    const int behind = invalid + (spec.skipGoesBehind ? skipped : 0);
    unit.SetTotal(c.complete ? std::max(0, count - behind) : 0);
    records.SortByInsert();
    return answer;
}
