// Coordinate-sequence report texts (family 0x5C): placement sequences, then
// backup pins, glue, inspection and solder inspection.
// Its rows are the family's list of findings, SequenceFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

#include <cstring>

namespace {

constexpr ReportKind E = ReportKind::Error;

#include "SequenceFindings.inc"

const ReportTable kSequenceTables[] = {{"placement sequences", kPlacementSeqRows},
                                       {"backup-pin, glue and inspection sequences", kOtherSeqRows}};

// A missing sequence ID: the where-line names the line and the model of the
// job, or the words "Line" and "Model" when the names and the stored text
// (less its two fields) would reach 256 bytes. The names reach the row as
// p15 and p16.
struct MissingIdRow {
    ReportRow row;
    uint16_t whereText;
};
const MissingIdRow kMissingIdRows[] = {
    {{Finding::SeqGlueIdNotInOrder, E, "2403 <- side / 2404 / 2405 / 2406 <- p15, p16 / 2407 <- p1"}, 2406},
    {{Finding::SeqInspectionIdNotInOrder, E, "4231 <- side / 4232 / 4233 / 4234 <- p15, p16 / 4235 <- p1"}, 4234},
    {{Finding::SeqSolderIdNotInOrder, E, "5860 <- side / 5824 / 5825 / 5830 <- p15, p16 / 5831 <- p1"}, 5830},
};
const uint16_t kGlueIdTexts[] = {2403, 2404, 2405, 2406, 2407, 13, 14};
const uint16_t kInspectionIdTexts[] = {4231, 4232, 4233, 4234, 4235, 13, 14};
const uint16_t kSolderIdTexts[] = {5860, 5824, 5825, 5830, 5831, 13, 14};

void WriteMissingSequenceId(ReportSink& sink, const ErrRec& rec, const ReportParams& params)
{
    const uint16_t code = static_cast<uint16_t>(rec.ErrCode);
    for (const MissingIdRow& m : kMissingIdRows) {
        if (m.row.code != code) continue;
        const JobContext& ctx = sink.Context();
        char text[ReportSink::kLineSize] = {};
        if (BDataCheckIF* itf = sink.Interface()) itf->LoadText(m.whereText, text, sizeof text);
        const size_t sum = strnlen(ctx.LineName, sizeof ctx.LineName) + strnlen(ctx.ModelName, sizeof ctx.ModelName) +
                           std::strlen(text);
        const bool fits = sum < 256 + 4;
        ReportParams shown = params;
        shown.p[14] = fits ? ctx.LineName : "Line";
        shown.p[15] = fits ? ctx.ModelName : "Model";
        WriteReportRow(sink, &rec, shown, m.row);
        return;
    }
}

const ReportWriter kSequenceWriters[] = {
    {Finding::SeqGlueIdNotInOrder, WriteMissingSequenceId, kGlueIdTexts},
    {Finding::SeqInspectionIdNotInOrder, WriteMissingSequenceId, kInspectionIdTexts},
    {Finding::SeqSolderIdNotInOrder, WriteMissingSequenceId, kSolderIdTexts},
};

}  // namespace

extern const ReportFamily kSequenceReports = {
    .name = "sequence", .first = 0x5C05, .last = 0x5CCB, .tables = kSequenceTables, .writers = kSequenceWriters};
