// Nozzle-station and tool-station report texts (family 0x55).
// Its rows are the family's list of findings, NestFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "NestFindings.inc"

const ReportTable kNestTables[] = {{"nest", kNestRows}};

}  // namespace

extern const ReportFamily kNestReports = {
    .name = "nest", .first = 0x5507, .last = 0x5551, .tables = kNestTables};
