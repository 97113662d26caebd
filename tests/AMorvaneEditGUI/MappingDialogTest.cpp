// The Mapping dialog, opened by right-clicking a row's mapping field, driven as a user would.
#include "PanelTestSupport.h"

#include "DialogScript.h"
#include "resource.h"

#include <cstring>

namespace
{
// The "Five" machine's parameters: 0 Volume (byte, state), 1 Cutoff (word, state), 2 Note,
// 3 Trigger (switch), 4 Velocity (byte): the last three are no state parameters.
constexpr int kVolume = 0;
constexpr int kCutoff = 1;
constexpr int kNote = 2;
constexpr int kTrigger = 3;
constexpr int kVelocity = 4;

// Ok, Enter and UnMap write to the entry; Cancel, Escape and CloseBox must leave it untouched.
enum class Ending
{
    Ok,
    Enter,
    UnMap,
    Cancel,
    Escape,
    CloseBox,
};

// What the dialog shows when it opens; the note is the Note list's selected index.
struct Shown
{
    // Channels are shown counting from 1 while the entry counts from 0. For a mapped note
    // parameter the octave box reads "n/a".
    const char *channel;
    const char *octave;
    int note;
    bool scale;
};

// What the user types; null leaves a box as it is, a note of -1 leaves the list.
struct Typed
{
    const char *channel;
    const char *octave;
    int note;
};

// One round through the dialog: the entry is set to before, the dialog must open as shown, typed
// is entered, ending closes it, and the entry must then equal after.
struct MappingCase
{
    const char *title;
    int index;
    InputMapEntry before;
    Shown shown;
    Typed typed;
    Ending ending;
    InputMapEntry after;
    const char *mapText;  // the row's mapping field afterwards
};

const Typed kNothing = {nullptr, nullptr, -1};

// An entry holds the channel from 0, the note as octave * 12 + list index, and the scale flag,
// with -1 for none. Channel "99", octave "4" and index 2 (D) give channel 15, the upper limit, and
// note 4 * 12 + 2 = 50. Notes are limited as well: octave 10 with B would be 131 and becomes 120,
// and octave -2 with C would be -24 and becomes 0. An entry whose channel is -1 opens with the
// scale box ticked although its flag is 0, so OK stores 1 even when nothing was typed.
const MappingCase kCases[] = {
    {"unmapped byte, OK untouched", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, kNothing, Ending::Ok,
     {-1, -1, 1, {}}, "-"},
    {"channel 1, octave 5, C", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"1", "5", 0}, Ending::Ok,
     {0, 60, 1, {}}, "Ch 1/Note C 5"},
    {"reopened 1/5/C", kVolume, {0, 60, 1, {}}, {"1", "5", 0, true}, kNothing, Ending::Ok, {0, 60, 1, {}},
     "Ch 1/Note C 5"},
    {"channel 0 becomes 1", kCutoff, {-1, -1, 0, {}}, {"", "", 0, true}, {"0", "4", 0}, Ending::Ok,
     {0, 48, 1, {}}, "Ch 1/Note C 4"},
    {"channel 17 becomes 16", kCutoff, {-1, -1, 0, {}}, {"", "", 0, true}, {"17", "4", 0}, Ending::Ok,
     {15, 48, 1, {}}, "Ch 16/Note C 4"},
    {"channel 99 becomes 16", kCutoff, {-1, -1, 0, {}}, {"", "", 0, true}, {"99", "4", 2}, Ending::Ok,
     {15, 50, 1, {}}, "Ch 16/Note D 4"},
    {"channel 16 reopened", kCutoff, {15, 50, 0, {}}, {"16", "4", 2, false}, kNothing, Ending::Ok,
     {15, 50, 0, {}}, "Ch 16/Note D 4"},
    {"channel without octave is unmapped", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"2", "", 0}, Ending::Ok,
     {1, -1, 1, {}}, "-"},
    {"octave 10 with B is 120", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"1", "10", 11}, Ending::Ok,
     {0, 120, 1, {}}, "Ch 1/Note C 10"},
    {"120 reopened as 10 and C", kVolume, {0, 120, 1, {}}, {"1", "10", 0, true}, kNothing, Ending::Ok,
     {0, 120, 1, {}}, "Ch 1/Note C 10"},
    {"note parameter mapped to channel 3", kNote, {2, -1, 0, {}}, {"3", "n/a", 0, false}, kNothing, Ending::Ok,
     {2, -1, 0, {}}, "Channel 3"},
    {"note parameter unmapped", kNote, {-1, -1, 0, {}}, {"", "", 0, true}, {"4", nullptr, -1}, Ending::Ok,
     {3, -1, 1, {}}, "Channel 4"},
    {"mapped switch keeps its scale flag", kTrigger, {1, 30, 0, {}}, {"2", "2", 6, false}, kNothing, Ending::Ok,
     {1, 30, 0, {}}, "Ch 2/Note F#2"},
    {"UnMap", kVelocity, {4, 60, 0, {}}, {"5", "5", 0, false}, kNothing, Ending::UnMap, {-1, -1, 0, {}}, "-"},
    {"UnMap keeps the scale box", kVelocity, {4, 60, 1, {}}, {"5", "5", 0, true}, {"7", "3", 3}, Ending::UnMap,
     {-1, -1, 1, {}}, "-"},
    {"Cancel", kVelocity, {4, 60, 1, {}}, {"5", "5", 0, true}, {"9", "3", 2}, Ending::Cancel, {4, 60, 1, {}},
     "Ch 5/Note C 5"},
    {"Escape", kVelocity, {4, 60, 1, {}}, {"5", "5", 0, true}, {"9", "3", 2}, Ending::Escape, {4, 60, 1, {}},
     "Ch 5/Note C 5"},
    {"close box", kVelocity, {4, 60, 1, {}}, {"5", "5", 0, true}, {"9", "3", 2}, Ending::CloseBox,
     {4, 60, 1, {}}, "Ch 5/Note C 5"},
    {"Enter is OK", kVelocity, {-1, -1, 0, {}}, {"", "", 0, true}, {"5", "2", 1}, Ending::Enter, {4, 25, 1, {}},
     "Ch 5/Note C#2"},
    {"abc is no channel", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"abc", "5", 0}, Ending::Ok,
     {-1, 60, 1, {}}, "-"},
    {"-1 typed means none", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"-1", "-1", 11}, Ending::Ok,
     {-1, -1, 1, {}}, "-"},
    {"below zero is note 0", kVolume, {-1, -1, 0, {}}, {"", "", 0, true}, {"3", "-2", 0}, Ending::Ok,
     {2, 0, 1, {}}, "Ch 3/Note C 0"},
};

