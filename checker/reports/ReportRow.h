// One report row as data, and the interpreter that prints it.
//
// A row's lines are written as in the family tables, separated by " / ":
//   N                    fixed line: text N
//   N <- p1, p2 (Null)   format line: text N filled with the listed values
//   ctx N                the three context lines: N <- side / N+1 <- line / N+2 <- model
//   sub                  "    SubError : %08X" with SubErrCode
//   sub2                 "SubErr: %08X" with SubErrCode
//   V                    a value by itself: its text as the line, no template
//   ?C: LINE             LINE only when condition C holds
//   ?C: header K         (before any line) the header of kind K in place of the
//                        row's: error, warning, counted warning or uncounted error
//   where X = C          names condition C as X (one capital letter) in the row
// Values: pK; pK (Null) (empty: text 12); pK (Null N) (empty: text N);
// pK (Root) (empty: text 32); side;
// line; model; short(pK) (short slot form); 'words' (literal words);
// codehigh (ErrCode with its low 16 bits cleared, "%08X").
// "[E]" or "[W]" after the text number sends the line to the error or the
// warning output instead of the log.
// Conditions: terms joined by " & ", each one led by "!" for "not":
//   pK == 'text', pK != 'text'   the parameter is (not) exactly the text
//   pK ^= 'text'                 the parameter begins with the text
//   n >= N (also ==, !=, <, <=, >) the parameter count
//   int(pK) == N (and the others) the parameter read as a decimal integer
//                                (leading blanks, a sign, digits; else 0)
//   int16(pK) == N (and the others) the same, kept to its low 16 bits (signed)
//   given pK                     the caller supplied pK (a non-null entry)
//   pK != ''                     supplied and not empty (a null entry reads empty)
//   sub == N, sub != N           SubErrCode is (not) N (decimal or 0x hex)
//   sub in N N ...               SubErrCode is one of the numbers
//   sub bit B                    bit B of SubErrCode is set
//   code == N                    the whole 32-bit ErrCode is N
//   X                            a condition named by "where"
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ReportParams.h"
#include "ReportSink.h"
#include "zep/ErrRec.h"


enum class ReportKind : uint8_t {
    Error,           // error header
    Warning,         // warning header; the counters are taken back
    CountedWarning,  // warning header; the counters stay
    LocalError,      // error header, the line, the sub-error line
    UncountedError,  // error header; the counters are taken back
    None,            // no header
};

struct ReportRow {
    uint16_t code;
    ReportKind kind;
    const char* lines;
};

enum class ReportOutput : uint8_t { Log, Error, Warning };

struct ReportValue {
    enum Kind : uint8_t { Param, ParamNull, ParamRoot, Side, Line, Model, Short, Literal, CodeHigh } kind;
    uint8_t param = 0;  // 1-based
    std::string literal;
    uint16_t nullText = 0;  // ParamNull: the text of an empty value; 0: text 12
};

// One term of a condition on the report's input.
struct ReportTerm {
    enum Kind : uint8_t { Equals, BeginsWith, Count, Integer, Given, Sub, SubIn, SubBit, Code, All } kind = Equals;
    enum Compare : uint8_t { Eq, Ne, Lt, Le, Gt, Ge } compare = Eq;  // Count, Integer
    bool negate = false;
    bool low16 = false;          // Integer: keep the low 16 bits, signed
    uint8_t param = 0;           // Equals, BeginsWith, Integer, Given: 1-based
    int64_t number = 0;          // Count, Integer, Sub, SubBit, Code
    std::vector<uint32_t> numbers;  // SubIn
    std::string text;            // Equals, BeginsWith
    std::vector<ReportTerm> all;  // All: a named condition, every term holds
};
using ReportCondition = std::vector<ReportTerm>;  // every term holds; empty: always

struct ReportLine {
    enum Kind : uint8_t { Text, SubError, SubError2, Value, Header } kind = Text;
    uint16_t text = 0;
    bool format = false;  // filled with values (an empty list still formats)
    ReportOutput output = ReportOutput::Log;
    std::vector<ReportValue> values;  // Value: the one value
    ReportKind header = ReportKind::Error;  // Header
    ReportCondition when;
};

// Parses a row's lines; false with a message on a malformed spec.
bool ParseReportLines(const char* spec, std::vector<ReportLine>& out, std::string* error = nullptr);

// Whether a condition holds for the report parameters and record.
bool ConditionHolds(const ReportCondition& when, const ReportParams& params, const ErrRec* rec = nullptr);

// The row of a code in a table, or null.
const ReportRow* FindReportRow(const ReportRow* rows, size_t count, uint16_t code);

// Prints a row: header by its kind (or by a header line whose condition
// holds), then its lines.
void WriteReportRow(ReportSink& engine, const ErrRec* rec, const ReportParams& params, const ReportRow& row);
// Header lines: "Error : 8%07X" / "Warning : 8%07X" of the low 16 bits.
void WriteErrorHeader(ReportSink& engine, uint32_t code);
void WriteWarningHeader(ReportSink& engine, uint32_t code);
// Prints parsed lines (after the header); header lines are skipped.
void WriteReportLines(ReportSink& engine, const ErrRec* rec, const ReportParams& params,
                      const std::vector<ReportLine>& lines);
// The short slot form of a slot text (at most four characters).
void ShortenSlotText(const char* slot, char* out, size_t size);
