// The OS event trace.
#include "PlatformFixture.h"

#include <cstring>
#include <string>

#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"

using zep::GetLe16;
using zep::GetLe32;

namespace {

// The fixture helpers read the trace head's little-endian 32-bit fields by offset. Tests use them
// to check the write, oldest, end-mark and wrapped values directly after each writer call.
class EventTraceTest : public PlatformTest {
protected:
    static uint32_t Head(uint32_t offset) { return GetLe32(OSTraceHead() + offset); }
    static uint32_t Write() { return Head(OS_TRACE_HEAD_WRITE); }
    static uint32_t Oldest() { return Head(OS_TRACE_HEAD_OLDEST); }
    static uint32_t EndMark() { return Head(OS_TRACE_HEAD_END_MARK); }
    static uint32_t Wrapped() { return Head(OS_TRACE_HEAD_WRAPPED); }
    // Mark texts m1, m2 and so on let a test tell each record's place in the sequence after the
    // ring wraps.
    static std::string Numbered(int i) { return "m" + std::to_string(i); }
    // Reads every record; answers the texts of kind-5 records in order.
    static std::vector<std::string> ReadMarks()
    {
        std::vector<std::string> out;
        // 64 bytes covers the longest record length in the table, which is 48.
        uint8_t rec[64];
        while (uint32_t len = OSTraceReadRecord(rec, sizeof rec)) {
            EXPECT_EQ(44u, len);
            // The text field is 30 bytes, and a text that fills it has no terminator, so strnlen
            // caps the copy at 30.
            out.emplace_back(reinterpret_cast<const char*>(rec + 12),
                             strnlen(reinterpret_cast<const char*>(rec + 12), 30));
        }
        return out;
    }
};

}  // namespace

TEST_F(EventTraceTest, RecordLengthsFollowTheTable)
{
    // Kind 0 and any kind above 12 have length 0. Each writer test below reads records back at
    // exactly these lengths.
    const uint32_t expected[] = {0, 48, 48, 20, 24, 44, 24, 32, 24, 28, 40, 28, 32};
    for (uint32_t k = 0; k <= 12; ++k) EXPECT_EQ(expected[k], OSTraceRecordLength(k)) << k;
    EXPECT_EQ(0u, OSTraceRecordLength(13));
}

TEST_F(EventTraceTest, InitSetsUpTheHeadAndTakesTwoPools)
{
    ASSERT_EQ(1, OSTraceInit(1024));
    ASSERT_TRUE(OSTraceIsEnabled());
    EXPECT_EQ(0u, Wrapped());
    EXPECT_EQ(0u, EndMark());
    EXPECT_EQ(0u, Oldest());
    EXPECT_EQ(0u, Write());
    // The head size read back is the count passed to OSTraceInit. Every one of those index entries
    // starts as all ones.
    EXPECT_EQ(1024u, Head(OS_TRACE_HEAD_HEAD_SIZE));
    EXPECT_EQ(0x20010u, Head(OS_TRACE_HEAD_VERSION));
    EXPECT_EQ(814064u, Head(OS_TRACE_HEAD_BUF_SIZE));
    EXPECT_EQ(0u, Head(OS_TRACE_HEAD_LOST));
    // The first record's kind field reads 0 while nothing has been written.
    EXPECT_EQ(0, GetLe16(OSTraceBuffer()));
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(0xFFFFFFFFu, OSTraceIndexEntry(i)) << i;
    // The layer's pool and the trace's two: 13 more can be made.
    int made = 0;
    uint16_t pool = 0;
    while (OSCreateMemPool(16, 0, &pool, nullptr, 0)) ++made;
    EXPECT_EQ(13, made);
}

TEST_F(EventTraceTest, ASecondInitChangesNothing)
{
    ASSERT_EQ(1, OSTraceInit(4));
    OSTraceMark("one");
    const uint32_t w = Write();
    // A second OSTraceInit returns 0 and leaves the earlier mark in place: the write offset and
    // the first record's kind 5 are unchanged.
    EXPECT_EQ(0, OSTraceInit(4));
    EXPECT_EQ(w, Write());
    EXPECT_EQ(5, GetLe16(OSTraceBuffer()));
}

TEST_F(EventTraceTest, RefusedStarts)
{
    // A negative head size is refused, and so is any start on the checker variant. In both cases
    // the trace stays disabled.
    EXPECT_EQ(0, OSTraceInit(-1));
    EXPECT_FALSE(OSTraceIsEnabled());
    PlatformSetVariant(kPlatformChecker);
    EXPECT_EQ(0, OSTraceInit(1024));
    EXPECT_FALSE(OSTraceIsEnabled());
}