// What the script saw and did, for the test's thread to check.
struct Observed
{
    // Only note and scale are filled in here. The two text pointers stay null, because the texts
    // read from the dialog are kept in SeenTexts.
    Shown shown;
    bool channelEnabled;
    bool octaveEnabled;
    bool noteEnabled;
    bool scaleEnabled;
};

void endDialog(HWND dialog, Ending ending)
{
    switch (ending)
    {
    case Ending::Ok:
        sendClick(dialog, IDOK);
        break;
    case Ending::Enter:
        // Enter and Escape go to the channel box as keys, not as button clicks, so these cases
        // also cover the dialog's keyboard handling.
        pressKey(GetDlgItem(dialog, IDC_CHANNEL), VK_RETURN);
        break;
    case Ending::UnMap:
        sendClick(dialog, IDC_UNMAP);
        break;
    case Ending::Cancel:
        sendClick(dialog, IDCANCEL);
        break;
    case Ending::Escape:
        pressKey(GetDlgItem(dialog, IDC_CHANNEL), VK_ESCAPE);
        break;
    case Ending::CloseBox:
        pressCloseBox(dialog);
        break;
    }
}

void type(HWND dialog, const Typed &typed)
{
    // Null and an empty string differ: "" clears the box, as in the case of a channel without
    // octave, while null leaves its text alone.
    if (typed.channel)
        setItemText(dialog, IDC_CHANNEL, typed.channel);
    if (typed.octave)
        setItemText(dialog, IDC_OCTAVE, typed.octave);
    // CB_SETCURSEL sends no selection notice, so the dialog has to read the list itself when it
    // ends.
    if (typed.note >= 0)
        sendItem(dialog, IDC_NOTE, CB_SETCURSEL, static_cast<WPARAM>(typed.note));
}

