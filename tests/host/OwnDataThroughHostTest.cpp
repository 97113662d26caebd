// Machines that keep data of their own, through quarnel-host.exe as a user runs it: chosen and
// played, saved, and reopened in a new process, as a host reopens a project.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "OutputFiles.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// Opened at the end, so the read position is the size; -1 means the file could not be opened.
long long fileSize(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? (long long)in.tellg() : -1;
}

// The parameter picks the kind: true runs the Gen build of a machine in the instrument plug-in,
// false the Eff build in the effect plug-in. Each test calls install() first, then run() once for
// each process.
class OwnDataThroughHost : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_settings.locked()); }
    bool install(const char *machine)
    {
        // The settings file is written after the machine is in place, and a failure of either step
        // fails the install.
        m_dll = std::string(machine) + (GetParam() ? "Gen.dll" : "Eff.dll");
        return m_buzz.add(GetParam() ? m_buzz.generators() : m_buzz.effects(), m_dll.c_str(), m_dll) &&
               m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n");
    }
    std::string playing() const
    {
        const char *plugin = GetParam() ? "OrvaleVst.dll" : "MorvaneVst.dll";
        std::string input = GetParam() ? "" : "--input-tone 440 ";
        return input + "--block 4096 --seconds 0.5 \"" + binaryPath(plugin) + "\"";
    }
    int run(const std::string &arguments)
    {
        // The temp file is local to this call, so its text is kept in m_lastOutput for the failure
        // messages.
        CTempFile output(".txt");
        int code = runProgram(arguments, output.path());
        m_lastOutput = fileText(output.path());
        return code;
    }

    // Members are destroyed in reverse order, so the settings object outlasts the install its file
    // points to.
    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    std::string m_dll;
    std::string m_lastOutput;
};

// The keeper's level fades a step each tick and is saved with its table: reopened, it goes on
// from where the first process left it, quieter than a machine loaded anew.
TEST_P(OwnDataThroughHost, WhatTheMachineKeepsSurvivesReopeningInAnotherProcess)
{
    ASSERT_TRUE(install("OwnDataKeeps"));
    CTempFile chunk(".chunk"), first(".wav"), reopened("-reopened.wav"), fresh("-fresh.wav");
    ASSERT_EQ(run("--machine " + m_dll + " --save-chunk \"" + chunk.path() + "\" --out \"" + first.path() + "\" " +
                  playing()),
              0)
        << m_lastOutput;
    // No --machine here: the new process must learn from the saved chunk which machine to load.
    ASSERT_EQ(run("--load-chunk \"" + chunk.path() + "\" --out \"" + reopened.path() + "\" " + playing()), 0)
        << m_lastOutput;
    ASSERT_EQ(run("--machine " + m_dll + " --out \"" + fresh.path() + "\" " + playing()), 0) << m_lastOutput;
    double played = rmsOf(first.path()), again = rmsOf(reopened.path()), anew = rmsOf(fresh.path());
    EXPECT_GT(played, 0.001) << "it sounds";
    // This rules out a level that drifts from run to run, so that the drop checked below points to
    // the saved state.
    EXPECT_NEAR(anew, played, 0.01 * played) << "a machine loaded anew starts from its defaults each time";
    EXPECT_GT(again, 0.001) << "the reopened machine sounds";
    EXPECT_LT(again, 0.8 * anew) << "the reopened machine goes on from the level it saved";
}

TEST_P(OwnDataThroughHost, AMachineReadingPastItsDataIsReopened)
{
    ASSERT_TRUE(install("OwnDataOverReads"));
    CTempFile chunk(".chunk"), first(".wav"), reopened("-reopened.wav");
    ASSERT_EQ(run("--machine " + m_dll + " --save-chunk \"" + chunk.path() + "\" --out \"" + first.path() + "\" " +
                  playing()),
              0)
        << m_lastOutput;
    ASSERT_EQ(run("--load-chunk \"" + chunk.path() + "\" --out \"" + reopened.path() + "\" " + playing()), 0)
        << m_lastOutput;
    // Unlike the fading machine, this one must come back at the same level, within 5%.
    EXPECT_NEAR(rmsOf(reopened.path()), rmsOf(first.path()), 0.05 * rmsOf(first.path()));
}

// More than 16 MiB written: the project keeps 16 MiB of it, and reopens.
TEST_P(OwnDataThroughHost, AHugeSaveIsCutOffAndTheProjectStillReopens)
{
    ASSERT_TRUE(install("OwnDataHuge"));
    CTempFile chunk(".chunk"), first(".wav"), reopened("-reopened.wav");
    ASSERT_EQ(run("--machine " + m_dll + " --save-chunk \"" + chunk.path() + "\" --out \"" + first.path() + "\" " +
                  playing()),
              0)
        << m_lastOutput;
    // The chunk holds more than the machine's own data, hence a size above 16777216 bytes. The
    // 4096 allowed on top leave room for the rest, yet are small enough to expose a limit that is
    // not applied.
    const long long size = fileSize(chunk.path());
    EXPECT_GT(size, 16LL << 20);
    EXPECT_LT(size, (16LL << 20) + 4096) << "cut off at 16 MiB of the machine's data";
    ASSERT_EQ(run("--load-chunk \"" + chunk.path() + "\" --out \"" + reopened.path() + "\" " + playing()), 0)
        << m_lastOutput;
    EXPECT_GT(rmsOf(reopened.path()), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnDataThroughHost, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Gives the test names a readable ending in place of an index.
                             return std::string(info.param ? "Instrument" : "Effect");
                         });
} // namespace
