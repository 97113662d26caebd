// Machines that behave as real ones were seen to, through quarnel-host.exe and the built
// plug-ins as a user runs them: chosen in the editor and loaded, played, saved, and played again
// from the saved state in a new process, which is how a host reopens a project.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "OutputFiles.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
struct RealCase
{
    const char *machine;  // built as <machine>Gen.dll and <machine>Eff.dll
    bool instrument;
};

class RealMachinesThroughHost : public ::testing::TestWithParam<RealCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        const RealCase &test = GetParam();
        m_dll = std::string(test.machine) + (test.instrument ? "Gen.dll" : "Eff.dll");
        ASSERT_TRUE(m_buzz.add(test.instrument ? m_buzz.generators() : m_buzz.effects(), m_dll.c_str(), m_dll));
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }
    // Notes for the instrument, ending with a note-off so that the saved note slot holds no
    // note to replay; a tone for the effect. Half a second in 4096-frame blocks.
    std::string playing() const
    {
        const char *plugin = GetParam().instrument ? "OrvaleVst.dll" : "MorvaneVst.dll";
        std::string input = GetParam().instrument ? "--events \"0:90 3C 64,6000:80 3C 00,9000:90 40 64,15000:80 40 00\""
                                                  : "--input-tone 440";
        return input + " --block 4096 --seconds 0.5 \"" + binaryPath(plugin) + "\"";
    }
    int run(const std::string &arguments, const CTempFile &output)
    {
        int code = runProgram(arguments, output.path());
        m_lastOutput = fileText(output.path());
        return code;
    }

    // Played into `first` with the machine loaded in the editor and saved, then into `second`
    // from the saved state in a new process, after `reopening` (a machine loaded over, or "").
    void playAndReopen(const CTempFile &first, const CTempFile &second, const std::string &reopening = "")
    {
        CTempFile chunk(".chunk"), output(".txt");
        ASSERT_EQ(run("--machine " + m_dll + " --save-chunk \"" + chunk.path() + "\" --out \"" + first.path() +
                          "\" " + playing(),
                      output),
                  0)
            << m_lastOutput;
        ASSERT_EQ(run(reopening + "--load-chunk \"" + chunk.path() + "\" --out \"" + second.path() + "\" " +
                          playing(),
                      output),
                  0)
            << m_lastOutput;
        EXPECT_NE(m_lastOutput.find("restored the state"), std::string::npos) << m_lastOutput;
    }
    void expectReopenedPlaysTheSame(const std::string &reopening);

    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    std::string m_dll;
    std::string m_lastOutput;
};

// Loaded in the editor, played and saved; then, in a new process, `reopening` and the saved
// state restored and played: it sounds as it did.
void RealMachinesThroughHost::expectReopenedPlaysTheSame(const std::string &reopening)
{
    CTempFile first(".wav"), second("-reopened.wav");
    ASSERT_NO_FATAL_FAILURE(playAndReopen(first, second, reopening));
    double played = rmsOf(first.path()), reopened = rmsOf(second.path());
    EXPECT_GT(played, 0.001) << "it sounds";
    EXPECT_NEAR(reopened, played, 0.05 * played) << "the reopened project sounds as it did";
}

TEST_P(RealMachinesThroughHost, LoadedInTheEditorSavedAndReopenedItPlaysTheSame)
{
    expectReopenedPlaysTheSame("");
}

// A project reopened over the machine the user had loaded: the machines whose calls before Init
// would end the host.
class ReopenedOverALoadedMachine : public RealMachinesThroughHost
{
};

TEST_P(ReopenedOverALoadedMachine, ItPlaysAsTheSavedProject)
{
    expectReopenedPlaysTheSame("--machine " + m_dll + " ");
}

std::string caseName(const ::testing::TestParamInfo<RealCase> &info)
{
    return std::string(info.param.machine) + (info.param.instrument ? "Gen" : "Eff");
}

INSTANTIATE_TEST_SUITE_P(Machines, RealMachinesThroughHost,
                         ::testing::Values(RealCase{"InitObjects", true}, RealCase{"InitObjects", false},
                                           RealCase{"TickDivides", true}, RealCase{"TickDivides", false},
                                           RealCase{"TriggerOnly", true}, RealCase{"AsksMdkInInit", true},
                                           RealCase{"AsksMdkInInit", false}, RealCase{"InitTexts", true},
                                           RealCase{"InitTexts", false}, RealCase{"LaterServices", true},
                                           RealCase{"LaterServices", false}, RealCase{"Granular", true},
                                           RealCase{"Granular", false}, RealCase{"CountsDown", true},
                                           RealCase{"CountsDown", false}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(Machines, ReopenedOverALoadedMachine,
                         ::testing::Values(RealCase{"InitObjects", true}, RealCase{"InitObjects", false},
                                           RealCase{"InitTexts", true}, RealCase{"InitTexts", false}),
                         caseName);

// Machines that ask for mono-to-stereo work themselves put out two channels of their own, in
// the first run and in the reopened one.
class StereoWorkThroughHost : public RealMachinesThroughHost
{
protected:
    // The smallest difference between the channels over the file; -1 when it cannot be read.
    static double leastChannelDifference(const std::string &path)
    {
        WavAudio audio;
        std::string error;
        if (!readWavFile(path, audio, error) || audio.left.empty() || audio.channels != 2)
            return -1.0;
        double least = 1e9;
        for (size_t i = 0; i < audio.left.size(); ++i)
            least = std::min(least, std::fabs((double)audio.left[i] - audio.right[i]));
        return least;
    }
};

TEST_P(StereoWorkThroughHost, ItsChannelsDifferPlayedAndReopened)
{
    CTempFile first(".wav"), second("-reopened.wav");
    ASSERT_NO_FATAL_FAILURE(playAndReopen(first, second));
    // The effect's right channel lies 300 / 32767 above its left, the generator's far apart.
    EXPECT_GT(leastChannelDifference(first.path()), 0.005);
    EXPECT_GT(leastChannelDifference(second.path()), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Machines, StereoWorkThroughHost,
                         ::testing::Values(RealCase{"Granular", true}, RealCase{"Granular", false}), caseName);
} // namespace
