// The user server's address from Knccfclt.ini.
#include <gtest/gtest.h>

#include "InstallTree.h"
#include "UserServerAddress.h"

TEST(UserServerAddress, ValuesOfKnccfclt)
{
    // Each case writes its own Knccfclt.ini into a fresh install tree; on failure the address and
    // port keep the caller's 5 and 6, on success both are written, with port 53344 when
    // UserPortNumber is absent.
    struct {
        const char* ini;
        int result;
        uint32_t code;
        uint32_t address;
        uint16_t port;
    } const cases[] = {
        {"[KNCCFCLT]\nUserHostName=\n", 0, 0x1004, 5, 6},
        {"[KNCCFCLT]\n", 0, 0x1004, 5, 6},
        {"[KNCCFCLT]\nUserHostName=localhost\n", 1, 0, 0x7F000001u, 53344},
        {"[KNCCFCLT]\nUserHostName=127.0.0.2\nUserPortNumber=1\n", 1, 0, 0x7F000002u, 1},
        {"[KNCCFCLT]\nUserHostName=localhost\nUserPortNumber=65535\n", 1, 0, 0x7F000001u, 65535},
        {"[KNCCFCLT]\nUserHostName=localhost\nUserPortNumber=65536\n", 0, 0x2001, 5, 6},
        {"[KNCCFCLT]\nUserHostName=localhost\nUserPortNumber=80x\n", 0, 0x2001, 5, 6},
        {"[KNCCFCLT]\nUserHostName=localhost\nUserPortNumber=\n", 0, 0x2001, 5, 6},
        {"[KNCCFCLT]\nUserHostName=0.0.0.0\n", 1, 0, 0, 53344},
        {"[KNCCFCLT]\nUserHostName=no-such-host.invalid\n", 0, 0x2003, 5, 6},
        {"[KNCCFCLT]\nUserHostName=Sub.Example.INVALID.\n", 0, 0x2003, 5, 6},
    };
    // Cases: an empty or missing host gives 0x1004; a port past 65535, with trailing text or empty
    // gives 0x2001; a name that does not resolve gives 0x2003.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        testhost::InstallTree tree;
        tree.Write(tree.ClientIni() / "Knccfclt.ini", c.ini);
        // Marker values that show whether the call wrote the outputs.
        uint32_t address = 5;
        uint16_t port = 6;
        ErrRec err;
        EXPECT_EQ(c.result, ReadUserServerAddress(&address, &port, &err));
        EXPECT_EQ(c.code, err.ErrCode);
        EXPECT_EQ(c.address, address);
        EXPECT_EQ(c.port, port);
    }
}

TEST(UserServerAddress, NoInstallFolder)
{
    testhost::InstallTree tree;
    // Without WINDIR the install folder is not found: code 0x1001 and the address keeps its 5.
    unsetenv("WINDIR");
    uint32_t address = 5;
    uint16_t port = 6;
    ErrRec err;
    EXPECT_EQ(0, ReadUserServerAddress(&address, &port, &err));
    EXPECT_EQ(0x1001u, err.ErrCode);
    EXPECT_EQ(5u, address);
}
