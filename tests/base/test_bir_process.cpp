// Base information, the line table, the file service and maintenance of a
// running ZepBase at 127.0.0.2: a PC program on the listen port, a raw socket
// playing module 1, and a listener playing the lower peer base 127.0.0.1.
#include "PcClient.h"

#include "Bir.h"

#include <fcntl.h>
#include <sys/stat.h>

using basetest::BaseProcess;
using basetest::Data;
using basetest::Command;
using basetest::Decoded;
using basetest::Frame;
using basetest::Header;
using basetest::kMs;
using basetest::Pc;
using basetest::ReadFrame;
using linktest::Bytes;
using linktest::Cat;
using linktest::Client;
using linktest::Words;

namespace {

// Copies the characters only, with no terminator; the path arguments below append '\0' themselves.
Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

// One 0x30 item: host (little-endian word), type, slot codes, attributes.
Bytes BaseItem(uint32_t host, uint8_t type, const Bytes& codes, const Bytes& attrs = {})
{
    // Each inner field is a tag byte, a zero byte and a one-byte length, then the value; the host
    // goes in as four little-endian bytes.
    Bytes v = Cat({0x31, 0, 4}, Words({host}));
    v = Cat(v, {0x32, 0, 1, type, 0x33, 0, static_cast<uint8_t>(codes.size())});
    v = Cat(v, codes);
    v = Cat(v, {0x34, 0, static_cast<uint8_t>(attrs.size())});
    v = Cat(v, attrs);
    // The enclosing 0x30 item takes a two-byte little-endian length instead. With four codes and
    // no attributes the inner fields are 7 + 4 + 7 + 3 = 21 bytes, so the item is {0x30, 0, 21, 0}
    // and those 21, 25 bytes in all.
    return Cat({0x30, 0, static_cast<uint8_t>(v.size()), static_cast<uint8_t>(v.size() >> 8)}, v);
}

constexpr uint32_t kLow = 0x7F000001, kOwn = 0x7F000002, kHigh = 0x7F000003;

class BirProcessTest : public basetest::PcBaseTest {
protected:
    // Set in the constructor so both are in place before a test body calls Start(); the base then
    // listens for PCs on pcPort_.
    BirProcessTest()
    {
        ownAddress_ = "127.0.0.2";
        listenPorts_ = std::to_string(pcPort_);
    }
    // Module 1 on link 0, its registration message answered, announced with width.
    void Module(Client& module, uint32_t width = 1)
    {
        // ASSERT macros in this helper only leave the helper, so callers that must stop wrap it in
        // ASSERT_NO_FATAL_FAILURE, as RefusedRegistrations does with StartWithLine.
        ASSERT_NO_FATAL_FAILURE(RegisterModule(module));
        // The seventh word is the width; BaseLayoutFollowsAnnouncesAndLinks shows it becoming slot
        // one's entry in the layout, 2 after announcing with width 2.
        ASSERT_TRUE(module.Send(Words({8, 0, 2, 1, 15, 1, width, 0xFFFFFFFFu})));
    }
    // Started, module 1 announced, a PC greeted, no ids before the line table
    // it then registers.
    void StartWithLine(Client& module, Pc& pc)
    {
        Start();
        Module(module);
        Open(pc);
        // 0x002E has to come before the line table: GroupInformationFromTheCommands shows 0x0022
        // refused with 0x800061A7 when it comes first.
        EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002E, 1)).result);
        // After this, module 1 has a BIR_LOGIC_ID_COMMAND waiting, which RefusedRegistrations
        // reads before its cases.
        ASSERT_EQ(0u, Ask(pc, Command(0x00000022, 2, Line())).result);
    }
    // The next command module 1 receives (keep-alives and others passed over).
    ComapiHeader Receive(Client& module, uint32_t code, Bytes* data, int ms = kMs)
    {
        // At most 20 frames are read, each with its own wait of ms, so steady other traffic cannot
        // keep the test waiting without end.
        for (int i = 0; i < 20; ++i) {
            uint32_t kind = 0;
            Bytes m = ReadFrame(module, &kind, ms);
            // A frame shorter than the 60-byte header ends the search with an empty header.
            if (m.size() < 60) return {};
            // Only kind 3 frames are decoded; keep-alives and other kinds are passed over.
            if (kind != 3) continue;
            const ComapiHeader h = Decoded(m);
            if (h.commandCode != code) continue;
            *data = Data(m);
            return h;
        }
        return {};
    }
    // The layout's entry of module 1 (-1 without one).
    static int SlotOne(const Bytes& layout) { return layout.size() < 12 ? -1 : layout[11]; }
    Bytes Layout(Pc& pc)
    {
        Bytes whole;
        // Data strips the header, leaving the 15-byte layout the expectations compare against.
        const ComapiHeader h = Ask(pc, Command(0x00000021, 1), &whole);
        EXPECT_EQ(0u, h.result);
        return Data(whole);
    }
    std::string File(const std::filesystem::path& rel) const
    {
        // A missing file leaves the stream failed and the result empty, which the size checks then
        // catch.
        std::ifstream in(p.tree_.Root() / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The line of test 2: bases .1, .2 (this one), .3 of type 2, codes 1 1 1 1.
    Bytes Line(const Bytes& before = {})
    {
        const Bytes four = {1, 1, 1, 1};
        // before goes ahead of the header fields so RegistrationGivesIdsAndKeepsTheLowerPeer can
        // add its 0x11 item; 0x17 carries 3 here, as many as the base items, where the one-base
        // lists carry 1.
        Bytes items = Cat(before, {0x13, 0, 5, 'L', 'I', 'N', 'E', 'A', 0x15, 0, 1, 1, 0x16, 0, 2, 'L', 'B', 0x17, 0, 1, 3});
        items = Cat(items, BaseItem(kLow, 2, four));
        items = Cat(items, BaseItem(kOwn, 2, four));
        return Cat(items, BaseItem(kHigh, 2, four));
    }
};

}  // namespace

