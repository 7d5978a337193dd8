// Approved vendor lists: the AvlInfo text (line counter and parser on one
// state machine), the list capacities and the running total, the cursor walk
// and the getters' guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUnitCoreAVLData.h"
#include "PartFixture.h"

namespace {

// Tests on AVL unit instance 0, which is initialized again before each test.
class AVLDataTest : public PartUnitTest {
protected:
    void SetUp() override
    {
        PartUnitTest::SetUp();
        unit = CUnitCoreAVLData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
    }
    // Lists named L0, L1, ... with these capacities.
    void Lists(const std::vector<int16_t>& capacities)
    {
        ErrRec e;
        // Allocates one list for each capacity. Each name added must come back with its own
        // position as index.
        ASSERT_EQ(1, unit->AllocAVLDataMono(0, static_cast<int>(capacities.size()), &e));
        for (size_t a = 0; a < capacities.size(); ++a) {
            int16_t index = -1;
            ASSERT_EQ(1, unit->SetAVLName(0, ("L" + std::to_string(a)).c_str(), capacities[a], &index, &e));
            ASSERT_EQ(static_cast<int16_t>(a), index);
        }
        // The running total of names is reset, so each call to Lists starts the total at 0; the
        // 150 total case depends on this.
        unit->ClearAVLPartNumCnt();
    }
    // Reads the count of list a, then each name into a 64-byte buffer.
    std::vector<std::string> Names(int a)
    {
        std::vector<std::string> out;
        int16_t n = 0;
        ErrRec e;
        EXPECT_EQ(1, unit->GetPartNumDataCnt(a, &n, &e));
        for (int j = 0; j < n; ++j) {
            char name[64] = {};
            EXPECT_EQ(1, unit->GetPartNumData(a, j, name, &e));
            out.push_back(name);
        }
        return out;
    }
    // Builds a header line followed by lines of the form 1,"Pi", each with the given ending.
    // Text(2) is "header\n1,\"P1\"\n1,\"P2\"\n".
    static std::string Text(int names, const char* end = "\n")
    {
        std::string t = "header\n";
        for (int i = 1; i <= names; ++i) t += "1,\"P" + std::to_string(i) + "\"" + end;
        return t;
    }

    CUnitCoreAVLData* unit = nullptr;
    ErrRec rec;
};

TEST_F(AVLDataTest, NamesInTheirOrder)
{
    Lists({10});
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(3).c_str(), &rec));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3"}), Names(0));
    // The total counts the three names kept.
    EXPECT_EQ(3, unit->GetPartNumTotal());
}

TEST_F(AVLDataTest, TextFormat)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
        uint32_t code;
    } const cases[] = {
        {"h\n0,,,\"A\"\n1\"B\"\n", {"A", "B"}, 0},
        {"h\n1,\"A\"\n1,\"B\"", {"A", "B"}, 0},          // the last line ends right after its quote
        {"h\n1,\"A\"\n1,\"B", {"A"}, 0x4004},            // the text ends inside a name
        {"h\n2,\"A\"\n", {}, 0x4004},                    // a bad flag
        {"h\n1, \"A\"\n", {}, 0x4004},                   // a blank before the quote
        {"h\n1,\"A\" \n", {}, 0x4004},                   // a blank after the quote
        {"header only", {}, 0x4004},
        {"h\n1,\"a,b c\"\n", {"a,b c"}, 0},
    };
    // Each case clears rec, rebuilds the list and clears seen, so no finding or name carries over
    // from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ErrClear(&rec);
        Lists({10});
        seen.clear();
        ASSERT_EQ(1, unit->SetAVLInfoText(0, c.text, &rec));
        EXPECT_EQ(c.names, Names(0));
        // A 0x4004 finding carries only the list name. The rows above show both outcomes: the text
        // ending inside a name keeps the names already read, while a bad flag or a stray blank
        // keeps none.
        if (c.code)
            EXPECT_EQ((Findings{{c.code, 0, {"L0"}}}), seen);
        else
            EXPECT_EQ(Findings{}, seen);
    }
}

