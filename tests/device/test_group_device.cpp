// Group devices: mode and system mode of each side, the check of the two
// together, and the failed job accesses.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

namespace {

// ---- Group devices ----------------------------------------------------------------

std::string GroupDevice(const std::string& sections)
{
    // Wraps the given section entries into a kind 31 job named GROUPDEVICE; an empty string gives
    // a job with no sections.
    return R"({"kind": 31, "name": "GROUPDEVICE", "sections": {)" + sections + "}}";
}

// Keeps unit 0 for the top side and unit 1 for the bottom side, both cleared before each test.
class GroupDeviceTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            units[i] = CUnitCoreGroupDeviceData::GetInstance(i);
            ASSERT_NE(nullptr, units[i]);
            units[i]->ClearInsideData();
        }
    }
    // Reads the side's section of the job into the side's unit.
    int Create(int16_t side, ErrRec* rec)
    {
        // Side 0 reads the Top section and any other side the Bottom section.
        const char* sub = side == 0 ? "GROUPDEVICE.Top" : "GROUPDEVICE.Bottom";
        return units[side]->CreateGroupDeviceData(0, Data(31, "GROUPDEVICE", sub), side, rec);
    }
    struct State {
        int mode;
        std::string text;
        int sysMode;
    };
    // Starts from -1 and an empty text so a getter that writes nothing shows; each getter is
    // expected to answer 1.
    State Read(int16_t side)
    {
        State s{-1, "", -1};
        // The text buffer is zero-filled and sized by the unit's own kModeSize.
        char text[CUnitCoreGroupDeviceData::kModeSize] = {};
        ErrRec e;
        EXPECT_EQ(1, units[side]->GetGroupDeviceMode(&s.mode, &e));
        EXPECT_EQ(1, units[side]->GetGroupDeviceModeText(text, &e));
        EXPECT_EQ(1, units[side]->GetSysMode(&s.sysMode, &e));
        s.text = text;
        return s;
    }
    CUnitCoreGroupDeviceData* units[2] = {};
};

