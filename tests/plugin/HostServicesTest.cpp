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
    ASSERT_TRUE(plugin.open(error)) << error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.load("HostCheck.dll", messages, error)) << error;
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

INSTANTIATE_TEST_SUITE_P(BothDeliverables, HostServices, ::testing::Values(kInstrument, kEffect), deliverableName);
