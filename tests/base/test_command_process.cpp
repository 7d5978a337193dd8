// Command routing, the control commands and the connection manager of a
// running ZepBase: PC programs on configured listen ports, raw sockets playing
// module 1 on link 0.
#include "PcClient.h"

#include <sys/socket.h>

#include "link/Comapi.h"
#include "zep/ByteOrder.h"

using basetest::BaseProcess;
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

// Starts the base under test through the PcBaseTest fixture, then drives it over sockets. Pc
// objects connect from chosen loopback addresses to the PC listen port and exchange 60-byte
// headers through Ask. A linktest Client on p.port0_ reads framed messages as module 1 would. Each
// test checks reply headers, result codes and syslog lines for one area: control commands, module
// registration, routing errors, stream faults, keep-alive and slot limits, or the end of the
// process. Every test calls Start before connecting, and each relies on the order of its sends and
// reads.
class CommandProcessTest : public basetest::PcBaseTest {};

}  // namespace

TEST_F(CommandProcessTest, ControlCommandsOfPcPrograms)
{
    Start();
    Pc pc;
    ASSERT_TRUE(pc.ConnectFrom(0x7F000001, pcPort_));
    // The keep-alive request: own address, local port, miss count 0.
    const Bytes ka = pc.Greeting();
    ASSERT_EQ(60u, ka.size());
    // The expected request is built byte by byte. Bytes 0 and 1 are 0x40. The PC's address and
    // port go big-endian at 12 and 16, and the base side's address 0x7F000009 and listen port go
    // at 28 and 32. Every other byte stays zero, the miss count included.
    Bytes expect(60, 0);
    expect[0] = expect[1] = 0x40;
    zep::PutBe32(expect.data() + 12, 0x7F000001);
    zep::PutBe32(expect.data() + 16, pc.port_);
    expect[20] = 0x80;
    zep::PutBe32(expect.data() + 28, 0x7F000009);
    zep::PutBe32(expect.data() + 32, pcPort_);
    EXPECT_EQ(expect, ka);

    // The first 0x02000061 without data succeeds in a type-129 header that swaps the addressing:
    // the PC's host and port become the destination, and the base's kind 0x80 and listen port
    // become the source.
    ComapiHeader h = Ask(pc, Command(0x02000061, 0x21));
    EXPECT_EQ(129, h.requestType);
    EXPECT_EQ(0x02000061u, h.commandCode);
    EXPECT_EQ(0x21u, h.requestId);
    EXPECT_EQ(0u, h.result);
    EXPECT_EQ(0x7F000001u, h.destination.host);
    EXPECT_EQ(pc.port_, h.destination.connection);
    EXPECT_EQ(0x80, h.source.kind);
    EXPECT_EQ(pcPort_, h.source.connection);
    // Repeating 0x02000061 on the same connection, now with one data word, is refused with a
    // nonzero result.
    EXPECT_EQ(0x800061C6u, Ask(pc, Command(0x02000061, 1, Words({7}))).result);

    Bytes whole;
    // Passing whole collects the full message. Its text after the 60-byte header is 194 bytes: it
    // starts with "20\r\n01\t1\r\n" and ends with the 6 bytes "1013\r\n" at offset 188, since 188
    // + 6 = 194.
    h = Ask(pc, Command(0x02000065, 2), &whole);
    EXPECT_EQ(0u, h.result);
    ASSERT_EQ(194u, h.dataLength);
    const std::string text(whole.begin() + 60, whole.end());
    EXPECT_EQ(0u, text.find("20\r\n01\t1\r\n"));
    EXPECT_EQ("1013\r\n", text.substr(188));

    // Four 0x02000062 word lists differ in the first word and the ids. Only {2, 1001, 1002} is
    // accepted, and the three others each get a different error.
    EXPECT_EQ(0x800061CAu, Ask(pc, Command(0x02000062, 3, Words({2, 1001, 1001}))).result);
    EXPECT_EQ(0x800061C9u, Ask(pc, Command(0x02000062, 4, Words({1, 1014}))).result);
    EXPECT_EQ(0x800061CEu, Ask(pc, Command(0x02000062, 5, Words({3, 1001}))).result);
    EXPECT_EQ(0u, Ask(pc, Command(0x02000062, 6, Words({2, 1001, 1002}))).result);
    // The command code 0x03000061 gets its own error result.
    EXPECT_EQ(0x800061C5u, Ask(pc, Command(0x03000061, 7)).result);

    // Three more programs fit; a fifth does not.
    Pc others[4];
    // Others 0 to 2 register with result 0 and others[3] is refused, so together with pc four PC
    // programs are registered at most.
    for (uint32_t i = 0; i < 4; ++i) {
        Open(others[i], 0x7F000002 + i);
        EXPECT_EQ(i < 3 ? 0u : 0x800061D0u, Ask(others[i], Command(0x02000061, 8)).result) << i;
    }
    // Gone and back: no longer registered.
    pc.Close();
    // Waiting for this log line makes sure the base handled the close before the reconnect. The
    // new connection is unregistered, so 0x02000065 is refused on it.
    ASSERT_TRUE(SysLogHas(" [SocketClose] Receive Size 0"));
    Open(pc);
    EXPECT_EQ(0x800061CFu, Ask(pc, Command(0x02000065, 9)).result);
}

