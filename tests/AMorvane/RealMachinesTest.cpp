// Machines that behave as real ones were seen to: objects made in Init, requests while loading.
// Restoring a project must call nothing of a machine before its Init, and a request that
// disables a machine while it loads must keep it disabled.
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "ChunkBytes.h"
#include "ProbeMachines.h"

#include <algorithm>
#include <cstdio>

namespace
{
using namespace probe;

std::string realDllName(const char *name)
{
    return std::string(name) + (kInstrument ? "Gen.dll" : "Eff.dll");
}

class RealMachines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
    }
    std::string gearFolder() const { return kInstrument ? install.generators() : install.effects(); }

    // Installs the machine under its own name and loads it with defaults.
    bool loadInstalled(InProcessPlugin &plugin, const std::string &dllName)
    {
        if (!install.add(gearFolder(), dllName.c_str(), dllName))
            return false;
        std::string path = gearFolder() + dllName;
        plugin.plugin->clearPendingMessage();
        plugin.plugin->loadMachine(path.c_str(), dllName.c_str(), true);
        return plugin.plugin->isLoaded();
    }
    std::vector<uint8_t> saveChunk(InProcessPlugin &plugin)
    {
        void *data = nullptr;
        VstIntPtr size = plugin.host.dispatch(effGetChunk, 0, 0, &data);
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    void restore(InProcessPlugin &plugin, std::vector<uint8_t> chunk)
    {
        plugin.plugin->clearPendingMessage();
        plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data());
    }
    // What a block of audio gives: the instrument silent, the effect its input, without a machine.
    bool playsWithoutTheMachine(InProcessPlugin &plugin)
    {
        StereoBuffers buffers(300, 0.25f);
        plugin.host.processReplacing(buffers.inputs, buffers.outputs, 300);
        float expected = kInstrument ? 0.0f : 0.25f;
        return std::all_of(buffers.output[0].begin(), buffers.output[0].end(),
                           [&](float sample) { return sample == expected; });
    }

    BuzzInstall install;
    InProcessPlugin saved;
};

// The machine faults on a null pointer if Tick, AttributesChanged or Work come before Init.
TEST_F(RealMachines, AMachineMakingItsObjectsInInitRestoresWithItsSavedValues)
{
    std::string name = realDllName("InitObjects");
    ASSERT_TRUE(loadInstalled(saved, name));
    ASSERT_TRUE(saved.plugin->isRunning());
    saved.plugin->writeParameterValue(0, 99, false);    // Feedback
    saved.plugin->writeParameterValue(1, 1234, false);  // Time
    saved.plugin->writeParameterValue(3, 17, false);    // Level
    saved.plugin->setAttribute(0, 42);
    std::vector<uint8_t> chunk = saveChunk(saved);
    ASSERT_FALSE(chunk.empty());

    InProcessPlugin restored;
    restore(restored, chunk);
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    typedef void(__cdecl * FirstTickProc)(int32_t *);
    int32_t first[5] = {};
    exportOf<FirstTickProc>(GetModuleHandleA(name.c_str()), "InitObjectsFirstTick")(first);
    EXPECT_EQ(first[0], kInstrument ? 1 : 2) << "the load's ticks; the effect's AttributesChanged ticks too";
    EXPECT_EQ(first[1], 99);
    EXPECT_EQ(first[2], 1234);
    EXPECT_EQ(first[3], 17);
    EXPECT_EQ(first[4], 42);
    StereoBuffers buffers(1000, 0.25f);
    restored.host.processReplacing(buffers.inputs, buffers.outputs, 1000);
    EXPECT_TRUE(restored.plugin->isRunning());
}

// A probe logs every call: after a restore, Init comes first and the load's calls follow.
TEST_F(RealMachines, RestoringCallsNothingBeforeInit)
{
    std::string name = probeDllName(Shape::Attrs);
    ASSERT_TRUE(loadInstalled(saved, name));
    saved.plugin->writeParameterValue(0, 21, false);
    std::vector<uint8_t> chunk = saveChunk(saved);
    ProbeLog log;
    log.clear();
    InProcessPlugin restored;
    restore(restored, chunk);
    std::vector<int> methods;
    for (const Event &event : log.events())
        if (event.method != EvGetInfo && event.method != EvCreate && event.method != EvDescribeValue)
            methods.push_back(event.method);
    std::vector<int> expected = {EvInit, EvAttributesChanged};
    if (!kInstrument)
        expected.push_back(EvTick);  // the effect ticks after AttributesChanged
    expected.insert(expected.end(), {EvSetNumTracks, EvTick});
    EXPECT_EQ(methods, expected);
    std::vector<Event> events = log.events();
    auto init = std::find_if(events.begin(), events.end(), [](const Event &e) { return e.method == EvInit; });
    ASSERT_NE(init, events.end());
    EXPECT_EQ(init->globals[0], 21) << "the saved values are in place before Init";
}

struct AsksCase
{
    const char *machine;
    const char *label;  // what the message names; nullptr: the machine keeps running
};

class AsksWhileLoading : public RealMachines, public ::testing::WithParamInterface<AsksCase>
{
};

// A chunk for the machine with default-looking values, as a project holding it would have.
std::vector<uint8_t> chunkFor(const std::string &name)
{
    return chunkOf(name, {12, (int32_t)name.size() + 1, 1, 1, 4, 0}, {100, 0, 1, 0, 0, 0});
}

TEST_P(AsksWhileLoading, ARequestWhileLoadingDisablesTheMachineForGood)
{
    std::string name = realDllName(GetParam().machine);
    const char *label = GetParam().label;
    ASSERT_TRUE(loadInstalled(saved, name));
    InProcessPlugin restored;
    restore(restored, chunkFor(name));
    for (InProcessPlugin *plugin : {&saved, &restored})
    {
        SCOPED_TRACE(plugin == &saved ? "loaded with defaults" : "restored from a chunk");
        ASSERT_TRUE(plugin->plugin->isLoaded());
        std::string message = plugin->plugin->getPendingMessage();
        if (!label)
        {
            EXPECT_TRUE(plugin->plugin->isRunning()) << message;
            EXPECT_EQ(message, "");
            EXPECT_FALSE(playsWithoutTheMachine(*plugin));
            continue;
        }
        EXPECT_FALSE(plugin->plugin->isRunning()) << "told it is disabled, the machine must not run on";
        EXPECT_NE(message.find(label), std::string::npos) << message;
        EXPECT_TRUE(playsWithoutTheMachine(*plugin));
        EXPECT_FALSE(saveChunk(*plugin).empty()) << "its project is kept";
        EXPECT_EQ(plugin->host.dispatch(effVendorSpecific, 101), 0) << "the host hears it does not run";
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, AsksWhileLoading,
                         ::testing::Values(AsksCase{"AsksMdkInInit", nullptr},
                                           AsksCase{"AsksHandlerInInit", "SetEventHandler()"},
                                           AsksCase{"AsksMidiOutInInit", "MidiOut()"},
                                           AsksCase{"AsksMidiOutInAttributes", "MidiOut()"},
                                           AsksCase{"AsksMidiOutInTick", "MidiOut()"}),
                         [](const ::testing::TestParamInfo<AsksCase> &info) {
                             return std::string(info.param.machine);
                         });
} // namespace
