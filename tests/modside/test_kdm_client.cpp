// The job-data client against a scripted exchange: request packing, ids and
// keys, reply checks, NC data and local data, argument checks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "JobApi.h"
#include "KdmArgCheck.h"
#include "KdmClient.h"
#include "KdmReplyCache.h"
#include "KdmTestSupport.h"
#include "KncJob.h"
#include "KncJobApi.h"
#include "MGRfunc.h"
#include "MGRfuncEx.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

namespace {

using namespace kdmtest;

// Holds every line the client's error sink writes during a test; the static vector persists across
// tests, so SetUp clears it after installing the sink.
std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}
// Installed by SetUp as the client's error sink; each call appends one line, unfiltered, so
// earlier lines stay until Lines() is cleared.
void Capture(const char* line) { Lines().emplace_back(line); }

// Matches a substring, not the whole line, so a test can check the end of a message whose head
// carries a function name and number.
bool Printed(const std::string& text)
{
    for (const std::string& l : Lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Reads the free count of a memory pool; SetUp stores it for pool 2 and TearDown compares, so a
// request or reply chain left unreleased fails the test.
uint32_t FreeBlocks(uint16_t pool)
{
    CmmPoolState s{};
    CMM_GetPoolState(pool, &s);
    return s.freeCount;
}

// Answers every request with result 0 and the items.
std::function<Bytes(const Bytes&)> Answer(const Bytes& items, uint8_t result = 0)
{
    // Copies the items and result into the answer and echoes the request's stamp, so each reply
    // matches the request it answers however many requests the test makes.
    return [items, result](const Bytes& req) { return Reply(StampOf(req), result, items); };
}

// A data id item: tag 0x98 with four little-endian bytes, as an open's reply carries it.
Bytes DataId(uint32_t id) { return Item(0x98, Le32(id)); }
// A filter count reply: tag 0xEB with the filter id, then 0xE7 with the record count; a test can
// drop the second item to see the client without one.
Bytes CountItems(uint32_t filter, uint32_t count)
{
    Bytes b = Item(0xEB, Le32(filter));
    Add(b, Item(0xE7, Le32(count)));
    return b;
}

// Fixture for the client tests: brings the platform, trace and memory pools up fresh, routes every
// exchange through the scripted one and every error line into Lines().
class KdmClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old state is shut down first, so a test never sees file ids, areas or pools left by
        // the one before.
        PlatformSetVariant(kPlatformChecker);
        OSShutdown();
        ErrRec e;
        ASSERT_EQ(1, OSInitialize(&e, 0));
        TRS_Init();
        ASSERT_EQ(1, CMM_Init_Mem(&e));
        // Both calls are needed: the tests use manager types 1 and 3, and each Init call takes its
        // type as argument.
        KDMAPI_Init(1);
        KDMAPI_Init(3);
        // Resetting the script drops the last test's answer, recorded requests and any changed
        // failCode or replyBlock.
        TheScript() = {};
        kdm::SetExchangeForTest(&ScriptedExchange);
        kdm::SetErrorSinkForTest(&Capture);
        Lines().clear();
        // Taken only after the pools are set up, so it is the count every test must get back to.
        free2_ = FreeBlocks(2);
    }
    void TearDown() override
    {
        // Checked before OSShutdown, while the pools still exist; the hooks are removed after it
        // so no later test reaches this script.
        EXPECT_EQ(free2_, FreeBlocks(2)) << "a chain was left behind";
        kdm::SetExchangeForTest(nullptr);
        kdm::SetErrorSinkForTest(nullptr);
        OSShutdown();
    }
    // Opens a job under manager type 1; the open's reply carries dataId, which later requests send
    // back (see TheEnginesCountWritesTheFilterGroup). The first open after SetUp returns
    // 0x01000000.
    int32_t OpenJob(uint32_t dataId = 0x11223344)
    {
        TheScript().answer = Answer(DataId(dataId));
        int32_t id = 0;
        EXPECT_EQ(1, kncjob::KncJobOpen(0, 2, 1, "JOB", "1", 1, "", &id, &err_)) << std::hex << err_.ErrCode;
        return id;
    }
    // Reads the block of type 5 named B; the reply's 0xA1 item carries nc, which lands in the read
    // area, and the key it returns is what KncJobLocalCreateData takes.
    int32_t ReadBlock(int32_t job, const Bytes& nc)
    {
        TheScript().answer = Answer(Item(0xA1, nc));
        int32_t key = 0;
        EXPECT_EQ(1, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_)) << std::hex << err_.ErrCode;
        return key;
    }
    // A reference into the requests vector; a later exchange can reallocate it, so take it only
    // after the last request of interest.
    const Bytes& Last() { return TheScript().requests.back(); }

    ErrRec err_;
    uint32_t free2_ = 0;
};

// ---- Packing ---------------------------------------------------------------------

TEST_F(KdmClientTest, AFilterCountFillsOneBlockExactlyAndMovesTheNextItemWhole)
{
    // The open is the first request, so the count request checked below is Last().
    const int32_t job = OpenJob();
    TheScript().answer = Answer(CountItems(7, 3));
    int32_t count = 0, filter = 0;
    const std::string fits(3940, 'v');
    // The value of 3940 bytes is chosen so the item length at offset 53 comes to 4039 and head
    // plus items make 57 + 4039 = 4096, one full block.
    ASSERT_EQ(1, KDMAPI_MgrCountBlockFilter(1, job, 9, "Coordinate", "COORDINATE.TOP.PLACEMENT", "ID", fits.c_str(),
                                            5, nullptr, nullptr, 0, 0, &count, &filter, &err_));
    EXPECT_EQ(3, count);
    EXPECT_EQ(7, filter);
    // The recorded sizes show how the client cut the request into blocks: one block, filled
    // exactly.
    EXPECT_EQ(std::vector<uint16_t>{4096}, TheScript().sizes.back());
    EXPECT_EQ(4039u, zep::GetLe32(Last().data() + 53));

    // One byte more: items of 4040 give 4097 bytes, and the last item, the six-byte 0xEA item,
    // moves whole to a second block, so the sizes are 4091 and 6.
    const std::string over(3941, 'v');
    ASSERT_EQ(1, KDMAPI_MgrCountBlockFilter(1, job, 9, "Coordinate", "COORDINATE.TOP.PLACEMENT", "ID", over.c_str(),
                                            5, nullptr, nullptr, 0, 0, &count, &filter, &err_));
    EXPECT_EQ((std::vector<uint16_t>{4091, 6}), TheScript().sizes.back());
    EXPECT_EQ(4040u, zep::GetLe32(Last().data() + 53));
    // The 0xEA item closes the request and carries the 5 passed as argument, as one length byte
    // and the value.
    EXPECT_EQ((Bytes{0xEA, 1, 0, 0, 0, 5}), Bytes(Last().end() - 6, Last().end()));
}

TEST_F(KdmClientTest, TheEnginesCountWritesTheFilterGroup)
{
    // An id whose four bytes differ, so the check below shows their order in the request.
    const int32_t job = OpenJob(0x0A0B0C0D);
    TheScript().answer = Answer(CountItems(1, 1));
    int32_t count = 0, filter = 0;
    ASSERT_EQ(1, kncjob::KncJobCountBlockFilter(job, 9, "Coordinate", "COORDINATE.TOP.PLACEMENT", "ID", "0", 5,
                                               nullptr, nullptr, 0, 0, &count, &filter, &err_));
    const Bytes& r = Last();
    // Byte 48 of the head differs by request kind: 0xB1 here, 0x11 for an open.
    EXPECT_EQ(0xB1, r[48]);
    // Data type and the data id as the open's reply gave it.
    EXPECT_EQ((Bytes{0x81, 1, 0, 0, 0, 3, 0x98, 4, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}), Bytes(r.begin() + 57, r.begin() + 72));
    // The group: tag 0x4E with length 30; then 0xEE with one byte 0; then 0x22 with length 19
    // holding 0xE1 "ID" (7 bytes), 0xE2 "0" (6) and 0xEA 5 (6). The outer length is 6 + 5 + 19 =
    // 30.
    const Bytes group = {0x4E, 0x1E, 0, 0, 0, 0xEE, 1, 0, 0, 0, 0,   0x22, 0x13, 0, 0, 0, 0xE1, 2, 0, 0, 0, 'I',
                         'D',  0xE2, 1, 0, 0, 0, '0', 0xEA, 1, 0, 0, 0, 5};
    EXPECT_EQ(group, Bytes(r.end() - static_cast<long>(group.size()), r.end()));
}

