// Part numbers: the PARTNO items as they are stored and judged, the names,
// the counts of shapes and packages, the getters and their guard.
#include <gtest/gtest.h>

#include <cstring>

#include "CUnitCorePartNum.h"
#include "CUnitPartNum.h"
#include "PartFixture.h"

namespace {

using testjob::Record;

class PartNumTest : public PartUnitTest {
protected:
    void SetUp() override
    {
        PartUnitTest::SetUp();
        // Init clears side 0's records before every test, so the allocation counts below start
        // from nothing.
        unit = CUnitCorePartNum::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
    }
    // Reads part number "PN1" with these items; the answer of SetPartNumData.
    int Read(const Record& property, const Record& information)
    {
        testjob::JobBuilder job;
        job.Section(4, "PN1", "PARTNO.PROPERTY", {property}).Section(4, "PN1", "PARTNO.INFORMATION", {information});
        Load(job);
        ErrRec e;
        int16_t index = -1;
        EXPECT_EQ(1, unit->AllocPartNumMono(0, 1, &e));
        EXPECT_EQ(1, unit->SetPartNumName(0, "PN1", &index, &e));
        seen.clear();
        return unit->SetPartNumData(0, 0, Data(4, "PN1", "PARTNO"), &rec);
    }
    const PartNumRec& R() const { return *unit->GetRecord(0); }

