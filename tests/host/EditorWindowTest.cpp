// The editor opened by our host in a window of its own, and machines loaded through it, from
// the library and from quarnel-host.exe. Each test makes a Buzz installation of its own and
// points the settings file at it, so the plug-in's first instance lists those machines.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "EditorWindow.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "VstHost.h"
#include "WavReader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>

namespace
{
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Installs two generators and one effect, so an editor that listed the wrong kind of machine, or
// all of them, would not match the expected names.
class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        ASSERT_TRUE(m_buzz.add(m_buzz.generators(), "DemoSynth.dll", "DemoSynth.dll"));
        // Installed under a name that sorts before DemoSynth.dll although it is added after it. A
        // list in the order of adding would therefore fail the comparison with the sorted names.
        ASSERT_TRUE(m_buzz.add(m_buzz.generators(), "ParamGenFive.dll", "Another.dll"));
        ASSERT_TRUE(m_buzz.add(m_buzz.effects(), "DemoDelay.dll", "DemoDelay.dll"));
        // Must be written before a test loads the plug-in, whose first instance takes its machine
        // list from the installation named here.
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }

    BuzzSettings m_settings;  // first: the lock is held while the installation is made and removed
    BuzzInstall m_buzz;
};

struct DeliverableCase
{
    const char *name;
    const char *plugin;
    std::vector<std::string> listed;  // sorted, as the editor's list shows them
};

const DeliverableCase kDeliverables[] = {
    {"Instrument", "OrvaleVst.dll", {"Another.dll", "DemoSynth.dll"}},
    {"Effect", "MorvaneVst.dll", {"DemoDelay.dll"}},
};

// Takes the parameter from WithParamInterface rather than TestWithParam, because EditorWindowTest
// already derives from ::testing::Test and a second Test base would be ambiguous.
class EditorWindowOpen : public EditorWindowTest, public ::testing::WithParamInterface<DeliverableCase>
{
};

// The whole window with its borders and scroll bars. For a handle that is no window the call fails
// and the size is 0 by 0.
SIZE windowSize(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The inside of the window, without borders or standard scroll bars. It is the measure for the
// frame, whose title bar and borders come on top of the editor's size.
SIZE clientSize(HWND window)
{
    RECT rect = {};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST_P(EditorWindowOpen, PutsTheEditorInATopLevelWindowOfItsSize)
{
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath(GetParam().plugin))) << host.lastError();
    CEditorWindow window(host);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    // Both handles are kept, because IsWindow is asked about them after window.close().
    HWND frame = window.frame(), editor = window.editor();
    ASSERT_NE(editor, nullptr);
    // GA_PARENT gives the desktop for a top-level window. GetParent would give null or the owner
    // there, so it is used for the editor alone, which is a child window.
    EXPECT_EQ(GetAncestor(frame, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetParent(editor), frame);
    char className[64] = {};
    GetClassNameA(editor, className, sizeof(className));
    EXPECT_STREQ(className, "MorvaneWindowClass");
    // Its own scroll bar takes part of its client area, so the outer size is the one to compare.
    EXPECT_EQ(windowSize(editor).cx, 496);
    // The editor's outer size and the frame's client size are both 496 by 320, so the frame is
    // neither too large for the editor nor cuts it off.
    EXPECT_EQ(windowSize(editor).cy, 320);
    EXPECT_EQ(clientSize(frame).cx, 496) << "the frame is sized by effEditGetRect";
    EXPECT_EQ(clientSize(frame).cy, 320);
    EXPECT_EQ(window.machineNames(), GetParam().listed);
    window.close();
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(window.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorWindowOpen, ::testing::ValuesIn(kDeliverables),
                         [](const ::testing::TestParamInfo<DeliverableCase> &info) {
                             return std::string(info.param.name);
                         });

struct LoadCase
{
    const char *name;
    const char *plugin;
    const char *machine;
    VstInt32 parameters;  // the machine's globals and the parameters of one track
};

// The slider tests further down rely on DemoSynth's six parameters as well: they move parameter 4
// and expect 6 to be refused.
const LoadCase kLoads[] = {
    {"DemoSynth", "OrvaleVst.dll", "DemoSynth.dll", 6},
    {"AnotherGenerator", "OrvaleVst.dll", "Another.dll", 5},
    {"DemoDelay", "MorvaneVst.dll", "DemoDelay.dll", 3},
};

class EditorWindowLoad : public EditorWindowTest, public ::testing::WithParamInterface<LoadCase>
{
};

// Follows the parameter count through the life of the window: 0 before a machine is loaded, the
// machine's own count after it, and the same count once the window is closed.
TEST_P(EditorWindowLoad, GivesThePluginTheMachinesParameters)
{
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath(GetParam().plugin))) << host.lastError();
    CEditorWindow window(host);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    ASSERT_EQ(host.effect()->numParams, 0);
    EXPECT_FALSE(window.pressButton(CEditorWindow::kResetId, error)) << "nothing to reset yet";
    // Drops the callbacks made while loading the plug-in and opening the editor, so that the
    // audioMasterIOChanged counted below comes from loading the machine.
    host.clearCallbacks();
    ASSERT_TRUE(window.loadMachine(GetParam().machine, error)) << error;
    EXPECT_EQ(host.effect()->numParams, GetParam().parameters);
    EXPECT_GE(host.countCallbacks(audioMasterIOChanged), 1u);
    // The window text of a combo box is the text in its selection field, so this shows which
    // machine the editor itself has selected.
    HWND list = window.control(CEditorWindow::kMachineListId, "ComboBox");
    char shown[64] = {};
    GetWindowTextA(list, shown, sizeof(shown));
    EXPECT_STREQ(shown, GetParam().machine);
    EXPECT_TRUE(window.pressButton(CEditorWindow::kResetId, error)) << error;
    window.close();
    EXPECT_EQ(host.effect()->numParams, GetParam().parameters) << "the machine outlives the window";
}

