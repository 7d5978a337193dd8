// The job server's answers to job-data requests, through the plain handler.
#include <gtest/gtest.h>

#include "JobData.h"
#include "NcData.h"
#include "TestJobs.h"

namespace {

namespace z = zep::standin;
using testjobs::Cond;
using wire::Bytes;
using wire::Reply;

// Each test starts from the catalogue testjobs::Load fills and one session over it; the tests
// expect data ids and filter ids to be handed out from 1 in the order of the requests.
class JobDataTest : public ::testing::Test {
protected:
    void SetUp() override { testjobs::Load(jobs_); }

    // Hands the encoded request to the handler and parses the raw reply, so tests compare the
    // result word and items instead of bytes.
    Reply Ask(const Bytes& req) { return wire::ReadReply(z::HandleJobData(session_, req.data(), req.size())); }

    // Opens the CTRL-BOARD revision B2 job, which the later requests of a test name by the data id
    // returned here; a failed open is recorded, and the reply's word is still returned.
    uint32_t OpenLine()
    {
        const Reply r = Ask(testjobs::OpenRequest("CTRL-BOARD", "B2"));
        EXPECT_EQ(r.resultWord, 0u);
        return r.Word(z::kTagDataId);
    }

    // Parses the reply's data item into NC tables; a reply without that item is recorded as a
    // failure and yields an empty list.
    std::vector<wire::NcTable> Tables(const Reply& r)
    {
        std::vector<wire::NcTable> t;
        const Bytes* data = r.Find(z::kTagData);
        EXPECT_NE(data, nullptr);
        if (data) {
            EXPECT_TRUE(wire::ReadNc(*data, t));
        }
        return t;
    }

    z::JobCatalogue jobs_;
    // Declared after jobs_ so the catalogue is constructed before the session is built from it.
    z::JobDataSession session_{jobs_};
};

// Adds the job of text (a job file's JSON) to jobs; the parse or add error.
std::string AddJobText(z::JobCatalogue& jobs, const char* text)
{
    zep::host::JobFile f;
    std::string error;
    // Add runs only when the parse succeeded; the error text of whichever failed is returned, and
    // an empty string means the job was added, which callers check against "".
    if (!zep::host::ParseJobText(text, "x.json", f, error) || !jobs.Add(std::move(f), error)) return error;
    return {};
}

// The job is opened by lower-case name and revision yet found. The open answer is command 0x11, a
// zero result word, 9 bytes of items and one item: tag 0x98, a four-byte length of 4 and the data
// id 1, all little-endian.
TEST(JobDataExample, BlockReadIsByteExact)
{
    z::JobCatalogue jobs;
    ASSERT_EQ(AddJobText(jobs,
        R"({"job": {"name": "CTRL-BOARD", "revision": "B2", "model": "ZX-LINE"},
            "blocks": [{"kind": 17, "name": "ZX-LINE",
                        "sections": {"MACHINECONFIG.GENERAL": [{"ModuleCount": "2"}]}}]})"),
              "");
    z::JobDataSession s(jobs);
    const Bytes open = testjobs::OpenRequest("ctrl-board", "b2");
    const Bytes opened = z::HandleJobData(s, open.data(), open.size());
    // The open answers the data id first.
    ASSERT_EQ(opened, (Bytes{0x11, 0, 0, 0, 0, 0x09, 0, 0, 0, 0x98, 0x04, 0, 0, 0, 0x01, 0, 0, 0}));

    // Path MACHINECONFIG asks for the whole container of the section MACHINECONFIG.GENERAL.
    const Bytes read = testjobs::ReadBlockRequest(1, 17, "ZX-LINE", "MACHINECONFIG");
    const Bytes reply = z::HandleJobData(s, read.data(), read.size());
    // Command 0x2A, a zero result and 0x38 = 56 bytes of items: the data item's tag 0xA1, its
    // length 0x33 = 51 and the 51 bytes of NC data built below.
    Bytes expected = {0x2A, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00, 0xA1, 0x33, 0x00, 0x00, 0x00};
    // The container's length 0x2D = 45 counts what follows its first six bytes: the name length,
    // 13 name bytes and the 31-byte table. The table's 0x19 = 25 likewise counts 1 + 7 + 13 + 4.
    expected = wire::Cat(expected, {0x10, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x0D});
    expected = wire::Cat(expected, wire::Text("MACHINECONFIG"));
    expected = wire::Cat(expected, {0x11, 0x02, 0x19, 0x00, 0x00, 0x00, 0x07});
    expected = wire::Cat(expected, wire::Text("GENERAL"));
    // Column name and value each carry a one-byte length: 0x0B for ModuleCount, and 0x01 for the
    // value "2" (0x32).
    expected = wire::Cat(expected, {0x30, 0x0B});
    expected = wire::Cat(expected, wire::Text("ModuleCount"));
    expected = wire::Cat(expected, {0x40, 0x01, 0x32, 0x4F});
    EXPECT_EQ(reply, expected);
}

