// What machines ask of their host, through the built plug-ins, with each machine loaded
// through the editor as a user loads it.
#include "../fixtures/real/Granular.h"
#include "MachineThroughEditor.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
enum class Granular
{
    Mono,
    Stereo,
    Neither,
};

// A block of the granular machine, the host's input at 0.5 left and 0.25 right: the levels it
// puts out through Work or through WorkMonoToStereo, the effect's raised from the mono mix.
Granular playGranular(EditedPlugin &plugin)
{
    constexpr float kBuzzToHost = 1.0f / 32767.0f;
    constexpr float kMix = 0.5f + 0.5f * 0.25f;
    bool instrument = plugin.host.effect()->flags & effFlagsIsSynth;
    float mono = instrument ? granular::kMonoLevel * kBuzzToHost : kMix + granular::kMonoOffset * kBuzzToHost;
    float left = instrument ? granular::kLeftLevel * kBuzzToHost : kMix + granular::kLeftOffset * kBuzzToHost;
    float right = instrument ? granular::kRightLevel * kBuzzToHost : kMix + granular::kRightOffset * kBuzzToHost;
    StereoBuffers buffers(256, 0.5f);
    std::fill(buffers.input[1].begin(), buffers.input[1].end(), 0.25f);
    EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>());
    int monoFrames = 0, stereoFrames = 0;
    for (int i = 0; i < 256; ++i)
    {
        float l = buffers.output[0][i], r = buffers.output[1][i];
        monoFrames += std::fabs(l - mono) < 1e-5f && std::fabs(r - mono) < 1e-5f ? 1 : 0;
        stereoFrames += std::fabs(l - left) < 1e-5f && std::fabs(r - right) < 1e-5f ? 1 : 0;
    }
    return monoFrames == 256 ? Granular::Mono : stereoFrames == 256 ? Granular::Stereo : Granular::Neither;
}

class HostServices : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_buzz.ready()); }
    // The machine built as the deliverable's kind, <machine>Gen.dll or <machine>Eff.dll.
    bool install(const char *machine, const std::string &name)
    {
        std::string built = std::string(machine) + (GetParam().isInstrument ? "Gen.dll" : "Eff.dll");
        return m_buzz.add(GetParam(), built.c_str(), name);
    }

    // The installed machine loaded in the editor, then restored into a new instance from what it
    // saved: no box either time, and `plays` holds after each.
    void expectLoadedAndRestored(const std::string &name, const std::function<void(EditedPlugin &)> &plays)
    {
        EditedPlugin plugin(GetParam());
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(plugin.openWith(name, messages, error)) << error;
        EXPECT_EQ(messages, std::vector<std::string>());
        plays(plugin);

        std::vector<uint8_t> chunk = plugin.saveChunk();
        ASSERT_FALSE(chunk.empty());
        EditedPlugin restored(GetParam());
        ASSERT_TRUE(restored.restore(chunk, messages, error)) << error;
        EXPECT_EQ(messages, std::vector<std::string>());
        plays(restored);
        restored.window.close();
        plugin.window.close();
    }

    TestBuzz m_buzz;
};

void soundsAtAQuarter(EditedPlugin &plugin)
{
    expectSound(plugin, 0.25f);
}
} // namespace

// The machine asks GetEnvSize for a negative wave in Init and keeps its value blocks only if
// the answer is Buzz's; the Decay parameter then reaches its Work, and it sounds.
TEST_P(HostServices, AMachineCheckingItsHostIsAnsweredAsBuzzAnswersAndStaysUsable)
{
    ASSERT_TRUE(install("HostCheck", "HostCheck.dll"));
    expectLoadedAndRestored("HostCheck.dll", soundsAtAQuarter);
}

// A multi-I/O machine calls callbacks positions 114 and 115 from its Init without asking
// whether the host has them, and goes on with its own set-up: it plays, and plays again from
// the saved state.
TEST_P(HostServices, AMultiIoMachineCallingTheLaterServicesUnaskedPlaysAndIsRestored)
{
    ASSERT_TRUE(install("LaterServices", "MultiIo.dll"));
    expectLoadedAndRestored("MultiIo.dll", soundsAtAQuarter);
}

