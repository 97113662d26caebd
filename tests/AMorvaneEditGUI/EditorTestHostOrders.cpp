// The editor driven in the orders real hosts use, beyond open-then-close: a close too many, a
// host window destroyed before the close, a scroll bar with nothing to scroll.
#include "PanelTestSupport.h"

#include "DialogDriver.h"

#include <atomic>
#include <thread>

TEST_F(EditorTest, AnExtraCloseLeavesEveryEditorOpenable)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance first;
    EditorInstance second;
    ASSERT_TRUE(first.open());
    first.close();
    first.close();
    // This editor was never opened at all. Neither this nor the repeated close above may count
    // down the users of the window class, which must stay at 0 for the opens below to add up to 2.
    second.close();
    EXPECT_EQ(AMRVEditor::s_nWindowClassUsers, 0);
    EXPECT_FALSE(isClassRegistered());
    for (EditorInstance *instance : {&first, &second})
    {
        ASSERT_TRUE(instance->open());
        EXPECT_NE(instance->mainWindow(), nullptr);
    }
    EXPECT_EQ(AMRVEditor::s_nWindowClassUsers, 2);
    first.close();
    EXPECT_TRUE(isClassRegistered()) << "the second editor still uses the class";
    second.close();
    EXPECT_FALSE(isClassRegistered());
}

TEST_F(EditorTest, AWarningWhoseWindowTheHostDestroyedWaitsForTheNextOpen)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    auto gone = std::make_unique<HostWindow>();
    // Opened through the host's dispatch, into a window this test owns, so that the window can be
    // destroyed without the editor being closed first.
    ASSERT_EQ(instance.host.dispatch(effEditOpen, 0, 0, gone->handle()), 1);
    pumpMessages();
    // Destroying a parent window destroys its children too, so the editor's window goes away here
    // with no effEditClose sent.
    gone.reset();
    {
        // An empty script: no box is expected, and one that did appear would be listed in seen().
        DialogDriver driver(GetCurrentThreadId(), {});
        instance.plugin()->reportMessage("kept for later");
        pumpMessagesFor(200);
        driver.finish();
        EXPECT_TRUE(driver.seen().empty()) << "a box over a window that is gone";
    }
    // The message must still be held, since nobody has been shown it.
    EXPECT_STREQ(instance.plugin()->getPendingMessage(), "kept for later");
    instance.close();
    // One answer for the one box expected, set up before open() because the opening is what
    // releases the message.
    DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
    ASSERT_TRUE(instance.open());
    pumpMessagesFor(200);
    driver.finish();
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].szText, "kept for later");
    EXPECT_STREQ(instance.plugin()->getPendingMessage(), "");
    instance.close();
}

namespace
{
int scrollPosition(HWND window)
{
    return GetScrollPos(window, SB_VERT);
}

// The notch count travels as a signed 16-bit value in the high word. Going through short and WORD
// keeps a negative delta's bits, so -120 is sent as 0xFF88.
void sendWheel(HWND window, int delta)
{
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
}
} // namespace

TEST_F(EditorTest, WithoutAPanelNothingScrolls)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND main = instance.mainWindow();
    RECT load = rectIn(instance.control(AMRVEditor::kLoadId), main);
    // All of these ask to go down, each in its own way. The high word is the thumb's position and
    // has a meaning only for SB_THUMBTRACK.
    const WPARAM requests[] = {MAKEWPARAM(SB_THUMBTRACK, 60), MAKEWPARAM(SB_PAGEDOWN, 0), MAKEWPARAM(SB_LINEDOWN, 0),
                               MAKEWPARAM(SB_BOTTOM, 0)};
    for (WPARAM request : requests)
        SendMessageA(main, WM_VSCROLL, request, 0);
    sendWheel(main, -WHEEL_DELTA);
    // Scrolling moves the child windows, so the Load button's place shows whether the contents
    // moved, apart from what the scroll bar reports.
    EXPECT_EQ(rectIn(instance.control(AMRVEditor::kLoadId), main).top, load.top) << "the command bar moved away";
    EXPECT_EQ(scrollPosition(main), 0);
    instance.close();
}

TEST_F(PanelTest, TheThumbStaysWithinThePanel)
{
    ASSERT_TRUE(openWith("Twenty"));
    // Far beyond the end, so the position has to be held to the range by the editor.
    sendVerticalScroll(SB_THUMBTRACK, 1000);
    EXPECT_EQ(scrollPosition(mainWindow()), 224) << "the panel ends 224 pixels below the window";
    RECT load = rectIn(m_pInstance->control(AMRVEditor::kLoadId), mainWindow());
    EXPECT_EQ(load.top, -224) << "the window's contents moved further than the bar shows";
}

