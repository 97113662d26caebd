// The 64-bit plug-ins through quarnel-host64.exe against their 32-bit twins through
// quarnel-host.exe, as a user of each kind of host would run them: the same identity, the same
// audio bit for bit with MIDI, automation and editor moves, and saved states that go from one
// to the other both ways.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "OutputFiles.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct Twin
{
    const char *name;
    const char *dll32;
    const char *dll64;
};

const Twin kInstrument = {"Instrument", "OrvaleVst.dll", "OrvaleVst64.dll"};
const Twin kEffect = {"Effect", "MorvaneVst.dll", "MorvaneVst64.dll"};

// Renders can take a while on a loaded machine; a bridge that hangs still fails within this.
constexpr unsigned kHostTimeoutMs = 180000;

int runHost(bool bits64, const std::string &arguments, const std::string &log)
{
    return runProgramAt(binaryPath(bits64 ? "quarnel-host64.exe" : "quarnel-host.exe"), arguments, log,
                        kHostTimeoutMs);
}

std::string quoted(const std::string &path)
{
    return "\"" + path + "\"";
}

// What a host prints of the plug-in, without the lines that name its file, and without the one
// naming the dsplib.dll of the 32-bit host's process (the 64-bit host's is in the server's).
std::vector<std::string> identityLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("loading ", 0) != 0 && line.rfind("plug-in: ", 0) != 0 &&
            line.rfind("Buzz's DSP library: ", 0) != 0)
            lines.push_back(line);
    return lines;
}

// The lines of a host's report that say what a moved slider told the host.
std::vector<std::string> sliderLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("moved the slider", 0) == 0)
            lines.push_back(line);
    return lines;
}

class BridgeThroughHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        ASSERT_TRUE(m_buzz.add(m_buzz.generators(), "DemoSynth.dll", "DemoSynth.dll"));
        ASSERT_TRUE(m_buzz.add(m_buzz.effects(), "DemoDelay.dll", "DemoDelay.dll"));
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }

    // Both hosts with the same arguments; the two logs and WAV files are kept for comparing.
    void renderBoth(const Twin &twin, const std::string &arguments)
    {
        ASSERT_EQ(runHost(false, arguments + " --out " + quoted(m_wav32.path()) + " " +
                                     quoted(binaryPath(twin.dll32)),
                          m_log32.path()),
                  0)
            << fileText(m_log32.path());
        ASSERT_EQ(runHost(true, arguments + " --out " + quoted(m_wav64.path()) + " " +
                                    quoted(binaryPath(twin.dll64)),
                          m_log64.path()),
                  0)
            << fileText(m_log64.path());
    }

    void expectSameAudio(const char *what)
    {
        const std::vector<uint8_t> audio32 = m_wav32.read(), audio64 = m_wav64.read();
        ASSERT_GT(audio32.size(), 44u) << what;
        EXPECT_TRUE(audio32 == audio64) << what << ": the 64-bit render differs from the 32-bit one";
        EXPECT_GT(rmsOf(m_wav32.path()), 1e-4) << what << ": the render is silent, which proves nothing";
    }

    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    // Distinct suffixes: a temporary file is named after the test and its suffix.
    CTempFile m_log32{".32.txt"}, m_log64{".64.txt"}, m_wav32{".32.wav"}, m_wav64{".64.wav"};
};
}  // namespace

TEST_F(BridgeThroughHost, TheIdentityIsTheTwinsOwn)
{
    for (const Twin &twin : {kInstrument, kEffect})
    {
        ASSERT_EQ(runHost(false, quoted(binaryPath(twin.dll32)), m_log32.path()), 0) << twin.name;
        ASSERT_EQ(runHost(true, quoted(binaryPath(twin.dll64)), m_log64.path()), 0)
            << twin.name << ": " << fileText(m_log64.path());
        const std::vector<std::string> lines32 = identityLines(fileText(m_log32.path()));
        EXPECT_GE(lines32.size(), 8u) << twin.name;
        EXPECT_EQ(identityLines(fileText(m_log64.path())), lines32) << twin.name;
    }
}

struct RenderCase
{
    const char *name;
    const Twin *twin;
    const char *arguments;
};

