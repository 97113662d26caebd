// Buzz's dsplib.dll as a user's host meets it, through quarnel-host.exe copied with both
// plug-ins into a folder of their own, so that nothing of the build is on its DLL search path:
// the plug-ins load and run with no dsplib.dll anywhere; a machine that imports it runs with
// the one in the Buzz folder of the settings, else with one beside the host.
#include "DsplibBuzz.h"
#include "HostProgram.h"
#include "InputSignal.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr const char *kNoDsplib = "Buzz's DSP library: none (no dsplib.dll in the Buzz folder";
constexpr double kToneHz = 997.0;

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

double rmsOfSamples(const std::vector<float> &samples)
{
    double sum = 0.0;
    for (float sample : samples)
        sum += (double)sample * sample;
    return samples.empty() ? -1.0 : std::sqrt(sum / (double)samples.size());
}

class DsplibThroughHost : public ::testing::Test
{
protected:
    // A Buzz folder with the machines that import dsplib.dll, named by the settings file; a
    // folder with the host and both plug-ins, and a dsplib.dll beside them if asked for.
    void prepare(BuzzDsplib inBuzzFolder, bool besideHost)
    {
        ASSERT_TRUE(m_folder.made());
        m_buzz.reset(new DsplibBuzz(inBuzzFolder));
        ASSERT_TRUE(m_buzz->ready());
        for (const char *file : {"quarnel-host.exe", "OrvaleVst.dll", "MorvaneVst.dll"})
            ASSERT_TRUE(m_folder.addBuilt(file)) << file;
        if (besideHost)
        {
            ASSERT_TRUE(CopyFileA(standinDsplibPath().c_str(), m_folder.file("dsplib.dll").c_str(), FALSE));
        }
    }

    // The host's exit code; what it printed in m_report, its render in m_audio.
    int render(const std::string &options, const char *plugin)
    {
        const int code = runProgramAt(m_folder.file("quarnel-host.exe"),
                                      options + " --seconds 0.25 --out " + quoted(m_wav.path()) + " " +
                                          quoted(m_folder.file(plugin)),
                                      m_printed.path());
        const std::vector<uint8_t> printed = m_printed.read();
        m_report.assign(printed.begin(), printed.end());
        std::string error;
        m_audio = WavAudio();
        if (code == 0)
        {
            EXPECT_TRUE(readWavFile(m_wav.path(), m_audio, error)) << error;
        }
        return code;
    }

    std::unique_ptr<DsplibBuzz> m_buzz;
    CTempFolder m_folder{"dsplib-host"};
    CTempFile m_printed{".txt"}, m_wav{".wav"};
    std::string m_report;
    WavAudio m_audio;
};
} // namespace

TEST_F(DsplibThroughHost, ThePluginsLoadAndRunWithNoDsplibAnywhere)
{
    prepare(BuzzDsplib::None, false);

    ASSERT_EQ(render("", "OrvaleVst.dll"), 0) << m_report;
    EXPECT_TRUE(contains(m_report, "product: Orvale VST")) << m_report;
    EXPECT_TRUE(contains(m_report, kNoDsplib)) << m_report;
    ASSERT_FALSE(m_audio.left.empty());
    EXPECT_EQ(rmsOfSamples(m_audio.left), 0.0) << "an instrument without a machine is silent";

    ASSERT_EQ(render("--input-tone 997", "MorvaneVst.dll"), 0) << m_report;
    EXPECT_TRUE(contains(m_report, "product: Morvane VST")) << m_report;
    EXPECT_TRUE(contains(m_report, kNoDsplib)) << m_report;
    CTestTone tone(kToneHz, 44100.0);
    ASSERT_FALSE(m_audio.left.empty());
    for (size_t i = 0; i < m_audio.left.size(); ++i)
        ASSERT_EQ(m_audio.left[i], tone.sampleAt((int64_t)i)) << "the effect passes its input through, at " << i;
}

// A machine that imports the library, where there is none: the load fails, and says what is
// missing and where the plug-in looked for it; the plug-in runs on without a machine.
TEST_F(DsplibThroughHost, AMachineThatImportsItFailsCleanlyWhereThereIsNone)
{
    prepare(BuzzDsplib::None, false);
    const std::string why = "UsesDsplibGen.dll needs dsplib.dll, Buzz's DSP library, which is neither at " +
                            m_buzz->install().dsplibPath() + " nor on the host's DLL search path";

    EXPECT_NE(render("--machine UsesDsplibGen.dll", "OrvaleVst.dll"), 0) << m_report;
    EXPECT_TRUE(contains(m_report, why)) << m_report;
    EXPECT_FALSE(contains(m_report, "loaded the machine UsesDsplibGen.dll")) << m_report;
    EXPECT_FALSE(contains(m_report, "crash")) << m_report;
}

struct WhereCase
{
    const char *name;
    BuzzDsplib inBuzzFolder;
    bool besideHost;
    bool expectBuzzFolders;  // else the one beside the host
};

class DsplibThroughHostFrom : public DsplibThroughHost, public ::testing::WithParamInterface<WhereCase>
{
};

// The generator writes a quarter of full scale through the library; the mono effect halves what
// it hears, the host's two channels mixed as left + 0.5 x right.
TEST_P(DsplibThroughHostFrom, AMachineThatImportsItRunsWithThatOne)
{
    const WhereCase &c = GetParam();
    prepare(c.inBuzzFolder, c.besideHost);
    const std::string expected = c.expectBuzzFolders ? m_buzz->install().dsplibPath() : m_folder.file("dsplib.dll");

    ASSERT_EQ(render("--machine UsesDsplibGen.dll", "OrvaleVst.dll"), 0) << m_report;
    EXPECT_TRUE(contains(m_report, "Buzz's DSP library: " + expected)) << m_report;
    EXPECT_TRUE(contains(m_report, "loaded the machine UsesDsplibGen.dll")) << m_report;
    EXPECT_NEAR(rmsOfSamples(m_audio.left), 0.25, 1e-4);

    ASSERT_EQ(render("--machine UsesDsplibEff.dll --input-tone 997", "MorvaneVst.dll"), 0) << m_report;
    EXPECT_TRUE(contains(m_report, "Buzz's DSP library: " + expected)) << m_report;
    const double toneRms = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(rmsOfSamples(m_audio.left), 0.75 * toneRms, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DsplibThroughHostFrom,
    ::testing::Values(WhereCase{"BuzzFolder", BuzzDsplib::Standin, false, true},
                      WhereCase{"BesideTheHost", BuzzDsplib::None, true, false},
                      WhereCase{"BuzzFolderBeforeTheHostsOwn", BuzzDsplib::Standin, true, true}),
    [](const ::testing::TestParamInfo<WhereCase> &info) { return std::string(info.param.name); });
