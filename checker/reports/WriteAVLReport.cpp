// Approved vendor list report texts (family 0x40).
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kAVLRows[] = {
    {0x4003, E, "2795 / 2796 <- p1 / 2797"},
    {0x4004, E, "2800 / 2801 <- p1 / 2802"},
    {0x4005, E, "2803 / 2804 <- p1 / 2805 <- p2 (Null) / 2806"},
    {0x4008, E, "3050 / 3051 <- p1 / 3052 / 3053"},
    {0x4009, LE, "2798 / sub"},
    {0x400A, E, "3038 / 3039 <- p1 / 3040 <- p2 / 3041 <- p3 / 3042 / 3043 / 3044 <- p6, p7 / 3045 <- p8, p9"
     " / 6021 <- p10, p11 / 6022 <- p12, p13 / 3046 <- p4, p5 / 3047"},
    {0x400B, E, "3602 / 3603 <- p1 / 3604 / 3605 <- p2 / 3606 <- p3 / 3607 <- p4 / 3608 <- p5, p6 / 3609 <- p7"
     " / 3610 <- p8, p9"},
    {0x400C, E, "4314 / 4315 <- p1 / 4316 / 4317"},
    {0x400D, E, "4615 / 4616 <- p1 / 4617 <- p2 / 4618 <- p3 / 4619"},
    {0x400E, E, "7163 / 7164 <- p1 / 7165 <- p2 / 7166 <- p3 / 7167"},
    {0x400F, E, "5668 / 5669 <- p1 / 5670"},
};

const ReportTable kAVLTables[] = {{"AVL", kAVLRows}};

}  // namespace

extern const ReportFamily kAVLReports = {
    .name = "AVL", .first = 0x4003, .last = 0x400F, .tables = kAVLTables};
