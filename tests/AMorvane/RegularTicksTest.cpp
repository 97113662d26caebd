// A Tick at the start of every Buzz tick, as machines that count ticks were written for: no work
// call runs across a tick's start, PosInTick holds the frames since the tick at every work call,
// and a regular tick shows no-value in every slot nothing changed since the last one.
#include "../fixtures/probe/TriggerCounts.h"
#include "ProbeMachines.h"
#include "TimedEvents.h"

#include <cmath>

namespace
{
using namespace probe;

constexpr int kVolume = 0;     // global byte, no-value 0xFF
constexpr int kNote = 2;       // track note, no-value 0
constexpr int kPosInTick = 4;  // in the record a probe copies at each call

struct WorkCall
{
    int start, length, posInTick;
};

// What the machine saw, with frames counted from the first block after the log was cleared.
struct TickRun
{
    std::vector<int> ticks;
    std::vector<Event> tickEvents;
    std::vector<WorkCall> works;
};

TickRun runOf(const std::vector<Event> &events)
{
    TickRun run;
    int frame = 0;
    for (const Event &event : events)
    {
        if (event.method == EvTick)
        {
            run.ticks.push_back(frame);
            run.tickEvents.push_back(event);
        }
        if (event.method == EvWork)
        {
            run.works.push_back({frame, event.args[0], event.masterInfo[kPosInTick]});
            frame += event.args[0];
        }
    }
    return run;
}

class RegularTicks : public ProbeFixture
{
protected:
    // A host at `rate` whose transport stands still unless `playing`: from `startFrame` on it
    // plays on, block by block.
    bool start(float rate, bool playing, int64_t startFrame = 0)
    {
        instance.host.settings().sampleRate = rate;
        m_bPlaying = playing;
        m_nPosition = startFrame;
        if (!load(Shape::Mono))
            return false;
        log.clear();
        return true;
    }

    TickRun render(int total, int block)
    {
        StereoBuffers buffers(block);
        for (int done = 0; done < total; done += block)
        {
            int frames = total - done < block ? total - done : block;
            instance.host.setTransport((double)m_nPosition, m_bPlaying);
            processReplacing(buffers, frames);
            m_nPosition += frames;
        }
        return runOf(log.events());
    }

    void jumpTo(int64_t frame) { m_nPosition = frame; }

    bool m_bPlaying = false;
    int64_t m_nPosition = 0;
};

const int kBlockSizes[] = {32, 64, 100, 512, 4096, 8192};

// Every work call starts where the last tick left PosInTick and ends at the next tick's start.
void expectWorkBetweenTicks(const TickRun &run, int maxPosInTick)
{
    size_t next = 0;
    int lastTick = 0;
    for (const WorkCall &work : run.works)
    {
        while (next < run.ticks.size() && run.ticks[next] <= work.start)
            lastTick = run.ticks[next++];
        int since = work.start - lastTick;
        ASSERT_EQ(work.posInTick, since < maxPosInTick ? since : maxPosInTick) << "work at " << work.start;
        ASSERT_GT(work.length, 0);
        ASSERT_LE(work.length, 256);
        if (next < run.ticks.size())
        {
            ASSERT_LE(work.start + work.length, run.ticks[next]) << "a work call across the tick at " << run.ticks[next];
        }
    }
}
} // namespace

// 48 kHz, 120 BPM, 4 ticks per beat: a tick every 6000 frames, from the load's own tick on.
TEST_F(RegularTicks, WithoutAPlayingTransportATickComesEverySamplesPerTickFrames)
{
    std::vector<int> expected;
    for (int tick = 1; tick < 16; ++tick)
        expected.push_back(6000 * tick);
    for (int block : kBlockSizes)
    {
        SCOPED_TRACE(block);
        ASSERT_TRUE(start(48000.0f, false));
        TickRun run = render(96000, block);
        EXPECT_EQ(instance.plugin->getMasterInfo().SamplesPerTick, 6000);
        EXPECT_EQ(run.ticks, expected) << "the load's tick and 15 more: 8 a second";
        expectWorkBetweenTicks(run, 5999);
    }
}

// At 44.1 kHz a tick lasts 5512.5 frames: on the host's grid, tick k falls on the first frame at
// or after k * 5512.5, so the second of audio holds 8 of them. The record still says 5512, and
// PosInTick never reaches it.
TEST_F(RegularTicks, WhileTheTransportPlaysTheTicksFallOnTheHostsGrid)
{
    std::vector<int> expected;
    for (int tick = 0; tick < 8; ++tick)
        expected.push_back((int)std::ceil(tick * 5512.5));
    for (int block : kBlockSizes)
    {
        SCOPED_TRACE(block);
        ASSERT_TRUE(start(44100.0f, true));
        TickRun run = render(44100, block);
        EXPECT_EQ(run.ticks, expected);
        expectWorkBetweenTicks(run, 5511);
    }
}

