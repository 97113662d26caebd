// The timing record a machine reads: tempo, ticks per beat and sample rate from the host.
#include "BuzzPath.h"
#include "CBuzzDsplib.h"
#include "ProbeMachines.h"
#include "TimingMath.h"

#include <climits>
#include <cmath>

namespace
{
// Checks the tempo, tick length and sample rate a machine reads, first as plain arithmetic and
// then through a running plug-in. The table rows and the song positions go straight into
// computeTiming and songTicks, while the TimingFromHost tests build an InProcessPlugin on given
// HostSettings, push blocks through it and read its master info. A refresh is seen from outside,
// by the question it puts to the host, so the recorded callbacks have to be cleared before each
// call that is judged.
struct TimingCase
{
    // gtest builds the test's name from this, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // In order: sample rate, whether the host gives time info, its tempo, and its answer for ticks
    // per beat, where 0 stands for no answer and gives an assumed 4.
    TimingInputs inputs;
    int beatsPerMin, ticksPerBeat, samplesPerSec, samplesPerTick;
    float ticksPerSec;
    bool ticksAssumed, tempoAssumed;
};

// A tick is rate * 60 / (tempo * ticks per beat), cut to a whole number and at least 1: 44100 * 60
// / (125 * 4) = 5292. The division takes the tempo uncut: 119.9 is reported as 119 but gives
// 2646000 / 479.6 = 5517, where 119 would give 5558. Ticks per second is worked back from the cut
// length, so 120 BPM yields 44100 / 5512 = 8.000726 and not 8.
const TimingCase kTimingCases[] = {
    {"WorkedExample", {44100.0, true, 125.0, 0}, 125, 4, 44100, 5292, 8.333333f, true, false},
    {"Tempo120Truncates", {44100.0, true, 120.0, 0}, 120, 4, 44100, 5512, 8.000726f, true, false},
    {"NoTimeInfo", {44100.0, false, 0.0, 0}, 120, 4, 44100, 5512, 8.000726f, true, true},
    {"HostAnswersSixTicks", {44100.0, true, 120.0, 6}, 120, 6, 44100, 3675, 12.0f, false, false},
    {"FractionalTempo", {44100.0, true, 119.9, 0}, 119, 4, 44100, 5517, 7.993475f, true, false},
    {"FractionalRateTruncates", {48000.9, true, 120.0, 0}, 120, 4, 48000, 6000, 8.0f, true, false},
    // Hosts that report no usable tempo or absurd answers must not make a tick zero samples.
    {"ZeroTempoAssumes120", {44100.0, true, 0.0, 0}, 120, 4, 44100, 5512, 8.000726f, true, true},
    {"NegativeTempoAssumes120", {44100.0, true, -90.0, 0}, 120, 4, 44100, 5512, 8.000726f, true, true},
    {"HugeTicksKeepOneSample", {44100.0, true, 120.0, 100000000}, 120, 100000000, 44100, 1, 44100.0f, false,
     false},
    {"ZeroRateKeepsOneSample", {0.0, true, 120.0, 0}, 120, 4, 0, 1, 0.0f, true, false},
    {"TempoBelowOneAssumes120", {44100.0, true, 0.5, 0}, 120, 4, 44100, 5512, 8.000726f, true, true},
    {"TempoOfOneIsUsed", {44100.0, true, 1.0, 0}, 1, 4, 44100, 661500, 44100.0f / 661500, true, false},
};

class TimingArithmetic : public ::testing::TestWithParam<TimingCase>
{
};

TEST_P(TimingArithmetic, FillsTheRecord)
{
    const TimingCase &test = GetParam();
    TimingResult result = computeTiming(test.inputs);
    EXPECT_EQ(result.info.BeatsPerMin, test.beatsPerMin);
    EXPECT_EQ(result.info.TicksPerBeat, test.ticksPerBeat);
    EXPECT_EQ(result.info.SamplesPerSec, test.samplesPerSec);
    EXPECT_EQ(result.info.SamplesPerTick, test.samplesPerTick);
    EXPECT_EQ(result.info.PosInTick, 0);
    EXPECT_FLOAT_EQ(result.info.TicksPerSec, test.ticksPerSec);
    EXPECT_EQ(result.ticksPerBeatAssumed, test.ticksAssumed);
    EXPECT_EQ(result.tempoAssumed, test.tempoAssumed);
}

INSTANTIATE_TEST_SUITE_P(Table, TimingArithmetic, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase> &info) { return info.param.name; });

