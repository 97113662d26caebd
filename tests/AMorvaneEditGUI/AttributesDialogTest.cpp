// The Attributes dialog, opened from the command bar, driven as a user would.
#include "EditorTestSupport.h"

#include "DialogDriver.h"
#include "DialogScript.h"
#include "HeldMachine.h"
#include "ProbeLog.h"
#include "ScreenPixels.h"
#include "ShownTexts.h"
#include "StereoBuffers.h"
#include "resource.h"

#include <commctrl.h>

namespace
{
// The probe's attributes: Attack 0..1000 (default 10), Release 1..5000 (default 250),
// Depth -100..100 (default -5).
constexpr int kAttack = 0;
constexpr int kRelease = 1;
constexpr int kDepth = 2;
// The id under which the log counts the probe's events differs between the instrument and the
// effect, so notifications() depends on this choice.
constexpr int kProbeId = kInstrument ? 2 : 12;

// The texts of one list row, in the order of the columns, so that rowOf can fill it by position.
struct Row
{
    std::string name, value, minimum, maximum, defaultValue;
};

Row rowOf(HWND list, int row)
{
    return {listCell(list, row, 0), listCell(list, row, 1), listCell(list, row, 2), listCell(list, row, 3),
            listCell(list, row, 4)};
}

// A point of the cell, on the screen, right of its short text: the cell's background.
POINT cellBackground(HWND list, int row, int column)
{
    // The rectangle carries the request in and the answer out: left names the wanted part and top
    // the column. Column 0 is the item itself and needs LVM_GETITEMRECT, which takes no column.
    // LVM_GETSUBITEMRECT serves the columns from 1 on.
    RECT cell = {};
    cell.left = LVIR_LABEL;
    cell.top = column;
    SendMessageA(list, column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    // Four pixels inside the right edge and halfway down: a cell from x 100 to 200 and y 20 to 36
    // gives (196, 28). The point starts out relative to the list and is then moved to screen
    // coordinates, which the pixel capture uses.
    POINT point = {cell.right - 4, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, &point);
    return point;
}

// The window with the keyboard focus in the dialog's thread, waited for a little: the
// dialog's thread moves it.
bool waitForFocus(HWND dialog, HWND expected)
{
    // A hundred tries with 10 ms between them, so it gives up after about a second at the earliest
    // and returns false.
    for (int i = 0; i < 100; ++i)
    {
        GUITHREADINFO info = {};
        // GetGUIThreadInfo fails unless the size is filled in first.
        info.cbSize = sizeof(info);
        if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus == expected)
            return true;
        Sleep(10);
    }
    return false;
}

// The key with Alt held, as the dialog's message loop receives it.
void pressAlt(HWND dialog, char key)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    // Posted rather than sent, because the dialog's message loop looks for mnemonics in the
    // messages it takes from the queue. Bit 29 says that Alt is down and the low bit is a repeat
    // count of one. With no focus window the dialog itself gets the message.
    PostMessageA(info.hwndFocus ? info.hwndFocus : dialog, WM_SYSCHAR, static_cast<WPARAM>(key), 1 | (1 << 29));
}

// The click goes through the queue of the control's own thread, which then moves the focus, so the
// caller has to wait with waitForFocus. The release follows the press so that the control does not
// go on tracking the mouse.
void clickInto(HWND control)
{
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

class AttributesDialogTest : public EditorTest
{
protected:
    // Attack and Depth get values other than their defaults, 500 instead of 10 and -7 instead of
    // -5, so a dialog showing defaults would be noticed. The machine has to be loaded before its
    // attributes can be set.
    bool openWithAttributes()
    {
        if (!makeCatalogue({{probeMachine("Attrs"), "attrs.dll"}}))
            return false;
        m_pInstance.reset(new EditorInstance());
        if (!m_pInstance->open() || !loadFromList(*m_pInstance, "attrs.dll"))
            return false;
        m_pInstance->plugin()->setAttribute(kAttack, 500);
        m_pInstance->plugin()->setAttribute(kRelease, 250);
        m_pInstance->plugin()->setAttribute(kDepth, -7);
        // Cleared last, so that notifications() leaves out whatever loading the machine and
        // setting the attributes put in the log.
        m_log.clear();
        return true;
    }

    // Presses Attributes and plays the script; false if no dialog ran.
    bool runAttributes(DialogScript::Script script)
    {
        return runFromCommandBar(*m_pInstance, AMRVEditor::kAttributesId, "Attributes", std::move(script));
    }

    AMorvane *plugin() const { return m_pInstance->plugin(); }
    int attribute(int index) const { return plugin()->getAttribute(index); }
    // Counts from the last clearing of the log, so the number adds up over several dialogs in one
    // test.
    int notifications() const { return m_log.count(kProbeId, probe::EvAttributesChanged); }

    std::unique_ptr<EditorInstance> m_pInstance;
    ProbeLog m_log;
};
} // namespace

