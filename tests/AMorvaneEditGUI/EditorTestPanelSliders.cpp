// The parameter panel's sliders, value texts and mapping fields against the machine's values.
#include "PanelTestSupport.h"

#include "DialogScript.h"

namespace
{
// Rows machine: 0 "Wide byte" 0..200, 1 "Narrow" 0..5, 2 "Span" word 0..65534 (all state),
// 3 "(Note)", 4 "(Accent)" byte 0..127 with no value 255.
enum
{
    // The order matters: each value is both the parameter's index in the machine and the number of
    // its row.
    kWideByte,
    kNarrow,
    kSpan,
    kNote,
    kAccent
};
} // namespace

TEST_F(PanelTest, SliderRangesFollowTheParameterRanges)
{
    ASSERT_TRUE(openWith("Rows"));
    struct RangeCase
    {
        // The position is where the slider stands after loading. The accent's no value, 255, lies
        // beyond its range, so its slider is expected at the end, 127.
        int index, minPosition, maxPosition, position;
    };
    // The word is shown at half scale: 1000 sits at 500.
    const RangeCase cases[] = {{kWideByte, 0, 200, 100}, {kNarrow, 0, 5, 2}, {kSpan, 0, 32767, 500},
                               {kAccent, 0, 127, 127}};
    for (const RangeCase &c : cases)
    {
        SCOPED_TRACE(c.index);
        // Starting from -1, which no case expects, shows that the helper filled both in.
        int low = -1, high = -1;
        sliderRange(c.index, low, high);
        EXPECT_EQ(low, c.minPosition);
        EXPECT_EQ(high, c.maxPosition);
        EXPECT_EQ(sliderPosition(c.index), c.position);
    }
}

TEST_F(PanelTest, SliderRequestsWriteTheParameter)
{
    ASSERT_TRUE(openWith("Rows"));
    // Position, value and text are the state after the request. A page is a tenth of the slider's
    // range but at least 1: 20 for 0..200, 1 for 0..5 and 3276 for 0..32767.
    struct SliderCase
    {
        const char *name;
        // For the word, one slider position is two values. A line from 16384 gives 16385 and
        // writes 32770; a page left then gives 13109 and writes 26218.
        int index, request, thumb, position, value;
        const char *text;
    };
    // Each case starts where the one before left its slider.
    const SliderCase cases[] = {
        {"line right", kWideByte, SB_LINERIGHT, 0, 101, 101, "101"},
        {"right end counts as a line", kWideByte, SB_RIGHT, 0, 102, 102, "102"},
        {"line left", kWideByte, SB_LINELEFT, 0, 101, 101, "101"},
        {"a page is a tenth of 0..200", kWideByte, SB_PAGERIGHT, 0, 121, 121, "121"},
        {"page left", kWideByte, SB_PAGELEFT, 0, 101, 101, "101"},
        {"thumb track", kWideByte, SB_THUMBTRACK, 200, 200, 200, "200"},
        {"line right stops at the end", kWideByte, SB_LINERIGHT, 0, 200, 200, "200"},
        {"end of scrolling does nothing", kWideByte, SB_ENDSCROLL, 0, 200, 200, "200"},
        {"a page of 0..5 is one", kNarrow, SB_PAGERIGHT, 0, 3, 3, "3"},
        {"page left of 0..5", kNarrow, SB_PAGELEFT, 0, 2, 2, "2"},
        {"thumb position", kNarrow, SB_THUMBPOSITION, 0, 0, 0, "0"},
        {"page left stops at 0", kNarrow, SB_PAGELEFT, 0, 0, 0, "0"},
        {"a scaled thumb doubles", kSpan, SB_THUMBTRACK, 16384, 16384, 32768, "32768"},
        {"a scaled line", kSpan, SB_LINERIGHT, 0, 16385, 32770, "32770"},
        {"a scaled page", kSpan, SB_PAGELEFT, 0, 16385 - 3276, 26218, "26218"},
        {"a scaled thumb at the end", kSpan, SB_THUMBPOSITION, 32767, 32767, 65534, "65534"},
    };
    for (const SliderCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        sendSlider(c.index, c.request, c.thumb);
        // The slider, the machine's value and the text are checked together, since a request must
        // change all three alike.
        EXPECT_EQ(sliderPosition(c.index), c.position);
        EXPECT_EQ(plugin()->readParameterValue(c.index), c.value);
        EXPECT_EQ(windowText(valueText(c.index)), c.text);
    }
}

