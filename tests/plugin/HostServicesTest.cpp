// What machines ask of their host, through the built plug-ins, with each machine loaded
// through the editor as a user loads it.
#include "MachineThroughEditor.h"

namespace
{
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

    TestBuzz m_buzz;
};
} // namespace

// The machine asks GetEnvSize for a negative wave in Init and keeps its value blocks only if
// the answer is Buzz's; the Decay parameter then reaches its Work, and it sounds.
TEST_P(HostServices, AMachineCheckingItsHostIsAnsweredAsBuzzAnswersAndStaysUsable)
{
    ASSERT_TRUE(install("HostCheck", "HostCheck.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("HostCheck.dll", messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectSound(plugin, 0.25f);

    std::vector<uint8_t> chunk = plugin.saveChunk();
    ASSERT_FALSE(chunk.empty()) << "a machine the plug-in disabled saves nothing";
    EditedPlugin restored(GetParam());
    ASSERT_TRUE(restored.restore(chunk, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectSound(restored, 0.25f);
    restored.window.close();
    plugin.window.close();
}

// A multi-I/O machine calls callbacks positions 114 and 115 from its Init without asking
// whether the host has them: the first is reported, the machine disabled, and the host goes on.
TEST_P(HostServices, AMachineCallingPastTheCallbacksIsReportedAndDisabledAndTheHostGoesOn)
{
    ASSERT_TRUE(install("LaterServices", "MultiIo.dll"));
    ASSERT_TRUE(install("HostCheck", "HostCheck.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("MultiIo.dll", messages, error)) << error;
    ASSERT_EQ(messages.size(), 1u) << "one report for both calls";
    EXPECT_NE(messages[0].find("host service this plug-in does not have (position 114)"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("disabled the machine"), std::string::npos) << messages[0];

    StereoBuffers buffers(256, 0.25f, 0.75f);
    EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>());
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(buffers.output[channel], std::vector<float>(256, GetParam().isInstrument ? 0.0f : 0.25f))
            << "a disabled machine is not run";
    EXPECT_TRUE(plugin.saveChunk().empty()) << "nor saved";

    ASSERT_TRUE(plugin.load("HostCheck.dll", messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectSound(plugin, 0.25f);
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, HostServices, ::testing::Values(kInstrument, kEffect), deliverableName);
