// SetnumOutputChannels: a machine chooses Work (1) or WorkMonoToStereo (2) for itself, from its
// Init or at any later time, on any thread; the next block works that way, whatever its flags
// say. The effect hears the mono mix of its input either way.
#include "../fixtures/real/Granular.h"
#include "BusyHost.h"
#include "ProbeMachines.h"
#include "ReportTexts.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
using namespace granular;

constexpr float kBuzzToHost = 1.0f / 32767.0f;
// The host's input: the effect hears left + right / 2.
constexpr float kInputLeft = 0.5f;
constexpr float kInputRight = 0.25f;
constexpr float kMonoMix = kInputLeft + 0.5f * kInputRight;
constexpr int kBlock = 512;

enum class Heard
{
    Mono,
    Stereo,
    Mixed,  // some frames of each: the work changed inside the block
    Other,
};

struct Frame
{
    float left, right;
};

Frame monoFrame()
{
    float level = kInstrument ? kMonoLevel * kBuzzToHost : kMonoMix + kMonoOffset * kBuzzToHost;
    return {level, level};
}

Frame stereoFrame()
{
    if (kInstrument)
        return {kLeftLevel * kBuzzToHost, kRightLevel * kBuzzToHost};
    return {kMonoMix + kLeftOffset * kBuzzToHost, kMonoMix + kRightOffset * kBuzzToHost};
}

bool sameFrame(const StereoBuffers &buffers, int i, const Frame &frame)
{
    return std::fabs(buffers.output[0][i] - frame.left) < 1e-5f && std::fabs(buffers.output[1][i] - frame.right) < 1e-5f;
}

class OutputChannels : public ProbeFixture
{
protected:
    bool loadGranular(const char *machine)
    {
        instance.plugin->clearPendingMessage();
        return loadFile(kindDllName(machine));
    }

    // One block, and how the machine worked it, frame by frame.
    Heard play(int frames = kBlock)
    {
        StereoBuffers buffers(frames);
        std::fill(buffers.input[0].begin(), buffers.input[0].end(), kInputLeft);
        std::fill(buffers.input[1].begin(), buffers.input[1].end(), kInputRight);
        processReplacing(buffers, frames);
        int mono = 0, stereo = 0;
        for (int i = 0; i < frames; ++i)
        {
            mono += sameFrame(buffers, i, monoFrame()) ? 1 : 0;
            stereo += sameFrame(buffers, i, stereoFrame()) ? 1 : 0;
        }
        if (mono == frames)
            return Heard::Mono;
        if (stereo == frames)
            return Heard::Stereo;
        return mono + stereo == frames ? Heard::Mixed : Heard::Other;
    }

    // Blocks until the machine works as `wanted`, at most `limit`: each before it whole in the
    // other way, none mixed. The number of blocks it took, or -1.
    int blocksUntil(Heard wanted, Heard before, int limit)
    {
        for (int block = 1; block <= limit; ++block)
        {
            Heard heard = play();
            if (heard == wanted)
                return block;
            if (heard != before)
                return -1;
        }
        return -1;
    }

    void setSpread(bool on) { instance.host.effect()->setParameter(instance.host.effect(), 0, on ? 1.0f : 0.0f); }
};