// The job without a group and the job of group GRP1 share name and revision but are separate
// entries, opened here as data ids 1 and 2. Reading id 2 returns the grouped job's board value,
// and an unknown revision or group is refused as no job.
TEST_F(JobDataTest, JobsAreFoundByNameRevisionAndGroupIgnoringCase)
{
    const Reply root = Ask(testjobs::OpenRequest("Ctrl-Board", "b2"));
    const Reply grouped = Ask(testjobs::OpenRequest("CTRL-BOARD", "B2", "GRP1"));
    EXPECT_EQ(root.Word(z::kTagDataId), 1u);
    EXPECT_EQ(grouped.Word(z::kTagDataId), 2u);
    auto t = Tables(Ask(testjobs::ReadBlockRequest(2, 8, "board", "BOARD.BOARD")));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"7"}}));

    EXPECT_EQ(Ask(testjobs::OpenRequest("CTRL-BOARD", "B3")).resultWord, z::kResultNoJob);
    EXPECT_EQ(Ask(testjobs::OpenRequest("CTRL-BOARD", "B2", "GRP2")).resultWord, z::kResultNoJob);
}

TEST_F(JobDataTest, NcPathSelectsSectionsAndDropsLeadingComponents)
{
    struct Case {
        uint8_t kind;
        const char* block;
        const char* path;
        std::vector<std::string> tables;
    };
    // Each table path keeps the requested path's last component and what follows it, so
    // machineconfig.general comes back as GENERAL. An empty path keeps every section path whole,
    // and a path deeper than any section matches none.
    const Case cases[] = {
        {17, "ZX-LINE", "MACHINECONFIG",
         {"MACHINECONFIG.GENERAL", "MACHINECONFIG.MODULES.1.GENERAL", "MACHINECONFIG.FEEDERSETUP"}},
        {17, "ZX-LINE", "machineconfig.general", {"GENERAL"}},
        {5, "SHAPES", "PARTSHAPE.GENERIC", {"GENERIC.INFORMATION.BODY"}},
        {8, "BOARD", "BOARD.BOARD", {"BOARD"}},
        {8, "BOARD", "", {"BOARD.PANEL", "BOARD.BOARD"}},
        {8, "BOARD", "BOARD.BOARD.NOSUCH", {}},
    };
    // All cases read the same open job, so one data id serves them.
    const uint32_t id = OpenLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply r = Ask(testjobs::ReadBlockRequest(id, c.kind, c.block, c.path));
        // A path that matches nothing is still answered with result 0.
        ASSERT_EQ(r.resultWord, 0u);
        std::vector<std::string> paths;
        for (const auto& t : Tables(r)) paths.push_back(t.path);
        EXPECT_EQ(paths, c.tables);
    }
    // A missing section is empty NC data, a missing block a refusal.
    EXPECT_EQ(Ask(testjobs::ReadBlockRequest(id, 8, "BOARD", "NOSUCH")).Find(z::kTagData)->size(), 0u);
    // Kind 9 with the name BOARD finds no block, since BOARD exists under kind 8 only and blocks
    // are matched by kind as well as name.
    EXPECT_EQ(Ask(testjobs::ReadBlockRequest(id, 9, "BOARD", "BOARD")).resultWord, z::kResultNoBlock);
}

// Columns come out as A, B, C. The second record matches its c to column C in any case and sends
// an empty B so that 6 stays under C; the third sends only its value for A, and the empty fourth
// record is not sent at all.
TEST_F(JobDataTest, RecordsLackingAColumnKeepTheirPlaces)
{
    z::JobCatalogue jobs;
    ASSERT_EQ(AddJobText(jobs,
        R"({"job": {"name": "J", "revision": "1", "model": "M"},
            "blocks": [{"kind": 8, "name": "B", "sections": {"S": [
              {"A": "1", "B": "2", "C": "3"}, {"A": "4", "c": "6"}, {"a": "7"}, {}]}}]})"),
              "");
    z::JobDataSession s(jobs);
    const Bytes open = testjobs::OpenRequest("J", "1");
    z::HandleJobData(s, open.data(), open.size());
    const Bytes read = testjobs::ReadBlockRequest(1, 8, "B", "S");
    const auto t = Tables(wire::ReadReply(z::HandleJobData(s, read.data(), read.size())));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].columns, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"4", "", "6"}, {"7"}}));
}

