// A load that comes while a processing call is inside the old machine waits for that call to
// leave before it releases the library: for processReplacing and for processEvents alike.
#include "BuzzInstall.h"
#include "ProbeMachines.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
typedef void(__cdecl *ArmProc)(HANDLE inside, HANDLE release);

const char *holdDllName()
{
    return kInstrument ? "HoldGen.dll" : "HoldEff.dll";
}

// Longer than a load takes, well short of how long a load waits for the audio thread.
constexpr DWORD kHoldMs = 300;

class ReloadWhileInside : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(instance.plugin, nullptr);
        ASSERT_TRUE(instance.plugin->loadMachine(binaryPath(holdDllName()).c_str(), holdDllName(), true));
        instance.plugin->getInputMap()[0].nChannel = 0;  // the Note parameter, also in the effect
        arm = (ArmProc)(void *)GetProcAddress(GetModuleHandleA(holdDllName()), "HoldMachineArm");
        ASSERT_NE(arm, nullptr);
        inside = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        release = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override
    {
        if (inside)
            CloseHandle(inside);
        if (release)
            CloseHandle(release);
    }

    // Runs `call` on a thread of its own, held inside the machine, and loads a probe meanwhile.
    template <class Call>
    void expectLoadWaitsFor(Call call)
    {
        arm(inside, release);
        std::thread audio(call);
        ASSERT_EQ(WaitForSingleObject(inside, 5000), WAIT_OBJECT_0) << "the call never reached the machine";
        std::atomic<bool> loaded(false);
        std::string probe = probeDllName(Shape::Mono);
        std::thread loader([&] {
            instance.plugin->loadMachine(binaryPath(probe.c_str()).c_str(), probe.c_str(), true);
            loaded = true;
        });
        Sleep(kHoldMs);
        if (loaded.load())
        {
            // The held thread would return into a released library: it stays held, and the
            // events stay open for it, until the program ends.
            loader.join();
            audio.detach();
            inside = release = nullptr;
            FAIL() << "the old machine was released with a call inside it";
        }
        SetEvent(release);
        audio.join();
        loader.join();
        EXPECT_TRUE(loaded.load());
        EXPECT_EQ(GetModuleHandleA(holdDllName()), nullptr) << "the old machine's library stayed";
        EXPECT_TRUE(instance.plugin->isRunning());
    }

    InProcessPlugin instance;
    ArmProc arm = nullptr;
    HANDLE inside = nullptr;
    HANDLE release = nullptr;
};

TEST_F(ReloadWhileInside, LoadWaitsForProcessReplacingToLeaveTheMachine)
{
    expectLoadWaitsFor([this] {
        StereoBuffers buffers(64);
        instance.host.processReplacing(buffers.inputs, buffers.outputs, 64);
    });
}

// Events from a thread other than the one that processes take effect at once, inside the
// machine: a host that sends live MIDI from a thread of its own.
TEST_F(ReloadWhileInside, LoadWaitsForProcessEventsToLeaveTheMachine)
{
    StereoBuffers first(64);
    instance.host.processReplacing(first.inputs, first.outputs, 64);
    expectLoadWaitsFor([this] { instance.host.sendEvents({noteOn(0, 0, 60, 100)}); });
}
// A processing call held inside the machine for longer than a load waits: the load gives up and
// goes on, and the call, several slices from its end, must come out touching nothing the load
// changed, whether the next machine failed to load or loaded. The held machine is a copy under a
// name of its own: its library stays mapped for the rest of the program.
TEST(ReloadGivingUpTheWait, AHeldCallComesOutSafelyWhicheverMachineFollows)
{
    using namespace probe;
    const std::string followers[] = {"NotAMachine.dll", probeDllName(Shape::Mono)};
    for (int i = 0; i < 2; ++i)
    {
        const std::string &follower = followers[i];
        SCOPED_TRACE(follower);
        BuzzInstall install;
        std::string held = "HoldGivingUp" + std::to_string(i) + ".dll";
        ASSERT_TRUE(install.add(install.generators(), holdDllName(), held));
        std::string heldPath = install.generators() + held;
        InProcessPlugin instance;
        ASSERT_TRUE(instance.plugin->loadMachine(heldPath.c_str(), held.c_str(), true));
        ArmProc arm = (ArmProc)(void *)GetProcAddress(GetModuleHandleA(held.c_str()), "HoldMachineArm");
        ASSERT_NE(arm, nullptr);
        HANDLE inside = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        HANDLE release = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        arm(inside, release);
        const int frames = 4 * MAX_BUFFER_LENGTH;
        StereoBuffers buffers(frames, 0.5f, 7.0f);
        std::thread audio([&] { instance.host.processReplacing(buffers.inputs, buffers.outputs, frames); });
        ASSERT_EQ(WaitForSingleObject(inside, 5000), WAIT_OBJECT_0);

        ProbeLog log;
        log.clear();
        instance.plugin->loadMachine(binaryPath(follower.c_str()).c_str(), follower.c_str(), true);
        EXPECT_GE(instance.plugin->getLastLeaveWaitMicroseconds(), 2000000u) << "the load gave up waiting";
        SetEvent(release);
        audio.join();

        EXPECT_NE(GetModuleHandleA(held.c_str()), nullptr) << "the held call's library was released under it";
        std::vector<Event> events = log.events();
        auto firstWork = std::find_if(events.begin(), events.end(),
                                      [](const Event &e) { return e.method == EvWork || e.method == EvWorkMonoToStereo; });
        auto init = std::find_if(events.begin(), events.end(), [](const Event &e) { return e.method == EvInit; });
        EXPECT_TRUE(firstWork == events.end() || init < firstWork) << "Work before Init";
        EXPECT_EQ(firstWork, events.end()) << "the held call went on into the next machine";
        for (int frame = MAX_BUFFER_LENGTH; frame < frames; ++frame)
            ASSERT_EQ(buffers.output[0][frame], kInstrument ? 0.0f : buffers.input[0][frame]) << frame;
        CloseHandle(inside);
        CloseHandle(release);
    }
}
} // namespace