TEST_F(AttributesDialogTest, OpensWithEveryAttributeAndTheFirstSelected)
{
    ASSERT_TRUE(openWithAttributes());
    std::vector<Row> rows;
    std::vector<std::string> headings;
    // No row can have this index, so a script that never got as far as reading the selection fails
    // the check for row 0.
    int selected = -2;
    std::string valueBox;
    ASSERT_TRUE(runAttributes([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_LIST);
        for (int i = 0; i < listRows(list); ++i)
            rows.push_back(rowOf(list, i));
        HWND header = reinterpret_cast<HWND>(sendItem(dialog, IDC_LIST, LVM_GETHEADER));
        for (int column = 0; column < 5; ++column)
        {
            char text[32] = {};
            HDITEMA item = {};
            // The mask asks for the text alone, and the header writes it into the buffer given
            // here. 32 characters are enough for the longest expected heading, "Attribute".
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
            headings.push_back(text);
        }
        selected = listSelectedRow(list);
        valueBox = itemText(dialog, IDC_VALUE);
        writeDialogScreenshot(dialog, "attributes");
        sendClick(dialog, IDCANCEL);
    }));
    EXPECT_EQ(headings, (std::vector<std::string>{"Attribute", "Value", "Min", "Max", "Default"}));
    // Fatal, because the checks below index three rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Attack");
    EXPECT_EQ(rows[0].value, "500");
    EXPECT_EQ(rows[0].minimum, "0");
    EXPECT_EQ(rows[0].maximum, "1000");
    EXPECT_EQ(rows[0].defaultValue, "10");
    EXPECT_EQ(rows[1].name, "Release");
    EXPECT_EQ(rows[1].minimum, "1");
    EXPECT_EQ(rows[2].name, "Depth");
    EXPECT_EQ(rows[2].value, "-7") << "negative values are shown as they are";
    EXPECT_EQ(rows[2].minimum, "-100");
    EXPECT_EQ(rows[2].defaultValue, "-5");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(valueBox, "500");
}

TEST_F(AttributesDialogTest, SetClampsIntoTheRowAndOkWritesEveryRow)
{
    ASSERT_TRUE(openWithAttributes());
    std::string boxAfterSet, attackCell, releaseCell, boxOnReselect, releaseCellAfter;
    ASSERT_TRUE(runAttributes([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_LIST);
        // Far above Attack's maximum of 1000, so Set has to put 1000 into the row while the box
        // keeps the typed text.
        setItemText(dialog, IDC_VALUE, "999999");
        sendClick(dialog, IDC_SET);
        boxAfterSet = itemText(dialog, IDC_VALUE);
        attackCell = listCell(list, kAttack, 1);
        listSelect(list, kRelease);
        setItemText(dialog, IDC_VALUE, "");
        sendClick(dialog, IDC_SET);
        releaseCell = listCell(list, kRelease, 1);
        // Going over to Depth makes the next selection of Release a real change, on which the box
        // is filled again. It then shows the machine's 250, although the row already holds 1.
        listSelect(list, kDepth);
        listSelect(list, kRelease);
        boxOnReselect = itemText(dialog, IDC_VALUE);
        releaseCellAfter = listCell(list, kRelease, 1);
        sendClick(dialog, IDOK);
    }));
    EXPECT_EQ(boxAfterSet, "999999") << "the box keeps what the user typed";
    EXPECT_EQ(attackCell, "1000");
    EXPECT_EQ(releaseCell, "1") << "an empty box counts as 0, clamped to the minimum";
    EXPECT_EQ(boxOnReselect, "250") << "the box shows the machine's value, not the row's";
    EXPECT_EQ(releaseCellAfter, "1");
    // Read after the dialog has closed with OK. Until then the edited values stood in the rows
    // alone, as the 250 shown for Release has just proved.
    EXPECT_EQ(attribute(kAttack), 1000);
    EXPECT_EQ(attribute(kRelease), 1);
    EXPECT_EQ(attribute(kDepth), -7) << "a negative value is written back as it was";
}

