// Part-number report texts (family 0x58).
// Its rows are the family's list of findings, PartNumFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "PartNumFindings.inc"

const ReportTable kPartNumTables[] = {{"part-number", kPartNumRows}};

}  // namespace

extern const ReportFamily kPartNumReports = {
    .name = "part-number", .first = 0x5805, .last = 0x5830, .tables = kPartNumTables};