TEST_F(KdmClientTest, OpenSendsDataTypeThreeAndNoUpperForUpperTypeOne)
{
    TheScript().answer = Answer(DataId(1));
    int32_t id = 0;
    // Upper type 1 with a group name: the name "grp" must not reach the request.
    ASSERT_EQ(1, kncjob::KncJobOpen(0, 2, 1, "CTRL-BOARD", "B2", 1, "grp", &id, &err_));
    const Bytes& r = Last();
    EXPECT_EQ(0, zep::GetLe16(r.data()));  // queue flag of manager type 1
    EXPECT_EQ(0x11, r[48]);
    // Item length 34: data type 6, name 5 + 10 = 15, revision 5 + 2 = 7, the 0xD1 item 6; no upper
    // item.
    EXPECT_EQ(34u, zep::GetLe32(r.data() + 53));
    Bytes items = {0x81, 1, 0, 0, 0, 3, 0x91, 10, 0, 0, 0};
    Add(items, Str("CTRL-BOARD"));
    Add(items, {0x96, 2, 0, 0, 0, 'B', '2', 0xD1, 1, 0, 0, 0, 2});
    EXPECT_EQ(items, Bytes(r.begin() + 57, r.end()));
}

TEST_F(KdmClientTest, AnItemLargerThanABlockIsRefused)
{
    // One request, the open, is recorded before the refused count, so `before` proves the refusal
    // sends nothing.
    const int32_t job = OpenJob();
    const size_t before = TheScript().requests.size();
    // 5000 bytes cannot fit one 4096-byte block even alone, and the client refuses it, unlike the
    // 3941-byte value above, which moved to a second block.
    const std::string huge(5000, 'v');
    int32_t count = 0, filter = 0;
    EXPECT_EQ(0, KDMAPI_MgrCountBlockFilter(1, job, 9, "C", "", "ID", huge.c_str(), 5, nullptr, nullptr, 0, 0,
                                            &count, &filter, &err_));
    EXPECT_EQ(0x6E11u, err_.ErrCode);
    EXPECT_EQ(before, TheScript().requests.size());
}

// ---- Ids and keys -----------------------------------------------------------------

TEST_F(KdmClientTest, FileIdsAndJobDataKeysFollowTheirSequences)
{
    // File ids start at 0x01000000, and a closed job's id is not given out again: the next open
    // gets 0x01000001.
    EXPECT_EQ(0x01000000, OpenJob());
    TheScript().answer = Answer({});
    ASSERT_EQ(1, kncjob::KncJobClose(0x01000000, &err_));
    const int32_t job = OpenJob();
    EXPECT_EQ(0x01000001, job);
    // Job data keys have their own sequence, starting at 0x01000001 for the first read,
    // independent of the file id.
    EXPECT_EQ(0x01000001, ReadBlock(job, {}));
    EXPECT_EQ(0x01000002, ReadBlock(job, {}));
    // With the sequence set to 0xFFFFFF, the next key comes back to 0x01000001, not 0x01000000, as
    // the test expects.
    kdm::SetJobDataSequenceForTest(0xFFFFFF);
    EXPECT_EQ(0x01000001, ReadBlock(job, {}));
}

TEST_F(KdmClientTest, ACloseRefusedByTheServerStillFreesTheArea)
{
    const int32_t job = OpenJob();
    // Result 5 of the close shows in ErrCode as 0x6E05 and in the line as LastError 5.
    TheScript().answer = Answer({}, 5);
    EXPECT_EQ(0, kncjob::KncJobClose(job, &err_));
    EXPECT_EQ(0x6E05u, err_.ErrCode);
    EXPECT_TRUE(Printed("Close Failed, Result[0x05] and LastError[0x00000005]."));
    // Even on the refusal the read area is freed, so the next open succeeds and gets the next id.
    EXPECT_EQ(0u, KDMAPI_ReadAreaStateForTest().inUse);
    EXPECT_EQ(0x01000001, OpenJob());
}

TEST_F(KdmClientTest, ABadFileIdFailsWithoutAnExchange)
{
    OpenJob();
    const size_t before = TheScript().requests.size();
    // A file id whose top byte differs from 0x01 fails before any exchange.
    EXPECT_EQ(0, kncjob::KncJobClose(0x02000000, &err_));
    EXPECT_EQ(0x6E12u, err_.ErrCode);
    EXPECT_EQ(before, TheScript().requests.size());
    ASSERT_FALSE(Lines().empty());
    const std::string& line = Lines().back();
    // The head of the line is the function name and a number of up to five digits; only its form
    // is checked, so the number can change freely.
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\[KDMAPI_MgrClose\]\[MGRfunc: *[0-9]{1,5}\] )"))) << line;
    // The whole tail is compared byte for byte, including the non-ASCII bytes the client writes
    // before it.
    const std::string tail = " \xE7\x95\xB0\xE5\xB8\xB8 Invalid Value, FileID[0x02000000] USE_COUNT[1].\n";
    ASSERT_GT(line.size(), tail.size());
    EXPECT_EQ(tail, line.substr(line.size() - tail.size()));
    int32_t key = 0;
    // A file id with the right top byte but not the open job's is refused too, and the line names
    // both ids.
    EXPECT_EQ(0, kncjob::KncJobReadBlock(0x01000005, 5, "B", "", &key, &err_));
    EXPECT_TRUE(Printed("Invalid Value, FileID[0x01000000] != [0x01000005]."));
}

TEST_F(KdmClientTest, ManagerTypeThreeRefusalsCarryBitEight)
{
    int32_t id = 0;
    // Data type 5 is refused under manager type 3; the error code has bit 8 set, 0x6F11 against
    // 0x6E11 for the same refusal under type 1.
    EXPECT_EQ(0, KDMAPI_MgrOpen(3, 0, 2, 1, "LINE", "", 0, "", 5, &id, &err_));
    EXPECT_EQ(0x6F11u, err_.ErrCode);
    EXPECT_TRUE(Printed("Invalid Value, DataType[0x05] in ManagerType[0x03]."));
    // Manager type 2 gets the plain 0x6E11, and an open type of 7 under type 1 gets 0x6EA1.
    EXPECT_EQ(0, KDMAPI_MgrOpen(2, 0, 2, 1, "J", "", 0, "", 3, &id, &err_));
    EXPECT_EQ(0x6E11u, err_.ErrCode);
    EXPECT_EQ(0, KDMAPI_MgrOpen(1, 7, 2, 1, "J", "", 0, "", 3, &id, &err_));
    EXPECT_EQ(0x6EA1u, err_.ErrCode);
}

TEST_F(KdmClientTest, ASecondOpenFindsTheAreaUsed)
{
    const int32_t job = OpenJob();
    int32_t id = 0;
    // The first job still holds the read area, so a second open is refused, and the first job can
    // go on reading.
    EXPECT_EQ(0, kncjob::KncJobOpen(0, 2, 1, "JOB", "1", 1, "", &id, &err_));
    EXPECT_EQ(0x6EA3u, err_.ErrCode);
    EXPECT_TRUE(Printed("ReadDataArea is Used."));
    EXPECT_EQ(0x01000001, ReadBlock(job, {}));
}

