// The About dialog, opened from the command bar, with and without a machine.
#include "EditorTestSupport.h"

#include "BuzzPath.h"
#include "DialogScript.h"
#include "resource.h"

namespace
{
constexpr const char *kAdapterType = kInstrument ? "Buzz Generator -> VST Instrument" : "Buzz FX -> VST FX";
constexpr const char *kMachineType = kInstrument ? "Buzz Generator" : "Buzz Effect";
// The Escape test waits this long before it looks, because a dialog checked at once could still be
// about to close.
constexpr DWORD kStaysOpenMs = 300;

using Rows = std::vector<std::pair<std::string, std::string>>;

// Holds copies taken while the dialog is up, since its controls are gone by the time the checks
// run. listEnabled starts as true, the opposite of what the first test expects, so a dialog that
// was never read fails there.
struct Seen
{
    Rows rows;
    bool flagsEnabled = false;
    bool listEnabled = true;
};

// Has to run inside a script, while the dialog is still open. An empty list gives empty rows,
// which then fail the comparison with the expected ones.
Seen readDialog(HWND dialog)
{
    Seen seen;
    HWND list = GetDlgItem(dialog, IDC_LIST);
    for (int i = 0; i < listRows(list); ++i)
        seen.rows.emplace_back(listCell(list, i, 0), listCell(list, i, 1));
    seen.flagsEnabled = isItemEnabled(dialog, IDC_FLAGS);
    seen.listEnabled = isItemEnabled(dialog, IDC_LIST);
    return seen;
}

// These rows come first with and without a machine, and the tests append what follows. The order
// counts, because whole lists are compared and AssumedTimingIsSaid picks the tempo as row 3 and
// the ticks as row 4. The path is read from g_szBuzzPath at the time of the call.
Rows adapterRows(const char *tempo, const char *ticks, const char *rate = "44100")
{
    return {{"Adapter Type", kAdapterType}, {"Adapter Version", "v1.2"}, {"Buzz Path", g_szBuzzPath},
            {"Beats Per Minute", tempo},    {"Ticks Per Beat", ticks},    {"Samples Per Sec", rate}};
}

// One probe and what the dialog should say of it. The shape serves twice: probeMachine takes it,
// and shapeFile turns it into the file name, so "Mono" becomes "Mono.dll".
struct MachineCase
{
    const char *shape;
    const char *type;
    const char *flags;
    bool flagsEnabled;
    const char *mdk;
};

// The Flags button is expected to be enabled exactly where the flags text is not "(none)".
// HighFlags expects "(none)" and a disabled button, and OddType an empty type beside a flag that
// is still named.
const MachineCase kMachines[] = {
    {"Mono", kMachineType, "(none)", false, "No"},
    {"Flags3", kMachineType, "MIF_MONO_TO_STEREO,MIF_PLAYS_WAVES", true, "No"},
    {"HighFlags", kMachineType, "(none)", false, "No"},
    {"OddType", "", "MIF_USES_LIB_INTERFACE", true, "No"},
    {"Mdk", kMachineType, "(none)", false, "Yes (Mono Mode)"},
    {"MdkStereo", kMachineType, "(none)", false, "Yes (Stereo Mode)"},
};

class AboutDialogTest : public EditorTest
{
protected:
    // Each pair holds a probe and the file name under which loadFromList finds it later. The
    // catalogue is made before the editor instance, and a failure there leaves m_pInstance null,
    // so callers have to assert the result before using it.
    bool openEditor(const std::vector<std::pair<std::string, std::string>> &machines)
    {
        if (!makeCatalogue(machines))
            return false;
        m_pInstance.reset(new EditorInstance());
        return m_pInstance->open();
    }

    // Presses About and plays the script; false if no dialog ran.
    bool runAbout(DialogScript::Script script)
    {
        return runFromCommandBar(*m_pInstance, AMRVEditor::kAboutId, "About...", std::move(script));
    }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. If no
    // dialog ran, the result has no rows and the caller's comparison fails as well.
    Seen readAbout()
    {
        Seen seen;
        EXPECT_TRUE(runAbout([&](HWND dialog) {
            seen = readDialog(dialog);
            // The dialog is read first, since this click closes it.
            sendClick(dialog, IDOK);
        }));
        return seen;
    }

    std::unique_ptr<EditorInstance> m_pInstance;
};

// Two silent channels in and out.
class StereoBlock
{
public:
    // One zeroed buffer holds the four channels end to end: with 64 frames they start at samples
    // 0, 64, 128 and 192. The pointers go into m_samples, which is not resized afterwards, so they
    // stay valid as long as the block.
    explicit StereoBlock(int frames) : m_samples(4 * frames, 0.0f), m_frames(frames)
    {
        for (int i = 0; i < 4; ++i)
            m_channels[i] = &m_samples[i * m_frames];
    }
    float **inputs() { return m_channels; }
    // Skips the two input channels, so the outputs never overlap them.
    float **outputs() { return m_channels + 2; }

private:
    std::vector<float> m_samples;
    int m_frames;
    float *m_channels[4];
};

// The catalogue and the later load both take the name from here, so they cannot drift apart.
std::string shapeFile(const char *shape)
{
    return std::string(shape) + ".dll";
}
} // namespace