    CUnitCorePartNum* unit = nullptr;
    ErrRec rec;
};

// A baseline that yields no finding. Each ItemRules case changes one item of it.
const Record kProperty = {{"SHAPE", "S1"}, {"PACKAGE", "T8"}};
const Record kInformation = {{"PMAPP", "1"}};

TEST_F(PartNumTest, CleanItemsAreStored)
{
    ASSERT_EQ(1, Read({{"SHAPE", "S1"}, {"PACKAGE", "T8"}, {"USERFIELD1", "U"}},
                      {{"PMAPP", "2"}, {"PMADC", "7"}, {"PMABAR", "BC"}, {"LCRCheck", "1"}, {"LCRCheckType", "2"},
                       {"LCRCheckNominalValue", "4.7"}, {"LCRCheckNominalValueUnit", "-9"}, {"SkewCheck", "1"},
                       {"SkewTolerance", "2.5"}, {"TapeGuideStyle", "3"}}));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_STREQ("S1", R().ShapeName);
    EXPECT_STREQ("T8", R().PackageName);
    EXPECT_STREQ("U", R().UserField1);
    EXPECT_EQ(2, R().Polarized);
    EXPECT_EQ(7, R().Direction);
    EXPECT_EQ(2, R().LCRCheckType);
    EXPECT_DOUBLE_EQ(4.7, R().LCRCheckNominalValue);
    EXPECT_EQ(-9, R().LCRCheckNominalValueUnit);
    EXPECT_EQ(1, R().SkewCheck);
    EXPECT_DOUBLE_EQ(2.5, R().SkewTolerance);
    EXPECT_EQ(3, R().TapeGuideStyle);
    // LCRCheckCurrent is not given here, and the stored value is 1.0.
    EXPECT_DOUBLE_EQ(1.0, R().LCRCheckCurrent);  // empty: 1.0
}

TEST_F(PartNumTest, ItemRules)
{
    // Length edges: 60 characters pass and 61 are reported for SHAPE, and 61 for PMABAR too.
    const std::string sixty(60, 'S'), sixtyOne(61, 'S');
    struct Case {
        const char* item;
        std::string value;
        uint32_t code;   // 0: no finding
        std::string param;  // second report parameter
    } const cases[] = {
        {"SHAPE", "", 0x5808, ""},
        {"SHAPE", sixtyOne, 0x5808, sixtyOne},
        {"SHAPE", sixty, 0, ""},
        {"PACKAGE", "", 0x5809, ""},
        {"PMAPP", "10", 0, ""},
        {"PMAPP", "", 0x580A, ""},
        {"PMAPP", "3", 0x580A, "3"},
        {"PMADC", "8", 0x580B, "8"},
        {"PMABAR", sixtyOne, 0x580C, sixtyOne},
        {"PartComment", std::string(50, 'c'), 0, ""},
        {"UpSideDownChk", "2", 0x5810, "2"},
        {"LCRCheckDir", "4", 0x5821, "4"},
        {"LCRCheckType", "3", 0x5824, "3"},
        {"LCRCheckNominalValueUnit", "-13", 0x5826, "-13"},
        {"TapeGuideStyle", "5", 0x582A, "5"},
        {"LCRCheckCurrent", "0.005", 0x582C, "0.005"},
        {"LCRCheckElectrodeType", "7x", 0x5830, "7"},
        {"SkewCheck", "2", 0x5838, "2"},
        {"SkewTolerance", "10.5", 0x5839, "10.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        Record property = kProperty, information = kInformation;
        (std::strcmp(c.item, "SHAPE") == 0 || std::strcmp(c.item, "PACKAGE") == 0 ? property : information)[c.item] =
            c.value;
        ASSERT_EQ(1, Read(property, information));
        if (c.code)
            EXPECT_EQ((Findings{{c.code, 0, {"PN1", c.param}}}), seen);
        else
            EXPECT_EQ(Findings{}, seen);
    }
}

TEST_F(PartNumTest, WhatAFindingLeavesStored)
{
    // Shows what is stored next to a finding or a limit. The too-long shape is stored empty, PMAPP
    // 10 and the 0.005 current are kept, and "7x" is stored as 0. The 50-character comment, which
    // is not reported, is cut to 43 characters. TapeGuideStyle "0" is stored as -1.
    Record information = kInformation;
    information["PMAPP"] = "10";
    information["TapeGuideStyle"] = "0";
    information["LCRCheckCurrent"] = "0.005";
    information["LCRCheckElectrodeType"] = "7x";
    information["PartComment"] = std::string(50, 'c');
    Record property = kProperty;
    property["SHAPE"] = std::string(61, 'S');
    ASSERT_EQ(1, Read(property, information));
    EXPECT_STREQ("", R().ShapeName);
    EXPECT_EQ(10, R().Polarized);
    EXPECT_EQ(-1, R().TapeGuideStyle);
    EXPECT_DOUBLE_EQ(0.005, R().LCRCheckCurrent);
    EXPECT_EQ(0, R().LCRCheckElectrodeType);
    EXPECT_EQ(std::string(43, 'c'), R().PartComment);

    // Read allocates and names the record again, so each call starts from a fresh record. The
    // out-of-range "5" and a missing item both leave TapeGuideStyle at -1.
    information["TapeGuideStyle"] = "5";
    ASSERT_EQ(1, Read(kProperty, information));
    EXPECT_EQ(-1, R().TapeGuideStyle);
    information.erase("TapeGuideStyle");
    ASSERT_EQ(1, Read(kProperty, information));
    EXPECT_EQ(-1, R().TapeGuideStyle);
}

TEST_F(PartNumTest, RangeCheckOptionSilencesOnlyTheRangeGates)
{
    // With the option on, the range gate on LCRCheckTolerance and the length gate on PACKAGE stay
    // silent and keep the given values. PMADC and SkewCheck are still reported, in that order.
    IgnoreRangeCheck = 1;
    Record information = kInformation;
    information["LCRCheckTolerance"] = "60";  // a range gate
    information["PMADC"] = "9";               // compared directly
    information["SkewCheck"] = "5";           // first character
    Record property = kProperty;
    property["PACKAGE"] = std::string(61, 'P');  // a length gate
    ASSERT_EQ(1, Read(property, information));
    EXPECT_EQ((std::vector<uint32_t>{0x580B, 0x5838}), Codes());
    EXPECT_DOUBLE_EQ(60, R().LCRCheckTolerance);
    EXPECT_EQ(std::string(61, 'P'), R().PackageName);
}

TEST_F(PartNumTest, NamesAreFoundIgnoringCase)
{
    ErrRec e;
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 2, &e));
    int16_t a = -1, b = -1, c = -1;
    // Lookup ignores case: "abc" finds the record that "ABC" took. The next name goes to the next
    // free index, 1.
    ASSERT_EQ(1, unit->SetPartNumName(0, "ABC", &a, &e));
    ASSERT_EQ(1, unit->SetPartNumName(0, "abc", &b, &e));
    EXPECT_EQ(a, b);
    ASSERT_EQ(1, unit->SetPartNumName(0, "X", &c, &e));
    EXPECT_EQ(1, c);
    // Both records are used, so a third distinct name fails with 0x5801. An empty name fails with
    // the same code.
    EXPECT_EQ(0, unit->SetPartNumName(0, "Y", &c, &e));  // every record holds another name
    EXPECT_EQ(0x5801u, e.ErrCode);
    e = {};
    EXPECT_EQ(0, unit->SetPartNumName(0, "", &c, &e));
    EXPECT_EQ(0x5801u, e.ErrCode);
    int16_t found = -1;
    EXPECT_EQ(1, unit->FindPartNumIdx("x", &found));
    EXPECT_EQ(1, found);
    uint16_t index = 7;
    e = {};
    // SearchPartNumIdx also ignores case. Its empty-name code is in the low 16 bits, so the high
    // bits are masked off.
    EXPECT_EQ(1, unit->SearchPartNumIdx("Abc", &index, &e));
    EXPECT_EQ(0, index);
    EXPECT_EQ(0, unit->SearchPartNumIdx("", &index, &e));
    EXPECT_EQ(0x5823u, e.ErrCode & 0xFFFF);
}

