// Group-device report texts (family 0x99).
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kGroupDeviceRows[] = {
    {0x9902, LE, "4107 / sub"},
    {0x9903, E, "4108 / 4109"},
    {0x9904, E, "4110 / 4111 <- p2"},
    {0x9905, E, "5435 / 5436 <- p1 / 5437"},
    {0x9906, E, "5438 / 5439 <- p1 / 5440 <- p2"},
};

const ReportTable kGroupDeviceTables[] = {{"group device", kGroupDeviceRows}};

}  // namespace

extern const ReportFamily kGroupDeviceReports = {
    .name = "group device", .first = 0x9902, .last = 0x9906, .tables = kGroupDeviceTables};