TEST_F(KdmClientTest, BeforeTheStartEveryFunctionAnswers146)
{
    // With the area lock set to 0, every function tested refuses with 0x6E92 before any request.
    kdm::SetAreaLock(0);
    int32_t id = 0;
    EXPECT_EQ(0, kncjob::KncJobOpen(0, 2, 1, "JOB", "1", 1, "", &id, &err_));
    EXPECT_EQ(0x6E92u, err_.ErrCode);
    EXPECT_EQ(0, kncjob::KncJobLocalCloseData(0x01000000, &err_));
    EXPECT_EQ(0x6E92u, err_.ErrCode);
    EXPECT_TRUE(TheScript().requests.empty());
    // A null ErrRec is reported by a line, since there is no record to set.
    EXPECT_EQ(0, KDMAPI_MgrClose(1, 0, nullptr));
    EXPECT_TRUE(Printed("ERROR_INFO is NULL."));
}

// ---- Replies ----------------------------------------------------------------------

TEST_F(KdmClientTest, ReplyScan)
{
    // Opens a job with a reply given whole; only the stamp is put in, at offset 12, so the client
    // takes it for this request's answer. Returns the result and the error code.
    auto open = [&](const Bytes& reply) {
        TheScript().answer = [reply](const Bytes& req) {
            Bytes r = reply;
            zep::PutLe32(r.data() + 12, StampOf(req));
            return r;
        };
        int32_t id = 0;
        ErrRec e;
        const int ok = kncjob::KncJobOpen(0, 2, 1, "JOB", "1", 1, "", &id, &e);
        return std::make_pair(ok, e.ErrCode);
    };
    // Item length 0: nothing is found.
    EXPECT_EQ(std::make_pair(0, 0x6E16u), open(Reply(0, 0, DataId(5), 0x43, 0)));
    EXPECT_TRUE(Printed("Data is not exist, TAG-ID is not DATAID[0x98]."));
    // A data id of five bytes is longer than its tag allows.
    EXPECT_EQ(std::make_pair(0, 0x6E16u), open(Reply(0, 0, Item(0x98, {1, 2, 3, 4, 5}))));
    // A tag the scan does not know ends it.
    Bytes unknown = Item(0x99, {1});
    Add(unknown, DataId(5));
    EXPECT_EQ(std::make_pair(0, 0x6E16u), open(Reply(0, 0, unknown)));
    // An item overrunning the item length.
    EXPECT_EQ(std::make_pair(0, 0x6E16u), open(Reply(0, 0, DataId(5), 0x43, 8)));
    // The skipped tag passes.
    Bytes skipped = Item(0xA4, {9});
    Add(skipped, DataId(5));
    // The 0xA4 item is passed over and the data id after it is read, so the open succeeds and
    // records 5.
    EXPECT_EQ(std::make_pair(1, 0u), open(Reply(0, 0, skipped)));
    EXPECT_EQ(5u, KDMAPI_ReadAreaStateForTest().dataId);
    TheScript().answer = Answer({});
    // The one successful open took 0x01000000, so the failed opens above used no file id; closing
    // frees the area for TearDown.
    ASSERT_EQ(1, kncjob::KncJobClose(0x01000000, &err_));
}

TEST_F(KdmClientTest, BlockDataBehindADataIdIsFoundAcrossBlocks)
{
    const int32_t job = OpenJob();
    Bytes nc(9000);
    // A multiplier of 7 makes each byte differ from its neighbours, so a byte lost or doubled at a
    // block boundary shows in the compare.
    for (size_t i = 0; i < nc.size(); ++i) nc[i] = static_cast<uint8_t>(i * 7);
    Bytes items = DataId(1);
    Add(items, Item(0xA1, nc));
    TheScript().answer = Answer(items);
    // The reply also puts the data id item before the 0xA1 item, so the scan has to step over one
    // item before finding the block data.
    TheScript().replyBlock = 1000;  // the value spans ten blocks
    int32_t key = 0;
    ASSERT_EQ(1, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    const kdm::ReadAreaView area = kdm::ReadArea();
    ASSERT_EQ(9000u, area.dataSize);
    EXPECT_EQ(nc, Bytes(area.data, area.data + area.dataSize));
}

TEST_F(KdmClientTest, ACountWithoutARecordCountKeepsTheFilterId)
{
    const int32_t job = OpenJob();
    TheScript().answer = Answer(Item(0xEB, Le32(0x55)));
    // Starting at -1 shows the client writes 0 to count when the record count is missing, while
    // the filter id it did find is still passed out.
    int32_t count = -1, filter = 0;
    EXPECT_EQ(0, kncjob::KncJobCountBlockFilter(job, 9, "C", "", "ID", "0", 5, nullptr, nullptr, 0, 0, &count,
                                               &filter, &err_));
    EXPECT_EQ(0x6E16u, err_.ErrCode);
    EXPECT_EQ(0x55, filter);
    EXPECT_EQ(0, count);
    EXPECT_TRUE(Printed("Data is not exist, TAG-ID is not FILTERRESNUM[0xE7]."));
}

TEST_F(KdmClientTest, BlockDataSizeLimitsAndShortChains)
{
    const int32_t job = OpenJob();
    // Fills the area with 40 bytes of 1 first, so the last checks can show the failed read cleared
    // them.
    ReadBlock(job, Bytes(40, 1));
    int32_t key = 0;
    // One byte more than the area holds.
    TheScript().answer = [](const Bytes& req) {
        // The 0xA1 item's four length bytes announce 5734369 value bytes, as the printed line
        // shows; the item length is that plus the five-byte tag and length.
        return Reply(StampOf(req), 0, {0xA1, 0xE1, 0x7F, 0x57, 0x00}, 0x43, 5 + 5734369);
    };
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6E91u, err_.ErrCode);
    EXPECT_TRUE(Printed("Don't Allocate Memory. ParamDataSize[5734369]."));
    // Exactly what it holds, announced, in a shorter chain.
    TheScript().answer = [](const Bytes& req) {
        Bytes items = {0xA1, 0xE0, 0x7F, 0x57, 0x00};
        Add(items, Bytes(100, 2));
        return Reply(StampOf(req), 0, items, 0x43, 5 + 5734368);
    };
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6E16u, err_.ErrCode);
    EXPECT_TRUE(Printed("Data is not Invalid. Param[5734368] SetData[100]."));
    // After the failure the area is empty and its first byte zero, not the earlier 40 bytes.
    EXPECT_EQ(0u, kdm::ReadArea().dataSize);
    EXPECT_EQ(0, kdm::ReadArea().data[0]);
}

TEST_F(KdmClientTest, RefusedAndFailedExchanges)
{
    const int32_t job = OpenJob();
    int32_t key = 0;
    // Not affirmative.
    TheScript().answer = [](const Bytes& req) { return Reply(StampOf(req), 0, Item(0xA1, {1}), 0x42); };
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6EB1u, err_.ErrCode);
    EXPECT_TRUE(Printed("Nc Protocol Data is Not Affirmative[0x02]."));
    // Relay failures: 32 bytes, read up to offset 20.
    for (uint32_t code : {0x6184u, 0x6185u, 0x6186u, 0x6187u}) {
        // A 32-byte reply with the code at offset 16: the client reports it as ErrCode 0x6EB1 with
        // the code as SubErrCode.
        TheScript().answer = [code](const Bytes& req) {
            Bytes r(32, 0);
            zep::PutLe32(r.data() + 12, StampOf(req));
            zep::PutLe32(r.data() + 16, code);
            return r;
        };
        EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
        EXPECT_EQ(0x6EB1u, err_.ErrCode);
        EXPECT_EQ(code, err_.SubErrCode);
    }
    EXPECT_TRUE(Printed("Send Failed, ErrorCode[0x00006187] and SubErrorCode[0x00000000]."));
    // Too short for its head.
    TheScript().answer = [](const Bytes&) { return Bytes(20, 0); };
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6EB1u, err_.ErrCode);
    // A reply head cut from 57 bytes to 50 is refused in the same way as the 20-byte one.
    TheScript().answer = [](const Bytes& req) {
        Bytes r = Reply(StampOf(req), 0, {});
        r.resize(50);
        return r;
    };
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6EB1u, err_.ErrCode);
    // The queue fails.
    TheScript().answer = nullptr;
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6EB1u, err_.ErrCode);
    EXPECT_EQ(0xE004u, err_.SubErrCode);
    EXPECT_TRUE(Printed("Send Failed."));
    // A result code passes through.
    TheScript().answer = Answer({}, 0xC1);
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_));
    EXPECT_EQ(0x6EC1u, err_.ErrCode);
    EXPECT_TRUE(Printed("Read Failed, Result[0xC1] and LastError[0x000000C1]."));
}

