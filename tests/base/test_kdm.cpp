// The job-data manager in process: its task runs, the module links, the
// PC-side connections and the user-server client are recorders, and ticks
// come from TIM_RunTick.
#include "BaseFixture.h"
#include "Recorders.h"

#include <mutex>

#include "Bmcc.h"
#include "Kdm.h"
#include "PcMsg.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

using basetest::Bytes;
using basetest::Eventually;
using basetest::Recorder;
using basetest::Sent;
using basetest::Tick;

// g_toModule, g_toPc and g_toKum hold what KDM sends toward the module links, the PC side and the
// user server. RecAck runs on the KDM task, so g_acked is guarded by g_mu. When g_linkRefuses is
// true, RecModule fails.
Recorder g_toModule, g_toPc, g_toKum;
std::mutex g_mu;
std::vector<uint32_t> g_acked;
bool g_linkRefuses = false;

// Checks the given length against the block chain and takes the chain into a Sent. The module and
// kind are kept as module and route. While refusing, it sets BMCC_E_NOT_CONNECTED and returns 0.
int RecModule(int16_t, MsgBlock* m, uint32_t length, uint32_t module, uint32_t kind, int, ErrRec* err)
{
    if (g_linkRefuses) {
        ErrSet(err, BMCC_E_NOT_CONNECTED);
        return 0;
    }
    EXPECT_EQ(length, pcmsg::ChainSize(m));
    Sent s = basetest::Take(m);
    s.module = module;
    s.route = kind;
    g_toModule.Add(std::move(s));
    return 1;
}
// Each call records one module. The link-down test counts one ack per KDM_NotifyLinkDown call.
int RecAck(int16_t, uint32_t kind, uint32_t module, uint32_t* bits, ErrRec*)
{
    EXPECT_EQ(4u, kind);
    *bits = 0x10;
    std::lock_guard<std::mutex> lk(g_mu);
    g_acked.push_back(module);
    return 1;
}

// Channel ch logs on with kLogon + ch. Replies carry kLogon, so they belong to channel 0.
constexpr uint32_t kLogon = 0x44332211;

// The items of the open of examples/two-module-line.json (34 bytes).
Bytes OpenItems(uint8_t dataType = 3)
{
    Bytes b = {0x81, 1, 0, 0, 0, dataType};
    auto text = [&](uint8_t tag, const std::string& s) {
        b.push_back(tag);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s.size() >> (8 * i)));
        b.insert(b.end(), s.begin(), s.end());
    };
    text(0x91, "CTRL-BOARD");
    text(0x96, "B2");
    b.insert(b.end(), {0xD1, 1, 0, 0, 0, 0});
    return b;
}

