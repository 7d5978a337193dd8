// Report texts of the nozzle data (NOZZLEAVAIL), family 0x52.
// Its rows are the family's list of findings, NozzleSpecFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "NozzleSpecFindings.inc"

const ReportTable kNozzleSpecTables[] = {{"nozzle-spec", kNozzleSpecRows}};

}  // namespace

extern const ReportFamily kNozzleSpecReports = {
    .name = "nozzle-spec", .first = 0x5205, .last = 0x522C, .tables = kNozzleSpecTables};
