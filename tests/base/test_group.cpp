// Group information and resource arbitration over a GrpbGroup whose replies,
// asynchronous commands, timers and syslog are recorded; the file is written
// with the file layer into a private drive.
#include "BaseFixture.h"

#include <map>

#include "FileIf.h"
#include "Grpb.h"
#include "GrpbGroup.h"
#include "zep/ByteOrder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These tests drive GrpbGroup directly, with FakePorts in place of its outside services. Replies,
// asynchronous commands and syslog lines are recorded in vectors, and timers in a map keyed by id.
// File writes go through GRPB_WriteFile into the drive that File_IF_Init sets up. The GroupTest
// fixture copies each command's data into the group's message buffer before calling OnCommand, and
// tests then inspect ports.replies and ports.asyncs. Timers never run on their own: Fire ends one
// and calls OnTimeout, so each test decides when a window or hold ends.
struct Reply {
    Bytes data;
    uint32_t result, detail;
};
// FakePorts refuses a send when byte 7 of the address block shares a bit with unreachable.
// moduleBit reads that byte, and host reads a big-endian word at offset 8.
struct Async {
    Bytes addresses;
    uint32_t code;
    Bytes data;
    uint8_t moduleBit() const { return addresses[7]; }
    uint32_t host() const { return zep::GetBe32(addresses.data() + 8); }
};
// arg carries the event from bit 16 upwards and a second value in its low byte, as Active and Fire
// take it apart. active is cleared by a cancel or a fire.
struct Timer {
    int32_t ticks;
    uint32_t arg;
    bool active;
};

// Each send or timer override can be made to fail by a flag: failReply with sub code 0x7038, a bit
// set in unreachable with 0x7045, and failTimers with 24919. A failed call records nothing.
class FakePorts : public GrpbPorts {
public:
    int Reply(const ComapiHandle&, const uint8_t* d, uint32_t n, uint32_t r, uint32_t dt, uint32_t* code) override
    {
        if (failReply) {
            *code = 0x7038;
            return 0;
        }
        replies.push_back({Bytes(d, d + n), r, dt});
        return 1;
    }
    int SendAsync(const uint8_t f[32], uint32_t c, const uint8_t* d, uint32_t n, uint32_t* code) override
    {
        if (unreachable & f[7]) {
            *code = 0x7045;
            return 0;
        }
        asyncs.push_back({Bytes(f, f + 32), c, Bytes(d, d + n)});
        return 1;
    }
    int StartTimer(int32_t ticks, uint32_t arg, uint32_t* id, uint32_t* code) override
    {
        if (failTimers) {
            *code = 24919;
            return 0;
        }
        *id = ++lastId;
        timers[*id] = {ticks, arg, true};
        return 1;
    }
    int CancelTimer(uint32_t id) override
    {
        auto t = timers.find(id);
        // Cancelling an unknown or already inactive timer returns 0. The stale-time-out case in
        // TimerAndSendFailures depends on this.
        if (t == timers.end() || !t->second.active) return 0;
        t->second.active = false;
        return 1;
    }
    int WriteFile(const uint8_t* data, uint32_t length, ErrRec* err) override
    {
        return GRPB_WriteFile(GRPB_FILE, data, length, err);
    }
    void SysLog(const char* line) override { lines.emplace_back(line); }

    // The active timer of event (0 when none).
    uint32_t Active(uint8_t event) const
    {
        // Returns the lowest matching id, because std::map iterates in key order.
        for (const auto& [id, t] : timers)
            if (t.active && (t.arg >> 16) == event) return id;
        return 0;
    }
    // Runs a timer out as the timer service would.
    void Fire(GrpbGroup& g, uint32_t id)
    {
        // at() throws for an unknown id, and firing an inactive timer fails the test.
        Timer& t = timers.at(id);
        ASSERT_TRUE(t.active);
        t.active = false;
        g.OnTimeout(static_cast<uint8_t>(t.arg >> 16), static_cast<uint8_t>(t.arg));
    }

    std::vector<::Reply> replies;
    std::vector<Async> asyncs;
    std::map<uint32_t, Timer> timers;
    std::vector<std::string> lines;
    uint32_t lastId = 0;
    uint8_t unreachable = 0;
    bool failTimers = false, failReply = false;
};

