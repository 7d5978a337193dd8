// The communication trace and the syslog.
#include "PlatformFixture.h"

#include <cstring>
#include <string>

#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

using ptest::Console;
using ptest::FileExists;
using ptest::ReadFile;
using zep::GetLe16;
using zep::GetLe32;

namespace {

// The time value FixedClock hands out; tests change it to see it in records and heads.
uint32_t g_clockValue = 1234;

// 2024-05-06 07:08:09 local time, and a fixed time value.
void FixedClock(uint32_t* value, std::tm* t)
{
    *value = g_clockValue;
    // std::tm counts years from 1900 and months from 0, so the head holds tm_year + 1900 and
    // tm_mon + 1, e.g. month 5 from 4.
    t->tm_year = 124;
    t->tm_mon = 4;
    t->tm_mday = 6;
    t->tm_hour = 7;
    t->tm_min = 8;
    t->tm_sec = 9;
}

// Word 0 is the command name, as in a command line.
int Trs(std::initializer_list<const char*> words)
{
    std::vector<const char*> argv(words);
    return TRS_Command(static_cast<int>(argv.size()), argv.data());
}

class TrsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Trace files land in a fresh directory for each test.
        cwd_ = std::make_unique<ptest::TempCwd>();
        g_clockValue = 1234;
        // The fixed clock is in place before TRS_Init, so the buffer heads carry its values;
        // CMM_Init_Mem is needed before Block can get blocks.
        TRS_SetClockForTest(FixedClock);
        ASSERT_EQ(1, CMM_Init_Mem(nullptr));
        TRS_Init();
    }
    void TearDown() override
    {
        TRS_SetClockForTest(nullptr);
        cwd_.reset();
        PlatformTest::TearDown();
    }
    // Gets one block from the given pool for the given task.
    static MsgBlock* Block(uint16_t pool = 1, uint16_t task = 2)
    {
        MsgBlock* b = nullptr;
        EXPECT_EQ(1, CMM_GetMem(task, pool, 1, &b, nullptr));
        return b;
    }
    // Address of a record slot, counted past the buffer head.
    static const uint8_t* Slot(int buffer, uint32_t index)
    {
        return TRS_TraceBuffer(buffer) + TRS_TRACE_HEAD_SIZE + index * TRS_TRACE_SLOT_SIZE;
    }
    std::unique_ptr<ptest::TempCwd> cwd_;
};

}  // namespace

TEST_F(TrsTest, ModuleNames)
{
    // Ids 1 to 24 give names padded to 8 characters; 0 and 25 give an empty string.
    EXPECT_STREQ("BMCP_B  ", TRS_ModuleName(1));
    EXPECT_STREQ("KDM     ", TRS_ModuleName(3));
    EXPECT_STREQ("COMAPI_B", TRS_ModuleName(10));
    EXPECT_STREQ("GROUPAPM", TRS_ModuleName(24));
    EXPECT_STREQ("", TRS_ModuleName(0));
    EXPECT_STREQ("", TRS_ModuleName(25));
    for (int m = 1; m <= 24; ++m) EXPECT_EQ(8u, std::strlen(TRS_ModuleName(m))) << m;
}

TEST_F(TrsTest, InitWritesTheBufferHeads)
{
    for (int b = 0; b < 2; ++b) {
        const uint8_t* buf = TRS_TraceBuffer(b);
        // Head: a 15-byte mark and a zero byte, the year as a 16-bit little-endian value at 16,
        // month to second at 18 to 22, a zero at 23, and the time value at 24.
        EXPECT_EQ(0, std::memcmp(buf, "<<TRACE START>>", 15));
        EXPECT_EQ(0, buf[15]);
        EXPECT_EQ(2024, GetLe16(buf + 16));
        EXPECT_EQ(5, buf[18]);
        EXPECT_EQ(6, buf[19]);
        EXPECT_EQ(7, buf[20]);
        EXPECT_EQ(8, buf[21]);
        EXPECT_EQ(9, buf[22]);
        EXPECT_EQ(0, buf[23]);
        EXPECT_EQ(1234u, GetLe32(buf + 24));
    }
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
    EXPECT_EQ(TRS_MODE_OFF, TRS_SysLogMode());
}

