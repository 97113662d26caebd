// Refreshes from threads other than the user-interface thread: they never wait for it, post it
// nothing, and the rows follow at the window's next refresh turn. That the window keeps taking
// input meanwhile is EditorTestResponsive's.
#include "PanelTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// The Rows machine's 0..200 byte, 100 by default.
constexpr int kWideRow = 0;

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

bool postedMessagesWait()
{
    return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
}

// Counts what would repaint a row: texts set and slider positions set.
struct PaintCounter
{
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT || message == SBM_SETPOS)
            ++s_nSettings;
        return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(window, "counted")), window, message, wParam, lParam);
    }
    static void Watch(HWND window)
    {
        SetPropA(window, "counted", reinterpret_cast<HANDLE>(GetWindowLongPtrA(window, GWLP_WNDPROC)));
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Count));
    }
    static void Unwatch(HWND window)
    {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(window, "counted")));
        RemovePropA(window, "counted");
    }
    static int s_nSettings;
};
int PaintCounter::s_nSettings = 0;
} // namespace

TEST_F(PanelTest, AutomationFromAnotherThreadDoesNotWaitForTheWindow)
{
    ASSERT_TRUE(openWith("Rows"));
    bool returned = runElsewhere([&] {
        for (int step = 1; step <= 75; ++step)
            plugin()->setParameter(0, step / 100.0f);
        plugin()->setParameter(2, 0.5f);
    });
    pumpMessagesFor(100);
    ASSERT_TRUE(returned) << "a refresh waited for the user-interface thread";
    EXPECT_EQ(sliderPosition(0), 150);
    EXPECT_EQ(windowText(valueText(0)), "150");
    EXPECT_EQ(sliderPosition(2), 16383);
    EXPECT_EQ(windowText(valueText(2)), "32767");
}

TEST_F(PanelTest, RefreshesFromAnotherThreadPostNothingAndLandAtTheNextTurn)
{
    ASSERT_TRUE(openWith("Rows"));
    pumpMessages();
    ASSERT_TRUE(runElsewhere([&] {
        for (int step = 0; step < 20; ++step)
            plugin()->setParameter(1, (step % 6) / 5.0f);
        plugin()->setParameter(0, 0.75f);
    }));
    EXPECT_FALSE(postedMessagesWait()) << "a refresh posted a message";
    EXPECT_EQ(sliderPosition(0), 100) << "nothing is set before the window's turn";
    pumpMessagesFor(100);
    EXPECT_EQ(sliderPosition(0), 150);
    EXPECT_EQ(sliderPosition(1), 1);
    EXPECT_EQ(windowText(valueText(1)), "1");
    ASSERT_TRUE(runElsewhere([&] { plugin()->setParameter(0, 1.0f); }));
    pumpMessagesFor(100);
    EXPECT_EQ(sliderPosition(0), 200);
}

TEST_F(PanelTest, ARowThatShowsTheValueAlreadyIsNotSetAgain)
{
    ASSERT_TRUE(openWith("Rows"));
    HWND controls[] = {slider(kWideRow), valueText(kWideRow)};
    for (HWND control : controls)
        PaintCounter::Watch(control);
    PaintCounter::s_nSettings = 0;
    editor()->RefreshParameter(-1);
    plugin()->setParameter(kWideRow, 0.5f);
    int unchanged = PaintCounter::s_nSettings;
    plugin()->setParameter(kWideRow, 0.25f);
    int changed = PaintCounter::s_nSettings;
    for (HWND control : controls)
        PaintCounter::Unwatch(control);
    EXPECT_EQ(unchanged, 0) << "the row already showed 100";
    EXPECT_EQ(changed, 2) << "50 moves the slider and sets the text";
    EXPECT_EQ(windowText(valueText(kWideRow)), "50");
}

TEST_F(PanelTest, ARefreshOfAllRowsFromAnotherThreadSetsEveryRow)
{
    ASSERT_TRUE(openWith("Rows"));
    plugin()->writeParameterValue(0, 30, false);
    plugin()->writeParameterValue(1, 4, false);
    plugin()->writeParameterValue(2, 2000, false);
    ASSERT_TRUE(runElsewhere([&] { editor()->RefreshParameter(-1); }));
    EXPECT_EQ(sliderPosition(0), 100);
    pumpMessagesFor(100);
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
    ASSERT_TRUE(runElsewhere([&] { plugin()->setParameter(kWideRow, 0.25f); }));
    plugin()->setParameter(kWideRow, 0.25f);
    editor()->RefreshParameter(-1);
    pumpMessagesFor(50);
    EXPECT_EQ(plugin()->readParameterValue(kWideRow), 50);
    ASSERT_TRUE(m_pInstance->open());
    EXPECT_EQ(sliderPosition(kWideRow), 50) << "the rebuilt panel shows the value written while closed";
    EXPECT_EQ(windowText(valueText(kWideRow)), "50");
}
