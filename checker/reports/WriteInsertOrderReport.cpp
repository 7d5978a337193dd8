// Insert-order report texts (family 0x5B).
// Its rows are the family's list of findings, InsertOrderFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "InsertOrderFindings.inc"

const ReportTable kInsertOrderTables[] = {{"insert-order", kInsertOrderRows}};

}  // namespace

extern const ReportFamily kInsertOrderReports = {
    .name = "insert-order", .first = 0x5B05, .last = 0x5B10, .tables = kInsertOrderTables};