TEST_F(TrsTest, CommandSwitchesTheModes)
{
    // Keywords are matched in any case; "on" prints "ON " with a space, "disp" prints "ON (disp)",
    // and options run in the order given, one line each.
    Trs({"trs", "-O", "ON"});
    EXPECT_EQ("trace : ON \r\n", Console());
    EXPECT_EQ(TRS_MODE_ON, TRS_TraceMode());
    ptest::ClearConsole();
    Trs({"trs", "-o", "off", "-so", "disp"});
    EXPECT_EQ("trace : OFF\r\nsyslog : ON (disp)\r\n", Console());
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
    EXPECT_EQ(TRS_MODE_DISP, TRS_SysLogMode());
    ptest::ClearConsole();
    Trs({"trs", "-so", "On", "-o", "DISP"});
    EXPECT_EQ("syslog : ON \r\ntrace : ON (disp)\r\n", Console());
    ptest::ClearConsole();
    Trs({"trs", "-so", "OFF"});
    EXPECT_EQ("syslog : OFF\r\n", Console());
}

TEST_F(TrsTest, CommandWithoutAKeywordChangesNothing)
{
    // A missing or unknown keyword, or a word without an option, returns 0, prints nothing and
    // leaves the modes off.
    EXPECT_EQ(0, Trs({"trs", "-o"}));
    EXPECT_EQ(0, Trs({"trs", "-o", "maybe"}));
    EXPECT_EQ(0, Trs({"trs"}));
    EXPECT_EQ(0, Trs({"trs", "on"}));
    EXPECT_EQ("", Console());
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
    // A word that is no keyword is not used: an option behind it still runs.
    Trs({"trs", "-o", "-so", "on"});
    EXPECT_EQ("syslog : ON \r\n", Console());
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
}

TEST_F(TrsTest, TraceOffTouchesNothing)
{
    MsgBlock* b = Block();
    // With trace off the record is skipped before anything else.
    TRS_WriteLogTrace(3, 1, b);
    EXPECT_EQ(0, b->id_send_mod);  // not even the block
    EXPECT_FALSE(FileExists(TRS_LOGTRACE_FILE));
    EXPECT_EQ(0u, TRS_RecordIndex());
    EXPECT_EQ(0, Slot(0, 0)[0]);
}

TEST_F(TrsTest, RecordOfAnOrdinaryModule)
{
    Trs({"trs", "-o", "on"});
    MsgBlock* b = Block(1, 0x21);
    b->us_size = 5;
    b->id_send_evt = 905;
    b->us_msg_kind = 2;
    b->us_msg_type = 7;
    for (int i = 0; i < 96; ++i) b->Data()[i] = static_cast<uint8_t>(i);
    // Shows up as the record's time, both in the file and in the slot.
    g_clockValue = 42;
    TRS_WriteLogTrace(3, 1, b);
    // The sender (0) is outside 1 to 24: the caller's task id (1) stands in,
    // and the block keeps it.
    EXPECT_EQ(1, b->id_send_mod);
    // The time is padded to ten digits; 96 data bytes are dumped in rows of 16 although us_size is
    // 5.
    const std::string expected =
        "[0000000042(msec)]KDM      <-  0x0001 ]\r\n"
        "pst_next = 0x00000000\r\n"
        "pst_data = 0x01000040, us_size = 5\r\n"
        "id_get_task = 0x0021, us_use = 1\r\n"
        "us_poolNo = 1\r\n"
        "id_send_evt = 905\r\n"
        "us_msg_kind = 2, us_msg_type = 7\r\n"
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
        "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"
        "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F\r\n"
        "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F\r\n"
        "40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F\r\n"
        "50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F\r\n";
    EXPECT_EQ(expected, ReadFile(TRS_LOGTRACE_FILE));
    // Memory: time, module, direction, header bytes 8 to 31, 96 data bytes.
    const uint8_t* s = Slot(0, 0);
    EXPECT_EQ(42u, GetLe32(s));
    EXPECT_EQ(3, GetLe16(s + 4));
    EXPECT_EQ(1, GetLe16(s + 6));
    EXPECT_EQ(0u, GetLe32(s + 8));            // pst_next
    EXPECT_EQ(0x01000040u, GetLe32(s + 12));  // pst_data
    EXPECT_EQ(0x21, GetLe16(s + 16));
    EXPECT_EQ(1, GetLe16(s + 24));            // the sender as stored in the block
    EXPECT_EQ(905, GetLe16(s + 26));
    for (int i = 0; i < 96; ++i) ASSERT_EQ(i, s[32 + i]) << i;
    // The end mark in the next slot; the head carries the latest time.
    for (int i = 8; i < 24; ++i) EXPECT_EQ(0xFF, Slot(0, 1)[i]) << i;
    EXPECT_EQ(42u, GetLe32(TRS_TraceBuffer(0) + 24));
    EXPECT_EQ(1u, TRS_RecordIndex());
}