TEST_F(AboutDialogTest, WithoutAMachineShowsSevenRowsAndNoFlags)
{
    ASSERT_TRUE(openEditor({}));
    Seen seen;
    ASSERT_TRUE(runAbout([&](HWND dialog) {
        seen = readDialog(dialog);
        writeDialogScreenshot(dialog, "about-no-machine");
        sendClick(dialog, IDOK);
    }));
    // Nothing has asked the host for the timing yet.
    Rows expected = adapterRows("0", "0", "0");
    expected.emplace_back("<no active plug>", "");
    EXPECT_EQ(seen.rows, expected);
    EXPECT_FALSE(seen.flagsEnabled);
    EXPECT_FALSE(seen.listEnabled) << "the list is only to be read";

    StereoBlock block(64);
    m_pInstance->host.resume();
    // The frame count has to be the one the block was built with, or the channels would run into
    // each other. After this call the three timing rows turn from "0" into 120, 4 and 44100.
    m_pInstance->host.processReplacing(block.inputs(), block.outputs(), 64);
    expected = adapterRows("120", "4 (assuming Ticks Per Beat)");
    expected.emplace_back("<no active plug>", "");
    EXPECT_EQ(readAbout().rows, expected) << "the first block asks the host";
}

TEST_F(AboutDialogTest, NamesTheMachineItsTypeFlagsAndMdkUse)
{
    std::vector<std::pair<std::string, std::string>> machines;
    for (const MachineCase &machine : kMachines)
        machines.emplace_back(probeMachine(machine.shape), shapeFile(machine.shape));
    ASSERT_TRUE(openEditor(machines));
    for (const MachineCase &machine : kMachines)
    {
        SCOPED_TRACE(machine.shape);
        // The machines are loaded one after another into the same editor, so a row left over from
        // the previous one would also break the comparison.
        ASSERT_TRUE(loadFromList(*m_pInstance, shapeFile(machine.shape).c_str()));
        Seen seen = readAbout();
        Rows expected = adapterRows("120", "4 (assuming Ticks Per Beat)");
        Rows identity = {{"Plug", "Quarnel Probe (Probe)"}, {"Author", "Quarnel tests"}, {"Version", "15"},
                         {"Type", machine.type},           {"Flags", machine.flags},      {"Using MDK?", machine.mdk},
                         // The probes have two tracks with a note each; effects play no notes.
                         {"Voices", deliverable::kIsInstrument ? "1 of 2" : "1 of 1"}};
        expected.insert(expected.end(), identity.begin(), identity.end());
        EXPECT_EQ(seen.rows, expected);
        EXPECT_EQ(seen.flagsEnabled, machine.flagsEnabled);
    }
}

TEST_F(AboutDialogTest, AssumedTimingIsSaid)
{
    ASSERT_TRUE(openEditor({{probeMachine("Mono"), "Mono.dll"}}));
    // Both settings are changed before the machine is loaded and the dialog opened. Without time
    // information the tempo is marked as assumed, while a ticks value of 8 appears bare, unlike
    // the 4 in the other tests.
    m_pInstance->host.settings().provideTimeInfo = false;
    m_pInstance->host.settings().ticksPerBeat = 8;
    ASSERT_TRUE(loadFromList(*m_pInstance, "Mono.dll"));
    Seen seen = readAbout();
    // Fatal, because the next checks index rows 3 and 4.
    ASSERT_GE(seen.rows.size(), 6u);
    EXPECT_EQ(seen.rows[3].second, "120 (assuming Basic Timing Information)");
    EXPECT_EQ(seen.rows[4].second, "8");
}

TEST_F(AboutDialogTest, FlagsShowsOneNamePerLine)
{
    ASSERT_TRUE(openEditor({{probeMachine("Flags3"), "Flags3.dll"}}));
    ASSERT_TRUE(loadFromList(*m_pInstance, "Flags3.dll"));
    std::string text;
    bool aboutStayedOpen = false;
    ASSERT_TRUE(runAbout([&](HWND dialog) {
        writeDialogScreenshot(dialog, "about-machine");
        // This script has to answer the box that the click opens, so it must not be held up until
        // that box closes.
        postClick(dialog, IDC_FLAGS);
        HWND box = waitForDialog(GetWindowThreadProcessId(dialog, nullptr), "Flags", 5000);
        if (box)
        {
            text = itemText(box, 0xFFFF);
            postClick(box, IDOK);
            // The box has to be gone before About is looked at, otherwise the check below would
            // come too early to show that closing the box left About open.
            waitUntilGone(box, 5000);
        }
        aboutStayedOpen = IsWindowVisible(dialog) != 0;
        sendClick(dialog, IDOK);
    }));
    // The list shows the same two names joined by a comma. Here a carriage return parts them.
    EXPECT_EQ(text, "MIF_MONO_TO_STEREO\rMIF_PLAYS_WAVES");
    EXPECT_TRUE(aboutStayedOpen);
}

TEST_F(AboutDialogTest, EscapeLeavesItOpenWhileOkEnterAndTheCloseBoxClose)
{
    ASSERT_TRUE(openEditor({}));
    bool openAfterEscape = false;
    ASSERT_TRUE(runAbout([&](HWND dialog) {
        pressKey(GetDlgItem(dialog, IDOK), VK_ESCAPE);
        Sleep(kStaysOpenMs);
        openAfterEscape = IsWindow(dialog) && IsWindowVisible(dialog);
        // Escape is expected to leave the dialog open, so the script has to end it another way.
        sendClick(dialog, IDOK);
    }));
    EXPECT_TRUE(openAfterEscape);
    // No OK click follows in these two scripts: the key and the close box have to end the dialog
    // by themselves.
    ASSERT_TRUE(runAbout([](HWND dialog) { pressKey(GetDlgItem(dialog, IDOK), VK_RETURN); }));
    ASSERT_TRUE(runAbout([](HWND dialog) { pressCloseBox(dialog); }));
}
