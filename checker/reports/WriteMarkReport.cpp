// Mark and mark-group report texts (family 0x5E).
// Its rows are the family's list of findings, MarkFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "MarkFindings.inc"

const ReportTable kMarkTables[] = {{"mark", kMarkRows}};

}  // namespace

extern const ReportFamily kMarkReports = {
    .name = "mark", .first = 0x5E04, .last = 0x5E64, .tables = kMarkTables};
