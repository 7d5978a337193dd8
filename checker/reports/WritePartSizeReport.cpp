// Part size and part height report texts (family 0x71). SubErrCode is the
// number of the size rule the check applied; it picks the permitted-size lines.
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;

const ReportRow kPartSizeRows[] = {
    {0x7102, E, "3102 <- side / 3103 / 3104 / 3105 <- p1, p2 / 3106 <- p3 / 3107 <- p4 / 3108 / 3109 / 3110"
     " / ?D: 4320 <- p14, p15 / ?!D & X: 3111 <- p9 / ?!D & X: 3112 <- p9"
     " / ?A: 3113 / ?A: 3114 <- p10 / ?A: 3115 <- p11 / ?!A & sub in 1 2: 3114 <- p10 / ?!A & sub in 1 2: 3115 <- p11"
     " / ?p13 == 'W73': 4319 / ?p13 == 'W73': 4320 <- p14, p15"
     " / where D = sub in 0 4 6 7 9 10 & p13 == 'Y56' / where X = sub in 0 3 5 6 7 8 / where A = p12 == 'ALL'"},
    {0x7103, E, "3118 <- side / 3119 / 3120 / 3121 <- p1, p2 / 3122 <- p3 / 3123 / 3124 / 3125 / 3126 <- p7"},
    {0x7104, E, "3128 <- side / 3129 / 3130 / 3131 <- p1, p2 / 3132 <- p3 / 3133 <- p4 / 3134 <- p5 / 3135 <- p6 / 3136"
     " / 3137 / 3138 / 3139 <- p7 / 3140 <- p8 / 3137 / 3141"
     " / ?sub in 0 3 5: 3142 <- p9 / ?sub in 0 3 5: 3143 <- p9 / ?sub == 2: 3142 <- p10 / ?sub == 2: 3143 <- p11"
     " / ?A: 3144 / ?A: 3145 <- p10 / ?A: 3146 <- p11 / ?!A & sub == 1: 3145 <- p10 / ?!A & sub == 1: 3146 <- p11"
     " / ?p13 == 'W73': 4321 / ?p13 == 'W73': 4322 <- p14, p15 / where A = p12 == 'ALL'"},
    {0x7105, E, "3148 <- side / 3149 / 3150 / 3151 <- p1, p2 / 3152 <- p3 / 3153 / 3154 / 3155 <- p4 / 3156 <- p5"
     " / 3157 / 3158 / 3159 <- p6 / 3158 / 3160 / 3161 <- p7"},
};

const ReportTable kPartSizeTables[] = {{"part size", kPartSizeRows}};

}  // namespace

extern const ReportFamily kPartSizeReports = {
    .name = "part size", .first = 0x7102, .last = 0x7105, .tables = kPartSizeTables};
