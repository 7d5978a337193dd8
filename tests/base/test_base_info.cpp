// The line table and module ring of COMC and base information (BIR) in one
// process: tables registered and stored directly, module announces through
// BIR_SetModInfo, the logical-id commands and peer-base calls recorded.
#include "BaseFixture.h"

#include "Bir.h"
#include "Comc.h"
#include "ComcLine.h"
#include "link/MachineIo.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One call the base information made through its send hook: the target module, the command and a
// copy of the bytes it passed.
struct Sent {
    uint32_t module, command;
    Bytes data;
};
// Filled by RecordSend in call order and cleared in SetUp; tests index it to check which module
// got which command.
std::vector<Sent> g_sent;
// Hosts handed to the close and connect hooks of kPeers, in call order, so a test can compare them
// with the line it stored.
std::vector<uint32_t> g_closed, g_connected;
// The address the first peer hook reports as this base's own; a test changes it before Store to
// pick which table entry is its own base.
uint32_t g_own = 0;

// Copies length bytes so the record stays valid after the call returns, and always reports
// success.
int RecordSend(uint32_t module, uint32_t command, const uint8_t* data, uint32_t length)
{
    g_sent.push_back({module, command, Bytes(data, data + length)});
    return 1;
}

// The first hook clears the error record and reports g_own, the second records the host it is
// asked to close, the third records the host it is asked to connect; all three return 1.
const ComcLinePeers kPeers{
    [](uint32_t* a, ErrRec* e) {
        ErrClear(e);
        *a = g_own;
        return 1;
    },
    [](uint32_t h, uint32_t, uint32_t, ErrRec*) {
        g_closed.push_back(h);
        return 1;
    },
    [](uint32_t h, ErrRec*) {
        g_connected.push_back(h);
        return 1;
    },
};

// One line-table entry to build: host address, base type and one slot code per slot, so the slot
// count follows from the number of codes.
struct Base {
    uint32_t host;
    uint8_t type;
    Bytes codes;
};

// Starts from an all-zero LINE_TABLE_SIZE buffer, so every field not set here, the own index
// included, stays 0; the count is cut to a byte, so cases that need a count the list can't hold
// write the byte themselves (see "17 bases").
Bytes Table(uint8_t direction, const std::vector<Base>& bases)
{
    Bytes t(LINE_TABLE_SIZE, 0);
    LineTable lt(t.data());
    lt.SetDirection(direction);
    lt.SetCount(static_cast<uint8_t>(bases.size()));
    for (size_t i = 0; i < bases.size(); ++i) {
        BaseEntry e = lt.Entry(static_cast<uint32_t>(i));
        e.SetHost(bases[i].host);
        e.SetType(bases[i].type);
        e.SetSlotCount(static_cast<uint8_t>(bases[i].codes.size()));
        std::copy(bases[i].codes.begin(), bases[i].codes.end(), e.Codes());
    }
    return t;
}

// Three loopback hosts in rising order; SetUp makes kB this base's own host.
constexpr uint32_t kA = 0x7F000001, kB = 0x7F000002, kC = 0x7F000003;

