// Thousands of loads, reloads and chunk restores on the user-interface thread while a host is
// at work: audio without pause, MIDI and automation from a second thread, and the editor
// opened and closed now and then. QUARNEL_LONG_RUN=1 makes it ten thousand.
#include "BusyHost.h"
#include "CrashReport.h"
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "HostWindow.h"
#include "ProbeMachines.h"
#include "ProcessFigures.h"
#include "RunLength.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kBlockFrames = 512;
constexpr long long kOneMiB = 1 << 20;
// The memory baseline is taken after this many reloads, so what the first loads and editor
// openings allocate once is not counted as growth.
constexpr int kWarmUpReloads = 100;
// Automation keeps the editor's rows asking for refreshes: the queue never runs dry, and a
// refresh of the open editor takes some milliseconds under Xvfb.
constexpr int kMessagesPerPump = 10;
// install() fills m_chunks in this order and reload() uses one index for both, with a fixed 4 as
// the length. Reordering is harmless, but adding a shape means changing that 4.
const Shape kShapes[] = {Shape::Mono, Shape::Stereo, Shape::MdkStereo, Shape::Attrs};

// Totals and maxima over the whole run; a failed reload is counted here, not asserted, so the run
// goes on to its end.
struct ReloadFigures
{
    long long done = 0, failed = 0, timedOut = 0;
    uint32_t longestLeaveWaitUs = 0;
    double longestReloadMs = 0.0;
};

// One plug-in instance, reloaded over and over with probes from a Buzz installation of its own.
// install() has to succeed before reload(), because every third reload restores a chunk saved
// there.
class ReloadRun
{
public:
    bool install()
    {
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", m_install.mainDirectory().c_str());
        if (!m_instance.plugin || !m_window.handle())
            return false;
        for (Shape shape : kShapes)
        {
            std::string name = probeDllName(shape);
            if (!m_install.add(gearFolder(), name.c_str(), name) || !load(shape))
                return false;
            void *data = nullptr;
            VstIntPtr size = m_instance.host.dispatch(effGetChunk, 0, 0, &data);
            if (size <= 0)
                return false;
            // The plug-in owns the chunk's memory, so the bytes are copied before the next load
            // can replace them.
            m_chunks.emplace_back(static_cast<uint8_t *>(data), static_cast<uint8_t *>(data) + size);
        }
        return true;
    }

    // A load with defaults, the same machine again, or a saved chunk, in turn.
    void reload(long long i)
    {
        // A cycle of 12 reloads, three for each machine: i = 0 and 1 load Mono, i = 2 restores its
        // chunk, i = 3 goes on to Stereo, and i = 12 is back at Mono.
        int machine = (int)((i / 3) % 4);
        LARGE_INTEGER start, end, frequency;
        QueryPerformanceCounter(&start);
        bool ok;
        if (i % 3 == 2)
        {
            std::vector<uint8_t> &chunk = m_chunks[machine];
            // Success is judged below by an empty message, so one left from an earlier reload must
            // go first.
            m_instance.plugin->clearPendingMessage();
            m_instance.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data());
            ok = m_instance.plugin->isRunning() && !*m_instance.plugin->getPendingMessage();
        }
        else
            ok = load(kShapes[machine]);
        QueryPerformanceCounter(&end);
        QueryPerformanceFrequency(&frequency);
        uint32_t waited = m_instance.plugin->getLastLeaveWaitMicroseconds();
        m_figures.longestLeaveWaitUs = std::max(m_figures.longestLeaveWaitUs, waited);
        // Two seconds, in microseconds, is the wait at which a load gives up on the audio thread.
        m_figures.timedOut += waited >= 2000000 ? 1 : 0;
        // Counter ticks over ticks per second give seconds: 50000 ticks at 10 MHz are 0.005 s, or
        // 5 ms.
        m_figures.longestReloadMs = std::max(m_figures.longestReloadMs, 1e3 * (double)(end.QuadPart - start.QuadPart) /
                                                                            (double)frequency.QuadPart);
        m_figures.failed += ok ? 0 : 1;
        ++m_figures.done;
    }

    void openAndCloseTheEditor()
    {
        // Messages are pumped while the editor is open, so that it handles some of its queue, and
        // again after closing for what is left.
        m_instance.host.dispatch(effEditOpen, 0, 0, m_window.handle());
        pumpMessages(kMessagesPerPump);
        m_instance.host.dispatch(effEditClose);
        pumpMessages(kMessagesPerPump);
    }

    // The machines' libraries still mapped, but for the one loaded now: each release freed its
    // library, or a reference stayed behind.
    int librariesLeftMapped() const
    {
        int mapped = 0;
        for (Shape shape : kShapes)
        {
            std::string name = probeDllName(shape);
            // The lookup uses the full path in this run's gear folder, and GetModuleHandleA adds
            // no reference, so checking keeps no library mapped.
            if (name != m_instance.plugin->getDllName())
                mapped += GetModuleHandleA((gearFolder() + name).c_str()) ? 1 : 0;
        }
        return mapped;
    }

    InProcessPlugin m_instance;
    ReloadFigures m_figures;

