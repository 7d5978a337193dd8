// Part-shape report texts (families 0x59 and 0xB0, one table set).
// Its rows are the family's list of findings, ShapeFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind N = ReportKind::None;

#include "ShapeFindings.inc"

const ReportTable kShapeTables[] = {{"shape items", kShapeItemRows}, {"shape checks", kShapeCheckRows}};
const ReportTable kShapeB0Tables[] = {{"shape checks B0", kShapeB0Rows}};

// 0x59EA: after its fixed line, each of p1 to p10 (no more than the count)
// that is exactly "Yes" prints text 6433 + its position, filled with it.
const ReportRow kFeatureHead = {Finding::ShapeTvrFeatureConflict, E, "6433"};
const ReportRow kFeatureLines[] = {
    {Finding::ShapeTvrFeatureConflict, N, "6434 <- p1"},
    {Finding::ShapeTvrFeatureConflict, N, "6435 <- p2"},
    {Finding::ShapeTvrFeatureConflict, N, "6436 <- p3"},
    {Finding::ShapeTvrFeatureConflict, N, "6437 <- p4"},
    {Finding::ShapeTvrFeatureConflict, N, "6438 <- p5"},
    {Finding::ShapeTvrFeatureConflict, N, "6439 <- p6"},
    {Finding::ShapeTvrFeatureConflict, N, "6440 <- p7"},
    {Finding::ShapeTvrFeatureConflict, N, "6441 <- p8"},
    {Finding::ShapeTvrFeatureConflict, N, "6442 <- p9"},
    {Finding::ShapeTvrFeatureConflict, N, "6443 <- p10"},
};
const uint16_t kFeatureTexts[] = {6433, 6434, 6435, 6436, 6437, 6438, 6439, 6440, 6441, 6442, 6443};

void WriteFeatureConflict(ReportSink& sink, const ErrRec& rec, const ReportParams& params)
{
    WriteReportRow(sink, &rec, params, kFeatureHead);
    const int n = std::clamp<int>(params.count, 0, 10);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(params.At(i + 1), "Yes") == 0) WriteReportRow(sink, &rec, params, kFeatureLines[i]);
}

const ReportWriter kShapeWriters[] = {{Finding::ShapeTvrFeatureConflict, WriteFeatureConflict, kFeatureTexts}};

}  // namespace

extern const ReportFamily kShapeReports = {
    .name = "shape", .first = 0x5905, .last = 0x59FC, .tables = kShapeTables, .writers = kShapeWriters};
extern const ReportFamily kShapeB0Reports = {
    .name = "shape-b0", .first = 0xB001, .last = 0xB02D, .tables = kShapeB0Tables};