// A line table: members of slots {kind, id, resource}.
struct SlotDef {
    uint8_t kind, id, resource;
};
struct MemberDef {
    uint32_t address;
    std::vector<SlotDef> slots;
    uint8_t type = 1;
};
// Layout as written here. Byte 0 is 1, byte 1 holds the member count and byte 2 the own index.
// From offset 4 each member takes 32 bytes: a little-endian address, then type, then slot count,
// then the slots' kinds, ids and resources in columns at 8, 16 and 24. The second member therefore
// starts at 36.
Bytes Record(uint8_t own, const std::vector<MemberDef>& members)
{
    Bytes r(GRPB_RECORD_SIZE, 0);
    r[0] = 1;
    r[1] = static_cast<uint8_t>(members.size());
    r[2] = own;
    for (size_t m = 0; m < members.size(); ++m) {
        uint8_t* b = r.data() + 4 + 32 * m;
        zep::PutLe32(b, members[m].address);
        b[4] = members[m].type;
        b[5] = static_cast<uint8_t>(members[m].slots.size());
        for (size_t p = 0; p < members[m].slots.size(); ++p) {
            b[8 + p] = members[m].slots[p].kind;
            b[16 + p] = members[m].slots[p].id;
            b[24 + p] = members[m].slots[p].resource;
        }
    }
    return r;
}

// Parses whitespace-separated hex words into bytes. An empty text gives no bytes, which the first
// DecodingFailures case uses.
Bytes Hex(const std::string& text)
{
    Bytes b;
    std::istringstream in(text);
    std::string w;
    while (in >> w) b.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    return b;
}

constexpr uint32_t kC1 = 0x040000C1, kC2 = 0x040000C2, kC3 = 0x040000C3, kC4 = 0x040000C4, kC5 = 0x040000C5;
MsgBlock g_command;  // stands for a command that expects an answer
const ComapiHandle kPc{3, &g_command};
// A command passed with kNoAnswer has its refusal sent as an asynchronous kC2 instead of a reply,
// as CommandsOutsideTheActiveGroup shows.
const ComapiHandle kNoAnswer{};

class GroupTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        ASSERT_EQ(1, File_IF_Init(nullptr));
        // Init gives every test a fresh group on a freshly initialised file layer.
        g.Init();
    }
    // Start, set, stop: the group active with record.
    void Activate(const Bytes& record)
    {
        ErrRec err;
        ASSERT_EQ(1, g.Start(&err));
        // SetGroupInfo is accepted only between Start and Stop;
        // OfferedRecordIsWrittenAndTheGroupBecomesActive shows 24999 outside that window. On
        // failure, ErrCode is printed with the assertion.
        ASSERT_EQ(1, g.SetGroupInfo(record.data(), &err)) << err.ErrCode;
        ASSERT_EQ(1, g.Stop(&err));
        ASSERT_EQ(2, g.State());
    }
    // One command with data, answered to kPc unless said.
    void Command(uint32_t code, const Bytes& data, const ComapiHandle& h = kPc)
    {
        // OnCommand receives only the length, so the data must already be in MessageBuffer.
        std::copy(data.begin(), data.end(), g.MessageBuffer());
        g.OnCommand(code, static_cast<uint32_t>(data.size()), h);
    }
    ::Reply LastReply()
    {
        // An empty record fails the check, but an empty Reply is still returned so the test can go
        // on.
        EXPECT_FALSE(ports.replies.empty());
        return ports.replies.empty() ? ::Reply{} : ports.replies.back();
    }
    // Reads the group's file from the test drive as raw bytes.
    std::string File() const { return Read(OnC("Kelo/System/Data/Host/GrpInfo.cfg")); }

    FakePorts ports;
    GrpbGroup g{&ports};
};

// Own base first, its first slot (module 1, logical id 1) on resource 1.
const Bytes kOneModule = Record(1, {{0x0A000001, {{1, 1, 1}}}});

}  // namespace