// A section without records, or whose records carry no item, has no columns to
// send: the block read leaves it out, as a section the block does not hold
// (its children stay, under it as a container); the counts still see the
// records.
TEST_F(JobDataTest, SectionsWithoutItemsAreServedAsSectionsTheBlockLacks)
{
    z::JobCatalogue jobs;
    ASSERT_EQ(AddJobText(jobs,
        R"({"job": {"name": "J", "revision": "1", "model": "M"},
            "blocks": [{"kind": 5, "name": "B", "sections": {
              "P.BODY": [{"A": "1"}], "P.NONE": [], "P.BARE": [{}, {}], "P.BARE.LEAF": [{"C": "3"}],
              "P.SOME": [{}, {"B": "2"}]}}]})"),
              "");
    z::JobDataSession s(jobs);
    auto ask = [&](const Bytes& req) { return wire::ReadReply(z::HandleJobData(s, req.data(), req.size())); };
    ask(testjobs::OpenRequest("J", "1"));
    std::vector<std::string> paths;
    for (const auto& t : Tables(ask(testjobs::ReadBlockRequest(1, 5, "B", "P")))) paths.push_back(t.path);
    // P.NONE has no records and P.BARE only empty ones, so both are left out while P.BARE.LEAF
    // stays; P.SOME stays because one of its records has an item.
    EXPECT_EQ(paths, (std::vector<std::string>{"P.BODY", "P.BARE.LEAF", "P.SOME"}));
    paths.clear();
    for (const auto& t : Tables(ask(testjobs::ReadBlockRequest(1, 5, "B", "P.BARE")))) paths.push_back(t.path);
    // Read from P.BARE, the leaf is still served, named from the requested last component as
    // BARE.LEAF.
    EXPECT_EQ(paths, (std::vector<std::string>{"BARE.LEAF"}));
    // A section with no records and a section that does not exist are answered alike: result 0 and
    // a data item of zero bytes.
    for (const char* lacking : {"P.NONE", "P.NOSUCH"}) {
        SCOPED_TRACE(lacking);
        const Reply r = ask(testjobs::ReadBlockRequest(1, 5, "B", lacking));
        ASSERT_EQ(r.resultWord, 0u);
        ASSERT_NE(r.Find(z::kTagData), nullptr);
        EXPECT_EQ(r.Find(z::kTagData)->size(), 0u);
    }
    // The block read did not send the empty first record of P.SOME, but a count still works on the
    // section's records; only the one holding B = 2 matches here.
    const Reply counted = ask(testjobs::CountFilterRequest(1, 5, "B", "P.SOME", 0, {"B", "2", 1}));
    EXPECT_EQ(counted.Word(z::kTagRecordCount), 1u);
}

// Each count keeps its filter until it is freed or its job is closed, and Filters() reports how
// many the session holds.
TEST_F(JobDataTest, CountsSelectReadAndFreeFilters)
{
    const uint32_t id = OpenLine();
    const Reply all = Ask(testjobs::CountFilterRequest(id, 9, "CTRL-BOARD", "PLACEMENT.PLACEMENT", 0, {"ID", "0", 5}));
    ASSERT_EQ(all.resultWord, 0u);
    ASSERT_TRUE(all.ok);
    // The filter id must be the first item of a count reply.
    EXPECT_EQ(all.items[0].first, z::kTagFilterId);
    EXPECT_EQ(all.Word(z::kTagFilterId), 1u);
    EXPECT_EQ(all.Word(z::kTagRecordCount), 3u);

    const Reply skipped = Ask(testjobs::CountFilterRequest(id, 17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP", 0, {"Skip", "1", 1}));
    EXPECT_EQ(skipped.Word(z::kTagRecordCount), 2u);
    const uint32_t filter = skipped.Word(z::kTagFilterId);
    EXPECT_EQ(filter, 2u);
    // Reading a filter returns only the counted records, under the table path cut to its last
    // component, FEEDERSETUP.
    const auto t = Tables(Ask(testjobs::FilterIdRequest(z::kCmdReadFilter, id, filter)));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].path, "FEEDERSETUP");
    // A value the record lacks before a later column comes back empty, as in the third column of
    // the first record.
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"11002", "1", "", "1", "F8", "R2"}, {"13001", "1", "2", "1", "F8", "C1"}}));

    EXPECT_EQ(Ask(testjobs::FilterIdRequest(z::kCmdFreeFilter, id, filter)).resultWord, 0u);
    // A second free of the same id is refused, and so is a read after the free.
    EXPECT_EQ(Ask(testjobs::FilterIdRequest(z::kCmdFreeFilter, id, filter)).resultWord, z::kResultNoFilter);
    EXPECT_EQ(Ask(testjobs::FilterIdRequest(z::kCmdReadFilter, id, filter)).resultWord, z::kResultNoFilter);
    // Only the filter of the first count is left.
    EXPECT_EQ(session_.Filters(), 1u);
}