class BaseInfoTest : public BaseTest {
protected:
    // Memory and timers come up before COMC_Root, and UseIoWord then starts base information; the
    // globals are reset and both hooks installed so each test starts with empty records and its
    // own address as kB.
    void SetUp() override
    {
        BaseTest::SetUp();
        ErrRec err;
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        TRS_Init();
        ASSERT_EQ(1, COMC_Root(&err));
        UseIoWord(0x00100000);
        g_sent.clear();
        g_closed.clear();
        g_connected.clear();
        g_own = kB;
        BIR_SetSendForTest(RecordSend);
        COMC_SetLinePeersForTest(&kPeers);
    }
    void TearDown() override
    {
        // The area points into io_ of this fixture, so it is detached, as are both hooks, before
        // the fixture goes away.
        MachineIoUseArea(nullptr, 0);
        BIR_SetSendForTest(nullptr);
        COMC_SetLinePeersForTest(nullptr);
        BaseTest::TearDown();
    }
    // Base information started on a base whose I/O word is word.
    void UseIoWord(uint32_t word)
    {
        // Word 0 is changed in place and the whole five-word area handed over again, so a later
        // call restarts base information on another I/O word.
        io_[0] = word;
        MachineIoUseArea(io_, 5);
        ErrRec err;
        ASSERT_EQ(1, BIR_Init(&err));
    }
    void Announce(std::initializer_list<std::pair<uint16_t, uint16_t>> modules)
    {
        ErrRec err;
        // Each pair is (module, code); the first refused announce stops the test.
        for (auto [m, code] : modules) ASSERT_EQ(1, BIR_SetModInfo(m, code, &err));
    }
    // Stores a table as the control task does (message type 1; 3 for one
    // received from another base).
    void Store(const Bytes& table, uint16_t type = 1)
    {
        MsgBlock* m = nullptr;
        ErrRec err;
        // One block from pool 2 holds the whole table; the block is handed to COMC_StoreLineTable
        // and not released here.
        ASSERT_EQ(1, CMM_GetMem(0, 2, 1, &m, &err));
        std::copy(table.begin(), table.end(), m->Data());
        m->us_size = static_cast<uint16_t>(table.size());
        m->us_msg_type = type;
        COMC_StoreLineTable(m);
    }
    uint32_t Register(Bytes& table)
    {
        ErrRec err;
        // The table is checked and may be rewritten in place, which is why the argument is not
        // const.
        const int ok = COMC_RegisterLineTable(table.data(), &err);
        MsgBlock* m = nullptr;
        while (COMC_TakeQueue(ComcQueueId::Control, &m)) CMM_RelMem(m, &err);
        return ok ? 0 : err.ErrCode;
    }
    // Five words as MachineIoUseArea reads them; word 0 is set again by each UseIoWord.
    uint32_t io_[5] = {0x00100000, 0, 0, 0, 1};
};

}  // namespace

TEST_F(BaseInfoTest, EveryCheckHasItsRowInOrder)
{
    uint32_t n = 0;
    const LineCheckRow* rows = COMC_LineCheckRows(&n);
    // The row count is the last check plus one, and row i must describe check i, so a row table
    // out of step with the enum fails here.
    ASSERT_EQ(static_cast<uint32_t>(LineCheck::Widths) + 1, n);
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(i, static_cast<uint32_t>(rows[i].check)) << i;
    uint32_t items = 0;
    const BirItemRow* r = BIR_ItemRows(&items);
    ASSERT_EQ(11u, items);
    // The item rows carry codes 0x61E5 to 0x61EF, one per row, in order.
    for (uint32_t i = 0; i < items; ++i) EXPECT_EQ(0x61E5 + i, r[i].code) << i;
}