// A transport started between grid points ticks at the next one; a jump back (a loop) places
// the clock anew, on the grid of the new position.
TEST_F(RegularTicks, AStartBetweenGridPointsAndALoopBackFollowTheHost)
{
    // Beat 1.3 is tick 5.2: tick 6 is 0.8 * 5512.5 = 4410 frames on.
    ASSERT_TRUE(start(44100.0f, true, 28665));
    TickRun run = render(8192, 512);
    ASSERT_FALSE(run.ticks.empty());
    EXPECT_EQ(run.ticks.front(), 4410);
    EXPECT_EQ(run.works.front().posInTick, (int)(0.2 * 5512.5));
    log.clear();
    jumpTo(0);
    run = render(6000, 512);
    EXPECT_EQ(run.ticks, (std::vector<int>{0, 5513})) << "the loop's start is on the grid";
}

// Between ticks the slots hold the values the plug-in wrote; a regular tick shows the machine
// those written since its last tick and no-value in the others, and the host still reads the
// values.
TEST_F(RegularTicks, ARegularTickShowsOnlyWhatChangedAndTheHostKeepsReadingTheValues)
{
    ASSERT_TRUE(start(48000.0f, false));
    render(1000, 500);
    instance.plugin->writeParameterValue(kVolume, 0x40, true);
    log.clear();
    TickRun run = render(12000, 500);
    ASSERT_GE(run.tickEvents.size(), 2u);
    EXPECT_EQ(run.tickEvents[0].globals[0], 0x40) << "the changed volume goes with the next tick";
    EXPECT_EQ(run.tickEvents[1].globals[0], 0xFF) << "then no-value: nothing changed";
    EXPECT_EQ(run.tickEvents[1].globals[1], 0xFF);
    EXPECT_EQ(run.tickEvents[1].tracks[0], NOTE_NO);
    EXPECT_EQ(instance.plugin->readParameterValue(kVolume), 0x40);
    for (const Event &event : log.events())
        if (event.method == EvWork)
        {
            ASSERT_EQ(event.globals[0], 0x40) << "the slot holds the value again after the Tick";
        }
}

// A note at a tick's start goes with that tick: one Tick, which a machine counting ticks counts
// once. A note between tick starts ticks the machine where it falls, as before.
TEST_F(RegularTicks, ANoteOnATickStartGoesWithThatTick)
{
    ASSERT_TRUE(start(48000.0f, false));
    instance.plugin->getInputMap()[kNote].nChannel = 0;
    render(5488, 5488);  // the next tick starts 512 frames on
    log.clear();
    sendEvents(instance.host, {{512, 0x90, 60, 100}, {700, 0x90, 62, 100}});
    TickRun run = render(1024, 1024);
    EXPECT_EQ(run.ticks, (std::vector<int>{512, 700}));
    ASSERT_EQ(run.tickEvents.size(), 2u);
    EXPECT_EQ(run.tickEvents[0].tracks[0], noteByte(60)) << "with the regular tick";
    EXPECT_EQ(run.tickEvents[1].tracks[0], noteByte(62)) << "at its own frame";
}

// An attribute's change ticks the effect within the current tick, as a change of a value does:
// what the last tick carried is not carried again.
TEST_F(ProbeFixture, AnAttributesTickCarriesNoValueSetBeforeTheLastTick)
{
    std::string dll = kindDllName("TriggerCount");
    ASSERT_TRUE(loadFile(dll));
    HMODULE machine = GetModuleHandleA(dll.c_str());
    ASSERT_NE(machine, nullptr);
    auto record = exportOf<void(__cdecl *)(triggercount::Counts *)>(machine, "TriggerCountRecord");
    auto reset = exportOf<void(__cdecl *)()>(machine, "TriggerCountReset");
    instance.plugin->setParameter(triggercount::ParamHit, 1.0f);
    instance.plugin->setParameter(triggercount::ParamAccent, 0.5f);
    instance.plugin->setParameter(triggercount::ParamDepth, 0.5f);
    sendEvents(instance.host, {{0, 0x90, 60, 100}});
    reset();
    ASSERT_TRUE(instance.plugin->setAttribute(0, 5));
    triggercount::Counts seen = {};
    record(&seen);
    EXPECT_EQ(seen.spread, 5);
    EXPECT_EQ(seen.ticks > 0, !kInstrument) << "the effect ticks with its attributes";
    EXPECT_EQ(seen.hits, 0);
    EXPECT_EQ(seen.accents[0], 0);
    EXPECT_EQ(seen.depths, 0);
    EXPECT_EQ(seen.notes[0], 0);
}