TEST_F(PanelTest, TheWheelScrollsThreeRowsANotch)
{
    ASSERT_TRUE(openWith("Twenty"));
    HWND main = mainWindow();
    // The rows follow on from one another. One notch down gives 72, three rows of 24 pixels. Half
    // a notch changes nothing until the second half completes it at 144. Three more would reach
    // 360 and are held at 224; one up gives 152, and ten up stop at 0.
    struct WheelCase
    {
        int delta;
        int position;
    };
    // Down is a negative delta; half notches add up; the ends hold.
    const WheelCase cases[] = {{-WHEEL_DELTA, 72}, {-WHEEL_DELTA / 2, 72}, {-WHEEL_DELTA / 2, 144},
                               {-3 * WHEEL_DELTA, 224}, {WHEEL_DELTA, 152}, {10 * WHEEL_DELTA, 0}};
    for (const WheelCase &c : cases)
    {
        sendWheel(main, c.delta);
        EXPECT_EQ(scrollPosition(main), c.position) << c.delta;
    }
}

TEST_F(EditorTest, WithoutAMachineThePanelSaysWhatToDo)
{
    ASSERT_TRUE(makeCatalogue({{paramMachine("Rows"), "panel.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND notice = FindWindowExA(instance.mainWindow(), nullptr, "Static", "Choose a machine and press Load");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(IsWindowVisible(notice));
    RECT place = rectIn(notice, instance.mainWindow());
    EXPECT_EQ(place.top, 48);
    ASSERT_TRUE(loadFromList(instance, "panel.dll"));
    // The notice has to be gone once a machine is loaded: the search is by class and exact text,
    // so null means no child carries it any more.
    EXPECT_EQ(FindWindowExA(instance.mainWindow(), nullptr, "Static", "Choose a machine and press Load"), nullptr);
    instance.close();
}

// The audio thread reports what a machine did wrong: it must neither wait for the user nor
// touch the window, which the user-interface thread may be closing at that moment.
TEST_F(EditorTest, AReportFromAnotherThreadReturnsAtOnceAndIsShownOnTheWindowsThread)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    // Watches this thread, which owns the editor's window, and not the reporting one. A box put up
    // by the audio thread would therefore not pass for the expected one.
    DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
    std::atomic<bool> returned{false};
    std::thread audio([&] {
        instance.plugin()->reportMessage("from the audio thread");
        returned = true;
    });
    // Sleeps without handling messages on purpose: if the report needed this thread to process
    // anything, it could not return and the flag would stay false. The wait ends after about two
    // seconds.
    for (int waited = 0; waited < 2000 && !returned; waited += 10)
        Sleep(10);
    EXPECT_TRUE(returned) << "the report waited for a box to be answered";
    // A box the reporting thread showed itself would hold it for ever.
    for (HWND box; !returned && (box = FindWindowA("#32770", "Quarnel")) != nullptr; Sleep(50))
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Only now can the window's thread show the box, from what the report left in its queue.
    pumpMessagesFor(200);
    audio.join();
    driver.finish();
    ASSERT_EQ(driver.seen().size(), 1u) << "the box is the editor thread's";
    EXPECT_EQ(driver.seen()[0].szText, "from the audio thread");
    instance.close();
}

namespace
{
// Does not own the instance. A timer procedure gets no argument of the test's own, so the plug-in
// reaches it through this pointer; null means there is nothing to close.
EditorInstance *s_pClosing = nullptr;
bool s_bClosedUnderTheBox = false;

// effEditClose and effClose from the host's own timer, as the box's loop runs it.
void CALLBACK closeThePlugin(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The timer would otherwise fire again every 200 ms, and the calls below may run a message
    // loop in which it could come back into this function.
    KillTimer(nullptr, timer);
    if (!s_pClosing)
        return;
    // Recorded before the close, which should take the box away. Without it the test could pass
    // with no box ever shown.
    s_bClosedUnderTheBox = FindWindowA("#32770", "Quarnel") != nullptr;
    s_pClosing->host.dispatch(effEditClose);
    s_pClosing->host.unload();
}
} // namespace

TEST_F(EditorTest, APluginClosedUnderOneOfItsBoxesEndsTheBox)
{
    ASSERT_TRUE(makeCatalogue({}));
    auto instance = std::make_unique<EditorInstance>();
    ASSERT_TRUE(instance->open());
    s_pClosing = instance.get();
    s_bClosedUnderTheBox = false;
    // A timer without a window is delivered through the thread's message queue, so it runs inside
    // whichever loop is handling messages, the box's own included. The 200 ms leave time for the
    // box to come up.
    SetTimer(nullptr, 0, 200, closeThePlugin);
    instance->plugin()->reportMessage("shown when the host closes");
    pumpMessagesFor(1500);
    // A timer that is still to fire finds null and leaves the instance alone.
    s_pClosing = nullptr;
    EXPECT_TRUE(s_bClosedUnderTheBox) << "the box was not up when the host closed the plug-in";
    EXPECT_EQ(instance->host.effect(), nullptr);
    EXPECT_EQ(FindWindowA("#32770", "Quarnel"), nullptr) << "the box outlived its plug-in";
    // The editor is gone with its plug-in, although the test's EditorInstance is still alive at
    // this point.
    EXPECT_EQ(AMRVEditor::s_nInstances, 0);
}
