// The vision-type conversion: the table read from the conversion text, the
// element kind rules and the conversion of a part, and the text as the
// vision-check stand-in serves it.
#include <gtest/gtest.h>

#include <string>

#include "CVaConvert.h"
#include "CVaPartInfo.h"
#include "VisionFixture.h"

using vatest::VisionTest;

namespace {

// Checks how CVaConvert reads conversion text into rows, how VaApplyElementRule changes element
// kinds, how PDConvert changes a type-70 part, and how GetInstance loads its single instance from
// served files. Table derives from CVaConvert so that each fixture owns a fresh table object.
// Parse enables that table before feeding it a text and its length. Part70 builds the part the
// type-70 rows act on. Serve writes the ini and conversion text that GetInstance reads. Results
// are judged only through Rows(), Enabled(), OverrideKey(), the part's fields and the ErrRec code.
class Table : public CVaConvert {};

// The first line holds the key and a flag of 1. The second, quoted line is the header the parser
// requires. With this head the tests expect OVERRIDE_ZEP as the override key.
const std::string kHead = "\"ZEP\",1\r\n\"Src\",\"Type\",\"Rule\"\r\n";
// A row whose first field is 0, carrying type 70, shutter 20000 and lighting 5 with no rule.
const std::string kValuesRow = "0,70,,20000,5,,0,0,,0,0\r\n";
// Source 70 to type 72 with rule 3>5/4>6, shutter 20000, lighting 5 and -5 in the seventh field,
// which comes back as the part's offset Z.
const std::string kRow70 = "70,72,3>5/4>6,20000,5,,-5,0,,0,0\r\n";

std::vector<VaElement> Kinds(std::initializer_list<int32_t> kinds)
{
    // Elements differ only in kindCode, kept in the order given.
    std::vector<VaElement> out;
    for (int32_t k : kinds) {
        VaElement e;
        e.kindCode = k;
        out.push_back(e);
    }
    return out;
}

std::vector<int32_t> KindsOf(const CVaPartInfo& p)
{
    std::vector<int32_t> out;
    // Dereferences m_elements, so the part must already hold a list.
    for (const VaElement& e : *p.m_elements) out.push_back(e.kindCode);
    return out;
}

}  // namespace

class ConvertTest : public VisionTest {
protected:
    int Parse(const std::string& text)
    {
        // Enabling first lets a failed parse show itself by leaving Enabled() at 0.
        table.SetEnabled(1);
        return table.ParseTable(text.data(), static_cast<uint32_t>(text.size()), &rec);
    }
    void Part70(std::initializer_list<int32_t> kinds)
    {
        part.m_visionType = 70;
        part.m_bodyPolar = 3;
        part.m_elements = Kinds(kinds);
        // Counted from the list just set, so m_elementNum always matches its size.
        part.m_elementNum = static_cast<uint32_t>(part.m_elements->size());
    }
    // The stand-in serves text as its conversion text.
    void Serve(const std::string& text)
    {
        // The ini's Conversion section names conv.txt, which is written next to it.
        tree.Write(tree.DataChk() / "Ospel043b.ini", "[Conversion]\nText=conv.txt\n");
        tree.Write(tree.DataChk() / "conv.txt", text);
    }

    Table table;
    CVaPartInfo part;
    ErrRec rec;
};

TEST_F(ConvertTest, ValuesRowBeforeAFullRowWins)
{
    // The values row comes first and decides the result. Type stays 70, shutter and lighting come
    // from it and the kinds are untouched, although both rows are stored.
    ASSERT_EQ(1, Parse(kHead + kValuesRow + kRow70));
    ASSERT_EQ(2u, table.Rows().size());
    EXPECT_STREQ("OVERRIDE_ZEP", table.OverrideKey());
    Part70({3, 4});
    table.PDConvert(&part, 70, &rec);
    EXPECT_EQ(70, part.m_visionType);
    EXPECT_EQ(20000, part.m_shutterSpeed);
    EXPECT_EQ(5, part.m_lighting);
    EXPECT_EQ((std::vector<int32_t>{3, 4}), KindsOf(part));
}