TEST_F(TrsTest, RecordOfALinkModuleKeepsTheHeaderArea)
{
    Trs({"trs", "-o", "on"});
    // Module 2 with direction 2 prints "Recv From" and the sender's name; the sender 9 already in
    // the block is kept.
    MsgBlock* b = Block(2);
    b->id_send_mod = 9;
    for (int i = 0; i < 32; ++i) b->msg_header[i] = static_cast<uint8_t>(0xA0 + i);
    for (int i = 0; i < 64; ++i) b->Data()[i] = static_cast<uint8_t>(i);
    TRS_WriteLogTrace(2, 2, b);
    EXPECT_EQ(9, b->id_send_mod);
    // The text shows the 32 header bytes and then 40 data bytes.
    const std::string expected =
        "[0000001234(msec)]BMCC_B   Recv From  COMP    ]\r\n"
        "pst_next = 0x00000000\r\n"
        "pst_data = 0x02000040, us_size = 0\r\n"
        "id_get_task = 0x0002, us_use = 1\r\n"
        "us_poolNo = 2\r\n"
        "id_send_evt = 0\r\n"
        "us_msg_kind = 0, us_msg_type = 0\r\n"
        "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF\r\n"
        "B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF\r\n"
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
        "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"
        "20 21 22 23 24 25 26 27\r\n";
    EXPECT_EQ(expected, ReadFile(TRS_LOGTRACE_FILE));
    const uint8_t* s = Slot(0, 0);
    // The slot keeps all 32 header bytes at 32 and 64 data bytes from 64.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(0xA0 + i, s[8 + 24 + i]) << i;  // header bytes 32..63
    for (int i = 0; i < 64; ++i) ASSERT_EQ(i, s[64 + i]) << i;
}

TEST_F(TrsTest, RecordWithoutABlockAndAnUnknownModule)
{
    Trs({"trs", "-o", "on"});
    // No block and module 0: the name is replaced by the task id in hex.
    TRS_WriteLogTrace(0, 1, nullptr);
    EXPECT_EQ("[0000001234(msec)]0x0001  <-  0x0001 ]\r\n", ReadFile(TRS_LOGTRACE_FILE));
    const uint8_t* s = Slot(0, 0);
    EXPECT_EQ(1, GetLe16(s + 4));   // the task id for the module
    EXPECT_EQ(1, GetLe16(s + 24));  // a zero block whose sender is the task id
    EXPECT_EQ(0u, GetLe32(s + 8));
}

TEST_F(TrsTest, RecordsGoToTheOtherBufferAfter1598)
{
    Trs({"trs", "-o", "on"});
    // After TRS_TRACE_RECORD_LIMIT records the writer moves to buffer 1 at index 0 and puts the
    // end mark there; the last slot of buffer 0 keeps its record.
    for (uint32_t i = 0; i < TRS_TRACE_RECORD_LIMIT; ++i) TRS_WriteLogTrace(3, 1, nullptr);
    EXPECT_EQ(1, TRS_CurrentBuffer());
    EXPECT_EQ(0u, TRS_RecordIndex());
    for (int i = 8; i < 24; ++i) EXPECT_EQ(0xFF, Slot(1, 0)[i]);
    EXPECT_EQ(0, Slot(0, 1597)[8]);  // the last used slot of buffer 0 holds a record, no mark
    TRS_WriteLogTrace(3, 1, nullptr);
    EXPECT_EQ(3, GetLe16(Slot(1, 0) + 4));
    // The same count again brings it back to buffer 0 at index 0.
    for (uint32_t i = 1; i < TRS_TRACE_RECORD_LIMIT; ++i) TRS_WriteLogTrace(3, 1, nullptr);
    EXPECT_EQ(0, TRS_CurrentBuffer());
    EXPECT_EQ(0u, TRS_RecordIndex());
}

TEST_F(TrsTest, SysLogRecord)
{
    Trs({"trs", "-so", "on"});
    g_clockValue = 0xBEEF;
    TRS_WriteSysLog(9, "BPORT:5000\r\n");
    // Head: the module name in brackets, the clock's date and time, and the time value in hex.
    const std::string head = "\n[COMP    ] 2024/05/06 07:08:09<x0000beefmsec> ";
    EXPECT_EQ(head + "BPORT:5000\r\n", ReadFile(TRS_SYSLOG_FILE));
    const std::string text = head + "BPORT:5000\r\n";
    // The buffer holds the same text with a "FFFF" mark behind it; the offset stops before the
    // mark, so the next record writes over it.
    EXPECT_EQ(0, std::memcmp(TRS_SysLogBuffer(), text.data(), text.size()));
    EXPECT_EQ(0, std::memcmp(TRS_SysLogBuffer() + text.size(), "FFFF", 4));
    EXPECT_EQ(text.size(), TRS_SysLogOffset());
    TRS_WriteSysLog(9, nullptr);  // nothing
    EXPECT_EQ(text.size(), TRS_SysLogOffset());
    TRS_WriteSysLog(3, "x");
    EXPECT_EQ(0, std::memcmp(TRS_SysLogBuffer() + text.size(), "\n[KDM     ]", 11));
}

TEST_F(TrsTest, SysLogOffIsQuiet)
{
    TRS_WriteSysLog(9, "nothing");
    EXPECT_FALSE(FileExists(TRS_SYSLOG_FILE));
    EXPECT_EQ(0u, TRS_SysLogOffset());
}

TEST_F(TrsTest, SysLogRecordThatDoesNotFitStartsAgainAtZero)
{
    Trs({"trs", "-so", "on"});
    const std::string head = "\n[COMP    ] 2024/05/06 07:08:09<x000004d2msec> ";
    const std::string text(1000, 't');
    const size_t rec = head.size() + text.size();
    size_t n = 0;
    // Fills while a record plus 5 bytes fits below TRS_SYSLOG_BUFFER_SIZE - 1; the next record
    // starts again at 0, leaving the offset at one record.
    while (TRS_SysLogOffset() + rec + 5 <= TRS_SYSLOG_BUFFER_SIZE - 1) {
        TRS_WriteSysLog(9, text.c_str());
        ++n;
    }
    EXPECT_EQ(n * rec, TRS_SysLogOffset());
    TRS_WriteSysLog(9, text.c_str());
    EXPECT_EQ(rec, TRS_SysLogOffset());
    EXPECT_EQ(0, std::memcmp(TRS_SysLogBuffer(), head.data(), head.size()));
    // Too long for the whole buffer: only the file gets it.
    const std::string huge(TRS_SYSLOG_BUFFER_SIZE, 'h');
    // Larger than the whole buffer: the offset is reset to 0 and the buffer is not written.
    TRS_WriteSysLog(9, huge.c_str());
    EXPECT_EQ(0u, TRS_SysLogOffset());
    EXPECT_NE('h', TRS_SysLogBuffer()[head.size()]);
    // The file got every record: n + 1 of the long text with heads, plus the huge one with its
    // head, so n + 2 heads.
    EXPECT_EQ((n + 2) * head.size() + (n + 1) * text.size() + huge.size(),
              ReadFile(TRS_SYSLOG_FILE).size());
}