TEST_F(GroupDeviceTest, ModeAndSystemModeOfEachSide)
{
    struct Case {
        const char* name;
        const char* sections;
        int16_t side;
        int mode;
        const char* text;
        int sysMode;
        Codes codes;
    } const cases[] = {
        {"no section", "", 0, 0, "STANDARD", 0, {}},
        {"top-btm in lower case", R"("GROUPDEVICE.Top": [{"GROUP": "top-btm", "SYSMODE": "1"}])", 0, 2, "TOP-BTM", 1,
         {}},
        {"bottom side", R"("GROUPDEVICE.Top": [{"GROUP": "TOP-BTM"}], "GROUPDEVICE.Bottom": [{"GROUP": "Pair-Class", "SYSMODE": 2}])",
         1, 3, "PAIR-CLASS", 2, {}},
        {"single side, no system mode", R"("GROUPDEVICE.Top": [{"GROUP": "SINGLE-SIDE"}])", 0, 1, "SINGLE-SIDE", 0, {}},
        {"empty mode", R"("GROUPDEVICE.Top": [{"GROUP": "", "SYSMODE": "0"}])", 0, 0, "STANDARD", 0, {}},
        {"unknown mode, reading goes on", R"("GROUPDEVICE.Top": [{"GROUP": "DOUBLE", "SYSMODE": "2"}])", 0, 0,
         "STANDARD", 2, {0x9904}},
        {"system mode 3", R"("GROUPDEVICE.Top": [{"GROUP": "STANDARD", "SYSMODE": "3"}])", 0, 0, "STANDARD", 0,
         {0x9905}},
        {"system mode -1", R"("GROUPDEVICE.Top": [{"SYSMODE": "-1"}])", 0, 0, "STANDARD", 0, {0x9905}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(GroupDevice(c.sections));
        // The side is cleared each case so values from the case before do not carry over.
        units[c.side]->ClearInsideData();
        Mark();
        ErrRec rec;
        EXPECT_EQ(1, Create(c.side, &rec));
        const State s = Read(c.side);
        EXPECT_EQ(c.mode, s.mode);
        EXPECT_EQ(c.text, s.text);
        EXPECT_EQ(c.sysMode, s.sysMode);
        EXPECT_EQ(c.codes, CodesSet());
        // Each code in the set is one report, no code reported twice.
        EXPECT_EQ(static_cast<int>(c.codes.size()), Reports());
    }
}

TEST_F(GroupDeviceTest, ModeIsStoredAsWrittenAndAnUnknownOneKeepsThePrevious)
{
    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "top-btm", "SYSMODE": "1"}])"));
    ErrRec rec;
    ASSERT_EQ(1, Create(0, &rec));
    // The trace shows the mode stored in the case written, not upper-cased.
    EXPECT_EQ(1, Traced("SetGroupDeviceMode:top-btm"));
    EXPECT_EQ(1, Traced("SetSysMode:1"));

    // Read again over the stored values: the unknown text leaves "top-btm".
    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "SIDE", "SYSMODE": "1"}])"));
    ASSERT_EQ(1, Create(0, &rec));
    // The unknown SIDE leaves the stored top-btm, so the mode still reads 2.
    EXPECT_EQ(2, Read(0).mode);
    // The check sees the stored text: system mode 1 with TOP-BTM is fine.
    Mark();
    EXPECT_EQ(1, units[0]->CheckSysModeGroupDevice(&rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(GroupDeviceTest, CheckOfSystemModeAgainstMode)
{
    struct Case {
        const char* mode;
        const char* sysMode;
        bool finding;
    } const cases[] = {
        {"SINGLE-SIDE", "1", true}, {"PAIR-CLASS", "1", true}, {"", "1", true},
        {"TOP-BTM", "2", true},     {"STANDARD", "2", true},   {"STANDARD", "1", false},
        {"Top-Btm", "1", false},    {"SINGLE-SIDE", "0", false}, {"PAIR-CLASS", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.sysMode);
        Load(GroupDevice(std::string(R"("GROUPDEVICE.Top": [{"GROUP": ")") + c.mode + R"(", "SYSMODE": ")" +
                         c.sysMode + R"("}])"));
        ErrRec rec;
        ASSERT_EQ(1, Create(0, &rec));
        Mark();
        // The check answers 1 even when it reports, and leaves rec.ErrCode at 0.
        EXPECT_EQ(1, units[0]->CheckSysModeGroupDevice(&rec));
        EXPECT_EQ(c.finding ? Codes{0x9906} : Codes{}, CodesSet());
        EXPECT_EQ(c.finding ? 1 : 0, Reports());
        EXPECT_EQ(0u, rec.ErrCode);
    }
}

TEST_F(GroupDeviceTest, FailedAccesses)
{
    // From here the units read through the fake job server, whose sections and failure switches
    // are set through fakejob::S().
    const int32_t data = UseServer();
    ErrRec rec;

    // The bottom side's section does not exist: nothing read, no report.
    fakejob::S().sections["Top"] = {{{"GROUP", "TOP-BTM"}, {"SYSMODE", "1"}}};
    EXPECT_EQ(1, units[1]->CreateGroupDeviceData(0, data, 1, &rec));
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(0u, rec.ErrCode);

    // GROUP cannot be read: reported once, the reading fails, SYSMODE unread.
    fakejob::S().failItem = "GROUP";
    // A failed item read makes the creation answer 0 after one report, and SYSMODE stays at the
    // cleared value 0.
    EXPECT_EQ(0, units[0]->CreateGroupDeviceData(0, data, 0, &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(0, Read(0).sysMode);

    // A failed close after a good reading is reported; the reading stands.
    fakejob::S().failItem.clear();
    fakejob::S().failClose = true;
    Mark();
    // The close fails after the items were read: the creation still answers 1, and the mode read
    // stays 2.
    EXPECT_EQ(1, units[0]->CreateGroupDeviceData(0, data, 0, &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("!!!!! KncJobLocalCloseSection"));
    EXPECT_EQ(2, Read(0).mode);

    // No local data.
    Mark();
    // A local data handle of 0 answers 1 without reading or reporting.
    EXPECT_EQ(1, units[0]->CreateGroupDeviceData(0, 0, 0, &rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(GroupDeviceTest, NullOutputsAndFrontBySide)
{
    ErrRec rec;
    // Each null output answers 0 and is traced as system error 9901 instead of being reported.
    EXPECT_EQ(0, units[0]->GetGroupDeviceMode(nullptr, &rec));
    EXPECT_EQ(0, units[0]->GetGroupDeviceModeText(nullptr, &rec));
    EXPECT_EQ(0, units[0]->GetSysMode(nullptr, &rec));
    EXPECT_EQ(3, Traced("   SUBERR  :     9901"));

    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "SINGLE-SIDE"}], "GROUPDEVICE.Bottom": [{"GROUP": "TOP-BTM", "SYSMODE": "1"}])"));
    ASSERT_EQ(1, Create(0, &rec));
    ASSERT_EQ(1, Create(1, &rec));
    CUnitGroupDeviceData* front = CUnitGroupDeviceData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    int mode = -1;
    int sysMode = -1;
    char text[CUnitCoreGroupDeviceData::kModeSize] = {};
    // SetSide picks which side's unit the front reads: side 0 gives the top's SINGLE-SIDE (1),
    // side 1 the bottom's TOP-BTM values.
    front->SetSide(0);
    EXPECT_EQ(1, front->GetGroupDeviceMode(&mode, &rec));
    EXPECT_EQ(1, mode);
    front->SetSide(1);
    EXPECT_EQ(1, front->GetGroupDeviceModeText(text, &rec));
    EXPECT_STREQ("TOP-BTM", text);
    EXPECT_EQ(1, front->GetSysMode(&sysMode, &rec));
    EXPECT_EQ(1, sysMode);
}

}  // namespace