// A host records what its user does in the editor as automation: each move says the new value,
// and a drag is one gesture from its first move to the thumb's release.
TEST_F(PanelTest, SliderMovesAreTheHostsToRecord)
{
    ASSERT_TRUE(openWith("Rows"));
    CVstHost &host = m_pInstance->host;
    // Loading and opening may already have called the host, so the record starts empty here.
    host.clearCallbacks();
    // Two thumb moves and the end of scrolling make one drag: a single begin, two automations and
    // one end.
    sendSlider(kWideByte, SB_THUMBTRACK, 50);
    sendSlider(kWideByte, SB_THUMBTRACK, 150);
    sendSlider(kWideByte, SB_ENDSCROLL);
    // No end of scrolling follows this line step, so its gesture is expected to stay open, with a
    // begin and an automation but no end.
    sendSlider(kNarrow, SB_LINERIGHT);
    std::vector<std::pair<VstInt32, VstInt32>> calls;
    float lastWide = -1.0f;
    for (const HostCallbackRecord &record : host.callbacks())
    {
        // Only the three edit opcodes matter here; other calls to the host would disturb the
        // comparison of the sequence.
        if (record.opcode != audioMasterAutomate && record.opcode != audioMasterBeginEdit &&
            record.opcode != audioMasterEndEdit)
            continue;
        calls.push_back({record.opcode, record.index});
        // Keeps the value of the last automation for the wide byte. It must equal the parameter as
        // the host reads it, 150 of 200 or 0.75.
        if (record.opcode == audioMasterAutomate && record.index == kWideByte)
            lastWide = record.opt;
    }
    const std::vector<std::pair<VstInt32, VstInt32>> expected = {
        {audioMasterBeginEdit, kWideByte}, {audioMasterAutomate, kWideByte}, {audioMasterAutomate, kWideByte},
        {audioMasterEndEdit, kWideByte},   {audioMasterBeginEdit, kNarrow},  {audioMasterAutomate, kNarrow}};
    EXPECT_EQ(calls, expected);
    EXPECT_FLOAT_EQ(lastWide, plugin()->getParameter(kWideByte));
}

