// The header rules and the log-on items of the stand-in servers.
#include <gtest/gtest.h>

#include "LogonItems.h"
#include "PcMsgHeader.h"
#include "WireHelpers.h"

namespace {

namespace z = zep::standin;
using V = z::HeaderVerdict;

// Bytes 4–7, 8–9 and 12–14 are read little-endian, so 04 03 02 01 gives logonId 0x01020304 and 08
// 07 06 gives the length 0x060708. Encoding the decoded header must give back all 16 bytes,
// including the ones no checked field names.
TEST(PcHeader, FieldsAtTheirOffsets)
{
    const wire::Bytes raw = {0x82, 0x41, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x34, 0x12, 0x01, 0x00, 0x08, 0x07, 0x06, 0x00};
    const z::PcHeader h = z::DecodePcHeader(raw.data());
    EXPECT_EQ(h.type, 0x82);
    EXPECT_TRUE(h.IsData());
    EXPECT_EQ(h.MessageClass(), 1);
    EXPECT_EQ(h.logonId, 0x01020304u);
    EXPECT_EQ(h.sequence, 0x1234);
    EXPECT_EQ(h.length, 0x060708u);
    wire::Bytes back(16);
    z::EncodePcHeader(h, back.data());
    EXPECT_EQ(back, raw);
}

TEST(PcHeader, JudgedByTheRulesOfTheExchange)
{
    struct Case {
        const char* what;
        uint8_t type, flags;
        uint16_t word2;
        uint32_t logonId, length;
        uint8_t connection;  // 0: first header
        bool loggedOn;
        V verdict;
    };
    // A body length of 0x300000 is still taken at log-on while 0x300001 is refused, so the limit
    // includes its bound. A non-zero connection carries the type of the accepted log-on header,
    // and a data header of another type is refused even under the right id.
    const Case cases[] = {
        {"user log-on", 0x80, 0x01, 0, 0, 29, 0, false, V::Logon},
        {"channel log-on", 0x84, 0x01, 0, 0, 20, 0, false, V::Logon},
        {"log-on of class 3", 0x80, 0x03, 0, 0, 0, 0, false, V::Refuse},
        {"log-on of class 0", 0x82, 0x00, 0, 0, 0, 0, false, V::Refuse},
        {"first header a data request", 0x82, 0x41, 0, 0, 9, 0, false, V::Refuse},
        {"unknown type first", 0x81, 0x01, 0, 0, 0, 0, false, V::Refuse},
        {"keep-alive first", 0x8F, 0x41, 0, 0, 0, 0, false, V::Refuse},
        {"largest body", 0x80, 0x01, 0, 0, 0x300000, 0, false, V::Logon},
        {"body one byte over", 0x80, 0x01, 0, 0, 0x300001, 0, false, V::Refuse},
        {"data request", 0x82, 0x41, 0, 7, 9, 0x82, true, V::Data},
        {"data under another log-on id", 0x82, 0x41, 0, 8, 9, 0x82, true, V::Refuse},
        {"data of another type", 0x84, 0x41, 0, 7, 9, 0x82, true, V::Refuse},
        {"data before the log-on was taken", 0x82, 0x41, 0, 7, 9, 0x82, false, V::Refuse},
        {"data and close bits", 0x82, 0xC1, 0, 7, 0, 0x82, true, V::Refuse},
        {"data answer", 0x82, 0x43, 0, 7, 0, 0x82, true, V::Ignore},
        {"keep-alive", 0x8F, 0x41, 0, 7, 0, 0x82, true, V::Ignore},
        {"close", 0x80, 0x81, 0, 7, 0, 0x80, true, V::Close},
        {"second log-on", 0x80, 0x01, 0, 0, 0, 0x80, true, V::Refuse},
        {"log-on again after a refusal", 0x80, 0x01, 0, 0, 0, 0x80, false, V::Logon},
        {"request with bit 15", 0x82, 0x41, 0x8000, 7, 0, 0x82, true, V::Refuse},
        {"request with bit 14", 0x82, 0x41, 0x4000, 7, 0, 0x82, true, V::Data},
        {"bit 13", 0x82, 0x41, 0x2000, 7, 0, 0x82, true, V::Refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        z::PcHeader h;
        h.type = c.type;
        h.flags = c.flags;
        h.word2 = c.word2;
        h.logonId = c.logonId;
        h.length = c.length;
        // The 7 is the log-on id the connection holds: the same request under id 8 is refused, and
        // a matching id does not help while loggedOn is false.
        EXPECT_EQ(z::JudgeHeader(h, c.connection, c.loggedOn, 7), c.verdict);
    }
}

// Each item is a tag byte and a one-byte length, except tag 0x70, whose length takes two bytes (03
// 00 is 3); a zero length gives an empty value.
TEST(LogonItems, OneByteLengthsAndTheTwoByteTag)
{
    const wire::Bytes raw = {0x33, 0x02, 'a', 'b', 0x70, 0x03, 0x00, 'x', 'y', 'z', 0x4F, 0x00};
    std::vector<z::LogonItem> items;
    ASSERT_TRUE(z::DecodeLogonItems(raw.data(), raw.size(), items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].value, "ab");
    EXPECT_EQ(items[1].tag, 0x70);
    EXPECT_EQ(items[1].value, "xyz");
    EXPECT_EQ(items[2].value, "");

    wire::Bytes written;
    // PutLogonItem must pick the two-byte length for 0x70 by itself, or the written bytes would
    // not match raw.
    z::PutLogonItem(written, 0x33, raw.data() + 2, 2);
    z::PutLogonItem(written, 0x70, raw.data() + 7, 3);
    z::PutLogonItem(written, 0x4F, nullptr, 0);
    EXPECT_EQ(written, raw);

    // A cut after 4 or 10 bytes leaves only whole items and would decode; every other cut splits
    // an item and must fail.
    for (size_t cut = 1; cut < raw.size(); ++cut) {
        if (cut == 4 || cut == 10) continue;  // item boundaries
        SCOPED_TRACE(cut);
        EXPECT_FALSE(z::DecodeLogonItems(raw.data(), cut, items));
    }
}

}  // namespace
