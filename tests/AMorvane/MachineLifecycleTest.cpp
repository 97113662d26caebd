// Loading, reloading and failing to load machines; attributes and commands.
#include "HeldMachine.h"
#include "ProbeMachines.h"

#include <functional>

namespace
{
using namespace probe;

// Drives an in-process plug-in through loads, reloads and failed loads of small test DLLs, then
// checks what the machine was told, in which order, and what the host can see. The probe machines
// write each recorded call into a log that the fixture exposes, so a test clears the log when the
// events of its own load should not count. The later tests cover attributes, commands and the
// host's tick request on a loaded machine. Expectations branch on kInstrument, mainly because the
// effect ticks its machine right after an attribute change and the instrument does not.
class MachineLifecycle : public ProbeFixture
{
};

TEST_F(MachineLifecycle, LoadWithDefaultsCallsTheMachineInOrder)
{
    // Callbacks made before the load are dropped, so the counts at the end of the test belong to
    // this load alone.
    instance.host.clearCallbacks();
    ASSERT_TRUE(load(Shape::Attrs));
    int id = probeId(Shape::Attrs);
    std::vector<int> expected = {EvGetInfo, EvCreate, EvInit, EvAttributesChanged};
    if (!kInstrument)
        expected.push_back(EvTick);  // the effect ticks after every attribute notification
    // The track count is set after the attribute notification, and one closing tick follows in
    // both kinds. The effect therefore shows two ticks in the whole list and the instrument one.
    expected.insert(expected.end(), {EvSetNumTracks, EvTick});
    EXPECT_EQ(log.methods(id), expected);

    const Event *init = log.last(id, EvInit);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->args[0], 0) << "Init gets no data stream";
    EXPECT_EQ(init->attributes[0], 10) << "attribute defaults are in place before Init";
    EXPECT_EQ(init->attributes[1], 250);
    EXPECT_EQ(init->attributes[2], -5);
    EXPECT_EQ(init->masterInfo[2], 44100) << "the timing record is filled before Init";
    EXPECT_EQ(init->masterInfo[3], 5512);
    EXPECT_EQ(log.last(id, EvSetNumTracks)->args[0], 1) << "minTracks";

    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getDllName(), probeDllName(Shape::Attrs).c_str());
    EXPECT_EQ(instance.host.effect()->numParams, 4);
    EXPECT_EQ(instance.host.countCallbacks(audioMasterIOChanged), 1u);
    EXPECT_EQ(instance.host.countCallbacks(audioMasterUpdateDisplay), 0u) << "the editor is refreshed instead";
}

TEST_F(MachineLifecycle, MachineWithoutAttributesIsNeverToldTheyChanged)
{
    ASSERT_TRUE(load(Shape::Mono));
    // The log is not cleared after the load, so the count of zero covers the load itself as well
    // as these two calls.
    instance.plugin->attributesChanged();
    instance.plugin->resetToDefaults();
    EXPECT_EQ(log.count(probeId(Shape::Mono), EvAttributesChanged), 0);
}

TEST_F(MachineLifecycle, SecondLoadReleasesTheFirstLibraryBeforeLoadingTheNext)
{
    ASSERT_TRUE(load(Shape::Mono));
    // With the first load's events gone, events[0] must be the old machine's detach and events[1]
    // the new machine's GetInfo. The size check below comes first because both are indexed
    // directly.
    log.clear();
    instance.host.clearCallbacks();
    ASSERT_TRUE(instance.plugin->loadMachine(binaryPath(probeDllName(Shape::GlobalsOnly).c_str()).c_str(),
                                             probeDllName(Shape::GlobalsOnly).c_str(), true));
    std::vector<Event> events = log.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].machine, probeId(Shape::Mono));
    EXPECT_EQ(events[0].method, EvDetach);
    EXPECT_EQ(events[1].machine, probeId(Shape::GlobalsOnly));
    EXPECT_EQ(events[1].method, EvGetInfo);
    // GetModuleHandleA finds only modules mapped into the process, so null shows that the first
    // DLL was really unloaded and not just forgotten.
    EXPECT_EQ(GetModuleHandleA(probeDllName(Shape::Mono).c_str()), nullptr);
    EXPECT_EQ(instance.host.effect()->numParams, 2);
    EXPECT_EQ(instance.host.countCallbacks(audioMasterIOChanged), 1u);
    EXPECT_STREQ(instance.plugin->getDllName(), probeDllName(Shape::GlobalsOnly).c_str());
}

struct FailureCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores, as googletest requires.
    const char *name;
    const char *dllName;
    const char *says;  // the start of why the load failed, as the user reads it
};

