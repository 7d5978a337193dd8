// The vision rule checks: the rule table, its interpreter, the sequence
// grammar and the area selection, as the vision-check stand-in prints them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BDataCheckIF.h"
#include "BVaArchive.h"
#include "CVaErrorBuffer.h"
#include "VaRuleChecks.h"
#include "VisionFixture.h"

using vatest::VisionTest;

namespace {

// The lines of the stand-in since the last Clear.
std::vector<std::string> Lines() { return testhost::Texts(); }

std::vector<std::string> ExpectedReport(const char* header, const char* value, const char* limit = nullptr)
{
    std::vector<std::string> out{header};
    out.push_back("");  // the message text, not compared
    out.push_back("L:    Name : P");
    if (value && *value) out.push_back(std::string("L:    Value : ") + value);
    if (limit) out.push_back(std::string("L:    Limit : ") + limit);
    return out;
}

}  // namespace

class RuleTest : public VisionTest {
protected:
    // Lines with the message text blanked.
    std::vector<std::string> Report()
    {
        std::vector<std::string> l = Lines();
        if (l.size() > 1) l[1] = "";
        testhost::Clear();
        return l;
    }
    // Record the checks fill in; each case resets it so a code left from an earlier case cannot
    // pass for a new one.
    ErrRec rec;
};

TEST_F(RuleTest, TableRowsAreWellFormed)
{
    std::set<int> rules;
    std::set<uint32_t> codes;
    // Each rule may appear in one row only, and looking a rule up must give back that very row;
    // rows that always pass carry no code and are not checked further.
    for (const VaRuleRow& row : VaRuleRows()) {
        EXPECT_TRUE(rules.insert(static_cast<int>(row.rule)).second) << "rule twice: " << static_cast<int>(row.rule);
        EXPECT_EQ(&row, VaFindRule(row.rule));
        if (row.pass == VaPass::Always) continue;
        // Every other row's code lies in the 0x100600xx block and is unique, and its fail result
        // is 0 or -1. withLimit is set exactly for the LowerLimit and MarkSizeD kinds, while a
        // NotZero row may have it either way.
        EXPECT_EQ(0x10060000u, row.code & 0xFFFFFF00u) << std::hex << row.code;
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << std::hex << row.code;
        EXPECT_TRUE(row.failResult == 0 || row.failResult == -1);
        EXPECT_EQ(row.withLimit, row.pass == VaPass::LowerLimit || row.pass == VaPass::MarkSizeD ||
                                     (row.pass == VaPass::NotZero && row.withLimit));
    }
    // The count of distinct rules must equal ModelElementTotal plus one, so adding or dropping a
    // row without changing that enumerator fails here.
    EXPECT_EQ(static_cast<size_t>(VaRule::ModelElementTotal) + 1, rules.size());
}

// One call of VaRunRule and what it must leave: a null header means no printed lines, recordCode 0
// means the record stays zero, and value_text and limit follow ExpectedReport's rules.
struct RuleCase {
    VaRule rule;
    uint32_t value;
    int16_t status;
    int32_t extra, extra2;
    const char* header;  // null: no finding
    const char* value_text;
    const char* limit;
    uint32_t recordCode;  // 0: untouched
};

