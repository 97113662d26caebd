// The editor window as it opens: its windows, their classes, texts, places and states.
#include "EditorTestSupport.h"

#include "CFont.h"

namespace
{
// Opens the editor as a host would and compares its live windows with the expected classes, texts,
// places, styles and fonts. Requests go through the host's dispatch or EditorInstance, and
// controls are then found by id and measured relative to their parent window. The command bar is
// checked against one table, while the machine list has tests of its own for style, order and the
// empty folder. The editor tests call makeCatalogue before making an instance, even when the
// folder is to be empty. The last test needs no editor and checks the font class alone.
struct ControlCase
{
    int id;
    const char *className;
    const char *text;
    // In the main window's client coordinates, with right and bottom just outside the control.
    RECT rect;
    DWORD style;
};

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE;
// The lower row runs without gaps from 0 to 368, and Load and About are stacked from 416, where
// the machine list ends. The list is not in the table because its style and place are checked
// separately.
const ControlCase kCommandBar[] = {
    {AMRVEditor::kLoadId, "Button", "Load", {416, 0, 480, 20}, kButton},
    {AMRVEditor::kAboutId, "Button", "About", {416, 20, 480, 40}, kButton},
    {AMRVEditor::kAttributesId, "Button", "Attributes", {0, 20, 80, 40}, kButton},
    {AMRVEditor::kCommandsId, "Button", "Commands", {80, 20, 160, 40}, kButton},
    {AMRVEditor::kResetId, "Button", "Reset Parameters", {160, 20, 288, 40}, kButton},
    {AMRVEditor::kVoicesId, "Button", "Voices: 1", {288, 20, 368, 40}, kButton},
};

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Used for failure messages only: {0, 20, 80, 40} reads "0,20,80,40".
std::string describe(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::string faceOf(HWND control)
{
    // WM_GETFONT answers null for a control still using the system font. That gives an empty name
    // here, so the comparison with Tahoma fails plainly.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA description = {};
    if (!font || !GetObjectA(font, sizeof(description), &description))
        return "";
    // This is the face the font was asked for, not necessarily the one Windows draws with, so the
    // check does not depend on the installed fonts.
    return description.lfFaceName;
}
} // namespace

TEST_F(EditorTest, ReportsItsSizeAndFlagsTheEditor)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    ASSERT_NE(instance.host.effect(), nullptr);
    EXPECT_NE(instance.host.effect()->flags & effFlagsHasEditor, 0);
    ERect *rect = nullptr;
    // Asked without opening the editor, since a host may size its window first. The plug-in hands
    // back a pointer to a rectangle of its own, so nothing is freed here.
    ASSERT_EQ(instance.host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 320);
    EXPECT_EQ(rect->right, 496);
}

TEST_F(EditorTest, RefusesANullParent)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    EXPECT_EQ(instance.host.dispatch(effEditOpen, 0, 0, nullptr), 0);
    // A refused open must leave no window class registered behind it.
    EXPECT_FALSE(isClassRegistered());
}

TEST_F(EditorTest, BuildsTheCommandBarWithoutAMachine)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Mono.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND main = instance.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(windowText(main), "Window");
    // Made with a scroll bar, which shows only once a panel has somewhere to scroll.
    EXPECT_EQ(GetWindowLongA(main, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP),
              static_cast<LONG>(WS_CHILD | WS_VISIBLE));
    // Starting at -1 shows that the zeros below come from the call and not from the initial
    // values.
    int lowest = -1, highest = -1;
    GetScrollRange(main, SB_VERT, &lowest, &highest);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 0);
    // Measured within the host's window: the editor fills 496 by 320 from its corner, the same
    // size effEditGetRect reports.
    EXPECT_TRUE(sameRect(rectIn(main, instance.window.handle()), {0, 0, 496, 320}))
        << describe(rectIn(main, instance.window.handle()));
    for (const ControlCase &c : kCommandBar)
    {
        SCOPED_TRACE(c.text);
        HWND control = instance.control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), main);
        // Windows treats class names without regard to case, so the comparison does too.
        EXPECT_STRCASEEQ(className(control).c_str(), c.className);
        EXPECT_EQ(windowText(control), c.text);
        // The upper 16 bits hold the general window styles and the lower ones the button's own.
        // WS_DISABLED is masked out because some of these buttons are disabled without a machine;
        // the enabled states are checked after the loop.
        EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & (0xFFFF0000u & ~WS_DISABLED), c.style);
        // A push button: none of the check or radio kinds.
        EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
        EXPECT_TRUE(sameRect(rectIn(control, main), c.rect)) << describe(rectIn(control, main));
        EXPECT_EQ(faceOf(control), "Tahoma");
    }
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kLoadId)));
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kAboutId)));
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kAttributesId)));
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kCommandsId)));
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kResetId)));
    writeScreenshot(main, "editor-no-machine");
    instance.close();
}