// Every row goes to the machine at once, and it hears of them once, as in Buzz; the effect
// ticks once with them.
TEST_F(AttributesDialogTest, OkNotifiesOnceForEveryRow)
{
    ASSERT_TRUE(openWithAttributes());
    ASSERT_TRUE(runAttributes([](HWND dialog) {
        setItemText(dialog, IDC_VALUE, "20");
        sendClick(dialog, IDC_SET);
        sendClick(dialog, IDOK);
    }));
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(m_log.count(kProbeId, probe::EvTick), kInstrument ? 0 : 1);
    const probe::Event *told = m_log.last(kProbeId, probe::EvAttributesChanged);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->attributes[kAttack], 20) << "the machine sees every row when it is told";
    EXPECT_EQ(told->attributes[kRelease], 250);
    EXPECT_EQ(told->attributes[kDepth], -7);
}

// The audio thread stays inside the machine past the wait for it: OK says that nothing was set
// and leaves the dialog open with its rows, for another try or Cancel.
TEST_F(AttributesDialogTest, OkWhileTheMachineStaysBusySaysNothingWasSet)
{
    const std::string hold = "hold.dll";
    ASSERT_TRUE(makeCatalogue({{kInstrument ? "HoldGen.dll" : "HoldEff.dll", hold}}));
    m_pInstance.reset(new EditorInstance());
    ASSERT_TRUE(m_pInstance->open() && loadFromList(*m_pInstance, hold.c_str()));
    const int told = heldMachineAttributesChanged(hold);
    std::string box, cell;
    bool stillOpen = false;
    {
        StereoBuffers buffers(256);
        CHeldMachine held(hold, [&] { m_pInstance->host.processReplacing(buffers.inputs, buffers.outputs, 256); });
        ASSERT_TRUE(held.inside());
        ASSERT_TRUE(runAttributes([&](HWND dialog) {
            setItemText(dialog, IDC_VALUE, "42");
            sendClick(dialog, IDC_SET);
            postClick(dialog, IDOK);
            HWND message = waitForDialog(GetWindowThreadProcessId(dialog, nullptr), "Quarnel", 10000);
            box = itemText(message, kMessageBoxTextId);
            sendClick(message, IDOK);
            waitUntilGone(message, 5000);
            stillOpen = IsWindowVisible(dialog) != FALSE;
            cell = listCell(GetDlgItem(dialog, IDC_LIST), 0, 1);
            sendClick(dialog, IDCANCEL);
        }));
        EXPECT_EQ(attribute(0), 10);
        EXPECT_EQ(heldMachineAttributesChanged(hold), told) << "the busy machine was not called";
    }
    EXPECT_NE(box.find("none of them was set"), std::string::npos) << box;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(cell, "42") << "the row keeps what the user set";

    ASSERT_TRUE(runAttributes([](HWND dialog) {
        setItemText(dialog, IDC_VALUE, "42");
        sendClick(dialog, IDC_SET);
        sendClick(dialog, IDOK);
    }));
    EXPECT_EQ(attribute(0), 42) << "set once the machine is free";
    EXPECT_EQ(heldMachineAttributesChanged(hold), told + 1);
}

TEST_F(AttributesDialogTest, EnterInTheValueBoxMeansOk)
{
    ASSERT_TRUE(openWithAttributes());
    ASSERT_TRUE(runAttributes([](HWND dialog) {
        setItemText(dialog, IDC_VALUE, "20");
        sendClick(dialog, IDC_SET);
        setItemText(dialog, IDC_VALUE, "30");
        pressKey(GetDlgItem(dialog, IDC_VALUE), VK_RETURN);
    }));
    EXPECT_EQ(attribute(kAttack), 20) << "Enter is OK, which writes the row, not the box";
    EXPECT_EQ(notifications(), 1);
}

TEST_F(AttributesDialogTest, CancelEscapeAndTheCloseBoxTouchNothing)
{
    ASSERT_TRUE(openWithAttributes());
    // Each ending has to close the dialog by itself, since the loop below does nothing more after
    // calling it.
    const std::function<void(HWND)> endings[] = {
        [](HWND dialog) { sendClick(dialog, IDCANCEL); },
        [](HWND dialog) { pressKey(GetDlgItem(dialog, IDC_VALUE), VK_ESCAPE); },
        [](HWND dialog) { pressCloseBox(dialog); },
    };
    for (const auto &end : endings)
    {
        ASSERT_TRUE(runAttributes([&](HWND dialog) {
            // 7 lies within Attack's range and goes into the row, so there is a real change for
            // the ending to discard. The log is not cleared between the rounds, so the count of 0
            // covers the earlier rounds too.
            setItemText(dialog, IDC_VALUE, "7");
            sendClick(dialog, IDC_SET);
            end(dialog);
        }));
        EXPECT_EQ(attribute(kAttack), 500);
        EXPECT_EQ(notifications(), 0);
    }
}

