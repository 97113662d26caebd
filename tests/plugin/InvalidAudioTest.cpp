// A machine writing NaN and infinities among finite samples, through the built plug-ins: what
// is not finite leaves as 0.0, finite samples keep their bits, and the first such block is
// reported once.
#include "../fixtures/probe/InvalidAudio.h"
#include "MachineThroughEditor.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kFrames = 301;  // a work call of 256 frames, then one of 45: vector loop and tail
constexpr float kHostInput = 0.125f;
constexpr float kHostOutput = 0.5f;
constexpr float kBuzzToHost = 1.0f / 32767.0f;  // the factor from Buzz samples to the host's
const std::string kMachine = "InvalidAudio.dll";

struct InvalidCase
{
    const char *name;
    DeliverableCase deliverable;
    bool stereo;
    bool accumulate;
};

const InvalidCase kCases[] = {
    {"InstrumentMono", kInstrument, false, false},          {"InstrumentMonoAccumulating", kInstrument, false, true},
    {"InstrumentStereo", kInstrument, true, false},         {"InstrumentStereoAccumulating", kInstrument, true, true},
    {"EffectMono", kEffect, false, false},                  {"EffectMonoAccumulating", kEffect, false, true},
    {"EffectStereo", kEffect, true, false},                 {"EffectStereoAccumulating", kEffect, true, true},
};

// The conversion rule with what is not finite counted as 0.0; a mono machine's right output
// is a copy of the left one.
float expectedSample(const InvalidCase &test, int frame, int channel)
{
    float sample = invalidaudio::sampleAt(frame, test.stereo ? channel : 0);
    float result = std::isfinite(sample) ? sample * kBuzzToHost : 0.0f;
    return test.accumulate ? result + kHostOutput : result;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class InvalidAudio : public ::testing::TestWithParam<InvalidCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        std::string built = std::string("InvalidAudio") + (GetParam().stereo ? "Stereo" : "Mono") +
                            (GetParam().deliverable.isInstrument ? "Gen.dll" : "Eff.dll");
        ASSERT_TRUE(m_buzz.add(GetParam().deliverable, built.c_str(), kMachine));
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(InvalidAudio, LeavesAsZeroFiniteSamplesKeepTheirBitsAndTheFirstBlockIsReported)
{
    const InvalidCase &test = GetParam();
    EditedPlugin plugin(test.deliverable);
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    for (int block = 0; block < 3; ++block)
    {
        SCOPED_TRACE(block);
        StereoBuffers buffers(kFrames, kHostInput, kHostOutput);
        std::vector<std::string> report;
        if (block == 0)
            report.push_back("Quarnel: The machine " + kMachine +
                             " produced invalid audio (not a number or infinite); those samples were silenced.");
        EXPECT_EQ(plugin.play(buffers, kFrames, test.accumulate), report) << "once, for the first block";
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kFrames; ++i)
                ASSERT_EQ(bitsOf(buffers.output[channel][i]), bitsOf(expectedSample(test, block * kFrames + i, channel)))
                    << "channel " << channel << ", frame " << i << ": " << buffers.output[channel][i];
    }
    EXPECT_FALSE(plugin.saveChunk().empty()) << "the machine is not disabled";

    ASSERT_TRUE(plugin.load(kMachine, messages, error)) << error;
    StereoBuffers buffers(kFrames, kHostInput, kHostOutput);
    EXPECT_EQ(plugin.play(buffers, kFrames, test.accumulate).size(), 1u) << "once per loaded machine";
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(Shapes, InvalidAudio, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InvalidCase> &info) { return std::string(info.param.name); });