class KdmTest : public BaseTest {
protected:
    void SetUp() override
    {
        // The recorders are emptied before the task starts, so no earlier test's messages are
        // counted. Trace, memory and timer setup come before KDM_Init and the task.
        BaseTest::SetUp();
        g_toModule.Clear();
        g_toPc.Clear();
        g_toKum.Clear();
        {
            std::lock_guard<std::mutex> lk(g_mu);
            g_acked.clear();
        }
        g_linkRefuses = false;
        ErrRec err;
        TRS_Init();
        TRS_SwitchFiles(11);
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        // Static because KDM keeps the pointer after SetUp returns. TearDown clears it only after
        // OSShutdown has stopped the task.
        static const KdmNeighbours rec = {RecModule, RecAck, basetest::RecordTo<g_toPc>, basetest::RecordTo<g_toKum>};
        KDM_SetNeighboursForTest(&rec);
        ASSERT_EQ(1, KDM_Init());
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, KDM_Task, 0, 98, 4096, &id, &err, 0));
        ASSERT_TRUE(Eventually([] { return TIM_ActiveCount() == 2; }));  // the two log-on timers
    }
    void TearDown() override
    {
        OSShutdown();
        KDM_SetNeighboursForTest(nullptr);
        BaseTest::TearDown();
    }
    // Both channels ask for their log-on; channel 0 (and 1 when both) gets it.
    void LogOn(bool both = true)
    {
        // By the rule below, 21 ticks run out the 20-tick log-on timers. Each channel then asks
        // the user server, which gives two messages.
        Tick(21);  // a timer of n ticks runs out on tick n + 1
        ASSERT_TRUE(Eventually([] { return g_toKum.Count() == 2; }));
        for (int ch = 0; ch < (both ? 2 : 1); ++ch) {
            MsgBlock* m = basetest::PcBlock(1, ch ? 0x84 : 0x82, 19, 1);
            pcmsg::SetCtlWord(m, 1, kLogon + ch);
            ErrRec e;
            ASSERT_EQ(1, KDM_RecvUserServer(4, m, &e));
        }
        // The answers are handled on the KDM task, so this waits for status word 0 to read 2
        // rather than checking at once.
        ASSERT_TRUE(Eventually([] {
            uint32_t w[6], n = 24;
            KDM_GetStatus(w, &n);
            return w[0] == 2;
        }));
    }
    // A request of module 1 as the link hands it on.
    static void Request(uint8_t command, const Bytes& items, uint16_t channel = 0, uint32_t stamp = 0x01020304,
                        uint32_t module = 1)
    {
        MsgBlock* m = nullptr;
        ErrRec e;
        ASSERT_EQ(1, CMM_GetMem(0, 2, 1, &m, &e));
        uint8_t* p = m->pst_data;
        std::memset(p, 0, 57);
        zep::PutLe16(p, channel);
        zep::PutLe16(p + 2, 0x0A0B);
        zep::PutLe32(p + 4, 0x05060708);
        zep::PutLe32(p + 8, module);
        zep::PutLe32(p + 12, stamp);
        p[48] = command;
        zep::PutLe32(p + 53, static_cast<uint32_t>(items.size()));
        std::memcpy(p + 57, items.data(), items.size());
        m->us_size = static_cast<uint16_t>(57 + items.size());
        ASSERT_EQ(1, KDM_RecvRequest(2, m, &e));
    }
    // A job-server reply to sequence seq: command, result code, items.
    static void Reply(uint16_t seq, uint8_t command, uint8_t result, const Bytes& items, uint8_t type = 0x82,
                      uint8_t flags = 0x43)
    {
        MsgBlock* m = nullptr;
        ErrRec e;
        ASSERT_EQ(1, CMM_GetMem(0, 2, 1, &m, &e));
        pcmsg::ClearCtl(m);
        m->Data()[0] = type;
        pcmsg::SetCtlWord(m, 1, kLogon);
        uint8_t* p = m->pst_data;
        const uint32_t body = 9 + static_cast<uint32_t>(items.size());
        pcmsg::WriteHeader(p, type, flags, kLogon, seq, body);
        p[16] = command;
        p[17] = p[18] = p[19] = 0;
        p[20] = result;
        zep::PutLe32(p + 21, static_cast<uint32_t>(items.size()));
        if (!items.empty()) std::memcpy(p + 25, items.data(), items.size());
        m->us_size = static_cast<uint16_t>(16 + body);
        m->us_msg_kind = 4;
        m->us_msg_type = 1;
        ASSERT_EQ(1, KDM_RecvPcData(5, m, &e));
    }
    // Tag 0x98, a 4-byte length of 4, then the id in little-endian order.
    static Bytes DataId(uint32_t id) { return {0x98, 4, 0, 0, 0, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)}; }
    static std::string SysLog()
    {
        std::ifstream in("TRS_SysLog.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The result code sits at offset 16 of a message going to a module.
    static uint32_t Code(const Sent& s) { return zep::GetLe32(s.data.data() + 16); }
};

}  // namespace