TEST_F(TrsTest, SwitchFiles)
{
    { std::FILE* f = std::fopen(TRS_LOGTRACE_FILE, "w"); std::fputs("old", f); std::fclose(f); }
    { std::FILE* f = std::fopen(TRS_SYSLOG_FILE, "w"); std::fputs("old", f); std::fclose(f); }
    // 1 turns trace on and removes the trace file, 11 does the same for the syslog, 0 and 10 turn
    // them off, 5 is accepted; none prints anything.
    EXPECT_EQ(1, TRS_SwitchFiles(1));
    EXPECT_EQ(TRS_MODE_ON, TRS_TraceMode());
    EXPECT_FALSE(FileExists(TRS_LOGTRACE_FILE));
    EXPECT_TRUE(FileExists(TRS_SYSLOG_FILE));
    EXPECT_EQ(1, TRS_SwitchFiles(11));
    EXPECT_EQ(TRS_MODE_ON, TRS_SysLogMode());
    EXPECT_FALSE(FileExists(TRS_SYSLOG_FILE));
    EXPECT_EQ(1, TRS_SwitchFiles(5));
    EXPECT_EQ(1, TRS_SwitchFiles(0));
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
    EXPECT_EQ(1, TRS_SwitchFiles(10));
    EXPECT_EQ(TRS_MODE_OFF, TRS_SysLogMode());
    EXPECT_EQ("", Console());
    // Switching on through "trs" keeps the file.
    { std::FILE* f = std::fopen(TRS_LOGTRACE_FILE, "w"); std::fputs("old", f); std::fclose(f); }
    Trs({"trs", "-o", "on"});
    EXPECT_EQ("old", ReadFile(TRS_LOGTRACE_FILE));
}

TEST_F(TrsTest, TheCheckerHasNoFileSwitch)
{
    PlatformSetVariant(kPlatformChecker);
    // In the checker variant the switch is refused and trace stays off.
    EXPECT_EQ(0, TRS_SwitchFiles(1));
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
}

TEST_F(TrsTest, ClearBuffer)
{
    Trs({"trs", "-o", "on", "-so", "on"});
    TRS_WriteLogTrace(3, 1, nullptr);
    TRS_WriteSysLog(3, "abc");
    // Indexes and the first two slots' bytes are cleared, the syslog buffer starts with 0, and the
    // buffer head stays.
    ASSERT_EQ(1, TRS_ClearBuffer());
    EXPECT_EQ(0u, TRS_RecordIndex());
    EXPECT_EQ(0u, TRS_SysLogOffset());
    for (uint32_t i = TRS_TRACE_HEAD_SIZE; i < TRS_TRACE_HEAD_SIZE + 2 * 128; ++i)
        ASSERT_EQ(0, TRS_TraceBuffer(0)[i]) << i;
    EXPECT_EQ(0, TRS_SysLogBuffer()[0]);
    EXPECT_EQ(0, std::memcmp(TRS_TraceBuffer(0), "<<TRACE START>>", 15));  // the head stays
}

TEST_F(TrsTest, WritersOnManyTasks)
{
    Trs({"trs", "-o", "on", "-so", "on"});
    // Static, so W::Run, a static member of a local struct that can take no capture, can reach it.
    static std::atomic<int> done{0};
    done = 0;
    struct W {
        static void Run(uint32_t n)
        {
            for (int i = 0; i < 300; ++i) {
                TRS_WriteLogTrace(static_cast<int16_t>(3 + n), 1, nullptr);
                TRS_WriteSysLog(static_cast<int16_t>(3 + n), "line");
            }
            ++done;
        }
    };
    for (uint32_t t = 0; t < 4; ++t) {
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, W::Run, t, 98, 0, &id, nullptr, 1));
    }
    ASSERT_TRUE(ptest::Eventually([] { return done == 4; }, 20000));
    // Four tasks write 300 records each, 1200 in all; the index is 1200 modulo the buffer limit.
    EXPECT_EQ(1200u % TRS_TRACE_RECORD_LIMIT, TRS_RecordIndex());
    const std::string log = ReadFile(TRS_LOGTRACE_FILE);
    size_t lines = 0;
    for (size_t p = 0; (p = log.find("(msec)]", p)) != std::string::npos; ++p) ++lines;
    // One time mark per record in the file shows no record was lost or merged.
    EXPECT_EQ(1200u, lines);
}
