// A loaded machine's audio in the host's buffers: scaling, modes, channels and slicing.
#include "ProbeMachines.h"
#include "SampleConversion.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
using namespace probe;

typedef int(__cdecl *CounterProc)();

// The stand-in the instance loaded from the Buzz folder; -1 when there is none.
int dsplibAddScaledCalls()
{
    HMODULE dsplib = GetModuleHandleA("dsplib.dll");
    CounterProc calls = dsplib ? (CounterProc)(void *)GetProcAddress(dsplib, "DsplibStandinAddScaledCalls") : nullptr;
    return calls ? calls() : -1;
}

// Host inputs of the effect: distinct per channel and sample.
float leftInput(int i) { return 0.001f * (float)(i % 500) - 0.2f; }
// Left rises over 500 samples and right falls over 300. Neither period divides 256, so a slice
// taken from the wrong 256-frame offset gives other values and fails the comparison.
float rightInput(int i) { return 0.25f - 0.0005f * (float)(i % 300); }

void fillInputs(StereoBuffers &buffers, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        buffers.input[0][i] = leftInput(i);
        buffers.input[1][i] = rightInput(i);
    }
}

// The effect's inputs in pages the process may only read, filled as fillInputs fills them.
class ReadOnlyInputs
{
public:
    explicit ReadOnlyInputs(int frames) : m_nFrames(frames)
    {
        // Both channels share one allocation, left first: with 1000 frames the right channel
        // starts at float 1000.
        m_nBytes = 2 * frames * sizeof(float);
        // VirtualAlloc hands out whole pages of its own. Protection works by the page, so on heap
        // memory the later change would also lock unrelated data.
        m_pPages = static_cast<float *>(VirtualAlloc(nullptr, m_nBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        for (int i = 0; m_pPages && i < frames; ++i)
        {
            m_pPages[i] = leftInput(i);
            m_pPages[frames + i] = rightInput(i);
        }
        DWORD old = 0;
        // The pages must stay writable until both channels are filled, so the protection comes
        // last.
        if (m_pPages)
            VirtualProtect(m_pPages, m_nBytes, PAGE_READONLY, &old);
    }
    ~ReadOnlyInputs()
    {
        // MEM_RELEASE requires a size of 0 and the address VirtualAlloc returned.
        if (m_pPages)
            VirtualFree(m_pPages, 0, MEM_RELEASE);
    }
    float *channel(int c) const { return m_pPages ? m_pPages + c * m_nFrames : nullptr; }
    // Exact comparison works because the same functions compute the same floats again. A failed
    // allocation skips the loop and yields false, so it cannot pass as unchanged.
    bool unchanged() const
    {
        for (int i = 0; m_pPages && i < m_nFrames; ++i)
            if (m_pPages[i] != leftInput(i) || m_pPages[m_nFrames + i] != rightInput(i))
                return false;
        return m_pPages != nullptr;
    }

private:
    int m_nFrames;
    size_t m_nBytes;
    float *m_pPages;
};

// What the machine's left and right work buffers held at frame i, and what the adapter then
// writes, by the deliverable's arithmetic.
struct Expected
{
    float left, right;
};

// A generator's right channel is -0.5 times its left in stereo and equal to it in mono. An effect
// scales its input up, adds an offset per channel and scales back down. The tests compare floats
// for equality, so the order of operations here matters: regrouping them could change the
// rounding.
Expected machineOutput(Shape shape, bool stereo, int i)
{
    int id = probeId(shape);
    if (kInstrument)
    {
        float s = generatedSample(id, i);
        return {s * kBuzzToHost, (stereo ? -0.5f * s : s) * kBuzzToHost};
    }
    // Only MdkStereo gets the plain left input. The others, Shape::Stereo included, get left plus
    // half of right: at frame 0 that is -0.2 + 0.125 = -0.075. The right output in stereo still
    // comes from the unmixed right input.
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
        std::fill(buffers.output[1].begin(), buffers.output[1].end(), -0.375f);
        fillInputs(buffers, frames);
        if (accumulate)
            process(buffers, frames);
        else
            processReplacing(buffers, frames);
        for (int i = 0; i < frames; ++i)
        {
            Expected x = machineOutput(shape, stereo, i);
            // Each channel accumulates onto what it held itself, in mono work too.
            float left = accumulate ? x.left + 0.125f : x.left;
            float right = accumulate ? x.right - 0.375f : x.right;
            ASSERT_EQ(buffers.output[0][i], left) << "left, frame " << i;
            ASSERT_EQ(buffers.output[1][i], right) << "right, frame " << i;
        }
    }
};

TEST(SampleScale, OutputFactorIsTheFloatNearestToOneOver32767)
{
    // The copy reads the float's bits without breaking the aliasing rules. 0x38000100 is 2^-15 *
    // (1 + 2^-15), and 1/32767 is 2^-15 * (1 + 2^-15 + 2^-30 + ...), whose further terms are too
    // small for a float.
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

// Joins the fixture's loading and expectBlock with a table row, so a new case needs only a new
// row.
class AudioTable : public AudioProcessing, public ::testing::WithParamInterface<AudioCase>
{
};

TEST_P(AudioTable, OutputFollowsTheMachine)
{
    const AudioCase &test = GetParam();
    ASSERT_TRUE(load(test.shape));
    expectBlock(test.shape, test.stereo, test.frames, test.accumulate);
}

// The stereo flag states the expected output and is not derived from the shape. At 256 frames a
// slice, 1000 frames end in a slice of 232, 4099 in one of 3 and 4095 in one of 255.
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

// The row's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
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
    // Drops what loading logged, so only the calls of this block are counted.
    log.clear();
    StereoBuffers buffers(1000);
    processReplacing(buffers, 1000);
    std::vector<int> lengths;
    for (const Event &event : log.events())
        if (event.method == EvWork)
            lengths.push_back(event.args[0]);
    // 3 * 256 = 768, which leaves 232 for the last call.
    EXPECT_EQ(lengths, (std::vector<int>{256, 256, 256, 232}));
    // A generator has no input to read, so its mode is write only; an effect reads and writes the
    // same buffer.
    EXPECT_EQ(log.last(probeId(Shape::Mono), EvWork)->args[1], kInstrument ? WM_WRITE : WM_READWRITE);
}

TEST_F(AudioProcessing, SilentMachineGivesSilenceOrLeavesAccumulatedOutput)
{
    for (Shape shape : {Shape::Mono, Shape::Stereo})
    {
        SCOPED_TRACE(probeDllName(shape));
        ASSERT_TRUE(load(shape));
        instance.plugin->executeCommand(CmdToggleSilence);
        StereoBuffers replaced(64, 0.3f, 0.125f);
        processReplacing(replaced, 64);
        StereoBuffers accumulated(64, 0.3f, 0.125f);
        std::fill(accumulated.output[1].begin(), accumulated.output[1].end(), -0.5f);
        process(accumulated, 64);
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ(replaced.output[0][i], 0.0f);
            ASSERT_EQ(replaced.output[1][i], 0.0f);
            ASSERT_EQ(accumulated.output[0][i], 0.125f);
            ASSERT_EQ(accumulated.output[1][i], -0.5f) << "the right channel keeps its own";
        }
    }
}

