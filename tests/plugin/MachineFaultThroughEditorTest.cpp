// A machine that faults, as a user meets it in the built plug-ins: loaded through the editor,
// played, saved, restored, replaced. The host process goes on, the user reads which call
// faulted where, and the project keeps the machine.
#include "MachineThroughEditor.h"
#include "PluginFault.h"

namespace
{
constexpr float kLeftInput = 0.5f;
constexpr float kRightInput = 0.25f;

class FaultThroughEditor : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(install("Catching", "Healthy.dll"));
    }

    bool install(const char *machine, const std::string &name)
    {
        std::string built = std::string(machine) + (GetParam().isInstrument ? "Gen.dll" : "Eff.dll");
        return m_buzz.add(GetParam(), built.c_str(), name);
    }

    // Blocks of a Work call each until one shows a box; the boxes.
    std::vector<std::string> playUntilTold(EditedPlugin &plugin, int blocks)
    {
        std::vector<std::string> messages;
        for (int block = 0; block < blocks && messages.empty(); ++block)
        {
            StereoBuffers buffers(256, kLeftInput);
            messages = plugin.play(buffers, 256);
        }
        return messages;
    }

    void expectStopped(EditedPlugin &plugin)
    {
        StereoBuffers buffers(256, kLeftInput, 0.75f);
        std::fill(buffers.input[1].begin(), buffers.input[1].end(), kRightInput);
        EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>());
        const bool instrument = GetParam().isInstrument;
        EXPECT_EQ(buffers.output[0], std::vector<float>(256, instrument ? 0.0f : kLeftInput));
        EXPECT_EQ(buffers.output[1], std::vector<float>(256, instrument ? 0.0f : kRightInput));
    }

    std::string hostToldOf(EditedPlugin &plugin) { return machineFaultText(plugin.host); }

    // In the instance whose machine faulted, as the user replaces it.
    void expectAnotherLoadsAndPlays(EditedPlugin &plugin)
    {
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(plugin.load("Healthy.dll", messages, error)) << error;
        EXPECT_EQ(messages, std::vector<std::string>());
        expectSound(plugin, kLeftInput);
        plugin.window.close();
    }

    TestBuzz m_buzz;
};

TEST_P(FaultThroughEditor, AFaultInWorkIsToldStopsTheMachineAndTheProjectKeepsIt)
{
    ASSERT_TRUE(install("FaultInWork", "Wobble.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("Wobble.dll", messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());

    messages = playUntilTold(plugin, 12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("Wobble.dll faulted in Work: access violation (C0000005) at "), 0u) << messages[0];
    EXPECT_NE(messages[0].find(", Wobble.dll+"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("it is stopped"), std::string::npos) << messages[0];
    EXPECT_EQ(hostToldOf(plugin), messages[0]);
    expectStopped(plugin);

    std::vector<uint8_t> chunk = plugin.saveChunk();
    ASSERT_FALSE(chunk.empty()) << "the project keeps a machine that faulted";
    EXPECT_NE(std::string(chunk.begin(), chunk.end()).find("Wobble.dll"), std::string::npos);
    EditedPlugin restored(GetParam());
    ASSERT_TRUE(restored.restore(chunk, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    expectSound(restored, kLeftInput);
    restored.window.close();

    expectAnotherLoadsAndPlays(plugin);
}

TEST_P(FaultThroughEditor, AFaultInInitIsToldAsTheMachineLoadsAndAnotherLoadsAfterIt)
{
    ASSERT_TRUE(install("FaultInInit", "Brittle.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith("Brittle.dll", messages, error)) << error;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("Brittle.dll faulted in Init: access violation (C0000005)"), 0u) << messages[0];
    expectStopped(plugin);
    EXPECT_FALSE(plugin.saveChunk().empty());

    expectAnotherLoadsAndPlays(plugin);
}

// The catalogue calls every machine's GetInfo as the editor opens: one that faults there is
// left out of what loads, and the editor works on.
TEST_P(FaultThroughEditor, ADllWhoseGetInfoFaultsLeavesTheEditorWorking)
{
    ASSERT_TRUE(install("FaultInGetInfo", "Broken.dll"));
    EditedPlugin plugin(GetParam());
    std::string error;
    ASSERT_TRUE(plugin.open(error)) << error;
    expectAnotherLoadsAndPlays(plugin);
}

// Windows calls a frame's handler only where the image allows it: no "no handlers" flag, and no
// table of allowed handlers that would leave ours out.
TEST(FaultThroughEditorImage, ThePluginsLetWindowsCallTheirHandler)
{
    for (const DeliverableCase *deliverable : {&kInstrument, &kEffect})
    {
        SCOPED_TRACE(deliverable->dllName);
        HMODULE module = LoadLibraryExA(binaryPath(deliverable->dllName).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr);
        const uint8_t *base = reinterpret_cast<const uint8_t *>(module);
        const IMAGE_NT_HEADERS32 *headers = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
        EXPECT_EQ(headers->OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH, 0);
        EXPECT_EQ(headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG].Size, 0u);
        FreeLibrary(module);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, FaultThroughEditor, ::testing::Values(kInstrument, kEffect),
                         deliverableName);
} // namespace