private:
    std::string gearFolder() const { return kInstrument ? m_install.generators() : m_install.effects(); }
    bool load(Shape shape)
    {
        std::string name = probeDllName(shape);
        return m_instance.plugin->loadMachine((gearFolder() + name).c_str(), name.c_str(), true);
    }

    BuzzInstall m_install;
    HostWindow m_window;
    std::vector<std::vector<uint8_t>> m_chunks;
};

// The main thread plays the user interface, reloading and pumping messages, while BusyHost works
// the same instance. Memory is compared between the end of the warm-up and the end of the run.
TEST(ReloadUnderLoad, ThousandsOfReloadsKeepTheHostRunningAndMemoryFlat)
{
    ReloadRun run;
    ASSERT_TRUE(run.install());
    const long long reloads = runLength(1500, 10000);
    ProcessFigures start = takeProcessFigures(), warm = start;
    CrashReport crashReport("reloading under load");
    BusyHost busy(run.m_instance, kBlockFrames);
    busy.start();
    for (long long i = 0; i < reloads; ++i)
    {
        run.reload(i);
        // True at i = 0 as well, so 1500 reloads open the editor 30 times.
        if (i % 50 == 0)
            run.openAndCloseTheEditor();
        pumpMessages(kMessagesPerPump);
        busy.waitForBlocks(1);
        // Our host records every callback; cleared, the records stop growing.
        if (i % 256 == 0)
            run.m_instance.host.clearCallbacks();
        // At i = 99 exactly 100 reloads are done. A run shorter than that would leave the baseline
        // at the starting figures.
        if (i + 1 == kWarmUpReloads)
            warm = takeProcessFigures();
    }
    // The host stops and the remaining messages are handled before the last measurement, so no
    // work in progress is counted in it.
    busy.stop();
    pumpMessages(kMessagesPerPump);
    ProcessFigures end = takeProcessFigures();

    const ReloadFigures &figures = run.m_figures;
    std::printf("reloads: %lld done (%lld failed), %lld blocks of %d frames, %lld MIDI events, %lld automations\n",
                figures.done, figures.failed, busy.blocks(), kBlockFrames, busy.midiEvents(), busy.automations());
    // One block is 1000 * 512 / 44100, about 11.61 ms.
    std::printf("reloads: longest wait of the user-interface thread for the audio thread %.3f ms, longest reload "
                "%.3f ms, longest processing call %.3f ms (one block is %.3f ms of audio)\n",
                figures.longestLeaveWaitUs / 1000.0, figures.longestReloadMs, busy.longestBlockMicroseconds() / 1000.0,
                1000.0 * kBlockFrames / 44100.0);
    std::printf("reloads: at the start %s\nreloads: after %d reloads %s\nreloads: at the end %s\n",
                describeFigures(start).c_str(), kWarmUpReloads, describeFigures(warm).c_str(),
                describeFigures(end).c_str());

    EXPECT_EQ(figures.failed, 0);
    EXPECT_EQ(figures.timedOut, 0) << "a machine the audio thread never left would stay mapped";
    // Only the current machine's library may be mapped; the other three must be gone.
    EXPECT_EQ(run.librariesLeftMapped(), 0);
    EXPECT_GT(busy.blocks(), reloads);
    busy.expectSoundWork();
    expectNoGrowth(warm, end, kOneMiB);
}
} // namespace
