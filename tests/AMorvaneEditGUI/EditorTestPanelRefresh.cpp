// Refreshes from threads other than the user-interface thread: they never wait for it, and the
// rows follow once its messages are handled.
#include "PanelTestSupport.h"

#include "CRefreshQueue.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Waits for the flag without handling messages, as a busy user-interface thread would.
bool waitWithoutMessages(const std::atomic<bool> &flag, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds && !flag; waited += 5)
        Sleep(5);
    return flag;
}

// Runs the work on a thread of its own; true when it ended without this thread handling a
// message. A caller that waits for the window gets its answers afterwards, so it always ends.
bool runElsewhere(const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    bool alone = waitWithoutMessages(done, 3000);
    while (!done)
        pumpMessages();
    thread.join();
    return alone;
}

int queuedRefreshMessages()
{
    int count = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, CRefreshQueue::kMessage, CRefreshQueue::kMessage, PM_REMOVE))
    {
        ++count;
        DispatchMessageA(&message);
    }
    return count;
}
} // namespace

TEST_F(PanelTest, AutomationFromAnotherThreadDoesNotWaitForTheWindow)
{
    ASSERT_TRUE(openWith("Rows"));
    bool returned = runElsewhere([&] {
        for (int step = 1; step <= 75; ++step)
            plugin()->setParameter(0, step / 100.0f);
        plugin()->setParameter(2, 0.5f);
    });
    pumpMessages();
    ASSERT_TRUE(returned) << "a refresh waited for the user-interface thread";
    EXPECT_EQ(sliderPosition(0), 150);
    EXPECT_EQ(windowText(valueText(0)), "150");
    EXPECT_EQ(sliderPosition(2), 16383);
    EXPECT_EQ(windowText(valueText(2)), "32767");
}

TEST_F(PanelTest, RefreshesFromAnotherThreadPostOneMessage)
{
    ASSERT_TRUE(openWith("Rows"));
    pumpMessages();
    ASSERT_TRUE(runElsewhere([&] {
        for (int step = 0; step < 20; ++step)
            plugin()->setParameter(1, (step % 6) / 5.0f);
        plugin()->setParameter(0, 0.75f);
    }));
    EXPECT_EQ(sliderPosition(0), 100) << "nothing is set before the message is handled";
    EXPECT_EQ(queuedRefreshMessages(), 1);
    EXPECT_EQ(sliderPosition(0), 150);
    EXPECT_EQ(sliderPosition(1), 1);
    EXPECT_EQ(windowText(valueText(1)), "1");
    // A later refresh posts again.
    ASSERT_TRUE(runElsewhere([&] { plugin()->setParameter(0, 1.0f); }));
    EXPECT_EQ(queuedRefreshMessages(), 1);
    EXPECT_EQ(sliderPosition(0), 200);
}

TEST_F(PanelTest, ARefreshOfAllRowsFromAnotherThreadSetsEveryRow)
{
    ASSERT_TRUE(openWith("Rows"));
    plugin()->writeParameterValue(0, 30, false);
    plugin()->writeParameterValue(1, 4, false);
    plugin()->writeParameterValue(2, 2000, false);
    ASSERT_TRUE(runElsewhere([&] { editor()->RefreshParameter(-1); }));
    EXPECT_EQ(sliderPosition(0), 100);
    pumpMessages();
    const int positions[] = {30, 4, 1000};
    const char *texts[] = {"30", "4", "2000"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sliderPosition(i), positions[i]) << i;
        EXPECT_EQ(windowText(valueText(i)), texts[i]) << i;
    }
}

TEST_F(PanelTest, RefreshesAfterCloseAreIgnored)
{
    ASSERT_TRUE(openWith("Rows"));
    m_pInstance->close();
    ASSERT_TRUE(runElsewhere([&] { plugin()->setParameter(0, 0.5f); }));
    editor()->RefreshParameter(-1);
    pumpMessages();
    EXPECT_EQ(plugin()->readParameterValue(0), 100);
    ASSERT_TRUE(m_pInstance->open());
    EXPECT_EQ(sliderPosition(0), 100) << "the rebuilt panel shows the value";
}
