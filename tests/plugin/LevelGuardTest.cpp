// A machine whose level blows up, and one that is loud but sane, through the built plug-ins as a
// user takes them: loaded in the editor, played, saved and restored into a fresh instance, and
// loaded again while the audio runs. The guard leaves nothing beyond ±64.0 (+36 dBFS) and says
// so once per loaded machine; the sane level passes with its bits unchanged and nothing said.
#include "../fixtures/probe/LoudAudio.h"
#include "MachineThroughEditor.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
constexpr int kFrames = 301;  // a work call of 256 frames, then one of 45: vector loop and tail
constexpr float kHostInput = 0.125f;
constexpr float kHostOutput = 0.5f;
constexpr float kBuzzToHost = 1.0f / 32767.0f;  // the factor from Buzz samples to the host's
constexpr float kCeiling = 64.0f;
const std::string kMachine = "Loud.dll";

std::string limitedText()
{
    return "Quarnel: The machine " + kMachine +
           " produced audio far beyond full scale, above +36 dBFS; it was limited to +36 dBFS.";
}

struct LevelCase
{
    const char *name;
    bool blowsUp;
    DeliverableCase deliverable;
    bool stereo;
    bool accumulate;
};

const LevelCase kCases[] = {
    {"BlowUpInstrumentMono", true, kInstrument, false, false},
    {"BlowUpInstrumentMonoAccumulating", true, kInstrument, false, true},
    {"BlowUpInstrumentStereo", true, kInstrument, true, false},
    {"BlowUpInstrumentStereoAccumulating", true, kInstrument, true, true},
    {"BlowUpEffectMono", true, kEffect, false, false},
    {"BlowUpEffectMonoAccumulating", true, kEffect, false, true},
    {"BlowUpEffectStereo", true, kEffect, true, false},
    {"BlowUpEffectStereoAccumulating", true, kEffect, true, true},
    {"LoudInstrumentMono", false, kInstrument, false, false},
    {"LoudInstrumentStereoAccumulating", false, kInstrument, true, true},
    {"LoudEffectMonoAccumulating", false, kEffect, false, true},
    {"LoudEffectStereo", false, kEffect, true, false},
};

float levelOf(const LevelCase &test)
{
    return test.blowsUp ? loudaudio::kBlowUpLevel : loudaudio::kLoudLevel;
}

// The conversion rule with the ceiling; a mono machine's right output is a copy of the left one.
float expectedSample(const LevelCase &test, int frame, int channel)
{
    float result = loudaudio::sampleAt(levelOf(test), frame, test.stereo ? channel : 0) * kBuzzToHost;
    if (std::fabs(result) > kCeiling)
        result = std::copysign(kCeiling, result);
    return test.accumulate ? result + kHostOutput : result;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::vector<std::string> reportOnce(const LevelCase &test)
{
    return test.blowsUp ? std::vector<std::string>{limitedText()} : std::vector<std::string>();
}

float peakOf(const StereoBuffers &buffers)
{
    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (float sample : buffers.output[channel])
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

class LevelGuard : public ::testing::TestWithParam<LevelCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const LevelCase &test = GetParam();
        std::string built = std::string(test.blowsUp ? "BlowUp" : "Loud") + (test.stereo ? "Stereo" : "Mono") +
                            (test.deliverable.isInstrument ? "Gen.dll" : "Eff.dll");
        ASSERT_TRUE(m_buzz.add(test.deliverable, built.c_str(), kMachine));
    }

    // Blocks from the machine's frame `first` on, each held against the rule sample for sample.
    void expectBlocks(EditedPlugin &plugin, int first, int blocks, std::vector<std::string> firstReport)
    {
        const LevelCase &test = GetParam();
        for (int block = 0; block < blocks; ++block)
        {
            SCOPED_TRACE(block);
            StereoBuffers buffers(kFrames, kHostInput, kHostOutput);
            EXPECT_EQ(plugin.play(buffers, kFrames, test.accumulate),
                      block == 0 ? firstReport : std::vector<std::string>())
                << "once, for the first block";
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kFrames; ++i)
                    ASSERT_EQ(bitsOf(buffers.output[channel][i]),
                              bitsOf(expectedSample(test, first + block * kFrames + i, channel)))
                        << "channel " << channel << ", frame " << i << ": " << buffers.output[channel][i];
        }
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(LevelGuard, LimitsAtTheCeilingOrPassesUnchangedAndReportsOncePerLoad)
{
    const LevelCase &test = GetParam();
    EditedPlugin plugin(test.deliverable);
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectBlocks(plugin, 0, 3, reportOnce(test));
    EXPECT_FALSE(plugin.saveChunk().empty()) << "the machine is not disabled";

    ASSERT_TRUE(plugin.load(kMachine, messages, error)) << error;
    expectBlocks(plugin, 0, 2, reportOnce(test));
    plugin.window.close();
}

// A project saved and opened again: the fresh instance's machine is a new load, reported anew.
TEST_P(LevelGuard, ARestoredInstanceReportsItsMachineAgain)
{
    const LevelCase &test = GetParam();
    std::vector<uint8_t> chunk;
    std::string error;
    std::vector<std::string> messages;
    {
        EditedPlugin first(test.deliverable);
        ASSERT_TRUE(first.openWith(kMachine, messages, error)) << error;
        expectBlocks(first, 0, 1, reportOnce(test));
        chunk = first.saveChunk();
        first.window.close();
    }
    ASSERT_FALSE(chunk.empty());
    EditedPlugin reopened(test.deliverable);
    ASSERT_TRUE(reopened.restore(chunk, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectBlocks(reopened, 0, 2, reportOnce(test));
    reopened.window.close();
}

// Load pressed again while another thread plays block after block: no block holds more than
// the ceiling, and each of the two loads is reported once.
TEST_P(LevelGuard, AReloadWhileTheAudioRunsIsReportedOnceAgain)
{
    const LevelCase &test = GetParam();
    EditedPlugin plugin(test.deliverable);
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<float> peak{0.0f};
    std::thread audio([&] {
        while (!stop)
        {
            StereoBuffers buffers(256, kHostInput);
            plugin.host.processReplacing(buffers.inputs, buffers.outputs, 256);
            peak = std::max(peak.load(), peakOf(buffers));
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    auto playSome = [&] {
        for (long target = blocks + 8; blocks < target;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        plugin.window.pump();
    };
    std::vector<std::string> before = messagesDuring(playSome);
    std::vector<std::string> reload;
    bool loaded = plugin.load(kMachine, reload, error);
    std::vector<std::string> after = messagesDuring(playSome);
    stop = true;
    audio.join();
    ASSERT_TRUE(loaded) << error;
    reload.insert(reload.end(), after.begin(), after.end());
    EXPECT_EQ(before, reportOnce(test)) << "the first load";
    EXPECT_EQ(reload, reportOnce(test)) << "the second load";
    EXPECT_LE(peak.load(), kCeiling);
    EXPECT_GT(peak.load(), test.blowsUp ? 63.0f : 7.0f) << "it was heard";
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGuard, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });
