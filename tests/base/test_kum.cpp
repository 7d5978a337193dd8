// The user-server client in process: its task runs, the PC-side connections
// and the job-data manager are recorders, answers are played into its queue,
// ticks come from TIM_RunTick.
#include "BaseFixture.h"
#include "Recorders.h"

#include "Kum.h"
#include "PcMsg.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"

namespace {

using basetest::Bytes;
using basetest::Eventually;
using basetest::Tick;
using basetest::Sent;

// Runs the user-server client task in process against recorders. g_pc records what it sends to the
// PC-side connections and g_kdm what it hands to the job-data manager, while tests play the
// connections' answers into its queue with KUM_SendMsg. SetUp writes the two ini files, sets
// WINDIR, brings up pools and timers, installs the recorders and starts KUM_Task. It then waits
// for the task's own log-on and its single timer. Tests follow log-on, channel requests, time-outs
// and server changes through the recorders and KUM_GetStatus.
basetest::Recorder g_pc, g_kdm;

// The bytes of s without its terminating NUL.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }
Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// An item is its tag, a one-byte length and the value, so values must stay under 256 bytes.
Bytes Item(uint8_t tag, const Bytes& v) { return Cat({tag, static_cast<uint8_t>(v.size())}, v); }

// Written into the client configuration and expected back as word 5 of every connect.
constexpr uint16_t kPort = 5555;
// Address value carried by the 0x50, 0x51 and 0x53 items in these tests.
const Bytes kLoopback = {1, 0, 0, 0x7F};

class KumTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        g_pc.Clear();
        g_kdm.Clear();
        // kelonc.ini names the install root, and Config writes Knccfclt.ini below it with host and
        // port; both exist before KUM_Init runs.
        Write(OnC("Windows/kelonc.ini"), "[SETUP]\nInstall=C:\\KeloMarvo\n");
        Config("127.0.0.1", kPort);
        setenv("WINDIR", "C:\\Windows", 1);
        ErrRec err;
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        static const KumNeighbours rec = {basetest::RecordTo<g_pc>, basetest::RecordTo<g_kdm>};
        KUM_SetNeighboursForTest(&rec);
        ASSERT_EQ(1, KUM_Init(&err));
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, KUM_Task, 0, 98, 8192, &id, &err, 0));
        ASSERT_TRUE(Eventually([] { return g_pc.Count() == 1; }));  // its own log-on
        ASSERT_TRUE(Eventually([] { return TIM_ActiveCount() == 1; }));  // and its timer
    }
    void TearDown() override
    {
        OSShutdown();
        KUM_SetNeighboursForTest(nullptr);
        unsetenv("WINDIR");
        BaseTest::TearDown();
    }
    void Config(const std::string& host, uint16_t port)
    {
        Write(OnC("KeloMarvo/Client/Ini/Knccfclt.ini"),
              "[KNCCFCLT]\nUserHostName=" + host + "\nUserPortNumber=" + std::to_string(port) + "\n");
    }
    // A PC block with the given code, kind and type and an empty body.
    static MsgBlock* Block(uint8_t code, uint16_t kind, uint16_t type)
    {
        return basetest::PcBlock(2, code, kind, type);
    }
    // The answer of the connections to a connect: error, then the server's message.
    static void Answer(uint8_t code, uint8_t flags, uint32_t logon, const Bytes& items, uint32_t error = 0)
    {
        // Control word 1 carries the log-on id and word 2 the connections' error. The data area
        // holds a full header with flags, followed by the items; us_size is 16 plus the item
        // length.
        MsgBlock* m = Block(code, 1, 1);
        pcmsg::SetCtlWord(m, 1, logon);
        pcmsg::SetCtlWord(m, 2, error);
        pcmsg::WriteHeader(m->pst_data, code, flags, logon, 0, static_cast<uint32_t>(items.size()));
        if (!items.empty()) std::memcpy(m->pst_data + 16, items.data(), items.size());
        m->us_size = static_cast<uint16_t>(16 + items.size());
        ErrRec e;
        ASSERT_EQ(1, KUM_SendMsg(5, m, &e));
    }
    // A kind 19 request for the channel of code; its answer is recorded in g_kdm.
    static void AskChannel(uint8_t code)
    {
        ErrRec e;
        ASSERT_EQ(1, KUM_SendMsg(6, Block(code, 19, 0), &e));
    }
    // Three groups of seven words. In each group the tests read index 2 as the state, 3 as the
    // log-on id and 4 as the error.
    static std::vector<uint32_t> Status()
    {
        std::vector<uint32_t> w(21);
        KUM_GetStatus(w.data());
        return w;
    }
    // Both address items the client expects in a log-on answer.
    static Bytes Addresses() { return Cat(Item(0x51, kLoopback), Item(0x53, kLoopback)); }
};

}  // namespace