TEST_F(BirProcessTest, BaseLayoutFollowsAnnouncesAndLinks)
{
    Start();
    Pc pc;
    Open(pc);
    // Before any module announces, all four codes of the 0x33 field are zero.
    EXPECT_EQ(Bytes({0x30, 1, 0x0B, 0, 0x32, 0, 1, 2, 0x33, 0, 4, 0, 0, 0, 0}), Layout(pc));
    {
        Client module;
        Module(module);
        Bytes got;
        // The announce is handled asynchronously, so the layout is polled; got keeps the last one
        // read.
        zeptest::Eventually([&] { return SlotOne(got = Layout(pc)) == 1; });
        EXPECT_EQ(Bytes({0x30, 1, 0x0B, 0, 0x32, 0, 1, 2, 0x33, 0, 4, 1, 0, 0, 0}), got);
    }
    // Link 0 failed: slot 1 empty until module 1 announces again.
    Bytes got;
    zeptest::Eventually([&] { return SlotOne(got = Layout(pc)) == 0; });
    // The failed link leaves the layout at 15 bytes and clears only slot one.
    ASSERT_EQ(15u, got.size());
    EXPECT_EQ(0, got[11]);
    Client again;
    // Announcing with width 2 puts 2, not 1, in slot one.
    Module(again, 2);
    zeptest::Eventually([&] { return SlotOne(got = Layout(pc)) == 2; });
    EXPECT_EQ(2, got[11]);
    // 0x002D answers first; 0x0030 and 0x2002; an unknown command of the group.
    EXPECT_EQ(0u, Ask(pc, Command(0x0000002D, 2)).result);
    Bytes data;
    // The PC's 0x002D reaches the module with 0x02 in the top byte of the code.
    EXPECT_EQ(0x0200002Du, Receive(again, 0x0200002D, &data).commandCode);
    EXPECT_EQ(0u, Ask(pc, Command(0x00000030, 3)).result);
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x00002002, 4, Words({1, 2}))).result);
    // 0x0099 is not handled in this group and gets 0x800061D2.
    EXPECT_EQ(0x800061D2u, Ask(pc, Command(0x00000099, 5)).result);
}

