// Holder and tool set-up report texts (family 0x56).
// Its rows are the family's list of findings, HolderFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

#include <cstring>

namespace {

constexpr ReportKind E = ReportKind::Error;

#include "HolderFindings.inc"

const ReportTable kHolderTables[] = {{"holder", kHolderRows}};

// 0x560A: the head number is character 2 of the holder id in p1, the holder
// number its characters 4 and 5, the last digit alone after a "0". Only the
// characters that p1 holds are read. The numbers reach the row as p15 and p16.
const ReportRow kHolderNameRow = {Finding::HolderName, E,
                                  "ctx 318 / 321 / 322 / 323 <- p15, p16 / 324 <- p2 (Null) / 325"};
const uint16_t kHolderNameTexts[] = {318, 319, 320, 321, 322, 323, 324, 325, 12};

void WriteHolderName(ReportSink& sink, const ErrRec& rec, const ReportParams& params)
{
    const char* id = params.At(1);
    const size_t len = std::strlen(id);
    char head[2] = {}, holder[3] = {};
    if (len >= 2) head[0] = id[1];
    if (len >= 5 && id[3] == '0') holder[0] = id[4];
    else if (len >= 4) {
        holder[0] = id[3];
        if (len >= 5) holder[1] = id[4];
    }
    ReportParams shown = params;
    shown.p[14] = head;
    shown.p[15] = holder;
    WriteReportRow(sink, &rec, shown, kHolderNameRow);
}

const ReportWriter kHolderWriters[] = {{Finding::HolderName, WriteHolderName, kHolderNameTexts}};

}  // namespace

extern const ReportFamily kHolderReports = {
    .name = "holder", .first = 0x5607, .last = 0x560D, .tables = kHolderTables, .writers = kHolderWriters};