TEST_F(RuleTest, SingleValueRules)
{
    // The rows mark the ranges by their edges. BodySizeX takes 10 to 180000 and prints thousandths
    // with two decimals, so 9 shows as 0.01. ElementPitch must exceed extra and prints extra+1 as
    // the limit, so 300 against 300 gives 0.301. MinNumSeg passes 999 at extra 140 but fails it at
    // 141. ShutterSpeed prints whole thousands, so 999 shows as 0. A BodySizeTolX of 9991 with
    // status 1 still sets the record but prints nothing.
    const RuleCase cases[] = {
        {VaRule::BodySizeX, 9, 0, 0, 0, "E:Error : 8000DA04", "0.01", nullptr, 0xDA04},
        {VaRule::BodySizeX, 180001, 0, 0, 0, "E:Error : 8000DA04", "180.00", nullptr, 0xDA04},
        {VaRule::BodySizeX, 10, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::BodySizeX, 180000, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::BodySizeTolX, 9991, 0, 0, 0, "W:Warning : 8000DA06", "9.99", nullptr, 0xDA06},
        {VaRule::BodySizeTolX, 9991, 1, 0, 0, nullptr, nullptr, nullptr, 0xDA06},
        {VaRule::MinNumSeg, 999, 0, 140, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::MinNumSeg, 999, 0, 141, 0, "E:Error : 8000DA02", "999", nullptr, 0xDA02},
        {VaRule::MinNumSeg, 0, 0, 0, 0, "W:Warning : 8000DA02", "0", nullptr, 0xDA02},
        {VaRule::MinNumSeg, 101, 0, 0, 0, "E:Error : 8000DA02", "101", nullptr, 0xDA02},
        {VaRule::LeadBrightness, 0, 0, 0, 0, "W:Warning : 8000DA08", "0", nullptr, 0xDA08},
        {VaRule::LeadBrightness, 255, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::LeadBrightness, 256, 0, 0, 0, "E:Error : 8000DA08", "256", nullptr, 0xDA08},
        {VaRule::ShutterSpeed, 999, 0, 0, 0, "E:Error : 8000DA11", "0", nullptr, 0xDA11},
        {VaRule::ShutterSpeed, 1000001, 0, 0, 0, "E:Error : 8000DA11", "1000", nullptr, 0xDA11},
        {VaRule::ShutterSpeed, 0, 2, 0, 0, "E:Error : 8000DA11", "0", nullptr, 0xDA11},
        {VaRule::ShutterSpeed, 5000, 2, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::Lighting, 271, 0, 0, 0, "E:Error : 8000DA12", "271", nullptr, 0xDA12},
        {VaRule::ElementPitch, 300, 0, 300, 0, "E:Error : 8000DA1C", "0.300", "0.301", 0xDA1C},
        {VaRule::ElementPitch, 301, 0, 300, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::ElementPitch, 0, 0, -1, 0, "E:Error : 8000DA1C", "0.000", "0.001", 0xDA1C},
        {VaRule::ElementPitch, 5, 2, 300, 0, "E:Error : 8000DA1C", "", "", 0xDA1C},
        {VaRule::ElementLeadNum, 5, 1, 0, 0, "E:Error : 8000DA14", "", nullptr, 0xDA14},
        {VaRule::ElementPosX, static_cast<uint32_t>(-180001), 0, 0, 0, "E:Error : 8000DA1A", "-180.001", nullptr, 0xDA1A},
        {VaRule::ElementPosX, static_cast<uint32_t>(-180000), 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::ElementKind, 23, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::ElementKind, 17, 0, 0, 0, "E:Error : 8000DA15", "17", nullptr, 0xDA15},
        {VaRule::ElementFlags, 129, 0, 0, 0, "E:Error : 8000DA17", "129", nullptr, 0xDA17},
        {VaRule::ElementFlags, 1853, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::ElementValue4, 600, 0, 500, 0, "W:Warning : 8000DA20", "0.600", nullptr, 0xDA20},
        {VaRule::ElementValue4, 600, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::MarkSizeD, 5000, 0, 1, 399, nullptr, nullptr, nullptr, 0},
        {VaRule::MarkSizeD, 500, 0, 1, 1000, nullptr, nullptr, nullptr, 0},
        {VaRule::MarkSizeD, 10, 0, 1, 1000, nullptr, nullptr, nullptr, 0},
        {VaRule::MarkSizeD, 501, 0, 2, 1000, "E:Error : 8000DA5B", "0.50", "0.50", 0xDA5B},
        {VaRule::MarkSizeA, static_cast<uint32_t>(-5), 0, 1, 0, "E:Error : 8000DA52", "-0.01", nullptr, 0xDA52},
        {VaRule::MarkSizeA, 150, 0, 6, 0, "W:Warning : 8000DA57", "0.15", nullptr, 0xDA57},
        {VaRule::MarkSizeB, 150, 0, 1, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::MarkSizeB, 150, 0, 6, 0, "W:Warning : 8000DA59", "0.15", nullptr, 0xDA59},
        {VaRule::VisionType, 253, 0, 0, 0, nullptr, nullptr, nullptr, 0},
        {VaRule::VisionType, 254, 0, 0, 0, "E:Error : 8000DA01", "254", nullptr, 0xDA01},
        {VaRule::ImageData, 0, 0, 18, 0, "E:Error : 8000DA41", "0", "18", 0xDA41},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.rule) << " value " << c.value);
        rec = ErrRec{};
        testhost::Clear();
        // Every rule returns 0 here, also on a finding; the outcome shows only in the printed
        // lines and in the record, whose ErrCode and SubErrCode both take the same code.
        EXPECT_EQ(0, VaRunRule(c.rule, c.value, c.status, c.extra, c.extra2, "P", &rec));
        EXPECT_EQ(c.recordCode, rec.ErrCode);
        EXPECT_EQ(c.recordCode, rec.SubErrCode);
        if (!c.header) {
            EXPECT_TRUE(Lines().empty());
            continue;
        }
        EXPECT_EQ(ExpectedReport(c.header, c.value_text, c.limit), Report());
    }
}