TEST(KdmMatrix, HandlersByEventAndState)
{
    // Handlers: 0 discard, 1 nothing, 2 log-on, 3 done, 4 failed, 5 lost,
    // 6 not logged on, 7 forward, 8 link lost, 9 link lost after log-on,
    // 10 response, 11 request time-out, 12 close retry.
    const uint16_t expected[10][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 4, 0, 0}, {0, 0, 5, 0}, {0, 0, 0, 5},
                                      {6, 6, 7, 6}, {1, 1, 8, 9}, {0, 0, 10, 0}, {0, 0, 11, 0}, {0, 0, 12, 0}};
    // The matrix has 10 events and 4 states. Event 10 is past the end and gives 0xFFFF.
    for (int e = 0; e < 10; ++e)
        for (int s = 0; s < 4; ++s) EXPECT_EQ(expected[e][s], KDM_MatrixCell(e, s)) << e << "," << s;
    EXPECT_EQ(0xFFFF, KDM_MatrixCell(10, 0));
}

TEST_F(KdmTest, OpenIsForwardedAndItsReplyReturnsBehindTheFront)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    const Sent ask = g_toKum[0];
    EXPECT_EQ(19, ask.kind);
    EXPECT_EQ(0x82, ask.ctl[0]);
    // The log-on request goes out with word 0 at ctl offset 4, because no log-on word exists yet.
    EXPECT_EQ(0u, zep::GetLe32(ask.ctl.data() + 4));
    Request(17, OpenItems());
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 1; }));
    const Sent f = g_toPc[0];
    EXPECT_EQ(0x82, f.ctl[0]);
    EXPECT_EQ(kLogon, zep::GetLe32(f.ctl.data() + 4));
    // Sequence 1 is at byte 8. Byte 12 holds 0x2B = 43, the 9 command bytes plus 34 items. Byte 21
    // holds the item length 0x22 = 34.
    Bytes expected = {0x82, 0x41, 0, 0, 0x11, 0x22, 0x33, 0x44, 1, 0, 1, 0, 0x2B, 0, 0, 0,
                      0x11, 0,    0, 0, 0,    0x22, 0,    0,    0};
    const Bytes items = OpenItems();
    expected.insert(expected.end(), items.begin(), items.end());
    EXPECT_EQ(expected, f.data);
    EXPECT_EQ(4, f.kind);

    const Bytes id = DataId(0x0000BEEF);
    Reply(1, 17, 0, id);
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 1; }));
    const Sent r = g_toModule[0];
    EXPECT_EQ(1u, r.module);
    EXPECT_EQ(4u, r.route);
    const Bytes front = {0x82, 0, 0x0B, 0x0A, 1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                         0,    0, 0,    0,    0, 0, 0, 0};
    // 32 bytes of module front, the 16-byte header, 9 command bytes and the 9-byte data id.
    ASSERT_EQ(32u + 16 + 9 + id.size(), r.data.size());
    EXPECT_EQ(front, Bytes(r.data.begin(), r.data.begin() + 32));
    EXPECT_EQ(0x43, r.data[33]);
    EXPECT_EQ(1, KDM_OpenSlotsForTest(0));
    uint32_t w[6], n = 24;
    ASSERT_EQ(1, KDM_GetStatus(w, &n));
    EXPECT_EQ(24u, n);
    EXPECT_EQ(0u, w[1]);  // nothing pending
    EXPECT_EQ(1u, w[2]);
}

TEST_F(KdmTest, TheTwoHundredFiftySixthPendingRequestIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    // Stamps run 0–255. The refused request is the last, with stamp 255.
    for (int i = 0; i < 256; ++i) Request(42, {0x81, 1, 0, 0, 0, 3}, 0, static_cast<uint32_t>(i));
    // 255 requests are forwarded. The 256th is answered at once and only to module 1.
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 255 && g_toModule.Count() == 1; }));
    const Sent r = g_toModule[0];
    ASSERT_EQ(32u, r.data.size());
    EXPECT_EQ(0, zep::GetLe16(r.data.data()));   // channel id
    EXPECT_EQ(1u, zep::GetLe32(r.data.data() + 4));  // words 4 and 8 exchanged
    EXPECT_EQ(0x05060708u, zep::GetLe32(r.data.data() + 8));
    EXPECT_EQ(255u, zep::GetLe32(r.data.data() + 12));
    EXPECT_EQ(0x6187u, Code(r));
    EXPECT_NE(std::string::npos, SysLog().find("[KDM] Request Block empty usAPI = 0000  max = 00FF"));
}

