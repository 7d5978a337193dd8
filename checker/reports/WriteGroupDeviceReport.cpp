// Group-device report texts (family 0x99).
// Its rows are the family's list of findings, GroupDeviceFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "GroupDeviceFindings.inc"

const ReportTable kGroupDeviceTables[] = {{"group device", kGroupDeviceRows}};

}  // namespace

extern const ReportFamily kGroupDeviceReports = {
    .name = "group device", .first = 0x9902, .last = 0x9906, .tables = kGroupDeviceTables};
