// A loaded machine's audio in the host's buffers: scaling, modes, channels and slicing.
#include "ProbeMachines.h"
#include "SampleConversion.h"

#include <cstring>

namespace
{
using namespace probe;

typedef int(__cdecl *CounterProc)();

int dsplibAddScaledCalls()
{
    HMODULE dsplib = GetModuleHandleA("dsplib.dll");
    return dsplib ? ((CounterProc)(void *)GetProcAddress(dsplib, "DsplibStandinAddScaledCalls"))() : -1;
}

// Host inputs of the effect: distinct per channel and sample.
float leftInput(int i) { return 0.001f * (float)(i % 500) - 0.2f; }
float rightInput(int i) { return 0.25f - 0.0005f * (float)(i % 300); }

void fillInputs(StereoBuffers &buffers, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        buffers.input[0][i] = leftInput(i);
        buffers.input[1][i] = rightInput(i);
    }
}

// What the machine's left and right work buffers held at frame i, and what the adapter then
// writes, by the deliverable's arithmetic.
struct Expected
{
    float left, right;
};

Expected machineOutput(Shape shape, bool stereo, int i)
{
    int id = probeId(shape);
    if (kInstrument)
    {
        float s = generatedSample(id, i);
        return {s * kBuzzToHost, (stereo ? -0.5f * s : s) * kBuzzToHost};
    }
    bool downmixed = shape != Shape::MdkStereo;
    float left = downmixed ? leftInput(i) + rightInput(i) * 0.5f : leftInput(i);
    float l = (left * kHostToBuzz + kEffectOffsetLeft) * kBuzzToHost;
    float r = stereo ? (rightInput(i) * kHostToBuzz + kEffectOffsetRight) * kBuzzToHost : l;
    return {l, r};
}

class AudioProcessing : public ProbeFixture
{
protected:
    // Runs one block and compares every output sample with the machine's arithmetic.
    void expectBlock(Shape shape, bool stereo, int frames, bool accumulate)
    {
        StereoBuffers buffers(frames, 0.0f, 0.125f);
        fillInputs(buffers, frames);
        if (accumulate)
            process(buffers, frames);
        else
            processReplacing(buffers, frames);
        for (int i = 0; i < frames; ++i)
        {
            Expected x = machineOutput(shape, stereo, i);
            float left = accumulate ? x.left + 0.125f : x.left;
            // Mono work copies the accumulated left channel into the right one.
            float right = stereo ? (accumulate ? x.right + 0.125f : x.right) : left;
            ASSERT_EQ(buffers.output[0][i], left) << "left, frame " << i;
            ASSERT_EQ(buffers.output[1][i], right) << "right, frame " << i;
        }
    }
};

TEST(SampleScale, OutputFactorIsTheFloatNearestToOneOver32767)
{
    uint32_t bits;
    std::memcpy(&bits, &kBuzzToHost, sizeof(bits));
    EXPECT_EQ(bits, 0x38000100u);
    EXPECT_EQ(32767.0f * kBuzzToHost, 1.0f);
    EXPECT_EQ(-32767.0f * kBuzzToHost, -1.0f);
}

struct AudioCase
{
    const char *name;
    Shape shape;
    bool stereo;
    bool accumulate;
    int frames;
};

class AudioTable : public AudioProcessing, public ::testing::WithParamInterface<AudioCase>
{
};

TEST_P(AudioTable, OutputFollowsTheMachine)
{
    const AudioCase &test = GetParam();
    ASSERT_TRUE(load(test.shape));
    expectBlock(test.shape, test.stereo, test.frames, test.accumulate);
}

const AudioCase kAudioCases[] = {
    {"MonoReplacing", Shape::Mono, false, false, 200},
    {"MonoAccumulating", Shape::Mono, false, true, 200},
    {"StereoReplacing", Shape::Stereo, true, false, 200},
    {"StereoAccumulating", Shape::Stereo, true, true, 200},
    {"MdkMono", Shape::Mdk, false, false, 200},
    {"MdkWithoutModeIsMono", Shape::MdkNoMode, false, false, 200},
    {"MdkStereo", Shape::MdkStereo, true, false, 200},
    {"LongBlockInSlices", Shape::Mono, false, false, 1000},
    {"LongStereoBlockInSlices", Shape::Stereo, true, true, 4099},
    // Lengths that leave the vector loops a tail of every size, in one slice and in many.
    {"MonoOneFrame", Shape::Mono, false, false, 1},
    {"StereoThreeFramesAccumulating", Shape::Stereo, true, true, 3},
    {"MonoSeventeenFramesAccumulating", Shape::Mono, false, true, 17},
    {"MdkStereoSeventeenFrames", Shape::MdkStereo, true, false, 17},
    {"Mono4095FramesAccumulating", Shape::Mono, false, true, 4095},
    {"Stereo4095Frames", Shape::Stereo, true, false, 4095},
};