TEST_F(BirProcessTest, RegistrationGivesIdsAndKeepsTheLowerPeer)
{
    // The lower peer: a listener at 127.0.0.1 on the connect port.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets the fixed address and port be bound again soon after an earlier run.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLow);
    a.sin_port = htons(connectPort_);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
    // The listener exists before Start(), so the base finds its lower peer there.
    ASSERT_EQ(0, listen(listener, 2));
    Start();
    Client module;
    Module(module);
    Pc pc;
    Open(pc, 0x7F000005);  // answers to 127.0.0.1 would go to the peer base
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002E, 1)).result);
    EXPECT_EQ(0u, Ask(pc, Command(0x00000022, 2, Line({0x11, 0, 4, 1, 0, 0, 0x7F}))).result);
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002F, 3)).result);
    Bytes data;
    // After 0x002F, module 1 is sent 0x2022 with request type 130, carrying the stored line.
    const ComapiHeader h = Receive(module, 0x00002022, &data);
    EXPECT_EQ(130, h.requestType);
    // Words 5 and 12 take 8 bytes and "LINEA" brings them to 13, zero-padded to 24; the direction
    // 1 and "LB" end at 27, padded to 41. RefusedRegistrations reads field A at 8 and the
    // direction at 24.
    Bytes expect = Cat(Words({5, 12}), Text("LINEA"));
    expect.resize(24, 0);
    expect = Cat(expect, Bytes({1, 'L', 'B'}));
    expect.resize(41, 0);
    EXPECT_EQ(expect, data);

    // ZepBase connects to the lower peer and keeps the connection.
    pollfd pf{listener, POLLIN, 0};
    // Waits up to kMs for the base to connect to the lower peer.
    ASSERT_EQ(1, poll(&pf, 1, kMs));
    Pc peer;
    peer.Adopt(accept(listener, nullptr, nullptr));
    // Only one connection is expected, so the listener is closed once it is accepted.
    close(listener);
    ASSERT_TRUE(module.Send(Frame(Cat(Header(128, 0x40, 0, 0, 0x00050001, 0, 4, 1), Words({9})))));
    const Bytes m = peer.Message();
    // 64 bytes: the 60-byte header and the single data word 9.
    ASSERT_EQ(64u, m.size());
    const ComapiHeader f = Decoded(m);
    EXPECT_EQ(0x00050001u, f.commandCode);
    // The forward is addressed to the lower peer, its host and the connect port, with this base's
    // address as source.
    EXPECT_EQ(0, f.destination.kind);
    EXPECT_EQ(kLow, f.destination.host);
    EXPECT_EQ(0x08, f.destination.moduleMask);
    EXPECT_EQ(connectPort_, f.destination.connection);
    EXPECT_EQ(kOwn, f.source.host);
    EXPECT_EQ(0u, f.source.connection);
    // The base keeps the connection open for at least 500 ms after the forward.
    EXPECT_FALSE(peer.ClosedByPeer(500));
}

TEST_F(BirProcessTest, RefusedRegistrations)
{
    Client module;
    Pc pc;
    ASSERT_NO_FATAL_FAILURE(StartWithLine(module, pc));
    Bytes data;
    // The logic-id command left by StartWithLine is read here, so the one after the re-announce is
    // the next one.
    ASSERT_EQ(BIR_LOGIC_ID_COMMAND, Receive(module, BIR_LOGIC_ID_COMMAND, &data).commandCode);
    const struct {
        const char* what;
        Bytes items;
        uint32_t result;
    } cases[] = {
        {"direction 3", {0x13, 0, 3, 'N', 'E', 'W', 0x15, 0, 1, 3}, 0x800061F0},
        {"no data", {}, 0x800061D9},
        {"own type 3", Cat({0x15, 0, 1, 1, 0x17, 0, 1, 1}, BaseItem(kOwn, 3, Bytes(6, 1))), 0x800061DE},
        {"17 bases", [] {
             Bytes b;
             // Seventeen base items on consecutive hosts from 0x7F000010, each of type 2 with four
             // codes.
             for (uint32_t i = 0; i < 17; ++i) b = Cat(b, BaseItem(0x7F000010 + i, 2, {1, 1, 1, 1}));
             return b;
         }(), 0x800061EB},
        {"too much data", Bytes(131273, 0x13), 0x800061D4},
    };
    // Request ids 10 to 14, one per case in table order.
    uint32_t id = 10;
    for (const auto& c : cases) EXPECT_EQ(c.result, Ask(pc, Command(0x00000022, id++, c.items)).result) << c.what;
    // Field A was replaced before the direction was refused.
    ASSERT_TRUE(module.Send(Words({8, 0, 2, 1, 15, 1, 1, 0xFFFFFFFFu})));
    ASSERT_EQ(BIR_LOGIC_ID_COMMAND, Receive(module, BIR_LOGIC_ID_COMMAND, &data).commandCode);
    ASSERT_EQ(41u, data.size());
    // Field A holds "NEW" at bytes 8 to 10, a zero follows at 11, and the direction byte at 24
    // keeps the 1 of the first line.
    EXPECT_EQ(Text("NEW"), Bytes(data.begin() + 8, data.begin() + 11));
    EXPECT_EQ(0, data[11]);
    EXPECT_EQ(1, data[24]);
}