// How the client reports each way a block read can fail, and which of them
// say that the job source is gone: a relay or link that cannot carry the
// request any more, and the job server that no longer knows the job after
// the relay's new log-on. A busy relay, a link that refused the request's
// arguments, a reply that is no answer and the job server's other refusals
// leave the source as it was.
TEST_F(KdmClientTest, WhichFailuresSayTheJobSourceIsGone)
{
    // Builds relay failures from the request itself with RelayFailure, so the stamp and swapped
    // words match what the client sent.
    auto relay = [](uint32_t code) { return [code](const Bytes& req) { return RelayFailure(req, code); }; };
    const struct {
        const char* what;
        // Reply bytes for the request; a null answer makes the exchange fail.
        std::function<Bytes(const Bytes&)> answer;  // null: the queue fails with the code below
        // Used as failCode; it matters only where answer is null, since a reply with bytes never
        // reaches it.
        uint32_t linkCode;
        // The expected ErrCode and SubErrCode; for a reply the client read, SubErrCode is 0.
        uint32_t errCode, subErrCode;
        bool gone;
    } cases[] = {
        {"the relay lost its log-on while the request waited", relay(0x6184), 0, 0x6EB1, 0x6184, true},
        {"the relay had no reply within 50 s", relay(0x6185), 0, 0x6EB1, 0x6185, true},
        {"the relay is not logged on", relay(0x6186), 0, 0x6EB1, 0x6186, true},
        {"the relay has 255 requests pending", relay(0x6187), 0, 0x6EB1, 0x6187, false},
        {"the link is not connected", nullptr, 0x6188, 0x6EB1, 0x6188, true},
        {"the link refused the request's arguments", nullptr, 0x6189, 0x6EB1, 0x6189, false},
        {"the link's write failed", nullptr, 0x618A, 0x6EB1, 0x618A, true},
        {"the queue's guard ended the wait", nullptr, 0xE004, 0x6EB1, 0xE004, true},
        {"a reply that is not affirmative",
         [](const Bytes& req) { return Reply(StampOf(req), 0, Item(0xA1, {1}), 0x42); }, 0, 0x6EB1, 0, false},
        {"the job server does not know the job", Answer({}, 0xB0), 0, 0x6EB0, 0, true},
        {"the job server lacks the block", Answer({}, 0xC1), 0, 0x6EC1, 0, false},
        {"the job server does not know the filter", Answer({}, 0xB2), 0, 0x6EB2, 0, false},
    };
    const int32_t job = OpenJob();
    for (const auto& c : cases) {
        TheScript().answer = c.answer;
        TheScript().failCode = c.linkCode;
        int32_t key = 0;
        EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "", &key, &err_)) << c.what;
        EXPECT_EQ(c.errCode, err_.ErrCode) << c.what;
        EXPECT_EQ(c.subErrCode, err_.SubErrCode) << c.what;
        // KncJobSourceGone reads only the error record filled by this read, so each case is judged
        // alone.
        EXPECT_EQ(c.gone, KncJobSourceGone(&err_)) << c.what;
    }
    // Restores the default failCode so the closing exchange runs with the script as SetUp left it.
    TheScript().failCode = Script{}.failCode;
    TheScript().answer = Answer({});
    ASSERT_EQ(1, kncjob::KncJobClose(job, &err_));
}

// ---- Kept answers ------------------------------------------------------------------

class KdmKeptTest : public KdmClientTest {
protected:
    // Keeping begins after the base SetUp has brought up the client, and ends in TearDown before
    // the base checks the pool-2 count and shuts down.
    void SetUp() override
    {
        KdmClientTest::SetUp();
        kdm::BeginReplyCache();
    }
    void TearDown() override
    {
        kdm::EndReplyCache();
        KdmClientTest::TearDown();
    }
    // Opens a job with the given name and revision; the name and revision tell kept blocks apart,
    // as the test below shows.
    int32_t Open(const char* name, const char* revision)
    {
        TheScript().answer = Answer(DataId(1));
        int32_t id = 0;
        EXPECT_EQ(1, kncjob::KncJobOpen(0, 2, 1, name, revision, 1, "", &id, &err_)) << std::hex << err_.ErrCode;
        return id;
    }
    void Close(int32_t job)
    {
        TheScript().answer = Answer({});
        EXPECT_EQ(1, kncjob::KncJobClose(job, &err_));
    }
    // Reads the block of type 5 at path P; the job server (when asked)
    // answers with nc; the requests it took.
    size_t Asked(int32_t job, const Bytes& nc, int32_t* key = nullptr, const char* name = "B")
    {
        TheScript().answer = Answer(Item(0xA1, nc));
        const size_t before = TheScript().requests.size();
        int32_t k = 0;
        EXPECT_EQ(1, kncjob::KncJobReadBlock(job, 5, name, "P", key ? key : &k, &err_)) << std::hex << err_.ErrCode;
        return TheScript().requests.size() - before;
    }
};

// A block read again in the same check, also after the job was closed and
// opened again, is answered with the same data and a new key without asking;
// another job, another block or a new check asks again.
TEST_F(KdmKeptTest, ABlockReadAgainIsAnsweredWithoutAskingTheServer)
{
    int32_t job = Open("JOB", "1");
    int32_t first = 0, again = 0;
    // The second read answers with different bytes, so the data seen afterwards shows which answer
    // the read area holds.
    EXPECT_EQ(1u, Asked(job, {1, 2, 3}, &first));
    EXPECT_EQ(0u, Asked(job, {9}, &again));
    // A kept answer still takes the next key from the sequence.
    EXPECT_EQ(first + 1, again);
    EXPECT_EQ((Bytes{1, 2, 3}), Bytes(kdm::ReadArea().data, kdm::ReadArea().data + kdm::ReadArea().dataSize));
    int32_t key = 0;
    TheScript().answer = Answer(Item(0xA1, {7}));
    // Another path (Q) and another block name (C) each ask the server, so there are four requests:
    // the open, the first read and these two.
    ASSERT_EQ(1, kncjob::KncJobReadBlock(job, 5, "B", "Q", &key, &err_));
    ASSERT_EQ(1, kncjob::KncJobReadBlock(job, 5, "C", "P", &key, &err_));
    EXPECT_EQ(4u, TheScript().requests.size());
    Close(job);

    job = Open("JOB", "1");
    // After close and reopen of the same name and revision, the block is still kept: no request,
    // and the area holds the three bytes from the first answer.
    EXPECT_EQ(0u, Asked(job, {9}));
    EXPECT_EQ(3u, kdm::ReadArea().dataSize);
    Close(job);
    job = Open("JOB", "2");
    EXPECT_EQ(1u, Asked(job, {9}));
    Close(job);
    job = Open("OTHER", "1");
    EXPECT_EQ(1u, Asked(job, {9}));
    Close(job);
    // Beginning again starts a new check, so the block that was kept is asked for again.
    kdm::BeginReplyCache();
    job = Open("JOB", "1");
    EXPECT_EQ(1u, Asked(job, {9}));
    Close(job);
}