TEST_F(AVLDataTest, NamesOfAtMostSixtyOneCharacters)
{
    Lists({10});
    const std::string ok(61, 'n');
    ASSERT_EQ(1, unit->SetAVLInfoText(0, ("h\n1,\"" + ok + "\"\n").c_str(), &rec));
    EXPECT_EQ(std::vector<std::string>{ok}, Names(0));
    Lists({10});
    seen.clear();
    // One more character, 62 in all, is reported as 0x4004. The names kept in that case are not
    // checked.
    ASSERT_EQ(1, unit->SetAVLInfoText(0, ("h\n1,\"" + ok + "n\"\n").c_str(), &rec));
    EXPECT_EQ((Findings{{0x4004, 0, {"L0"}}}), seen);
}

// An empty name is reported and takes no entry: every entry walked names a
// part number.
TEST_F(AVLDataTest, EmptyNameIsReportedAndNotKept)
{
    Lists({10});
    ASSERT_EQ(1, unit->SetAVLInfoText(0, "h\n1,\"\"\n1,\"A\"\n", &rec));
    // The finding carries the list name and the empty name, and the line after it is still read.
    EXPECT_EQ((Findings{{0x4005, 0, {"L0", ""}}}), seen);
    EXPECT_EQ(std::vector<std::string>{"A"}, Names(0));
}

TEST_F(AVLDataTest, CarriageReturnLineEndsAreReported)
{
    Lists({10});
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(3, "\r\n").c_str(), &rec));
    // A carriage return is reported once for the whole list, and none of the three names is kept.
    EXPECT_EQ((Findings{{0x4004, 0, {"L0"}}}), seen);
    EXPECT_TRUE(Names(0).empty());
}

TEST_F(AVLDataTest, CapacityAndRunningTotal)
{
    // Eleven names for a feeder without group device.
    Lists({kAVLCapacity});
    // Eleven names are more than kAVLCapacity holds. The list is reported as 0x4008 and keeps none
    // of them.
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(11).c_str(), &rec));
    EXPECT_EQ((Findings{{0x4008, 0, {"L0"}}}), seen);
    EXPECT_TRUE(Names(0).empty());
    // An empty text is missing data.
    seen.clear();
    ASSERT_EQ(1, unit->SetAVLInfoText(0, "", &rec));
    EXPECT_EQ((Findings{{0x4003, 0, {"L0"}}}), seen);
    // No names for a list that may hold none.
    Lists({0});
    seen.clear();
    // A header line alone for a capacity-0 list gives 0x4008. In TextFormat, "header only" with no
    // line end gave 0x4004.
    ASSERT_EQ(1, unit->SetAVLInfoText(0, "h\n", &rec));
    EXPECT_EQ((Findings{{0x4008, 0, {"L0"}}}), seen);
    // The list that brings the total above 150 and every list after it stay empty.
    Lists({150, 150, 150});
    seen.clear();
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(100).c_str(), &rec));
    ASSERT_EQ(1, unit->SetAVLInfoText(1, Text(51).c_str(), &rec));
    ASSERT_EQ(1, unit->SetAVLInfoText(2, Text(1).c_str(), &rec));
    // The shown total includes the names that were refused: 100 + 51 = 151 for list 1, and 151 + 1
    // = 152 for list 2.
    EXPECT_EQ((Findings{{0x400C, 0, {"151"}}, {0x400C, 0, {"152"}}}), seen);
    EXPECT_EQ(100u, Names(0).size());
    EXPECT_TRUE(Names(1).empty());
    EXPECT_TRUE(Names(2).empty());
}

TEST_F(AVLDataTest, NamesAndCapacityOfTheFirstRegistration)
{
    ErrRec e;
    ASSERT_EQ(1, unit->AllocAVLDataMono(0, 2, &e));
    int16_t a = -1, b = -1;
    ASSERT_EQ(1, unit->SetAVLName(0, "List", kAVLCapacity, &a, &e));
    ASSERT_EQ(1, unit->SetAVLName(0, "LIST", kAVLCapacityGroup, &b, &e));
    // Names are matched regardless of case: "LIST" gets the same index as "List", and the first
    // capacity stays.
    EXPECT_EQ(a, b);
    EXPECT_EQ(kAVLCapacity, unit->GetRecord(a)->Capacity);
    // An empty name is refused with 0x4002.
    EXPECT_EQ(0, unit->SetAVLName(0, "", kAVLCapacity, &a, &e));
    EXPECT_EQ(0x4002u, e.ErrCode);
}

