// Multi-lane report texts: the lane-to-lane comparisons of a dual or triple
// lane run. The code is the high 16 bits of ErrCode; no header number, no
// context lines: a title on the log, the mismatch line on the error output.
// n tells a dual report from a triple one; a count that is neither prints the
// dual lines. No row takes the counters back.
// Its rows are the family's list of findings, MultiLaneFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

constexpr ReportKind N = ReportKind::None;

#include "MultiLaneFindings.inc"

const ReportTable kMultiLaneTables[] = {{"multi-lane", kScenarioRows}};

// 0x93C3: the triple title when job area 2 holds a downloaded program.
const ReportRow kAVLPartNumberTriple = {Finding::LanesAvlPartNumber, N,
                                        "3892 / 2821 / 2822 [E] / 2823 <- p1 / 2824 <- p2"};
const ReportRow kAVLPartNumberDual = {Finding::LanesAvlPartNumber, N,
                                      "2820 / 2821 / 2822 [E] / 2823 <- p1 / 2824 <- p2"};
const uint16_t kAVLPartNumberTexts[] = {3892, 2820, 2821, 2822, 2823, 2824};

void WriteAVLPartNumberMismatch(ReportSink& sink, const ErrRec& rec, const ReportParams& params)
{
    WriteReportRow(sink, &rec, params, JobAreaHasDownloadedProgram(2) ? kAVLPartNumberTriple : kAVLPartNumberDual);
}

const ReportWriter kMultiLaneWriters[] = {
    {Finding::LanesAvlPartNumber, WriteAVLPartNumberMismatch, kAVLPartNumberTexts}};

// ErrCode's top 12 bits that lead to this family.
const uint16_t kScenarioPrefixes[] = {0x813, 0x83C, 0x857, 0x901, 0x93C};

}  // namespace

extern const ReportFamily kMultiLaneReports = {.name = "multi-lane",
                                              .first = 0x8132,
                                              .last = 0x93CE,
                                              .tables = kMultiLaneTables,
                                              .writers = kMultiLaneWriters,
                                              .prefixes = kScenarioPrefixes};