class FailedLoad : public ProbeFixture, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailedLoad, LeavesNothingRunningAndKeepsTheParameterCount)
{
    // A machine is loaded first so that the failure has something to tear down. Its four
    // parameters are also the count the host is expected to keep, although the plug-in itself then
    // reports none.
    ASSERT_TRUE(load(Shape::Mono));
    EXPECT_FALSE(loadFile(GetParam().dllName));
    EXPECT_FALSE(instance.plugin->isLoaded());
    EXPECT_FALSE(instance.plugin->isRunning());
    EXPECT_EQ(instance.plugin->getMachineInfo(), nullptr);
    EXPECT_EQ(instance.plugin->getNumMachineParameters(), 0);
    EXPECT_EQ(instance.plugin->getNumAttributes(), 0);
    EXPECT_EQ(instance.host.effect()->numParams, 4) << "the host keeps the last count";
    EXPECT_EQ(log.count(probeId(Shape::Mono), EvDetach), 1) << "the previous machine is gone";
    // rfind with position 0 can match only at the very start, so the comparison with 0 is a
    // "starts with" test. A message that merely contains the text further on gives npos and fails.
    EXPECT_EQ(std::string(instance.plugin->getLoadProblem()).rfind(GetParam().says, 0), 0u)
        << instance.plugin->getLoadProblem();

    // Audio goes on after a failed load: the instrument must give silence and the effect 0.5 on
    // both channels. One early and one final frame are sampled, one from each channel.
    StereoBuffers buffers(64, 0.5f, 0.25f);
    processReplacing(buffers, 64);
    EXPECT_EQ(buffers.output[0][10], kInstrument ? 0.0f : 0.5f);
    EXPECT_EQ(buffers.output[1][63], kInstrument ? 0.0f : 0.5f);

    // With no machine left these calls must simply return. The setter reports false and the getter
    // falls back to 0.
    instance.plugin->executeCommand(0);
    instance.plugin->resetToDefaults();
    EXPECT_FALSE(instance.plugin->setAttribute(0, 1));
    EXPECT_EQ(instance.plugin->getAttribute(0), 0);
}

// One of each file a Gear folder was seen to hold that is no machine of this plug-in.
const FailureCase kFailures[] = {
    {"MissingFile", "NoSuchMachine.dll", "NoSuchMachine.dll cannot be read"},
    {"NotAModule", "NotAModule.dll", "NotAModule.dll is not a DLL: it is no Windows module at all"},
    {"CutShort", "CutShort.dll", "CutShort.dll is cut short"},
    {"SixtyFourBit", "SixtyFourBit.dll", "SixtyFourBit.dll is a 64-bit DLL"},
    {"OurInstrument", "OrvaleVst.dll", "OrvaleVst.dll is one of our VST plug-ins"},
    {"OurEffect", "MorvaneVst.dll", "MorvaneVst.dll is one of our VST plug-ins"},
    {"NoGetInfo", "NotAMachine.dll", "NotAMachine.dll exports no GetInfo"},
    {"NullInfo", "NullInfo.dll", "NullInfo.dll's GetInfo gives nothing"},
    {"NullMachine", "NullMachine.dll",
     kInstrument ? "NullMachine.dll's CreateMachine gives no machine" : "NullMachine.dll is a Buzz generator"},
    {"Mfc", "NeedsMfc42.dll", "NeedsMfc42.dll needs MFC42.DLL, which is neither beside it"},
    {"MadeUpDll", "NeedsMissingHelper.dll", "NeedsMissingHelper.dll needs QuarnelMissingHelper.dll"},
    {"DsplibFunction", "NeedsDsplibFilters.dll",
     "NeedsDsplibFilters.dll needs DSP_BW_InitLowpass (?DSP_BW_InitLowpass@@YIXAAUCBWState@@M@Z) from dsplib.dll"},
    {"OtherKind", kInstrument ? "EffectAmongGenerators.dll" : "GeneratorAmongEffects.dll",
     kInstrument ? "EffectAmongGenerators.dll is a Buzz effect: load it in Morvane VST"
                 : "GeneratorAmongEffects.dll is a Buzz generator: load it in Orvale VST"},
};

// Refused before it is loaded: nothing of it ran, and nothing of it stays in the process.
TEST_F(MachineLifecycle, AFileThatCannotBeAMachineIsNeverLoaded)
{
    // NullInfo.dll and NullMachine.dll are left out because their faults show only once their own
    // functions are called, which needs the DLL loaded.
    for (const char *name : {"NotAModule.dll", "CutShort.dll", "SixtyFourBit.dll", "OrvaleVst.dll", "MorvaneVst.dll",
                             "NotAMachine.dll", "NeedsMfc42.dll", "NeedsMissingHelper.dll", "NeedsDsplibFilters.dll"})
    {
        EXPECT_FALSE(loadFile(name)) << name;
        EXPECT_EQ(GetModuleHandleA(name), nullptr) << name;
    }
}