TEST_F(EditorTest, TheMachineListIsADropDownListAtTheTop)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Mono.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND list = instance.control(AMRVEditor::kDllListId);
    ASSERT_NE(list, nullptr);
    EXPECT_STRCASEEQ(className(list).c_str(), "ComboBox");
    LONG style = GetWindowLongA(list, GWL_STYLE);
    // The list box takes the scroll bar; the combo box itself does not keep WS_VSCROLL.
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
    // The combo box kind is a number in the lowest two bits, not separate flags: simple is 1,
    // drop-down 2 and drop-down list 3, so the bits are compared as a whole.
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
    EXPECT_NE(style & CBS_SORT, 0);
    // An owner-drawn combo box keeps its items' texts only with this style; without it, sorting
    // and finding by name would have no strings to work on.
    EXPECT_NE(style & CBS_HASSTRINGS, 0);
    RECT closed = rectIn(list, instance.mainWindow());
    EXPECT_EQ(closed.left, 0);
    EXPECT_EQ(closed.top, 0);
    // The bottom is not compared: a closed combo box takes its height from its font and items, not
    // from the height it was created with.
    EXPECT_EQ(closed.right, 416);
    EXPECT_EQ(faceOf(list), "Tahoma");
    instance.close();
}

TEST_F(EditorTest, AnEmptyCatalogueShowsOneLineAndDisablesLoad)
{
    ASSERT_TRUE(makeCatalogue({}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND list = instance.control(AMRVEditor::kDllListId);
    EXPECT_EQ(listItems(list), std::vector<std::string>{"<could not find any Buzz plug-ins>"});
    // The notice is an ordinary item and is selected, so a valid selection alone does not mean
    // there is something to load.
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kLoadId)));
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kAboutId)));
    // Nothing to load: pressing Load anyway does nothing.
    SendMessageA(instance.mainWindow(), WM_COMMAND, AMRVEditor::kLoadId, 0);
    EXPECT_FALSE(instance.plugin()->isLoaded());
    instance.close();
}

TEST_F(EditorTest, ListsTheWholeCatalogueSorted)
{
    // Given out of order, so a list that kept the order of insertion would fail.
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "zeta.dll"},
                               {probeMachine("Attrs"), "Alpha.dll"},
                               {paramMachine("Five"), "mid.dll"},
                               {"NotAMachine.dll", "Broken.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND list = instance.control(AMRVEditor::kDllListId);
    // The list sorts without regard to case; the DLL that is no machine is there too, greyed.
    EXPECT_EQ(listItems(list), (std::vector<std::string>{"Alpha.dll", "Broken.dll", "mid.dll", "zeta.dll"}));
    // The first item, Alpha.dll, is selected on opening, so Load has a target at once.
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kLoadId)));
    instance.close();
}

TEST(EditorFont, IsTahomaOfEightPointsOnTheDisplay)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont("Tahoma", 8));
    LOGFONTA description = {};
    ASSERT_TRUE(GetObjectA(font.GetHandle(), sizeof(description), &description));
    // An information context is enough to read the display's resolution, and nothing can be drawn
    // on it.
    HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    int perInch = GetDeviceCaps(display, LOGPIXELSY);
    DeleteDC(display);
    // A negative height asks for the height of the characters without the internal leading. At 96
    // dots per inch, 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, giving -11.
    EXPECT_EQ(description.lfHeight, -MulDiv(8, perInch, 72));
    EXPECT_STREQ(description.lfFaceName, "Tahoma");
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
    // Weight 0 is FW_DONTCARE, which leaves the weight to the font mapper.
    EXPECT_EQ(description.lfWeight, 0);
    EXPECT_FALSE(description.lfItalic || description.lfUnderline || description.lfStrikeOut);
}