TEST_F(GroupTest, OfferedRecordIsWrittenAndTheGroupBecomesActive)
{
    ErrRec err;
    // Before Start, SetGroupInfo and Stop both fail with 24999.
    EXPECT_EQ(0, g.SetGroupInfo(kOneModule.data(), &err));
    EXPECT_EQ(24999u, err.ErrCode);
    EXPECT_EQ(0, g.Stop(&err));
    EXPECT_EQ(24999u, err.ErrCode);
    // Start moves the group to state 1 and starts an event-4 timer of 600 ticks. A record then
    // moves it to state 3 and writes the file.
    ASSERT_EQ(1, g.Start(&err));
    EXPECT_EQ(1, g.State());
    EXPECT_EQ(600, ports.timers.at(ports.Active(4)).ticks);
    ASSERT_EQ(1, g.SetGroupInfo(kOneModule.data(), &err));
    EXPECT_EQ(3, g.State());
    const std::string file = File();
    // The file is 5520 bytes long, and the record lies at offset 3040 for 516 bytes, ending at
    // 3556.
    ASSERT_EQ(5520u, file.size());
    EXPECT_EQ(Hex("D9 03 DA 03"), Bytes(file.begin(), file.begin() + 4));
    EXPECT_EQ(std::string(4, '\0'), file.substr(3024, 4));
    EXPECT_EQ(std::string(kOneModule.begin(), kOneModule.end()), file.substr(3040, 516));
    EXPECT_EQ(1, file[7]) << "offer flag: differed";
    // SetGroupInfo restarted the window: a second timer, id 2, is now the only active event-4
    // timer.
    EXPECT_EQ(1, ports.timers.size() == 2 && ports.Active(4) == 2);
    // Stop cancels the window timer and returns the group to state 2, after which SetGroupInfo is
    // refused again.
    ASSERT_EQ(1, g.Stop(&err));
    EXPECT_EQ(2, g.State());
    EXPECT_EQ(0u, ports.Active(4));
    EXPECT_EQ(0, g.SetGroupInfo(kOneModule.data(), &err));
    EXPECT_EQ(24999u, err.ErrCode);

    // A record that differs only in addresses: table kept, addresses taken.
    ASSERT_EQ(1, g.Start(&err));
    EXPECT_EQ(3, g.State());
    // moved has a new address and resource 0. The area keeps resource 1 but takes the new address,
    // and the offer flag reads 2.
    const Bytes moved = Record(1, {{0x0A000063, {{1, 1, 0}}}});
    ASSERT_EQ(1, g.SetGroupInfo(moved.data(), &err));
    EXPECT_EQ(2, File()[7]) << "offer flag: the same";
    EXPECT_EQ(0x0A000063u, zep::GetLe32(g.Area() + grpb::kMember));
    EXPECT_EQ(1, g.Area()[grpb::kMember + grpb::kMemSlot + grpb::kSlotResource]);
    // The window ends unanswered: active again.
    ports.Fire(g, ports.Active(4));
    EXPECT_EQ(2, g.State());
}

TEST_F(GroupTest, TableRules)
{
    ErrRec err;
    // Resource 3 on members 0 and 2 with 4 between them.
    const Bytes split =
        Record(1, {{1, {{1, 1, 3}}}, {2, {{1, 2, 4}}}, {3, {{1, 3, 3}}}});
    ASSERT_EQ(1, g.Start(&err));
    // Refused records leave state 1 as it was: a split resource gives 25019, and resource 33 gives
    // 25017.
    EXPECT_EQ(0, g.SetGroupInfo(split.data(), &err));
    EXPECT_EQ(25019u, err.ErrCode);
    EXPECT_EQ(1, g.State()) << "nothing changed";
    const Bytes tooHigh = Record(1, {{1, {{1, 1, 33}}}});
    EXPECT_EQ(0, g.SetGroupInfo(tooHigh.data(), &err));
    EXPECT_EQ(25017u, err.ErrCode);
    // No resource anywhere: every module on resource 1; a kind 2 takes two slots.
    const Bytes none = Record(2, {{1, {{1, 5, 0}, {2, 6, 0}, {1, 99, 0}, {1, 7, 0}}}, {2, {{0, 0, 0}, {1, 8, 0}}}});
    ASSERT_EQ(1, g.SetGroupInfo(none.data(), &err));
    const uint8_t* a = g.Area();
    EXPECT_EQ(1, a[grpb::kOwnIndex]);
    EXPECT_EQ(3, a[grpb::kMember + grpb::kMemSlots]);
    EXPECT_EQ(1, a[grpb::kMember + grpb::kMemberSize + grpb::kMemSlots]);
    const uint8_t ids[] = {5, 6, 7};
    const uint8_t bits[] = {1, 2, 8};
    for (int k = 0; k < 3; ++k) {
        const uint8_t* s = a + grpb::kMember + grpb::kMemSlot + grpb::kSlotSize * k;
        EXPECT_EQ(ids[k], s[grpb::kSlotId]);
        EXPECT_EQ(bits[k], s[grpb::kSlotBit]);
        EXPECT_EQ(1, s[grpb::kSlotResource]);
    }
    const uint8_t* r1 = a + grpb::kResource + grpb::kResourceSize;
    EXPECT_EQ(0, r1[grpb::kResState]);
    EXPECT_EQ(4, r1[grpb::kResCount]);
    // Stop without any member in the window: no group.
    g.Init();
    const Bytes empty = Record(0, {});
    ASSERT_EQ(1, g.Start(&err));
    ASSERT_EQ(1, g.SetGroupInfo(empty.data(), &err));
    EXPECT_EQ(1, g.State()) << "the same as the empty record in use";
    EXPECT_EQ(0, g.Stop(&err));
    EXPECT_EQ(25000u, err.ErrCode);
    EXPECT_EQ(0, g.State());
}

