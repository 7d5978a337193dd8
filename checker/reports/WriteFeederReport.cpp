// Feeder report texts (family 0x57). Slot texts print in the short slot form.
// Its rows are the family's list of findings, FeederFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "FeederFindings.inc"

const ReportTable kFeederTables[] = {{"feeder", kFeederRows}};

}  // namespace

extern const ReportFamily kFeederReports = {
    .name = "feeder", .first = 0x5707, .last = 0x5747, .tables = kFeederTables};