TEST_F(EventTraceTest, WritersBeforeTheStartDoNothing)
{
    // Writers called before OSTraceInit leave nothing to read, and the later init still starts
    // with the write offset at 0.
    OSTraceMark("early");
    OSTraceLogValue(5, 1);
    OSTraceLogPair(5, 1, 2);
    uint8_t rec[64];
    EXPECT_EQ(0u, OSTraceReadRecord(rec, sizeof rec));
    ASSERT_EQ(1, OSTraceInit(16));
    EXPECT_EQ(0u, Write());
}

TEST_F(EventTraceTest, MarkKeepsThirtyBytesOfText)
{
    ASSERT_EQ(1, OSTraceInit(16));
    OSTraceMark("start");
    const uint8_t* r = OSTraceBuffer();
    // Layout of a mark record: kind 5 at offset 0, zero at 2, time at 4 and 8, 30 bytes of text
    // from 12 and the writer's task at 42, 44 bytes in all.
    EXPECT_EQ(5, GetLe16(r));
    EXPECT_EQ(0, GetLe16(r + 2));
    EXPECT_EQ(0u, GetLe32(r + 8));  // time, high word
    EXPECT_EQ(0, std::memcmp(r + 12, "start", 5));
    // Bytes 17 to 41 follow the five text bytes and must be zero-filled.
    for (int i = 17; i < 42; ++i) EXPECT_EQ(0, r[i]) << i;
    EXPECT_EQ(1, GetLe16(r + 42));  // the writer: task 1
    EXPECT_EQ(44u, Write());

    // A 40-character text is cut to its first 30 characters, and the task field right after the
    // text survives.
    OSTraceMark("0123456789012345678901234567890123456789");
    r = OSTraceBuffer() + 44;
    EXPECT_EQ(0, std::memcmp(r + 12, "012345678901234567890123456789", 30));
    EXPECT_EQ(1, GetLe16(r + 42));  // not overwritten by the long text
}

