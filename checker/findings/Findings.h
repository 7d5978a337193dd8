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
// compile: raise a finding by its name, never by its number. The helpers that
// hand a code on to a report take Finding::Code. ErrSet takes a Finding::Code
// and refuses every integral type but uint32_t (an int literal such as 0x5401
// does not compile); a uint32_t (0x5401u, a uint32_t variable) still reaches
// the numeric ErrSet of zep/ErrRec.h, which the checker keeps for the codes
// that are not findings: the engine's 0x7100xxxx, the units' internal 0xEBxxxx
// and the job-access statuses.
#pragma once
#include <concepts>
#include <cstdint>

#include "zep/ErrRec.h"

struct Finding {
    enum Code : uint32_t {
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

    // No code of its own: the helper leaves the record's code as it stands.
    static constexpr Code NoCode = Code{};

    // A code the checker computes or receives rather than names: a family
    // base plus a number, or a code carried in a record from another step.
    static constexpr Code Carried(uint32_t code) { return static_cast<Code>(code); }
};

// A finding goes into a record by its name; a number of another type than
// uint32_t does not compile.
inline void ErrSet(ErrRec* err, Finding::Code code, uint32_t sub = 0)
{
    ErrSet(err, static_cast<uint32_t>(code), sub);
}
template <std::integral N>
void ErrSet(ErrRec* err, N code, uint32_t sub = 0) = delete;
