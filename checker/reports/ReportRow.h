// One report row as data, and the interpreter that prints it.
//
// A row's lines are written as in the family tables, separated by " / ":
//   N                    fixed line: text N
//   N <- p1, p2 (Null)   format line: text N filled with the listed values
//   ctx N                the three context lines: N <- side / N+1 <- line / N+2 <- model
//   sub                  "    SubError : %08X" with SubErrCode
//   sub2                 "SubErr: %08X" with SubErrCode
// Values: pK; pK (Null) (empty: text 12); pK (Root) (empty: text 32); side;
// line; model; short(pK) (short slot form); 'words' (literal words).
// "[E]" or "[W]" after the text number sends the line to the error or the
// warning output instead of the log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ReportParams.h"
#include "zep/ErrRec.h"

class CDataCheckEngine;

enum class ReportKind : uint8_t {
    Error,           // error header
    Warning,         // warning header; the counters are taken back
    CountedWarning,  // warning header; the counters stay
    LocalError,      // error header, the line, the sub-error line
    None,            // no header
};

struct ReportRow {
    uint16_t code;
    ReportKind kind;
    const char* lines;
};

enum class ReportOutput : uint8_t { Log, Error, Warning };

struct ReportValue {
    enum Kind : uint8_t { Param, ParamNull, ParamRoot, Side, Line, Model, Short, Literal } kind;
    uint8_t param = 0;  // 1-based
    std::string literal;
};

struct ReportLine {
    enum Kind : uint8_t { Text, SubError, SubError2 } kind = Text;
    uint16_t text = 0;
    bool format = false;  // filled with values (an empty list still formats)
    ReportOutput output = ReportOutput::Log;
    std::vector<ReportValue> values;
};

// Parses a row's lines; false with a message on a malformed spec.
bool ParseReportLines(const char* spec, std::vector<ReportLine>& out, std::string* error = nullptr);

// The row of a code in a table, or null.
const ReportRow* FindReportRow(const ReportRow* rows, size_t count, uint16_t code);

// Prints a row: header by its kind, then its lines.
void WriteReportRow(CDataCheckEngine& engine, const ErrRec* rec, const ReportParams& params, const ReportRow& row);
// Header lines: "Error : 8%07X" / "Warning : 8%07X" of the low 16 bits.
void WriteErrorHeader(CDataCheckEngine& engine, uint32_t code);
void WriteWarningHeader(CDataCheckEngine& engine, uint32_t code);
// Prints parsed lines (after the header).
void WriteReportLines(CDataCheckEngine& engine, const ErrRec* rec, const ReportParams& params,
                      const std::vector<ReportLine>& lines);
// The short slot form of a slot text (at most four characters).
void ShortenSlotText(const char* slot, char* out, size_t size);

// Every table registered by the families, for the checks of the tests.
struct ReportTable {
    const char* family;
    const ReportRow* rows;
    size_t count;
};
const std::vector<ReportTable>& ReportTables();
// Registers a family's table (done once by each family's file).
bool RegisterReportTable(const char* family, const ReportRow* rows, size_t count);