// The second condition is sent only when the combination is not 0; combination 0 ignores it, as
// the first case shows with the bound x.
TEST_F(JobDataTest, ConditionsAndCombinations)
{
    struct Case {
        uint8_t combination;
        Cond a, b;
        uint32_t count;
    };
    const Case cases[] = {
        {0, {"FeederID", "11002", 4}, {"Skip", "x", 1}, 2},   // only the first condition
        {1, {"FeederID", "11001", 5}, {"Skip", "1", 1}, 2},   // both
        {2, {"FeederID", "11001", 4}, {"Skip", "1", 1}, 3},   // either
        {0, {"feederid", "+11002", 5}, {}, 2},                // names ignore case; numbers compare as numbers
        {0, {"RefList", "1", 5}, {}, 2},                      // values read as the checker reads numbers: "" is 0
        {0, {"Missing", "0", 5}, {}, 0},                      // no item fails
        {0, {"FeederID", "1100x", 4}, {}, 0},                 // a bound that is no number fails
        {0, {"Skip", "1", 1}, {}, 2},
    };
    const uint32_t id = OpenLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.item + " " + c.a.value);
        const Reply r = Ask(testjobs::CountFilterRequest(id, 17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP", c.combination,
                                                         c.a, c.combination ? &c.b : nullptr));
        ASSERT_EQ(r.resultWord, 0u);
        EXPECT_EQ(r.Word(z::kTagRecordCount), c.count);
    }
}

// The reference lists of the ZX-LINE feeders name placements 1 and 3 of CTRL-BOARD, which the
// filter reads back with their part names.
TEST_F(JobDataTest, RefListSelectsTheNamedRecordsOfTheSecondSection)
{
    const uint32_t id = OpenLine();
    const Reply count = Ask(testjobs::RefListRequest(id, "ZX-LINE", "CTRL-BOARD", "PLACEMENT.PLACEMENT"));
    ASSERT_EQ(count.resultWord, 0u);
    EXPECT_EQ(count.Word(z::kTagRecordCount), 2u);
    const auto t = Tables(Ask(testjobs::FilterIdRequest(z::kCmdReadFilter, id, count.Word(z::kTagFilterId))));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].path, "PLACEMENT");
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"1", "R1"}, {"3", "C1"}}));
}

// A reference list counts as the checker's feeder reading takes it: only a
// feeder in use names placements, only with a list of valid numbers, and a
// placement is named by the number its ID reads as (beyond int32 the bound,
// never the low 32 bits). A record is read as the server sends it: one
// without "FeederName" between its other columns sends an empty name.
TEST(JobDataRefList, OnlyTheListsOfFeedersInUseNameTheirPlacements)
{
    z::JobCatalogue jobs;
    ASSERT_EQ(AddJobText(jobs, R"({"job": {"name": "J", "revision": "1", "model": "M"},
        "blocks": [{"kind": 17, "name": "M", "sections": {"MACHINECONFIG.FEEDERSETUP": [
            {"FeederID": "11001", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R1", "RefList": "1"},
            {"FeederID": "11002", "SlotAvailable": "0", "FeederName": "F8", "PartNumber": "R2", "RefList": "2"},
            {"FeederID": "11003", "SlotAvailable": "1", "PartNumber": "R3", "RefList": "3"},
            {"FeederID": "11004", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": " ", "RefList": "4"},
            {"FeederID": "11005", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R5", "RefList": "5\t-6"},
            {"FeederID": "11006", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R7", "RefList": "7\t12345678901"},
            {"FeederID": "11007", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R8", "RefList": "\t8\t\t010"},
            {"FeederID": "11008", "SlotAvailable": "1", "FeederName": "", "PartNumber": "R9", "RefList": ""}]}},
          {"kind": 9, "name": "C", "sections": {"C.P": [
            {"ID": "1"}, {"ID": "2"}, {"ID": "3"}, {"ID": "4"}, {"ID": "5"}, {"ID": "6"}, {"ID": "7"},
            {"ID": "08"}, {"ID": "10"}, {"ID": ""}, {"ID": "0"}, {"ID": "4294967297"}]}}]})"),
              "");
    z::JobDataSession s(jobs);
    auto ask = [&](const Bytes& req) { return wire::ReadReply(z::HandleJobData(s, req.data(), req.size())); };
    ask(testjobs::OpenRequest("J", "1"));
    const Reply count = ask(testjobs::RefListRequest(1, "M", "C", "C.P"));
    ASSERT_EQ(count.resultWord, 0u);
    // Of the eight feeders only 11001 (1), 11003 (3) and 11007 (8 and 10) name placements. 11002
    // has SlotAvailable 0, 11004 a blank part number, 11005 a negative number, 11006 a number
    // beyond int32 and 11008 an empty list. IDs 08 and 10 match as numbers, while 4294967297,
    // whose low 32 bits are 1, matches nothing.
    EXPECT_EQ(count.Word(z::kTagRecordCount), 4u);
    std::vector<wire::NcTable> t;
    const Reply read = ask(testjobs::FilterIdRequest(z::kCmdReadFilter, 1, count.Word(z::kTagFilterId)));
    const Bytes* data = read.Find(z::kTagData);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(wire::ReadNc(*data, t));
    ASSERT_EQ(t.size(), 1u);
    // The filter keeps the ID text as stored, so 08 is sent unchanged.
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"1"}, {"3"}, {"08"}, {"10"}}));
}