// The main matrix is checked for states 0, 1, 3, 4 and 5, and state 2 gives 0xFF for event 0. The
// channel matrix is checked in full as 10 events by 5 states.
TEST(KumTables, MainAndChannelMatrices)
{
    // One row a line: the action numbers of states 0, 1, 3, 4, 5.
    const uint16_t main[24][5] = {
        {1, 2, 4, 2, 2},  {1, 2, 4, 2, 2},   {1, 2, 4, 2, 2},  {3, 2, 5, 2, 2},   {0, 4, 0, 0, 0},
        {0, 6, 0, 0, 0},  {0, 0, 7, 9, 14},  {0, 0, 10, 9, 14}, {0, 0, 7, 0, 14}, {0, 0, 10, 9, 14},
        {0, 0, 0, 0, 11}, {0, 0, 0, 0, 11},  {0, 0, 14, 9, 11}, {0, 0, 14, 9, 11}, {0, 0, 14, 9, 11},
        {0, 0, 14, 9, 11}, {0, 0, 0, 0, 0},  {0, 6, 13, 9, 11}, {0, 0, 10, 9, 11}, {0, 0, 10, 9, 11},
        {0, 6, 0, 0, 11}, {0, 0, 10, 9, 11}, {0, 0, 10, 9, 11}, {0, 0, 0, 0, 0},
    };
    const int states[5] = {0, 1, 3, 4, 5};
    for (int e = 0; e < 24; ++e)
        for (int s = 0; s < 5; ++s) EXPECT_EQ(main[e][s], KUM_MainCell(e, states[s])) << e << "," << states[s];
    EXPECT_EQ(0xFF, KUM_MainCell(0, 2));
    const uint16_t channel[10][5] = {{1, 0, 0, 0, 0}, {0, 0, 0, 4, 0}, {0, 2, 0, 0, 4}, {0, 3, 0, 0, 3},
                                     {0, 0, 5, 0, 0}, {0, 0, 5, 0, 0}, {0, 6, 0, 4, 0}, {0, 0, 7, 7, 7},
                                     {0, 3, 7, 0, 3}, {0, 0, 0, 0, 0}};
    for (int e = 0; e < 10; ++e)
        for (int s = 0; s < 5; ++s) EXPECT_EQ(channel[e][s], KUM_ChannelCell(e, s));
}