TEST_F(EventTraceTest, ValueRecords)
{
    ASSERT_EQ(1, OSTraceInit(16));
    uint32_t lo0 = 0, hi0 = 0;
    OSReadSystemTime(&lo0, &hi0);
    OSTraceLogValue(5, 1234);
    OSTraceLogPair(5, 0x11111111, 0x22222222);
    uint8_t rec[64];
    // OSTraceLogValue writes a 24-byte kind-8 record with the tag at 12, the value at 16 and the
    // task at 20. OSTraceLogPair writes a 28-byte kind-11 record with its two values at 16 and 20
    // and the task at 24.
    ASSERT_EQ(24u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(8, GetLe16(rec));
    EXPECT_GE(GetLe32(rec + 4) - lo0, 0u);
    // The time's low word is checked against a millisecond reading taken just before. Unsigned
    // subtraction keeps the 5000 window correct even if the counter wraps between the two reads.
    EXPECT_LT(GetLe32(rec + 4) - lo0, 5000u);
    EXPECT_EQ(5, GetLe16(rec + 12));
    EXPECT_EQ(1234u, GetLe32(rec + 16));
    EXPECT_EQ(1, GetLe16(rec + 20));
    ASSERT_EQ(28u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(11, GetLe16(rec));
    EXPECT_EQ(0x11111111u, GetLe32(rec + 16));
    EXPECT_EQ(0x22222222u, GetLe32(rec + 20));
    EXPECT_EQ(1, GetLe16(rec + 24));
}

TEST_F(EventTraceTest, WritersWithoutCaller)
{
    ASSERT_EQ(1, OSTraceInit(16));
    OSTraceText1(7, "abc", 9);
    OSTraceText2(8, "de", 10);
    OSTraceValue6(1, 100);
    OSTraceValues7(2, 1, 2);
    OSTraceValues9(3, 3, 4);
    OSTraceValues10(4, 5, 6, 7, 8);
    OSTraceValues12(6, 9, 10, 11);
    uint8_t rec[64];
    // Records come back in write order. The text writers produce 48-byte records with a
    // zero-padded text from 14, the extra number at 44 and the task at 46. The value writers'
    // lengths match the table for kinds 6, 7, 9, 10 and 12, with the task right after the last
    // value.
    ASSERT_EQ(48u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(1, GetLe16(rec));
    EXPECT_EQ(7, GetLe16(rec + 12));
    EXPECT_EQ(0, std::memcmp(rec + 14, "abc\0\0", 5));
    EXPECT_EQ(9, GetLe16(rec + 44));
    EXPECT_EQ(1, GetLe16(rec + 46));
    ASSERT_EQ(48u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(2, GetLe16(rec));
    EXPECT_EQ(10, GetLe16(rec + 44));
    ASSERT_EQ(24u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(6, GetLe16(rec));
    EXPECT_EQ(100u, GetLe32(rec + 16));
    EXPECT_EQ(1, GetLe16(rec + 20));
    ASSERT_EQ(32u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(7, GetLe16(rec));
    EXPECT_EQ(2u, GetLe32(rec + 20));
    EXPECT_EQ(1, GetLe16(rec + 24));
    ASSERT_EQ(28u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(9, GetLe16(rec));
    EXPECT_EQ(4u, GetLe32(rec + 20));
    EXPECT_EQ(1, GetLe16(rec + 24));
    ASSERT_EQ(40u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(10, GetLe16(rec));
    EXPECT_EQ(8u, GetLe32(rec + 28));
    EXPECT_EQ(1, GetLe16(rec + 32));
    ASSERT_EQ(32u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(12, GetLe16(rec));
    EXPECT_EQ(11u, GetLe32(rec + 24));
    EXPECT_EQ(1, GetLe16(rec + 28));
    // After the last record the reader returns 0.
    EXPECT_EQ(0u, OSTraceReadRecord(rec, sizeof rec));
}

TEST_F(EventTraceTest, The18502ndMarkWrapsToTheStart)
{
    ASSERT_EQ(1, OSTraceInit(16));
    // 18501 marks of 44 bytes end at 18501 x 44 = 814044. The next mark would need bytes up to
    // 814088, past the 814064-byte buffer, so it goes to offset 0.
    for (int i = 1; i <= 18501; ++i) OSTraceMark(Numbered(i).c_str());
    EXPECT_EQ(814044u, Write());
    EXPECT_EQ(0u, Oldest());
    EXPECT_EQ(0u, Wrapped());
    OSTraceMark(Numbered(18502).c_str());
    EXPECT_EQ(44u, Write());
    EXPECT_EQ(44u, Oldest());  // the oldest record is dropped
    EXPECT_EQ(1u, Wrapped());
    // The end mark keeps 814044 as the point where valid data stops before the wrap. Oldest moves
    // past m1, the one record that was overwritten.
    EXPECT_EQ(814044u, EndMark());
    EXPECT_EQ(0, std::memcmp(OSTraceBuffer() + 12, "m18502", 6));

    // Oldest first: R to the end mark, then from the start to W.
    std::vector<std::string> marks = ReadMarks();
    ASSERT_EQ(18501u, marks.size());
    EXPECT_EQ("m2", marks.front());
    // Index 0 holds m2, so index 18499 holds m18501. m18502, read last, comes from the start of
    // the ring.
    EXPECT_EQ("m18501", marks[18499]);
    EXPECT_EQ("m18502", marks.back());
}

TEST_F(EventTraceTest, TheRingKeepsTheNewestRecordsOverManyRounds)
{
    ASSERT_EQ(1, OSTraceInit(16));
    // Mixed lengths: 20-byte and 40-byte records, three rounds and more.
    for (int i = 0; i < 100000; ++i) {
        // Every third record is a 40-byte kind 10 and the others are 20-byte kind 3, so each group
        // of three takes 80 bytes. 100000 records pass about 2.6 million bytes through the buffer.
        if (i % 3 == 0)
            OSTraceValues10(static_cast<uint16_t>(i), static_cast<uint32_t>(i), 0, 0, 0);
        else
            OSTraceFlagSet(1, static_cast<uint16_t>(i), 2);
    }
    uint8_t rec[64];
    uint32_t bytes = 0;
    int count = 0;
    int last = -1;
    while (uint32_t len = OSTraceReadRecord(rec, sizeof rec)) {
        const uint16_t kind = GetLe16(rec);
        ASSERT_TRUE(kind == 10 || kind == 3);
        // The loop counter is kept in a 16-bit field, at offset 12 in kind 10 and offset 14 in
        // kind 3. Consecutive records therefore differ by one modulo 65536.
        const int i = GetLe16(rec + (kind == 10 ? 12 : 14));
        if (last >= 0) {
            ASSERT_EQ((last + 1) & 0xFFFF, i);  // no gap, oldest first
        }
        last = i;
        bytes += len;
        ++count;
    }
    EXPECT_EQ(99999 & 0xFFFF, last);  // the newest survives
    EXPECT_GT(bytes, 814064u - 200u);  // and the ring is nearly full
    EXPECT_LE(bytes, 814064u);
    EXPECT_GT(count, 20000);
}

TEST_F(EventTraceTest, AnUnknownKindAtTheReadPositionResetsTheRing)
{
    ASSERT_EQ(1, OSTraceInit(16));
    for (int i = 1; i <= 18502; ++i) OSTraceMark(Numbered(i).c_str());
    ASSERT_EQ(44u, Oldest());
    // Damage the oldest record: the next write that drops it finds kind 99.
    uint8_t* ring = const_cast<uint8_t*>(OSTraceBuffer());
    // Kind 99 is outside the length table, so its length is 0.
    ring[44] = 99;
    ring[45] = 0;
    OSTraceMark("after");
    // On meeting the unknown kind, the writer counts one lost event and clears the wrapped flag
    // and the oldest offset. It then writes the new mark at 0, so that mark is the only one left
    // to read.
    EXPECT_EQ(1u, Head(OS_TRACE_HEAD_LOST));
    EXPECT_EQ(0u, Wrapped());
    EXPECT_EQ(0u, Oldest());
    EXPECT_EQ(44u, Write());
    EXPECT_EQ(0, std::memcmp(ring + 12, "after", 5));
    std::vector<std::string> marks = ReadMarks();
    ASSERT_EQ(1u, marks.size());
    EXPECT_EQ("after", marks[0]);
}

TEST_F(EventTraceTest, ReadingConsumesTheRecords)
{
    ASSERT_EQ(1, OSTraceInit(16));
    OSTraceMark("a");
    OSTraceMark("b");
    uint8_t rec[64];
    // Each read moves past the record it returns. Later reads therefore start at b and also see c,
    // which was written after the first read.
    ASSERT_EQ(44u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ('a', rec[12]);
    OSTraceMark("c");
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), ReadMarks());
    EXPECT_EQ(0u, OSTraceReadRecord(rec, sizeof rec));
}

TEST_F(EventTraceTest, HeadSettersAndRegistration)
{
    ASSERT_EQ(1, OSTraceInit(2));
    // The text at 28 is cut to 16 bytes, leaving the lost count at 44 intact. The shorter text at
    // 100 is zero-filled. Number 1 lands at 114, with 112 untouched.
    OSTraceSetHeadText(kTraceHeadText28, "0123456789abcdefXYZ");
    OSTraceSetHeadText(kTraceHeadText100, "short");
    OSTraceSetHeadNumber(1, 0xBEEF);
    const uint8_t* h = OSTraceHead();
    EXPECT_EQ(0, std::memcmp(h + 28, "0123456789abcdef", 16));
    EXPECT_EQ(0u, GetLe32(h + 44));  // the lost count is not touched
    EXPECT_EQ(0, std::memcmp(h + 100, "short\0", 6));
    EXPECT_EQ(0xBEEF, GetLe16(h + 114));
    EXPECT_EQ(0, GetLe16(h + 112));
    // With a head size of 2, only two registrations fit and a third returns 0. Each index entry
    // packs the first argument in its low 16 bits and the second in its high 16 bits, so (1, 2)
    // reads back as 0x00020001.
    EXPECT_EQ(1, OSTraceRegister(1, 2));
    EXPECT_EQ(1, OSTraceRegister(3, 4));
    EXPECT_EQ(0, OSTraceRegister(5, 6));
    EXPECT_EQ(0x00020001u, OSTraceIndexEntry(0));
    EXPECT_EQ(0x00040003u, OSTraceIndexEntry(1));
}

TEST_F(EventTraceTest, WritersOnManyTasksKeepTheRingWhole)
{
    ASSERT_EQ(1, OSTraceInit(16));
    // The counter is static so that the captureless task function can reach it. It is reset
    // because it lasts beyond each test run.
    static std::atomic<int> done{0};
    done = 0;
    struct W {
        static void Run(uint32_t n)
        {
            // 4 x 8000 records of 24 bytes fit the ring: none is dropped.
            for (uint32_t i = 0; i < 8000; ++i) OSTraceLogValue(static_cast<uint16_t>(n), i);
            ++done;
        }
    };
    for (uint32_t t = 0; t < 4; ++t) {
        uint16_t id = 0;
        // Each task gets its number t as its argument, and its writer puts that number in the tag
        // field at offset 12.
        ASSERT_EQ(1, OSCreateTask(1, W::Run, t, 98, 0, &id, nullptr, 1));
    }
    // Waits up to 20000 for all four tasks to finish before the ring is read.
    ASSERT_TRUE(ptest::Eventually([] { return done == 4; }, 20000));
    uint8_t rec[64];
    uint32_t next[4] = {};
    while (uint32_t len = OSTraceReadRecord(rec, sizeof rec)) {
        ASSERT_EQ(24u, len);
        const uint16_t n = GetLe16(rec + 12);
        ASSERT_LT(n, 4);
        const uint32_t v = GetLe32(rec + 16);
        ASSERT_EQ(next[n], v);  // each writer's records in order, none lost
        next[n] = v + 1;
    }
    for (int n = 0; n < 4; ++n) EXPECT_EQ(8000u, next[n]);
}
