// The editor under automation from another thread, as a host's audio thread automates it: the
// window keeps taking the user's clicks and keeps painting.
#include "PanelTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
constexpr DWORD kPromptMs = 200;
constexpr int kRows = 20;

// Every parameter moves every millisecond until stopped.
class Automation
{
public:
    explicit Automation(AMorvane *plugin) : m_thread([this, plugin] { run(plugin); }) {}
    ~Automation()
    {
        m_bStop = true;
        m_thread.join();
    }

private:
    void run(AMorvane *plugin)
    {
        for (int step = 0; !m_bStop; ++step)
        {
            for (int i = 0; i < kRows; ++i)
                plugin->setParameter(i, static_cast<float>((step + i) % 100) / 100.0f);
            Sleep(1);
        }
    }

    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The host's message loop, until the condition holds; answers the milliseconds it took.
template <typename Condition> DWORD pumpUntil(Condition condition, DWORD limitMs)
{
    DWORD start = GetTickCount();
    while (!condition() && GetTickCount() - start < limitMs)
    {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return GetTickCount() - start;
}

// A real click of the left button at a point of the screen, through the input queue.
void clickAt(POINT point)
{
    SetCursorPos(point.x, point.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

POINT downArrowOf(HWND window)
{
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    GetScrollBarInfo(window, OBJID_VSCROLL, &bar);
    int arrow = bar.dxyLineButton > 0 ? bar.dxyLineButton : GetSystemMetrics(SM_CYVSCROLL);
    return {(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2, bar.rcScrollBar.bottom - arrow / 2};
}

bool needsPainting(HWND window)
{
    return GetUpdateRect(window, nullptr, FALSE) != FALSE;
}
} // namespace

TEST_F(PanelTest, UnderAutomationTheWindowTakesClicksAndPaints)
{
    ASSERT_TRUE(openWith("Twenty"));
    HWND main = mainWindow();
    SetForegroundWindow(m_pInstance->window.handle());
    pumpMessages();
    ASSERT_EQ(GetScrollPos(main, SB_VERT), 0);
    Automation automation(plugin());
    pumpUntil([] { return false; }, 300);

    clickAt(downArrowOf(main));
    DWORD scrolled = pumpUntil([&] { return GetScrollPos(main, SB_VERT) > 0; }, 3000);
    EXPECT_EQ(GetScrollPos(main, SB_VERT), 24) << "one line down";
    EXPECT_LT(scrolled, kPromptMs) << "the click waited for the refreshes";

    HWND name = nameLabel(5);
    InvalidateRect(name, nullptr, TRUE);
    DWORD painted = pumpUntil([&] { return !needsPainting(name); }, 3000);
    EXPECT_LT(painted, kPromptMs) << "painting waited for the refreshes";
}
