// Code-to-text converters: every row of every table, the
// fallback texts ("Unknown" and "Unknow" where each stands) and the edge
// cases.
#include "CodeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// Fills the buffer with 'x' first, so a converter that writes nothing can never match an expected
// text by chance.
template <typename Fn>
std::string Text(Fn fn, int code)
{
    char buf[kCodeTextSize];
    std::memset(buf, 'x', sizeof buf);
    fn(code, buf);
    return buf;
}

// Checks each listed code against its text, then every code in otherCodes against the fallback.
// The fallback differs by table: "Unknown", "Unknow" or "None".
template <typename Fn>
void ExpectRows(Fn fn, const Rows& rows, const std::string& otherwise,
                std::initializer_list<int> otherCodes)
{
    for (const auto& [code, text] : rows)
        EXPECT_EQ(text, Text(fn, code)) << "code " << code;
    for (int code : otherCodes)
        EXPECT_EQ(otherwise, Text(fn, code)) << "code " << code;
}

// Unlike Text, this does not prefill the buffer, so the converter alone decides its contents.
std::string Module(int kind, int rev)
{
    char buf[kCodeTextSize];
    GetModuleModelText(kind, rev, buf);
    return buf;
}

std::string HeadWithOption(int head, int option)
{
    char buf[kCodeTextSize];
    GetHeadWithOptionText(head, option, buf);
    return buf;
}

// Index converters take int16_t, which lets IndexTextsUseIndexZeroOutOfRange pass the extremes
// -32768 and 32767.
template <typename Fn>
std::string Index(Fn fn, int16_t index)
{
    char buf[kCodeTextSize];
    fn(index, buf);
    return buf;
}

}  // namespace

TEST(CodeText, ModuleModelText)
{
    // Revisions of kind 1 map to K4 variants. Unlisted revisions such as 3, 7 and 49 fall back to
    // plain "K4", not to "Unknown".
    const Rows k4 = {{1, "K4R"}, {2, "K4-8"}, {4, "K4-8G"}, {5, "K4-9"}, {6, "K4-9G"}, {8, "K4-9R"}};
    for (const auto& [rev, text] : k4)
        EXPECT_EQ(text, Module(1, rev));
    for (int rev : {0, 3, 7, 9, 49, -1})
        EXPECT_EQ("K4", Module(1, rev));
    // Revision 49 is listed for kind 2 only; for kind 1 the same revision gives "K4".
    const Rows k7 = {{1, "K7R"}, {2, "K7-8"}, {3, "K7-8RW"}, {4, "K7-8G"},
                     {5, "K7-9"}, {6, "K7-9G"}, {7, "K7-9N"}, {49, "K7-9u"}};
    for (const auto& [rev, text] : k7)
        EXPECT_EQ(text, Module(2, rev));
    for (int rev : {0, 8, 9, 48, 50})
        EXPECT_EQ("K7", Module(2, rev));
    // Kinds 6 and 7 give "ORB" whatever the revision.
    for (int rev : {0, 1, 2, 49})
        EXPECT_EQ("ORB", Module(6, rev));
    EXPECT_EQ("ORB", Module(7, 5));
    // Only kinds outside 1, 2, 6 and 7 give "Unknown".
    for (int kind : {0, 3, 4, 5, 8, -1})
        EXPECT_EQ("Unknown", Module(kind, 1));
    // Edge cases.
    EXPECT_EQ("K4", Module(1, 3));
    EXPECT_EQ("K7-9u", Module(2, 49));
    EXPECT_EQ("ORB", Module(6, 2));
}

TEST(CodeText, BaseModelText)
{
    // Codes 1, 11 and 21 map to K4 and 2, 12 and 22 to K7; the nearby codes 3, 13 and 31 fall
    // back.
    ExpectRows(GetBaseModelText, {{1, "K4"}, {11, "K4"}, {21, "K4"}, {2, "K7"}, {12, "K7"}, {22, "K7"}},
               "Unknown", {0, 3, 13, 31, -1});
}

