// Insert-order report texts (family 0x5B).
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kInsertOrderRows[] = {
    {0x5B05, LE, "2067 / sub"},
    {0x5B06, E, "ctx 2069 / 2072 / 2073 / 2074"},
    {0x5B07, E, "ctx 2075 / 2078 / 2079 / 2080"},
    {0x5B08, E, "2081 <- side / 2082 / 2083 / 2084 / 2085"},
    {0x5B09, E, "ctx 2086 / 2089 / 2090 / 2091 / 2092 / 2093 <- line, model / 2094"},
    // The number of holders only when the report carries it (count 3 or more).
    {0x5B0A, E, "ctx 2095 / 2098 / 2099 / 2100 <- p1 / 2101 <- p2 (Null) / 2102 / ?n >= 3: 2103 <- p3"},
    {0x5B0F, E, "ctx 6162 / 6165 / 6166 / 6167 <- p1, p2, p3 / 6168 <- p4, p5, p6 / 6169 <- p7 / 6170"},
    {0x5B10, E, "ctx 6171 / 6174 / 6175 / 6176 <- p1 / 6177 <- p2 / 6178 <- p3 / 6179"},
};

const ReportTable kInsertOrderTables[] = {{"insert-order", kInsertOrderRows}};

}  // namespace

extern const ReportFamily kInsertOrderReports = {
    .name = "insert-order", .first = 0x5B05, .last = 0x5B10, .tables = kInsertOrderTables};