HostSettings hostWith(bool timeInfo, double tempo, VstIntPtr ticks)
{
    HostSettings settings;
    settings.provideTimeInfo = timeInfo;
    settings.tempo = tempo;
    settings.ticksPerBeat = ticks;
    settings.sampleRate = 44100.0f;
    return settings;
}

// Buzz's song position in whole ticks, from a host's position in beats.
TEST(SongTicks, WholeTicksOfTheHostsBeatsNeverBelowZeroNorPastAnInt)
{
    // 1.99 beats of 4 ticks are 7.96, cut to 7. The ends matter because converting a double to int
    // is undefined when the value doesn't fit: 4e12 ticks and infinity stop at INT_MAX, negative
    // values and NaN give 0.
    const struct
    {
        double beats;
        int ticksPerBeat;
        int ticks;
    } cases[] = {{0.0, 4, 0},         {1.0, 4, 4},   {1.99, 4, 7},        {20.0, 6, 120},
                 {-0.5, 4, 0},        {-1e9, 4, 0},  {1e12, 4, INT_MAX},  {std::nan(""), 4, 0},
                 {HUGE_VAL, 4, INT_MAX}};
    for (const auto &test : cases)
        EXPECT_EQ(songTicks(test.beats, test.ticksPerBeat), test.ticks) << test.beats << " beats";
}

TEST(TimingFromHost, FirstProcessingCallFillsTheRecordFromTheHostsAnswers)
{
    struct
    {
        HostSettings settings;
        int beatsPerMin, ticksPerBeat, samplesPerTick;
        bool ticksAssumed, tempoAssumed;
    } cases[] = {
        {hostWith(true, 125.0, 0), 125, 4, 5292, true, false},
        {hostWith(false, 125.0, 0), 120, 4, 5512, true, true},
        {hostWith(true, 120.0, 6), 120, 6, 3675, false, false},
        {hostWith(true, 119.9, 0), 119, 4, 5517, true, false},
    };
    for (const auto &test : cases)
    {
        // Each row needs a fresh instance: a later short block on the same one would not refresh,
        // and the record would still show the row before.
        InProcessPlugin instance(test.settings);
        ASSERT_NE(instance.plugin, nullptr);
        StereoBuffers buffers(64);
        instance.host.processReplacing(buffers.inputs, buffers.outputs, 64);
        const CMasterInfo &info = instance.plugin->getMasterInfo();
        EXPECT_EQ(info.BeatsPerMin, test.beatsPerMin);
        EXPECT_EQ(info.TicksPerBeat, test.ticksPerBeat);
        EXPECT_EQ(info.SamplesPerSec, 44100);
        EXPECT_EQ(info.SamplesPerTick, test.samplesPerTick);
        EXPECT_EQ(instance.plugin->isTicksPerBeatAssumed(), test.ticksAssumed);
        EXPECT_EQ(instance.plugin->isTempoAssumed(), test.tempoAssumed);
    }
}

// The calls, counted from 1, on which the record was refreshed: only a refresh asks for the
// ticks per beat.
size_t ticksQueries(const CVstHost &host)
{
    size_t count = 0;
    for (const HostCallbackRecord &record : host.callbacks())
        count += record.opcode == audioMasterVendorSpecific && record.index == 1 ? 1 : 0;
    return count;
}

// Call numbers start at 1 for each use of this helper, but the instance keeps its frame counter
// from one use to the next.
std::vector<int> refreshingCalls(InProcessPlugin &instance, int frames, int calls)
{
    std::vector<int> refreshed;
    StereoBuffers buffers(frames);
    for (int call = 1; call <= calls; ++call)
    {
        instance.host.clearCallbacks();
        instance.host.processReplacing(buffers.inputs, buffers.outputs, frames);
        if (ticksQueries(instance.host) > 0)
            refreshed.push_back(call);
    }
    return refreshed;
}

TEST(TimingFromHost, RefreshesOncePerSecondOfAudioCarryingTheRemainder)
{
    InProcessPlugin instance(hostWith(true, 120.0, 0));
    // 512 frames at 44100 Hz: counter 512 after the first call, 44544 on the 87th (444 carried),
    // 444 + 86 * 512 = 44476 on the 173rd.
    EXPECT_EQ(refreshingCalls(instance, 512, 180), (std::vector<int>{1, 87, 173}));
}

