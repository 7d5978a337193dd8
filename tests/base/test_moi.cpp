// The MOI pieces: event id, subscriptions, the copy's address, the stamp and
// the log rotation on a private drive.
#include "BaseFixture.h"

#include "FileIf.h"
#include "Moi.h"
#include "link/Comapi.h"
#include "zep/ByteOrder.h"

namespace {

// Adds the file interface on top of BaseTest, which the stamp and log rotation need.
class MoiTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        ASSERT_EQ(1, File_IF_Init(nullptr));
    }
};

}  // namespace

// The id is at most six decimal digits read within available and cut at the first non-digit:
// "1234567" gives 123456, "12a456" gives 12, "001005" with 3 bytes gives 1, and "x1" or no data
// gives 0.
TEST(MoiPieces, EventIdIsReadWithinTheData)
{
    const struct {
        const char* text;
        uint32_t available, id;
    } cases[] = {
        {"001005xx", 8, 1005}, {"12a456", 6, 12}, {"999999", 6, 999999}, {"1234567", 7, 123456},
        {"001005", 3, 1},      {"", 0, 0},         {"x1", 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, MoiEventId(reinterpret_cast<const uint8_t*>(c.text), c.available)) << c.text;
}

TEST(MoiPieces, SubscriptionsAndTheCopysAddress)
{
    // An entry holds the encoded header, then at offset 60 a count of ids and from 64 the
    // subscribed ids, here 1001 and 1005.
    uint8_t entry[164] = {};
    ComapiHeader h;
    h.requestType = COMAPI_COMMAND;
    h.destination = {0x80, {}, 0, 0x7F000009, 53100};
    h.source = {0x04, {}, 0, 0x7F000001, 40000};
    h.commandCode = 0x02000062;
    h.requestId = 0x77;
    EncodeComapiHeader(h, entry);
    zep::PutLe32(entry + 60, 2);
    zep::PutLe32(entry + 64, 1001);
    zep::PutLe32(entry + 68, 1005);
    EXPECT_TRUE(MoiSubscribed(entry, sizeof entry, 1005));
    EXPECT_FALSE(MoiSubscribed(entry, sizeof entry, 1002));
    zep::PutLe32(entry + 60, 0xFFFFFFFFu);  // a count past the entry reads only the entry
    EXPECT_FALSE(MoiSubscribed(entry, sizeof entry, 7));
    entry[0] = 0;
    EXPECT_FALSE(MoiSubscribed(entry, sizeof entry, 1001)) << "a free entry";
    // The marker is restored before MoiAddress reads the entry.
    entry[0] = COMAPI_MARKER;

    ComapiHeader moi;
    moi.requestType = COMAPI_ASYNC;
    moi.destination = {0x80, {}, 0, 0, 0};
    moi.source = {0x00, {}, 1, 0x0A000001, 5};
    moi.commandCode = 100;
    moi.dataLength = 60;
    uint8_t copy[60];
    EncodeComapiHeader(moi, copy);
    // The copy's destination becomes the entry's source (kind 0x04, host 0x7F000001, connection
    // 0), its source takes the entry's destination host and connection 53100, and requestId 0x77
    // comes from the entry; commandCode, dataLength and moduleMask 1 stay as the copy had them.
    MoiAddress(copy, entry);
    ComapiHeader out;
    ASSERT_TRUE(DecodeComapiHeader(copy, sizeof copy, &out));
    EXPECT_EQ(0x04, out.destination.kind);
    EXPECT_EQ(0x7F000001u, out.destination.host);
    EXPECT_EQ(0u, out.destination.connection);
    EXPECT_EQ(0x7F000009u, out.source.host);
    EXPECT_EQ(53100u, out.source.connection);
    EXPECT_EQ(1, out.source.moduleMask);
    EXPECT_EQ(0x77u, out.requestId);
    EXPECT_EQ(100u, out.commandCode);
    EXPECT_EQ(60u, out.dataLength);
}

// The year must be 1900 or later, the month at most 12, the day at most 31, the hour at most 23
// and the minute at most 59.
TEST(MoiPieces, StampDateChecks)
{
    EXPECT_TRUE(MoiDateValid(1900, 1, 1, 0, 0, 0));
    EXPECT_TRUE(MoiDateValid(2024, 12, 31, 23, 59, 59));
    EXPECT_FALSE(MoiDateValid(1899, 12, 31, 23, 59, 59));
    EXPECT_FALSE(MoiDateValid(2024, 13, 1, 0, 0, 0));
    EXPECT_FALSE(MoiDateValid(2024, 1, 32, 0, 0, 0));
    EXPECT_FALSE(MoiDateValid(2024, 1, 1, 24, 0, 0));
    EXPECT_FALSE(MoiDateValid(2024, 1, 1, 0, 60, 0));
}

TEST_F(MoiTest, StampIsWrittenFromTheClock)
{
    uint8_t out[20];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(1, s_bMoi_setDate(out));
    // The stamp is 14 characters followed by CRLF; the last four '#' bytes show nothing is written
    // past offset 16.
    EXPECT_EQ("\r\n", std::string(reinterpret_cast<char*>(out) + 14, 2));
    EXPECT_EQ(std::string(4, '#'), std::string(reinterpret_cast<char*>(out) + 16, 4));
}

// Below MOI_LOG_LIMIT nothing moves; at the limit MOILOG becomes .1, .1 moves to .2 and .2 to .3,
// overwriting the old .3; with no log the call still returns 1.
TEST_F(MoiTest, LogRotatesAtItsLimit)
{
    const auto log = OnC("Kelo/User/Moi/MOILOG");
    Write(log, "");
    std::filesystem::resize_file(log, MOI_LOG_LIMIT - 1);
    Write(OnC("Kelo/User/Moi/MOILOG.1"), "one");
    EXPECT_EQ(1, MOI_RotateLog());
    EXPECT_TRUE(std::filesystem::exists(log)) << "below the limit";
    std::filesystem::resize_file(log, MOI_LOG_LIMIT);
    Write(OnC("Kelo/User/Moi/MOILOG.2"), "two");
    Write(OnC("Kelo/User/Moi/MOILOG.3"), "three");
    EXPECT_EQ(1, MOI_RotateLog());
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(MOI_LOG_LIMIT, std::filesystem::file_size(OnC("Kelo/User/Moi/MOILOG.1")));
    EXPECT_EQ("one", Read(OnC("Kelo/User/Moi/MOILOG.2")));
    EXPECT_EQ("two", Read(OnC("Kelo/User/Moi/MOILOG.3")));
    EXPECT_EQ(1, MOI_RotateLog()) << "no log: nothing";
}
