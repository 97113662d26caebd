// A machine that faults in any of its calls, in any of the ways real machines were seen to:
// the fault is contained, the machine stopped for good and never called again, the user told
// which call faulted where, the host plays on, and the project keeps the machine.
#include "../fixtures/probe/Faulting.h"
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "PluginFault.h"
#include "ProbeMachines.h"

#include <atomic>
#include <thread>

namespace
{
using namespace faulting;

constexpr uint32_t kAccessViolation = 0xC0000005u;
constexpr float kMachineLevel = 8192.0f / 32767.0f;
constexpr float kLeftInput = 0.5f;
constexpr float kRightInput = 0.25f;

struct CallCase
{
    Call call;
    const char *reportedAs;
    bool loads;  // the load gets as far as a machine
};

// The MDK machine's own work is reached through its Work, whose fault it is.
const CallCase kCallCases[] = {
    {InGetInfo, "GetInfo", false},
    {InCreateMachine, "CreateMachine", false},
    {InInit, "Init", true},
    {InAttributesChanged, "AttributesChanged", true},
    {InSetNumTracks, "SetNumTracks", true},
    {InTick, "Tick", true},
    {InWork, "Work", true},
    {InMdkWork, "Work", true},
    {InDescribeValue, "DescribeValue", true},
    {InSave, "Save", true},
    {InCommand, "Command", true},
};

struct KindCase
{
    Kind kind;
    uint32_t code;
    const char *name;
    bool atMachineCode;  // the address lies in the machine's own module
};

const KindCase kKinds[] = {
    {AccessViolation, kAccessViolation, "access violation", true},
    {DivideByZero, 0xC0000094u, "integer division by zero", true},
    {IllegalInstruction, 0xC000001Du, "illegal instruction", true},
    {PrivilegedInstruction, 0xC0000096u, "privileged instruction", true},
    {StackOverflow, 0xC00000FDu, "stack overflow", true},
    {Unimplemented, 0x80000100u, "call of a function Wine does not implement", false},
    {CppException, 0xE06D7363u, "C++ exception not caught", false},
};

std::string hexCode(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof(text), "(%08X)", (unsigned)code);
    return text;
}

// Outputs start at 0.75, a value nothing else gives.
struct DistinctInputs : StereoBuffers
{
    explicit DistinctInputs(int frames) : StereoBuffers(frames, kLeftInput, 0.75f)
    {
        input[1].assign(frames, kRightInput);
    }
};

