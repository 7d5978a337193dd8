// The command header codec, the length check against a message chain, the
// RequestID checks, the response list and the request slots.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "link/Comapi.h"
#include "zep/CmmMsgBlock.h"

namespace {

// Converts a text of hex digit pairs into bytes, so a header image can be written with spaces
// between its fields; parsing stops once fewer than two characters remain, so a lone trailing
// digit is dropped.
std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> out;
    for (const char* p = text; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // Each pair is read in base 16, so "7F" becomes 0x7F.
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// A command header in which every multi-byte field holds a different value, so a field at the
// wrong offset or in the wrong byte order shows up in the byte comparison below; tests that need a
// response change requestType afterwards.
ComapiHeader Command()
{
    ComapiHeader h;
    h.requestType = COMAPI_COMMAND;
    h.destination.kind = COMAPI_KIND_MODULE;
    h.destination.moduleMask = 1;
    h.source.kind = COMAPI_KIND_APPLICATION;
    h.source.host = 0x7F000005;
    h.source.connection = 0x0000012C;
    h.routing = 0x01020304;
    h.commandCode = 0x12340001;
    // ComapiCheckRequestId accepts this ID in the IndexAndGeneration cases.
    h.requestId = 0x00010003;
    h.dataLength = 5;
    return h;
}

// The source host 7F000005, connection 0000012C, routing, command code, request ID and data length
// 5 from Command() appear most significant byte first near the end of the image; the image counts
// 60 bytes, the COMAPI_HEADER_SIZE the chain test below relies on.
TEST(ComapiHeader, FieldsAreBigEndianAtTheirOffsets)
{
    uint8_t out[COMAPI_HEADER_SIZE];
    EncodeComapiHeader(Command(), out);
    const std::vector<uint8_t> want = Hex(
        "40 80 0000 00 000000000000 01 00000000 00000000"
        " 80 000000000000 00 7F000005 0000012C"
        " 01020304 12340001 00010003 00000000 00000000 00000005");
    EXPECT_EQ(want, std::vector<uint8_t>(out, out + COMAPI_HEADER_SIZE));
    // Decoding and encoding again must give the same image, so every field the encoder writes is
    // also read back.
    ComapiHeader back;
    ASSERT_TRUE(DecodeComapiHeader(out, sizeof out, &back));
    uint8_t again[COMAPI_HEADER_SIZE];
    EncodeComapiHeader(back, again);
    EXPECT_EQ(want, std::vector<uint8_t>(again, again + COMAPI_HEADER_SIZE));
    // A buffer one byte shorter than a header is refused.
    EXPECT_FALSE(DecodeComapiHeader(out, COMAPI_HEADER_SIZE - 1, &back));
}

// A response keeps routing, command code and request ID but swaps the addresses: the command's
// source host becomes the destination host and its destination module mask the source one.
TEST(ComapiHeader, ResponseExchangesTheAddresses)
{
    const ComapiHeader c = Command();
    const ComapiHeader r = ComapiResponseTo(c, 0x7025, 7, 0);
    EXPECT_EQ(COMAPI_RESPONSE, r.requestType);
    EXPECT_EQ(c.source.host, r.destination.host);
    EXPECT_EQ(c.destination.moduleMask, r.source.moduleMask);
    EXPECT_EQ(c.routing, r.routing);
    EXPECT_EQ(c.commandCode, r.commandCode);
    EXPECT_EQ(c.requestId, r.requestId);
    EXPECT_EQ(0x7025u, r.result);
    EXPECT_EQ(7u, r.resultDetail);
    // The command's data length of 5 is not carried over; with the last argument 0 the response
    // length is 0.
    EXPECT_EQ(0u, r.dataLength);
}

// With the first seven bytes of the first part zero, the module mask equals its last byte, 0x05;
// the host is the first four bytes of the second part big-endian (10, 0, 0, 7 gives 0x0A000007)
// and the connection the last four (0, 0, 1, 0x2C gives 0x12C).
TEST(ComapiHeader, AddressFromTwoParts)
{
    const uint8_t p1[8] = {0x00, 0, 0, 0, 0, 0, 0, 0x05};
    const uint8_t p2[8] = {10, 0, 0, 7, 0, 0, 1, 0x2C};
    const ComapiAddress a = ComapiAddressFromParts(p1, p2);
    EXPECT_EQ(0x05, a.moduleMask);
    EXPECT_EQ(0x0A000007u, a.host);
    EXPECT_EQ(0x12Cu, a.connection);
}

// The low part of an ID acts as a slot index, 9 the highest accepted and 0x0A refused, and the
// upper half as a generation that must not be zero; 0x0000000C is wrong in both and reports the
// index error, so the index is checked first.
TEST(ComapiRequestId, IndexAndGeneration)
{
    struct Case {
        uint32_t id, code;
    } cases[] = {{0x00010003, 0}, {0x00010009, 0}, {0x0001000A, COMAPI_E_REQUEST_INDEX},
                 {0x0000000C, COMAPI_E_REQUEST_INDEX}, {0x00000003, COMAPI_E_REQUEST_GENERATION}};
    for (const Case& c : cases) EXPECT_EQ(c.code, ComapiCheckRequestId(c.id)) << std::hex << c.id;
}

// No code may appear twice, a row is fatal exactly when its code is below 0x7020, and looking a
// code up must give back that same row.
TEST(ComapiCodes, EachCodeOnceAndFatalOnlyBelow0x7020)
{
    std::set<uint32_t> seen;
    for (const ComapiCodeRow& r : ComapiCodes()) {
        EXPECT_TRUE(seen.insert(r.code).second) << std::hex << r.code;
        EXPECT_EQ(r.code < 0x7020, r.fatal) << std::hex << r.code;
        // Comparing addresses shows FindComapiCode returns a pointer into the table ComapiCodes
        // iterates.
        EXPECT_EQ(&r, FindComapiCode(r.code));
    }
    // 0x7006 has no row, so the lookup gives null.
    EXPECT_EQ(nullptr, FindComapiCode(0x7006));
}

// Init returns 0 the first time and COMAPI_E_SLOTS_SET on a later call, so it is run once per slot
// set.
TEST(ComapiRequestSlots, SetUpOnceAndNothingClaimed)
{
    ComapiRequestSlots slots(960);
    EXPECT_EQ(0u, slots.Init());
    EXPECT_EQ(COMAPI_E_SLOTS_SET, slots.Init());
    // Slot 9's event flag is 969, the base 960 plus its index.
    EXPECT_EQ(969, slots.Slot(9).eventFlag);
    EXPECT_EQ(9, slots.Slot(9).index);
    // Right after Init nothing is claimed, so even an ID that passes ComapiCheckRequestId finds no
    // slot.
    EXPECT_EQ(nullptr, slots.Claimed(0x00010003));
}

// Message chains of plain blocks (the pools are not needed for the list).
struct Blocks {
    // Room for n blocks of CMM_LARGE_STRIDE bytes plus one spare word; uint64_t storage keeps
    // blocks 8-byte aligned and the vector starts them zeroed.
    explicit Blocks(int n) : raw(n * CMM_LARGE_STRIDE / sizeof(uint64_t) + 1) {}
    // No MsgBlock constructor runs; the bytes at i strides are used as they are.
    MsgBlock* At(int i) { return reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(raw.data()) + i * CMM_LARGE_STRIDE); }
    std::vector<uint64_t> raw;
};

// Makes a one-block response message: the Command() header with the given request ID and data
// length goes into the block's data, and used is the byte count the block claims to hold.
void Fill(MsgBlock* b, uint32_t requestId, uint32_t dataLength, uint16_t used)
{
    ComapiHeader h = Command();
    h.requestType = COMAPI_RESPONSE;
    h.requestId = requestId;
    h.dataLength = dataLength;
    EncodeComapiHeader(h, b->Data());
    b->us_size = used;
    // Cleared so a chain linked by an earlier case does not remain.
    b->pst_next = nullptr;
}

// Every fitting case uses exactly 60 header bytes plus the length across the chain, e.g. 4096 +
// 4096 - 60 = 8132; each refused one falls short, as 4037 in one 4096-byte block does; 59 bytes
// cannot hold the header, and the largest 32-bit length is refused even with two full blocks.
TEST(ComapiMessage, HeaderLengthMustFitTheChain)
{
    Blocks blocks(2);
    MsgBlock* a = blocks.At(0);
    MsgBlock* b = blocks.At(1);
    ComapiHeader h;
    struct Case {
        uint32_t length;
        uint16_t first, second;  // second 0: one block
        bool fits;
    } cases[] = {{0, 60, 0, true},         {1, 60, 0, false},          {4036, 4096, 0, true},
                 {4037, 4096, 0, false},   {4037, 4096, 1, true},      {8132, 4096, 4096, true},
                 {0, 59, 0, false},        {0xFFFFFFFF, 4096, 4096, false}};
    for (const Case& c : cases) {
        Fill(a, 1, c.length, c.first);
        if (c.second) {
            a->pst_next = b;
            b->us_size = c.second;
            b->pst_next = nullptr;
        }
        EXPECT_EQ(c.fits, ComapiMessageFits(a, &h)) << c.length << " " << c.first << "+" << c.second;
    }
    // A null chain is refused.
    EXPECT_FALSE(ComapiMessageFits(nullptr, &h));
}

// Take finds the first block with the request ID wherever it sits and unlinks it; an empty list
// answers COMAPI_E_NOTHING, a non-empty one without the ID COMAPI_E_NO_RESPONSE.
TEST(ComapiResponseList, TakesTheFirstMatchFromAnyPlace)
{
    Blocks blocks(3);
    ComapiResponseList list;
    MsgBlock* out = nullptr;
    EXPECT_EQ(COMAPI_E_NOTHING, list.Take(1, &out));
    for (int i = 0; i < 3; ++i) {
        // Blocks 0, 1 and 2 get IDs 0x00010001, 0x00010002 and 0x00010003, each without data.
        Fill(blocks.At(i), i == 2 ? 0x00010003 : 0x00010001 + i, 0, 60);
        list.Append(blocks.At(i));
    }
    EXPECT_EQ(COMAPI_E_NO_RESPONSE, list.Take(0x00010009, &out));
    ASSERT_EQ(0u, list.Take(0x00010002, &out));  // middle
    EXPECT_EQ(blocks.At(1), out);
    ASSERT_EQ(0u, list.Take(0x00010003, &out));  // last
    EXPECT_EQ(blocks.At(2), out);
    ASSERT_EQ(0u, list.Take(0x00010001, &out));  // first
    EXPECT_TRUE(list.Empty());
    // After takes from the middle, the end and the front emptied the list, an appended block is
    // found again and taking it empties the list once more.
    list.Append(blocks.At(1));
    ASSERT_EQ(0u, list.Take(0x00010002, &out));
    EXPECT_TRUE(list.Empty());
}

}  // namespace