INSTANTIATE_TEST_SUITE_P(Machines, EditorWindowLoad, ::testing::ValuesIn(kLoads),
                         [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

// A failed request must name what was asked for, give the names that can be had, and leave the
// plug-in with no parameters. An unknown button id is reported in the same way.
TEST_F(EditorWindowTest, ANameNotInTheListIsAnErrorAndLoadsNothing)
{
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath("OrvaleVst.dll"))) << host.lastError();
    CEditorWindow window(host);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    // The effect's machine is in the installation, but not in the instrument's list.
    EXPECT_FALSE(window.loadMachine("DemoDelay.dll", error));
    EXPECT_TRUE(contains(error, "no machine DemoDelay.dll")) << error;
    EXPECT_TRUE(contains(error, "Another.dll, DemoSynth.dll")) << error;
    EXPECT_EQ(host.effect()->numParams, 0);
    EXPECT_FALSE(window.pressButton(999, error));
    EXPECT_TRUE(contains(error, "no button 999")) << error;
}

// Moves the slider in the editor and reads the value back through the plug-in's own getParameter,
// so both the slider and the scaling to 0..1 are covered.
TEST_F(EditorWindowTest, MovingASliderWritesItsParameter)
{
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath("OrvaleVst.dll"))) << host.lastError();
    CEditorWindow window(host);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    ASSERT_TRUE(window.loadMachine("DemoSynth.dll", error)) << error;
    const int kVolume = 4;  // a byte from 0 to 254
    ASSERT_TRUE(window.moveSlider(kVolume, 127, error)) << error;
    // 127 of 254 is exactly 0.5, which a float holds without rounding, so the values can be
    // compared with EXPECT_EQ.
    EXPECT_EQ(host.effect()->getParameter(host.effect(), kVolume), 127.0f / 254.0f);
    ASSERT_TRUE(window.moveSlider(kVolume, 0, error)) << error;
    EXPECT_EQ(host.effect()->getParameter(host.effect(), kVolume), 0.0f);
    // 255 is the first value past the top of the range, and parameter 6 below is the first index
    // past the last one, since six parameters are numbered 0 to 5.
    EXPECT_FALSE(window.moveSlider(kVolume, 255, error));
    EXPECT_TRUE(contains(error, "goes from 0 to 254")) << error;
    EXPECT_FALSE(window.moveSlider(6, 0, error)) << "the synth has six parameters";
}

std::string readText(const CTempFile &file)
{
    std::vector<uint8_t> bytes = file.read();
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(EditorWindowTest, TheProgramRendersAMachineItLoadedThroughTheEditor)
{
    CTempFile out(".wav"), printed(".txt");
    // Events are a frame and MIDI bytes in hex: note 69 (45) starts at frame 0 with velocity 100
    // (64) and stops at frame 22050, half way through the second. The paths are quoted because
    // they may hold spaces.
    std::string arguments = "--machine DemoSynth.dll --events \"0:90 45 64,22050:80 45 00\" --seconds 1 --out \"" +
                            out.path() + "\" \"" + binaryPath("OrvaleVst.dll") + "\"";
    ASSERT_EQ(runProgram(arguments, printed.path()), 0) << readText(printed);
    EXPECT_TRUE(contains(readText(printed), "loaded the machine DemoSynth.dll through the editor; the plug-in has 6"))
        << readText(printed);
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 44100u);
    float peak = 0.0f;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        // Has to come before the peak is taken: std::max(peak, NaN) gives back peak, so a NaN in
        // the output would otherwise go unnoticed.
        ASSERT_TRUE(std::isfinite(audio.left[i]) && std::isfinite(audio.right[i])) << i;
        peak = std::max(peak, std::fabs(audio.left[i]));
    }
    EXPECT_GT(peak, 0.05f) << "the note sounds";
}

// Plays the same note as the test before, which shows that it sounds when the slider is left
// alone. The silence here is thus the slider's doing and not that of a synth that never played.
TEST_F(EditorWindowTest, TheProgramRendersWhatTheSliderWasMovedTo)
{
    CTempFile out(".wav"), printed(".txt");
    std::string arguments = "--machine DemoSynth.dll --slider 4=0 --events \"0:90 45 64\" --seconds 1 --out \"" +
                            out.path() + "\" \"" + binaryPath("OrvaleVst.dll") + "\"";
    ASSERT_EQ(runProgram(arguments, printed.path()), 0) << readText(printed);
    EXPECT_TRUE(contains(readText(printed), "moved the slider of parameter 4 to 0")) << readText(printed);
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 44100u);
    float peak = 0.0f;
    for (float sample : audio.left)
        peak = std::max(peak, std::fabs(sample));
    // Exactly zero is expected, not merely a quiet signal.
    EXPECT_EQ(peak, 0.0f) << "the volume slider at 0 silences the note";
}

TEST_F(EditorWindowTest, TheProgramSaysWhichMachineItCouldNotFind)
{
    CTempFile out(".wav"), printed(".txt");
    std::string arguments =
        "--machine Missing.dll --seconds 1 --out \"" + out.path() + "\" \"" + binaryPath("MorvaneVst.dll") + "\"";
    // The exit code is 1, not the 2 of a bad command line: the name is well formed, and only the
    // editor's list can tell that no such machine is there.
    EXPECT_EQ(runProgram(arguments, printed.path()), 1);
    EXPECT_TRUE(contains(readText(printed), "no machine Missing.dll in the editor's list (it holds: DemoDelay.dll)"))
        << readText(printed);
    EXPECT_TRUE(out.read().empty()) << "nothing was rendered";
}
} // namespace
