// The parameter panel's layout: headings and rows at their places, and scrolling the window.
#include "PanelTestSupport.h"

namespace
{
// One child window as hasControl compares it, with the rectangle in the main window's client
// coordinates. It serves both for what is found and for what is expected.
struct Control
{
    std::string className;
    std::string text;
    RECT rect;
    int id;
};

// Walks the direct children and leaves out buttons and combo boxes, which are the command bar's.
// They come in z-order, so callers search the result instead of relying on an index.
std::vector<Control> panelControls(HWND main)
{
    std::vector<Control> controls;
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) != "Button" && className(child) != "ComboBox")
            controls.push_back({className(child), windowText(child), rectIn(child, main), GetDlgCtrlID(child)});
    return controls;
}

// All four fields must match exactly. A control that exists twice also matches, so callers compare
// the number of controls as well.
bool hasControl(const std::vector<Control> &controls, const Control &expected)
{
    for (const Control &c : controls)
        if (c.className == expected.className && c.text == expected.text && c.id == expected.id &&
            EqualRect(&c.rect, &expected.rect))
            return true;
    return false;
}

// A vector of one, so that append can take it like a row. Headings share the id 99 with the name
// labels.
std::vector<Control> headingAt(const char *text, int y)
{
    return {{"Static", text, {0, y, 480, y + 16}, 99}};
}

// The slider is inset by 2 at top and bottom, 20 high in a row of 24. The value text and the
// mapping field share the id 300 + index, so only place and text tell them apart.
std::vector<Control> rowAt(int index, const char *name, const char *value, const char *map, int y)
{
    return {{"Static", name, {0, y, 96, y + 24}, 99},
            {"ScrollBar", "", {96, y + 2, 280, y + 22}, 200 + index},
            {"Static", value, {280, y, 376, y + 24}, 300 + index},
            {"Static", map, {376, y, 480, y + 24}, 300 + index}};
}

void append(std::vector<Control> &to, const std::vector<Control> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The lower limit is checked here, so each caller tests it along with the maximum.
int scrollMax(HWND main)
{
    int low = -1, high = -1;
    GetScrollRange(main, SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    return high;
}

int topIn(HWND window, HWND main)
{
    return rectIn(window, main).top;
}
} // namespace

TEST_F(PanelTest, ThreeGlobalAndTwoTrackRowsStandUnderTheirHeadings)
{
    ASSERT_TRUE(openWith("Rows"));
    // The heading at 48 is 16 high, so rows start at 64 and follow every 24. Three of them end at
    // 136, the track heading stands 4 below at 140, and its rows start at 156.
    std::vector<Control> expected = headingAt("Global Parameters", 48);
    append(expected, rowAt(0, "Wide byte", "100", "-", 64));
    append(expected, rowAt(1, "Narrow", "2", "-", 88));
    append(expected, rowAt(2, "Span", "1000", "-", 112));
    append(expected, headingAt("Track Parameters", 140));
    // Parameters that hold no state show their names in parentheses; an instrument maps its
    // note to channel 1 when the machine is loaded.
    append(expected, rowAt(3, "(Note)", "-", kInstrument ? "Channel 1" : "-", 156));
    append(expected, rowAt(4, "(Accent)", "-", "-", 180));
    std::vector<Control> controls = panelControls(mainWindow());
    // The expected controls all differ, so an equal count and a match for each leave no room for
    // an extra one.
    EXPECT_EQ(controls.size(), expected.size());
    for (const Control &control : expected)
        EXPECT_TRUE(hasControl(controls, control)) << control.text << " at " << control.rect.top;
    EXPECT_EQ(scrollMax(mainWindow()), 0) << "the content ends at 204, within the window";
}

TEST_F(PanelTest, TwentyGlobalRowsScrollByLinesAndPages)
{
    ASSERT_TRUE(openWith("Twenty"));
    std::vector<Control> controls = panelControls(mainWindow());
    EXPECT_EQ(controls.size(), 1u + 20u * 4u) << "one heading, no track heading";
    EXPECT_TRUE(hasControl(controls, headingAt("Global Parameters", 48)[0]));
    for (int i = 0; i < 20; ++i)
        for (const Control &control : rowAt(i, "Level", "10", "-", 64 + 24 * i))
            EXPECT_TRUE(hasControl(controls, control)) << "row " << i << " " << control.className;
    // Twenty rows end at 64 + 20 * 24 = 544, and the window shows 320 of that, which leaves 224 to
    // scroll.
    ASSERT_EQ(scrollMax(mainWindow()), 224);

    // The steps run in order on one window, so each position follows from the one before: a line
    // up from 224 gives 200. The thumb counts only for the thumb requests.
    struct Step
    {
        const char *name;
        int request, thumb, position;
    };
    // A negative thumb must leave the position at 100, and SB_TOP moves one line up, from 100 to
    // 76, not to 0.
    const Step steps[] = {
        {"a line down", SB_LINEDOWN, 0, 24},     {"a page down, limited", SB_PAGEDOWN, 0, 224},
        {"a line down at the end", SB_LINEDOWN, 0, 224}, {"a line up", SB_LINEUP, 0, 200},
        {"a page up, limited", SB_PAGEUP, 0, 0}, {"the thumb", SB_THUMBTRACK, 100, 100},
        {"a negative thumb", SB_THUMBPOSITION, -5, 100}, {"the end of scrolling", SB_ENDSCROLL, 0, 100},
        {"to the top", SB_TOP, 0, 76},
    };
    HWND load = m_pInstance->control(AMRVEditor::kLoadId);
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.name);
        // The scroll message has 16 bits for the thumb, so -5 is sent as 0xFFFB.
        sendVerticalScroll(step.request, step.thumb & 0xFFFF);
        EXPECT_EQ(GetScrollPos(mainWindow(), SB_VERT), step.position);
        // Everything moves with the client area, the command bar too.
        EXPECT_EQ(topIn(load, mainWindow()), -step.position);
        // The first row starts at 64 and its slider 2 lower, hence 66 when nothing is scrolled.
        EXPECT_EQ(topIn(slider(0), mainWindow()), 66 - step.position);
        EXPECT_EQ(topIn(slider(19), mainWindow()), 64 + 24 * 19 + 2 - step.position);
    }
}