// Keep the texts the script saw alive past the script.
struct SeenTexts
{
    // Strings of their own, because itemText's results would otherwise be gone by the time the
    // test compares them.
    std::string channel;
    std::string octave;
};

class MappingDialogTest : public PanelTest
{
protected:
    // Right-clicks the row's mapping field and plays the script; false if no dialog ran.
    bool runMapping(int index, DialogScript::Script script, std::string &caption)
    {
        // The driver is created before the right click, since the click does not return while the
        // modal dialog is open. The caption and problem are read only after finish.
        DialogScript driver("Mapping", std::move(script));
        rightClick(mapField(index));
        bool finished = driver.finish();
        caption = driver.caption();
        EXPECT_EQ(driver.problem(), "");
        return finished;
    }
};

std::string mapTextOf(HWND field)
{
    return windowText(field);
}
} // namespace

// All cases share one open editor. Each one first overwrites its row's entry, so no case depends
// on what an earlier one left behind.
TEST_F(MappingDialogTest, EditsOneEntryAsTheUserLeavesIt)
{
    ASSERT_TRUE(openWith("Five"));
    for (const MappingCase &test : kCases)
    {
        SCOPED_TRACE(test.title);
        // A reference into the plug-in's own map, so the checks after the dialog read what the
        // dialog stored there.
        InputMapEntry &entry = plugin()->getInputMap()[test.index];
        entry = test.before;
        // Set after the assignment, which would overwrite it. If the dialog replaced the whole
        // entry instead of its three fields, this mark would be lost.
        entry.unused[0] = 0x5A;
        // Writing the entry directly does not change the row's text, so it is refreshed here;
        // otherwise textBefore would still show the previous case.
        editor()->UpdateMapText(test.index);
        const std::string textBefore = mapTextOf(mapField(test.index));

        // The script fills these locals through references, so they are declared before runMapping
        // and compared only after it has returned.
        Observed seen = {};
        SeenTexts texts;
        std::string caption;
        ASSERT_TRUE(runMapping(
            test.index,
            [&](HWND dialog) {
                // The state is read before anything is typed, so it is what the dialog showed on
                // opening.
                texts.channel = itemText(dialog, IDC_CHANNEL);
                texts.octave = itemText(dialog, IDC_OCTAVE);
                seen.shown.note = static_cast<int>(sendItem(dialog, IDC_NOTE, CB_GETCURSEL));
                seen.shown.scale = sendItem(dialog, IDC_SCALE, BM_GETCHECK) == BST_CHECKED;
                seen.channelEnabled = isItemEnabled(dialog, IDC_CHANNEL);
                seen.octaveEnabled = isItemEnabled(dialog, IDC_OCTAVE);
                seen.noteEnabled = isItemEnabled(dialog, IDC_NOTE);
                seen.scaleEnabled = isItemEnabled(dialog, IDC_SCALE);
                type(dialog, test.typed);
                endDialog(dialog, test.ending);
            },
            caption));

        EXPECT_EQ(texts.channel, test.shown.channel);
        EXPECT_EQ(texts.octave, test.shown.octave);
        EXPECT_EQ(seen.shown.note, test.shown.note);
        EXPECT_EQ(seen.shown.scale, test.shown.scale);
        EXPECT_TRUE(seen.channelEnabled);
        // A note parameter takes only a channel, so its other three controls are disabled. A
        // switch has an octave and a note, but its scale box is disabled.
        EXPECT_EQ(seen.octaveEnabled, test.index != kNote);
        EXPECT_EQ(seen.noteEnabled, test.index != kNote);
        EXPECT_EQ(seen.scaleEnabled, test.index != kNote && test.index != kTrigger);

        EXPECT_EQ(entry.nChannel, test.after.nChannel);
        EXPECT_EQ(entry.nNote, test.after.nNote);
        EXPECT_EQ(entry.bScale, test.after.bScale);
        EXPECT_EQ(entry.unused[0], 0x5A) << "the entry's spare bytes are not the dialog's";
        // The row shows "-" when the channel or the needed note is -1. Note 30 on channel index 1
        // reads "Ch 2/Note F#2", as 30 = 2 * 12 + 6. A note parameter shows its channel alone.
        EXPECT_EQ(mapTextOf(mapField(test.index)), test.mapText);
        bool cancelled = test.ending == Ending::Cancel || test.ending == Ending::Escape ||
                         test.ending == Ending::CloseBox;
        if (cancelled)
        {
            EXPECT_EQ(mapTextOf(mapField(test.index)), textBefore);
        }
    }
}

