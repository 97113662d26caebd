// Machines whose samples no sane machine writes, through the built plug-ins as a user takes
// them: loaded in the editor, played, saved and restored into a fresh instance, and loaded again
// while the audio runs. The level guard leaves NaN and infinities as 0.0 and nothing beyond ±64.0
// (+36 dBFS), and says each once per loaded machine; finite samples within the ceiling, a loud
// but sane level among them, keep their bits, and of those nothing is said.
#include "../fixtures/probe/InvalidAudio.h"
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
const std::string kMachine = "Odd.dll";

// What the machine writes: NaN and infinities among finite samples, a finite blow-up, or a loud
// but sane level.
enum class Pattern
{
    Invalid,
    BlowUp,
    Loud,
};

struct GuardCase
{
    const char *name;
    Pattern pattern;
    DeliverableCase deliverable;
    bool stereo;
    bool accumulate;
};

const GuardCase kCases[] = {
    {"InvalidInstrumentMono", Pattern::Invalid, kInstrument, false, false},
    {"InvalidInstrumentMonoAccumulating", Pattern::Invalid, kInstrument, false, true},
    {"InvalidInstrumentStereo", Pattern::Invalid, kInstrument, true, false},
    {"InvalidInstrumentStereoAccumulating", Pattern::Invalid, kInstrument, true, true},
    {"InvalidEffectMono", Pattern::Invalid, kEffect, false, false},
    {"InvalidEffectMonoAccumulating", Pattern::Invalid, kEffect, false, true},
    {"InvalidEffectStereo", Pattern::Invalid, kEffect, true, false},
    {"InvalidEffectStereoAccumulating", Pattern::Invalid, kEffect, true, true},
    {"BlowUpInstrumentMono", Pattern::BlowUp, kInstrument, false, false},
    {"BlowUpInstrumentMonoAccumulating", Pattern::BlowUp, kInstrument, false, true},
    {"BlowUpInstrumentStereo", Pattern::BlowUp, kInstrument, true, false},
    {"BlowUpInstrumentStereoAccumulating", Pattern::BlowUp, kInstrument, true, true},
    {"BlowUpEffectMono", Pattern::BlowUp, kEffect, false, false},
    {"BlowUpEffectMonoAccumulating", Pattern::BlowUp, kEffect, false, true},
    {"BlowUpEffectStereo", Pattern::BlowUp, kEffect, true, false},
    {"BlowUpEffectStereoAccumulating", Pattern::BlowUp, kEffect, true, true},
    {"LoudInstrumentMono", Pattern::Loud, kInstrument, false, false},
    {"LoudInstrumentStereoAccumulating", Pattern::Loud, kInstrument, true, true},
    {"LoudEffectMonoAccumulating", Pattern::Loud, kEffect, false, true},
    {"LoudEffectStereo", Pattern::Loud, kEffect, true, false},
};

const char *builtName(Pattern pattern)
{
    switch (pattern)
    {
    case Pattern::Invalid:
        return "InvalidAudio";
    case Pattern::BlowUp:
        return "BlowUp";
    case Pattern::Loud:
        return "Loud";
    }
    return "";
}

float machineSample(const GuardCase &test, int frame, int channel)
{
    if (test.pattern == Pattern::Invalid)
        return invalidaudio::sampleAt(frame, channel);
    return loudaudio::sampleAt(test.pattern == Pattern::BlowUp ? loudaudio::kBlowUpLevel : loudaudio::kLoudLevel,
                               frame, channel);
}

// The conversion rule with the guard; a mono machine's right output is a copy of the left one.
float expectedSample(const GuardCase &test, int frame, int channel)
{
    float result = machineSample(test, frame, test.stereo ? channel : 0) * kBuzzToHost;
    if (!std::isfinite(result))
        result = 0.0f;
    else if (std::fabs(result) > kCeiling)
        result = std::copysign(kCeiling, result);
    return test.accumulate ? result + kHostOutput : result;
}

