// A machine the plug-in disabled (it asked for what a VST host cannot give) is never asked to
// save again, yet its project keeps it all as it last was: the machine's name, values,
// attribute, mapping, voices and its own data, the last its Save gave or, before it ever saved,
// what it was restored from. Opened where the machine works, the project comes back whole.
#include "ArmedMachine.h"
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "ChunkBytes.h"
#include "GuardedBuffer.h"
#include "ProbeMachines.h"

#include <cstdio>

namespace
{
const std::string kArmed = "Armed.dll";
// The machine's parameters: Level (global byte), Note (track note).
constexpr int kLevel = 0;
const int kVoices = kInstrument ? 3 : 1;

class DisabledMachineState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
        ASSERT_TRUE(install.add(kInstrument ? install.generators() : install.effects(),
                                kindDllName("AsksWhenArmed").c_str(), kArmed));
    }
    void TearDown() override { armAsking(kArmed, false); }

    // Loaded anew, then given a project's worth of state, and played so that it ticks.
    void loadWithState(InProcessPlugin &plugin)
    {
        std::string path = (kInstrument ? install.generators() : install.effects()) + kArmed;
        ASSERT_TRUE(plugin.plugin->loadMachine(path.c_str(), kArmed.c_str(), true));
        plugin.plugin->writeParameterValue(kLevel, 77, false);
        ASSERT_TRUE(plugin.plugin->setAttribute(0, 3));
        plugin.plugin->getInputMap()[kLevel] = {4, 50, 1, {7, 8, 9}};
        plugin.plugin->setVoices(kVoices);
        play(plugin);
    }
    std::vector<uint8_t> saveChunk(InProcessPlugin &plugin)
    {
        void *data = nullptr;
        VstIntPtr size = plugin.host.dispatch(effGetChunk, 0, 0, &data);
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    void restore(InProcessPlugin &plugin, const std::vector<uint8_t> &chunk)
    {
        GuardedBuffer guarded(chunk);
        plugin.plugin->clearPendingMessage();
        plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), guarded.data());
    }
    // Long enough for regular ticks.
    void play(InProcessPlugin &plugin)
    {
        StereoBuffers buffers(8192, 0.25f);
        plugin.host.processReplacing(buffers.inputs, buffers.outputs, 8192);
    }
    void expectWholeState(InProcessPlugin &plugin)
    {
        ASSERT_TRUE(plugin.plugin->isRunning()) << plugin.plugin->getPendingMessage();
        EXPECT_STREQ(plugin.plugin->getDllName(), kArmed.c_str());
        EXPECT_EQ(plugin.plugin->readParameterValue(kLevel), 77);
        EXPECT_EQ(plugin.plugin->getAttribute(0), 3);
        const InputMapEntry &level = plugin.plugin->getInputMap()[kLevel];
        EXPECT_EQ(level.nChannel, 4);
        EXPECT_EQ(level.nNote, 50);
        EXPECT_EQ(level.bScale, 1);
        EXPECT_EQ(plugin.plugin->getVoices(), kVoices);
    }

    BuzzInstall install;
    InProcessPlugin first;
};
} // namespace

TEST_F(DisabledMachineState, ADisabledMachineIsNotAskedToSaveAndItsProjectStaysAsItLastWas)
{
    loadWithState(first);
    std::vector<uint8_t> before = saveChunk(first);
    ASSERT_FALSE(before.empty());
    const askswhenarmed::Record saving = armedRecord(kArmed);
    ASSERT_EQ(saving.saves, 1);
    ASSERT_TRUE(armAsking(kArmed, true));
    play(first);
    ASSERT_FALSE(first.plugin->isRunning()) << "its request disabled it";
    ASSERT_GT(armedRecord(kArmed).ticks, saving.savedTicks) << "it went on ticking before it asked";

    EXPECT_EQ(saveChunk(first), before) << "its data is what its last Save gave";
    EXPECT_EQ(saveChunk(first), before) << "each time";
    EXPECT_EQ(armedRecord(kArmed).saves, 1);
    EXPECT_EQ(armedRecord(kArmed).savesAfterAsking, 0);

    armAsking(kArmed, false);
    InProcessPlugin reopened;
    restore(reopened, saveChunk(first));
    expectWholeState(reopened);
    const askswhenarmed::Record back = armedRecord(kArmed);
    EXPECT_TRUE(back.dataOk);
    EXPECT_EQ(back.readTicks, saving.savedTicks);
}

// Disabled in the first Tick of its restore, it never saved: the project keeps the data it was
// restored from.
TEST_F(DisabledMachineState, AMachineDisabledWhileItIsRestoredKeepsTheDataItWasRestoredFrom)
{
    loadWithState(first);
    std::vector<uint8_t> project = saveChunk(first);
    const int32_t savedTicks = armedRecord(kArmed).savedTicks;
    ASSERT_TRUE(armAsking(kArmed, true));
    InProcessPlugin restored;
    restore(restored, project);
    ASSERT_TRUE(restored.plugin->isLoaded());
    ASSERT_FALSE(restored.plugin->isRunning());
    EXPECT_EQ(armedRecord(kArmed).readTicks, savedTicks) << "its Init had the data";
    EXPECT_EQ(saveChunk(restored), project);
    EXPECT_EQ(armedRecord(kArmed).saves, 0);

    armAsking(kArmed, false);
    InProcessPlugin reopened;
    restore(reopened, saveChunk(restored));
    expectWholeState(reopened);
    EXPECT_TRUE(armedRecord(kArmed).dataOk);
    EXPECT_EQ(armedRecord(kArmed).readTicks, savedTicks);
}

// A machine loaded anew that is disabled before it ever saved has no data to keep.
TEST_F(DisabledMachineState, AMachineDisabledBeforeItEverSavedKeepsNoDataOfItsOwn)
{
    InProcessPlugin restored;
    loadWithState(first);
    std::vector<uint8_t> project = saveChunk(first);
    restore(restored, project);
    std::string path = (kInstrument ? install.generators() : install.effects()) + kArmed;
    ASSERT_TRUE(armAsking(kArmed, true));
    ASSERT_TRUE(restored.plugin->loadMachine(path.c_str(), kArmed.c_str(), true));
    ASSERT_FALSE(restored.plugin->isRunning());
    std::vector<uint8_t> chunk = saveChunk(restored);
    ASSERT_GE(chunk.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(chunk.end() - 20, chunk.end()), words({0x54414451, 1, 8, kVoices, 0}))
        << "the restored project's data went with the load that replaced it";
}
