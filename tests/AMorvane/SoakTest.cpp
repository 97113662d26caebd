// A long session: at least an hour of audio through a probe machine with MIDI and automation,
// while the editor is opened and closed again and again. Nothing the process holds may grow.
// QUARNEL_LONG_RUN=1 opens the editor a thousand times.
#include "BusyHost.h"
#include "CrashReport.h"
#include "HostWindow.h"
#include "ProbeMachines.h"
#include "ProcessFigures.h"
#include "RunLength.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kBlockFrames = 512;
constexpr long long kOneHourOfFrames = 3600LL * 44100;
constexpr int kWarmUpOpens = 10;
constexpr long long kOneMiB = 1 << 20;
// Automation keeps the open editor's rows asking for refreshes: the queue never runs dry.
constexpr int kMessagesPerPump = 10;

constexpr int kSettlingLooks = 10;
// Wine in a 64-bit prefix now and then makes a GDI object of its own once, late in the run, and
// keeps it (seen as one object more in about one run of three under load). A leak of the editor's
// objects shows as one or more per open, over ninety in the shortest run.
constexpr unsigned long kLateGdiObjects = 2;

class Soak : public ProbeFixture
{
};

// What the process holds once what is in flight has gone: a paint or a timer of Wine's own may
// hold an object or a handle for a moment, so each count is the lowest of a few looks with the
// messages handled between them. A leak stays in every look.
ProcessFigures settledFigures()
{
    ProcessFigures lowest = takeProcessFigures();
    for (int look = 1; look < kSettlingLooks; ++look)
    {
        pumpMessages();
        Sleep(20);
        const ProcessFigures now = takeProcessFigures();
        lowest.privateBytes = std::min(lowest.privateBytes, now.privateBytes);
        lowest.handles = std::min(lowest.handles, now.handles);
        lowest.gdiObjects = std::min(lowest.gdiObjects, now.gdiObjects);
        lowest.userObjects = std::min(lowest.userObjects, now.userObjects);
    }
    return lowest;
}

TEST_F(Soak, AnHourOfAudioAndManyEditorsLeaveMemoryAndHandlesAsTheyWere)
{
    ASSERT_TRUE(load(Shape::Attrs));
    HostWindow window;
    ASSERT_NE(window.handle(), nullptr);
    const long long opens = runLength(100, 1000);
    ProcessFigures start = takeProcessFigures(), warm = start;
    CrashReport crashReport("soaking");
    BusyHost busy(instance, kBlockFrames);
    busy.start();
    long long opened = 0;
    for (long long i = 0; i < opens; ++i)
    {
        opened += instance.host.dispatch(effEditOpen, 0, 0, window.handle()) == 1 ? 1 : 0;
        // The first editors are painted whole: what Wine makes once, the first time it paints
        // a kind of control, is then made before the figures the end is compared with.
        if (i < kWarmUpOpens)
            RedrawWindow(window.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pumpMessages(kMessagesPerPump);
        busy.waitForBlocks(64);
        instance.host.dispatch(effEditClose);
        pumpMessages(kMessagesPerPump);
        // Our host records every callback; cleared, the records stop growing.
        instance.host.clearCallbacks();
        if (i + 1 == kWarmUpOpens)
            warm = settledFigures();
    }
    while (busy.frames() < kOneHourOfFrames)
        Sleep(10);
    busy.stop();
    ProcessFigures end = settledFigures();

    std::printf("soak: %.1f minutes of audio in %lld blocks of %d frames, %lld MIDI events, %lld automations, "
                "%lld editor opens and closes\n",
                busy.frames() / 44100.0 / 60.0, busy.blocks(), kBlockFrames, busy.midiEvents(), busy.automations(),
                opened);
    std::printf("soak: at the start %s\nsoak: after %d editors %s\nsoak: at the end %s\n",
                describeFigures(start).c_str(), kWarmUpOpens, describeFigures(warm).c_str(),
                describeFigures(end).c_str());
    EXPECT_EQ(opened, opens);
    EXPECT_TRUE(instance.plugin->isRunning());
    busy.expectSoundWork();
    ProcessFigures allowed = warm;
    allowed.gdiObjects += kLateGdiObjects;
    expectNoGrowth(allowed, end, kOneMiB);
}
} // namespace
