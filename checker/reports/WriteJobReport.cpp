// Job-level report texts (family 0x21).
#include "CDataCheckEngine.h"
#include "ReportRow.h"

namespace {

constexpr ReportKind E = ReportKind::Error;

// The writers of 0x2108 and 0x2148 are these rows too: "sub2" is the
// "SubErr: %08X" line, (Root) the text 32 rule.
const ReportRow kJobRows[] = {
    {0x2102, E, "15 / 16 <- p1 / 17"},
    {0x2103, E, "18 / 19 <- p1 / 20"},
    {0x2106, E, "21 / 22 <- p1 / 23"},
    {0x2107, E, "24 / 25 <- p1 / 26"},
    {0x2108, E, "sub2 / 27 / 28 / 29 <- p1 / 30 <- p2 / 31 <- p3 (Root)"},
    {0x2109, E, "33 / sub"},
    {0x210A, E, "35 / sub"},
    {0x210B, E, "37 / sub"},
    {0x210C, E, "39 / sub"},
    {0x210D, E, "41 / sub"},
    {0x210E, E, "43 / sub"},
    {0x210F, E, "45 / sub"},
    {0x2110, E, "47 / sub"},
    {0x2111, E, "49 / sub"},
    {0x2112, E, "51 / sub"},
    {0x2113, E, "53 / sub"},
    {0x2114, E, "55 / sub"},
    {0x2115, E, "57 / sub"},
    {0x2116, E, "59 / sub"},
    {0x2117, E, "61 / sub"},
    {0x2118, E, "63 / sub"},
    {0x2119, E, "65 / sub"},
    {0x211A, E, "67 / sub"},
    {0x211B, E, "69 / sub"},
    {0x211C, E, "71 / sub"},
    {0x211D, E, "73 / sub"},
    {0x211E, E, "75 / sub"},
    {0x211F, E, "77 / sub"},
    {0x2120, E, "79 / sub"},
    {0x2121, E, "81 / sub"},
    {0x2122, E, "83 / sub"},
    {0x2123, E, "85 / sub"},
    {0x2124, E, "87 / sub"},
    {0x2125, E, "89 / sub"},
    {0x2126, E, "91 / sub"},
    {0x2127, E, "93 / sub"},
    {0x2128, E, "95 / sub"},
    {0x2129, E, "97 / sub"},
    {0x212A, E, "99 / sub"},
    {0x212B, E, "101 / sub"},
    {0x212C, E, "105 / sub"},
    {0x212D, E, "107 / sub"},
    {0x212E, E, "109 / 110"},
    {0x212F, E, "111 / 112"},
    {0x2130, E, "113 <- p1 / 114 <- p2"},
    {0x2131, E, "115 <- p1 / 116 <- p2"},
    {0x2133, E, "117 <- p1 / 118 <- p2"},
    {0x2134, E, "119 <- p1, p2 / 120 <- p1, p2"},
    {0x2135, E, "121 / 122"},
    {0x2136, E, "123 / 124"},
    {0x213B, E, "125 <- p1 / 126 <- p2"},
    {0x213C, E, "127 / sub"},
    {0x213D, E, "129 / sub"},
    {0x213E, E, "131 / sub"},
    {0x213F, E, "142 / sub"},
    {0x2140, E, "133 / sub"},
    {0x2141, E, "134 / sub"},
    {0x2142, E, "135 / sub"},
    {0x2143, E, "136 / sub"},
    {0x2144, E, "137 / sub"},
    {0x2145, E, "138 / sub"},
    {0x2146, E, "139 / 140"},
    {0x2147, E, "159 <- p1 / 160 <- p1"},
    {0x2148, E, "141"},
    {0x2149, E, "2833 <- p1 / 2834 <- p2"},
    {0x214A, E, "2835 / sub"},
    {0x214B, E, "2837 / sub"},
    {0x214D, E, "143 / sub"},
    {0x214E, E, "144 / sub"},
    {0x214F, E, "146 / sub"},
    {0x2150, E, "147 / 148"},
    {0x2151, E, "149 / 150"},
    {0x2152, E, "152 / sub"},
    {0x2153, E, "153 / sub"},
    {0x2154, E, "154 / sub"},
    {0x2155, E, "155 / sub"},
    {0x2156, E, "145 / sub"},
    {0x2157, E, "151 / sub"},
    {0x2159, E, "2912 / 2913 / 2914 / 2915 <- p1 / 2916 <- p2, p3 / 2917 <- p4 / 2918 <- p5, p6"},
    {0x215A, E, "156 / 157"},
    {0x215B, E, "158 / sub"},
    {0x2165, E, "5752 <- side / 5753 / 5754 / 5755 <- p1 / 5756"},
    {0x2167, E, "5745 <- side / 5746 / 5747 / 5748 <- p1 / 5749 <- p2, p3, p4 / 5749 <- p5, p6, p7 / 5750 / 5751"},
    {0x2169, E, "6565 / 6566 <- p1 / 6567 / 6568 / 6569 / 6570 <- p2 / 6571"},
    {0x216A, E, "6572 / 6573 <- p1 / 6574 / 6575 / 6576 / 6577 <- p2 / 6578"},
    {0x216B, E, "6804 <- side / 6805 / 6806 / 6807 <- p1, p2 / 6808"},
    {0x216E, E, "6809 <- side / 6810 / 6811 / 6812 <- p1, p2 / 6813"},
    {0x216F, E, "6814 <- side / 6815 / 6816 / 6817 <- p1 / 6818"},
    {0x2170, E, "6819 <- side / 6820 / 6821 / 6822 <- p1, p2 / 6823"},
};

const bool kRegistered = RegisterReportTable("job", kJobRows, sizeof kJobRows / sizeof kJobRows[0]);

}  // namespace

int CDataCheckEngine::WriteJobReport(ErrRec* rec, ReportParams params)
{
    (void)kRegistered;
    const uint16_t code = static_cast<uint16_t>(rec ? rec->ErrCode : 0);
    if (code == 0x2148) return WriteMachineTypeUnknown(rec, params);
    if (const ReportRow* row = FindReportRow(kJobRows, sizeof kJobRows / sizeof kJobRows[0], code))
        WriteReportRow(*this, rec, params, *row);
    return 0;
}

// Also the writer of the module family's 0x5420: the header shows the code given.
int CDataCheckEngine::WriteMachineTypeUnknown(ErrRec* rec, ReportParams params)
{
    WriteReportRow(*this, rec, params, *FindReportRow(kJobRows, sizeof kJobRows / sizeof kJobRows[0], 0x2148));
    return 0;
}
