// Audio from a plug-in that has no machine: the instrument is silent, the effect passes through.
#include "PluginFixture.h"

#include <vector>

namespace
{
constexpr float kOutputGuard = 0.25f;
// Fills one extra sample after each block. The longest case has 4099 frames, whose ramp ends at
// 4.099 or -4.099, so no input sample equals this value.
constexpr float kPastEndGuard = -7.0f;

// The pointer arrays refer to the vectors of the same object, so a copy would still point into the
// original. Pass it by reference.
struct Buffers
{
    explicit Buffers(int frames) : frames(frames)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            input[channel].assign(frames + 1, kPastEndGuard);
            output[channel].assign(frames + 1, kPastEndGuard);
            for (int i = 0; i < frames; ++i)
            {
                // Left runs 0.001, 0.002 and so on, and right is its negative, so swapped channels
                // or shifted samples cannot pass as a copy.
                input[channel][i] = 0.001f * (i + 1) * (channel ? -1.0f : 1.0f);
                output[channel][i] = kOutputGuard;
            }
            inputs[channel] = input[channel].data();
            outputs[channel] = output[channel].data();
        }
    }
    int frames;
    std::vector<float> input[2], output[2];
    float *inputs[2], *outputs[2];
};

enum class Call { Replacing, Accumulating };

struct ProcessingCase
{
    DeliverableCase deliverable;
    Call call;
    int frames;
};

class ProcessingWithoutMachine : public ::testing::TestWithParam<ProcessingCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(host.load(binaryPath(GetParam().deliverable.dllName))); }
    CVstHost host;
};

// What each output sample must hold after the call.
float expectedSample(const ProcessingCase &test, const Buffers &buffers, int channel, int i)
{
    // Nothing is added without a machine, not even the effect's input, so the prefilled 0.25 has
    // to survive. Only the replacing call writes: zeros for the instrument, the input for the
    // effect.
    if (test.call == Call::Accumulating)
        return kOutputGuard;
    return test.deliverable.isInstrument ? 0.0f : buffers.input[channel][i];
}

TEST_P(ProcessingWithoutMachine, OutputsFollowTheDeliverableAndMode)
{
    const ProcessingCase &test = GetParam();
    Buffers buffers(test.frames);
    // The buffers are not refilled between blocks, so anything wrongly added would pile up three
    // times.
    for (int block = 0; block < 3; ++block)  // the first call of an instance is special elsewhere
    {
        if (test.call == Call::Replacing)
            host.processReplacing(buffers.inputs, buffers.outputs, test.frames);
        else
            host.process(buffers.inputs, buffers.outputs, test.frames);
    }
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < test.frames; ++i)
            ASSERT_EQ(buffers.output[channel][i], expectedSample(test, buffers, channel, i))
                << "channel " << channel << " sample " << i;
        // Index frames is the extra sample, one past what the plug-in was told to process.
        EXPECT_EQ(buffers.output[channel][test.frames], kPastEndGuard) << "written past the block";
        EXPECT_EQ(buffers.input[channel][test.frames], kPastEndGuard);
    }
    // With 0 frames, element 0 is the guard value and not the first step of the ramp.
    if (test.frames > 0)
    {
        EXPECT_EQ(buffers.input[0][0], 0.001f) << "the input is not touched without a machine";
    }
}

// Besides the usual 512, the sizes cover an empty block, a single sample and a long odd length.
const ProcessingCase kCases[] = {
    {kInstrument, Call::Replacing, 512}, {kInstrument, Call::Accumulating, 512},
    {kEffect, Call::Replacing, 512},     {kEffect, Call::Accumulating, 512},
    {kInstrument, Call::Replacing, 0},   {kEffect, Call::Replacing, 0},
    {kEffect, Call::Replacing, 1},       {kInstrument, Call::Replacing, 4099},
};

std::string caseName(const ::testing::TestParamInfo<ProcessingCase> &info)
{
    // Yields names such as InstrumentReplacing4099. The frame count keeps them unique, which the
    // test framework requires.
    return std::string(info.param.deliverable.isInstrument ? "Instrument" : "Effect") +
           (info.param.call == Call::Replacing ? "Replacing" : "Accumulating") + std::to_string(info.param.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, ProcessingWithoutMachine, ::testing::ValuesIn(kCases), caseName);
} // namespace