TEST_F(CommandProcessTest, RegistrationMessageOfModules)
{
    Start();
    Client module;
    // Connecting on p.port0_ as module 1 makes the base push its registration message unasked: a
    // kind-3 frame of 532 bytes, which is the 60-byte header plus 472 data bytes, addressed by
    // module mask 1.
    ASSERT_TRUE(module.Connect(p.port0_));
    uint32_t kind = 0;
    Bytes m = ReadFrame(module, &kind);
    ASSERT_EQ(532u, m.size());
    EXPECT_EQ(3u, kind);
    ComapiHeader h = Decoded(m);
    EXPECT_EQ(128, h.requestType);
    EXPECT_EQ(0x02000063u, h.commandCode);
    EXPECT_EQ(472u, h.dataLength);
    EXPECT_EQ(1, h.destination.moduleMask);
    const Bytes head = Words({13, 1001, 8, 1, 2, 3, 7, 8, 9, 10, 14, 1002});
    EXPECT_TRUE(std::equal(head.begin(), head.end(), m.begin() + 60));
    // Module 1 has no application for it: its 0x7025 answer ends silently.
    ComapiHeader answer = ComapiResponseTo(h, 0x7025, 0, 0);
    // The answer goes back as a bare 60-byte header with no data, framed like every module
    // message.
    Bytes a(60);
    EncodeComapiHeader(answer, a.data());
    ASSERT_TRUE(module.Send(Frame(a)));

    Pc pc;
    Open(pc);
    ASSERT_EQ(0u, Ask(pc, Command(0x02000061, 1)).result);
    // The PC must be registered (previous line) before its 0x02000063 is accepted. The accepted
    // request makes the base resend the registration message to module 1.
    EXPECT_EQ(0u, Ask(pc, Command(0x02000063, 2, Words({1, 1001, 1, 5}))).result);
    m = ReadFrame(module, &kind);
    ASSERT_EQ(536u, m.size());
    // Traced: the word after 1001 counts the values that follow. In head it is 8 with eight
    // values. Adding 5 raises it to 9 and inserts 5 before 1002. The two extra words take the
    // message from 532 to 536 bytes.
    const Bytes merged = Words({13, 1001, 9, 1, 2, 3, 7, 8, 9, 10, 14, 5, 1002});
    EXPECT_TRUE(std::equal(merged.begin(), merged.end(), m.begin() + 60));
    // A request whose third word is 4 is refused. {1, 1001, 0} is accepted and brings the message
    // back to the original 532 bytes and head.
    EXPECT_EQ(0x800061CEu, Ask(pc, Command(0x02000063, 3, Words({1, 1001, 4, 5}))).result);
    EXPECT_EQ(0u, Ask(pc, Command(0x02000063, 4, Words({1, 1001, 0}))).result);
    m = ReadFrame(module, &kind);
    ASSERT_EQ(532u, m.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), m.begin() + 60));
    // A module asking for it gets it.
    ASSERT_TRUE(module.Send(Frame(Header(130, 0x80, 0, 0, 0x02000063, 0, 0, 1))));
    EXPECT_EQ(532u, ReadFrame(module, &kind).size());
    // No exchange above may have produced a line containing "ReqestType", the spelling the base's
    // type-error line uses (see RoutingErrors).
    EXPECT_EQ(std::string::npos, SysLog().find("ReqestType")) << SysLog();
}

