// Package report texts (family 0x5A).
// Its rows are the family's list of findings, PackageFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "PackageFindings.inc"

const ReportTable kPackageTables[] = {{"package", kPackageRows}};

}  // namespace

extern const ReportFamily kPackageReports = {
    .name = "package", .first = 0x5A05, .last = 0x5A48, .tables = kPackageTables};