// The job server's refusal of a block it lacks is kept and answered again with
// the same line; a failure that says the source is gone is never kept: the
// next read asks again.
TEST_F(KdmKeptTest, ARefusalIsKeptAFailedExchangeIsNot)
{
    const int32_t job = Open("JOB", "1");
    int32_t key = 0;
    TheScript().answer = Answer({}, 0xC1);
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "P", &key, &err_));
    // Clearing the lines proves the kept refusal writes its line again instead of the first read's
    // line being found.
    Lines().clear();
    const size_t before = TheScript().requests.size();
    // Answered from what was kept: no request, the same error code and the same line.
    EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, "B", "P", &key, &err_));
    EXPECT_EQ(before, TheScript().requests.size());
    EXPECT_EQ(0x6EC1u, err_.ErrCode);
    EXPECT_TRUE(Printed("Read Failed, Result[0xC1] and LastError[0x000000C1]."));

    // Each kind of failure is tried once; only the 0xC1 refusal above is kept, and these are not.
    const std::function<Bytes(const Bytes&)> failures[] = {
        nullptr,                                                                        // the queue fails
        [](const Bytes& req) { return Reply(StampOf(req), 0, Item(0xA1, {1}), 0x42); },  // not affirmative
        [](const Bytes& req) {                                                          // the relay gave up
            Bytes r(32, 0);
            zep::PutLe32(r.data() + 12, StampOf(req));
            zep::PutLe32(r.data() + 16, 0x6186);
            return r;
        },
        Answer({}, 0x05),  // another refusal
    };
    // The name grows by one X each round, so every failure hits a block never read before and
    // nothing kept earlier answers it.
    std::string name = "X";
    for (const auto& fail : failures) {
        name += "X";
        TheScript().answer = fail;
        EXPECT_EQ(0, kncjob::KncJobReadBlock(job, 5, name.c_str(), "P", &key, &err_));
        // Asked with the same name must make a request, showing the failure before it was not
        // kept.
        EXPECT_EQ(1u, Asked(job, {4}, nullptr, name.c_str())) << name.size() << ": a failure was kept";
    }
    Close(job);
}

// ---- NC data -------------------------------------------------------------------------

class KdmLocalDataTest : public KdmClientTest {
protected:
    // Opens the job once and reuses it, since a second open would find the area used; each call
    // reads a new block and builds local data from its key.
    int32_t Create(const Bytes& nc)
    {
        if (!job_) job_ = OpenJob();
        const int32_t key = ReadBlock(job_, nc);
        int32_t data = 0;
        EXPECT_EQ(1, kncjob::KncJobLocalCreateData(key, &data, &err_)) << std::hex << err_.ErrCode;
        return data;
    }
    int32_t OpenSection(int32_t data, const char* path)
    {
        int32_t sec = 0;
        EXPECT_EQ(1, kncjob::KncJobLocalOpenSection(data, path, &sec, &err_)) << std::hex << err_.ErrCode;
        return sec;
    }
    // The item's value as text, or "status N".
    std::string Get(int32_t data, int32_t sec, const char* item, uint32_t capacity = 64, int32_t* type = nullptr)
    {
        std::string buf(capacity + 1, '#');
        uint32_t size = capacity;
        int32_t t = 0;
        ErrRec e;
        if (!kncjob::KncJobLocalGetItemValue(data, sec, item, buf.data(), &size, &t, &e))
            return "status " + std::to_string(e.ErrCode & 0xFF);
        if (type) *type = t;
        return buf.substr(0, size);
    }
    // Returns 0 on success, else ErrCode's low byte, such as 204 or 205 below.
    int Move(int32_t data, int32_t sec, int method, int count = 1)
    {
        ErrRec e;
        return kncjob::KncJobLocalMoveRecord(data, sec, method, count, &e) ? 0 : static_cast<int>(e.ErrCode & 0xFF);
    }
    // A table at level 0 with columns ID and V; record i holds "i" and "vi" and ends with 0x4F.
    Bytes Table(const std::string& name, int rows)
    {
        Bytes body = Column("ID");
        Add(body, Column("V"));
        for (int i = 1; i <= rows; ++i) {
            Add(body, Value(std::to_string(i)));
            Add(body, Value("v" + std::to_string(i)));
            body.push_back(0x4F);
        }
        return Section(0, 2, name, body);
    }
    void CloseAll(int32_t data, std::initializer_list<int32_t> sections)
    {
        for (int32_t s : sections) ASSERT_EQ(1, kncjob::KncJobLocalCloseSection(data, s, &err_));
        ASSERT_EQ(1, kncjob::KncJobLocalCloseData(data, &err_));
    }
    int32_t job_ = 0;
};

TEST_F(KdmLocalDataTest, ASingleItemSectionInsideAContainer)
{
    const Bytes nc = {0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x41, 0x11, 0x01, 0x08,
                      0x00, 0x00, 0x00, 0x01, 0x42, 0x20, 0x02, 0x49, 0x44, 0x01, 0x37};
    const int32_t data = Create(nc);
    // The first local data after SetUp gets id 0x01000000.
    EXPECT_EQ(0x01000000, data);
    const int32_t sec = OpenSection(data, "a.b");
    int32_t type = 0;
    EXPECT_EQ("7", Get(data, sec, "id", 64, &type));
    EXPECT_EQ(1, type);
    // A name the section lacks gives status 97.
    EXPECT_EQ("status 97", Get(data, sec, "none"));
    // A record move on a section that is not a table gives 202.
    EXPECT_EQ(202, Move(data, sec, 1));
    CloseAll(data, {sec});
    // After everything is closed, new local data gets the next id, 0x01000001, not the first one
    // again.
    EXPECT_EQ(0x01000001, Create(nc));
}

TEST_F(KdmLocalDataTest, MovesThroughThreeRecords)
{
    const int32_t data = Create(Table("T", 3));
    const int32_t sec = OpenSection(data, "T");
    // Method 1 moves to the first record, 2 to the last, 3 forward and 4 back, by count.
    EXPECT_EQ(0, Move(data, sec, 1));
    EXPECT_EQ("1", Get(data, sec, "ID"));
    EXPECT_EQ(0, Move(data, sec, 3));
    EXPECT_EQ(0, Move(data, sec, 3));
    // Asking for "v" reads column V, so item names are matched without regard to case.
    EXPECT_EQ("v3", Get(data, sec, "v"));
    // Moving past the last record gives 205 and leaves the position on the last record.
    EXPECT_EQ(205, Move(data, sec, 3));
    EXPECT_EQ("3", Get(data, sec, "ID"));
    // Moving back 5 from record 3 runs past the first: 204, and the position stops on record 1.
    EXPECT_EQ(204, Move(data, sec, 4, 5));
    EXPECT_EQ("1", Get(data, sec, "ID"));
    EXPECT_EQ(0, Move(data, sec, 2));
    EXPECT_EQ("3", Get(data, sec, "ID"));
    EXPECT_EQ(0, Move(data, sec, 4, 0));  // a count of 0 moves by one
    EXPECT_EQ("2", Get(data, sec, "ID"));
    ErrRec e;
    // Method 5 is no move at all and is refused as an invalid argument, 0x6E11.
    EXPECT_EQ(0, kncjob::KncJobLocalMoveRecord(data, sec, 5, 1, &e));
    EXPECT_EQ(0x6E11u, e.ErrCode);
    CloseAll(data, {sec});
}