TEST_F(MachineLifecycle, AMachineOfTheOtherKindIsNeverCreated)
{
    const std::string other = kInstrument ? "EffectAmongGenerators.dll" : "GeneratorAmongEffects.dll";
    EXPECT_FALSE(loadFile(other));
    EXPECT_EQ(instance.plugin->getMachineInfo(), nullptr);
    // The kind is learnt from the machine's GetInfo, so unlike the files in the test above this
    // DLL does get mapped. The refusal comes before anything is kept, which is why getMachineInfo
    // is still null.
    EXPECT_NE(GetModuleHandleA(other.c_str()), nullptr) << "its GetInfo was asked";
    const std::string own = kInstrument ? "GeneratorAmongEffects.dll" : "EffectAmongGenerators.dll";
    EXPECT_TRUE(loadFile(own)) << "the same machine of the plug-in's own kind loads";
    // A successful load also wipes the message that the refused one left behind.
    EXPECT_STREQ(instance.plugin->getLoadProblem(), "");
}

// The generator names each case after its table entry, so a failure reads
// Table/FailedLoad.LeavesNothingRunningAndKeepsTheParameterCount/CutShort instead of ending in a
// bare number.
INSTANTIATE_TEST_SUITE_P(Table, FailedLoad, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(MachineLifecycle, NameTooLongForTheRecordIsRefusedWithoutTouchingTheLoadedMachine)
{
    ASSERT_TRUE(load(Shape::Mono));
    std::string longName(256, 'a');
    // The path leads to a loadable machine, so the name's length is the only reason left for a
    // refusal. The same path is used again below with a name that fits.
    std::string path = binaryPath(probeDllName(Shape::Stereo).c_str());
    EXPECT_FALSE(instance.plugin->loadMachine(path.c_str(), longName.c_str(), true));
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getDllName(), probeDllName(Shape::Mono).c_str());
    EXPECT_EQ(GetModuleHandleA(probeDllName(Shape::Stereo).c_str()), nullptr);

    // This pins the limit from both sides: 256 characters are refused and 255 accepted. The
    // plug-in reports the name it was handed, not one taken from the path, so the made-up name
    // comes back in full.
    std::string fitting(255, 'b');
    EXPECT_TRUE(instance.plugin->loadMachine(path.c_str(), fitting.c_str(), true));
    EXPECT_EQ(std::string(instance.plugin->getDllName()), fitting);
}

// One change, one notification; the effect then ticks once with it.
TEST_F(MachineLifecycle, SettingAttributesNotifiesTheMachineOncePerChange)
{
    ASSERT_TRUE(load(Shape::Attrs));
    int id = probeId(Shape::Attrs);
    // Each case starts from the defaults 10, 250, -5. In the last one the start index applies to
    // the attributes and not to this array: from 1 with a count of 2, values[0] and values[1] land
    // in attributes 1 and 2, giving 10, 900, 60.
    const int values[] = {900, 60, -100};
    const struct
    {
        const char *name;
        std::function<bool()> set;
        std::vector<int> expected;
    } cases[] = {
        {"one", [&] { return instance.plugin->setAttribute(1, 777); }, {10, 777, -5}},
        {"all three", [&] { return instance.plugin->setAttributes(0, values, 3); }, {900, 60, -100}},
        {"the last two", [&] { return instance.plugin->setAttributes(1, values, 2); }, {10, 900, 60}},
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.name);
        log.clear();
        EXPECT_TRUE(test.set());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(instance.plugin->getAttribute(i), test.expected[i]) << i;
        // The whole list is compared, so a second notification for a set of three attributes, or a
        // tick before the notification, would fail.
        const std::vector<int> told = kInstrument ? std::vector<int>{EvAttributesChanged}
                                                  : std::vector<int>{EvAttributesChanged, EvTick};
        EXPECT_EQ(log.methods(id), told);
        ASSERT_NE(log.last(id, EvAttributesChanged), nullptr);
        // The event holds the attributes as they were at the time of the call, which proves that
        // all of them were written before the machine was told.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(log.last(id, EvAttributesChanged)->attributes[i], test.expected[i]) << "seen by the machine";
        // Puts the defaults back for the next case, whose expected values count on them.
        instance.plugin->resetToDefaults();
    }
}