TEST_F(KdmTest, SequenceNumbersWrapToOne)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    // The next sequence is 65534, then 65535. It then wraps past 0 to 1 and 2.
    KDM_SetSequenceForTest(0, 65533);
    for (int i = 0; i < 4; ++i) Request(42, {0x81, 1, 0, 0, 0, 3});
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 4; }));
    const uint16_t expected[] = {65534, 65535, 1, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], zep::GetLe16(g_toPc[i].data.data() + 8));
}

TEST_F(KdmTest, AJobCloseFreesEveryOpenSlotOfItsModule)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    Request(17, OpenItems());
    Request(17, OpenItems());
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 2; }));
    Reply(1, 17, 0, DataId(1));
    Reply(2, 17, 0, DataId(2));
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 2; }));
    EXPECT_EQ(2, KDM_OpenSlotsForTest(0));
    // Command 18 frees both slots. The count is checked once the close has been forwarded.
    Request(18, {0x81, 1, 0, 0, 0, 3});
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 3; }));
    EXPECT_EQ(0, KDM_OpenSlotsForTest(0));
}

TEST_F(KdmTest, LinkFailureBeforeTheOpenAnswerClosesTheJob)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    Request(17, OpenItems());
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 1; }));
    ErrRec e;
    ASSERT_EQ(1, KDM_NotifyLinkDown(2, 1, &e));
    ASSERT_TRUE(Eventually([] {
        std::lock_guard<std::mutex> lk(g_mu);
        return g_acked.size() == 1;
    }));
    // A second failure of the same module keeps the open waiting.
    ASSERT_EQ(1, KDM_NotifyLinkDown(2, 1, &e));
    ASSERT_TRUE(Eventually([] {
        std::lock_guard<std::mutex> lk(g_mu);
        return g_acked.size() == 2;
    }));
    Reply(1, 17, 0, DataId(0xA1B2C3D4));
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 2; }));
    // Sequence 2, body 0x18 = 24 (9 command bytes plus 6 + 9 items), command 0x12, and the data id
    // from the late open reply. Nothing is sent to the module.
    const Bytes close = {0x82, 0x41, 0, 0, 0x11, 0x22, 0x33, 0x44, 2, 0, 1, 0, 0x18, 0, 0, 0, 0x12, 0, 0, 0, 0,
                         0x0F, 0,    0, 0, 0x81, 1,    0,    0,    0, 3, 0x98, 4, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(close, g_toPc[1].data);
    EXPECT_EQ(0u, g_toModule.Count());
    EXPECT_EQ(0, KDM_OpenSlotsForTest(0));
    EXPECT_EQ(0, KDM_NotifyLinkDown(2, 9, &e));
    EXPECT_EQ(KDM_E_BAD_MODULE, e.ErrCode);
}

TEST_F(KdmTest, LostLogonAnswersEveryPendingRequest)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    for (int i = 0; i < 3; ++i) Request(42, {0x81, 1, 0, 0, 0, 3}, 0, 100 + i);
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 3; }));
    // A type-20 message on channel 0 stands for the lost log-on. Every pending request is answered
    // 0x6184 with its own stamp, 100–102.
    MsgBlock* m = basetest::PcBlock(1, 0x82, 20, 2);
    ErrRec e;
    ASSERT_EQ(1, KDM_RecvUserServer(4, m, &e));
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0x6184u, Code(g_toModule[i]));
        EXPECT_EQ(100u + i, zep::GetLe32(g_toModule[i].data.data() + 12));
    }
    EXPECT_NE(std::string::npos, SysLog().find("[KDM] LAN Error Logon Now"));
    // A late reply is dropped; a request now gets 0x6186; 20 s later the log-on is asked again.
    Reply(1, 42, 0, {});
    Request(42, {0x81, 1, 0, 0, 0, 3});
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 4; }));
    EXPECT_EQ(0x6186u, Code(g_toModule[3]));
    // 200 ticks of 100 ms are the 20 s. The 201st tick sends the third log-on request.
    Tick(201);
    ASSERT_TRUE(Eventually([] { return g_toKum.Count() == 3; }));
}

