// Group commands, MOI copies and the monitor console of a running ZepBase: a
// PC program on the listen port, a raw socket playing module 1, a FIFO as the
// console's input.
#include "PcClient.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Monitor.h"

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
using linktest::Client;
using linktest::Words;

namespace {

// Splits the text on whitespace and reads each token as a hex byte, so "40 01 04 00" gives {0x40,
// 0x01, 0x04, 0x00}. Empty text gives empty Bytes. A token that is not hex makes std::stoul throw.
Bytes Hex(const std::string& text)
{
    Bytes b;
    std::istringstream in(text);
    std::string w;
    while (in >> w) b.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    return b;
}

// Shares its base and its start helpers with the other PC tests. It adds only a way to read what
// module 1's socket receives.
class GroupProcessTest : public basetest::PcBaseTest {
protected:
    // The next command module 1 receives: its header, data in *data.
    ComapiHeader Receive(Client& module, Bytes* data, int ms = kMs)
    {
        uint32_t kind = 0;
        Bytes m = ReadFrame(module, &kind, ms);
        // Frames of fewer than 60 bytes fail the test and return a default header with *data left
        // as it was. The other checks take the first 60 bytes as header and the rest as data.
        EXPECT_GE(m.size(), 60u);
        if (m.size() < 60) return {};
        *data = Data(m);
        return Decoded(m);
    }
};

}  // namespace