TEST_F(KumTest, LogonChannelOpenAndAccessItems)
{
    const Sent logon = g_pc[0];
    EXPECT_EQ(1, logon.kind);
    EXPECT_EQ(0x80, logon.ctl[0]);
    EXPECT_EQ(0x7F000001u, logon.Word(4));
    EXPECT_EQ(kPort, logon.Word(5));
    const Bytes items = Cat(Item(0x33, Text("zepbaseuser")), Item(0x40, Text("zepbaselogonid")));
    // The header's length byte is 29: 13 bytes for the user item (11 characters plus tag and
    // length) and 16 for the log-on id item (14 plus 2).
    EXPECT_EQ(Cat({0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 29, 0, 0, 0}, items), logon.payload);

    const Bytes longValue(45, 'v');
    // The 45-byte 0x46 value comes back cut to 40 bytes in the channel request. The 0x4F item with
    // value 0 here goes out as 1 there.
    Answer(0x80, 0x03, 0x77,
           Cat(Cat(Addresses(), Item(0x45, Text("abc"))), Cat(Item(0x46, longValue), Item(0x4F, {0}))));
    ASSERT_TRUE(Eventually([] { return Status()[2] == 3; }));
    EXPECT_EQ(0x77u, Status()[3]);
    // Status word 4 stays 0, so the answer was read without a format error.
    EXPECT_EQ(0u, Status()[4]);

    // Asking for 0x82 makes the client send a connect for that channel to the connections.
    AskChannel(0x82);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 2; }));
    const Sent ch = g_pc[1];
    EXPECT_EQ(0x82, ch.ctl[0]);
    EXPECT_EQ(0x7F000001u, ch.Word(4));
    EXPECT_EQ(kPort, ch.Word(5));
    const Bytes chItems = Cat(Cat(Item(0x33, Text("zepbaseuser")), Item(0x46, Bytes(40, 'v'))),
                              Cat(Item(0x4F, {1}), Item(0x50, kLoopback)));
    EXPECT_EQ(Cat({0x82, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, static_cast<uint8_t>(chItems.size()), 0, 0, 0}, chItems),
              ch.payload);

    // A second channel request while the first is pending: busy.
    AskChannel(0x84);
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }));
    EXPECT_EQ(0x84, g_kdm[0].ctl[0]);
    EXPECT_EQ(KUM_E_BUSY, g_kdm[0].Word(2));

    // The channel's answer carries log-on 0x99 and no items; it is passed on as kind 19, type 1.
    Answer(0x82, 0x03, 0x99, {});
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 2; }));
    const Sent opened = g_kdm[1];
    EXPECT_EQ(19, opened.kind);
    EXPECT_EQ(1, opened.type);
    EXPECT_EQ(0x82, opened.ctl[0]);
    EXPECT_EQ(0x99u, opened.Word(1));
    EXPECT_EQ(0u, opened.Word(2));
    const std::vector<uint32_t> st = Status();
    // The first group is the user-server log-on with 0x77 and the second the 0x82 channel with
    // 0x99; the third still shows state 0.
    EXPECT_EQ((std::vector<uint32_t>{0x7F000001, kPort, 3, 0x77, 0, 0, 0, 0x7F000001, kPort, 3, 0x99, 0, 0, 0,
                                     0x7F000001, kPort, 0, 0, 0, 0, 0}),
              st);
    // An open channel asked again is answered at once.
    AskChannel(0x82);
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 3; }));
    EXPECT_EQ(0u, g_kdm[2].Word(2));
    // No new connect went out for the already open channel.
    EXPECT_EQ(2u, g_pc.Count());

    // The channel's connection is lost: a kind 20 notice.
    MsgBlock* lost = Block(0x82, 3, 2);
    pcmsg::SetCtlWord(lost, 1, 0x99);
    pcmsg::SetCtlWord(lost, 2, 0x6165);
    ErrRec e;
    ASSERT_EQ(1, KUM_SendMsg(5, lost, &e));
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 4; }));
    EXPECT_EQ(20, g_kdm[3].kind);
    EXPECT_EQ(0x6165u, g_kdm[3].Word(2));
}

TEST_F(KumTest, AnswerWithoutChannelAddressesAndRequestsWithoutAddress)
{
    // Only the 0x53 item is given, so the log-on still reaches state 3 but records KUM_E_FORMAT.
    Answer(0x80, 0x03, 0x77, Item(0x53, kLoopback));
    ASSERT_TRUE(Eventually([] { return Status()[2] == 3; }));
    EXPECT_EQ(KUM_E_FORMAT, Status()[4]);
    // No channel address was read: the request is answered without a connect.
    AskChannel(0x82);
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }));
    EXPECT_EQ(KUM_E_FORMAT, g_kdm[0].Word(2));
    // g_pc still holds only the client's own log-on.
    EXPECT_EQ(1u, g_pc.Count());
}

