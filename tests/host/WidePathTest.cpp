// Paths outside the ANSI code page, for every file option: the host takes its arguments as wide
// text and opens files with wide-character calls, so a folder named in Greek and Chinese works.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "MidiBytes.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "WavReader.h"
#include "WavWriter.h"

#include "FileBytes.h"

#include <gtest/gtest.h>

namespace
{
// "Omega" and "sound", neither in any Western ANSI code page.
constexpr const char *kWideName = "wide-\xCE\xA9\xE9\x9F\xB3";

// Hands back the captured bytes without converting them, so a UTF-8 path in the output can be
// compared with the UTF-8 path the test passed in.
std::string printedBy(const CTempFile &printed)
{
    std::vector<uint8_t> text = printed.read();
    return std::string(text.begin(), text.end());
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Only wraps the text and escapes nothing: the argument must hold no quote of its own and must not
// end in a backslash, which would swallow the closing quote.
std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// The plug-ins are put in the wide-named folder, while the Buzz folder keeps its own separate
// path, because the plug-ins can only use one that ANSI text can express.
class WidePath : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests rely on both plug-ins,
    // the machine and the settings file being in place.
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        ASSERT_TRUE(m_folder.made());
        ASSERT_TRUE(m_folder.addBuilt("MorvaneVst.dll"));
        ASSERT_TRUE(m_folder.addBuilt("OrvaleVst.dll"));
        ASSERT_TRUE(m_buzz.add(m_buzz.effects(), "DemoDelay.dll", "DemoDelay.dll"));
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }

    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    CTempFolder m_folder{kWideName};
};

TEST_F(WidePath, ForThePluginTheInputTheMidiFileAndTheOutput)
{
    // Opposite signs tell the channels apart, and 0.5 is exact in a float, so the output can be
    // compared for equality.
    std::vector<float> left(2000, 0.5f), right(2000, -0.5f);
    CWavWriter input;
    std::string error;
    ASSERT_TRUE(input.open(m_folder.file("in.wav"), 44100.0, WavSampleFormat::Float32, error)) << error;
    ASSERT_TRUE(input.write(left.data(), right.data(), 2000));
    // The file has to be finished before the host, a separate process, opens it.
    ASSERT_TRUE(input.close(error)) << error;
    const std::vector<uint8_t> midi =
        midiFile(0, 96, {trackEvent(0, {0x90, 0x3C, 0x64}) + trackEvent(96, {0x80, 0x3C, 0x00}) + endOfTrack()});
    ASSERT_TRUE(writeTextFile(m_folder.file("song.mid"), std::string(midi.begin(), midi.end()), error)) << error;

    CTempFile printed(".txt");
    ASSERT_EQ(runProgram("--input " + quoted(m_folder.file("in.wav")) + " --midi " + quoted(m_folder.file("song.mid")) +
                             " --seconds 0.1 --out " + quoted(m_folder.file("out.wav")) + " " +
                             quoted(m_folder.file("MorvaneVst.dll")),
                         printed.path()),
              0)
        << printedBy(printed);
    EXPECT_TRUE(contains(printedBy(printed), "product: Morvane VST")) << printedBy(printed);
    // The note-off, a quarter at 120 BPM in, falls after the tenth of a second rendered.
    EXPECT_TRUE(contains(printedBy(printed), "sent 1 events (1 more fall after the end")) << printedBy(printed);
    WavAudio audio;
    ASSERT_TRUE(readWavFile(m_folder.file("out.wav"), audio, error)) << error;
    // 0.1 s at 44100 Hz is 4410 frames, more than the 2000 of the input. With no machine named the
    // effect passes its input through, so frame 1999 is the last with signal and frame 2000 the
    // first of silence. The size is asserted first because the lines below index into the samples.
    ASSERT_EQ(audio.left.size(), 4410u);
    EXPECT_EQ(audio.left[0], 0.5f);
    EXPECT_EQ(audio.right[1999], -0.5f);
    EXPECT_EQ(audio.left[2000], 0.0f);
}