TEST_F(GroupTest, CommandsOutsideTheActiveGroup)
{
    // Without Start the group is inactive: a kC1 from kPc is answered with result 24999, detail
    // 24832 and no data.
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(24999u, LastReply().result);
    EXPECT_EQ(24832u, LastReply().detail);
    EXPECT_TRUE(LastReply().data.empty());
    // A module asks by logical id: refused with an asynchronous 0xC2.
    Command(kC1, Hex("40 01 05 00 42 00 02 07 03"), kNoAnswer);
    ASSERT_EQ(1u, ports.asyncs.size());
    EXPECT_EQ(kC2, ports.asyncs[0].code);
    EXPECT_EQ(4, ports.asyncs[0].moduleBit());
    EXPECT_EQ(Hex("40 01 0D 00 44 01 09 00 00 A8 61 00 00 00 61 00 00"), ports.asyncs[0].data);
    // A busy start while a resource of the own member is held.
    Activate(kOneModule);
    // A kC1 from kPc takes resource 1 for the own member, and while it is held a new Start fails
    // with 24998.
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    ErrRec err;
    EXPECT_EQ(0, g.Start(&err));
    EXPECT_EQ(24998u, err.ErrCode);
}

TEST_F(GroupTest, DecodingFailures)
{
    Activate(kOneModule);
    struct {
        const char* data;
        uint32_t code;
    } const cases[] = {
        {"", 25016},
        {"40 02 04 00 41 00 01 01", 25010},                   // bad length form
        {"40 01 00 00", 25010},                               // zero length
        {"40 01 09 00 41 00 01 01", 25010},                   // past the end
        {"40 01 04 00 41 00 01 01 00", 25008},                // a byte left over
        {"40 01 04 00 41 00 00 01", 25011},                   // zero inner length
        {"40 01 04 00 41 00 02 01 01", 25009},                // inner item past the container
        {"40 01 04 00 41 00 02 01", 25011},                   // inner item past the data
        {"40 01 05 00 41 00 01 01 99", 25009},                // another tag ends it early
        {"40 01 05 00 41 00 02 01 01", 25012},
        {"40 01 04 00 41 00 01 00", 25020},
        {"40 01 04 00 41 00 01 21", 25020},
        {"40 01 06 00 42 00 03 01 01 01", 25013},
        {"40 01 05 00 42 00 02 01 09", 25022},
        {"40 01 05 00 42 00 02 01 00", 25022},
        {"40 01 06 00 43 00 03 01 01 01", 25014},
        {"40 01 0B 00 44 00 08 00 00 00 00 00 00 00 00", 25015},
        {"40 01 08 00 41 00 01 01 42 00 01 01", 25016},      // no variant
        {"40 01 08 00 41 00 01 01 43 00 01 09", 25016},      // variant 3 on 0xC5
        {"40 01 04 00 42 00 01 09", 25018},                  // no slot with the id
    };
    // Each malformed kC5 gets exactly one reply with its code and no data. Clearing first makes
    // replies[0] belong to the current case.
    for (const auto& c : cases) {
        ports.replies.clear();
        Command(kC5, Hex(c.data));
        ASSERT_EQ(1u, ports.replies.size()) << c.data;
        EXPECT_EQ(c.code, ports.replies[0].result) << c.data;
        EXPECT_TRUE(ports.replies[0].data.empty());
    }
    // The first log line comes from the first case: main 0x61b8 is 25016, the code of the empty
    // message.
    EXPECT_EQ("Receive data format invalid. (main=0x000061b8, sub=0x00000000)", ports.lines.front());
    // Unknown items inside a container are skipped; other top-level items too.
    ports.replies.clear();
    Command(kC1, Hex("07 00 01 55 40 01 08 00 4F 00 01 00 41 00 01 01"));
    EXPECT_EQ(0u, LastReply().result);
    // A command 0xC2 is only reported.
    ports.lines.clear();
    ports.replies.clear();
    // A kC2 arriving as a command is only logged with its code and gets no reply.
    Command(kC2, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(std::vector<std::string>{"Command code invalid. (command code=0x040000c2)"}, ports.lines);
    EXPECT_TRUE(ports.replies.empty());
    // A module asking with logical id 0: refused with 0xC2.
    ports.asyncs.clear();
    Command(kC1, Hex("40 01 05 00 42 00 02 00 02"), kNoAnswer);
    ASSERT_EQ(1u, ports.asyncs.size());
    EXPECT_EQ(kC2, ports.asyncs[0].code);
    EXPECT_EQ(2, ports.asyncs[0].moduleBit());
    // Too much data.
    ports.lines.clear();
    // OnOversize answers 24996 and logs the size 2469 as 0x000009a5.
    g.OnOversize(kC1, 2469, kPc);
    EXPECT_EQ(24996u, LastReply().result);
    EXPECT_EQ("Too big data received. (command code=0x040000c1, size=0x000009a5)", ports.lines.at(0));
}

TEST_F(GroupTest, TakeHoldAndGiveBack)
{
    Activate(kOneModule);
    // A kC1 from the own side is answered with 0 and announced to module bit 1 on host 0, with
    // 0x80 at byte 16. Resource 1 goes to state 1 under an event-7 hold timer of 300 ticks.
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(0u, LastReply().result);
    ASSERT_EQ(1u, ports.asyncs.size());
    EXPECT_EQ(kC1, ports.asyncs[0].code);
    EXPECT_EQ(1, ports.asyncs[0].moduleBit());
    EXPECT_EQ(0u, ports.asyncs[0].host());
    EXPECT_EQ(0x80, ports.asyncs[0].addresses[16]);
    EXPECT_EQ(Hex("40 01 04 00 42 00 01 00"), ports.asyncs[0].data);
    EXPECT_EQ(1, g.ResourceState(1));
    EXPECT_EQ(300, ports.timers.at(ports.Active(7)).ticks);
    // A second kC1 while the resource is held is refused with 24999.
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(24999u, LastReply().result);
    // When the hold timer runs out, the group sends a kC5 with no data and frees the resource.
    ports.Fire(g, ports.Active(7));
    ASSERT_EQ(2u, ports.asyncs.size());
    EXPECT_EQ(kC5, ports.asyncs[1].code);
    EXPECT_TRUE(ports.asyncs[1].data.empty());
    EXPECT_EQ(0, g.ResourceState(1));
    // Given back by its holder.
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    ports.replies.clear();
    Command(kC5, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(0u, LastReply().result);
    EXPECT_EQ(kC5, ports.asyncs.back().code);
    EXPECT_EQ(0, g.ResourceState(1));
    EXPECT_EQ(0u, ports.Active(7));
    Command(kC5, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(24999u, LastReply().result);
}

TEST_F(GroupTest, RequestsAndAnswers)
{
    Activate(kOneModule);
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    ports.replies.clear();
    // A kC3 on the held resource is not answered at once. It sends kC4 to the modules, moves
    // resource 1 to state 2 and starts an event-11 timer of 40 ticks.
    Command(kC3, Hex("40 01 08 00 41 00 01 01 43 00 01 09"));
    EXPECT_TRUE(ports.replies.empty()) << "answered when the modules have";
    EXPECT_EQ(kC4, ports.asyncs.back().code);
    EXPECT_EQ(Hex("40 01 09 00 42 00 01 00 43 00 02 09 01"), ports.asyncs.back().data);
    EXPECT_EQ(2, g.ResourceState(1));
    EXPECT_EQ(40, ports.timers.at(ports.Active(11)).ticks);
    // Unanswered for 4 s: the list with 25006 for the module.
    ports.Fire(g, ports.Active(11));
    EXPECT_EQ(25023u, LastReply().result);
    EXPECT_EQ(0u, LastReply().detail);
    EXPECT_EQ(Hex("40 01 15 00 41 00 01 01 43 00 01 09 44 01 09 00 01 AE 61 00 00 00 61 00 00"),
              LastReply().data);
    // After the time-out the state falls back to 1, so the holder keeps the resource.
    EXPECT_EQ(1, g.ResourceState(1)) << "held again";
    // Answered: an old generation is ignored; word 1 = 0 gives no data, no error.
    ports.replies.clear();
    Command(kC3, Hex("40 01 08 00 41 00 01 01 43 00 01 0A"));
    EXPECT_EQ(2, g.ResourceGeneration(1));
    // The two kC4 differ only in the byte after 0A, 01 against 02. Only the second matches
    // generation 2 and completes the request with a reply.
    Command(kC4, Hex("40 01 11 00 43 00 02 0A 01 44 00 09 01 00 00 00 00 00 00 00 00"), kNoAnswer);
    EXPECT_TRUE(ports.replies.empty());
    Command(kC4, Hex("40 01 11 00 43 00 02 0A 02 44 00 09 01 00 00 00 00 00 00 00 00"), kNoAnswer);
    ASSERT_EQ(1u, ports.replies.size());
    EXPECT_EQ(0u, LastReply().result);
    EXPECT_TRUE(LastReply().data.empty());
    EXPECT_EQ(1, g.ResourceState(1));
    // An answer with an error is listed.
    Command(kC3, Hex("40 01 08 00 41 00 01 01 43 00 01 0B"));
    Command(kC3, Hex("40 01 11 00 43 00 02 0B 03 44 00 09 01 05 00 00 00 06 00 00 00"), kNoAnswer);
    EXPECT_EQ(25023u, LastReply().result);
    EXPECT_EQ(Hex("40 01 15 00 41 00 01 01 43 00 01 0B 44 01 09 00 01 05 00 00 00 06 00 00 00"),
              LastReply().data);
    // The generation after 255 is 1.
    g.SetResourceGeneration(1, 255);
    Command(kC3, Hex("40 01 08 00 41 00 01 01 43 00 01 0C"));
    EXPECT_EQ(1, g.ResourceGeneration(1));
    EXPECT_EQ(Hex("40 01 09 00 42 00 01 00 43 00 02 0C 01"), ports.asyncs.back().data);
    // A give-back while collecting: refused from the own module side.
    Command(kC5, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(24999u, LastReply().result);
}

TEST_F(GroupTest, RemoteHolderAndForwarding)
{
    // Member 0 (this base) is master of resource 1 for itself and member 1.
    const Bytes two = Record(1, {{0x0A000001, {{1, 1, 1}}}, {0x0A000002, {{1, 2, 1}, {1, 3, 2}}}});
    Activate(two);
    // Module id 2 (member 1, its slot 1) takes resource 1, asks, and gives it back while collecting.
    Command(kC1, Hex("40 01 05 00 42 00 02 02 01"), kNoAnswer);
    ASSERT_EQ(2u, ports.asyncs.size());
    EXPECT_EQ(0u, ports.asyncs[0].host());
    EXPECT_EQ(0x0A000002u, ports.asyncs[1].host());
    EXPECT_EQ(Hex("40 01 04 00 42 00 01 02"), ports.asyncs[1].data);
    Command(kC4, Hex("40 01 08 00 42 00 01 02 43 00 01 05"), kNoAnswer);
    EXPECT_EQ(4u, ports.asyncs.size());
    Command(kC5, Hex("40 01 04 00 42 00 01 02"), kNoAnswer);
    // A give-back during collecting is held back: state 3 lasts until both kC3 answers have
    // arrived.
    EXPECT_EQ(3, g.ResourceState(1));
    Command(kC3, Hex("40 01 11 00 43 00 02 05 01 44 00 09 01 00 00 00 00 00 00 00 00"), kNoAnswer);
    Command(kC3, Hex("40 01 11 00 43 00 02 05 01 44 00 09 02 07 00 00 00 00 00 00 00"), kNoAnswer);
    // The holder gets the list (0xC3), then everyone the give-back (0xC5).
    ASSERT_EQ(7u, ports.asyncs.size());
    EXPECT_EQ(kC3, ports.asyncs[4].code);
    EXPECT_EQ(0x0A000002u, ports.asyncs[4].host());
    EXPECT_EQ(Hex("40 01 11 00 43 00 01 05 44 01 09 00 02 07 00 00 00 00 00 00 00"), ports.asyncs[4].data);
    EXPECT_EQ(kC5, ports.asyncs[5].code);
    EXPECT_EQ(0, g.ResourceState(1));
    // Resource 2 is arbitrated by member 1: requests by id go there, the own
    // module side is refused.
    Command(kC1, Hex("40 01 04 00 42 00 01 03"), kNoAnswer);
    EXPECT_EQ(kC1, ports.asyncs.back().code);
    EXPECT_EQ(0x80, ports.asyncs.back().addresses[0]);
    EXPECT_EQ(0x0A000002u, ports.asyncs.back().host());
    EXPECT_EQ(Hex("40 01 04 00 42 00 01 03"), ports.asyncs.back().data);
    // The own side asking for resource 2, which member 1 arbitrates, gets 25002.
    Command(kC1, Hex("40 01 04 00 41 00 01 02"));
    EXPECT_EQ(25002u, LastReply().result);
}

TEST_F(GroupTest, TimerAndSendFailures)
{
    Activate(kOneModule);
    // A failed timer start refuses the take with 25003 and leaves the resource free.
    ports.failTimers = true;
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    EXPECT_EQ(25003u, LastReply().result);
    EXPECT_EQ(0, g.ResourceState(1));
    ports.failTimers = false;
    ports.unreachable = 1;
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    // Module bit 1 being unreachable refuses the take with 25004 and detail 1. Point 27 is logged
    // with main 0x61ac, which is 25004, and sub 0x7045, and the hold timer is cancelled.
    EXPECT_EQ(25004u, LastReply().result);
    EXPECT_EQ(1u, LastReply().detail);
    EXPECT_EQ(0, g.ResourceState(1));
    EXPECT_EQ("COMAPIB_SendAsyncCommand failed. (point=27, main=0x000061ac, sub=0x00007045)", ports.lines.back());
    EXPECT_EQ(0u, ports.Active(7));
    // A group time-out whose cancel came too late is ignored once.
    ports.unreachable = 0;
    ErrRec err;
    ASSERT_EQ(1, g.Start(&err));
    const uint32_t first = ports.Active(4);
    ports.timers.at(first).active = false;  // ran out, its time-out still queued
    ASSERT_EQ(1, g.Stop(&err));
    EXPECT_EQ(2, g.State());
    ASSERT_EQ(1, g.Start(&err));
    // The stale event-4 time-out is dropped and state stays 3. Only firing the live timer ends the
    // window.
    g.OnTimeout(4, 0);  // the stale one
    EXPECT_EQ(3, g.State());
    ports.Fire(g, ports.Active(4));
    EXPECT_EQ(2, g.State());
    // A reply that cannot be sent.
    ports.failReply = true;
    Command(kC1, Hex("40 01 04 00 41 00 01 01"));
    // A failed reply is logged at point 15 with main 0x61ad, which is 25005, and FakePorts' sub
    // code 0x7038.
    EXPECT_EQ("COMAPIB_SendData failed. (point=15, main=0x000061ad, sub=0x00007038)", ports.lines.back());
}

TEST(GroupTexts, EveryPointHasItsText)
{
    char line[160];
    const struct {
        uint32_t point;
        const char* text;
    } cases[] = {
        {4, "Memory free failed. (main=0x00000001, sub=0x00000002)"},
        {7, "TIM_StartTimer failed. (point=7, main=0x00000001, sub=0x00000002)"},
        {10, "COMAPIB_ReadData failed. (main=0x00000001, sub=0x00000002)"},
        {23, "COMAPIB_SendData failed. (point=23, main=0x00000001, sub=0x00000002)"},
        {34, "COMAPIB_SendAsyncCommand failed. (point=34, main=0x00000001, sub=0x00000002)"},
        {35, "Something bad. (point=35, main=0x00000001, sub=0x00000002)"},
        {0, "Something bad. (point=0, main=0x00000001, sub=0x00000002)"},
    };
    // Known points name the failing call, and only some of them add the point number. Points 35
    // and 0 fall back to the generic text with the point.
    for (const auto& c : cases) {
        GrpbGroup::PointText(c.point, 1, 2, line, sizeof line);
        EXPECT_STREQ(c.text, line);
    }
}