TEST_F(MappingDialogTest, CaptionNamesTheParameterAsTheRowsDo)
{
    ASSERT_TRUE(openWith("Five"));
    const struct
    {
        int index;
        // The name stands between doubled apostrophes, not quotation marks, and Velocity keeps the
        // parentheses around its name.
        const char *caption;
    } captions[] = {{kCutoff, "Mapping ''Cutoff''"}, {kVelocity, "Mapping ''(Velocity)''"}};
    for (const auto &expected : captions)
    {
        std::string caption;
        ASSERT_TRUE(runMapping(expected.index, [](HWND dialog) { sendClick(dialog, IDCANCEL); }, caption));
        EXPECT_EQ(caption, expected.caption);
    }
}

TEST_F(MappingDialogTest, OpensListShowingSeveralNotesAndTakesTheEditorsFont)
{
    ASSERT_TRUE(openWith("Five"));
    int listHeight = 0;
    int names = 0;
    HFONT channelFont = nullptr;
    HFONT okFont = nullptr;
    std::string firstName;
    std::string lastName;
    std::string caption;
    ASSERT_TRUE(runMapping(
        kVolume,
        [&](HWND dialog) {
            names = static_cast<int>(sendItem(dialog, IDC_NOTE, CB_GETCOUNT));
            // Room for seven characters; the names are a letter and a space or sharp sign, such as
            // "C ". The buffer is reused, so the first name is copied out before the last is read.
            char text[8] = {};
            sendItem(dialog, IDC_NOTE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            firstName = text;
            sendItem(dialog, IDC_NOTE, CB_GETLBTEXT, 11, reinterpret_cast<LPARAM>(text));
            lastName = text;
            // Taken while the list is still closed, so the picture shows the dialog as it opens.
            writeDialogScreenshot(dialog, "mapping");
            sendItem(dialog, IDC_NOTE, CB_SHOWDROPDOWN, TRUE);
            // The dropped list is a window of its own, not part of the combo box's rectangle, so
            // its handle comes from GetComboBoxInfo, which fails unless cbSize is set.
            COMBOBOXINFO info = {};
            info.cbSize = sizeof(info);
            GetComboBoxInfo(GetDlgItem(dialog, IDC_NOTE), &info);
            RECT dropped = {};
            GetWindowRect(info.hwndList, &dropped);
            listHeight = dropped.bottom - dropped.top;
            channelFont = reinterpret_cast<HFONT>(sendItem(dialog, IDC_CHANNEL, WM_GETFONT));
            okFont = reinterpret_cast<HFONT>(sendItem(dialog, IDOK, WM_GETFONT));
            // Closes the list again so that the click on Cancel meets the dialog in its normal
            // state.
            sendItem(dialog, IDC_NOTE, CB_SHOWDROPDOWN, FALSE);
            sendClick(dialog, IDCANCEL);
        },
        caption));
    EXPECT_EQ(names, 12);
    EXPECT_EQ(firstName, "C ");
    EXPECT_EQ(lastName, "B ");
    // The template's 16 dialog units would show about one name; the opened list is taller.
    EXPECT_GT(listHeight, 60);
    // A null font would mean the control still uses the system font, which would also differ from
    // the button's.
    EXPECT_NE(channelFont, nullptr);
    EXPECT_NE(channelFont, okFont) << "the boxes take the editor's font, the buttons keep the dialog's";
}
