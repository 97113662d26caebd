// A host that accumulates (process) adds the plug-in's result to what its output buffers hold,
// each channel onto its own: a mono machine's one result goes onto the left and onto the right
// as they were, and the right channel is never a copy of the left.
#include "../fixtures/probe/LoudAudio.h"
#include "MachineThroughEditor.h"

#include <cstring>

namespace
{
constexpr int kFrames = 301;  // a work call of 256 frames, then one of 45: vector loop and tail
constexpr float kBuzzToHost = 1.0f / 32767.0f;
const std::string kMachine = "Loud.dll";

struct AccumulatingCase
{
    const char *name;
    DeliverableCase deliverable;
    bool stereo;
};

const AccumulatingCase kCases[] = {
    {"InstrumentMono", kInstrument, false},
    {"InstrumentStereo", kInstrument, true},
    {"EffectMono", kEffect, false},
    {"EffectStereo", kEffect, true},
};

// What the host's buffers held before the call: a different ramp in each channel.
float heldBefore(int channel, int frame)
{
    return channel == 0 ? 0.25f + 0.001f * (float)frame : -0.5f - 0.002f * (float)frame;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class AccumulatingOutput : public ::testing::TestWithParam<AccumulatingCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const AccumulatingCase &test = GetParam();
        std::string built = std::string("Loud") + (test.stereo ? "Stereo" : "Mono") +
                            (test.deliverable.isInstrument ? "Gen.dll" : "Eff.dll");
        ASSERT_TRUE(m_buzz.add(test.deliverable, built.c_str(), kMachine));
    }

    // Blocks from the machine's first frame on, each added onto what the buffers held.
    void expectAccumulatedBlocks(EditedPlugin &plugin, int blocks)
    {
        const AccumulatingCase &test = GetParam();
        for (int block = 0; block < blocks; ++block)
        {
            SCOPED_TRACE(block);
            StereoBuffers buffers(kFrames, 0.125f);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kFrames; ++i)
                    buffers.output[channel][i] = heldBefore(channel, i);
            EXPECT_EQ(plugin.play(buffers, kFrames, true), std::vector<std::string>());
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kFrames; ++i)
                {
                    float machine = loudaudio::sampleAt(loudaudio::kLoudLevel, block * kFrames + i,
                                                        test.stereo ? channel : 0);
                    ASSERT_EQ(bitsOf(buffers.output[channel][i]), bitsOf(machine * kBuzzToHost + heldBefore(channel, i)))
                        << "channel " << channel << ", frame " << i << ": " << buffers.output[channel][i];
                }
        }
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(AccumulatingOutput, EachChannelGetsTheResultAddedOntoItsOwn)
{
    EditedPlugin plugin(GetParam().deliverable);
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectAccumulatedBlocks(plugin, 2);

    std::vector<uint8_t> chunk = plugin.saveChunk();
    plugin.window.close();
    EditedPlugin reopened(GetParam().deliverable);
    ASSERT_TRUE(reopened.restore(chunk, messages, error)) << error;
    expectAccumulatedBlocks(reopened, 1);
    reopened.window.close();
}

INSTANTIATE_TEST_SUITE_P(Table, AccumulatingOutput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccumulatingCase> &info) { return info.param.name; });