TEST_F(BaseInfoTest, RegistrationChecksAndRewrites)
{
    Announce({{1, 1}});
    const Bytes four = {1, 1, 1, 1};
    const struct {
        const char* what;
        Bytes table;
        uint32_t code;
    } cases[] = {
        {"direction", Table(3, {{kB, 2, four}}), 0x61D9},
        {"no bases", Table(1, {}), 0x61DA},
        {"17 bases", [&] { Bytes t = Table(1, {{kB, 2, four}}); t[1] = 17; return t; }(), 0x61DA},
        {"host 0", Table(1, {{kB, 2, four}, {0, 2, four}}), 0x61DB},
        {"host all ones", Table(1, {{kB, 2, four}, {0xFFFFFFFFu, 2, four}}), 0x61DB},
        {"host twice", Table(1, {{kA, 2, four}, {kB, 2, four}, {kA, 2, four}}), 0x61DC},
        {"own missing", Table(1, {{kA, 2, four}}), 0x61DD},
        {"own type", Table(1, {{kB, 3, {1, 1, 1, 1, 1, 1}}}), 0x61DE},
        {"type 6", Table(1, {{kA, 6, four}, {kB, 2, four}}), 0x61DF},
        {"type 5 given", Table(1, {{kA, 5, {1, 1}}, {kB, 2, four}}), 0x61DF},
        {"slot count", Table(1, {{kB, 2, {1, 1, 1}}}), 0x61E0},
        {"own codes", Table(1, {{kB, 2, {2, 0, 1, 1}}}), 0x61E2},
        {"0 alone", Table(1, {{kA, 2, {1, 0, 1, 1}}, {kB, 2, four}}), 0x61E3},
        {"2 twice", Table(1, {{kA, 2, {2, 2, 0, 0}}, {kB, 2, four}}), 0x61E3},
        {"1 in a half", Table(1, {{kA, 2, {2, 1, 1, 1}}, {kB, 2, four}}), 0x61E3},
        {"type-5 form", Table(1, {{kA, 2, {17, 0, 17, 1}}, {kB, 2, four}}), 0x61E3},
        {"widths", Table(1, {{kA, 2, {1, 1, 1, 2}}, {kB, 2, four}}), 0x61E4},
    };
    // Each case is copied, because Register rewrites its table in place.
    for (auto c : cases) EXPECT_EQ(c.code, Register(c.table)) << c.what;
    ErrRec err;
    // A null table is refused with its own code before any other check.
    EXPECT_EQ(0, COMC_RegisterLineTable(nullptr, &err));
    EXPECT_EQ(0x61D8u, err.ErrCode);

    // Second halves become 255, a type-5 base its two-slot form, own index set.
    Bytes t = Table(1, {{kA, 2, {2, 0, 1, 1}}, {kB, 2, four}, {kC, 2, {17, 0, 17, 0}}});
    // kB is the second entry, kA's code 0 after its 2 becomes 255, and kC's {17, 0, 17, 0} becomes
    // a type-5 entry of two slots {1, 1}.
    ASSERT_EQ(0u, Register(t));
    LineTable lt(t.data());
    EXPECT_EQ(2, lt.Own());
    EXPECT_EQ(Bytes({2, 255, 1, 1, 0, 0, 0, 0}), Bytes(lt.Entry(0).Codes(), lt.Entry(0).Codes() + 8));
    EXPECT_EQ(5, lt.Entry(2).Type());
    EXPECT_EQ(2, lt.Entry(2).SlotCount());
    EXPECT_EQ(Bytes({1, 1, 0, 0, 0, 0, 0, 0}), Bytes(lt.Entry(2).Codes(), lt.Entry(2).Codes() + 8));
}

TEST_F(BaseInfoTest, ControlTaskCheckNumbersAndSyslog)
{
    const Bytes four = {1, 1, 1, 1};
    const struct {
        Bytes table;
        uint32_t number;
    } cases[] = {
        {Table(0, {{kB, 2, four}}), 315},
        {Table(1, {}), 326},
        {Table(1, {{kB, 2, four}, {0, 2, four}}), 340},
        {Table(1, {{kB, 2, four}, {kB, 2, four}}), 354},
        {Table(1, {{kA, 2, four}}), 376},
        {Table(1, {{kB, 7, four}}), 454},
        {Table(1, {{kB, 5, four}}), 466},
        {Table(1, {{kB, 2, {2, 0, 1, 1}}}), 495},
        {Table(1, {{kB, 2, {2, 255, 2, 1}}}), 504},
    };
    uint32_t n = 0;
    const LineCheckRow* rows = COMC_LineCheckRows(&n);
    for (auto c : cases) {
        // Each table is checked in Store mode against own host kB with no error record; the row of
        // the check found gives the number Store writes to the syslog.
        const LineCheck got = COMC_CheckLineTable(c.table.data(), kB, LineCheckMode::Store, nullptr);
        EXPECT_EQ(c.number, rows[static_cast<uint32_t>(got)].storeNumber) << c.number;
    }
    // A type-5 base with two single codes passes, where the same type with four codes yields 466.
    EXPECT_EQ(LineCheck::Ok, COMC_CheckLineTable(Table(1, {{kB, 5, {1, 1}}}).data(), kB, LineCheckMode::Store, nullptr));

    TRS_SwitchFiles(11);
    // The own codes {2, 0, 1, 1} fail with check 495, so the line is not kept: position 0 and kA
    // is no peer.
    Store(Table(1, {{kB, 2, {2, 0, 1, 1}}}));
    EXPECT_NE(std::string::npos, Read("TRS_SysLog.txt").find("COMC_Cnt ParameterCheck ERROR!! ComcLine.cpp 495"));
    EXPECT_EQ(0u, COMC_LinePosition(nullptr));
    int weConnect = 0;
    EXPECT_EQ(0, COMC_IsLinePeer(kA, &weConnect));
}