// Each open section keeps its place and its column names between calls:
// moves by any count either way, two sections moved in turn, a section closed
// and opened again (back on its first record) and a name two columns share
// in other cases (the first is read) all read the record the position names.
TEST_F(KdmLocalDataTest, ReadsFollowThePositionAcrossMovesAndSections)
{
    Bytes body = Column("ID");
    Add(body, Column("V"));
    // A third column "id" matches "ID" without regard to case; every read of "id" below gets the
    // first column's value, never an x value.
    Add(body, Column("id"));
    for (int i = 1; i <= 20; ++i) {
        Add(body, Value(std::to_string(i)));
        Add(body, Value("v" + std::to_string(i)));
        Add(body, Value("x" + std::to_string(i)));
        body.push_back(0x4F);
    }
    Bytes nc = Section(0, 2, "A", body);
    Add(nc, Table("B", 5));
    const int32_t data = Create(nc);
    int32_t a = OpenSection(data, "A");
    const int32_t b = OpenSection(data, "B");
    const struct {
        bool onB;
        int method, count, status;
        const char* id;  // the record's ID after the move
    } steps[] = {
        {false, 1, 1, 0, "1"},   {false, 3, 1, 0, "2"},    {false, 3, 5, 0, "7"},   {true, 1, 1, 0, "1"},
        {false, 4, 3, 0, "4"},   {true, 3, 2, 0, "3"},     {false, 3, 0, 0, "5"},   {false, 2, 1, 0, "20"},
        {true, 3, 9, 205, "5"},  {false, 4, 19, 0, "1"},   {false, 3, 25, 205, "20"}, {false, 4, 30, 204, "1"},
        {false, 3, 18, 0, "19"}, {false, 4, 0, 0, "18"},
    };
    for (const auto& st : steps) {
        const int32_t sec = st.onB ? b : a;
        SCOPED_TRACE(std::string(st.onB ? "B" : "A") + " method " + std::to_string(st.method) + " count " +
                     std::to_string(st.count));
        EXPECT_EQ(st.status, Move(data, sec, st.method, st.count));
        EXPECT_EQ(st.id, Get(data, sec, "id"));
        EXPECT_EQ(std::string("v") + st.id, Get(data, sec, "V"));
    }
    ASSERT_EQ(1, kncjob::KncJobLocalCloseSection(data, a, &err_));
    // Opened again, in lower case, the section starts on its first record, not where it was
    // closed; from there next 3 gives record 4.
    a = OpenSection(data, "a");
    EXPECT_EQ("1", Get(data, a, "ID"));
    EXPECT_EQ(0, Move(data, a, 3, 3));
    EXPECT_EQ("v4", Get(data, a, "v"));
    CloseAll(data, {a, b});
}

TEST_F(KdmLocalDataTest, ReadsIntoSmallBuffers)
{
    Bytes body = SingleItem("A", "1234");
    Add(body, SingleItem("B", "12345", 0x28));
    const int32_t data = Create(Section(0, 1, "S", body));
    const int32_t sec = OpenSection(data, "S");
    char buf[8] = "#######";
    // A size of exactly the value's length: all four bytes are written and no terminator, so the
    // '#' after them stays.
    uint32_t size = 4;
    int32_t type = 0;
    ASSERT_EQ(1, kncjob::KncJobLocalGetItemValue(data, sec, "A", buf, &size, &type, &err_));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(std::string("1234###"), std::string(buf));
    size = 4;
    // Five bytes do not fit four: 0x6ED4, size set to the five needed, and the buffer left as it
    // was.
    EXPECT_EQ(0, kncjob::KncJobLocalGetItemValue(data, sec, "B", buf, &size, &type, &err_));
    EXPECT_EQ(0x6ED4u, err_.ErrCode);
    EXPECT_EQ(5u, size);
    EXPECT_EQ(std::string("1234###"), std::string(buf));
    int32_t t = 0;
    EXPECT_EQ("12345", Get(data, sec, "B", 64, &t));
    // The item written with code 0x28 reads back as type 2.
    EXPECT_EQ(2, t);
    CloseAll(data, {sec});
}

TEST_F(KdmLocalDataTest, AShortRecordKeepsItsValuesAndAContainerWithItemsIsSkipped)
{
    Bytes body = Column("A");
    Add(body, Column("B"));
    Add(body, Column("C"));
    Add(body, Value("a1"));
    Add(body, Value("b1"));
    body.push_back(0x4F);
    Add(body, Value("a2"));
    Add(body, Value("b2"));
    Add(body, Value("c2"));
    body.push_back(0x4F);
    // A container (kind 0) holding items instead of sections is passed over, so only T is counted
    // and SKIP cannot be opened.
    Bytes nc = Section(0, 0, "SKIP", SingleItem("X", "1"));
    Add(nc, Section(0, 2, "T", body));
    const int32_t data = Create(nc);
    EXPECT_EQ(1u, KdmLocalSectionCount());
    ErrRec e;
    int32_t sec = 0;
    EXPECT_EQ(0, kncjob::KncJobLocalOpenSection(data, "SKIP", &sec, &e));
    EXPECT_EQ(0x6ED2u, e.ErrCode);
    sec = OpenSection(data, "t");
    EXPECT_EQ(0, Move(data, sec, 1));
    EXPECT_EQ("b1", Get(data, sec, "B"));
    // The first record has only two values, so C is missing there; the next record has all three.
    EXPECT_EQ("status 97", Get(data, sec, "C"));
    EXPECT_EQ(0, Move(data, sec, 3));
    EXPECT_EQ("c2", Get(data, sec, "C"));
    EXPECT_EQ(205, Move(data, sec, 3));
    CloseAll(data, {sec});
}

TEST_F(KdmLocalDataTest, SectionsOpenOnceAndHoldTheirData)
{
    const int32_t data = Create(Table("MACHINECONFIG", 1));
    const int32_t sec = OpenSection(data, "machineconfig");
    int32_t again = 0;
    // The same section in other case counts as already open.
    EXPECT_EQ(0, kncjob::KncJobLocalOpenSection(data, "MACHINECONFIG", &again, &err_));
    EXPECT_EQ(0x6EC7u, err_.ErrCode);
    EXPECT_TRUE(Printed("Already Section Open[MACHINECONFIG]."));
    // Local data with a section still open cannot be closed.
    EXPECT_EQ(0, kncjob::KncJobLocalCloseData(data, &err_));
    EXPECT_EQ(0x6ED5u, err_.ErrCode);
    // 2 is not an id this local data gave out.
    EXPECT_EQ(0, kncjob::KncJobLocalCloseSection(data, 2, &err_));
    EXPECT_EQ(0x6EC6u, err_.ErrCode);
    int32_t other = 0;
    // Only one local data may exist at a time, even from the current key.
    EXPECT_EQ(0, kncjob::KncJobLocalCreateData(kdm::ReadArea().jobDataKey, &other, &err_));
    EXPECT_EQ(0x6EDEu, err_.ErrCode);
    CloseAll(data, {sec});
    // A section closed already cannot be closed again.
    EXPECT_EQ(0, kncjob::KncJobLocalCloseSection(data, sec, &err_));
    EXPECT_EQ(0x6EC5u, err_.ErrCode);
}

TEST_F(KdmLocalDataTest, BadNcDataClosesTheLocalData)
{
    job_ = OpenJob();
    // Section kind 3 is no kind the parser takes, so creating local data fails and writes two
    // lines.
    const int32_t bad = ReadBlock(job_, Section(0, 3, "X", {}));
    int32_t data = 0;
    EXPECT_EQ(0, kncjob::KncJobLocalCreateData(bad, &data, &err_));
    EXPECT_EQ(0x6EC2u, err_.ErrCode);
    EXPECT_TRUE(Printed("Invalid NC Format."));
    EXPECT_TRUE(Printed("NC File failed to analyze."));
    // A key older than the last block read.
    const int32_t good = ReadBlock(job_, Table("T", 1));
    // Once a newer block is read, the older key is refused as an invalid argument, and only the
    // newest works.
    EXPECT_EQ(0, kncjob::KncJobLocalCreateData(bad, &data, &err_));
    EXPECT_EQ(0x6E11u, err_.ErrCode);
    ASSERT_EQ(1, kncjob::KncJobLocalCreateData(good, &data, &err_));
    ASSERT_EQ(1, kncjob::KncJobLocalCloseData(data, &err_));
}

