// Holder and tool set-up report texts (family 0x56).
#include "ReportFamily.h"

#include <cstring>

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kHolderRows[] = {
    {0x5607, LE, "309 / sub"},
    {0x5609, E, "ctx 311 / 314 / 315 / 316 <- p1 (Null) / 317"},
    {0x560B, E, "ctx 3542 / 3545 / 3546 / 3547 <- p1 / 3548"},
    {0x560C, E, "ctx 6232 / 6235 / 6236 / 6237 <- p1 / 6238"},
    {0x560D, E, "ctx 6239 / 6242 / 6243 / 6244 <- p1 / 6245"},
};

const ReportTable kHolderTables[] = {{"holder", kHolderRows}};

// 0x560A: the head number is character 2 of the holder id in p1, the holder
// number its characters 4 and 5, the last digit alone after a "0". Only the
// characters that p1 holds are read. The numbers reach the row as p15 and p16.
const ReportRow kHolderNameRow = {0x560A, E, "ctx 318 / 321 / 322 / 323 <- p15, p16 / 324 <- p2 (Null) / 325"};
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

const ReportWriter kHolderWriters[] = {{0x560A, WriteHolderName, kHolderNameTexts}};

}  // namespace

extern const ReportFamily kHolderReports = {
    .name = "holder", .first = 0x5607, .last = 0x560D, .tables = kHolderTables, .writers = kHolderWriters};