// Notes, a host's automation from its audio thread and editor moves; blocks shorter than a
// machine's work call, and longer than one exchange of the bridge (8192 frames), with events in
// their later pieces.
const RenderCase kRenderCases[] = {
    {"synth, notes, automation, sliders", &kInstrument,
     "--machine DemoSynth.dll --slider 0=0 --slider 3=60 --events \"0:90 3C 64,11025:80 3C 00,11025:90 43 64,"
     "30000:80 43 00\" --automate 5000:1=0.25 --automate 20000:3=0.8 --seconds 1"},
    {"synth in blocks of 20000", &kInstrument,
     "--machine DemoSynth.dll --block 20000 --events \"100:90 3C 64,9000:80 3C 00,17000:90 48 64,30000:80 48 00\" "
     "--automate 7000:3=0.5 --seconds 1"},
    {"synth in blocks of 32", &kInstrument,
     "--machine DemoSynth.dll --block 32 --events \"0:90 3C 64,4410:80 3C 00\" --automate 2000:1=0.75 --seconds 0.5"},
    {"synth through process", &kInstrument,
     "--machine DemoSynth.dll --accumulate --events \"0:90 3C 64,20000:80 3C 00\" --seconds 1"},
    {"delay on a tone", &kEffect,
     "--machine DemoDelay.dll --slider 2=90 --input-tone 440 --automate 10000:2=0.9 --seconds 1"},
};

TEST_F(BridgeThroughHost, RendersBitForBitAsTheTwin)
{
    for (const RenderCase &c : kRenderCases)
    {
        renderBoth(*c.twin, c.arguments);
        expectSameAudio(c.name);
    }
}

TEST_F(BridgeThroughHost, TheHostsAutomationChangesTheSound)
{
    // Without it the same render sounds otherwise: the automation above was heard, not dropped.
    renderBoth(kInstrument, "--machine DemoSynth.dll --events \"0:90 3C 64\" --seconds 0.5");
    const std::vector<uint8_t> plain = m_wav64.read();
    renderBoth(kInstrument, "--machine DemoSynth.dll --events \"0:90 3C 64\" --automate 0:1=0.9 --seconds 0.5");
    expectSameAudio("automated");
    EXPECT_FALSE(plain == m_wav64.read());
}

TEST_F(BridgeThroughHost, ASliderMovedInTheEditorReachesTheHost)
{
    renderBoth(kInstrument, "--machine DemoSynth.dll --slider 0=0 --slider 3=60 --seconds 0.1");
    const std::vector<std::string> lines32 = sliderLines(fileText(m_log32.path()));
    ASSERT_EQ(lines32.size(), 2u) << fileText(m_log32.path());
    EXPECT_NE(lines32[1].find("the host was told its value is now"), std::string::npos) << lines32[1];
    EXPECT_EQ(sliderLines(fileText(m_log64.path())), lines32);
}

TEST_F(BridgeThroughHost, StatesGoFromOneToTheOtherBothWays)
{
    CTempFile saved32(".32.bin"), saved64(".64.bin"), savedAgain(".again.bin");
    const std::string setUp = "--machine DemoSynth.dll --slider 0=0 --slider 3=60 --seconds 0.1";
    ASSERT_EQ(runHost(false, setUp + " --save-chunk " + quoted(saved32.path()) + " " +
                                 quoted(binaryPath(kInstrument.dll32)),
                      m_log32.path()),
              0)
        << fileText(m_log32.path());
    // Saved by the 32-bit plug-in, restored and saved again by the 64-bit one, and back.
    ASSERT_EQ(runHost(true, "--load-chunk " + quoted(saved32.path()) + " --seconds 0.1 --save-chunk " +
                                quoted(saved64.path()) + " " + quoted(binaryPath(kInstrument.dll64)),
                      m_log64.path()),
              0)
        << fileText(m_log64.path());
    ASSERT_EQ(runHost(false, "--load-chunk " + quoted(saved64.path()) + " --seconds 0.1 --save-chunk " +
                                 quoted(savedAgain.path()) + " " + quoted(binaryPath(kInstrument.dll32)),
                      m_log32.path()),
              0)
        << fileText(m_log32.path());
    ASSERT_GT(saved32.read().size(), 24u);
    EXPECT_TRUE(saved64.read() == saved32.read()) << "the 64-bit plug-in saved another state";
    EXPECT_TRUE(savedAgain.read() == saved32.read()) << "the state did not come back as it went";

    // Either restored state plays as the other.
    const std::string play = "--events \"0:90 3C 64,20000:80 3C 00\" --seconds 0.7 --load-chunk ";
    ASSERT_EQ(runHost(false, play + quoted(saved64.path()) + " --out " + quoted(m_wav32.path()) + " " +
                                 quoted(binaryPath(kInstrument.dll32)),
                      m_log32.path()),
              0);
    ASSERT_EQ(runHost(true, play + quoted(saved32.path()) + " --out " + quoted(m_wav64.path()) + " " +
                                quoted(binaryPath(kInstrument.dll64)),
                      m_log64.path()),
              0);
    expectSameAudio("restored states");
}