INSTANTIATE_TEST_SUITE_P(Table, AudioTable, ::testing::ValuesIn(kAudioCases),
                         [](const ::testing::TestParamInfo<AudioCase> &info) { return info.param.name; });

TEST_F(AudioProcessing, FullScaleMachineSamplesBecomeFullScaleHostSamples)
{
    if (!kInstrument)
        GTEST_SKIP() << "the generator writes the full-scale samples";
    ASSERT_TRUE(load(Shape::Mono));
    StereoBuffers buffers(8);
    processReplacing(buffers, 8);
    EXPECT_EQ(buffers.output[0][0], 1.0f);   // the probe writes 32767 at frame 0
    EXPECT_EQ(buffers.output[0][1], -1.0f);  // and -32767 at frame 1
}

TEST_F(AudioProcessing, LongBlockReachesTheMachineInWorkCallsOfAtMost256Frames)
{
    ASSERT_TRUE(load(Shape::Mono));
    log.clear();
    StereoBuffers buffers(1000);
    processReplacing(buffers, 1000);
    std::vector<int> lengths;
    for (const Event &event : log.events())
        if (event.method == EvWork)
            lengths.push_back(event.args[0]);
    EXPECT_EQ(lengths, (std::vector<int>{256, 256, 256, 232}));
    EXPECT_EQ(log.last(probeId(Shape::Mono), EvWork)->args[1], kInstrument ? WM_WRITE : WM_READWRITE);
}

TEST_F(AudioProcessing, SilentMachineGivesSilenceOrLeavesAccumulatedOutput)
{
    ASSERT_TRUE(load(Shape::Stereo));
    instance.plugin->executeCommand(CmdToggleSilence);
    StereoBuffers replaced(64, 0.3f, 0.125f);
    processReplacing(replaced, 64);
    StereoBuffers accumulated(64, 0.3f, 0.125f);
    process(accumulated, 64);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(replaced.output[0][i], 0.0f);
        ASSERT_EQ(replaced.output[1][i], 0.0f);
        ASSERT_EQ(accumulated.output[0][i], 0.125f);
        ASSERT_EQ(accumulated.output[1][i], 0.125f);
    }
}

TEST_F(AudioProcessing, ZeroFramesStillCallsTheMachineAndWritesNothing)
{
    ASSERT_TRUE(load(Shape::Mono));
    log.clear();
    StereoBuffers buffers(1, 0.5f, 0.75f);
    processReplacing(buffers, 0);
    ASSERT_EQ(log.count(probeId(Shape::Mono), EvWork), 1);
    EXPECT_EQ(log.last(probeId(Shape::Mono), EvWork)->args[0], 0);
    EXPECT_EQ(buffers.output[0][0], 0.75f);
    EXPECT_EQ(buffers.output[1][0], 0.75f);
}

TEST_F(AudioProcessing, EffectDownmixesIntoTheHostsLeftInputOncePerBlock)
{
    if (kInstrument)
        GTEST_SKIP() << "the instrument ignores its inputs";
    ASSERT_TRUE(load(Shape::Stereo));
    StereoBuffers buffers(1000);
    fillInputs(buffers, 1000);
    log.clear();
    int addsBefore = dsplibAddScaledCalls();
    processReplacing(buffers, 1000);
    EXPECT_EQ(dsplibAddScaledCalls(), addsBefore + 1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(buffers.input[0][i], leftInput(i) + rightInput(i) * 0.5f) << i;
    // The machine's interleaved buffer held the downmixed left and the unmixed right input.
    std::vector<Event> events = log.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].method, EvWorkMonoToStereo);
    EXPECT_EQ(events[0].firstSample, (leftInput(0) + rightInput(0) * 0.5f) * kHostToBuzz);
    EXPECT_EQ(events[0].firstSampleRight, rightInput(0) * kHostToBuzz);
}

TEST_F(AudioProcessing, MdkStereoEffectGetsTheUnmixedInput)
{
    if (kInstrument)
        GTEST_SKIP() << "the instrument ignores its inputs";
    ASSERT_TRUE(load(Shape::MdkStereo));
    StereoBuffers buffers(64);
    fillInputs(buffers, 64);
    int addsBefore = dsplibAddScaledCalls();
    processReplacing(buffers, 64);
    EXPECT_EQ(dsplibAddScaledCalls(), addsBefore);
    EXPECT_EQ(buffers.input[0][5], leftInput(5));
}
} // namespace