// A count-connect joins the placements' Part to the parts' Name. The result keeps the first
// section's columns and adds the second section's other column, Package, and only records whose
// key finds a partner are counted.
TEST_F(JobDataTest, ConnectJoinsByKeyAndCompletesTheRecords)
{
    const uint32_t id = OpenLine();
    // Each block group names the block kind, the block name, the section and the item holding the
    // join key; Open and Close bracket the group.
    wire::Request r(z::kCmdCountConnect);
    r.Byte(z::kTagDataType, 3).Word(z::kTagDataId, id);
    r.Open(z::kTagBlock1).Byte(z::kTagBlockType, 9).Str(z::kTagBlockName, "CTRL-BOARD").Str(z::kTagNcPath, "PLACEMENT.PLACEMENT").Str(z::kTagItemName, "Part").Close();
    r.Open(z::kTagBlock2).Byte(z::kTagBlockType, 4).Str(z::kTagBlockName, "PARTS").Str(z::kTagNcPath, "PARTNUMBER.PARTS").Str(z::kTagItemName, "Name").Close();
    const Reply count = Ask(r.Done());
    ASSERT_EQ(count.resultWord, 0u);
    EXPECT_EQ(count.Word(z::kTagRecordCount), 2u);
    const auto t = Tables(Ask(testjobs::FilterIdRequest(z::kCmdReadFilter, id, count.Word(z::kTagFilterId))));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].path, "PLACEMENT");
    EXPECT_EQ(t[0].columns, (std::vector<std::string>{"ID", "Part", "Package"}));
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"1", "R1", "0402"}, {"3", "C1", "0603"}}));
}

// Blocks are found by kind and name in any case; a join takes the first second-section record of each key, whose
// item names it compares in any case and whose values it compares exactly.
TEST(JobDataLookups, BlocksByNameInAnyCaseAndTheFirstRecordOfAKey)
{
    z::JobCatalogue jobs;
    ASSERT_EQ(AddJobText(jobs,
        R"({"job": {"name": "J", "revision": "1", "model": "M"},
            "blocks": [{"kind": 9, "name": "Board", "sections": {"P.P": [{"ID": "1", "Part": "R1"}, {"ID": "2", "Part": "r1"},
                                                                         {"ID": "3", "Part": "C1"}, {"ID": "4"}]}},
                       {"kind": 4, "name": "parts", "sections": {"N.P": [{"NAME": "R1", "Package": "0402"},
                                                                         {"Name": "R1", "Package": "0201"},
                                                                         {"Name": "C1", "Package": "0603", "Part": "x"}]}}]})"),
              "");
    z::JobDataSession s(jobs);
    auto ask = [&](const Bytes& req) { return wire::ReadReply(z::HandleJobData(s, req.data(), req.size())); };
    auto tables = [&](const Reply& r) {
        std::vector<wire::NcTable> t;
        const Bytes* data = r.Find(z::kTagData);
        if (data) {
            EXPECT_TRUE(wire::ReadNc(*data, t));
        }
        return t;
    };
    ask(testjobs::OpenRequest("J", "1"));
    // The block named Board is found as board.
    auto read = tables(ask(testjobs::ReadBlockRequest(1, 9, "board", "P")));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].records.size(), 4u);
    // The same name under kind 4 is no block.
    EXPECT_EQ(ask(testjobs::ReadBlockRequest(1, 4, "BOARD", "P")).resultWord, z::kResultNoBlock);

    wire::Request r(z::kCmdCountConnect);
    r.Byte(z::kTagDataType, 3).Word(z::kTagDataId, 1);
    r.Open(z::kTagBlock1).Byte(z::kTagBlockType, 9).Str(z::kTagBlockName, "BOARD").Str(z::kTagNcPath, "P.P").Str(z::kTagItemName, "part").Close();
    r.Open(z::kTagBlock2).Byte(z::kTagBlockType, 4).Str(z::kTagBlockName, "PARTS").Str(z::kTagNcPath, "N.P").Str(z::kTagItemName, "name").Close();
    // ID 2's Part r1 finds no partner because values compare exactly, and ID 4 has no Part, so
    // only 2 records are counted.
    const Reply count = ask(r.Done());
    ASSERT_EQ(count.resultWord, 0u);
    EXPECT_EQ(count.Word(z::kTagRecordCount), 2u);
    const auto t = tables(ask(testjobs::FilterIdRequest(z::kCmdReadFilter, 1, count.Word(z::kTagFilterId))));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].columns, (std::vector<std::string>{"ID", "Part", "Package"}));
    // R1 joins the first record with that key, NAME R1 with package 0402, not the later 0201; the
    // C1 record's own Part item adds no column.
    EXPECT_EQ(t[0].records, (std::vector<std::vector<std::string>>{{"1", "R1", "0402"}, {"3", "C1", "0603"}}));
}

