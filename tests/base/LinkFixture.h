// In-process base side of the links: OS layer (base variant), pools, timers,
// the link ports of a private ZepBase.ini, BMCC and BMCP started by flag 913.
#pragma once
#include "BaseFixture.h"
#include "BaseProcess.h"
#include "LinkClient.h"
#include "Recorders.h"

#include <atomic>
#include <mutex>

#include "Bir.h"
#include "Bmcc.h"
#include "Comc.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"

namespace linktest {

inline std::mutex g_consoleMu;
inline std::string g_console;
inline void CaptureConsole(const char* text)
{
    std::lock_guard<std::mutex> lk(g_consoleMu);
    g_console += text;
}
inline std::string Console()
{
    std::lock_guard<std::mutex> lk(g_consoleMu);
    return g_console;
}

using basetest::Eventually;

}  // namespace linktest

class LinkTest : public BaseTest {
protected:
    // scale: ZEP_TIME_SCALE for the test (1: real time).
    void StartBase(unsigned scale = 1)
    {
        win::SetTimeScaleForTest(scale);
        Write(OnC("Windows/kelonc.ini"), "[SETUP]\nInstall=C:\\KeloMarvo\n");
        Write(OnC("KeloMarvo/Client/Ini/ZepBase.ini"), "[ZEPBASE]\nPortNumber0=" + std::to_string(port0_) +
                                                          "\nPortNumber1=" + std::to_string(port1_) + "\n");
        setenv("WINDIR", "C:\\Windows", 1);
        CommResetForTest();
        ErrRec err;
        ASSERT_EQ(1, CommStartup(&err));
        {
            std::lock_guard<std::mutex> lk(linktest::g_consoleMu);
            linktest::g_console.clear();
        }
        CMM_SetConsoleSink(linktest::CaptureConsole);
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, TIM_TimerTask, 0, TIM_TASK_PRIORITY, 2048, &id, &err, 0));
        ASSERT_EQ(1, COMC_Root(&err));  // route kind 3 goes to its queue; no task takes it
        // Base information's lock, as its start makes it before the links:
        // it guards what an announce writes.
        ASSERT_EQ(1, OSCreateOrResetLockObject(BIR_LOCK, BIR_LOCK, &err, 0));
        ASSERT_EQ(1, BMCC_Init(20, &err));
        ASSERT_EQ(1, OSSetEventFlag(100, BMCP_FLAG_START, 0, OS_FLAG_OR, &err, 0));
    }
    void TearDown() override
    {
        OSShutdown();
        BMCP_ResetForTest();
        for (const BmccRouteUser& u : BMCC_RouteUsers()) BMCC_SetRouteUserForTest(u);
        CommResetForTest();
        CMM_SetConsoleSink(nullptr);
        unsetenv("WINDIR");
        win::SetTimeScaleForTest(0);
        BaseTest::TearDown();
    }
    static uint32_t Present(uint32_t kind)
    {
        uint32_t bits = 0xDEAD;
        ErrRec err;
        BMCC_ReadPresentErr(2, kind, 1, &bits, &err);
        return bits;
    }
    // Connects a client to a link and waits until the base sees it.
    ::testing::AssertionResult Link(linktest::Client& c, uint32_t link)
    {
        if (!c.Connect(link ? port1_ : port0_)) return ::testing::AssertionFailure() << "no listener";
        if (!linktest::Eventually([&] { return Present(link) == 0; }))
            return ::testing::AssertionFailure() << "not connected";
        return ::testing::AssertionSuccess();
    }
    static uint32_t FreeBlocks(uint16_t pool)
    {
        CmmPoolState s{};
        CMM_GetPoolState(pool, &s);
        return s.freeCount;
    }
    // A chain holding bytes (small blocks up to 96 bytes, else large ones).
    static MsgBlock* Chain(const std::vector<uint8_t>& bytes, int16_t sender)
    {
        const bool small = bytes.size() <= CMM_SMALL_DATA;
        const uint32_t room = small ? CMM_SMALL_DATA : CMM_LARGE_DATA;
        const uint32_t n = bytes.empty() ? 1 : static_cast<uint32_t>((bytes.size() + room - 1) / room);
        MsgBlock* head = nullptr;
        ErrRec err;
        EXPECT_EQ(1, CMM_GetMem(1, small ? 1 : 2, n, &head, &err));
        size_t off = 0;
        for (MsgBlock* b = head; b; b = b->pst_next) {
            const size_t take = std::min<size_t>(room, bytes.size() - off);
            if (take) std::memcpy(b->pst_data, bytes.data() + off, take);
            b->us_size = static_cast<uint16_t>(take);
            off += take;
        }
        head->id_send_mod = sender;
        return head;
    }

    zep::LoopbackPortHold hold0_, hold1_;
    uint16_t port0_ = hold0_.Port(), port1_ = hold1_.Port();
};
