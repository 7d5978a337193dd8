// Fiducial-mark report texts (family 0x5D).
// Its rows are the family's list of findings, FiducialMarkFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "FiducialMarkFindings.inc"

const ReportTable kFiducialMarkTables[] = {{"fiducial-mark", kFiducialMarkRows}};

}  // namespace

extern const ReportFamily kFiducialMarkReports = {
    .name = "fiducial-mark", .first = 0x5D04, .last = 0x5D23, .tables = kFiducialMarkTables};
