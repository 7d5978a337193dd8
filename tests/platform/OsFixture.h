// Starts a fresh OS layer for each test and counts error reports.
#pragma once
#include <gtest/gtest.h>

#include <atomic>

#include "win/Win.h"
#include "zep/KlOsInterface.h"

inline std::atomic<int> g_errorReports{0};

inline void CountErrorReport(const char*) { ++g_errorReports; }

class OsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSShutdown();
        ErrRec err;
        ASSERT_EQ(1, OSInitialize(&err, 0));
        g_errorReports = 0;
        win::SetTraceSink(CountErrorReport);
    }
    void TearDown() override
    {
        win::SetTraceSink(nullptr);
        OSShutdown();
    }
};