TEST_F(WidePath, ForTheSavedState)
{
    CTempFile printed(".txt");
    const std::string state = m_folder.file("delay.chunk");
    const std::string plugin = quoted(m_folder.file("MorvaneVst.dll"));
    ASSERT_EQ(runProgram("--machine DemoDelay.dll --save-chunk " + quoted(state) + " " + plugin, printed.path()), 0)
        << printedBy(printed);
    // No machine is named this time: the run has only the state saved by the first one, which is
    // why that run is asserted.
    ASSERT_EQ(runProgram("--load-chunk " + quoted(state) + " --seconds 0.1 " + plugin, printed.path()), 0)
        << printedBy(printed);
    // Matches only if the host prints the path in the same bytes it was given, with no character
    // replaced.
    EXPECT_TRUE(contains(printedBy(printed), "restored the state in " + state)) << printedBy(printed);
}

TEST_F(WidePath, ForTheSweepsReportAndPlugins)
{
    CTempFile printed(".txt");
    const std::string report = m_folder.file("sweep.html");
    ASSERT_EQ(runProgram("--sweep " + quoted(m_buzz.mainDirectory() + "\\Gear") + " --report " + quoted(report) +
                             " --instrument " + quoted(m_folder.file("OrvaleVst.dll")) + " --effect " +
                             quoted(m_folder.file("MorvaneVst.dll")),
                         printed.path(), 120000),
              0)
        << printedBy(printed);
    EXPECT_TRUE(contains(printedBy(printed), "wrote the report to " + report)) << printedBy(printed);
    std::vector<uint8_t> html;
    std::string error;
    ASSERT_TRUE(readFileBytes(report, 1 << 20, html, error)) << error;
    EXPECT_TRUE(contains(std::string(html.begin(), html.end()), "DemoDelay.dll"));
}

TEST_F(WidePath, ForASweptFolderIsRefusedWithTheReason)
{
    // Each folder lies inside the one before, so they are made from the outside in, and as locals
    // they are destroyed in the reverse order, innermost first. The suffix keeps the outer name
    // apart from the fixture's own folder.
    CTempFolder gear(std::string(kWideName) + "-buzz");
    ASSERT_TRUE(gear.made());
    CTempFolder inner(std::string(kWideName) + "-buzz\\Gear");
    CTempFolder effects(std::string(kWideName) + "-buzz\\Gear\\Effects");
    ASSERT_TRUE(inner.made() && effects.made());
    CTempFile printed(".txt");
    const int code = runProgram("--sweep " + quoted(inner.path()) + " --report " + quoted(m_folder.file("r.html")) +
                                    " --instrument " + quoted(m_folder.file("OrvaleVst.dll")) + " --effect " +
                                    quoted(m_folder.file("MorvaneVst.dll")),
                                printed.path());
    // The plug-ins read Buzz's folder as ANSI text: the sweep refuses a folder they cannot find,
    // before it tries a machine.
    EXPECT_NE(code, 0) << printedBy(printed);
    // That message would mean the wide path was not found at all, which is a different failure
    // from the refusal expected here.
    EXPECT_FALSE(contains(printedBy(printed), "is not a folder")) << printedBy(printed);
    EXPECT_TRUE(contains(printedBy(printed), "ANSI")) << printedBy(printed);
}

TEST_F(WidePath, ForBuzzsFolderIsRefusedWithTheReason)
{
    CTempFile printed(".txt");
    EXPECT_EQ(runProgram("--buzz-path " + quoted(m_folder.path()), printed.path()), 2);
    EXPECT_TRUE(contains(printedBy(printed), "outside the ANSI code page")) << printedBy(printed);
    // The path written in SetUp still stands, so the refused one did not replace it.
    EXPECT_EQ(m_settings.settingsValue("absent"), m_buzz.mainDirectory());
}
} // namespace