// A digit typed goes in, so what does not go in was refused.
TEST_F(AttributesDialogTest, TheValueBoxTakesDigitsOnly)
{
    const struct
    {
        char typed;
        const char *after;
    } keys[] = {{'-', "12"}, {'a', "12"}, {'.', "12"}, {'7', "127"}};
    ASSERT_TRUE(openWithAttributes());
    std::vector<std::string> texts;
    ASSERT_TRUE(runAttributes([&](HWND dialog) {
        for (const auto &key : keys)
        {
            // Starting from "12" each time keeps a key that was wrongly accepted from spoiling the
            // next case.
            setItemText(dialog, IDC_VALUE, "12");
            // Puts the caret behind the two digits. With the caret in front, an accepted 7 would
            // give "712" instead of "127".
            sendItem(dialog, IDC_VALUE, EM_SETSEL, 2, 2);
            sendItem(dialog, IDC_VALUE, WM_CHAR, static_cast<WPARAM>(key.typed), 1);
            texts.push_back(itemText(dialog, IDC_VALUE));
        }
        sendClick(dialog, IDCANCEL);
    }));
    ASSERT_EQ(texts.size(), std::size(keys));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], keys[i].after) << "typed " << keys[i].typed;
}

TEST_F(AttributesDialogTest, TheValueBoxIsLabelledAndAltVReachesIt)
{
    ASSERT_TRUE(openWithAttributes());
    std::string label;
    RECT labelRect = {}, boxRect = {};
    std::vector<ShownText> labelTexts;
    bool focusInBox = false;
    ASSERT_TRUE(runAttributes([&](HWND dialog) {
        HWND labelWindow = GetDlgItem(dialog, IDC_VALUE_LABEL);
        HWND box = GetDlgItem(dialog, IDC_VALUE);
        label = itemText(dialog, IDC_VALUE_LABEL);
        // Both rectangles are taken relative to the dialog, so their edges can be compared
        // directly.
        labelRect = rectIn(labelWindow, dialog);
        boxRect = rectIn(box, dialog);
        // The survey covers the whole dialog, so the label's own entries are picked out by its
        // window. Exactly one is expected.
        for (const ShownText &shown : surveyTexts(dialog).texts)
            if (shown.control == labelWindow)
                labelTexts.push_back(shown);
        pressAlt(dialog, 'v');
        focusInBox = waitForFocus(dialog, box);
        sendClick(dialog, IDCANCEL);
    }));
    EXPECT_EQ(label, "&Value:");
    EXPECT_LE(labelRect.right, boxRect.left) << "the label stands left of the box";
    // Compares the middles of the two controls, which may differ in height, and allows two pixels
    // for rounding.
    EXPECT_NEAR((labelRect.top + labelRect.bottom) / 2, (boxRect.top + boxRect.bottom) / 2, 2) << "on its line";
    ASSERT_EQ(labelTexts.size(), 1u);
    EXPECT_TRUE(labelTexts[0].fits()) << describeText(labelTexts[0]);
    EXPECT_TRUE(focusInBox);
}

// The user clicks into the value box to type: the list loses the focus, and its selected row
// must still stand out, every cell of it.
TEST_F(AttributesDialogTest, TheSelectedRowStaysHighlightedWithTheFocusInTheValueBox)
{
    ASSERT_TRUE(openWithAttributes());
    bool focusInBox = false;
    bool captured = false;
    std::vector<COLORREF> selectedRow, otherRow;
    ASSERT_TRUE(runAttributes([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_LIST);
        HWND box = GetDlgItem(dialog, IDC_VALUE);
        clickInto(box);
        focusInBox = waitForFocus(dialog, box);
        // Paints the list at once and on the thread that owns it, so the capture shows the row as
        // it looks after the focus has left.
        runOnThreadOf(dialog, [&] { RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
        RECT screen = {};
        GetWindowRect(list, &screen);
        ScreenPixels pixels;
        // A single capture serves all the points, so both rows are judged at the same moment.
        captured = pixels.capture(screen);
        // The first, a middle and the last column, to show that the highlight spans the row and
        // not just its label.
        for (int column : {0, 2, 4})
        {
            selectedRow.push_back(pixels.at(cellBackground(list, kAttack, column)));
            // The Release row is not selected. It serves as the counterpart, so a list painted in
            // the highlight colour all over would fail.
            otherRow.push_back(pixels.at(cellBackground(list, kRelease, column)));
        }
        sendClick(dialog, IDCANCEL);
    }));
    ASSERT_TRUE(focusInBox);
    ASSERT_TRUE(captured);
    for (size_t i = 0; i < selectedRow.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(selectedRow[i], GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(otherRow[i], GetSysColor(COLOR_WINDOW));
    }
}