// Hosts do send calls of 0 frames, and machines that loop `do { } while (--n)` run away on a
// Work of 0. No count that is no block reaches the machine or the buffers, in either call.
TEST_F(AudioProcessing, ACallThatIsNoBlockTouchesNeitherTheMachineNorTheBuffers)
{
    ASSERT_TRUE(load(Shape::Mono));
    instance.host.effect()->dispatcher(instance.host.effect(), effSetBlockSize, 0, 512, nullptr, 0.0f);
    const int counts[] = {0, -1, -512, INT_MIN, (1 << 20) + 1, INT_MAX};
    for (int frames : counts)
    {
        log.clear();
        StereoBuffers replaced(1, 0.5f, 0.75f), accumulated(1, 0.5f, 0.75f);
        processReplacing(replaced, frames);
        process(accumulated, frames);
        EXPECT_EQ(log.events().size(), 0u) << frames << " frames: no Work, no Tick, nothing";
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ(replaced.output[channel][0], 0.75f) << frames;
            EXPECT_EQ(accumulated.output[channel][0], 0.75f) << frames;
        }
    }
    // A block past the bound that the host announced plays whole.
    const int announced = (1 << 20) + 8;
    instance.host.effect()->dispatcher(instance.host.effect(), effSetBlockSize, 0, announced, nullptr, 0.0f);
    log.clear();
    StereoBuffers buffers(announced);
    processReplacing(buffers, announced);
    long worked = 0;
    for (const Event &event : log.events())
        if (event.method == EvWork)
            worked += event.args[0];
    EXPECT_EQ(worked, announced);
}

// The host's input pages are made read-only: a write into them faults at once. A host that mixes
// its dry input in after the plug-in, or feeds the same buffer to a second plug-in, needs them
// as it gave them.
TEST_F(AudioProcessing, TheEffectMixesInItsOwnBufferAndOnlyReadsTheHostsInput)
{
    if (kInstrument)
        GTEST_SKIP() << "the instrument ignores its inputs";
    for (Shape shape : {Shape::Mono, Shape::Stereo, Shape::MdkStereo})
    {
        SCOPED_TRACE(probeDllName(shape));
        ASSERT_TRUE(load(shape));
        constexpr int kFrames = 1000;
        ReadOnlyInputs inputs(kFrames);
        StereoBuffers buffers(kFrames);
        log.clear();
        int addsBefore = dsplibAddScaledCalls();
        ASSERT_GE(addsBefore, 0) << "no stand-in dsplib.dll to count its calls";
        float *in[2] = {inputs.channel(0), inputs.channel(1)};
        instance.host.processReplacing(in, buffers.outputs, kFrames);
        EXPECT_EQ(dsplibAddScaledCalls(), addsBefore) << "the mix is ours, not the library's";
        EXPECT_TRUE(inputs.unchanged());
        bool stereo = shape != Shape::Mono;
        for (int i = 0; i < kFrames; ++i)
        {
            Expected x = machineOutput(shape, stereo, i);
            ASSERT_EQ(buffers.output[0][i], x.left) << i;
            ASSERT_EQ(buffers.output[1][i], x.right) << i;
        }
        std::vector<Event> events = log.events();
        ASSERT_FALSE(events.empty());
        float mixed = (leftInput(0) + rightInput(0) * 0.5f) * kHostToBuzz;
        EXPECT_EQ(events[0].firstSample, shape == Shape::MdkStereo ? leftInput(0) * kHostToBuzz : mixed);
    }
}

TEST_F(AudioProcessing, MdkStereoEffectGetsTheUnmixedInput)
{
    if (kInstrument)
        GTEST_SKIP() << "the instrument ignores its inputs";
    ASSERT_TRUE(load(Shape::MdkStereo));
    StereoBuffers buffers(64);
    fillInputs(buffers, 64);
    int addsBefore = dsplibAddScaledCalls();
    ASSERT_GE(addsBefore, 0) << "no stand-in dsplib.dll to count its calls";
    processReplacing(buffers, 64);
    EXPECT_EQ(dsplibAddScaledCalls(), addsBefore);
    EXPECT_EQ(buffers.input[0][5], leftInput(5));
}
} // namespace