// What the plug-in says of a loaded machine, once.
std::vector<std::string> reportOnce(const GuardCase &test)
{
    const std::string machine = "Quarnel: The machine " + kMachine + " produced ";
    if (test.pattern == Pattern::Invalid)
        return {machine + "invalid audio (not a number or infinite); those samples were silenced."};
    if (test.pattern == Pattern::BlowUp)
        return {machine + "audio far beyond full scale, above +36 dBFS; it was limited to +36 dBFS."};
    return {};
}

// The loudest output sample: full scale, the ceiling, or the sane level.
float loudestOf(const GuardCase &test)
{
    return test.pattern == Pattern::Invalid ? 1.0f : test.pattern == Pattern::BlowUp ? kCeiling : 8.0f;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float peakOf(const StereoBuffers &buffers)
{
    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (float sample : buffers.output[channel])
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

class LevelGuard : public ::testing::TestWithParam<GuardCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const GuardCase &test = GetParam();
        std::string built = std::string(builtName(test.pattern)) + (test.stereo ? "Stereo" : "Mono") +
                            (test.deliverable.isInstrument ? "Gen.dll" : "Eff.dll");
        ASSERT_TRUE(m_buzz.add(test.deliverable, built.c_str(), kMachine));
    }

    // The plug-in with its editor open and the machine loaded through it, which says nothing.
    void openWithMachine(EditedPlugin &plugin)
    {
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
        EXPECT_EQ(messages, std::vector<std::string>());
    }

    // Blocks from the machine's first frame on, each held against the rule sample for sample.
    void expectBlocks(EditedPlugin &plugin, int blocks)
    {
        const GuardCase &test = GetParam();
        for (int block = 0; block < blocks; ++block)
        {
            SCOPED_TRACE(block);
            StereoBuffers buffers(kFrames, kHostInput, kHostOutput);
            EXPECT_EQ(plugin.play(buffers, kFrames, test.accumulate),
                      block == 0 ? reportOnce(test) : std::vector<std::string>())
                << "once, for the first block";
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kFrames; ++i)
                    ASSERT_EQ(bitsOf(buffers.output[channel][i]),
                              bitsOf(expectedSample(test, block * kFrames + i, channel)))
                        << "channel " << channel << ", frame " << i << ": " << buffers.output[channel][i];
        }
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(LevelGuard, GuardsEverySampleAndReportsOncePerLoad)
{
    EditedPlugin plugin(GetParam().deliverable);
    openWithMachine(plugin);
    expectBlocks(plugin, 3);
    EXPECT_FALSE(plugin.saveChunk().empty()) << "the project is saved";

    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.load(kMachine, messages, error)) << error;
    expectBlocks(plugin, 2);
    plugin.window.close();
}

// A project saved and opened again: the fresh instance's machine is a new load, reported anew.
TEST_P(LevelGuard, ARestoredInstanceReportsItsMachineAgain)
{
    std::vector<uint8_t> chunk;
    {
        EditedPlugin first(GetParam().deliverable);
        openWithMachine(first);
        expectBlocks(first, 1);
        chunk = first.saveChunk();
        first.window.close();
    }
    ASSERT_FALSE(chunk.empty());
    EditedPlugin reopened(GetParam().deliverable);
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(reopened.restore(chunk, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectBlocks(reopened, 2);
    reopened.window.close();
}

// Load pressed again while another thread plays block after block: no block holds more than
// the ceiling, and each of the two loads is reported once.
TEST_P(LevelGuard, AReloadWhileTheAudioRunsIsReportedOnceAgain)
{
    const GuardCase &test = GetParam();
    EditedPlugin plugin(test.deliverable);
    openWithMachine(plugin);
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
    std::string error;
    std::vector<std::string> reload;
    bool loaded = plugin.load(kMachine, reload, error);
    std::vector<std::string> after = messagesDuring(playSome);
    stop = true;
    audio.join();
    ASSERT_TRUE(loaded) << error;
    reload.insert(reload.end(), after.begin(), after.end());
    EXPECT_EQ(before, reportOnce(test)) << "the first load";
    EXPECT_EQ(reload, reportOnce(test)) << "the second load";
    EXPECT_EQ(peak.load(), loudestOf(test)) << "never beyond the ceiling";
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(Machines, LevelGuard, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });
