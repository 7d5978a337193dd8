// Position names: MakePosName and MakeUnitPosName for every
// group of the table and the edge cases.
#include "PosName.h"

#include "PosCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

// The buffer is filled with 'x' first, so even an empty result only compares equal if MakePosName
// wrote its own terminator.
std::string PosName(int16_t type, int16_t module, int16_t slot, int16_t group, int16_t sub,
                    int withModule = 0)
{
    char buf[kPosNameSize];
    std::memset(buf, 'x', sizeof buf);
    MakePosName(type, module, slot, group, sub, buf, withModule);
    return buf;
}

std::pair<std::string, std::string> UnitPosName(int16_t type, int16_t slot, int16_t group,
                                                int16_t sub)
{
    char unit[kPosNameSize];
    char pos[kPosNameSize];
    std::memset(unit, 'x', sizeof unit);
    std::memset(pos, 'x', sizeof pos);
    // The second argument is 0 for every case in this helper.
    MakeUnitPosName(type, 0, slot, group, sub, unit, pos);
    return {unit, pos};
}

}  // namespace

TEST(PosName, PartExamples)
{
    // withModule 1, module index 2, stage type 1, slot 11, sub-slot 0.
    EXPECT_EQ("3-12", PosName(1, 2, 11, 0, 0, 1));
    // Module 1, stage 2, position number 205, stage type 4: slot 4, group 2.
    int16_t stage = 0, slot = 0;
    // Decoding gives slot 4 in group 2; the name shows location A and slot + 1 = 5, and withModule
    // 1 with module index 0 adds the prefix "1-".
    DecodePosCode(4, 2, 12205, 0, &stage, &slot);
    EXPECT_EQ("A-5", PosName(4, 0, slot, 2, 0));
    EXPECT_EQ("1-A-5", PosName(4, 0, slot, 2, 0, 1));
    // The unit name carries the group's letter, so the position text is only the number.
    EXPECT_EQ((std::pair<std::string, std::string>{"BQ-D(A)", "5"}), UnitPosName(4, slot, 2, 0));
    // 1903 and 1930 with UnitPosID 9 on stage type 6.
    DecodeUnitPosCode(6, 9, 1903, 0, &stage, &slot);
    // Slot 2 in group 9 is location A, number 2, sub-number 1; slot 29 is location B, number 3,
    // sub-number 2.
    EXPECT_EQ("A-2-1", PosName(6, 0, slot, 9, 0));
    EXPECT_EQ((std::pair<std::string, std::string>{"BQRB(A)", "2-1"}), UnitPosName(6, slot, 9, 0));
    DecodeUnitPosCode(6, 9, 1930, 0, &stage, &slot);
    EXPECT_EQ("B-3-2", PosName(6, 0, slot, 9, 0));
    EXPECT_EQ((std::pair<std::string, std::string>{"BQRB(B)", "3-2"}), UnitPosName(6, slot, 9, 0));
}

TEST(PosName, EveryGroup)
{
    // stage type, slot, group, MakePosName text, unit name, unit position text
    const std::tuple<int, int, int, const char*, const char*, const char*> cases[] = {
        {5, 3, 1, "2-2", "BQ-R", "2-2"},
        {4, 0, 2, "A-1", "BQ-D(A)", "1"},
        {3, 25, 3, "B-1", "BQ-D(B)", "1"},
        {4, 44, 3, "B-20", "BQ-D(B)", "20"},
        {11, 10, 4, "MA-1", "BJD(A)", "1"},
        {13, 15, 5, "MB-1", "BJD(B)", "1"},
        {12, 31, 6, "MC-6", "BJD(C)", "6"},
        {103, 3, 7, "LA-1", "BJR(A)", "1"},
        {102, 37, 8, "LB-10", "BJR(B)", "10"},
        {6, 23, 9, "A-12-2", "BQRB(A)", "12-2"},
        {20, 24, 9, "B-1-1", "BQRB(B)", "1-1"},
        {7, 11, 10, "A-12", "BQRB(A)", "12"},
        {7, 12, 10, "B-1", "BQRB(B)", "1"},
        {8, 5, 11, "3-2", "DXQ", "3-2"},
        {9, 41, 12, "21-2", "DXQ", "21-2"},
        {1002, 0, 15, "A-1", "BJW(A)", "1"},
        {1002, 25, 16, "B-1", "BJW(B)", "1"},
        {1001, 25, 16, "B-1", "BJW(B)", "1"},
    };
    for (const auto& [type, slot, group, text, unit, pos] : cases) {
        const auto t = static_cast<int16_t>(type);
        const auto s = static_cast<int16_t>(slot);
        EXPECT_EQ(text, PosName(t, 0, s, static_cast<int16_t>(group), 0)) << type << "/" << slot;
        // Group 0 or -1 derives the same group.
        EXPECT_EQ(text, PosName(t, 0, s, 0, 0)) << type << "/" << slot;
        EXPECT_EQ(text, PosName(t, 0, s, -1, 0)) << type << "/" << slot;
        // With withModule 1, module index 3 is shown as 3 + 1, giving the prefix "4-".
        EXPECT_EQ(std::string("4-") + text, PosName(t, 3, s, static_cast<int16_t>(group), 0, 1));
        const auto [u, p] = UnitPosName(t, s, static_cast<int16_t>(group), 0);
        EXPECT_EQ(unit, u) << type << "/" << slot;
        EXPECT_EQ(pos, p) << type << "/" << slot;
    }
}

TEST(PosName, FeederSlots)
{
    // Type 1 slot 11 has no group, so the name is the feeder slot shown as 11 + 1, with a non-zero
    // sub-slot appended as "-3".
    EXPECT_EQ("12", PosName(1, 0, 11, 0, 0));
    EXPECT_EQ("12-3", PosName(1, 0, 11, 0, 3));
    EXPECT_EQ("1-12-3", PosName(1, 0, 11, -1, 3, 1));
    // Displayed slot numbers of the stage types with gaps.
    EXPECT_EQ("39", PosName(6, 0, 48, 0, 0));
    EXPECT_EQ("47", PosName(20, 0, 56, 0, 0));
    EXPECT_EQ("58", PosName(6, 0, 57, 0, 0));
    EXPECT_EQ("37", PosName(8, 0, 42, 0, 0));
    EXPECT_EQ("49", PosName(9, 0, 54, 0, 0));
    EXPECT_EQ("56", PosName(9, 0, 55, 0, 0));
    EXPECT_EQ("25", PosName(7, 0, 24, 0, 0));
    EXPECT_EQ((std::pair<std::string, std::string>{"Feeder", "12"}), UnitPosName(1, 11, 0, 0));
    EXPECT_EQ((std::pair<std::string, std::string>{"Feeder", "39-2"}), UnitPosName(6, 48, 0, 2));
}

TEST(PosName, WithModuleOnlyForOne)
{
    EXPECT_EQ("12", PosName(1, 2, 11, 0, 0, 0));
    // Only withModule 1 adds the module prefix; 0 and 2 leave it off.
    EXPECT_EQ("12", PosName(1, 2, 11, 0, 0, 2));
    EXPECT_EQ("3-12", PosName(1, 2, 11, 0, 0, 1));
}

TEST(PosName, UnknownGroupLeavesEverythingEmpty)
{
    // Stage type 11, slot 9: GetPosGroup gives -1.
    EXPECT_EQ("", PosName(11, 2, 9, 0, 0, 1));
    EXPECT_EQ("", PosName(11, 2, 9, -1, 0, 1));
    // Groups outside the table.
    EXPECT_EQ("", PosName(1, 2, 11, 13, 0, 1));
    EXPECT_EQ("", PosName(1, 2, 11, 14, 0, 1));
    // Groups 13, 14, 17 and -2 have no entry in the table, and both outputs are left empty.
    EXPECT_EQ("", PosName(1, 2, 11, 17, 0, 1));
    EXPECT_EQ("", PosName(1, 2, 11, -2, 0, 1));
    EXPECT_EQ((std::pair<std::string, std::string>{"", ""}), UnitPosName(1, 11, 13, 0));
    EXPECT_EQ((std::pair<std::string, std::string>{"", ""}), UnitPosName(11, 9, -1, 0));
    // A stage type without any group.
    EXPECT_EQ("", PosName(10, 0, 3, 0, 0));
}

TEST(PosName, NullBuffersAreLeftAlone)
{
    // A null buffer is skipped without writing.
    MakePosName(1, 0, 11, 0, 0, nullptr, 1);
    char pos[kPosNameSize];
    // A null unit buffer does not stop the position text from being written.
    MakeUnitPosName(4, 0, 4, 2, 0, nullptr, pos);
    EXPECT_STREQ("5", pos);
}