TEST_F(OutputChannels, AMachineAskingForStereoInItsInitWorksMonoToStereoFromItsFirstBlock)
{
    ASSERT_TRUE(loadGranular("Granular"));
    for (int frames : {64, kBlock, 4096, 1})
    {
        SCOPED_TRACE(frames);
        EXPECT_EQ(play(frames), Heard::Stereo);
    }
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

TEST_F(OutputChannels, CommandsSwitchTheWorkFromTheNextBlockOn)
{
    ASSERT_TRUE(loadGranular("GranularSwitch"));
    EXPECT_EQ(play(), Heard::Mono) << "it said nothing yet, and has no stereo flag";
    const struct
    {
        int command;
        Heard heard;
    } steps[] = {{CmdStereo, Heard::Stereo}, {CmdStereo, Heard::Stereo}, {CmdMono, Heard::Mono}, {CmdStereo, Heard::Stereo}};
    for (const auto &step : steps)
    {
        SCOPED_TRACE(step.command);
        instance.plugin->executeCommand(step.command);
        EXPECT_EQ(play(), step.heard);
        EXPECT_EQ(play(), step.heard);
    }
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

// The machine switches in its Tick, on the audio thread: the instrument's tick falls inside a
// block, which still works the way it began.
TEST_F(OutputChannels, ASwitchInsideABlockTakesEffectAtTheNextWhole)
{
    ASSERT_TRUE(loadGranular("GranularSwitch"));
    ASSERT_EQ(play(), Heard::Mono);
    setSpread(true);
    EXPECT_GT(blocksUntil(Heard::Stereo, Heard::Mono, 64), 0);
    EXPECT_EQ(play(), Heard::Stereo);
    setSpread(false);
    EXPECT_GT(blocksUntil(Heard::Mono, Heard::Stereo, 64), 0);
    EXPECT_EQ(play(), Heard::Mono);
    EXPECT_TRUE(instance.plugin->isRunning());
}

// The probe asks for stereo in its first work call, on the audio thread: the rest of that block
// is still worked mono.
TEST_F(OutputChannels, AnAskInsideTheWorkChangesNothingBeforeTheNextBlock)
{
    ASSERT_TRUE(load(Shape::Mono));
    selectService(Shape::Mono, 39);
    StereoBuffers first(kBlock);
    processReplacing(first, kBlock);
    int id = probeId(Shape::Mono);
    EXPECT_GE(log.count(id, probe::EvWork), 2) << "a block of 512 frames is two work calls or more";
    EXPECT_EQ(log.count(id, probe::EvWorkMonoToStereo), 0);
    log.clear();
    StereoBuffers second(kBlock);
    processReplacing(second, kBlock);
    EXPECT_EQ(log.count(id, probe::EvWork), 0);
    EXPECT_GE(log.count(id, probe::EvWorkMonoToStereo), 2);
    EXPECT_TRUE(instance.plugin->isRunning());
}

TEST_F(OutputChannels, ACountNoStereoPairCarriesIsReportedOnceAndDisables)
{
    ASSERT_TRUE(loadGranular("GranularSwitch"));
    instance.plugin->executeCommand(CmdThreeChannels);
    EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), unsupportedText("SetnumOutputChannels()"));
    EXPECT_FALSE(instance.plugin->isRunning());
    StereoBuffers buffers(64, 0.5f, 0.75f);
    processReplacing(buffers, 64);
    EXPECT_EQ(buffers.output[0][5], kInstrument ? 0.0f : 0.5f) << "a disabled machine is not run";
    instance.plugin->clearPendingMessage();
    instance.plugin->executeCommand(CmdThreeChannels);
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "") << "only the first is reported";
}

TEST_F(OutputChannels, WhatAMachineSaidEndsWithItsLoad)
{
    ASSERT_TRUE(loadGranular("Granular"));
    ASSERT_EQ(play(), Heard::Stereo);
    ASSERT_TRUE(loadGranular("GranularSwitch"));
    EXPECT_EQ(play(), Heard::Mono) << "the next machine starts from its own flags";
    ASSERT_TRUE(load(Shape::Mono));
    StereoBuffers buffers(64);
    processReplacing(buffers, 64);
    EXPECT_EQ(log.count(probeId(Shape::Mono), probe::EvWorkMonoToStereo), 0);
    EXPECT_EQ(log.count(probeId(Shape::Mono), probe::EvWork), 1);
}

// Machines that choose their work themselves, and the multi-I/O one, loaded again and again
// while another thread processes without pause; the switching one switched from its commands.
TEST(OutputChannelsUnderLoad, MachinesChoosingTheirWorkReloadWhileAudioRuns)
{
    InProcessPlugin instance;
    ASSERT_NE(instance.plugin, nullptr);
    const std::string machines[] = {kindDllName("Granular"), kindDllName("GranularSwitch"),
                                    kindDllName("LaterServices"), kindDllName("LaterCallsAnswers"),
                                    probeDllName(Shape::Mono)};
    std::atomic<bool> done(false);
    std::atomic<int> blocks(0), badBlocks(0);
    std::thread audio([&] {
        StereoBuffers buffers(200, 0.1f);
        while (!done.load())
        {
            instance.host.processReplacing(buffers.inputs, buffers.outputs, 200);
            badBlocks.fetch_add(blockIsSound(buffers, 200) ? 0 : 1);
            blocks.fetch_add(1);
        }
    });
    const int kReloads = 100;
    int loaded = 0;
    for (int i = 0; i < kReloads; ++i)
    {
        const std::string &name = machines[i % 5];
        loaded += instance.plugin->loadMachine(binaryPath(name.c_str()).c_str(), name.c_str(), true) ? 1 : 0;
        instance.plugin->executeCommand(i % 2 ? CmdMono : CmdStereo);
        int seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_EQ(loaded, kReloads);
    EXPECT_EQ(badBlocks.load(), 0);
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}
} // namespace