TEST_F(BaseInfoTest, ModuleRingWithinTheBase)
{
    // host starts at 9 so the 0 read back proves the call wrote it; 0 means the module is on this
    // base.
    uint32_t next = 0, host = 9;
    ErrRec err;
    Announce({{1, 2}, {3, 1}, {4, 1}});
    // Module 1 is a double (code 2) over slots 1 and 2, the 255 marks slot 2 as its second half,
    // and modules 3 and 4 are single; so next of 1 is 3 and back of 3 is 1.
    Store(Table(1, {{kB, 2, {2, 255, 1, 1}}}));
    ASSERT_EQ(1u, COMC_LinePosition(nullptr));
    ASSERT_EQ(1, COMC_GetModuleNoNext(1, &next, &host, &err));
    EXPECT_EQ(3u, next);
    EXPECT_EQ(0u, host);
    ASSERT_EQ(1, COMC_GetModuleNoBack(3, &next, &host, &err));
    EXPECT_EQ(1u, next);
    EXPECT_EQ(0, COMC_GetModuleNoBack(2, &next, &host, &err)) << "a second half";
    // Module 0 and module 9 are outside the four slots, and the failure sets COMC_E_RING.
    EXPECT_EQ(0, COMC_GetModuleNoNext(0, &next, &host, &err));
    EXPECT_EQ(0, COMC_GetModuleNoNext(9, &next, &host, &err));
    EXPECT_EQ(COMC_E_RING, err.ErrCode);

    UseIoWord(0x00100000);
    Announce({{1, 1}, {2, 1}, {3, 2}});
    // Here the double starts at slot 3, so 4 is its second half with no ring place, and back of 3
    // is the single module 2.
    Store(Table(1, {{kB, 2, {1, 1, 2, 255}}}));
    EXPECT_EQ(0, COMC_GetModuleNoBack(4, &next, &host, &err));
    EXPECT_EQ(COMC_E_RING, err.ErrCode);
    ASSERT_EQ(1, COMC_GetModuleNoBack(3, &next, &host, &err));
    EXPECT_EQ(2u, next);
}