TEST_F(AVLDataTest, CursorWalksEveryList)
{
    Lists({10, 10, 10});
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(2).c_str(), &rec));
    ASSERT_EQ(1, unit->SetAVLInfoText(2, "h\n1,\"Q1\"\n1,\"Q2\"\n1,\"Q3\"\n", &rec));
    AVLCursor cursor, last;
    std::vector<std::string> walked;
    char name[64];
    // The default cursor starts at list 0. Empty list 1 is passed over, so the walk reads P1 and
    // P2, then Q1 to Q3.
    while (unit->GetNextAVLPartNumName(&cursor, name)) {
        walked.push_back(name);
        last = cursor;
    }
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "Q1", "Q2", "Q3"}), walked);
    EXPECT_EQ(2, last.avl);  // the cursor after the last name
    EXPECT_EQ(3, last.entry);
    // Indexes stored at the entry just read.
    ErrRec e;
    ASSERT_EQ(1, unit->SetAVLPartNumIdxAtCursor({2, 1}, 7, &e));
    int16_t index = -1;
    // The lookup ignores case: "q2" finds the entry Q2, which holds 7.
    ASSERT_EQ(1, unit->GetAVLPartNumData(2, "q2", &index, &e));
    EXPECT_EQ(7, index);
    // A name not in the list still returns 1, with index 0.
    ASSERT_EQ(1, unit->GetAVLPartNumData(2, "none", &index, &e));
    EXPECT_EQ(0, index);
    // Cursor {1, 0} points into empty list 1, so it is refused with 0x4002.
    EXPECT_EQ(0, unit->SetAVLPartNumIdxAtCursor({1, 0}, 7, &e));
    EXPECT_EQ(0x4002u, e.ErrCode);
}

TEST_F(AVLDataTest, GetterGuard)
{
    ErrRec e;
    char name[64];
    // Before any list exists the getter fails with 0x4006; once one list exists, index 1 fails
    // with 0x4007.
    EXPECT_EQ(0, unit->GetProgAVLName(0, name, &e));
    EXPECT_EQ(0x4006u, e.ErrCode);
    Lists({10});
    ASSERT_EQ(1, unit->SetAVLInfoText(0, Text(1).c_str(), &rec));
    e = {};
    EXPECT_EQ(0, unit->GetProgAVLName(1, name, &e));
    EXPECT_EQ(0x4007u, e.ErrCode);
    e = {};
    // Entry 1 of a one-name list and entry -1 both fail with 0x4008.
    EXPECT_EQ(0, unit->GetPartNumData(0, 1, name, &e));
    EXPECT_EQ(0x4008u, e.ErrCode);
    e = {};
    EXPECT_EQ(0, unit->GetPartNumData(0, -1, name, &e));
    EXPECT_EQ(0x4008u, e.ErrCode);
    // A null buffer makes the getter return 0; the error code is not checked here.
    EXPECT_EQ(0, unit->GetProgAVLName(0, nullptr, &e));
}

TEST_F(AVLDataTest, ReadFromTheBlockAndMissingSection)
{
    testjob::JobBuilder job;
    // Block L0 holds an AVL.INFORMATION section with two names; block L1 has no such section.
    job.Section(11, "L0", "AVL.INFORMATION", {{{"AvlInfo", Text(2)}}}).Block(11, "L1");
    Load(job);
    // The job is served through the job-server fake from here on, so both reads below go through
    // it.
    UseJobServer();
    Lists({10, 10});
    ASSERT_EQ(1, unit->SetAVLData(0, 0, Data(11, "L0", "AVL"), &rec));
    EXPECT_EQ((std::vector<std::string>{"P1", "P2"}), Names(0));
    EXPECT_EQ(Findings{}, seen);
    int32_t block = 0, data = 0;
    ErrRec e;
    ASSERT_EQ(1, JobIfReadBlock(-1, 11, "L1", "", &block, &e));
    ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &e));
    // A block without the section gets 0x4003 with its list name, the same code as an empty text.
    ASSERT_EQ(1, unit->SetAVLData(0, 1, data, &rec));
    EXPECT_EQ((Findings{{0x4003, 0, {"L1"}}}), seen);
}

}  // namespace