TEST_F(PartNumTest, DistinctShapesAndPackagesAreCounted)
{
    ErrRec e;
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 3, &e));
    // "A" and "a" count as one shape, so three parts give 2 shapes. All three share package "P",
    // which gives 1.
    const char* shapes[] = {"A", "a", "B"};
    for (int i = 0; i < 3; ++i) {
        int16_t n = -1;
        ASSERT_EQ(1, unit->SetPartNumName(0, std::to_string(i).c_str(), &n, &e));
        std::strcpy(unit->MutableRecord(n)->ShapeName, shapes[i]);
        std::strcpy(unit->MutableRecord(n)->PackageName, "P");
    }
    ASSERT_EQ(1, unit->CalculationPartNum(0, &e));
    int16_t total = 0;
    ASSERT_EQ(1, unit->GetProgTotalPartShape(&total, &e));
    EXPECT_EQ(2, total);
    ASSERT_EQ(1, unit->GetProgTotalPartPackage(&total, &e));
    EXPECT_EQ(1, total);
    // Indexes are bounded by the part-number count.
    EXPECT_EQ(1, unit->SetProgPartShapeIdx(2, 1, &e));
    // With 3 part numbers, value 3 is the first one out of bounds.
    EXPECT_EQ(0, unit->SetProgPartShapeIdx(2, 3, &e));
    EXPECT_EQ(0x5801u, e.ErrCode);
}

TEST_F(PartNumTest, GetterGuard)
{
    ErrRec e;
    int16_t v = 0;
    // The two getters answer differently before any allocation: 0x5802 for GetProgDirection and
    // 0x5801 for GetProgSkewCheck. Once one record exists, both report 0x5803 for -1 and for 1. A
    // null output or a null error record makes the call return 0.
    EXPECT_EQ(0, unit->GetProgDirection(0, &v, &e));
    EXPECT_EQ(0x5802u, e.ErrCode);
    int32_t skew = 0;
    e = {};
    EXPECT_EQ(0, unit->GetProgSkewCheck(0, &skew, &e));
    EXPECT_EQ(0x5801u, e.ErrCode);
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 1, &e));
    for (int n : {-1, 1}) {
        e = {};
        EXPECT_EQ(0, unit->GetProgDirection(n, &v, &e));
        EXPECT_EQ(0x5803u, e.ErrCode);
        e = {};
        EXPECT_EQ(0, unit->GetProgSkewCheck(n, &skew, &e));
        EXPECT_EQ(0x5803u, e.ErrCode);
    }
    EXPECT_EQ(0, unit->GetProgDirection(0, nullptr, &e));
    EXPECT_EQ(0, unit->GetProgDirection(0, &v, nullptr));
}

