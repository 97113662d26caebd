// A load that comes while a processing call is inside the old machine waits for that call to
// leave before it releases the library: for processReplacing and for processEvents alike.
#include "ProbeMachines.h"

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

TEST_F(ReloadWhileInside, LoadWaitsForProcessEventsToLeaveTheMachine)
{
    expectLoadWaitsFor([this] { instance.host.sendEvents({noteOn(0, 0, 60, 100)}); });
}
} // namespace