TEST_F(CommandProcessTest, RoutingErrors)
{
    Start();
    Client module;
    ASSERT_TRUE(module.Connect(p.port0_));
    uint32_t kind = 0;
    // The registration message is read first, so later frames read on module are only replies or
    // forwarded commands.
    ASSERT_EQ(532u, ReadFrame(module, &kind).size());
    Pc pc;
    Open(pc);
    // The trailing arguments 0x00, 0x05 change the addressing from the default. That request and
    // the default one each get a distinct error, and only the second is logged as having no
    // application.
    EXPECT_EQ(0x800061C1u, Ask(pc, Command(0x00050001, 1, {}, 0x00, 0x05)).result);
    EXPECT_EQ(0x800061C4u, Ask(pc, Command(0x00050001, 7)).result);
    EXPECT_TRUE(SysLogHas("[COMAPI] No AP Found(CommandCode = 0x00050001, RequestID = 0x00000007)"));
    // Module 1 to a host nobody knows: its command comes back, its
    // asynchronous command goes.
    ASSERT_TRUE(module.Send(Frame(Header(128, 0x80, 0, 0x0A000007, 0x00050001, 3, 0, 1))));
    Bytes m = ReadFrame(module, &kind);
    ASSERT_EQ(60u, m.size());
    EXPECT_EQ(0x61C2u, Decoded(m).result);
    EXPECT_EQ(129, Decoded(m).requestType);
    ASSERT_TRUE(module.Send(Frame(Header(130, 0x80, 0, 0x0A000007, 0x00050001, 0, 0, 1))));
    EXPECT_TRUE(SysLogHas("COMC_Cmd MemoryRelease ReqestType Error\n"));
    // The same command with 0x08 instead of 0x80 in the second position is answered with 0x61C3.
    ASSERT_TRUE(module.Send(Frame(Header(128, 0x08, 0, 0, 0x00050001, 4, 0, 1))));
    m = ReadFrame(module, &kind);
    ASSERT_EQ(60u, m.size());
    EXPECT_EQ(0x61C3u, Decoded(m).result);
    // Short and cut messages of a module go with a line.
    ASSERT_TRUE(module.Send(Frame(Bytes(40, 0x40))));
    Bytes cut = Header(128, 0x80, 0, 0, 0x00050001, 5, 100, 1);
    ASSERT_TRUE(module.Send(Frame(linktest::Cat(cut, Bytes(10, 1)))));
    EXPECT_TRUE(SysLogHas("COMC_Cmd MemoryRelease Length Error\n"));
    // A PC command for module 1 arrives there; its answer goes back.
    ASSERT_TRUE(pc.SendBytes(Command(0x00050001, 8, Words({1}), 0x00, 0x01)));
    m = ReadFrame(module, &kind);
    ASSERT_EQ(64u, m.size());
    ComapiHeader answer = ComapiResponseTo(Decoded(m), 0x7025, 0, 0);
    Bytes a(60);
    EncodeComapiHeader(answer, a.data());
    ASSERT_TRUE(module.Send(Frame(a)));
    Bytes back = pc.Message();
    ASSERT_EQ(60u, back.size());
    EXPECT_EQ(0x80007025u, Decoded(back).result);
    EXPECT_EQ(8u, Decoded(back).requestId);
}

TEST_F(CommandProcessTest, StreamFaultsCloseOnlyTheirConnection)
{
    Start();
    Pc pc;
    Open(pc);
    // The largest message is taken whole (and answered: no application).
    Bytes big = linktest::Cat(Header(128, 0x80, 0, 0, 0x00050001, 1, 1048516), Bytes(1048516, 0x33));
    EXPECT_EQ(0x800061C4u, Ask(pc, big).result);
    ASSERT_TRUE(pc.SendBytes(Header(128, 0x80, 0, 0, 0x00050001, 1, 1048517)));
    EXPECT_TRUE(pc.ClosedByPeer());
    EXPECT_TRUE(SysLogHas(" [SocketClose] Length Over"));
    Open(pc);
    Bytes bad = Header(128, 0x80, 0, 0, 0x00050001, 1, 0);
    // Changing the first byte from 0x40 to 0x41 closes the connection as a wrong communication
    // type.
    bad[0] = 0x41;
    ASSERT_TRUE(pc.SendBytes(bad));
    EXPECT_TRUE(pc.ClosedByPeer());
    EXPECT_TRUE(SysLogHas(" [SocketClose] Comm Type Error"));
    // Gone mid-header, gone mid-data, killed with answers queued.
    Open(pc);
    // 30 bytes are half a header, and 5000 of 9000 declared data bytes leave the data cut. After
    // each close the base must still accept the next Open.
    ASSERT_TRUE(pc.SendBytes(Bytes(30, 0x40)));
    pc.Close();
    Open(pc);
    ASSERT_TRUE(pc.SendBytes(linktest::Cat(Header(128, 0x80, 0, 0, 0x00050001, 1, 9000), Bytes(5000, 1))));
    pc.Close();
    Open(pc);
    // Fifty 0x02000065 requests leave answers pending, and Reset drops the connection while the
    // base still holds them.
    for (uint32_t i = 0; i < 50; ++i) ASSERT_TRUE(pc.SendBytes(Command(0x02000065, i)));
    pc.Reset();
    // A second connection from one address to one port replaces the first.
    Pc first, second;
    Open(first);
    Open(second);
    EXPECT_TRUE(first.ClosedByPeer());
    EXPECT_TRUE(SysLogHas(" [SocketClose] Same Port Connect"));
    // Answers still queued for the reset PC go to the PC now at its address.
    ASSERT_TRUE(second.SendBytes(Command(0x00050001, 2)));
    ComapiHeader answer;
    // Up to 51 messages are read, skipping the answers meant for the reset PC, until the
    // 0x00050001 answer arrives with the no-application error.
    for (int i = 0; i <= 50 && answer.commandCode != 0x00050001u; ++i) {
        const Bytes m = second.Message();
        ASSERT_GE(m.size(), 60u);
        answer = Decoded(m);
    }
    EXPECT_EQ(0x00050001u, answer.commandCode);
    EXPECT_EQ(0x800061C4u, answer.result);
    // The connect port takes connections only from bases of the line.
    Pc base;
    // 0x7F000003 is refused on connectPort_ and closed at once.
    ASSERT_TRUE(base.ConnectFrom(0x7F000003, connectPort_));
    EXPECT_TRUE(base.ClosedByPeer());
    EXPECT_TRUE(SysLogHas(" [SocketClose] Request"));
}