TEST_F(RuleTest, OnlyErrorsCountAndTotalsAnswerMinusOne)
{
    // A warning (tolerance 9991) leaves the run's error count at 0, while the error from a body
    // size of 9 raises it to 1.
    VaDataCheckBodysize_tol_x(9991, 0, "P", &rec);
    EXPECT_EQ(0, engine->RunErrorCount());
    VaDataCheckBodysize_x(9, 0, "P", &rec);
    EXPECT_EQ(1, engine->RunErrorCount());
    // A model total of 0 is an error that both answers -1 and counts, raising the count to 2; a
    // total of 1 answers 0 and adds nothing.
    EXPECT_EQ(-1, VaDataCheckModelTotal(0, "P", &rec));
    EXPECT_EQ(0, VaDataCheckModelTotal(1, "P", &rec));
    EXPECT_EQ(2, engine->RunErrorCount());
}

TEST_F(RuleTest, VisionSequences)
{
    // value is the text expected on the Value line of the 0xDA6A finding.
    struct Case {
        const char* text;
        const char* value;  // null: passes
    } cases[] = {
        {"VS<CoarseTypeGenBga><FineTypeLeadVT19>", nullptr},
        {"VS<CoarseTypeChuckBlobCPL><FineTypeLeadVT19>", "Lead recognition + Inspection Lead"},
        {"VS<CoarseTypeOutline><FineTypeSpecialLeadCheck>",
         "The combination of VisionStep1 and VisionStep2 is not accepted(6)."},
        {"VS<CoarseTypeOutline><FineTypePinCheck>", "Body outline + Position Pin"},
        {"VS<CoarseTypePOC>", nullptr},
        {"VS<CoarseTypePOC><FineTypeNone>", nullptr},
        {"VS<CoarseTypeMSA><FineTypeNone>", "Seekline + (UnknownFineName)"},
        {"<CoarseTypePOC><FineTypeLeadVT19>", "(UnknownCoarseName) + Inspection Lead"},
        {"VS<CoarseTypeUnion><FineTypeLeadVT19>", "Body outline(2) + Inspection Lead"},
        {"VS<CoarseTypeMSA><FineTypeOther>", "Seekline + (UnknownFineName)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rec = ErrRec{};
        testhost::Clear();
        // The check answers 0 in every case; a rejected pair shows only through the record and the
        // printed names of both steps, with text lacking the VS prefix giving an unknown coarse
        // name.
        EXPECT_EQ(0, VaDataCheckVisionSequence(c.text, 0, "P", &rec));
        if (!c.value) {
            EXPECT_TRUE(Lines().empty());
            EXPECT_EQ(0u, rec.ErrCode);
            continue;
        }
        EXPECT_EQ(0xDA6Au, rec.ErrCode);
        EXPECT_EQ(ExpectedReport("E:Error : 8000DA6A", c.value), Report());
    }
    // Unread: an empty value.
    testhost::Clear();
    // A null text is still reported, with its Value line left out because the value is empty.
    VaDataCheckVisionSequence(nullptr, 0, "P", &rec);
    EXPECT_EQ(ExpectedReport("E:Error : 8000DA6A", ""), Report());
}

TEST_F(RuleTest, KeywordsKeep127Characters)
{
    char out[VA_KEYWORD_SIZE];
    const std::string longFine = "FineType" + std::string(300, 'x');
    GetFineType(("VS<CoarseTypePOC><" + longFine + ">").c_str(), out);
    // The fine keyword is cut to its first 127 characters.
    EXPECT_EQ(longFine.substr(0, 127), std::string(out));
    // Without the VS prefix no coarse type is found, leaving out empty.
    GetCoarseType("<CoarseTypePOC>", out);
    EXPECT_STREQ("", out);
}

TEST_F(RuleTest, AreaSelection)
{
    struct Case {
        const char* text;
        // s1 and s2, and l1 and l2, are passed as pairs; code is the record's expected code, 0 for
        // none.
        uint32_t s1, s2, l1, l2;
        uint32_t code;
    } cases[] = {
        {"VS<CoarseTypeGenBga><FineTypeLeadVT19>", 5000, 5000, 16, 16, 0xDA12},
        {"VS<CoarseTypePinInsp>", 5000, 5000, 16, 16, 0},
        {"VS<CoarseTypePinInsp>", 5000, 5000, 3, 3, 0xDA12},
        {"VS<CoarseTypeGenBga>", 5000, 5000, 3, 4, 0xDA12},
        {"VS<CoarseTypeGenBga>", 5000, 6000, 3, 4, 0xDA11},
        {"VS<CoarseTypeGenBga>", 5000, 5000, 3, 3, 0},
    };
    for (const Case& c : cases) {
        rec = ErrRec{};
        testhost::Clear();
        EXPECT_EQ(0, VaDataCheckAreaSelect(c.text, c.s1, c.s2, c.l1, c.l2, "P", &rec));
        EXPECT_EQ(c.code, rec.ErrCode);
        // A finding from this check prints three lines (header, message and name) with no Value or
        // Limit line. When both pairs differ, only 0xDA11 is recorded and printed, as the
        // 5000/6000 row shows.
        EXPECT_EQ(c.code ? 3u : 0u, Lines().size());
    }
}

// Every code the vision checks and the archive readers hand to the
// vision-check stand-in has a text there; so has every code the readers record.
TEST_F(RuleTest, EveryCodeHasAText)
{
    // Codes the checks hand over go through SetVaError, while archive reports are built directly
    // with sub-code 0x35.
    std::vector<ErrRec> handed;
    auto vision = [&](uint32_t code) {
        ErrRec r;
        SetVaError(code, &r);
        handed.push_back(r);
    };
    for (uint32_t code : VaRuleCodes()) vision(code);
    for (VaFinding::Code code : kVaFindings) vision(code);
    for (VaArchiveReport code : kVaArchiveReports) handed.push_back(ErrRec{static_cast<uint32_t>(code), 0x35});
    // The loading steps' codes, which the readers record.
    for (uint32_t c : {0x10000002u, 0x10010040u, 0x10010041u, 0x10010042u, 0x10010043u, 0x10010044u, 0x10010045u,
                       0x10010048u, 0x10010049u, 0x1001004Au, 0x1001004Bu, 0x1001004Cu, 0x1001004Du, 0x1001004Eu,
                       0x1001004Fu, 0x10010050u, 0x10010051u, 0x10010052u, 0x10010053u, 0x10010054u, 0x10010055u,
                       0x10010056u, 0x10010057u, 0x10010058u, 0x10010059u, 0x1001005Au, 0x1001005Bu, 0x1001005Cu,
                       0x1001005Du, 0x1001005Eu, 0x1001005Fu, 0x10010061u, 0x10010065u, 0x10010066u, 0x10010067u,
                       0x10010068u, 0x100500A0u, 0x100500A1u, 0x100500A2u, 0x100500A3u, 0x100500A4u, 0x100500A5u,
                       0x100500A6u, 0x100500A7u, 0x100500A8u, 0x100500A9u, 0x100500ABu, 0x100500B2u, 0x100500B3u,
                       0x100500B4u, 0x100500B5u, 0x100500B6u, 0x100500C1u, 0x100500C2u, 0x100500C3u, 0x100500C4u,
                       0x100500C5u, 0x100500C6u})
        vision(c);
    // Each record goes through ReportVisionError with three texts; its second printed line, the
    // message, must not be the fallback that contains No explanation.
    for (ErrRec r : handed) {
        testhost::Clear();
        VaFindingBlock block{};
        block.Count = 3;
        block.Texts[0] = "E";
        block.Texts[1] = "P";
        block.Texts[2] = "";
        ReportVisionError(&r, block);
        const std::vector<std::string> l = Lines();
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(std::string::npos, l[1].find("No explanation")) << std::hex << r.ErrCode;
    }
}

// The lists the checks report from name each code once, and every code a
// rule row takes is among the rows' codes.
TEST_F(RuleTest, ReportedCodeListsHoldEachCodeOnce)
{
    const std::vector<uint32_t> ruleCodes = VaRuleCodes();
    std::set<uint32_t> seen(ruleCodes.begin(), ruleCodes.end());
    // A rule code listed twice would make the set smaller than the list.
    EXPECT_EQ(ruleCodes.size(), seen.size());
    // The mark sizes A and D by kind 1-6, size B by kinds 2 and 6.
    for (uint32_t c : {0x10060052u, 0x10060057u, 0x10060058u, 0x10060059u, 0x1006005Au, 0x1006005Fu})
        EXPECT_EQ(1u, seen.count(c)) << std::hex << c;
    EXPECT_EQ(0u, seen.count(0x10060060u));
    std::set<uint32_t> findings;
    // Finding codes and archive report codes must each be unique within their own list.
    for (VaFinding::Code c : kVaFindings) EXPECT_TRUE(findings.insert(c).second) << std::hex << c;
    std::set<uint32_t> archive;
    for (VaArchiveReport c : kVaArchiveReports)
        EXPECT_TRUE(archive.insert(static_cast<uint32_t>(c)).second) << std::hex << static_cast<uint32_t>(c);
}
