// Buzz's dsplib.dll and the 64-bit plug-ins, copied with their server and the 32-bit plug-ins
// into a folder of their own as a user installs them: they load and run with no dsplib.dll
// anywhere, their server runs a machine that imports it with the one in the Buzz folder of the
// settings, and a 32-bit plug-in its server cannot load is named with the DLL it lacks.
#include "BridgeTestSupport.h"
#include "DialogDriver.h"
#include "DsplibBuzz.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int kFrames = 512;

struct Kind
{
    const char *name;
    const char *plugin64;
    const char *plugin32;
    const char *machine;
    bool instrument;
};

const Kind kKinds[] = {
    {"Instrument", "OrvaleVst64.dll", "OrvaleVst.dll", "UsesDsplibGen.dll", true},
    {"Effect", "MorvaneVst64.dll", "MorvaneVst.dll", "UsesDsplibEff.dll", false},
};

// One block with a quiet sine on both inputs; the left output.
std::vector<float> playBlock(CVstHost &host, std::vector<float> &input)
{
    input.resize(kFrames);
    for (int i = 0; i < kFrames; ++i)
        input[i] = 0.25f * std::sin(i * 0.05f);
    std::vector<float> inR = input, outL(kFrames, 9.0f), outR(kFrames, 9.0f);
    float *inputs[2] = {input.data(), inR.data()};
    float *outputs[2] = {outL.data(), outR.data()};
    host.processReplacing(inputs, outputs, kFrames);
    return outL;
}

class BridgeDsplib : public ::testing::Test
{
protected:
    // The Buzz folder (with the machines that import dsplib.dll), named by the settings; the
    // plug-in folder with the server and both plug-ins of each kind, and no dsplib.dll.
    void prepare(BuzzDsplib inBuzzFolder)
    {
        ASSERT_TRUE(m_folder.made());
        m_buzz.reset(new DsplibBuzz(inBuzzFolder));
        ASSERT_TRUE(m_buzz->ready());
        ASSERT_TRUE(m_folder.addBuilt("QuarnelBridge32.exe"));
        for (const Kind &kind : kKinds)
            ASSERT_TRUE(m_folder.addBuilt(kind.plugin64) && m_folder.addBuilt(kind.plugin32)) << kind.name;
    }

    std::unique_ptr<DsplibBuzz> m_buzz;
    CTempFolder m_folder{"dsplib-bridge"};
};
} // namespace

TEST_F(BridgeDsplib, ThePluginsLoadAndRunWithNoDsplibAnywhere)
{
    prepare(BuzzDsplib::None);
    for (const Kind &kind : kKinds)
    {
        CVstHost host;
        ASSERT_TRUE(host.load(m_folder.file(kind.plugin64))) << kind.name << ": " << host.lastError();
        EXPECT_EQ((host.effect()->flags & effFlagsIsSynth) != 0, kind.instrument) << kind.name;
        host.resume();
        std::vector<float> input;
        const std::vector<float> output = playBlock(host, input);
        EXPECT_EQ(output, kind.instrument ? std::vector<float>(kFrames, 0.0f) : input)
            << kind.name << ": without a machine the instrument is silent and the effect passes its input through";
        host.suspend();
        host.unload();
    }
}

// The generator writes a quarter of Buzz's full scale through the library, the mono effect
// halves what it hears (left + 0.5 x right of the host's inputs); the plug-in scales by 1/32767.
TEST_F(BridgeDsplib, TheServerRunsAMachineThatImportsItWithTheBuzzFoldersOne)
{
    prepare(BuzzDsplib::Standin);
    for (const Kind &kind : kKinds)
    {
        CVstHost host;
        ASSERT_TRUE(host.load(m_folder.file(kind.plugin64))) << kind.name << ": " << host.lastError();
        ASSERT_TRUE(restoreMachine(host, kind.machine)) << kind.name;
        host.resume();
        std::vector<float> input;
        const std::vector<float> output = playBlock(host, input);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_NEAR(output[i], kind.instrument ? 0.25f : 0.75f * input[i], 1e-4f) << kind.name << " at " << i;
        host.suspend();
        host.unload();
    }
}

// What the server could not load: an earlier 32-bit plug-in that still imports dsplib.dll,
// standing where this version's goes.
TEST_F(BridgeDsplib, AThirtyTwoBitPluginThatNeedsAMissingDllIsNamedWithIt)
{
    prepare(BuzzDsplib::Standin);
    ASSERT_TRUE(CopyFileA(binaryPath("UsesDsplibGen.dll").c_str(), m_folder.file("OrvaleVst.dll").c_str(), FALSE));
    CVstHost host;
    DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
    EXPECT_FALSE(host.load(m_folder.file("OrvaleVst64.dll")));
    driver.finish();
    ASSERT_EQ(driver.seen().size(), 1u) << "the user is told once";
    const std::string &text = driver.seen().front().szText;
    EXPECT_NE(text.find("The 32-bit plug-in needs dsplib.dll, which the server finds neither beside it nor on its DLL "
                        "search path (error 126 loading "),
              std::string::npos)
        << text;
}