TEST_F(KdmTest, UnansweredRequestTimesOut)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    Request(42, {0x81, 1, 0, 0, 0, 3});
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 1 && TIM_ActiveCount() == 1; }));
    // 500 ticks are not enough for the time-out to run out. The 20 ms sleep gives the task time to
    // act wrongly before the check; the 501st tick fires it.
    Tick(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0u, g_toModule.Count());
    Tick(1);
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 1; }));
    EXPECT_EQ(0x6185u, Code(g_toModule[0]));
    Reply(1, 42, 0, {});  // after its time-out: dropped
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1u, g_toModule.Count());
}

TEST_F(KdmTest, NinthOpenJobIsClosedAgainAndRefused)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    for (int i = 0; i < 9; ++i) Request(17, OpenItems());
    ASSERT_TRUE(Eventually([] { return g_toPc.Count() == 9; }));
    // The ninth reply finds all eight slots used. The module gets a 32-byte 0x6187 answer, and the
    // PC gets a close of that job.
    for (uint16_t i = 1; i <= 9; ++i) Reply(i, 17, 0, DataId(i));
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 9 && g_toPc.Count() == 10; }));
    EXPECT_EQ(0x6187u, Code(g_toModule[8]));
    EXPECT_EQ(32u, g_toModule[8].data.size());
    EXPECT_EQ(0x12, g_toPc[9].data[16]);   // a job close
    // Byte 36 is the low byte of the data id: 16 header bytes, 9 command bytes, 6 item bytes, then
    // tag 0x98 and the 4-byte length.
    EXPECT_EQ(9, g_toPc[9].data[36]);      // of the ninth job
    EXPECT_EQ(8, KDM_OpenSlotsForTest(0));
}

TEST_F(KdmTest, ShortRequestsAndUnknownChannelsOfTheWay)
{
    ASSERT_NO_FATAL_FAILURE(LogOn(false));
    // Shorter than a head, and an open shorter than its data type: released.
    MsgBlock* m = nullptr;
    ErrRec e;
    // A 60-byte block with command 17 and an item length of 0.
    ASSERT_EQ(1, CMM_GetMem(0, 1, 1, &m, &e));
    std::memset(m->pst_data, 0, 60);
    m->pst_data[48] = 17;
    m->us_size = 60;
    ASSERT_EQ(1, KDM_RecvRequest(2, m, &e));
    ASSERT_EQ(1, CMM_GetMem(0, 1, 1, &m, &e));
    m->us_size = 20;
    ASSERT_EQ(1, KDM_RecvRequest(2, m, &e));
    // A null block is refused and reports KDM_E_NULL.
    EXPECT_EQ(0, KDM_RecvRequest(2, nullptr, &e));
    EXPECT_EQ(KDM_E_NULL, e.ErrCode);
    // Channel 1 is not logged on.
    Request(42, {0x81, 1, 0, 0, 0, 3}, 1);
    ASSERT_TRUE(Eventually([] { return g_toModule.Count() == 1; }));
    EXPECT_EQ(0x6186u, Code(g_toModule[0]));
    EXPECT_EQ(1, zep::GetLe16(g_toModule[0].data.data()));
    EXPECT_EQ(0u, g_toPc.Count());
    EXPECT_NE(std::string::npos, SysLog().find("[KDM] Request shorter than its head released"));
    CmmPoolState s{};
    CMM_GetPoolState(1, &s);
    // Every block of pool 1, including both short requests, is back in the free list.
    EXPECT_EQ(s.blocks, s.freeCount);
}
