// Part size and part height report texts (family 0x71). SubErrCode is the
// number of the size rule the check applied; it picks the permitted-size lines.
// Its rows are the family's list of findings, PartSizeFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "PartSizeFindings.inc"

const ReportTable kPartSizeTables[] = {{"part size", kPartSizeRows}};

}  // namespace

extern const ReportFamily kPartSizeReports = {
    .name = "part size", .first = 0x7102, .last = 0x7105, .tables = kPartSizeTables};