TEST_F(BirProcessTest, GroupInformationFromTheCommands)
{
    Start();
    Pc pc;
    Open(pc);
    // One base item for kOwn with attribute 1, and 1 in both 0x15 and 0x17.
    const Bytes own = Cat({0x15, 0, 1, 1, 0x17, 0, 1, 1}, BaseItem(kOwn, 2, {1, 1, 1, 1}, {1}));
    EXPECT_EQ(0x800061A7u, Ask(pc, Command(0x00000022, 1, own)).result) << "group state 0";
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002E, 2)).result);
    EXPECT_EQ(0u, Ask(pc, Command(0x00000022, 3, own)).result);
    // The file is read straight after this answer without polling, so it has been written by then.
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002F, 4)).result);
    const std::string file = File("c/Kelo/System/Data/Host/GrpInfo.cfg");
    // 5520 bytes; the record at 3040 runs to 3556.
    ASSERT_EQ(5520u, file.size());
    EXPECT_EQ(std::string("\xD9\x03\xDA\x03", 4), file.substr(0, 4));
    EXPECT_EQ(std::string(4, '\0'), file.substr(3024, 4));
    Bytes record(516, 0);
    record[0] = 1;
    record[1] = 1;
    record[2] = 1;
    // The entry opens with kOwn as a little-endian word and the type 2, holds the codes 1 1 1 1
    // after 2, 4, 0, 0, and ends with the attribute 1 given to BaseItem.
    const Bytes entry = Cat(Words({kOwn}), {2, 4, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1});
    std::copy(entry.begin(), entry.end(), record.begin() + 4);
    // Apart from the first three bytes and the entry, the 516-byte record is zero.
    EXPECT_EQ(std::string(record.begin(), record.end()), file.substr(3040, 516));

    // Resource 3 on bases 1 and 3 with 4 on base 2.
    const Bytes four = {1, 1, 1, 1};
    Bytes mixed = {0x15, 0, 1, 1, 0x17, 0, 1, 3};
    mixed = Cat(mixed, BaseItem(kOwn, 2, four, {3}));
    mixed = Cat(mixed, BaseItem(kHigh, 2, four, {4}));
    mixed = Cat(mixed, BaseItem(0x7F000004, 2, four, {3}));
    // 0x002E is asked again before the second list.
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000002E, 5)).result);
    // The mixed attributes are refused with 0x800061BB.
    EXPECT_EQ(0x800061BBu, Ask(pc, Command(0x00000022, 6, mixed)).result);
}

TEST_F(BirProcessTest, FileServiceOverTheWire)
{
    Start();
    // c/x is created so x/y can be opened under the tree's c directory.
    std::filesystem::create_directories(p.tree_.Root() / "c" / "x");
    Bytes whole;
    {
        Pc pc;
        Open(pc);
        // Words 7 and 1 come before a terminated path; the answer data is the two words 1 and 0.
        ComapiHeader h = Ask(pc, Command(0x00002004, 1, Cat(Words({7, 1}), Text(std::string("x/y") + '\0'))), &whole);
        EXPECT_EQ(0x80006100u, h.result);
        EXPECT_EQ(Words({1, 0}), Data(whole));
        EXPECT_EQ(0x80006100u, Ask(pc, Command(0x00002008, 2, Cat(Words({7, 1, 3}), Text("abc")))).result);
        // The same write with first word 8 in place of 7 is refused with 0x80000008.
        EXPECT_EQ(0x80000008u, Ask(pc, Command(0x00002008, 3, Cat(Words({8, 1, 3}), Text("abc")))).result);
        // A path climbing out of the tree is refused with 0x80001234 and data 0, 0.
        h = Ask(pc, Command(0x00002004, 4, Cat(Words({7, 0}), Text(std::string("../../etc/passwd") + '\0'))), &whole);
        EXPECT_EQ(0x80001234u, h.result);
        EXPECT_EQ(Words({0, 0}), Data(whole));
        EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000200C, 5, Words({1}))).result);
        // A second 0x200C gets the same answer as the first.
        EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000200C, 6, Words({1}))).result);
    }
    // The PC went away with its file open: the entry stays until 0x200B.
    Pc pc;
    Open(pc);
    ComapiHeader h = Ask(pc, Command(0x00002004, 7, Cat(Words({7, 0}), Text(std::string("x/y") + '\0'))), &whole);
    // While the old entry stays, opening x/y again is refused with 0x80000006.
    EXPECT_EQ(0x80000006u, h.result);
    EXPECT_EQ(0x80006100u, Ask(pc, Command(0x0000200B, 8, Words({7}))).result);
    // "C:/x/y" names the same file as "x/y"; the second answer word is now 3, the three bytes of
    // "abc" written before, where the first open answered 1, 0.
    h = Ask(pc, Command(0x00002004, 9, Cat(Words({7, 0}), Text(std::string("C:/x/y") + '\0'))), &whole);
    EXPECT_EQ(Words({1, 3}), Data(whole));
    // Asks for up to 100 bytes and gets the three the file holds.
    h = Ask(pc, Command(0x00002007, 10, Words({7, 1, 100})), &whole);
    EXPECT_EQ(0x80006100u, h.result);
    EXPECT_EQ(Text("abc"), Data(whole));
    EXPECT_EQ("abc", File("c/x/y"));
}