TEST(TimingFromHost, OneLongBlockRefreshesOnce)
{
    InProcessPlugin instance(hostWith(true, 120.0, 0));
    // 100000 frames are over two seconds, so each call is due a refresh. The list can't tell one
    // refresh in a call from two, hence the exact count of queries below.
    EXPECT_EQ(refreshingCalls(instance, 100000, 3), (std::vector<int>{1, 2, 3}));
    instance.host.clearCallbacks();
    StereoBuffers buffers(100000);
    instance.host.processReplacing(buffers.inputs, buffers.outputs, 100000);
    EXPECT_EQ(ticksQueries(instance.host), 1u);
}

TEST(TimingFromHost, TempoChangeReachesTheRecordAtTheNextRefresh)
{
    InProcessPlugin instance(hostWith(true, 120.0, 0));
    StereoBuffers buffers(44100);
    // The first block refreshes and so records 120. With the second the count is only 200 frames,
    // short of the 44100 that make a second; the third takes it to 44300.
    instance.host.processReplacing(buffers.inputs, buffers.outputs, 100);
    instance.host.settings().tempo = 150.0;
    instance.host.processReplacing(buffers.inputs, buffers.outputs, 100);
    EXPECT_EQ(instance.plugin->getMasterInfo().BeatsPerMin, 120) << "no refresh before a second of audio";
    instance.host.processReplacing(buffers.inputs, buffers.outputs, 44100);
    EXPECT_EQ(instance.plugin->getMasterInfo().BeatsPerMin, 150);
}

TEST(TimingFromHost, EveryRefreshInitialisesTheDspLibraryAtTheSampleRate)
{
    typedef int(__cdecl * CounterProc)();
    HostSettings settings = hostWith(true, 120.0, 0);
    settings.sampleRate = 48000.0f;
    InProcessPlugin instance(settings);
    // Only finds a module that is already loaded and adds no reference, so the instance must exist
    // first and stay alive while the two exports are called.
    HMODULE dsplib = GetModuleHandleA("dsplib.dll");
    ASSERT_NE(dsplib, nullptr) << "the instance loads the stand-in from the test Buzz folder as it is made";
    CounterProc initCalls = (CounterProc)(void *)GetProcAddress(dsplib, "DsplibStandinInitCalls");
    CounterProc lastRate = (CounterProc)(void *)GetProcAddress(dsplib, "DsplibStandinLastInitRate");
    ASSERT_TRUE(initCalls && lastRate);
    // Compared as a difference, since calls made before this point may already have counted. The
    // 100 calls carry 51200 frames, just over one second at 48000 Hz: room for the first refresh
    // and one more.
    int before = initCalls();
    refreshingCalls(instance, 512, 100);  // refreshes on calls 1 and 95
    EXPECT_EQ(initCalls(), before + 2);
    EXPECT_EQ(lastRate(), 48000);
}

// A call of 0 frames is nothing to do, the timing refresh included; the first block refreshes.
TEST(TimingFromHost, ZeroFrameCallsLeaveTheRefreshToTheFirstBlock)
{
    InProcessPlugin instance(hostWith(true, 125.0, 0));
    EXPECT_EQ(refreshingCalls(instance, 0, 3), (std::vector<int>{}));
    // Had an empty call used up the first refresh, the single-frame call after it would show none.
    EXPECT_EQ(refreshingCalls(instance, 1, 2), (std::vector<int>{1}));
    EXPECT_EQ(instance.plugin->getMasterInfo().SamplesPerTick, 5292);
}
// Machines of the later interface read a groove after the six fields: one step of 1.0, the
// tick lengths the six fields give.
class LaterTimingRecord : public ProbeFixture
{
};

TEST_F(LaterTimingRecord, MachinesSeeAnEvenGrooveFromInitOn)
{
    ASSERT_TRUE(load(Shape::Mono));
    for (int method : {probe::EvInit, probe::EvTick})
    {
        SCOPED_TRACE(method);
        const probe::Event *event = log.last(probeId(Shape::Mono), method);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->grooveSize, 1);
        EXPECT_EQ(event->posInGroove, 0);
        EXPECT_EQ(event->grooveStep, 1.0f);
    }
}
} // namespace