// The machines are loaded from a Gear folder, where a restore finds them too.
class MachineFaults : public ProbeFixture
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", m_install.mainDirectory().c_str());
        ASSERT_TRUE(m_install.add(gearFolder(), m_dll.c_str(), m_dll));
        ASSERT_TRUE(m_install.add(gearFolder(), m_healthy.c_str(), m_healthy));
    }

    void TearDown() override
    {
        if (m_hHeld)
        {
            select(kPlaysWell);
            FreeLibrary(m_hHeld);
        }
    }

    // Held, the library keeps the selection until the plug-in loads it.
    void select(const Selection &selection)
    {
        if (!m_hHeld)
            m_hHeld = LoadLibraryA(gearPath(m_dll).c_str());
        ASSERT_NE(m_hHeld, nullptr);
        exportOf<FaultingSelectProc>(m_hHeld, "FaultingSelect")(selection);
    }

    const Record &record() { return *exportOf<FaultingRecordProc>(m_hHeld, "FaultingRecord")(); }

    std::string gearFolder() const { return kInstrument ? m_install.generators() : m_install.effects(); }
    std::string gearPath(const std::string &name) const { return gearFolder() + name; }

    bool loadSelecting(const Selection &selection, AMorvane &plugin)
    {
        select(selection);
        plugin.clearPendingMessage();
        return plugin.loadMachine(gearPath(m_dll).c_str(), m_dll.c_str(), true);
    }

    // A machine of another DLL, which never faults.
    bool loadHealthy(AMorvane &plugin) { return plugin.loadMachine(gearPath(m_healthy).c_str(), m_healthy.c_str(), true); }

    // What a host and its user do with a machine: play it, show a value, save the project, run
    // a command. Whatever the selected call is, one of these reaches it.
    void useEverything(InProcessPlugin &on)
    {
        DistinctInputs buffers(64);
        on.host.processReplacing(buffers.inputs, buffers.outputs, 64);
        on.host.queryString(effGetParamDisplay, 0);
        void *chunk = nullptr;
        on.host.dispatch(effGetChunk, 0, 0, &chunk);
        on.plugin->executeCommand(0);
        on.plugin->serviceIdleMachine();
    }

    // What the user reads: the pending message, or for a machine that never loaded the load's
    // problem.
    std::string toldOf(const CallCase &test)
    {
        return test.loads ? instance.plugin->getPendingMessage() : instance.plugin->getLoadProblem();
    }

    std::string hostToldOf(InProcessPlugin &on) { return machineFaultText(on.host); }

    void expectStoppedOutput(InProcessPlugin &on)
    {
        DistinctInputs buffers(64);
        on.host.processReplacing(buffers.inputs, buffers.outputs, 64);
        EXPECT_EQ(buffers.output[0][5], kInstrument ? 0.0f : kLeftInput);
        EXPECT_EQ(buffers.output[1][5], kInstrument ? 0.0f : kRightInput);
    }

    void expectPlaying(InProcessPlugin &on)
    {
        DistinctInputs buffers(64);
        on.host.processReplacing(buffers.inputs, buffers.outputs, 64);
        // The effect's machine hears left + right / 2.
        const float mono = kInstrument ? kMachineLevel : kLeftInput + kRightInput / 2 + kMachineLevel;
        EXPECT_NEAR(buffers.output[0][5], mono, 1e-4f);
        EXPECT_NEAR(buffers.output[1][5], mono, 1e-4f);
    }

    // The fault of the selected call, reached however the user reaches it, and what follows.
    void expectContained(const CallCase &test, const KindCase &kind)
    {
        const bool loaded = loadSelecting({test.call, kind.kind, 0, 0}, *instance.plugin);
        EXPECT_EQ(loaded, test.loads);
        useEverything(instance);
        ASSERT_EQ(record().faults, 1);
        EXPECT_TRUE(instance.plugin->isFaulted());
        EXPECT_FALSE(instance.plugin->isRunning());
        const std::string told = toldOf(test);
        EXPECT_EQ(told.find(m_dll + " faulted in " + test.reportedAs + ": " + kind.name + " " + hexCode(kind.code)), 0u)
            << told;
        if (kind.atMachineCode)
        {
            EXPECT_NE(told.find(", " + m_dll + "+"), std::string::npos) << told;
        }
        EXPECT_EQ(hostToldOf(instance), told);

        const Record before = record();
        useEverything(instance);
        for (int call = 0; call < faulting::kCalls; ++call)
            EXPECT_EQ(record().calls[call], before.calls[call]) << "a dead machine is never called again: " << call;
        expectStoppedOutput(instance);
    }

    BuzzInstall m_install;
    std::string m_dll = kindDllName("Faulting");
    std::string m_healthy = kindDllName("Catching");
    HMODULE m_hHeld = nullptr;
};

TEST_F(MachineFaults, AFaultInAnyCallIsContainedReportedAndTheMachineIsNeverCalledAgain)
{
    for (const CallCase &test : kCallCases)
    {
        SCOPED_TRACE(test.reportedAs);
        expectContained(test, kKinds[0]);
    }
}

TEST_F(MachineFaults, EveryKindOfFaultIsContainedAndNamedByItsCode)
{
    const CallCase work = {InWork, "Work", true};
    for (const KindCase &kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        expectContained(work, kind);
    }
}

// The text is copied inside the call: a pointer to nothing faults in the machine's call.
TEST_F(MachineFaults, AValueTextPointingAtNothingIsTheMachinesFault)
{
    expectContained({InDescribeValue, "DescribeValue", true}, {BadText, kAccessViolation, "access violation", false});
}

// The project keeps the machine's name and values; restored where the machine works, it plays.
TEST_F(MachineFaults, TheStateIsSavedWithoutTheMachineAndRestoresWhereItWorks)
{
    ASSERT_TRUE(loadSelecting({InWork, AccessViolation, 0, 0}, *instance.plugin));
    instance.plugin->writeParameterValue(0, 0x33, true);
    useEverything(instance);
    ASSERT_TRUE(instance.plugin->isFaulted());
    const int32_t saves = record().calls[InSave];
    void *data = nullptr;
    const VstIntPtr size = instance.host.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    EXPECT_EQ(record().calls[InSave], saves) << "a dead machine's Save is not called";
    std::string bytes(static_cast<const char *>(data), (size_t)size);
    EXPECT_NE(bytes.find(m_dll), std::string::npos);

    select(kPlaysWell);
    InProcessPlugin restored;
    ASSERT_EQ(restored.host.dispatch(effSetChunk, 0, size, data), size);
    EXPECT_TRUE(restored.plugin->isRunning());
    EXPECT_EQ(restored.plugin->readParameterValue(0), 0x33);
    expectPlaying(restored);
}

TEST_F(MachineFaults, AnotherMachineLoadsInTheSameInstanceAndPlays)
{
    ASSERT_TRUE(loadSelecting({InWork, AccessViolation, 0, 0}, *instance.plugin));
    useEverything(instance);
    ASSERT_TRUE(instance.plugin->isFaulted());
    ASSERT_TRUE(loadSelecting(kPlaysWell, *instance.plugin));
    EXPECT_FALSE(instance.plugin->isFaulted());
    EXPECT_TRUE(instance.plugin->isRunning());
    expectPlaying(instance);
    EXPECT_NE(GetModuleHandleA(m_dll.c_str()), nullptr);
}