TEST_F(GroupProcessTest, GroupCommandsOfPcAndModule)
{
    // One base, its first slot (module 1, logical id 1) on resource 1.
    Bytes record(516, 0);
    record[0] = 1;
    record[1] = 1;
    record[2] = 1;
    record[4 + 5] = 1;
    record[4 + 8] = 1;
    record[4 + 16] = 1;
    record[4 + 24] = 1;
    // The record is written before Start so the base finds it. Its 516 bytes come back unchanged
    // at offset 3040 of GrpInfo.cfg below.
    p.tree_.Write(p.tree_.Root() / "GroupRecord.bin", std::string(record.begin(), record.end()));
    Start("2", "group");  // hold 15 s, answers 2 s
    EXPECT_NE(std::string::npos, p.Output().find("group: start 1 set 1 (24832) stop 1")) << p.Output();
    // Reads the whole file in binary. A missing file yields an empty string, which the size
    // assertion then fails on.
    const std::string file = [&] {
        std::ifstream in(p.tree_.Root() / "c" / "Kelo" / "System" / "Data" / "Host" / "GrpInfo.cfg", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    ASSERT_EQ(5520u, file.size());
    EXPECT_EQ(std::string("\xD9\x03\xDA\x03", 4), file.substr(0, 4));
    EXPECT_EQ(std::string(4, '\0'), file.substr(3024, 4));
    EXPECT_EQ(std::string(record.begin(), record.end()), file.substr(3040, 516));

    Client module;
    RegisterModule(module);
    Pc pc;
    Open(pc);
    const Bytes take = Hex("40 01 04 00 41 00 01 01");
    // The first take is answered 0 at once. Module 1 is only told about it afterwards.
    EXPECT_EQ(0u, Ask(pc, Command(0x040000C1, 1, take)).result);
    Bytes data;
    ComapiHeader h = Receive(module, &data);
    EXPECT_EQ(0x040000C1u, h.commandCode);
    EXPECT_EQ(130, h.requestType);
    // Module 1 gets the PC's items with tag 0x41 turned into 0x42 and its value 1 into 0.
    EXPECT_EQ(Hex("40 01 04 00 42 00 01 00"), data);
    // A second take while the first is still held is refused.
    EXPECT_EQ(0x800061A7u, Ask(pc, Command(0x040000C1, 2, take)).result);
    // Held beyond its time: given back to every module.
    h = Receive(module, &data, 30000);
    EXPECT_EQ(0x040000C5u, h.commandCode);
    EXPECT_TRUE(data.empty());

    // A request nobody answers, then one answered with 0.
    EXPECT_EQ(0u, Ask(pc, Command(0x040000C1, 3, take)).result);
    // Drains the command that take 3 sends to module 1. The module never answers it.
    Receive(module, &data);
    // Sent without Ask because the PC's answer comes only after module 1 answers or the 2 s answer
    // time runs out.
    ASSERT_TRUE(pc.SendBytes(Command(0x040000C3, 4, Hex("40 01 08 00 41 00 01 01 43 00 01 09"))));
    h = Receive(module, &data);
    EXPECT_EQ(0x040000C4u, h.commandCode);
    EXPECT_EQ(Hex("40 01 09 00 42 00 01 00 43 00 02 09 01"), data);
    Bytes whole = pc.Message();
    ASSERT_GE(whole.size(), 60u);
    EXPECT_EQ(0x800061BFu, Decoded(whole).result);
    EXPECT_EQ(4u, Decoded(whole).requestId);
    // The PC's answer repeats the request items and appends a 0x44 item. Its length field grows
    // from 0x08 to 0x15 to match.
    EXPECT_EQ(Hex("40 01 15 00 41 00 01 01 43 00 01 09 44 01 09 00 01 AE 61 00 00 00 61 00 00"), Data(whole));
    ASSERT_TRUE(pc.SendBytes(Command(0x040000C3, 5, Hex("40 01 08 00 41 00 01 01 43 00 01 0A"))));
    h = Receive(module, &data);
    ASSERT_EQ(Hex("40 01 09 00 42 00 01 00 43 00 02 0A 02"), data);
    const Bytes answer = Hex("40 01 11 00 43 00 02 0A 02 44 00 09 01 00 00 00 00 00 00 00 00");
    // The answer repeats the 43 00 02 0A 02 item that module 1 was sent for request 5. The PC then
    // gets a bare 60-byte header with result 0.
    ASSERT_TRUE(module.Send(Frame(linktest::Cat(
        Header(130, 0x80, 0, 0, 0x040000C3, 0, static_cast<uint32_t>(answer.size()), 1), answer))));
    whole = pc.Message();
    ASSERT_EQ(60u, whole.size());
    EXPECT_EQ(0u, Decoded(whole).result);
    EXPECT_EQ(5u, Decoded(whole).requestId);

    // Decoding: too much data, a command 0xC2, items of another variant.
    EXPECT_EQ(0x800061A4u, Ask(pc, Command(0x040000C1, 6, Bytes(2469, 0x40))).result);
    // Command 0xC2 gets no answer, only a syslog line, so the bytes are sent without waiting.
    ASSERT_TRUE(pc.SendBytes(Command(0x040000C2, 7, take)));
    EXPECT_TRUE(SysLogHas("Command code invalid. (command code=0x040000c2)"));
    EXPECT_EQ(0x800061B8u, Ask(pc, Command(0x040000C5, 8, Hex("40 01 08 00 41 00 01 01 43 00 01 09"))).result);
    // The over-long request was refused without writing the data-format line to the syslog.
    EXPECT_EQ(std::string::npos, SysLog().find("Receive data format invalid. (main=0x000061a4")) << SysLog();
}

TEST_F(GroupProcessTest, MoiCopiesGoToSubscribers)
{
    Start();
    Client module;
    RegisterModule(module);
    Pc pc;
    Open(pc);
    ASSERT_EQ(0u, Ask(pc, Command(0x02000061, 1)).result);
    // Request id 0x77 comes back on the copy below. Only the message starting "001005", matching
    // the 1005 passed here, is copied; the "001004" one is not.
    ASSERT_EQ(0u, Ask(pc, Command(0x02000062, 0x77, Words({1, 1005}))).result);
    // Wraps text in a module-1 frame with command 0x64 and the text's length.
    auto moi = [](const std::string& text) {
        Bytes data(text.begin(), text.end());
        return Frame(linktest::Cat(Header(130, 0x80, 0, 0, 0x00000064, 0, static_cast<uint32_t>(data.size()), 1), data));
    };
    ASSERT_TRUE(module.Send(moi("")));  // nothing goes anywhere
    ASSERT_TRUE(module.Send(moi("001004" + std::string(54, 'x'))));
    ASSERT_TRUE(module.Send(moi("001005" + std::string(54, 'y'))));
    const Bytes m = pc.Message();
    // 60 header bytes plus the 60 data bytes sent.
    ASSERT_EQ(120u, m.size());
    const ComapiHeader h = Decoded(m);
    EXPECT_EQ(0x64u, h.commandCode);
    EXPECT_EQ(0x77u, h.requestId);
    EXPECT_EQ(0x7F000001u, h.destination.host);
    EXPECT_EQ(0u, h.destination.connection);
    const std::string d(m.begin() + 60, m.end());
    // The 60 data bytes keep their length. Bytes 0–31 are as sent, 32–47 are replaced by a 16-byte
    // stamp, and 48–59 are the remaining 12 'y's.
    EXPECT_EQ("001005" + std::string(26, 'y'), d.substr(0, 32));
    const std::string stamp = d.substr(32, 16);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp is 14 digits starting with the current UTC year, then CRLF.
    EXPECT_EQ(std::to_string(utc.tm_year + 1900), stamp.substr(0, 4)) << stamp;
    EXPECT_EQ("\r\n", stamp.substr(14));
    EXPECT_EQ(std::string::npos, stamp.substr(0, 14).find_first_not_of("0123456789"));
    EXPECT_EQ(std::string(12, 'y'), d.substr(48));
    // Nothing more arrives within 300 ms, so the subscriber got exactly one copy.
    EXPECT_TRUE(pc.Message(300).empty()) << "one copy";
    // Data too short for the stamp go on as they came.
    const std::string shortData = "001005" + std::string(26, 's');
    ASSERT_TRUE(module.Send(moi(shortData)));
    const Bytes s = pc.Message();
    // 60 header bytes plus the 32 data bytes, which are too short to hold the 16-byte stamp at
    // offset 32.
    ASSERT_EQ(92u, s.size());
    EXPECT_EQ(shortData, std::string(s.begin() + 60, s.end()));
}

TEST(ConsoleProcessTest, MonitorOnTheConsole)
{
    BaseProcess p(BaseProcess::kAll);
    const std::string fifo = (p.tree_.Root() / "console.fifo").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // O_RDWR lets open return on the FIFO with no reader yet. Holding this descriptor keeps the
    // console input from reaching end of input until close(w).
    int w = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(w, 0);
    ASSERT_TRUE(p.Start(BASE_CHILD, {"console"}));
    ASSERT_TRUE(BaseProcess::Came(p.start_, kMs)) << p.Output();
    // Polls the child's output until the text appears or Eventually gives up.
    auto has = [&](const std::string& text) {
        return zeptest::Eventually([&] { return p.Output().find(text) != std::string::npos; });
    };
    // Fails the test unless the whole text is written in one call.
    auto type = [&](const std::string& text) {
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(w, text.data(), text.size()));
    };
    ASSERT_TRUE(has("Welcome to Monitor Program. $Revision: 8 $ \r\n\r\nType \"help\" for help.\r\n\r\nMON > "))
        << p.Output();
    type("dsp\n");
    ASSERT_TRUE(has("    8     F0000000  F0000000\r\nMON > ")) << p.Output();
    EXPECT_NE(std::string::npos, p.Output().find("  Device  ErrInfo0  ErrInfo1\r\n    1     F0000000  F0000000\r\n"));
    Client link0, link1;
    // Traffic on both links changes device 1's error words from F0000000 to 00000000 in the next
    // dsp.
    ASSERT_TRUE(linktest::EchoWorks(link0, p.port0_, 0));
    ASSERT_TRUE(linktest::EchoWorks(link1, p.port1_, 1));
    // One 83-character line holding two pwd commands gets two "A:" answers.
    type("pwd" + std::string(77, ' ') + "pwd\n");
    ASSERT_TRUE(has("MON > A:\r\nMON > A:\r\nMON > ")) << p.Output();
    type("dsp\n");
    ASSERT_TRUE(has("    1     00000000  00000000\r\n")) << p.Output();
    // Dumps module 1, port 0. The check waits for the last field so the whole dump is in the
    // output.
    type("dst1 1 0\n");
    ASSERT_TRUE(has("    dwSocketStat        : 0x")) << p.Output();
    const std::string out = p.Output();
    EXPECT_NE(std::string::npos, out.find("=== MODULE1 PORT0 ===\r\nTopolgy = 0x"));
    EXPECT_NE(std::string::npos, out.find("\r\n\r\n                           SendTask      RecvTask\r\n\r\n"
                                          "    idTaskId            :     0x"));
    EXPECT_NE(std::string::npos, out.find("    lRecStatus          : --------\t0x00000001\r\n")) << out;
    type("dst1\n");
    ASSERT_TRUE(has("\tusage :  dst1 [DevId] [PortId]\r\n\r\n\t    Topolgy      ex.)0x00000080 = mod8\r\n"));
    ASSERT_TRUE(has("\t                     0x80000000 = TOPO_BLOCK\r\nMON > "));
    // Commands are case sensitive: DST1 is not found.
    type("DST1\n");
    ASSERT_TRUE(has("MON > \r\n Command not found.\r\nMON > ")) << p.Output();
    // At the end of input the monitor ends; the base goes on.
    close(w);
    ASSERT_TRUE(win::SetEvent(p.exit_));
    EXPECT_EQ(0u, p.Wait(kMs)) << p.Output();
}
