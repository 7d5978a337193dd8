// The link ports and the listen address of ZepBase.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "InstallTree.h"
#include "link/CommSocket.h"
#include "link/cVzbClientIniAccess.h"

namespace {

// EmptyInstall writes a kelonc.ini whose Install key is empty; NoWindir unsets WINDIR.
enum class Tree { Normal, EmptyInstall, NoWindir };

struct PortCase {
    const char* name;
    Tree tree;
    const char* ini;  // ZepBase.ini text; null: no file
    // Ports expected after the call; result is the expected return and code the expected ErrCode.
    uint16_t port0, port1;
    int result;
    uint32_t code;
};

// On every failure the ports come back as 53000 and 53001, not the 1 and 2 the test puts in. Equal
// ports, a trailing letter and values above 0xFFFF give 0x1005, a missing key or file 0x1004, an
// empty Install 0x1002 and no WINDIR 0x1001; the lowercase case fails on its value, not with
// 0x1004, so names are found regardless of case.
const PortCase kCases[] = {
    {"both valid", Tree::Normal, "[ZEPBASE]\nPortNumber0=53100\nPortNumber1=53101\n", 53100, 53101, 1, 0},
    {"equal", Tree::Normal, "[ZEPBASE]\nPortNumber0=53000\nPortNumber1=53000\n", 53000, 53001, 0, 0x1005},
    {"letter after digits", Tree::Normal, "[ZEPBASE]\nPortNumber0=5300a\nPortNumber1=53101\n", 53000, 53001, 0, 0x1005},
    {"above 0xFFFF", Tree::Normal, "[ZEPBASE]\nPortNumber0=70000\nPortNumber1=53101\n", 53000, 53001, 0, 0x1005},
    {"second above 0xFFFF", Tree::Normal, "[zepbase]\nportnumber0=53100\nPortNumber1=65536\n", 53000, 53001, 0, 0x1005},
    {"largest", Tree::Normal, "[ZEPBASE]\nPortNumber0=65535\nPortNumber1=0\n", 65535, 0, 1, 0},
    {"only PortNumber0", Tree::Normal, "[ZEPBASE]\nPortNumber0=53100\n", 53000, 53001, 0, 0x1004},
    {"no file", Tree::Normal, nullptr, 53000, 53001, 0, 0x1004},
    {"empty Install", Tree::EmptyInstall, "[ZEPBASE]\nPortNumber0=53100\nPortNumber1=53101\n", 53000, 53001, 0, 0x1002},
    {"no WINDIR", Tree::NoWindir, "[ZEPBASE]\nPortNumber0=53100\nPortNumber1=53101\n", 53000, 53001, 0, 0x1001},
};

}  // namespace

TEST(LinkPorts, ValuesOfZepBaseIni)
{
    for (const PortCase& c : kCases) {
        SCOPED_TRACE(c.name);
        testhost::InstallTree tree;
        if (c.ini) tree.Write(tree.ClientIni() / "ZepBase.ini", c.ini);
        if (c.tree == Tree::EmptyInstall)
            tree.Write(tree.Root() / "c" / "Windows" / "kelonc.ini", "[SETUP]\nInstall=\n");
        if (c.tree == Tree::NoWindir) unsetenv("WINDIR");
        uint16_t p0 = 1, p1 = 2;
        ErrRec err;
        EXPECT_EQ(c.result, ReadLinkPorts(&p0, &p1, &err));
        EXPECT_EQ(c.port0, p0);
        EXPECT_EQ(c.port1, p1);
        EXPECT_EQ(c.code, err.ErrCode);
    }
}

// CommStartup reads the ports and listen address only on its first successful call;
// CommResetForTest clears that state before and after, so no other test's ports leak in or out.
TEST(LinkPorts, StartupKeepsThePortsAndTheListenAddress)
{
    testhost::InstallTree tree;
    tree.Write(tree.ClientIni() / "ZepBase.ini",
               "[ZEPBASE]\nPortNumber0=53100\nPortNumber1=53101\nListenAddress=0.0.0.0\n");
    CommResetForTest();
    ErrRec err;
    ASSERT_EQ(1, CommStartup(&err));
    EXPECT_EQ(53100, CommLinkPort(0));
    EXPECT_EQ(53101, CommLinkPort(1));
    EXPECT_EQ(0u, CommListenAddress());

    // Read once: a changed file is not looked at again.
    tree.Write(tree.ClientIni() / "ZepBase.ini", "[ZEPBASE]\nPortNumber0=53200\nPortNumber1=53201\n");
    ASSERT_EQ(1, CommStartup(&err));
    EXPECT_EQ(53100, CommLinkPort(0));
    CommResetForTest();
}

TEST(LinkPorts, ListenAddressDefaultsToLoopback)
{
    const char* kValues[] = {nullptr, "", "localhost", "1.2.3", "127.0.0.1"};
    for (const char* v : kValues) {
        SCOPED_TRACE(v ? v : "(none)");
        testhost::InstallTree tree;
        std::string ini = "[ZEPBASE]\n";
        if (v) ini += std::string("ListenAddress=") + v + "\n";
        tree.Write(tree.ClientIni() / "ZepBase.ini", ini);
        uint32_t a = 0;
        ErrRec err;
        ReadListenAddress(&a, &err);
        EXPECT_EQ(COMM_LOOPBACK, a);
    }
}

// The client folder is a Windows path with a trailing backslash. An empty value counts as missing:
// Read returns 0 with 0x1004 and leaves out untouched, while a missing key with a non-empty
// default gives 1 and the default.
TEST(ClientIni, EmptyValueIsMissing)
{
    testhost::InstallTree tree;
    tree.Write(tree.ClientIni() / "Knccfclt.ini", "[KNCCFCLT]\nUserHostName=\nOther=x\n");
    cVzbClientIniAccess ini;
    ErrRec err;
    ASSERT_EQ(1, ini.Init(&err));
    EXPECT_EQ("C:\\KeloMarvo\\Client\\Ini\\", ini.ClientFolder());
    std::string out = "kept";
    EXPECT_EQ(0, ini.Read("Knccfclt.ini", "KNCCFCLT", "UserHostName", "", out, &err));
    EXPECT_EQ(0x1004u, err.ErrCode);
    EXPECT_EQ("kept", out);
    EXPECT_EQ(1, ini.Read("Knccfclt.ini", "KNCCFCLT", "Other", "", out, &err));
    EXPECT_EQ("x", out);
    EXPECT_EQ(1, ini.Read("Knccfclt.ini", "KNCCFCLT", "Missing", "53344", out, &err));
    EXPECT_EQ("53344", out);
}

// Only plain decimal digits up to the given maximum pass: signs, spaces on either side, a 0x
// prefix, empty text and a twenty-digit number are refused, leading zeros are fine; the value is
// checked only on success.
TEST(LinkPorts, DecimalConversion)
{
    struct {
        const char* text;
        bool ok;
        uint32_t value;
    } const cases[] = {
        {"0", true, 0},       {"65535", true, 65535}, {"65536", false, 0}, {"", false, 0},
        {"-1", false, 0},     {"+1", false, 0},       {" 1", false, 0},    {"12 ", false, 0},
        {"0x10", false, 0},   {"99999999999999999999", false, 0},          {"00053000", true, 53000},
    };
    for (const auto& c : cases) {
        uint32_t v = 7;
        EXPECT_EQ(c.ok, CommParseDecimal(c.text, 0xFFFF, &v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
    }
}