TEST_F(MachineFaults, ASecondInstanceWithAHealthyMachineIsUntouched)
{
    InProcessPlugin healthy;
    ASSERT_TRUE(loadHealthy(*healthy.plugin));
    ASSERT_TRUE(loadSelecting({InWork, IllegalInstruction, 0, 0}, *instance.plugin));
    useEverything(instance);
    ASSERT_TRUE(instance.plugin->isFaulted());
    EXPECT_FALSE(healthy.plugin->isFaulted());
    EXPECT_EQ(hostToldOf(healthy), "");
    expectPlaying(healthy);
}

// After an overflow the thread's stack guard is armed again: the next overflow on the same
// thread is contained as well, and a healthy machine on it plays.
TEST_F(MachineFaults, StackOverflowsOnOneThreadAreContainedOneAfterAnother)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        InProcessPlugin overflowing;
        ASSERT_TRUE(loadSelecting({InWork, StackOverflow, 0, 0}, *overflowing.plugin));
        useEverything(overflowing);
        EXPECT_TRUE(overflowing.plugin->isFaulted());
        EXPECT_NE(hostToldOf(overflowing).find("stack overflow (C00000FD)"), std::string::npos);
        expectStoppedOutput(overflowing);
    }
    ASSERT_TRUE(loadSelecting(kPlaysWell, *instance.plugin));
    expectPlaying(instance);
}

// The machine took its lock on the audio thread and died before its Unlock: the lock is given
// back, so the user-interface thread saves at once and the next machine is not kept waiting.
TEST_F(MachineFaults, ALockTheMachineHeldWhenItFaultedIsGivenBack)
{
    ASSERT_TRUE(loadSelecting({InWork, AccessViolation, 0, 1}, *instance.plugin));
    std::thread audio([this] {
        DistinctInputs buffers(64);
        instance.host.processReplacing(buffers.inputs, buffers.outputs, 64);
    });
    audio.join();
    ASSERT_TRUE(instance.plugin->isFaulted());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "") << "the audio thread leaves the text to the idle";
    instance.plugin->serviceIdleMachine();
    EXPECT_NE(std::string(instance.plugin->getPendingMessage()).find("faulted in Work"), std::string::npos);

    ASSERT_TRUE(loadSelecting(kPlaysWell, *instance.plugin));
    const DWORD start = GetTickCount();
    void *data = nullptr;
    EXPECT_GT(instance.host.dispatch(effGetChunk, 0, 0, &data), 0);
    EXPECT_LT(GetTickCount() - start, 1000u) << "nobody holds the machine lock";
    EXPECT_EQ(record().calls[InSave], 1) << "the new machine saved its data under the lock";
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

// The user reloads a machine again and again while the host's audio thread plays on, and it
// faults in its Work each time, holding its lock: no load waits for the dead machine.
TEST_F(MachineFaults, ReloadsWhileTheAudioThreadPlaysThroughFaultAfterFault)
{
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        DistinctInputs buffers(64);
        while (playing.load())
            instance.host.processReplacing(buffers.inputs, buffers.outputs, 64);
    });
    const DWORD start = GetTickCount();
    for (int reload = 0; reload < 20; ++reload)
    {
        EXPECT_TRUE(loadSelecting({InWork, AccessViolation, 3, 1}, *instance.plugin));
        Sleep(5);
        instance.plugin->serviceIdleMachine();
    }
    EXPECT_LT(GetTickCount() - start, 10000u) << "a load that waited for the lock would take 2 s";
    playing = false;
    audio.join();
    EXPECT_NE(std::string(instance.plugin->getPendingMessage()).find("faulted in Work"), std::string::npos);
    ASSERT_TRUE(loadHealthy(*instance.plugin));
    expectPlaying(instance);
}

// Frame-based: the machine's own handlers see its exceptions first and keep it playing.
TEST_F(MachineFaults, AMachineThatThrowsAndCatchesItsOwnExceptionsKeepsPlaying)
{
    ASSERT_TRUE(loadHealthy(*instance.plugin));
    typedef int32_t(__cdecl * CountProc)();
    CountProc caught = exportOf<CountProc>(GetModuleHandleA(m_healthy.c_str()), "CatchingCount");
    const int32_t before = caught();
    for (int block = 0; block < 4; ++block)
        expectPlaying(instance);
    EXPECT_EQ(caught() - before, 8) << "two of its own exceptions caught in each Work";
    instance.plugin->serviceIdleMachine();
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_FALSE(instance.plugin->isFaulted());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}
} // namespace
