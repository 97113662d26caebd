// Hosts send processing calls of 0 frames (at start, around transport changes); Buzz never asks
// a machine for 0 samples, and the many machines that count down with `do { } while (--n)` run
// through memory on one. Such a call reaches no machine: the machine plays on as if it had not
// come, in the project it is saved in too.
#include "MachineThroughEditor.h"
#include "PluginFault.h"

namespace
{
constexpr int kFrames = 64;
const std::string kMachine = "CountsDown.dll";

class ZeroFrameCalls : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const char *built = GetParam().isInstrument ? "CountsDownGen.dll" : "CountsDownEff.dll";
        ASSERT_TRUE(m_buzz.add(GetParam(), built, kMachine));
    }

    static std::vector<float> playBlock(EditedPlugin &plugin)
    {
        StereoBuffers buffers(kFrames, 0.5f);
        EXPECT_EQ(plugin.play(buffers, kFrames), std::vector<std::string>());
        return buffers.output[0];
    }

    // Both processing calls, replacing and accumulating, with nothing to process.
    static void playNothing(EditedPlugin &plugin)
    {
        for (bool accumulate : {false, true})
        {
            StereoBuffers none(0);
            EXPECT_EQ(plugin.play(none, 0, accumulate), std::vector<std::string>());
        }
    }

    static void expectPlaysOnAsBefore(EditedPlugin &plugin, const std::vector<float> &before)
    {
        playNothing(plugin);
        EXPECT_EQ(playBlock(plugin), before) << "the machine plays on";
        EXPECT_EQ(machineFaultText(plugin.host), "") << "and never faulted";
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(ZeroFrameCalls, ReachNoMachineAndTheMachinePlaysOnAlsoInItsReopenedProject)
{
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.open(error)) << error;
    playNothing(plugin);
    ASSERT_TRUE(plugin.load(kMachine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    const std::vector<float> first = playBlock(plugin);
    ASSERT_NE(first[kFrames - 1], 0.0f) << "the machine sounds";
    expectPlaysOnAsBefore(plugin, first);

    std::vector<uint8_t> chunk = plugin.saveChunk();
    plugin.window.close();
    EditedPlugin reopened(GetParam());
    ASSERT_TRUE(reopened.restore(chunk, messages, error)) << error;
    expectPlaysOnAsBefore(reopened, first);
    reopened.window.close();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ZeroFrameCalls, ::testing::Values(kInstrument, kEffect), deliverableName);