TEST_F(KumTest, RefusedLogonGivesTheServersErrorWord)
{
    // The client's own log-on is refused: it ends quietly in state 0.
    Answer(0x80, 0x02, 0, Item(0x60, {0x34, 0x12, 0, 0}), 0x615D);
    // State and error both back at 0: the refusal leaves no error recorded.
    ASSERT_TRUE(Eventually([] { return Status()[2] == 0 && Status()[4] == 0; }));
    AskChannel(0x82);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 2; }));
    EXPECT_EQ(0x80, g_pc[1].ctl[0]);  // a log-on first
    // For a pending channel request the refusal gives KUM_E_REFUSED, and the 0x60 item's value
    // appears as word 3, 0x1234.
    Answer(0x80, 0x02, 0, Item(0x60, {0x34, 0x12, 0, 0}), 0x615D);
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }));
    EXPECT_EQ(KUM_E_REFUSED, g_kdm[0].Word(2));
    EXPECT_EQ(0x1234u, g_kdm[0].Word(3));
    // A failure of the connections themselves: 24936 with their code.
    AskChannel(0x84);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 3; }));
    // No header or items, only error 0x6161 in word 2; it is passed on as KUM_E_LOWER with the
    // code in word 3.
    MsgBlock* m = Block(0x80, 1, 1);
    pcmsg::SetCtlWord(m, 2, 0x6161);
    ErrRec e;
    ASSERT_EQ(1, KUM_SendMsg(5, m, &e));
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 2; }));
    EXPECT_EQ(KUM_E_LOWER, g_kdm[1].Word(2));
    EXPECT_EQ(0x6161u, g_kdm[1].Word(3));
    // A bad header of the answer comes without the answer: 24936, nothing read.
    AskChannel(0x84);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 4; }));
    m = Block(0x80, 1, 1);
    pcmsg::SetCtlWord(m, 2, 0x615F);
    ASSERT_EQ(1, KUM_SendMsg(5, m, &e));
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 3; }));
    EXPECT_EQ(KUM_E_LOWER, g_kdm[2].Word(2));
    EXPECT_EQ(0x615Fu, g_kdm[2].Word(3));
}

TEST_F(KumTest, UnansweredLogonTimesOutWithAClose)
{
    // 1801 ticks let the log-on's timer run out, so the client sends a close of kind 2 whose
    // header has flags 0x81.
    Tick(1801);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 2; }));
    EXPECT_EQ(2, g_pc[1].kind);  // the user-server close
    EXPECT_EQ(Bytes({0x80, 0x81, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), g_pc[1].payload);
    ASSERT_TRUE(Eventually([] { return Status()[2] == 0; }));
    AskChannel(0x82);
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 3; }));
    ASSERT_TRUE(Eventually([] { return TIM_ActiveCount() == 2; }));  // the close's and the log-on's
    // A second time-out ends the pending channel request with KUM_E_TIMEOUT, and one more message,
    // the fourth, goes to the connections.
    Tick(1801);
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }));
    EXPECT_EQ(KUM_E_TIMEOUT, g_kdm[0].Word(2));
    EXPECT_EQ(4u, g_pc.Count());
}

TEST_F(KumTest, ChangeOfUserServer)
{
    Answer(0x80, 0x03, 0x77, Addresses());
    ASSERT_TRUE(Eventually([] { return Status()[2] == 3; }));
    ErrRec e;
    ASSERT_EQ(1, KUM_ChangeUserServer(9, 0x7F000001, kPort, &e));  // unchanged: nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1u, g_pc.Count());
    // A different port makes the client log off before anything else.
    ASSERT_EQ(1, KUM_ChangeUserServer(9, 0x7F000001, kPort + 1, &e));
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 2; }));
    EXPECT_EQ(2, g_pc[1].kind);  // log-off first
    // The connections confirm the log-off with kind 2, type 1 for log-on 0x77, and only then does
    // the new log-on follow.
    MsgBlock* done = Block(0x80, 2, 1);
    pcmsg::SetCtlWord(done, 1, 0x77);
    ASSERT_EQ(1, KUM_SendMsg(5, done, &e));
    // Then a new log-on with the configuration as it stands.
    ASSERT_TRUE(Eventually([] { return g_pc.Count() == 3; }));
    EXPECT_EQ(1, g_pc[2].kind);
    EXPECT_EQ(0x80, g_pc[2].ctl[0]);
}
