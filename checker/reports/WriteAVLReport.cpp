// Approved vendor list report texts (family 0x40).
// Its rows are the family's list of findings, AvlFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "AvlFindings.inc"

const ReportTable kAVLTables[] = {{"AVL", kAVLRows}};

}  // namespace

extern const ReportFamily kAVLReports = {
    .name = "AVL", .first = 0x4003, .last = 0x400F, .tables = kAVLTables};
