// Multi-lane report texts: the lane-to-lane comparisons of a dual or triple
// lane run. The code is the high 16 bits of ErrCode; no header number, no
// context lines: a title on the log, the mismatch line on the error output.
#include "ReportFamily.h"

namespace {

// ErrCode's top 12 bits that lead to this family.
const uint16_t kScenarioPrefixes[] = {0x813, 0x83C, 0x857, 0x901, 0x93C};

}  // namespace

extern const ReportFamily kScenarioReports = {
    .name = "multi-lane", .first = 0x8132, .last = 0x93CE, .tables = {}, .prefixes = kScenarioPrefixes};