TEST_F(KdmLocalDataTest, ParseFaults)
{
    struct Case {
        const char* what;
        Bytes nc;
        uint32_t code;
    };
    // A 0x50 filler with a four-byte length of 4 and four bytes, put before the first section.
    Bytes fillerFirst = {0x50, 0, 4, 0, 0, 0, 9, 9, 9, 9};
    Add(fillerFirst, Table("T", 2));
    Bytes withFillers = Column("ID");
    Add(withFillers, {0x50, 0, 1, 0, 0, 0, 7});
    Add(withFillers, Value("1"));
    Add(withFillers, {0x50, 0, 0, 0, 0, 0});
    const Case cases[] = {
        {"a filler before the first section counts once", fillerFirst, 0},
        {"fillers between columns and values", Section(0, 2, "T", withFillers), 0},
        {"a table without columns ends there", Section(0, 2, "T", Value("1")), 0},
        {"a filler overrunning the data", {0x50, 0, 9, 0, 0, 0, 1}, 0xC2},
        {"under seven bytes", {0x10, 1, 1, 0}, 0xC2},
        {"not a section tag", {0x20, 1, 1, 0, 0, 0, 0}, 0xC2},
        {"a name overrunning the length", {0x10, 1, 1, 0, 0, 0, 4, 'A'}, 0xC2},
        {"a length beyond the data", {0x10, 1, 9, 0, 0, 0, 1, 'A'}, 0xC2},
        {"an unknown kind code", Section(0, 1, "S", {0x23, 1, 'A', 1, 'x'}), 0xC2},
        {"a value beyond its section", Section(0, 1, "S", {0x20, 1, 'A', 9, 'x'}), 0xC2},
        {"a value length beyond its section", Section(0, 1, "S", {0x22, 1, 'A', 1, 0}), 0xC2},
        {"a record value beyond its section", Section(0, 2, "T", {0x30, 1, 'A', 0x40, 5, 'x'}), 0xC2},
        {"a container at the very end", Section(0, 0, "C", {}), 0xC2},
    };
    for (const Case& c : cases) {
        // The parser returns the low byte of the error: 0xC2 here is what KncJobLocalCreateData
        // reports as 0x6EC2.
        EXPECT_EQ(c.code, KdmParseNcDataForTest(c.nc.data(), static_cast<uint32_t>(c.nc.size()))) << c.what;
        // Drops what each parse built, so the next case starts with empty local data.
        KdmLocalDataDrop();
    }
}

TEST_F(KdmLocalDataTest, AFullLocalDataAreaGives145)
{
    Bytes body = Column("A");
    // 300000 empty values of two bytes each make a body of 600000 bytes, more than the local data
    // area holds.
    for (int i = 0; i < 300000; ++i) Add(body, {0x40, 0});
    const Bytes nc = Section(0, 2, "T", body);
    EXPECT_EQ(0x91u, KdmParseNcDataForTest(nc.data(), static_cast<uint32_t>(nc.size())));
    EXPECT_TRUE(Printed("Don't Allocate Memory. UseSize["));
    // After the failure nothing stays in use, so the area is not left half filled.
    EXPECT_EQ(0u, KdmLocalBytesUsed());
}

TEST_F(KdmLocalDataTest, ManagerTypeThreeRewritesTheBlock)
{
    Bytes nc = Section(0, 0, "L", Section(1, 2, "T", [] {
                           Bytes b = Column("ID");
                           Add(b, Value("1"));
                           b.push_back(0x4F);
                           return b;
                       }()));
    // Checked first as plain NC data so a failure later can only come from the manager type 3
    // path.
    ASSERT_EQ(0u, KdmParseNcDataForTest(nc.data(), static_cast<uint32_t>(nc.size())));
    KdmLocalDataDrop();
    // Through the line manager: the block comes back as it was written.
    TheScript().answer = Answer(DataId(9));
    int32_t id = 0;
    // Manager type 3 with data type 130 and server type 0.
    ASSERT_EQ(1, KDMAPI_MgrOpen(3, 0, 2, 0, "LINE", "", 0, "", 130, &id, &err_)) << std::hex << err_.ErrCode;
    EXPECT_EQ(1, zep::GetLe16(Last().data()));  // queue flag of manager type 3
    TheScript().answer = Answer(Item(0xA1, nc));
    int32_t key = 0;
    // Under manager type 3 the block is read with empty name and path.
    ASSERT_EQ(1, KDMAPI_MgrReadBlock(3, id, 0, "", "", &key, &err_)) << std::hex << err_.ErrCode;
    int32_t data = 0;
    ASSERT_EQ(1, KDMAPI_CreateNcData(3, key, &data, &err_)) << std::hex << err_.ErrCode;
    const kdm::ReadAreaView area = kdm::ReadArea();
    EXPECT_EQ(nc, Bytes(area.data, area.data + area.dataSize));
    // The edit flag is set once the block is rewritten.
    EXPECT_EQ(1u, KDMAPI_ReadAreaStateForTest().editFlag);
    TheScript().answer = Answer({});
    EXPECT_EQ(0, KDMAPI_MgrClose(3, id, &err_));
    // The manager cannot close while its NC data is open: 0x6FA4, with bit 8 set for type 3. After
    // the data is closed it can.
    EXPECT_EQ(0x6FA4u, err_.ErrCode);
    ASSERT_EQ(1, KDMAPI_CloseNcData(3, data, &err_));
    ASSERT_EQ(1, KDMAPI_MgrClose(3, id, &err_));
}

