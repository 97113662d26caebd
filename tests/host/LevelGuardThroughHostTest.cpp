// A machine whose level blows up, and one that is loud but sane, rendered by quarnel-host.exe
// through the built plug-ins as a user checks a machine: loaded through the editor and played
// into a file, its state saved, then the state restored into a new process and played again.
// The file holds nothing beyond ±64.0 (+36 dBFS) and the host says once, for each run, what the
// plug-in said of it.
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
#include <cstdio>

namespace
{
const char kLimited[] = "the plug-in says: Quarnel: The machine %s produced audio far beyond full scale, above "
                        "+36 dBFS; it was limited to +36 dBFS.";

struct LevelRun
{
    const char *machine;  // a built fixture
    bool instrument;
    bool blowsUp;
    float peak;  // of the rendered file
};

const LevelRun kRuns[] = {
    {"BlowUpMonoGen", true, true, 64.0f},
    {"BlowUpStereoEff", false, true, 64.0f},
    {"LoudMonoGen", true, false, 8.0f},
    {"LoudStereoEff", false, false, 8.0f},
};

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

float peakOf(const std::string &wavPath)
{
    WavAudio audio;
    std::string error;
    if (!readWavFile(wavPath, audio, error))
        return -1.0f;
    float peak = 0.0f;
    for (const std::vector<float> *channel : {&audio.left, &audio.right})
        for (float sample : *channel)
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

class LevelGuardThroughHost : public ::testing::TestWithParam<LevelRun>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        m_dll = std::string(GetParam().machine) + ".dll";
        ASSERT_TRUE(m_buzz.add(GetParam().instrument ? m_buzz.generators() : m_buzz.effects(), m_dll.c_str(), m_dll));
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }
    std::string playing() const
    {
        const char *plugin = GetParam().instrument ? "OrvaleVst.dll" : "MorvaneVst.dll";
        std::string input = GetParam().instrument ? "--events \"0:90 3C 64\"" : "--input-tone 440";
        return input + " --seconds 0.25 \"" + binaryPath(plugin) + "\"";
    }
    int run(const std::string &arguments)
    {
        CTempFile output(".txt");
        int code = runProgram(arguments, output.path());
        m_lastOutput = fileText(output.path());
        return code;
    }
    std::string limitedLine() const
    {
        char line[256];
        std::snprintf(line, sizeof(line), kLimited, m_dll.c_str());
        return line;
    }

    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    std::string m_dll;
    std::string m_lastOutput;
};
} // namespace

TEST_P(LevelGuardThroughHost, TheFileHoldsAtMostTheCeilingAndTheHostSaysSoOncePerRun)
{
    const LevelRun &test = GetParam();
    const size_t says = test.blowsUp ? 1 : 0;
    CTempFile chunk(".chunk"), first(".wav"), second("-reopened.wav");
    ASSERT_EQ(run("--machine " + m_dll + " --save-chunk \"" + chunk.path() + "\" --out \"" + first.path() + "\" " +
                  playing()),
              0)
        << m_lastOutput;
    EXPECT_FLOAT_EQ(peakOf(first.path()), test.peak);
    EXPECT_EQ(countOf(m_lastOutput, limitedLine()), says) << m_lastOutput;
    EXPECT_EQ(countOf(m_lastOutput, "the plug-in says:"), says) << m_lastOutput;

    ASSERT_EQ(run("--load-chunk \"" + chunk.path() + "\" --out \"" + second.path() + "\" " + playing()), 0)
        << m_lastOutput;
    EXPECT_FLOAT_EQ(peakOf(second.path()), test.peak);
    EXPECT_EQ(countOf(m_lastOutput, limitedLine()), says) << "the restored machine is a new load\n" << m_lastOutput;
}

INSTANTIATE_TEST_SUITE_P(Machines, LevelGuardThroughHost, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<LevelRun> &info) { return std::string(info.param.machine); });