TEST_F(MachineLifecycle, AttributesOutsideTheMachinesAreRefusedWholeAndTellItNothing)
{
    ASSERT_TRUE(load(Shape::Attrs));
    const int values[] = {1, 2, 3, 4};
    log.clear();
    EXPECT_FALSE(instance.plugin->setAttribute(3, 1));
    EXPECT_FALSE(instance.plugin->setAttribute(-1, 1));
    EXPECT_FALSE(instance.plugin->setAttributes(0, values, 4));
    // Index 2 is valid and index 3 is not. A loop that stopped at the first bad index would
    // already have written 1 into attribute 2, which the check for -5 below would catch.
    EXPECT_FALSE(instance.plugin->setAttributes(2, values, 2));
    EXPECT_FALSE(instance.plugin->setAttributes(0, values, -1));
    EXPECT_EQ(instance.plugin->getAttribute(0), 10) << "nothing of a refused set is written";
    EXPECT_EQ(instance.plugin->getAttribute(2), -5);
    EXPECT_TRUE(log.events().empty());
}

// While the audio thread is inside the machine past the wait for its lock, the attribute is
// left as it was and the machine is told nothing: it would be called beside itself.
TEST_F(MachineLifecycle, AnAttributeIsNotSetWhileTheMachineStaysBusy)
{
    const std::string hold = kInstrument ? "HoldGen.dll" : "HoldEff.dll";
    ASSERT_TRUE(loadFile(hold));
    // Loading may already have notified the machine, so later counts are compared with this
    // starting value and not with zero.
    const int told = heldMachineAttributesChanged(hold);
    {
        // The buffers are declared before the holder because the held call works on them by
        // reference. Locals are destroyed in reverse order, so the holder goes first, and the end
        // of this scope is also what frees the machine for the set below.
        StereoBuffers buffers(256);
        CHeldMachine held(hold, [&] { processReplacing(buffers, 256); });
        ASSERT_TRUE(held.inside());
        EXPECT_FALSE(instance.plugin->setAttribute(0, 55));
        EXPECT_EQ(instance.plugin->getAttribute(0), 10);
        EXPECT_EQ(heldMachineAttributesChanged(hold), told);
    }
    EXPECT_TRUE(instance.plugin->setAttribute(0, 55)) << "once the machine is free again";
    EXPECT_EQ(instance.plugin->getAttribute(0), 55);
    EXPECT_EQ(heldMachineAttributesChanged(hold), told + 1);
}

TEST_F(MachineLifecycle, ResetWritesAttributeDefaultsWithoutNotifying)
{
    ASSERT_TRUE(load(Shape::Attrs));
    instance.plugin->setAttribute(0, 999);
    // The set above notifies the machine, so the log is emptied here to leave only what the reset
    // causes.
    log.clear();
    instance.plugin->resetToDefaults();
    EXPECT_EQ(instance.plugin->getAttribute(0), 10);
    EXPECT_TRUE(log.events().empty()) << "neither told nor ticked";
}

TEST_F(MachineLifecycle, AttributeDescriptionsComeFromTheMachine)
{
    int minValue = 0, maxValue = 0;
    // Before any load the queries answer null, false and 0.
    EXPECT_EQ(instance.plugin->getAttributeName(0), nullptr);
    EXPECT_FALSE(instance.plugin->getAttributeRange(0, minValue, maxValue));
    EXPECT_EQ(instance.plugin->getAttributeDefault(0), 0);

    ASSERT_TRUE(load(Shape::Attrs));
    EXPECT_EQ(instance.plugin->getNumAttributes(), 3);
    EXPECT_STREQ(instance.plugin->getAttributeName(2), "Depth");
    EXPECT_TRUE(instance.plugin->getAttributeRange(2, minValue, maxValue));
    EXPECT_EQ(minValue, -100);
    EXPECT_EQ(maxValue, 100);
    EXPECT_EQ(instance.plugin->getAttributeDefault(1), 250);
}

TEST_F(MachineLifecycle, CommandsReachOnlyARunningMachine)
{
    ASSERT_TRUE(load(Shape::Mono));
    log.clear();
    instance.plugin->executeCommand(2);
    ASSERT_EQ(log.count(probeId(Shape::Mono), EvCommand), 1);
    EXPECT_EQ(log.last(probeId(Shape::Mono), EvCommand)->args[0], 2);

    instance.plugin->disableMachine();
    // The log is not cleared again, so a count still at 1 means that the second command never
    // arrived.
    instance.plugin->executeCommand(2);
    EXPECT_EQ(log.count(probeId(Shape::Mono), EvCommand), 1);
}

TEST_F(MachineLifecycle, TickRequestFromTheHostTicksARunningMachine)
{
    ASSERT_TRUE(load(Shape::Mono));
    log.clear();
    // Index 100 asks for a tick and 99 does not. Both return 0, so only the log tells them apart.
    EXPECT_EQ(instance.host.dispatch(effVendorSpecific, 100), 0);
    EXPECT_EQ(instance.host.dispatch(effVendorSpecific, 99), 0);
    EXPECT_EQ(log.count(probeId(Shape::Mono), EvTick), 1);
}
} // namespace