// The rewrite for manager type 3 over containers of every shape: nested,
// shared, siblings, back to level 0, with wide and typed values, fillers and a
// skipped container. Canonical NC data comes back byte for byte.
TEST_F(KdmLocalDataTest, ManagerTypeThreeRewriteTable)
{
    // A value with a two-byte length, low byte first, for a length that one byte cannot hold.
    auto wide = [](uint8_t code, const std::string& v) {
        Bytes b{code, static_cast<uint8_t>(v.size()), static_cast<uint8_t>(v.size() >> 8)};
        Add(b, Str(v));
        return b;
    };
    // A single item whose value has a two-byte length, under code 0x21.
    auto wideItem = [](const std::string& name, const std::string& v) {
        Bytes b{0x21, static_cast<uint8_t>(name.size())};
        Add(b, Str(name));
        b.push_back(static_cast<uint8_t>(v.size()));
        b.push_back(static_cast<uint8_t>(v.size() >> 8));
        Add(b, Str(v));
        return b;
    };
    auto table = [](uint8_t level, const std::string& name, const std::string& v) {
        Bytes b = Column("ID");
        Add(b, Value(v));
        b.push_back(0x4F);
        return Section(level, 2, name, b);
    };
    auto single = [](uint8_t level, const std::string& name, const std::string& v) {
        return Section(level, 1, name, SingleItem("K", v));
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) Add(b, p);
        return b;
    };
    const Bytes filler{0x50, 0, 2, 0, 0, 0, 0xEE, 0xEE};
    const std::string long300(300, 'x');
    struct Case {
        const char* name;
        Bytes nc;
        // Most cases come back unchanged; the rest give the bytes the rewrite must produce.
        Bytes expected;  // empty: the input itself
    };
    const Case cases[] = {
        {"single items at level 0", single(0, "S", "1"), {}},
        {"table in a container", Section(0, 0, "L", table(1, "T", "1")), {}},
        {"two containers deep",
         Section(0, 0, "A", Section(1, 0, "B", cat({single(2, "C", "1"), table(2, "D", "2")}))), {}},
        {"two sections share a container", Section(0, 0, "A", cat({table(1, "T", "1"), single(1, "S", "2")})), {}},
        {"sibling containers", cat({Section(0, 0, "A", table(1, "T", "1")), Section(0, 0, "B", table(1, "T", "2"))}),
         {}},
        {"back to level 0 after a container", cat({Section(0, 0, "A", table(1, "T", "1")), single(0, "S", "2")}), {}},
        {"inner container closes, outer goes on",
         Section(0, 0, "A", cat({Section(1, 0, "B", single(2, "C", "1")), table(1, "T", "2")})), {}},
        {"wide and typed values",
         Section(0, 0, "A",
                 cat({Section(1, 1, "S", cat({wideItem("K", long300), SingleItem("N", "5", 0x28)})),
                      Section(1, 2, "T",
                              cat({Column("ID"), Column("V"), wide(0x41, long300), Value("7", 0x48), Bytes{0x4F}}))})),
         {}},
        {"short value written narrow",
         cat({Section(0, 1, "S", wideItem("K", "abc")),
              Section(0, 2, "T", cat({Column("ID"), wide(0x41, "7"), Bytes{0x4F}}))}),
         cat({single(0, "S", "abc"), table(0, "T", "7")})},
        {"fillers dropped", Section(0, 0, "A", cat({table(1, "T", "1"), filler, single(1, "S", "2")})),
         Section(0, 0, "A", cat({table(1, "T", "1"), single(1, "S", "2")}))},
        {"container of items skipped", cat({Section(0, 0, "X", SingleItem("K", "1")), single(0, "S", "2")}),
         single(0, "S", "2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes& nc = c.nc;
        TheScript().answer = Answer(DataId(9));
        int32_t id = 0;
        // Each case opens, reads, rewrites and closes, so every case starts with the area and
        // local data free.
        ASSERT_EQ(1, KDMAPI_MgrOpen(3, 0, 2, 0, "LINE", "", 0, "", 130, &id, &err_)) << std::hex << err_.ErrCode;
        TheScript().answer = Answer(Item(0xA1, nc));
        int32_t key = 0;
        ASSERT_EQ(1, KDMAPI_MgrReadBlock(3, id, 0, "", "", &key, &err_)) << std::hex << err_.ErrCode;
        int32_t data = 0;
        ASSERT_EQ(1, KDMAPI_CreateNcData(3, key, &data, &err_)) << std::hex << err_.ErrCode;
        const kdm::ReadAreaView area = kdm::ReadArea();
        EXPECT_EQ(c.expected.empty() ? nc : c.expected, Bytes(area.data, area.data + area.dataSize));
        TheScript().answer = Answer({});
        ASSERT_EQ(1, KDMAPI_CloseNcData(3, data, &err_));
        ASSERT_EQ(1, KDMAPI_MgrClose(3, id, &err_));
    }
}

// ---- Argument checks ---------------------------------------------------------------

TEST(KdmArgCheck, Rules)
{
    using namespace kdm;
    const std::string path260(260, 'p'), path261(261, 'p');
    // Set true first, so a case can show CheckUpper clearing it.
    bool upper = true;
    struct Case {
        const char* what;
        uint32_t got;
        uint32_t want;
    };
    // Each check is run while the table is built; a case compares the return, 17 for a refusal and
    // 0 for a pass.
    const Case cases[] = {
        {"NC path of 260", KDMAPI_CheckPath(1, kFieldNcPath, path260.c_str()), 0},
        {"NC path of 261", KDMAPI_CheckPath(1, kFieldNcPath, path261.c_str()), 17},
        {"empty NC path", KDMAPI_CheckPath(1, kFieldNcPath, ""), 0},
        {"null NC path", KDMAPI_CheckPath(3, kFieldNcPath, nullptr), 0},
        {"NC path with a colon", KDMAPI_CheckPath(1, kFieldNcPath, "A:B"), 17},
        {"revision with a slash", KDMAPI_CheckPath(1, kFieldRevision, "1/2"), 17},
        {"empty revision", KDMAPI_CheckPath(1, kFieldRevision, ""), 0},
        {"revision of 16", KDMAPI_CheckPath(1, kFieldRevision, "1234567890123456"), 17},
        {"field 4 empty", KDMAPI_CheckPath(1, 4, ""), 17},
        {"field 3 allows slashes", KDMAPI_CheckPath(1, 3, "a/b\\c"), 0},
        {"field 11 binary", KDMAPI_CheckPath(1, 11, "2"), 17},
        {"field 12 octal", KDMAPI_CheckPath(1, 12, "7"), 0},
        {"path of manager type 2", KDMAPI_CheckPath(2, kFieldNcPath, "A"), 17},
        {"data name ending with a space", KDMAPI_CheckName(1, 4, "Name "), 17},
        {"data name with an inner space", KDMAPI_CheckName(1, 4, "Na me"), 0},
        {"data name with a quote", KDMAPI_CheckName(1, 5, "Na\"me"), 17},
        {"names of key 1 hold nothing", KDMAPI_CheckName(1, 1, "x"), 17},
        {"an empty name fails", KDMAPI_CheckName(1, 3, ""), 17},
        {"type 0 names nothing", KDMAPI_CheckName(1, 0, nullptr), 0},
        {"names key by the low byte", KDMAPI_CheckName(1, 0x103, "JOB"), 0},
        {"block type 12", KDMAPI_CheckBlockType(1, 12), 17},
        {"block type 12 has no name rule", KDMAPI_CheckName(1, 12, "x"), 17},
        {"block type 31", KDMAPI_CheckBlockType(1, 31), 0},
        {"block type 32", KDMAPI_CheckBlockType(1, 32), 17},
        {"line block type", KDMAPI_CheckBlockType(3, 4), 17},
        {"group name of 31", KDMAPI_CheckName(1, 2, "1234567890123456789012345678901"), 17},
        {"line name of key 132", KDMAPI_CheckName(3, 132, std::string(63, 'n').c_str()), 0},
        {"line name of key 144", KDMAPI_CheckName(3, 144, "n"), 17},
        {"server type 2", KDMAPI_CheckServerType(1, 2), 17},
        {"line server type", KDMAPI_CheckServerType(3, 9), 0},
        {"data type 3", KDMAPI_CheckDataType(1, 3), 0},
        {"line data type 129", KDMAPI_CheckDataType(3, 129), 17},
        {"open type 1", KDMAPI_CheckOpenType(1, 1), 17},
        {"upper type 1 sends no upper", KDMAPI_CheckUpper(1, 1, "grp", &upper) + (upper ? 100u : 0u), 0},
        {"upper type 2 without a name", KDMAPI_CheckUpper(1, 2, "", &upper), 17},
        {"upper type 3", KDMAPI_CheckUpper(1, 3, "g", &upper), 17},
        {"line upper type 133", KDMAPI_CheckUpper(3, 133, "g", &upper), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, c.got) << c.what;
}

TEST(KdmArgCheck, TablesHoldTheirKeysOnce)
{
    using namespace kdm;
    struct Expect {
        TextTable table;
        uint32_t keys;
    };
    // Each table's rows give key ranges, first to last; the expected totals are 30, 15 and 13
    // keys.
    for (const Expect& e : {Expect{TextTable::Names1, 30}, Expect{TextTable::Names3, 15}, Expect{TextTable::Fields, 13}}) {
        uint32_t keys = 0, prevLast = 0;
        for (const TextRule& r : TextRules(e.table)) {
            ASSERT_LE(r.first, r.last);
            // prevLast starts at 0, so the first row must also start above 0, and each row must
            // start past the last one's end.
            ASSERT_LT(prevLast, r.first) << "rows overlap or are out of order";
            prevLast = r.last;
            keys += r.last - r.first + 1;
        }
        EXPECT_EQ(e.keys, keys);
    }
}

}  // namespace