TEST_F(PanelTest, ScrollMessagesFromOtherWindowsAreIgnored)
{
    ASSERT_TRUE(openWith("Rows"));
    std::vector<int> before;
    for (int i = 0; i < plugin()->getNumMachineParameters(); ++i)
        before.push_back(plugin()->readParameterValue(i));
    HWND load = m_pInstance->control(AMRVEditor::kLoadId);
    // The Load button is a real child window but no row's slider, so its handle must not be taken
    // for one.
    SendMessageA(mainWindow(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), reinterpret_cast<LPARAM>(load));
    // A zero lParam is what a window's own scroll bar sends, so there is no control to look up.
    SendMessageA(mainWindow(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    // Calls the handler directly, past the message handling, to show that it copes with a null
    // slider itself.
    editor()->OnSliderScroll(nullptr, 1, true);
    for (int i = 0; i < plugin()->getNumMachineParameters(); ++i)
        EXPECT_EQ(plugin()->readParameterValue(i), before[i]) << i;
}

// A row built for another machine must never write a value the machine now loaded refuses.
TEST_F(PanelTest, ASliderNeverWritesOutsideTheMachinesRange)
{
    ASSERT_TRUE(openWith("Rows"));
    // Position 200 would fit the wide byte's row but not a range of 0..5, so it must be limited to
    // 5 before it is written.
    sendSlider(kNarrow, SB_THUMBTRACK, 200);
    EXPECT_EQ(plugin()->readParameterValue(kNarrow), 5);
}

TEST_F(PanelTest, HostAutomationMovesTheSlider)
{
    ASSERT_TRUE(openWith("Rows"));
    HWND map = mapField(kWideByte);
    // A marker that no refresh would produce, so any write to the mapping field shows at the end.
    SetWindowTextA(map, "kept");
    struct HostCase
    {
        int index;
        float value;
        int position;
        const char *text;
    };
    // 65534 * 0.5 = 32767 lands at position 16383; 200 * 0.25 = 50.
    const HostCase cases[] = {{kWideByte, 0.25f, 50, "50"}, {kSpan, 0.5f, 16383, "32767"}, {kNarrow, 1.0f, 5, "5"}};
    for (const HostCase &c : cases)
    {
        SCOPED_TRACE(c.index);
        // The host's values run from 0 to 1 over the parameter's range, so 0.25 of 0..200 is 50.
        plugin()->setParameter(c.index, c.value);
        pumpMessages();
        EXPECT_EQ(sliderPosition(c.index), c.position);
        EXPECT_EQ(windowText(valueText(c.index)), c.text);
    }
    plugin()->writeParameterValue(kSpan, 1001, true);
    // 1001 is odd and the slider has half the resolution, so it rests at 500. No messages are
    // handled in between: a notified write on this thread updates the row at once.
    EXPECT_EQ(sliderPosition(kSpan), 500);
    EXPECT_EQ(windowText(map), "kept") << "a refresh leaves the mapping field alone";
}

TEST_F(PanelTest, RightClickingTheValueTextResetsTheParameter)
{
    ASSERT_TRUE(openWith("Rows"));
    // Both parameters are moved off their starting values first, so that a reset can be told from
    // nothing happening.
    sendSlider(kWideByte, SB_THUMBTRACK, 150);
    sendSlider(kAccent, SB_THUMBTRACK, 50);
    ASSERT_EQ(windowText(valueText(kAccent)), "50");

    // Index, value and text describe the row after the click. The cases that must change nothing
    // come first, while the wide byte still holds 150.
    struct ClickCase
    {
        const char *name;
        HWND control;
        int index, value;
        const char *text;
    };
    const ClickCase cases[] = {
        {"the name label does nothing", nameLabel(kWideByte), kWideByte, 150, "150"},
        {"the slider does nothing", slider(kWideByte), kWideByte, 150, "150"},
        {"the mapping field, its dialog cancelled, resets nothing", mapField(kWideByte), kWideByte, 150, "150"},
        {"a state parameter goes to its default", valueText(kWideByte), kWideByte, 100, "100"},
        // The no value is written without notification, so the row keeps what it showed.
        {"another parameter goes to its no value", valueText(kAccent), kAccent, 255, "50"},
    };
    for (const ClickCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        // The mapping field opens its dialog, which waits for an answer.
        DialogScript cancelMapping("Mapping", [](HWND dialog) { sendClick(dialog, IDCANCEL); });
        rightClick(c.control);
        pumpMessages();
        // The script reports whether the dialog appeared, which must be so for the mapping field
        // and for none of the other controls.
        EXPECT_EQ(cancelMapping.finish(), c.control == mapField(kWideByte));
        EXPECT_EQ(plugin()->readParameterValue(c.index), c.value);
        EXPECT_EQ(windowText(valueText(c.index)), c.text);
    }
}

TEST_F(PanelTest, MapFieldsShowTheMidiMapping)
{
    ASSERT_TRUE(openWith("Rows"));
    // Channel and note count from 0 in the map, with -1 for none, while the text counts channels
    // from 1. Note 60 is 5 * 12 + 0 and reads C 5; 61 reads C#5.
    struct MapCase
    {
        const char *name;
        // The note parameter needs only a channel and ignores the mapped note. The others need
        // both and show a dash when either is missing.
        int index, channel, note;
        const char *text;
    };
    const MapCase cases[] = {
        {"a note on channel 0", kNote, 0, -1, "Channel 1"},
        {"a note on channel 15", kNote, 15, 60, "Channel 16"},
        {"an unmapped note", kNote, -1, 60, "-"},
        {"a byte on channel 9, note 60", kWideByte, 9, 60, "Ch 10/Note C 5"},
        {"a word on channel 0, note 61", kSpan, 0, 61, "Ch 1/Note C#5"},
        {"a byte with no note", kAccent, 3, -1, "-"},
        {"a byte with no channel", kNarrow, -1, 11, "-"},
    };
    for (const MapCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old text makes sure the dash is really written and not left over from loading.
        SetWindowTextA(mapField(c.index), "stale");
        // Writing the map directly does not touch the window, so UpdateMapText has to follow.
        plugin()->getInputMap()[c.index].nChannel = c.channel;
        plugin()->getInputMap()[c.index].nNote = c.note;
        editor()->UpdateMapText(c.index);
        EXPECT_EQ(windowText(mapField(c.index)), c.text);
    }
}
