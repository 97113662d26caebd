// A machine is never called from two threads at once, and a burst of parameter changes ticks it
// once: values from other threads reach the machine through the audio thread while the host
// processes, and through their own thread, under the machine lock, while it does not.
#include "BusyHost.h"
#include "ProbeMachines.h"

namespace
{
using namespace probe;

int countOf(const std::vector<Event> &events, int method)
{
    int count = 0;
    for (const Event &event : events)
        count += event.method == method ? 1 : 0;
    return count;
}

class HandOver : public ProbeFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(load(Shape::Mono)); }
    void block()
    {
        StereoBuffers buffers(64);
        processReplacing(buffers, 64);
    }
    int workCalls(const std::vector<Event> &events)
    {
        return countOf(events, EvWork) + countOf(events, EvWorkMonoToStereo);
    }
};

// Automation that sets four values before a block: one Tick for the effect, none for the
// instrument, and the newest values in the machine's block before its next work call.
TEST_F(HandOver, ABurstOfChangesWhileTheHostProcessesTicksOnceBeforeTheNextWork)
{
    block();
    log.clear();
    instance.plugin->setParameter(0, 0.5f);
    instance.plugin->setParameter(1, 0.25f);
    instance.plugin->setParameter(0, 1.0f);
    instance.plugin->setParameter(1, 0.5f);
    EXPECT_EQ(countOf(log.events(), EvTick), 0) << "nothing of the machine is called from the setting thread";
    EXPECT_FLOAT_EQ(instance.plugin->getParameter(0), 1.0f) << "the host reads the newest value at once";
    block();
    std::vector<Event> events = log.events();
    ASSERT_EQ(workCalls(events), 1);
    EXPECT_EQ(countOf(events, EvTick), kInstrument ? 0 : 1);
    const Event &work = events.back();
    EXPECT_EQ(work.globals[0], 0xFE) << "volume 0..254 at 1.0";
    EXPECT_EQ(work.globals[1] | (work.globals[2] << 8), 0x7FFF) << "the newest cutoff";
    if (!kInstrument)
    {
        EXPECT_EQ(events.front().method, EvTick) << "the Tick comes before the work call";
    }
}

// Without processing calls the setting thread writes and ticks itself; a suspend applies what
// was handed over to the audio thread before it stopped.
TEST_F(HandOver, AnIdleHostGetsItsChangesAtOnce)
{
    log.clear();
    instance.plugin->setParameter(0, 0.5f);
    EXPECT_EQ(countOf(log.events(), EvTick), kInstrument ? 0 : 1);
    EXPECT_EQ(instance.plugin->readParameterValue(0), 127);

    block();
    log.clear();
    instance.plugin->setParameter(0, 1.0f);
    EXPECT_EQ(countOf(log.events(), EvTick), 0);
    instance.host.suspend();
    EXPECT_EQ(countOf(log.events(), EvTick), kInstrument ? 0 : 1);
    block();
    EXPECT_EQ(countOf(log.events(), EvTick), kInstrument ? 0 : 1) << "applied once, not again";
}

// The host's tick request while it processes: one Tick on the audio thread, then no-values.
TEST_F(HandOver, TheHostsTickRequestTicksBeforeTheNextWork)
{
    block();
    instance.plugin->writeParameterValue(0, 40, false);
    log.clear();
    instance.host.dispatch(effVendorSpecific, 100, 0, nullptr, 0.0f);
    EXPECT_EQ(countOf(log.events(), EvTick), 0);
    block();
    std::vector<Event> events = log.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().method, EvTick);
    EXPECT_EQ(events.front().globals[0], 40);
    EXPECT_EQ(countOf(events, EvTick), 1);
    EXPECT_EQ(instance.plugin->readParameterValue(0), 0xFF) << "reset to its no-value after the tick";
}

// The "Overlap" machine counts calls that came while another was inside it, and work calls
// while its own Command held its lock.
class Exclusion : public ::testing::Test
{
protected:
    typedef void(__cdecl *CountsProc)(int32_t *);

    std::string dllName() const { return kInstrument ? "OverlapGen.dll" : "OverlapEff.dll"; }
    void counts(int32_t *values)
    {
        exportOf<CountsProc>(GetModuleHandleA(dllName().c_str()), "OverlapCounts")(values);
    }

    InProcessPlugin instance;
};

TEST_F(Exclusion, NoCallOverlapsWorkUnderABusyHost)
{
    ASSERT_TRUE(instance.plugin->loadMachine(binaryPath(dllName().c_str()).c_str(), dllName().c_str(), true));
    int32_t before[5];
    counts(before);
    BusyHost host(instance, 256);
    host.start();
    DWORD start = GetTickCount();
    for (int round = 0; GetTickCount() - start < 1500; ++round)
    {
        // As the host's own editor, our sliders, the Attributes dialog and a machine command do.
        instance.plugin->setParameter(round % 2, (float)(round % 10) / 10.0f);
        instance.plugin->writeParameterValue(1, round % 1000, true);
        if (round % 10 == 0)
        {
            instance.plugin->setAttribute(0, round % 11);
            instance.plugin->attributesChanged();
        }
        if (round % 25 == 0)
            instance.plugin->executeCommand(0);
        if (round % 7 == 0)
            instance.host.dispatch(effVendorSpecific, 100, 0, nullptr, 0.0f);
        Sleep(1);
    }
    host.stop();
    int32_t after[5];
    counts(after);
    EXPECT_GT(after[0] - before[0], 100) << "works";
    EXPECT_GT(after[1] - before[1], 10) << "ticks";
    EXPECT_GT(after[2] - before[2], 10) << "attribute changes";
    EXPECT_EQ(after[3] - before[3], 0) << "calls that overlapped another";
    EXPECT_EQ(after[4] - before[4], 0) << "work calls while the machine held its lock";
}
} // namespace