// Closing frees the job's filters with it, and afterwards the id names no job for either a close
// or a read.
TEST_F(JobDataTest, CloseEndsTheJobAndItsFilters)
{
    const uint32_t id = OpenLine();
    Ask(testjobs::CountFilterRequest(id, 17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP", 0, {"Skip", "1", 1}));
    EXPECT_EQ(session_.Filters(), 1u);
    const Bytes close = wire::Request(z::kCmdClose).Byte(z::kTagDataType, 3).Word(z::kTagDataId, id).Done();
    EXPECT_EQ(Ask(close).resultWord, 0u);
    EXPECT_EQ(session_.Filters(), 0u);
    EXPECT_EQ(session_.OpenJobs(), 0u);
    EXPECT_EQ(Ask(close).resultWord, z::kResultNoJob);
    EXPECT_EQ(Ask(testjobs::ReadBlockRequest(id, 8, "BOARD", "BOARD")).resultWord, z::kResultNoJob);
}

// Every broken request, whatever is wrong with it, gets the same short refusal shape, checked byte
// for byte below.
TEST_F(JobDataTest, RefusalsOfBrokenRequests)
{
    const uint32_t id = OpenLine();
    Bytes overrun = testjobs::ReadBlockRequest(id, 8, "BOARD", "BOARD");
    overrun[9 + 1] = 0x7F;  // the data type item claims more bytes than follow
    Bytes lengthOff = testjobs::ReadBlockRequest(id, 8, "BOARD", "BOARD");
    lengthOff[5] += 1;  // item length beyond the body
    // Filter, Condition1 and Condition2 are each opened inside the previous one, and the handler
    // refuses this nesting.
    wire::Request deep(z::kCmdCountFilter);
    deep.Byte(z::kTagDataType, 3).Word(z::kTagDataId, id).Open(z::kTagFilter).Open(z::kTagCondition1).Open(z::kTagCondition2).Close().Close().Close();
    struct Case {
        const char* what;
        Bytes request;
        uint8_t command;
        uint32_t code;
    };
    const Case cases[] = {
        {"unknown data id", testjobs::ReadBlockRequest(id + 7, 8, "BOARD", "BOARD"), 42, z::kResultNoJob},
        {"no such block", testjobs::ReadBlockRequest(id, 8, "NOBOARD", "BOARD"), 42, z::kResultNoBlock},
        {"operator 7", testjobs::CountFilterRequest(id, 9, "CTRL-BOARD", "PLACEMENT.PLACEMENT", 0, {"ID", "0", 7}), 177, z::kResultMalformed},
        {"combination 3", testjobs::CountFilterRequest(id, 9, "CTRL-BOARD", "PLACEMENT.PLACEMENT", 3, {"ID", "0", 5}), 177, z::kResultMalformed},
        {"second condition missing", testjobs::CountFilterRequest(id, 9, "CTRL-BOARD", "PLACEMENT.PLACEMENT", 1, {"ID", "0", 5}), 177, z::kResultMalformed},
        {"count of a missing block", testjobs::CountFilterRequest(id, 9, "NONE", "PLACEMENT.PLACEMENT", 0, {"ID", "0", 5}), 177, z::kResultNoBlock},
        {"unknown command", wire::Request(99).Byte(z::kTagDataType, 3).Done(), 99, z::kResultMalformed},
        {"no data type", wire::Request(z::kCmdReadBlock).Word(z::kTagDataId, id).Done(), 42, z::kResultMalformed},
        {"unknown tag", wire::Request(z::kCmdOpen).Byte(z::kTagDataType, 3).Str(0xC7, "x").Done(), 17, z::kResultMalformed},
        {"data id of 5 bytes", wire::Request(z::kCmdClose).Byte(z::kTagDataType, 3).Item(z::kTagDataId, Bytes(5, 1)).Done(), 18, z::kResultMalformed},
        {"item overrun", overrun, 42, z::kResultMalformed},
        {"item length beyond the body", lengthOff, 42, z::kResultMalformed},
        {"groups three deep", deep.Done(), 177, z::kResultMalformed},
        {"shorter than the head", Bytes{0xB5, 0, 0}, 0xB5, z::kResultMalformed},
        {"empty", Bytes{}, 0, z::kResultMalformed},
        {"unknown filter", testjobs::FilterIdRequest(z::kCmdReadFilter, id, 0xF0F0F0F0), 181, z::kResultNoFilter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal echoes the request's command byte, even for the unknown command 99 or a
        // request too short for its head, and echoes 0 for an empty one. The result code fits the
        // word's first byte, and no items follow.
        const Bytes raw = z::HandleJobData(session_, c.request.data(), c.request.size());
        // Command, result word with the code last, no items.
        EXPECT_EQ(raw, (Bytes{c.command, 0, 0, 0, static_cast<uint8_t>(c.code), 0, 0, 0, 0}));
    }
}

TEST(JobDataLimits, BlockDataBeyondTheReceiveBlocksIsRefused)
{
    // NC data of a container "A", a table "B", a column "V" and one record
    // with one value of 4-byte length: 25 bytes besides the value.
    const size_t overhead = 25;
    // The first value makes the NC data exactly kMaxNcData bytes, the second one byte more.
    for (const size_t value : {z::kMaxNcData - overhead, z::kMaxNcData - overhead + 1}) {
        zep::host::JobFile f;
        f.fileName = "big.json";
        f.job.name = "BIG";
        f.job.revision = "1";
        zep::host::JobBlock b;
        b.kind = 8;
        b.name = "B";
        zep::host::JobRecord rec;
        rec.items.emplace_back("V", std::string(value, 'x'));
        b.sections.push_back(zep::host::JobSection{"A.B", {rec}});
        f.blocks.push_back(std::move(b));
        z::JobCatalogue jobs;
        std::string error;
        // The file is built directly as a JobFile without the JSON parser, so only Add checks it.
        ASSERT_TRUE(jobs.Add(std::move(f), error)) << error;
        z::JobDataSession s(jobs);
        const Bytes open = testjobs::OpenRequest("BIG", "1");
        z::HandleJobData(s, open.data(), open.size());
        const Bytes read = testjobs::ReadBlockRequest(1, 8, "B", "A");
        const Reply r = wire::ReadReply(z::HandleJobData(s, read.data(), read.size()));
        if (value == z::kMaxNcData - overhead) {
            ASSERT_EQ(r.resultWord, 0u);
            EXPECT_EQ(r.Find(z::kTagData)->size(), z::kMaxNcData);
        } else {
            // One byte over the limit is refused as too large with no items at all, rather than
            // with cut-off data.
            EXPECT_EQ(r.resultWord, z::kResultTooLarge);
            EXPECT_TRUE(r.items.empty());
        }
    }
}

TEST(JobCatalogueLoad, RefusesWhatCannotBeServedNamingFileAndPlace)
{
    // Seventeen components, one more than the 16 accepted at the end of this test.
    const std::string deep = "A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q";  // 17 components
    const std::string longName(256, 'n');
    struct Case {
        std::string sections;
        std::string message;
    };
    const Case cases[] = {
        {R"({")" + deep + R"(": []})",
         "x.json: blocks[0].sections[\"" + deep + "\"]: a section path of more than 16 components cannot be sent as NC data"},
        {R"({"A.)" + longName + R"(": []})", "a path component over 255 bytes"},
        {R"({"A..B": []})", "x.json: blocks[0].sections[\"A..B\"]: a section path must not have an empty component"},
        {R"({"A.B": [{"x": "1"}, {")" + longName + R"(": "1"}]})",
         "x.json: blocks[0].sections[\"A.B\"][1][\"" + longName + "\"]: an item name over 255 bytes"},
    };
    // Every case parses as JSON and only Add refuses it, with a message naming the file, the block
    // index, the section key and, for an item, the record index and the item name.
    for (const Case& c : cases) {
        zep::host::JobFile f;
        std::string error;
        ASSERT_TRUE(zep::host::ParseJobText(
            R"({"job": {"name": "J", "revision": "1", "model": "M"}, "blocks": [{"kind": 8, "name": "B", "sections": )" +
                c.sections + "}]}",
            "x.json", f, error))
            << error;
        z::JobCatalogue jobs;
        EXPECT_FALSE(jobs.Add(std::move(f), error));
        // Messages are matched as substrings, so the short second expectation checks only the
        // reason.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // 16 components pass.
    zep::host::JobFile f;
    std::string error;
    ASSERT_TRUE(zep::host::ParseJobText(
        R"({"job": {"name": "J", "revision": "1", "model": "M"}, "blocks": [{"kind": 8, "name": "B", "sections": {"A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P": []}}]})",
        "x.json", f, error));
    z::JobCatalogue jobs;
    EXPECT_TRUE(jobs.Add(std::move(f), error)) << error;
}

TEST(JobCatalogueLoad, RefusesAJobServedAlreadyAndFilesZepchkRefuses)
{
    z::JobCatalogue jobs;
    testjobs::Load(jobs);
    zep::host::JobFile again;
    std::string error;
    ASSERT_TRUE(zep::host::ParseJobText(testjobs::kGroupJob, "again.json", again, error));
    again.job.group = "GRP1";
    EXPECT_FALSE(jobs.Add(std::move(again), error));
    // rfind at position 0 tests that the error starts with this text: the refused file, the job's
    // name, revision and group, and the file that already serves it.
    EXPECT_EQ(error.rfind("again.json: job \"CTRL-BOARD\" revision \"B2\" group \"GRP1\" is served from line.json", 0), 0u)
        << error;
    // A missing path is reported as the path followed by "no such file".
    EXPECT_FALSE(jobs.Load("/nonexistent/job.json", error));
    EXPECT_EQ(error, "/nonexistent/job.json: no such file");
}

TEST(JobCatalogueLoad, TheSampleJobsReadBackAsTheyStand)
{
    // Each sample job must come back from a whole-block read exactly as the file holds it.
    for (const char* name : {"two-module-line.json", "faulty-module-config.json"}) {
        SCOPED_TRACE(name);
        z::JobCatalogue jobs;
        std::string error;
        ASSERT_TRUE(jobs.Load(std::string(ZEP_EXAMPLES_DIR) + "/" + name, error)) << error;
        zep::host::JobFile file;
        ASSERT_TRUE(zep::host::ReadJobFile(std::string(ZEP_EXAMPLES_DIR) + "/" + name, file, error));
        z::JobDataSession s(jobs);
        const Bytes open = testjobs::OpenRequest(file.job.name, file.job.revision, file.job.group);
        const uint32_t id = wire::ReadReply(z::HandleJobData(s, open.data(), open.size())).Word(z::kTagDataId);
        for (const zep::host::JobBlock& b : file.blocks) {
            // An empty path asks for every section of the block whole, so each table path equals
            // the full section path.
            const Bytes read = testjobs::ReadBlockRequest(id, static_cast<uint8_t>(b.kind), b.name, "");
            const wire::Reply r = wire::ReadReply(z::HandleJobData(s, read.data(), read.size()));
            ASSERT_EQ(r.resultWord, 0u);
            std::vector<wire::NcTable> tables;
            ASSERT_TRUE(wire::ReadNc(*r.Find(z::kTagData), tables));
            // This requires every section of the samples to be served, so the samples must hold no
            // section without items.
            ASSERT_EQ(tables.size(), b.sections.size());
            for (const zep::host::JobSection& sec : b.sections) {
                const wire::NcTable* t = nullptr;
                for (const auto& candidate : tables)
                    if (candidate.path == sec.path) t = &candidate;
                ASSERT_NE(t, nullptr) << sec.path;
                std::vector<std::vector<std::string>> records;
                for (const auto& rec : sec.records) {
                    std::vector<std::string> values;
                    for (const auto& item : rec.items) values.push_back(item.second);
                    // Records without items are not sent, so they are left out of the expected
                    // list too.
                    if (!values.empty()) records.push_back(values);
                }
                EXPECT_EQ(t->records, records) << sec.path;
            }
        }
    }
}

}  // namespace
