/*
 * Exercises the named events of the win layer: events start unsignalled, reset when a wait takes
 * them, and keep no count of repeated sets. WaitForEvents answers the index of a signalled event
 * (the lowest first when several are set), kWaitTimeout or kWaitFailed. Names live in a namespace
 * taken from ZEP_DRIVE_ROOT, which TempRoot sets fresh for each test, and reach other processes
 * through the WIN_CHILD helper.
 */
#include "TempRoot.h"

namespace {

using EventTest = TempRoot;

TEST_F(EventTest, SetThenWaitIsAutoReset)
{
    win::EventHandle e = win::CreateNamedEvent("Ready");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(win::WaitForEvents({e}, 0), win::kWaitTimeout) << "created not signalled";

    win::EventHandle opened = win::OpenNamedEvent("Ready");
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(win::SetEvent(opened));
    EXPECT_EQ(win::WaitForEvents({e}, 1000), 0);
    // The successful wait above consumed the signal, so a second wait times out.
    EXPECT_EQ(win::WaitForEvents({e}, 0), win::kWaitTimeout);
}

TEST_F(EventTest, SettingTwiceWakesOnce)
{
    win::EventHandle e = win::CreateNamedEvent("Twice");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(win::SetEvent(e));
    ASSERT_TRUE(win::SetEvent(e));
    // Two sets before any wait leave one signal: the first wait takes it and the next times out.
    EXPECT_EQ(win::WaitForEvents({e}, 0), 0);
    EXPECT_EQ(win::WaitForEvents({e}, 10), win::kWaitTimeout);
}

TEST_F(EventTest, CreatingAnExistingEventKeepsItsState)
{
    win::EventHandle first = win::CreateNamedEvent("Shared");
    ASSERT_TRUE(win::SetEvent(first));
    // Creating a name that exists opens the same event with its set state kept.
    win::EventHandle second = win::CreateNamedEvent("Shared");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(win::WaitForEvents({second}, 0), 0);
}

TEST_F(EventTest, WaitReturnsIndexOfTheSetEvent)
{
    std::vector<win::EventHandle> events = {win::CreateNamedEvent("A"), win::CreateNamedEvent("B"),
                                            win::CreateNamedEvent("C")};
    for (const auto& e : events) ASSERT_NE(e, nullptr);
    EXPECT_EQ(win::WaitForEvents(events, 0), win::kWaitTimeout);
    EXPECT_EQ(win::WaitForEvents(events, 10), win::kWaitTimeout);

    win::SetEvent(events[2]);
    EXPECT_EQ(win::WaitForEvents(events, 1000), 2);
    win::SetEvent(events[1]);
    win::SetEvent(events[0]);
    // With 0 and 1 both set, waits return 0 first and then 1, each taking only the signal it
    // reports.
    EXPECT_EQ(win::WaitForEvents(events, 1000), 0);
    EXPECT_EQ(win::WaitForEvents(events, 1000), 1);
    EXPECT_EQ(win::WaitForEvents(events, 0), win::kWaitTimeout);
}

TEST_F(EventTest, WaitWakesWhenAnotherThreadSets)
{
    std::vector<win::EventHandle> events = {win::CreateNamedEvent("X"), win::CreateNamedEvent("Y")};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        win::SetEvent(events[1]);
    });
    EXPECT_EQ(win::WaitForEvents(events, win::kInfinite), 1);
    setter.join();
}

TEST_F(EventTest, BadArgumentsFail)
{
    win::EventHandle e = win::CreateNamedEvent("Ok");
    // An empty list or a null handle in the list makes the wait fail instead of time out.
    EXPECT_EQ(win::WaitForEvents({}, 0), win::kWaitFailed);
    EXPECT_EQ(win::WaitForEvents({e, nullptr}, 0), win::kWaitFailed);
    EXPECT_FALSE(win::SetEvent(nullptr));
}

TEST_F(EventTest, NameLivesWhileTheCreatorHoldsIt)
{
    EXPECT_EQ(win::OpenNamedEvent("Gone"), nullptr);
    win::EventHandle created = win::CreateNamedEvent("Gone");
    win::EventHandle opened = win::OpenNamedEvent("Gone");
    ASSERT_NE(opened, nullptr);
    // The name stays reachable while any handle is open, not only the creator's; once the last one
    // closes it is gone.
    created.reset();
    EXPECT_NE(win::OpenNamedEvent("Gone"), nullptr) << "another handle still open";
    opened.reset();
    EXPECT_EQ(win::OpenNamedEvent("Gone"), nullptr);
}

TEST_F(EventTest, NamesAreKeptApartByDriveRoot)
{
    const std::string ns = win::IpcNamespace();
    EXPECT_EQ(win::IpcNamespace(), ns);
    win::EventHandle e = win::CreateNamedEvent("Global\\Odd/Name");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(win::OpenNamedEvent("Global\\Odd/Name"), nullptr);

    // Pointing ZEP_DRIVE_ROOT elsewhere changes the namespace and hides the event; the root is put
    // back so TearDown removes this root's objects under the right prefix.
    setenv("ZEP_DRIVE_ROOT", (root_ + "/other").c_str(), 1);
    EXPECT_NE(win::IpcNamespace(), ns);
    EXPECT_EQ(win::OpenNamedEvent("Global\\Odd/Name"), nullptr);
    setenv("ZEP_DRIVE_ROOT", root_.c_str(), 1);
}

TEST_F(EventTest, ChildSetsEventForParent)
{
    win::EventHandle e = win::CreateNamedEvent("FromChild");
    ASSERT_NE(e, nullptr);
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"set", "FromChild"}, "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(win::WaitForEvents({e}, 10000), 0);
    EXPECT_EQ(WaitExit(p), 0u);
}

TEST_F(EventTest, ParentSetsEventForChild)
{
    win::EventHandle e = win::CreateNamedEvent("ToChild");
    ASSERT_NE(e, nullptr);
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"wait", "ToChild", "10000"}, "");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(win::SetEvent(e));
    EXPECT_EQ(WaitExit(p), 0u);
    EXPECT_EQ(win::WaitForEvents({e}, 0), win::kWaitTimeout) << "the child took the signal";
}

}  // namespace