TEST_F(BirProcessTest, MaintenanceReportAndTraceDump)
{
    Client module;
    Pc pc;
    ASSERT_NO_FATAL_FAILURE(StartWithLine(module, pc));
    Bytes whole;
    // The maintenance report, asked with request id 3.
    ComapiHeader h = Ask(pc, Command(0x10000001, 3), &whole);
    EXPECT_EQ(0u, h.result);
    const Bytes r = Data(whole);
    ASSERT_EQ(1932u, r.size());
    auto word = [&](size_t at) { return zep::GetLe32(r.data() + at); };
    // The report opens with "1.16" zero-padded to 16 bytes, then eleven words at offsets 16 to 56.
    EXPECT_EQ(Cat(Text("1.16"), Bytes(12, 0)), Bytes(r.begin(), r.begin() + 16));
    const uint32_t a[] = {10, 10, 200, 10, 600, 600, 30, 100, 0x300000, 1, 60};
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(a[i], word(16 + 4 * i)) << i;
    const uint32_t b[] = {600, 600, 600, 3, 100, 2000, 90, 1100};
    // Eight more words from offset 712 to 740.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(b[i], word(712 + 4 * i)) << i;
    // Only the sums of these pairs are fixed: 100, 2000 and 1100, the fifth, sixth and eighth
    // words of b.
    EXPECT_EQ(100u, word(780) + word(784));
    EXPECT_EQ(2000u, word(788) + word(792));
    EXPECT_EQ(1100u, word(796) + word(800));
    // A terminated path string starts at offset 100.
    EXPECT_EQ("C:\\Kelo\\System\\Data\\Host\\UserServ.cfg", std::string(reinterpret_cast<const char*>(r.data() + 100)));
    EXPECT_EQ(2u, word(876)) << "the listener and this PC";
    EXPECT_EQ(1u, word(1520));
    EXPECT_EQ(5u, word(1524));

    // An unknown maintenance command is printed and not answered.
    ASSERT_TRUE(pc.SendBytes(Command(0x10000003, 4)));
    const std::string invalid = "MNT:Invalid CommandCode[0x10000003]\r\n";
    // Printing is asynchronous, so the output is polled.
    EXPECT_TRUE(zeptest::Eventually([&] { return p.Output().find(invalid) != std::string::npos; })) << p.Output();
    // A syslog line before the dump: a command too big for base information.
    EXPECT_EQ(0x800061D4u, Ask(pc, Command(0x00000022, 5, Bytes(131273, 0x13))).result);
    // The refusal is in the syslog before the dump is asked for.
    ASSERT_TRUE(SysLogHas("RecvIllCommand Bir.cpp"));
    h = Ask(pc, Command(0x10000002, 6));
    EXPECT_EQ(0u, h.result);
    // Nothing came back for request 4, so the next answer read is the dump's own, id 6.
    EXPECT_EQ(6u, h.requestId) << "no answer for the unknown command";
    // Both logs on again, their files begun afresh.
    EXPECT_EQ(std::string::npos, SysLog().find("RecvIllCommand"));
    ASSERT_EQ(0x80006100u, Ask(pc, Command(0x0000002F, 7)).result);
    std::error_code ec;
    // ec keeps file_size from throwing while the trace file is still missing; polling goes on
    // until it has content.
    EXPECT_TRUE(zeptest::Eventually([&] { return std::filesystem::file_size(p.tree_.Root() / "TRS_LogTrace.txt", ec) > 0; }));
}
