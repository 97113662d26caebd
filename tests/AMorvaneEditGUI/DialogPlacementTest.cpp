// The dialogs open centred over the editor's window, inside the screen's work area.
#include "PanelTestSupport.h"

#include "DialogScript.h"
#include "WindowPlacement.h"
#include "resource.h"

namespace
{
// Halving odd sizes rounds, on each of two rectangles.
constexpr LONG kCentreTolerance = 2;

// Integer division truncates, so an odd sum loses half a pixel: edges at 100 and 501 give 300, not
// 300.5. That loss is part of what kCentreTolerance allows for.
LONG centreX(const RECT &r)
{
    return (r.left + r.right) / 2;
}

LONG centreY(const RECT &r)
{
    return (r.top + r.bottom) / 2;
}

std::string describe(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// One call of CentredWithin and its answer. Only the size of window matters to the result: the
// first two rows start it at different places and expect the same rectangle.
struct PlacementCase
{
    const char *title;
    RECT window, over, workArea, expected;
};

// In the first row the centre of over is (300, 250) and the window is 200 by 100, so it lands at
// 300 - 100 = 200 and 250 - 50 = 200. For the right-hand case the centre is 1300, which would put
// the right edge at 1400; it is moved back to 1280 and the left edge follows to 1080. In the last
// row centring would start at (-360, -88), and the top left corner wins over the bottom right.
const PlacementCase kPlacements[] = {
    {"centred", {0, 0, 200, 100}, {100, 100, 500, 400}, {0, 0, 1280, 1024}, {200, 200, 400, 300}},
    {"centred from anywhere", {700, 900, 900, 1000}, {100, 100, 500, 400}, {0, 0, 1280, 1024}, {200, 200, 400, 300}},
    {"pulled in at the right", {0, 0, 200, 100}, {1200, 100, 1400, 300}, {0, 0, 1280, 1024}, {1080, 150, 1280, 250}},
    {"pulled in at the left", {0, 0, 200, 100}, {-300, 100, -100, 300}, {0, 0, 1280, 1024}, {0, 150, 200, 250}},
    {"pulled in at the top", {0, 0, 200, 100}, {100, -200, 500, 0}, {0, 0, 1280, 1024}, {200, 0, 400, 100}},
    {"pulled in at the bottom", {0, 0, 200, 100}, {100, 1000, 500, 1100}, {0, 0, 1280, 1024}, {200, 924, 400, 1024}},
    {"a work area away from the origin", {0, 0, 300, 200}, {0, 0, 200, 100}, {100, 50, 1380, 1074},
     {100, 50, 400, 250}},
    {"wider than over it", {0, 0, 400, 100}, {300, 300, 500, 400}, {0, 0, 1280, 1024}, {200, 300, 600, 400}},
    {"larger than the work area keeps its top left in it", {0, 0, 2000, 1200}, {0, 0, 1280, 1024},
     {0, 0, 1280, 1024}, {0, 0, 2000, 1200}},
};

class DialogPlacementTest : public PanelTest
{
protected:
    // Stops at the first step that fails, so the tests assert on it before using a window. The
    // instance has to be in m_pInstance, because the methods below reach the editor through the
    // fixture.
    bool openEditor()
    {
        if (!makeCatalogue({{probeMachine("Attrs"), "attrs.dll"}}))
            return false;
        m_pInstance.reset(new EditorInstance());
        return m_pInstance->open() && loadFromList(*m_pInstance, "attrs.dll") && plugin()->isLoaded();
    }

    RECT editorRect() const
    {
        RECT rect = {};
        GetWindowRect(mainWindow(), &rect);
        return rect;
    }

    // The dialog's rectangle on the screen as it opened.
    RECT fromCommandBar(int buttonId, const char *caption, int closingId)
    {
        // Starts empty and is filled only when the script meets the dialog, so an empty result
        // tells the tests that none appeared. The rectangle is read before the click, since the
        // click closes the dialog and its handle is then of no use.
        RECT placed = {};
        EXPECT_TRUE(runFromCommandBar(*m_pInstance, buttonId, caption, [&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            sendClick(dialog, closingId);
        }));
        return placed;
    }

    RECT fromMapField(int index)
    {
        RECT placed = {};
        // The script is in place before the right click that brings up the dialog, and finish() is
        // called only after it. It reads the rectangle first and then cancels, so the mapping is
        // left as it was.
        DialogScript driver("Mapping", [&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            sendClick(dialog, IDCANCEL);
        });
        rightClick(mapField(index));
        EXPECT_TRUE(driver.finish());
        EXPECT_EQ(driver.problem(), "");
        return placed;
    }
};
} // namespace

TEST(DialogPlacement, CentresOverTheOtherAndStaysInTheWorkArea)
{
    for (const PlacementCase &test : kPlacements)
    {
        SCOPED_TRACE(test.title);
        // Plain arithmetic on rectangles: no window is opened, so the result does not depend on
        // the screen the tests run on.
        RECT placed = CentredWithin(test.window, test.over, test.workArea);
        EXPECT_TRUE(EqualRect(&placed, &test.expected)) << describe(placed);
    }
}

TEST_F(DialogPlacementTest, EachDialogOpensCentredOverTheEditor)
{
    ASSERT_TRUE(openEditor());
    // Taken once, before the dialogs open; the comparison relies on the editor staying where it is
    // while they come and go.
    const RECT editor = editorRect();
    // Filling this array is what opens the dialogs. The entries of a braced list are evaluated in
    // order, so each dialog has been closed before the next one is asked for.
    const struct
    {
        const char *dialog;
        RECT placed;
    } cases[] = {
        {"About", fromCommandBar(AMRVEditor::kAboutId, "About...", IDOK)},
        {"Attributes", fromCommandBar(AMRVEditor::kAttributesId, "Attributes", IDCANCEL)},
        {"Mapping", fromMapField(0)},
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.dialog);
        // Without this check a dialog that never opened would be reported as badly centred at (0,
        // 0).
        ASSERT_FALSE(IsRectEmpty(&test.placed)) << "no dialog was seen";
        EXPECT_NEAR(centreX(test.placed), centreX(editor), kCentreTolerance)
            << describe(test.placed) << " over " << describe(editor);
        EXPECT_NEAR(centreY(test.placed), centreY(editor), kCentreTolerance)
            << describe(test.placed) << " over " << describe(editor);
    }
    m_pInstance->close();
}

TEST_F(DialogPlacementTest, ADialogOverAnEditorAtTheScreensCornerStaysOnTheScreen)
{
    ASSERT_TRUE(openEditor());
    RECT workArea = {};
    // SPI_GETWORKAREA gives the primary monitor's area without the taskbar, in screen coordinates,
    // as GetWindowRect does for the dialog.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
    // Most of the editor hangs off the work area's bottom right corner.
    SetWindowPos(m_pInstance->window.handle(), nullptr, workArea.right - 160, workArea.bottom - 120, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets the editor handle what the move queued before the dialog takes its position from it.
    pumpMessages();
    RECT placed = fromCommandBar(AMRVEditor::kAboutId, "About...", IDOK);
    ASSERT_FALSE(IsRectEmpty(&placed)) << "no dialog was seen";
    RECT inside = {};
    // The intersection equals the dialog only when the dialog lies wholly inside. If the two do
    // not meet at all, the intersection is empty and the comparison fails as well, because placed
    // was just found not to be empty.
    IntersectRect(&inside, &placed, &workArea);
    EXPECT_TRUE(EqualRect(&inside, &placed)) << describe(placed) << " in " << describe(workArea);
    m_pInstance->close();
}
