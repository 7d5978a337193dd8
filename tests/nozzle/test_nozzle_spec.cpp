// Nozzle specifications: the item rows of a record, the check flag, the
// nickname and unit-ID rules, and the queries by nickname.
#include <gtest/gtest.h>

#include <map>

#include "CUnitCoreNozzleSpecData.h"
#include "NozzleFixture.h"

namespace {

using Items = std::map<std::string, std::string>;

// A record that passes every check; items replaced or added by over.
std::string Record(const Items& over = {})
{
    // The defaults are the same items that Nozzle in the nest tests uses, so a bare Record() is
    // accepted without findings.
    Items items = {{"NozzleAvailable", "Yes"}, {"NCFNAME", "N1"},    {"NSPNAME", "SPEC-1"}, {"NSPNSIZD", "1.0"},
                   {"NSPNSIZX", "0"},          {"NSPNSIZY", "0"},    {"NSPTYPE", "Standard"}, {"NSPBSIZD", "2"},
                   {"NCFNBL", "0.1"},          {"NSPHTYPE", "WC59"}, {"NSPNLENG", "20"},    {"NCFNLT", "0.1"},
                   {"NSPSOCK", "Standard"},    {"NSPSPP", "NO"}};
    for (const auto& [k, v] : over) {
        if (v == "<none>")
            items.erase(k);
        else
            items[k] = v;
    }
    std::string out = "{";
    // std::map orders the keys alphabetically. Only the first item is written without a leading
    // comma, detected by out still being just "{".
    for (const auto& [k, v] : items) out += (out.size() > 1 ? ", \"" : "\"") + k + "\": \"" + v + "\"";
    return out + "}";
}

std::string Section(const std::vector<std::string>& records)
{
    // The records are wrapped as the NOZZLEAVAIL array in the form that LoadSections takes.
    std::string out = R"("MACHINECONFIG.NOZZLEAVAIL": [)";
    for (size_t i = 0; i < records.size(); ++i) out += (i ? ", " : "") + records[i];
    return out + "]";
}

class NozzleSpecTest : public NozzleUnitTest {
protected:
    void SetUp() override
    {
        NozzleUnitTest::SetUp();
        unit = CUnitCoreNozzleSpecData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        // Init is called on the shared instance 0 at the start of every test.
        unit->Init();
    }
    int Create(const std::vector<std::string>& records, ErrRec* rec)
    {
        // Each Create loads a new section and reads it through Data(), so its records replace
        // those of the previous Create.
        LoadSections(Section(records));
        return unit->CreNozzleSpecData(0, Data(), rec);
    }
    CUnitCoreNozzleSpecData* unit = nullptr;
};

TEST_F(NozzleSpecTest, ToolTypeIsReadAfterTheSocketType)
{
    const auto entries = CUnitCoreNozzleSpecData::Items().Entries();
    // The item table has 32 entries. NSPATT, whose id is 30, is placed at position 14 between ids
    // 14 and 15, so it is read right after item 14.
    ASSERT_EQ(32u, entries.size());
    EXPECT_EQ(14, entries[13].id);
    EXPECT_EQ(30, entries[14].id);
    EXPECT_STREQ("NSPATT", entries[14].name);
    EXPECT_EQ(15, entries[15].id);
}

TEST_F(NozzleSpecTest, ValuesAreCheckedAtTheirBounds)
{
    struct Case {
        const char* item;
        const char* value;
        uint32_t code;  // 0: accepted
    } const cases[] = {
        {"NSPNSIZD", "99.9", 0},     {"NSPNSIZD", "99.90002", 0x520F}, {"NSPCL1H", "-10", 0},
        {"NSPCL1H", "-10.1", 0x521E}, {"NSPTYPE", "tool", 0},            {"NSPTYPE", "Other", 0x5208},
        {"NSPSOCK", "Claw", 0},      {"NSPSOCK", "Grip", 0x520B},       {"NSPATT", "J73", 0},
        {"NSPATT", "J7", 0x522A},    {"NSPTIPPOS", "2", 0x5224},         {"NSPBLIT", "Side", 0x5209},
        {"NSPNLENG", "50.00001", 0}, {"NSPNLENG", "50.1", 0x5214},      {"NSPWPR", "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        ErrRec rec;
        // Create still returns 1 when a value is rejected. The finding carries the spec name
        // SPEC-1 and the raw text of the value.
        ASSERT_EQ(1, Create({Record({{c.item, c.value}})}, &rec));
        if (c.code)
            EXPECT_EQ((Findings{{c.code, 0, {"SPEC-1", c.value}}}), seen);
        else
            EXPECT_EQ(Findings{}, seen);
    }
}

TEST_F(NozzleSpecTest, StoredValuesAndConversions)
{
    ErrRec rec;
    ASSERT_EQ(1, Create({Record({{"NSPNLENG", "0.29"}, {"NSPHTYPE", "wc59"}, {"NSPSOCK", "claw"},
                                 {"NSPIDCOL", "1F"}, {"NSPCL1H", "2.5"}, {"NSPCL2H", "3.0"}, {"NSPATT", "J6"}}),
                          Record({{"NCFNAME", "N2"}, {"NSPHTYPE", "XX99"}, {"NSPNSIZD", "0"}, {"NSPNSIZX", "3"},
                                  {"NSPNSIZY", "5"}})},
                         &rec));
    EXPECT_EQ(Findings{}, seen);
    const NozzleSpecRec* a = unit->GetRecord(0);
    ASSERT_NE(nullptr, a);
    // Lower-case wc59 and claw are read as 7 and 3, and NSPIDCOL "1F" is read as hex 0x1F. The
    // unknown head type XX99 gives 16 without any finding.
    EXPECT_EQ(7, a->NSPHTYPE);
    EXPECT_EQ(3, a->NSPSOCK);
    EXPECT_EQ(0x1F, a->NSPIDCOL);
    EXPECT_EQ(16, unit->GetRecord(1)->NSPHTYPE);
    int v = 0;
    // The lookup by "n1" finds N1, so nickname queries ignore case.
    EXPECT_EQ(1, unit->GetProgNozzleLength("n1", &v, &rec));
    // 0.29 mm becomes 289, not 290: the conversion to thousandths truncates.
    EXPECT_EQ(289, v);  // truncated
    EXPECT_EQ(1, unit->GetProgClaw1Height("N1", &v, &rec));
    EXPECT_EQ(2500, v);
    EXPECT_EQ(1, unit->GetProgToolType("N1", &v, &rec));
    EXPECT_EQ(2, v);
    double claw = 0;
    // GetProgClawHight returns the second claw height in millimetres (3.0), while
    // GetProgClaw1Height returns the first in thousandths (2500).
    EXPECT_EQ(1, unit->GetProgClawHight("N1", &claw, &rec));
    EXPECT_DOUBLE_EQ(3.0, claw);
    EXPECT_EQ(1, unit->IsExistNozzleSpec("n2"));
    EXPECT_EQ(0, unit->IsExistNozzleSpec("N3"));
    EXPECT_EQ(1, unit->UpdateNozzleShapeInfo(0, &rec));
    EXPECT_EQ(1, Traced("UpdateNozzleShapeInfo PrgOK"));
}

TEST_F(NozzleSpecTest, UnknownNicknameLeavesTheOutputs)
{
    ErrRec rec;
    ASSERT_EQ(1, Create({Record()}, &rec));
    int v = 42;
    // An unknown nickname returns 0 and sets ErrCode 0x520D with SubErrCode 0, leaving v at 42.
    EXPECT_EQ(0, unit->GetNozzleType("N9", &v, &rec));
    EXPECT_EQ(0x520Du, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_EQ(42, v);
}

TEST_F(NozzleSpecTest, DuplicateNicknamesAreExactAndQueriesIgnoreCase)
{
    ErrRec rec;
    // "N1" and "n1" are not duplicates; only the third record, again "N1", is reported as 0x5220.
    // A query for "n1" then gets the first record's length of 10000.
    ASSERT_EQ(1, Create({Record({{"NSPNLENG", "10"}}), Record({{"NCFNAME", "n1"}, {"NSPNLENG", "11"}}),
                         Record({{"NSPNLENG", "12"}})},
                        &rec));
    EXPECT_EQ((Findings{{0x5220, 0, {"N1"}}}), seen);
    EXPECT_EQ(1, Traced("ERR DataChk DUPLICATE NCFNAME"));
    int v = 0;
    EXPECT_EQ(1, unit->GetProgNozzleLength("n1", &v, &rec));
    EXPECT_EQ(10000, v);  // the first record
}

TEST_F(NozzleSpecTest, UnavailableNozzleIsReadUnchecked)
{
    ErrRec rec;
    // The record is marked unavailable with an empty size, a length of 70 and a three-character
    // unit ID. None of these is reported.
    ASSERT_EQ(1, Create({Record({{"NozzleAvailable", "no"}, {"NSPNSIZD", ""}, {"NSPNLENG", "70"},
                                 {"NSPUNITID", "ABC"}})},
                        &rec));
    EXPECT_EQ(Findings{}, seen);
    const NozzleSpecRec* r = unit->GetRecord(0);
    EXPECT_EQ(0, r->NozzleAvailable);
    // The empty size is stored as 0 and the out-of-range length is kept, but the unit ID is not
    // stored.
    EXPECT_EQ(0.0, r->NSPNSIZD);
    EXPECT_EQ(70.0, r->NSPNLENG);
    EXPECT_STREQ("", r->UnitID);
}

TEST_F(NozzleSpecTest, UnitIdRules)
{
    struct Case {
        Items items;
        Findings findings;
        const char* kept;
    } const cases[] = {
        {{{"NSPUNITID", "ABC"}, {"NSPEXUNITID", "DEFGHIJKL"}}, {{0x5217, 0, {"SPEC-1", "ABC", "DEFGHIJKL"}}}, ""},
        {{}, {}, ""},
        {{{"NSPUNITID", ""}, {"NSPEXUNITID", ""}}, {{0x5217, 0, {"SPEC-1", "", ""}}}, ""},
        {{{"NSPUNITID", "ABCD"}}, {{0x5217, 0, {"SPEC-1", "", "ABCD"}}}, ""},
        {{{"NSPEXUNITID", "ABCDEFGHI"}}, {}, "ABCDEFGHI"},
        {{{"NSPEXUNITID", "ABCDE*GHI"}}, {}, "ABCDE"},
    };
    for (const Case& c : cases) {
        ErrRec rec;
        ASSERT_EQ(1, Create({Record(c.items)}, &rec));
        EXPECT_EQ(c.findings, seen);
        EXPECT_STREQ(c.kept, unit->GetRecord(0)->UnitID);
    }
    // A nine-character ID that begins with an earlier three-character ID.
    ErrRec rec;
    ASSERT_EQ(1, Create({Record({{"NSPUNITID", "ABC"}}),
                         Record({{"NCFNAME", "N2"}, {"NSPNAME", "SPEC-2"}, {"NSPEXUNITID", "abcDEFGHI"}})},
                        &rec));
    // The comparison ignores case, so "abc" matches the earlier "ABC". Both IDs are joined by a
    // space into a single parameter.
    EXPECT_EQ((Findings{{0x5221, 0, {"SPEC-2", "abcDEFGHI ABC"}}}), seen);
}

TEST_F(NozzleSpecTest, MissingEssentialItemCarriesTheRecordIndex)
{
    ErrRec rec;
    // The second record still carries the default spec name SPEC-1. The finding's middle field
    // gives its index, 1.
    ASSERT_EQ(1, Create({Record(), Record({{"NCFNAME", "N2"}, {"NSPNSIZD", ""}})}, &rec));
    EXPECT_EQ((Findings{{0x520F, 1, {"SPEC-1", ""}}}), seen);
}

TEST_F(NozzleSpecTest, MissingOrEmptySectionStopsTheDownload)
{
    ErrRec rec;
    // A job without a NOZZLEAVAIL section gives 0 and 0x5206, while an empty array gives 0x5207.
    LoadSections(R"("MACHINECONFIG.OTHER": [{"A": "1"}])");
    EXPECT_EQ(0, unit->CreNozzleSpecData(0, Data(), &rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5206u, seen[0].code);

    ErrRec rec2;
    EXPECT_EQ(0, Create({}, &rec2));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5207u, seen[0].code);
}

TEST_F(NozzleSpecTest, RecordsOfAnEarlierDownloadAreGone)
{
    ErrRec rec;
    ASSERT_EQ(1, Create({Record()}, &rec));
    // After NextDownload, the nozzle specs from the previous download are no longer found.
    NextDownload();
    EXPECT_EQ(0, unit->IsExistNozzleSpec("N1"));
    EXPECT_EQ(0, unit->GetRecordCount());
}

TEST_F(NozzleSpecTest, MaximumStandardNozzleLength)
{
    ErrRec rec;
    ASSERT_EQ(1, Create({Record({{"NSPNLENG", "20"}, {"NSPNSIZD", "1.0"}}),
                         Record({{"NCFNAME", "N2"}, {"NSPNLENG", "30"}, {"NSPNSIZD", "4.0"}}),
                         Record({{"NCFNAME", "N3"}, {"NSPNLENG", "40"}, {"NSPTYPE", "Custom"}}),
                         Record({{"NCFNAME", "N4"}, {"NSPNLENG", "45"}, {"NSPHTYPE", "WR57"}})},
                        &rec));
    double out = -1;
    // For head 1, sizes 0.5 to 2.0 match N1's 1.0 and give 20. N3 (Custom, 40) and N4 (WR57, 45)
    // are not counted in either call. Head 3 has none of these nozzles and gives 0.
    EXPECT_EQ(1, unit->GetProgMaximumStandardNozzleLength(1, 0.5, 2.0, &out, &rec));
    EXPECT_DOUBLE_EQ(20.0, out);
    EXPECT_EQ(1, unit->GetProgMaximumStandardNozzleLength(1, 8.0, 9.0, &out, &rec));
    EXPECT_DOUBLE_EQ(30.0, out);  // none of the size: the longest of the head
    EXPECT_EQ(1, unit->GetProgMaximumStandardNozzleLength(3, 0.0, 9.0, &out, &rec));
    EXPECT_DOUBLE_EQ(0.0, out);
}

TEST_F(NozzleSpecTest, IgnoreRangeCheckReadsEverythingUnchecked)
{
    IgnoreRangeCheck = 1;
    ErrRec rec;
    // With the flag set, an oversized size and a four-character short ID are both stored as given,
    // with no finding.
    ASSERT_EQ(1, Create({Record({{"NSPNSIZD", "150"}, {"NSPUNITID", "ABCD"}}), Record()}, &rec));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_DOUBLE_EQ(150.0, unit->GetRecord(0)->NSPNSIZD);
    EXPECT_STREQ("ABCD", unit->GetRecord(0)->UnitID);
}

}  // namespace