TEST_F(PanelTest, ARebuildScrollsBackToTheTop)
{
    ASSERT_TRUE(openWith("Twenty"));
    sendVerticalScroll(SB_PAGEDOWN);
    // Being at the end first is what gives the 0 after the reload its meaning.
    ASSERT_EQ(GetScrollPos(mainWindow(), SB_VERT), 224);
    ASSERT_TRUE(loadFromList(*m_pInstance, "panel.dll"));
    EXPECT_EQ(GetScrollPos(mainWindow(), SB_VERT), 0);
    EXPECT_EQ(topIn(m_pInstance->control(AMRVEditor::kLoadId), mainWindow()), 0);
    EXPECT_EQ(topIn(slider(0), mainWindow()), 66);
}

// The row table holds 128 rows; the parameters after them have none.
TEST_F(PanelTest, OnlyTheFirst128ParametersGetRows)
{
    ASSERT_TRUE(openWith("Many"));
    ASSERT_EQ(plugin()->getNumMachineParameters(), 130);
    int sliders = 0;
    // Each comparison adds 1 or 0, so this counts the scroll bar children.
    for (HWND child = GetWindow(mainWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        sliders += className(child) == "ScrollBar";
    EXPECT_EQ(sliders, 128);
    ASSERT_NE(slider(127), nullptr);
    EXPECT_EQ(topIn(slider(127), mainWindow()), 64 + 24 * 127 + 2);
    EXPECT_EQ(slider(128), nullptr);
    // The scroll range counts only the rows that exist: 64 + 128 * 24 - 320 = 2816.
    EXPECT_EQ(scrollMax(mainWindow()), 64 + 128 * 24 - 320);
    // A refresh of a parameter without a row is ignored.
    plugin()->writeParameterValue(129, 99, true);
    // An index of -1 refreshes all rows, and with 130 parameters that must stop at the last row.
    editor()->RefreshParameter(-1);
    EXPECT_EQ(sliderPosition(127), 10);
}
