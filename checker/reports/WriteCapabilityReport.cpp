// Module and part-shape capability report texts (family 0xAB). 0xAB35 and
// 0xAB36 tell pick from place by the whole ErrCode; 0xAB67 to 0xAB72 are
// errors that do not count.
// Its rows are the family's list of findings, CapabilityFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "CapabilityFindings.inc"

// 0xAB13 prints the module family's row of 0x544D under its own header.
const ReportAlias kCapabilityAliases[] = {{Finding::CapCoplaPartSize, Finding::ModuleCoplaPartSize}};

const ReportTable kCapabilityTables[] = {{"capability", kCapabilityRows}};

}  // namespace

extern const ReportFamily kCapabilityReports = {
    .name = "capability", .first = 0xAB01, .last = 0xAB7A, .tables = kCapabilityTables, .aliases = kCapabilityAliases};