TEST(CodeText, UnitModelText)
{
    // The gaps (10, 14, 21) and the neighbours of listed codes (101, 1000, 1003) show that the
    // table is matched code by code, not by range.
    ExpectRows(GetUnitModelText,
               {{0, "None"}, {1, "UZ73"}, {2, "UZ58"}, {3, "BQD"}, {4, "BQD7"}, {5, "BQR"},
                {6, "BQRB"}, {7, "BQRBN"}, {8, "DXQ3k"}, {9, "DXQ47k"}, {11, "UZ73-R"},
                {12, "UZ58-R"}, {13, "BQD-D"}, {20, "BQRB7"}, {22, "UZ58-R7"}, {23, "BQD-D7"},
                {32, "UZ58-R9"}, {102, "UZ58-T"}, {103, "BQD-R"}, {112, "UZ58-RT"},
                {122, "UZ58-R7T"}, {202, "UZ58-T7"}, {1001, "UZ58-W"}, {1002, "UZ58-W7"}},
               "Unknown", {10, 14, 21, 101, 1000, 1003, -1});
}

TEST(CodeText, TapeWidthText)
{
    // This table and several below fall back to "Unknow", the spelling their converters produce.
    ExpectRows(GetTapeWidthText,
               {{0, "None"}, {1, "2inch"}, {2, "3inch"}, {3, "4inch(Standard)"},
                {4, "4inch(Custom)"}, {5, "Strip Tape"}},
               "Unknow", {6, -1});
}

TEST(CodeText, HeadModelText)
{
    // The unlisted codes 14, 24, 27, 100, 103, 300, 306 and 998 each sit next to a listed code.
    ExpectRows(GetHeadModelText,
               {{0, "None"}, {1, "W73"}, {2, "W59"}, {3, "W56"}, {4, "W57"}, {5, "Q56"},
                {6, "KQ"}, {7, "W73R"}, {8, "W53"}, {9, "W73WR"}, {10, "Y56"}, {11, "W56R"},
                {12, "Z73"}, {13, "W59F"}, {15, "W36"}, {16, "W57Q"}, {17, "W53Q"},
                {18, "W56RQ"}, {19, "Y56Q"}, {20, "WG"}, {21, "Z73B"}, {22, "CAMERA"},
                {23, "DUMMY"}, {25, "BG"}, {26, "W73N"}, {101, "YN"}, {102, "EB"},
                {201, "WU"}, {301, "XW7-74"}, {302, "XW8-75"}, {303, "XW8-74"},
                {304, "XW8-35"}, {305, "XW7-75"}, {999, "KQ ATTACHER"}},
               "Unknow", {14, 24, 27, 100, 103, 300, 306, 998, -1});
}

TEST(CodeText, HeadOptionAndHeadWithOption)
{
    // Heads 20 and 25 get the option in brackets. Heads 1 and 999 print their plain text, and the
    // unlisted head 14 gives "Unknow" whatever the option.
    ExpectRows(GetHeadOptionText, {{0, "None"}, {1, "R7"}, {2, "J6"}, {3, "J73"}}, "Unknown", {4, -1});
    EXPECT_EQ("WG(J73)", HeadWithOption(20, 3));
    EXPECT_EQ("BG(R7)", HeadWithOption(25, 1));
    EXPECT_EQ("WG(None)", HeadWithOption(20, 0));
    // Inside the brackets an unknown option reads "Unknown", the option table's own fallback.
    EXPECT_EQ("BG(Unknown)", HeadWithOption(25, 9));
    EXPECT_EQ("W73", HeadWithOption(1, 2));
    EXPECT_EQ("Unknow", HeadWithOption(14, 2));
    EXPECT_EQ("KQ ATTACHER", HeadWithOption(999, 1));
}

