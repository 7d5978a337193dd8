// Every finding code, by name: Finding::ModuleNoGeneralSection is 0x5406.
//
// The families' lists beside this header (*Findings.inc) are the one
// definitions list of the findings, as a compiler keeps its diagnostics: each
// code stands once, with its name, in one of these forms:
//
//   ZEP_TABLE(kRows) ... ZEP_END           a row table of the family, in order
//   ZEP_ROW(Name, code, kind, "lines")     a report row (ReportRow.h's language)
//   ZEP_WRITER(Name, code)                 printed by a writer of its own
//   ZEP_ALIAS(Name, code)                  printed through another code's row
//   ZEP_NO_LINE(Name, code)                counted, prints no line
//
// This header makes the names of all of them; reports/FindingRows.h makes the
// row tables from the same lines. A name that no line defines does not
// compile: raise a finding by its name, never by its number.
#pragma once
#include <cstdint>

struct Finding {
    enum Code : uint16_t {
#define ZEP_TABLE(table)
#define ZEP_END
#define ZEP_ROW(name, code, kind, lines) name = code,
#define ZEP_WRITER(name, code) name = code,
#define ZEP_ALIAS(name, code) name = code,
#define ZEP_NO_LINE(name, code) name = code,
#include "AllFindings.inc"
#undef ZEP_TABLE
#undef ZEP_END
#undef ZEP_ROW
#undef ZEP_WRITER
#undef ZEP_ALIAS
#undef ZEP_NO_LINE
    };
};
