// Report families as data: a family is its code range, its row tables, the
// codes it prints through another code's row and the few writers with logic
// of their own. Every family registers once, in the list of ReportFamily.cpp;
// the composer and the table tests walk that list.
#pragma once
#include <cstdint>
#include <span>

#include "ReportParams.h"
#include "ReportRow.h"
#include "ReportSink.h"
#include "zep/ErrRec.h"

// A table of rows of one family; the name is for the tests' messages.
struct ReportTable {
    const char* name;
    std::span<const ReportRow> rows;
};

// A code printed by the row of another code; the header shows the code given.
struct ReportAlias {
    uint16_t code;
    uint16_t rowOf;
};

// A writer with logic of its own, and every text number it may load.
using ReportWriterFn = void (*)(ReportSink& sink, const ErrRec& rec, const ReportParams& params);
struct ReportWriter {
    uint16_t code;
    ReportWriterFn write;
    std::span<const uint16_t> texts;
};

struct ReportFamily {
    const char* name;
    uint16_t first, last;  // the family's codes; others of its family byte print nothing
    std::span<const ReportTable> tables;
    std::span<const ReportAlias> aliases = {};
    std::span<const ReportWriter> writers = {};
    // Multi-lane family: the code is the high 16 bits of ErrCode, reached by
    // these values of its top 12 bits; empty: the low 16 bits, by family byte.
    std::span<const uint16_t> prefixes = {};
};

// Every registered family.
std::span<const ReportFamily* const> ReportFamilies();
// The family that an ErrCode goes to, or null: by prefix first, then by the
// family byte (bits 8 to 15).
const ReportFamily* FindReportFamily(uint32_t errCode);
// The code of a family that ErrCode carries (its high or its low 16 bits).
uint16_t FamilyCode(const ReportFamily& family, uint32_t errCode);
// The row of a code in its family (an alias followed), or null.
const ReportRow* FindFamilyRow(const ReportFamily& family, uint16_t code);

// Prints the report of rec by its family's writer, alias or row. Answers 0,
// or the family byte (ErrCode & 0xFF00) when no family takes the code; a code
// of a family without a writer or row prints nothing.
int WriteFamilyReport(ReportSink& sink, const ErrRec* rec, const ReportParams& params);