// The front answers from the unit of its job area's side.
TEST_F(PartNumTest, FrontForwardsToTheCurrentSide)
{
    // Two records are allocated and only one is named. The front's total is 2, so it counts
    // records, not names, and index 2 is out of range with 0x5803.
    ErrRec e;
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 2, &e));
    int16_t n = 0;
    ASSERT_EQ(1, unit->SetPartNumName(0, "PN1", &n, &e));
    CUnitPartNum* front = CUnitPartNum::GetInstance(0);
    ASSERT_NE(nullptr, front);
    int16_t total = 0;
    ASSERT_EQ(1, front->GetProgTotalPartNum(&total, &e));
    EXPECT_EQ(2, total);
    char name[64] = {};
    ASSERT_EQ(1, front->GetProgPartNum(0, name, &e));
    EXPECT_STREQ("PN1", name);
    EXPECT_EQ(0, front->GetProgPartNum(2, name, &e));
    EXPECT_EQ(0x5803u, e.ErrCode);
}

TEST_F(PartNumTest, VisionValues)
{
    ErrRec e;
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 1, &e));
    const struct {
        int32_t code, times;
    } acquisitions[] = {{3, 1}, {4, 2}, {0, 0}, {5, 0}};
    for (const auto& a : acquisitions) {
        ASSERT_EQ(1, unit->SetProgVADirCheckAcq(0, a.code, &e));
        int32_t times = -1;
        ASSERT_EQ(1, unit->GetProgVADirCheckAcqTimes(0, &times, &e));
        EXPECT_EQ(a.times, times) << a.code;
    }
    // The size is read back unchanged. The diagonal expected from the third argument 2.5 is 5.0.
    ASSERT_EQ(1, unit->SetProgVAPartSize(0, 1000, 500, 2.5, &e));
    int32_t x = 0, y = 0;
    double diagonal = 0;
    ASSERT_EQ(1, unit->GetProgVAPartSizeXY(0, &x, &y, &e));
    ASSERT_EQ(1, unit->GetProgVAPartDiagonal(0, &diagonal, &e));
    EXPECT_EQ(1000, x);
    EXPECT_EQ(500, y);
    EXPECT_DOUBLE_EQ(5.0, diagonal);
    // Only one record exists, so index 1 fails; this setter reports 0x5801, not the getters'
    // 0x5803.
    EXPECT_EQ(0, unit->SetProgVALighting(1, 3, &e));
    EXPECT_EQ(0x5801u, e.ErrCode);
}

TEST_F(PartNumTest, MissingSectionsThroughTheJobServer)
{
    testjob::JobBuilder job;
    // The PROPERTY section is absent and the job is read through the job server. The call still
    // returns 1, with one 0x5806 finding for PN1. The shape stays empty while the INFORMATION
    // items are stored.
    job.Section(4, "PN1", "PARTNO.INFORMATION", {{{"PMAPP", "1"}}});
    Load(job);
    UseJobServer();
    ErrRec e;
    int16_t index = -1;
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 1, &e));
    ASSERT_EQ(1, unit->SetPartNumName(0, "PN1", &index, &e));
    ASSERT_EQ(1, unit->SetPartNumData(0, 0, Data(4, "PN1", "PARTNO"), &rec));
    EXPECT_EQ((Findings{{0x5806, 0, {"PN1"}}}), seen);
    EXPECT_STREQ("", R().ShapeName);
    EXPECT_EQ(1, R().Polarized);  // the information is still read
    EXPECT_EQ(1u, fakejob::LeftOpen());  // the data the test opened

    // Now only PROPERTY is present, which gives 0x5807 instead, and the shape is read.
    testjob::JobBuilder property;
    property.Section(4, "PN1", "PARTNO.PROPERTY", {kProperty});
    Load(property);
    ASSERT_EQ(1, unit->AllocPartNumMono(0, 1, &e));
    ASSERT_EQ(1, unit->SetPartNumName(0, "PN1", &index, &e));
    ASSERT_EQ(1, unit->SetPartNumData(0, 0, Data(4, "PN1", "PARTNO"), &rec));
    EXPECT_EQ((Findings{{0x5807, 0, {"PN1"}}}), seen);
    EXPECT_STREQ("S1", R().ShapeName);
}

}  // namespace
