// Board and line report texts (family 0x53).
// Its rows are the family's list of findings, BoardFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "BoardFindings.inc"

const ReportTable kBoardTables[] = {{"board", kBoardRows}};

}  // namespace

extern const ReportFamily kBoardReports = {
    .name = "board", .first = 0x5308, .last = 0x5325, .tables = kBoardTables};