TEST_F(ConvertTest, FullRowConvertsTypeKindsAndOffset)
{
    ASSERT_EQ(1, Parse(kHead + kRow70));
    const VaConvertRow& row = table.Rows().at(0);
    // The stored rule gains a trailing comma.
    EXPECT_STREQ("3>5/4>6,", row.ElementRule);
    // An empty sixth field reads as -1, and the part then keeps its own polar 3.
    EXPECT_EQ(-1, row.BodyPolar);
    Part70({3, 4, 7});
    table.PDConvert(&part, 70, &rec);
    EXPECT_EQ(72, part.m_visionType);
    // 3 becomes 5, 4 becomes 6 and 7 has no pair.
    EXPECT_EQ((std::vector<int32_t>{5, 6, 7}), KindsOf(part));
    EXPECT_EQ(-5, part.GetOffsetZ());
    EXPECT_EQ(3, part.m_bodyPolar);
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ConvertTest, ElementRules)
{
    struct Case {
        const char* rule;
        std::vector<int32_t> in, out;
    } cases[] = {
        {"+2,", {1, 2, 3, 4}, {3, 2, 5, 4}},
        {"-1,", {1, 2, 3}, {0, 1, 2}},
        {"3>4/4>6,", {3, 4, 5}, {6, 6, 5}},
        {"0x10>3,", {16, 3}, {3, 3}},
        {"", {1}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<VaElement> e;
        for (int32_t k : c.in) e.push_back(Kinds({k})[0]);
        VaApplyElementRule(c.rule, e.data(), static_cast<uint32_t>(e.size()));
        std::vector<int32_t> got;
        for (const VaElement& x : e) got.push_back(x.kindCode);
        EXPECT_EQ(c.out, got) << c.rule;
    }
    // A rule that is read without its comma gets one.
    ASSERT_EQ(1, Parse(kHead + "70,71,-1,1000,1,0,,,,,\r\n"));
    EXPECT_STREQ("-1,", table.Rows().at(0).ElementRule);
    // Unlike an empty sixth field, an explicit 0 stays 0.
    EXPECT_EQ(0, table.Rows().at(0).BodyPolar);
}

TEST_F(ConvertTest, RowsOfTheText)
{
    // A text that ends inside a row drops it.
    ASSERT_EQ(1, Parse(kHead + kRow70 + "80,81,,1000"));
    // Only kRow70 remains, since the last row has no line end.
    EXPECT_EQ(1u, table.Rows().size());
    // Blank lines are no rows; bare line feeds end rows too.
    ASSERT_EQ(1, Parse("ZEP,1\n\"Type\"\n\n70,72,,1,2,,,,,3,4\n71,73,,1,2,,,,,3,4\n ,\n"));
    // Neither the empty line nor the trailing " ," line makes a row.
    ASSERT_EQ(2u, table.Rows().size());
    EXPECT_EQ(73, table.Rows()[1].DstVisionType);
    // The tenth and eleventh fields are the second shutter speed and second lighting.
    EXPECT_EQ(3u, table.Rows()[1].ShutterSpeedSecond);
    EXPECT_EQ(4, table.Rows()[1].LightingSecond);
    // Field 3 keeps 50 characters.
    ASSERT_EQ(1, Parse(kHead + "70,72," + std::string(60, '1') + ",0,0,,,,,,\r\n"));
    // Sixty ones are cut to fifty before the comma is added.
    EXPECT_EQ(std::string(50, '1') + ",", table.Rows().at(0).ElementRule);
    // No header, or nothing after it.
    for (const std::string& bad : {std::string("ZEP,1\r\nType\r\n70,72,,,,,,,,,\r\n"), std::string("ZEP,1\r\n\"Type\"\n"),
                                   std::string()}) {
        // Reset so that the code checked comes from this parse alone.
        rec = ErrRec{};
        EXPECT_EQ(0, Parse(bad));
        EXPECT_EQ(VA_CODE_CONVERT_FORMAT, rec.ErrCode);
        EXPECT_TRUE(table.Rows().empty());
        EXPECT_EQ(0, table.Enabled());
    }
}

TEST_F(ConvertTest, TextOfTheStandIn)
{
    struct Case {
        std::string text;
        int loaded, enabled;
        size_t rows;
        uint32_t code;
    } cases[] = {
        {"", 1, 0, 0, 0},  // no file: conversion off
        {"\"ZEP\",0\r\n\"Type\"\r\n" + kRow70, 1, 0, 0, 0},
        {"\"ZEP\",1\r\nno header\r\n" + kRow70, 0, 0, 0, VA_CODE_CONVERT_FORMAT},
        {"\"ZEP\",x\r\n", 0, 0, 0, VA_CODE_CONVERT_FORMAT},
        {kHead + kRow70, 1, 1, 1, 0},
        {kHead + kRow70 + std::string(8192, ' '), 0, 0, 0, VA_CODE_CONVERT_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Deleting first makes GetInstance load again from this case's files; an empty text serves
        // no file at all.
        CVaConvert::DeleteInstance();
        if (!c.text.empty()) Serve(c.text);
        rec = ErrRec{};
        // Starting at 7 shows whether the first call writes the load result.
        int loaded = 7;
        CVaConvert* t = CVaConvert::GetInstance(&loaded, &rec);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(c.loaded, loaded);
        EXPECT_EQ(c.enabled, t->Enabled());
        EXPECT_EQ(c.rows, t->Rows().size());
        EXPECT_EQ(c.code, rec.ErrCode);
        // Loaded once: a later call leaves the load result alone.
        loaded = 7;
        EXPECT_EQ(t, CVaConvert::GetInstance(&loaded, &rec));
        EXPECT_EQ(7, loaded);
    }
    // A null record gives a null instance and 0 in loaded, even though the last case's instance
    // still exists.
    int loaded = 1;
    EXPECT_EQ(nullptr, CVaConvert::GetInstance(&loaded, nullptr));
    EXPECT_EQ(0, loaded);
}
