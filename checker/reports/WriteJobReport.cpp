// Job-level report texts (family 0x21).
// Its rows are the family's list of findings, JobFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "JobFindings.inc"

const ReportTable kJobTables[] = {{"job", kJobRows}};

}  // namespace

extern const ReportFamily kJobReports = {.name = "job", .first = 0x2100, .last = 0x21FF, .tables = kJobTables};