TEST_F(BaseInfoTest, ModuleRingAcrossBases)
{
    const Bytes four = {1, 1, 1, 1};
    uint32_t m = 0, host = 0;
    ErrRec err;
    Announce({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    // kB is the middle of three bases, so positions count from 1; next of kB's last module crosses
    // to kC's module 1, and back of its first to kA's module 4.
    Store(Table(1, {{kA, 2, four}, {kB, 2, four}, {kC, 2, {1, 1, 2, 255}}}));
    ASSERT_EQ(2u, COMC_LinePosition(nullptr));
    ASSERT_EQ(1, COMC_GetModuleNoNext(4, &m, &host, &err));
    EXPECT_EQ(1u, m);
    EXPECT_EQ(kC, host);
    ASSERT_EQ(1, COMC_GetModuleNoBack(1, &m, &host, &err));
    EXPECT_EQ(4u, m);
    EXPECT_EQ(kA, host);
    int weConnect = 0;
    // weConnect is 1 for kA, which lies before this base, and 0 for kC after it; this base itself
    // and an unknown host are no line peers.
    EXPECT_EQ(1, COMC_IsLinePeer(kA, &weConnect));
    EXPECT_EQ(1, weConnect);
    EXPECT_EQ(1, COMC_IsLinePeer(kC, &weConnect));
    EXPECT_EQ(0, weConnect);
    EXPECT_EQ(0, COMC_IsLinePeer(kB, &weConnect));
    EXPECT_EQ(0, COMC_IsLinePeer(0x7F000009, &weConnect));

    // The first base has no module before its first; the last none after its last.
    g_own = kA;
    Store(Table(1, {{kA, 2, four}, {kB, 2, four}}));
    EXPECT_EQ(0, COMC_GetModuleNoBack(1, &m, &host, &err));
    EXPECT_EQ(COMC_E_RING, err.ErrCode);
    g_own = kB;
    Store(Table(1, {{kA, 2, four}, {kB, 2, four}}));
    EXPECT_EQ(0, COMC_GetModuleNoNext(4, &m, &host, &err));
    EXPECT_EQ(COMC_E_RING, err.ErrCode);
    // The previous base's last module is the first half of a double.
    g_own = kC;
    Store(Table(1, {{kA, 2, {1, 1, 2, 255}}, {kC, 2, four}}));
    // kA's codes {1, 1, 2, 255} end in a double at slot 3, so the module before kC's first is 3,
    // not 4.
    ASSERT_EQ(1, COMC_GetModuleNoBack(1, &m, &host, &err));
    EXPECT_EQ(3u, m);
    EXPECT_EQ(kA, host);
}

TEST_F(BaseInfoTest, PeerBasesFollowTheLine)
{
    const Bytes four = {1, 1, 1, 1};
    // Own host c is given the highest address of the four.
    const uint32_t a = 0x0A000001, b = 0x0A000002, c = 0x0A000009, d = 0x0A000005;
    g_own = c;
    Store(Table(1, {{a, 2, four}, {b, 2, four}, {c, 2, four}}));
    // Storing the line connects a and b, the two bases listed before c.
    EXPECT_EQ(std::vector<uint32_t>({a, b}), g_connected);
    ErrRec err;
    // Marking a and b connected lets the next Store see which links are already up.
    ASSERT_EQ(1, COMC_BaseConnected(a, 1, 0, &err));
    ASSERT_EQ(1, COMC_BaseConnected(b, 1, 0, &err));
    g_connected.clear();
    // b leaves the line and d joins after c: only b is closed and only d connected, while a, still
    // listed, is left as it is.
    Store(Table(1, {{a, 2, four}, {c, 2, four}, {d, 2, four}}));
    EXPECT_EQ(std::vector<uint32_t>({b}), g_closed);
    EXPECT_EQ(std::vector<uint32_t>({d}), g_connected);
}

TEST_F(BaseInfoTest, LogicalIdsAndTheirCommands)
{
    // Direction 2, two bases of eight single slots, this base first.
    UseIoWord(0x001C0000);
    Announce({{1, 1}, {8, 1}});
    const Bytes eight(8, 1);
    Bytes t = Table(2, {{kB, 4, eight}, {kC, 4, eight}});
    // s_BIR_GenLogicId gets the table without registration, so the own index (1, the first entry)
    // is written directly.
    t[LineTable::kOwn] = 1;
    BirRegistration reg;
    uint32_t detail = 0;
    // Each item is a tag, a two-byte length written high byte first, then its bytes: 0x13 with
    // 'A', 0x15 with direction 2, 0x16 with 'B'.
    const Bytes items = {0x13, 0, 1, 'A', 0x15, 0, 1, 2, 0x16, 0, 1, 'B'};
    ASSERT_EQ(0u, BIR_RegisterItems(items.data(), static_cast<uint32_t>(items.size()), &reg, &detail));
    ErrRec err;
    // With direction 2 the sixteen slots are numbered from the far end: kC's slot 8 gets 1 and
    // kB's slot 1 gets 16, so kB's module 8 gets 16 - 7 = 9.
    ASSERT_EQ(1, s_BIR_GenLogicId(t.data(), 1, &err));
    uint8_t copy[LINE_TABLE_SIZE];
    EXPECT_EQ(16u, BIR_LineCopy(copy, nullptr));
    LineTable lt(copy);
    EXPECT_EQ(1, lt.Entry(1).Id(8));
    EXPECT_EQ(16, lt.Entry(0).Id(1));
    EXPECT_EQ(16u, BIR_Module(1).logicId);
    EXPECT_EQ(9u, BIR_Module(8).logicId);
    // Eight commands, one for each slot of this base, and the first goes to module 1.
    ASSERT_EQ(8u, g_sent.size());
    EXPECT_EQ(1u, g_sent[0].module);
    EXPECT_EQ(BIR_LOGIC_ID_COMMAND, g_sent[0].command);
    // Two 32-bit words of 16, then 'A' padded to offset 24, the direction 2 at 24, 'B' at 25,
    // padded to 41 bytes.
    Bytes expect = {16, 0, 0, 0, 16, 0, 0, 0, 'A'};
    expect.resize(24, 0);
    expect.push_back(2);
    expect.push_back('B');
    expect.resize(41, 0);
    EXPECT_EQ(expect, g_sent[0].data);
    uint32_t ids[8];
    BIR_GetLogicIds(ids);
    EXPECT_EQ(16u, ids[0]);
    EXPECT_EQ(15u, ids[1]);

    // A second half gets no id; an announce of 6 gets its command, another code none.
    g_sent.clear();
    // Codes {2, 0xFF, 1, 0xFF, ...}: each 0xFF slot is a second half and gets id 0, while the
    // numbering 1 to 6 runs on over the other slots.
    Bytes u = Table(1, {{kB, 4, {2, 0xFF, 1, 0xFF, 1, 1, 1, 1}}});
    ASSERT_EQ(1, s_BIR_GenLogicId(u.data(), 1, &err));
    BIR_LineCopy(copy, nullptr);
    EXPECT_EQ(Bytes({1, 0, 2, 0, 3, 4, 5, 6}), Bytes(copy + 4 + 16, copy + 4 + 24));
    EXPECT_EQ(0u, BIR_Module(2).logicId);
    g_sent.clear();
    // Only the announce with code 6 sends a logic-id command; codes 1 and 2 send none.
    Announce({{3, 6}, {4, 1}, {5, 2}});
    ASSERT_EQ(1u, g_sent.size());
    EXPECT_EQ(3u, g_sent[0].module);
}

TEST_F(BaseInfoTest, TableFromAnotherBaseGivesIdsEvenWhenTheGroupIsBusy)
{
    // Group information was never started here: its start answers busy, and
    // the ids are given before that is noticed.
    const Bytes four = {1, 1, 1, 1};
    // Type 3 marks a table received from another base; kB follows kA's four slots, so its modules
    // 1 to 4 get 5 to 8, one command each.
    Store(Table(1, {{kA, 2, four}, {kB, 2, four}}), 3);
    EXPECT_EQ(2u, COMC_LinePosition(nullptr));
    EXPECT_EQ(5u, BIR_Module(1).logicId);
    EXPECT_EQ(8u, BIR_Module(4).logicId);
    ASSERT_EQ(4u, g_sent.size());
    EXPECT_EQ(4u, g_sent[3].module);
    ErrRec err;
    // The direct set fails with 24995, yet module 1 already holds id 1 from the one-base table.
    EXPECT_EQ(0, BIR_SetLogicId(Table(1, {{kB, 2, four}}).data(), 1, &err));
    EXPECT_EQ(24995u, err.ErrCode);
    EXPECT_EQ(1u, BIR_Module(1).logicId);
}

TEST_F(BaseInfoTest, TypeFiveKeepsFirstAndThirdAttributes)
{
    Bytes t = Table(1, {{kB, 5, {1, 1}}});
    uint8_t* attrs = LineTable(t.data()).Entry(0).Attrs();
    attrs[0] = 7;
    attrs[1] = 8;
    attrs[2] = 9;
    attrs[3] = 10;
    ErrRec err;
    ASSERT_EQ(1, s_BIR_GenLogicId(t.data(), 1, &err));
    uint8_t copy[LINE_TABLE_SIZE];
    BIR_LineCopy(copy, nullptr);
    // Of the four attributes {7, 8, 9, 10} the copy keeps the first and third, the third also
    // taking the second place.
    EXPECT_EQ(Bytes({7, 9, 9, 10}), Bytes(copy + 4 + 24, copy + 4 + 28));
}

TEST_F(BaseInfoTest, BaseLayoutReplyAndIoInfo)
{
    Announce({{1, 1}});
    uint8_t r[19];
    // The reply is 15 bytes, written into a 19-byte buffer.
    ASSERT_EQ(15u, BIR_BaseInfoReply(r));
    EXPECT_EQ(Bytes({0x30, 1, 0x0B, 0, 0x32, 0, 1, 2, 0x33, 0, 4, 1, 0, 0, 0}), Bytes(r, r + 15));

    UseIoWord(0x00140000);
    EXPECT_EQ(5u, BIR_BaseType());
    Announce({{1, 6}, {2, 7}});
    ASSERT_EQ(15u, BIR_BaseInfoReply(r));
    // With I/O word 0x00140000 the base is type 5, and the codes 6 and 7 announced show in the
    // reply as 0x11 where the first reply had 1.
    EXPECT_EQ(Bytes({0x30, 1, 0x0B, 0, 0x32, 0, 1, 2, 0x33, 0, 4, 0x11, 0, 0x11, 0}), Bytes(r, r + 15));

    UseIoWord(0x00180000);
    Announce({{1, 2}, {3, 1}, {8, 2}});
    BirIoInfo io;
    ErrRec err;
    ASSERT_EQ(1, BIR_ReadIOInfo(&io, &err));
    EXPECT_EQ(3, io.baseType);
    EXPECT_EQ(3, io.present);
    // Module 1 is a double over slots 1 and 2 (0xFF marks the second half), module 3 single,
    // module 8 code 2 in the last slot with no second half.
    EXPECT_EQ(Bytes({2, 0xFF, 1, 0, 0, 0, 0, 2}), Bytes(io.codes, io.codes + 8));
    ErrRec none;
    io_[0] = 0x00040000;
    MachineIoUseArea(io_, 5);
    // This I/O word makes BIR_Init fail, with or without an error record.
    EXPECT_EQ(0, BIR_Init(&none));
    EXPECT_EQ(0, BIR_Init(nullptr));
}

TEST_F(BaseInfoTest, ItemsAreReadWithinTheData)
{
    // One base item of 21 bytes holding host (0x31), type (0x32), four slot codes (0x33) and an
    // empty 0x34.
    const Bytes base1 = {0x30, 0, 21, 0, 0x31, 0, 4, 1, 0, 0, 0x7F, 0x32, 0, 1, 2, 0x33, 0, 4, 1, 1, 1, 1, 0x34, 0, 0};
    // Address 0x7F000002 in little-endian bytes, port 0xC350 (50000), name "FA", direction 1, then
    // 'B' and 0x17, followed by one base.
    Bytes good = {0x11, 0, 4, 2, 0, 0, 0x7F, 0x12, 0, 2, 0x50, 0xC3, 0x13, 0, 2, 'F', 'A',
                  0x15, 0, 1, 1, 0x16, 0, 1, 'B', 0x17, 0, 1, 1};
    good.insert(good.end(), base1.begin(), base1.end());
    struct Case {
        const char* what;
        Bytes items;
        uint32_t code, detail;
    };
    // Repeats the base item n times; 17 copies is one more than the reader takes, and reg.bases
    // stops at 16.
    auto bases = [&](int n) {
        Bytes b;
        for (int i = 0; i < n; ++i) b.insert(b.end(), base1.begin(), base1.end());
        return b;
    };
    const Case cases[] = {
        {"good", good, 0, 0},
        {"empty", {}, 0, 0},
        {"direction 3", {0x13, 0, 1, 'X', 0x15, 0, 1, 3}, 0x61F0, 0},
        {"tag 0x14", {0x14, 0, 0}, 0x61F1, 0x14},
        {"sub-tag 0x35", {0x30, 0, 3, 0, 0x35, 0, 0}, 0x61F1, 0x35},
        {"0x30 among sub-items", {0x30, 0, 4, 0, 0x30, 0, 0, 0}, 0x61F1, 0x30},
        {"A too long", Bytes({0x13, 0, 16}), 0x61E7, 0},
        {"codes too long", {0x30, 0, 12, 0, 0x33, 0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0x61EE, 0},
        {"address past the data", {0x11, 0, 4, 1, 2}, 0x61E5, 0},
        {"a head cut short", {0x12, 0}, 0x61E6, 0},
        {"base past the data", {0x30, 0, 100, 0, 0x31, 0, 4}, 0x61EB, 0},
        {"sub-item past its base", {0x30, 0, 3, 0, 0x31, 0, 4, 1, 2, 3, 4}, 0x61EC, 0},
        {"a 17th base", bases(17), 0x61EB, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh registration, line info and detail, so none sees the last case's
        // output.
        BirRegistration reg;
        uint8_t info[BIR_LINE_INFO_SIZE] = {};
        uint32_t detail = 0;
        EXPECT_EQ(c.code, BIR_ReadItems(c.items.data(), static_cast<uint32_t>(c.items.size()), &reg, info, &detail))
            << c.what;
        // detail stays 0 except for an unknown tag, where it names that tag.
        EXPECT_EQ(c.detail, detail) << c.what;
        if (std::string(c.what) == "direction 3") {
            // The name 'X' is stored before the bad direction is found.
            EXPECT_EQ('X', info[0]);
        }
        if (std::string(c.what) == "a 17th base") {
            EXPECT_EQ(16u, reg.bases);
        }
    }
    BirRegistration reg;
    uint8_t info[BIR_LINE_INFO_SIZE] = {};
    uint32_t detail = 0;
    ASSERT_EQ(0u, BIR_ReadItems(good.data(), static_cast<uint32_t>(good.size()), &reg, info, &detail));
    EXPECT_EQ(0x7F000002u, reg.userAddress);
    EXPECT_EQ(50000, reg.userPort);
    // info starts zeroed, so the two-byte name reads as a C string; byte 16 holds the direction.
    EXPECT_EQ(std::string("FA"), std::string(reinterpret_cast<char*>(info)));
    EXPECT_EQ(1, info[16]);
    LineTable lt(reg.table);
    EXPECT_EQ(1, lt.Direction());
    EXPECT_EQ(1, lt.Count());
    EXPECT_EQ(0x7F000001u, lt.Entry(0).Host());
    EXPECT_EQ(2, lt.Entry(0).Type());
    EXPECT_EQ(4, lt.Entry(0).SlotCount());
    // No items: the registration finds no direction.
    BirRegistration none;
    // A default registration's table, with no direction, fails registration on its first check.
    Bytes empty(none.table, none.table + LINE_TABLE_SIZE);
    EXPECT_EQ(0x61D9u, Register(empty));
}