TEST_F(CommandProcessTest, UnansweredKeepAliveAndNoSlotEndTheConnection)
{
    Start("100");  // a period of 300 ms
    Pc silent;
    ASSERT_TRUE(silent.ConnectFrom(0x7F000001, pcPort_));
    // The miss count is read little-endian at offset 44. It is 0 in the first request and 1 in the
    // second, and then the base closes. The log shows 0x12c, which is 300 ms, and the count 1.
    Bytes first = silent.ReadN(60);
    ASSERT_EQ(60u, first.size());
    EXPECT_EQ(0u, zep::GetLe32(first.data() + 44));
    Bytes second = silent.ReadN(60);
    ASSERT_EQ(60u, second.size());
    EXPECT_EQ(1u, zep::GetLe32(second.data() + 44)) << "the miss count";
    EXPECT_TRUE(silent.ClosedByPeer());
    EXPECT_TRUE(SysLogHas(" [SocketClose] Keep Alive Timeout <0000012c:00000001>"));

    // Twenty connections hold every slot; the 21st is never read.
    std::vector<std::unique_ptr<Pc>> held;
    // Twenty connections from 0x7F000010 through 0x7F000023 fill every slot.
    for (uint32_t i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<Pc>());
        ASSERT_TRUE(held.back()->ConnectFrom(0x7F000010 + i, pcPort_)) << i;
    }
    Pc extra;
    ASSERT_TRUE(extra.ConnectFrom(0x7F000040, pcPort_));
    // extra's command stays unread. Even after held.clear frees the slots, the base only sends
    // keep-alive requests to extra and then closes it, so a connection accepted without a slot is
    // never served.
    ASSERT_TRUE(extra.SendBytes(Command(0x00050001, 1)));
    held.clear();  // slots back
    Bytes got = extra.ReadN(60, 2000);
    ASSERT_EQ(60u, got.size());
    EXPECT_EQ(0x40, got[1]) << "keep-alive requests only: nothing was read";
    EXPECT_TRUE(extra.ClosedByPeer());
    Pc after;
    // A connection made after the slots are free is served: its command gets the no-application
    // error within 2000 ms.
    ASSERT_TRUE(after.ConnectFrom(0x7F000041, pcPort_));
    ASSERT_TRUE(after.SendBytes(Command(0x00050001, 2)));
    Bytes m = after.Message(2000);
    ASSERT_EQ(60u, m.size());
    EXPECT_EQ(0x800061C4u, Decoded(m).result);
}

TEST_F(CommandProcessTest, KilledBaseClosesPcConnections)
{
    Start();
    Pc pc;
    Open(pc);
    // SIGKILL ends the base without any cleanup. The operating system closes its sockets, and the
    // PC sees that within 2000 ms.
    kill(win::ProcessId(p.process_), SIGKILL);
    EXPECT_TRUE(pc.ClosedByPeer(2000));
    // Waiting reaps the killed process, and reset leaves the fixture holding no process.
    p.Wait(kMs);
    p.process_.reset();
}