TEST(CodeText, CameraTypeText)
{
    // -1 is a listed code ("None"), while -2 and 12 fall back.
    ExpectRows(GetCameraTypeText,
               {{0, "Standard"}, {1, "Side Light"}, {2, "Wide View"}, {3, "High Resolution"},
                {4, "T62"}, {5, "T61"}, {6, "ET61"}, {7, "ET62"}, {8, "ET69"}, {9, "T68KV"},
                {10, "ET61KV"}, {11, "ET62KV"}, {-1, "None"}},
               "Unknow", {12, -2});
}

TEST(CodeText, SmallTables)
{
    ExpectRows(GetSideText, {{0, "Center"}, {1, "Right"}}, "Unknow", {2, -1});
    ExpectRows(GetYesNoText, {{0, "No"}, {1, "Yes"}}, "Unknow", {2, -1});
    ExpectRows(GetConveyorText, {{0, "Standard"}, {1, "Single S"}, {2, "Extended Conveyor"}},
               "Unknow", {3, -1});
    ExpectRows(GetSpeedText, {{0, "High"}, {1, "Middle"}, {2, "Low"}, {3, "ULow"}}, "Unknow",
               {4, -1});
    // For sensor types the fallback is "None", so code 0 and out-of-range codes read the same.
    ExpectRows(GetSensorTypeText, {{1, "Sensor"}, {2, "3DVer1"}, {3, "3DVer2"}}, "None",
               {0, 4, -1});
    ExpectRows(GetNozzleKindText, {{0, "Custom"}, {1, "Standard"}, {2, "Tool"}}, "Unknown",
               {3, -1});
    // Only code 1 has a text; every other code, including 0, reads "None".
    ExpectRows(GetNoneStandardText, {{1, "Standard"}}, "None", {0, 2, -1});
}

TEST(CodeText, IndexTextsUseIndexZeroOutOfRange)
{
    const char* head[] = {"Do not use", "W36 head only", "Selected Head"};
    const char* type[] = {"Standard", "TypeS", "TypeA"};
    const char* am[] = {"No", "Auto", "Manual"};
    const char* vb[] = {"Turn off when raising", "Turn off when lowered", "Atmospheric"};
    // Each index table has three entries; any other index, including the int16 extremes, gives
    // entry 0.
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(head[i], Index(GetPressureCtrlHeadText, i));
        EXPECT_EQ(type[i], Index(GetPressureCtrlTypeText, i));
        EXPECT_EQ(am[i], Index(GetAutoManualText, i));
        EXPECT_EQ(vb[i], Index(GetVacuumBreakText, i));
    }
    for (int16_t i : {int16_t{-1}, int16_t{3}, int16_t{-32768}, int16_t{32767}}) {
        EXPECT_EQ(head[0], Index(GetPressureCtrlHeadText, i));
        EXPECT_EQ(type[0], Index(GetPressureCtrlTypeText, i));
        EXPECT_EQ(am[0], Index(GetAutoManualText, i));
        EXPECT_EQ(vb[0], Index(GetVacuumBreakText, i));
    }
}

TEST(CodeText, LongestTextFitsTheBuffer)
{
    char buf[kCodeTextSize];
    GetVacuumBreakText(0, buf);
    // Both vacuum-break texts measure 21 characters, so kCodeTextSize must hold at least 22 bytes
    // to fit one with its terminator.
    EXPECT_EQ(21u, std::strlen(buf));
    GetVacuumBreakText(1, buf);
    EXPECT_EQ(21u, std::strlen(buf));
    // The call has to return without writing anything; nothing else is checked.
    GetVacuumBreakText(0, nullptr);  // a null buffer is left alone
}

TEST(CodeText, Predicates)
{
    // Sweeps -1 to 1000, so each predicate is 1 only at its listed values: 301 and 305, 302 to
    // 304, and 49.
    for (int h = -1; h <= 1000; ++h) {
        EXPECT_EQ((h == 301 || h == 305) ? 1 : 0, IsInspHeadKindA(h)) << h;
        EXPECT_EQ((h >= 302 && h <= 304) ? 1 : 0, IsInspHeadKindB(h)) << h;
        EXPECT_EQ(h == 49 ? 1 : 0, IsModuleKind49(h)) << h;
    }
}
