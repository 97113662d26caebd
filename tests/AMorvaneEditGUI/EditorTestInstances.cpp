// Several editors at once, and the messages the adapter hands the editor for the user.
#include "EditorTestSupport.h"

#include "DialogDriver.h"

namespace
{
// WM_GETFONT answers null for a control that was given no font and draws with the system's; that,
// and a failed GetObjectA, give an empty name.
std::string fontFace(HWND control)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA description = {};
    return font && GetObjectA(font, sizeof(description), &description) ? description.lfFaceName : "";
}
} // namespace

TEST_F(EditorTest, TwoEditorsShareTheClassUntilBothClose)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Alpha.dll"}}));
    EditorInstance first;
    EditorInstance second;
    // Instances count from construction, while the window class gains its users only as the
    // editors open.
    EXPECT_EQ(AMRVEditor::s_nInstances, 2);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    EXPECT_TRUE(isClassRegistered());
    EXPECT_EQ(fontFace(first.control(AMRVEditor::kLoadId)), "Tahoma");
    EXPECT_EQ(fontFace(second.control(AMRVEditor::kLoadId)), "Tahoma");
    // Each editor has a font of its own.
    EXPECT_NE(SendMessageA(first.control(AMRVEditor::kLoadId), WM_GETFONT, 0, 0),
              SendMessageA(second.control(AMRVEditor::kLoadId), WM_GETFONT, 0, 0));

    // The first to close must take neither the window class nor the second editor's font with it.
    // Loading a machine in the second afterwards shows it still works, and that the first plug-in
    // is not affected.
    first.close();
    EXPECT_EQ(first.mainWindow(), nullptr);
    EXPECT_TRUE(isClassRegistered());
    ASSERT_NE(second.mainWindow(), nullptr);
    EXPECT_EQ(fontFace(second.control(AMRVEditor::kLoadId)), "Tahoma");
    ASSERT_TRUE(loadFromList(second, "Alpha.dll"));
    EXPECT_TRUE(second.plugin()->isLoaded());
    EXPECT_FALSE(first.plugin()->isLoaded());
    EXPECT_TRUE(IsWindowEnabled(second.control(AMRVEditor::kResetId)));

    second.close();
    EXPECT_FALSE(isClassRegistered());
}

TEST_F(EditorTest, ReopeningBuildsTheWindowAgain)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Alpha.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    // Opening while open closes first: one main window, and the class counted once.
    ASSERT_TRUE(instance.open());
    // Searches the host window for a further child of this class after the present one in the Z
    // order; null means no second main window is behind it.
    EXPECT_EQ(FindWindowExA(instance.window.handle(), instance.mainWindow(), "MorvaneWindowClass", nullptr), nullptr);
    EXPECT_EQ(AMRVEditor::s_nWindowClassUsers, 1);
    instance.close();
    EXPECT_EQ(AMRVEditor::s_nWindowClassUsers, 0);
    EXPECT_FALSE(isClassRegistered());
    ASSERT_TRUE(instance.open());
    EXPECT_NE(instance.control(AMRVEditor::kLoadId), nullptr);
    instance.close();
}

TEST_F(EditorTest, AMessageKeptWhileClosedIsShownOnceAtOpen)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    // Two reports with no editor open: the first one is kept and the second does not replace it,
    // as the single box below shows.
    instance.plugin()->reportMessage("first warning");
    instance.plugin()->reportMessage("second warning");
    {
        DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
        // The driver is given its answer before the opening, because a box waits for a click and
        // would hold up the test.
        ASSERT_TRUE(instance.open());
        driver.finish();
        EXPECT_TRUE(driver.problems().empty());
        ASSERT_EQ(driver.seen().size(), 1u);
        const SeenDialog &box = driver.seen()[0];
        EXPECT_EQ(box.szCaption, "Quarnel");
        EXPECT_EQ(box.szText, "first warning");
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        // LoadIconA returns the same shared handle for a system icon each time, so the handles can
        // be compared directly.
        EXPECT_EQ(box.hIcon, LoadIconA(nullptr, IDI_WARNING));
        // Owned by the editor's main window, which Windows takes up to its top-level parent.
        EXPECT_EQ(box.hOwner, instance.window.handle());
    }
    EXPECT_STREQ(instance.plugin()->getPendingMessage(), "");
    instance.close();
    // With no answers and no box expected, this second opening shows that the message was cleared
    // once the user had seen it.
    DialogDriver driver(GetCurrentThreadId(), {});
    ASSERT_TRUE(instance.open());
    driver.finish();
    EXPECT_TRUE(driver.seen().empty());
    instance.close();
}

TEST_F(EditorTest, AMessageWhileOpenIsShownAtOnce)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    // Set up before the report, so it is already watching when the box appears.
    DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
    instance.plugin()->reportMessage("at once");
    // Shown from the window's own messages, once the reporting call has returned.
    pumpMessagesFor(200);
    driver.finish();
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].szText, "at once");
    EXPECT_EQ(driver.seen()[0].szCaption, "Quarnel");
    // A message shown must not stay pending, or the next opening would show it again.
    EXPECT_STREQ(instance.plugin()->getPendingMessage(), "");
    instance.close();
}