// A machine that calls past the end of every published table, where a guard cannot know what it
// pushed: the first call is reported, the machine disabled, and the host goes on, whatever the
// machine's code runs into next with the stack pointer the guard left it.
TEST_P(HostServices, AMachineCallingPastTheCallbacksIsReportedAndDisabledAndTheHostGoesOn)
{
    ASSERT_TRUE(install("LaterServicesPast", "PastTheTable.dll"));
    ASSERT_TRUE(install("HostCheck", "HostCheck.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("PastTheTable.dll", messages, error)) << error;
    ASSERT_EQ(messages.size(), 1u) << "one report for both calls";
    EXPECT_NE(messages[0].find("host service this plug-in does not have (position 137)"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("disabled the machine"), std::string::npos) << messages[0];

    StereoBuffers buffers(256, 0.25f, 0.75f);
    EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>());
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(buffers.output[channel], std::vector<float>(256, GetParam().isInstrument ? 0.0f : 0.25f))
            << "a disabled machine is not run";
    std::vector<uint8_t> chunk = plugin.saveChunk();
    ASSERT_GT(chunk.size(), 24u) << "the project keeps the machine all the same";
    EXPECT_STREQ(reinterpret_cast<const char *>(&chunk[24]), "PastTheTable.dll");

    ASSERT_TRUE(plugin.load("HostCheck.dll", messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectSound(plugin, 0.25f);
    plugin.window.close();
}

// A sampler that looks its wave up from every Work finds none in a new instance's wavetable: it
// is answered, not disabled, and plays silence, loaded and restored.
TEST_P(HostServices, AMachineLookingUpItsWaveFromWorkIsAnsweredAndKeepsRunning)
{
    ASSERT_TRUE(install("WavePlayer", "WavePlayer.dll"));
    expectLoadedAndRestored("WavePlayer.dll", [](EditedPlugin &plugin) {
        StereoBuffers buffers(256, 0.25f, 0.75f);
        EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>()) << "no report";
        EXPECT_EQ(plugin.host.dispatch(effVendorSpecific, 101), 1) << "the machine runs";
        EXPECT_EQ(buffers.output[0], std::vector<float>(256, 0.0f)) << "no wave: silence";
    });
}

// A granular machine asks for mono-to-stereo work from its Init, though its flags do not: it
// plays two channels of its own, loaded in the editor and restored into a new instance.
TEST_P(HostServices, AMachineAskingForStereoWorkPlaysTwoChannelsLoadedAndRestored)
{
    ASSERT_TRUE(install("Granular", "Granular.dll"));
    expectLoadedAndRestored("Granular.dll", [](EditedPlugin &plugin) { EXPECT_EQ(playGranular(plugin), Granular::Stereo); });
}

// Its Spread switch, moved in the editor, makes it tell the host to work it mono to stereo and
// back; each block is worked one way throughout.
TEST_P(HostServices, AMachineSwitchingItsWorkFromASliderIsHeardFromTheNextBlock)
{
    ASSERT_TRUE(install("GranularSwitch", "GranularSwitch.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("GranularSwitch.dll", messages, error)) << error;
    ASSERT_EQ(playGranular(plugin), Granular::Mono);
    const Granular steps[] = {Granular::Stereo, Granular::Mono};
    for (Granular wanted : steps)
    {
        ASSERT_TRUE(plugin.window.moveSlider(0, wanted == Granular::Stereo ? 1 : 0, error)) << error;
        Granular heard = wanted == Granular::Stereo ? Granular::Mono : Granular::Stereo;
        for (int block = 0; block < 64 && heard != wanted; ++block)
        {
            Granular now = playGranular(plugin);
            ASSERT_TRUE(now == heard || now == wanted) << "a block worked in two ways, or neither";
            heard = now;
        }
        EXPECT_EQ(heard, wanted);
    }
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, HostServices, ::testing::Values(kInstrument, kEffect), deliverableName);
