/*
 * Checks the OS layer's result convention. OSSetResult stores the code, clears the sub-code and
 * returns 1 only for code 0. With the report flag, any failure but a time-out raises OSErrorCall,
 * counted in g_errorReports; the tests also cover the error text, a second start and the
 * unsupported entries.
 */
#include "OsFixture.h"

TEST_F(OsTest, ResultWritesCodeAndClearsSubCode)
{
    ErrRec err{1, 2};
    EXPECT_EQ(1, OSSetResult(0, &err, 1));
    EXPECT_EQ(0u, err.ErrCode);
    EXPECT_EQ(0u, err.SubErrCode);
    err = {0, 7};
    EXPECT_EQ(0, OSSetResult(OS_E_PARAM, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    EXPECT_EQ(0u, err.SubErrCode);
    // A null error record is allowed, and without the report flag nothing is reported.
    EXPECT_EQ(0, OSSetResult(OS_E_PARAM, nullptr, 0));
    EXPECT_EQ(0, g_errorReports);
}

TEST_F(OsTest, ReportFlagRaisesErrorCallExceptOnTimeout)
{
    EXPECT_EQ(0, OSSetResult(OS_E_TIMEOUT, nullptr, 1));
    EXPECT_EQ(0, g_errorReports);
    EXPECT_EQ(0, OSSetResult(OS_E_BAD_ID, nullptr, 1));
    EXPECT_EQ(1, g_errorReports);
    // The error call returns and the caller goes on.
    EXPECT_EQ(0, OSUnlockObject(5, nullptr, 1));
    EXPECT_EQ(2, g_errorReports);
}

TEST_F(OsTest, ErrorCallWritesTheBoxText)
{
    static std::string seen;
    win::SetTraceSink([](const char* line) { seen = line; });
    // The text must reach both the trace sink and stderr.
    testing::internal::CaptureStderr();
    OSErrorCall();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("KlOsInterface: OSErrorCall() called.", seen);
    EXPECT_NE(std::string::npos, err.find("OSErrorCall() called."));
}

TEST_F(OsTest, SecondInitializeFails)
{
    ErrRec err;
    // The fixture has already started the layer, so this start fails and leaves it running.
    EXPECT_EQ(0, OSInitialize(&err, 0));
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
    EXPECT_TRUE(OSIsStarted());
}

TEST_F(OsTest, UnsupportedEntriesFail)
{
    ErrRec err;
    EXPECT_EQ(0, OSNotSupported0(&err, 0));
    EXPECT_EQ(OS_E_NOT_SUPPORTED, err.ErrCode);
    EXPECT_EQ(0, OSNotSupported16(1, 2, &err, 0));
    EXPECT_EQ(OS_E_NOT_SUPPORTED, err.ErrCode);
    EXPECT_EQ(0, OSNotSupported32(1, 2, &err, 0));
    EXPECT_EQ(OS_E_NOT_SUPPORTED, err.ErrCode);
}
