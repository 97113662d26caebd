// The render loop: which block each event reaches and with what deltaFrames, that events go
// out before their block's process call, and the buffers and calls the plug-in gets.
#include "RecordingPlugin.h"
#include "Render.h"

#include <gtest/gtest.h>

namespace
{
// Holds the host and the sink that a render works on. A test calls load() first, then run(), and
// reads the outcome from the returned report, the sink and the plug-in's log.
class Scheduler : public ::testing::Test
{
protected:
    void load(const RecordingPluginShape &shape = RecordingPluginShape())
    {
        // Must come before create(): the shape is taken up by the next entry call, which create()
        // makes, and that same call clears the log of the previous test.
        setRecordingPluginShape(shape);
        ASSERT_TRUE(host.create(recordingPluginEntry)) << host.lastError();
    }

    // The default input is a temporary that lives until the call to run() has ended, which is long
    // enough because render() is finished by then.
    RenderReport run(const std::vector<HostEvent> &events, int64_t frames,
                     ProcessCall call = ProcessCall::Auto, const CInputSignal &input = CSilence())
    {
        RenderRequest request;
        request.frames = frames;
        request.call = call;
        return render(host, events, request, input, sink);
    }

    CVstHost host;
    CMemorySink sink;
};

// The result is an index into the whole list, one past the last event that is due, and not a count
// of new events. From index 2 with the end at frame 513 the two events at 512 are due, and the
// answer is 4.
TEST(EventsDueBefore, CountsFromTheFirstUnsentEvent)
{
    std::vector<HostEvent> events = {noteOn(0, 0, 1, 1), noteOn(511, 0, 1, 1), noteOn(512, 0, 1, 1),
                                     noteOn(512, 0, 1, 1), noteOn(4000, 0, 1, 1)};
    EXPECT_EQ(eventsDueBefore(events, 0, 0), 0u);
    // The end frame is exclusive: 511 belongs to a block that ends at 512, the events at 512 to
    // the next one. The pair 4000 and 4001 below checks the same edge at the last event.
    EXPECT_EQ(eventsDueBefore(events, 0, 512), 2u);
    EXPECT_EQ(eventsDueBefore(events, 2, 513), 4u);
    EXPECT_EQ(eventsDueBefore(events, 4, 4000), 4u);
    EXPECT_EQ(eventsDueBefore(events, 4, 4001), 5u);
    // With everything sent the index stays at the size of the list, and an end beyond 32 bits must
    // not wrap round.
    EXPECT_EQ(eventsDueBefore(events, 5, 1ll << 40), 5u);
}

// Where each event of a render lands: the index of the process call that follows its
// effProcessEvents call, and its deltaFrames there.
struct Landing
{
    int block;
    VstInt32 delta;
};

// A render and where its events should land. The landings are in sending order and leave out
// events at or past the last frame, which afterEnd counts instead.
struct SplitCase
{
    const char *name;
    VstInt32 blockSize;
    int64_t frames;
    std::vector<int64_t> eventFrames;
    std::vector<Landing> landings;
    size_t afterEnd;
};

class BlockSplit : public Scheduler, public ::testing::WithParamInterface<SplitCase>
{
};

// Rebuilds the block numbers from the order of the log. The counter goes up at each process call,
// so events logged before the first one get block 0 and those between the first and second get
// block 1. This holds only as long as events are sent ahead of their own block's process call.
std::vector<Landing> landingsOf(const std::vector<RecordedCall> &calls)
{
    std::vector<Landing> landings;
    int block = 0;
    for (const RecordedCall &call : calls)
    {
        if (call.kind == CallKind::Replacing || call.kind == CallKind::Accumulating)
            ++block;
        if (call.kind == CallKind::Events)
            for (const RecordedEvent &event : call.events)
                landings.push_back({block, event.deltaFrames});
    }
    return landings;
}

TEST_P(BlockSplit, EventsReachTheirBlockWithTheirOffset)
{
    const SplitCase &test = GetParam();
    // Set before load(), so that the plug-in is created with the block size of the case already in
    // the settings.
    host.settings().blockSize = test.blockSize;
    load();
    std::vector<HostEvent> events;
    for (int64_t frame : test.eventFrames)
        events.push_back(noteOn(frame, 0, 60, 100));
    RenderReport report = run(events, test.frames);
    ASSERT_TRUE(report.ok) << report.error;

    std::vector<Landing> landings = landingsOf(recordedCalls());
    // Fatal, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(landings.size(), test.landings.size());
    for (size_t i = 0; i < landings.size(); ++i)
    {
        EXPECT_EQ(landings[i].block, test.landings[i].block) << "event " << i;
        EXPECT_EQ(landings[i].delta, test.landings[i].delta) << "event " << i;
    }
    // The report and the host count sent events separately, so both are held against the plug-in's
    // own log.
    EXPECT_EQ(report.eventsSent, test.landings.size());
    EXPECT_EQ(report.eventsAfterEnd, test.afterEnd);
    EXPECT_EQ(host.countSentEvents(), test.landings.size());
    EXPECT_EQ(report.frames, test.frames);
    // The sink gets exactly the frames asked for, even when the last block is shorter than the
    // block size.
    EXPECT_EQ((int64_t)sink.left.size(), test.frames);
}

// The offset is the event's frame less its block's start: 1000 - 512 = 488 in block 1. With 200
// frames in blocks of 64 the last block starts at 192 and has 8 frames, so frame 199 lands in
// block 3 at 7. In blocks of 441 the tenth starts at 3969, which puts frame 4409 at 440. A render
// of no frames makes no block, so even an event at frame 0 counts as after the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockSplit,
    ::testing::Values(SplitCase{"SecondBlock", 512, 2048, {1000}, {{1, 488}}, 0},
                      SplitCase{"BlockEdges", 512, 2048, {0, 511, 512, 1023, 1024},
                                {{0, 0}, {0, 511}, {1, 0}, {1, 511}, {2, 0}}, 0},
                      SplitCase{"ShortLastBlock", 64, 200, {130, 199}, {{2, 2}, {3, 7}}, 0},
                      SplitCase{"OneFrameBlocks", 1, 4, {0, 1, 3, 3}, {{0, 0}, {1, 0}, {3, 0}, {3, 0}}, 0},
                      SplitCase{"PastTheEndIsNotSent", 512, 1024, {100, 1024, 5000}, {{0, 100}}, 2},
                      SplitCase{"OddBlockSize", 441, 4410, {440, 441, 4409}, {{0, 440}, {1, 0}, {9, 440}}, 0},
                      SplitCase{"NothingToRender", 512, 0, {0}, {}, 1}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST_F(Scheduler, EventsGoOutBeforeTheProcessCallOfTheirBlock)
{
    load();
    // In blocks of 512, frame 600 falls in block 1 and frame 1500 in block 2, which starts at
    // 1024.
    std::vector<HostEvent> events = {noteOn(600, 0, 60, 100), noteOff(1500, 0, 60)};
    ASSERT_TRUE(run(events, 2048).ok);
    std::vector<CallKind> order;
    for (const RecordedCall &call : recordedCalls())
        if (call.kind != CallKind::Dispatch)
            order.push_back(call.kind);
    // Four blocks give four process calls. Blocks 0 and 3 have no events, and for them the host
    // makes no effProcessEvents call at all rather than one with an empty list.
    EXPECT_EQ(order, (std::vector<CallKind>{CallKind::Replacing, CallKind::Events, CallKind::Replacing,
                                            CallKind::Events, CallKind::Replacing, CallKind::Replacing}));
}

TEST_F(Scheduler, ManyEventsInOneBlockGoInOneCallInOrder)
{
    load();
    std::vector<HostEvent> events;
    // The frames run from 512 to 1011, all inside block 1, with two events on each frame.
    // Neighbours differ in channel and controller number, so two events swapped on the same frame
    // would be noticed.
    for (int i = 0; i < 1000; ++i)
        events.push_back(controller(512 + i / 2, i % 16, i % 128, (i * 7) % 128));
    ASSERT_TRUE(run(events, 2048).ok);
    std::vector<RecordedCall> calls = recordedCallsOf(CallKind::Events);
    // One call for all thousand: the host may neither split a long list nor drop its tail.
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].events.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
    {
        const RecordedEvent &event = calls[0].events[i];
        ASSERT_EQ(event.deltaFrames, i / 2);
        ASSERT_EQ(event.bytes, (std::vector<uint8_t>{(uint8_t)(0xB0 | (i % 16)), (uint8_t)(i % 128),
                                                     (uint8_t)((i * 7) % 128), 0}))
            << "event " << i;
        ASSERT_EQ(event.type, kVstMidiType);
        // 32 is the size of a VstMidiEvent, which the host has to fill in for each event in the
        // block.
        ASSERT_EQ(event.byteSize, 32);
    }
}

TEST_F(Scheduler, SysexReachesThePluginWithItsDump)
{
    load();
    // The dump has zero bytes in its middle, so it arrives whole only if its length is passed
    // along and not found by looking for a terminator.
    std::vector<uint8_t> dump = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    ASSERT_TRUE(run({noteOn(10, 0, 60, 1), sysexMessage(20, dump)}, 512).ok);
    std::vector<RecordedCall> calls = recordedCallsOf(CallKind::Events);
    ASSERT_EQ(calls.size(), 1u);
    // The note and the dump go in the same call, in order of frame, although they are events of
    // different types and sizes.
    ASSERT_EQ(calls[0].events.size(), 2u);
    EXPECT_EQ(calls[0].events[1].type, kVstSysExType);
    EXPECT_EQ(calls[0].events[1].deltaFrames, 20);
    EXPECT_EQ(calls[0].events[1].bytes, dump);
}

// Compares the host's record of what it sent with the plug-in's own reading of the raw block, so
// that tests may rely on the record alone.
TEST_F(Scheduler, TheRecordOfSentEventsMatchesWhatThePluginRead)
{
    load();
    ASSERT_TRUE(run({noteOn(100, 1, 60, 90), noteOff(700, 1, 60, 5)}, 1024).ok);
    const std::vector<SentEventBlock> &sent = host.sentEvents();
    std::vector<RecordedCall> received = recordedCallsOf(CallKind::Events);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(sent[0].blockStart, 0);
    // Frame 700 belongs to the block that starts at 512, so its offset there is 188. The record
    // keeps the block's start because the offset alone does not give the event's place in the
    // render.
    EXPECT_EQ(sent[1].blockStart, 512);
    EXPECT_EQ(sent[1].answer, 1) << "the plug-in's answer is kept";
    for (size_t i = 0; i < sent.size(); ++i)
    {
        ASSERT_EQ(sent[i].events.size(), 1u);
        EXPECT_EQ(sent[i].events[0].deltaFrames, received[i].events[0].deltaFrames);
        // The plug-in records all four bytes of midiData while the host's record keeps the three
        // of the message, so only the first three are compared.
        EXPECT_EQ(sent[i].events[0].bytes,
                  std::vector<uint8_t>(received[i].events[0].bytes.begin(), received[i].events[0].bytes.begin() + 3));
    }
    // The release velocity travels in a field of its own besides the message bytes, so it is
    // checked separately.
    EXPECT_EQ(received[1].events[0].noteOffVelocity, 5);
}

// The last field serves twice: it is what the report should say, and it chooses the formula for
// the expected samples.
struct CallCase
{
    const char *name;
    VstInt32 flags;
    ProcessCall call;
    CallKind expected;
    bool replacing;
};

class ProcessCallChoice : public Scheduler, public ::testing::WithParamInterface<CallCase>
{
};

// The tone goes in; replacing doubles it, accumulating adds it and one onto cleared outputs.
TEST_P(ProcessCallChoice, PicksTheCallAndFillsTheBuffers)
{
    RecordingPluginShape shape;
    shape.flags = GetParam().flags;
    load(shape);
    CTestTone tone(1000.0, 44100.0);
    RenderReport report = run({}, 1500, GetParam().call, tone);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.replacing, GetParam().replacing);
    // 1500 frames in blocks of 512 make three calls, of 512, 512 and 476 frames.
    EXPECT_EQ(recordedCallsOf(GetParam().expected).size(), 3u);
    // Fatal, so that the loop below never reads past the end of the sink.
    ASSERT_EQ(sink.left.size(), 1500u);
    for (int i = 0; i < 1500; ++i)
    {
        float in = tone.sampleAt(i);
        float expected = GetParam().replacing ? 2.0f * in : in + 1.0f;
        // Exact equality is meant. If the outputs were not cleared before an accumulating call,
        // the samples of an earlier block would be added in and the second block would already
        // differ.
        ASSERT_EQ(sink.left[i], expected) << "frame " << i;
        ASSERT_EQ(sink.right[i], expected) << "frame " << i;
    }
}

// Auto goes by the plug-in's flag. An explicit choice overrides it both ways: accumulating for a
// plug-in that can replace, and replacing for one whose flags are 0.
INSTANTIATE_TEST_SUITE_P(
    Calls, ProcessCallChoice,
    ::testing::Values(
        CallCase{"AutoWithReplacing", effFlagsCanReplacing, ProcessCall::Auto, CallKind::Replacing, true},
        CallCase{"AutoWithoutReplacing", effFlagsIsSynth, ProcessCall::Auto, CallKind::Accumulating, false},
        CallCase{"Accumulating", effFlagsCanReplacing, ProcessCall::Accumulating, CallKind::Accumulating, false},
        CallCase{"ForcedReplacing", 0, ProcessCall::Replacing, CallKind::Replacing, true}),
    [](const ::testing::TestParamInfo<CallCase> &info) { return std::string(info.param.name); });

TEST_F(Scheduler, TheTimeInformationFollowsTheBlocks)
{
    load();
    // Changed after load(), unlike in the other tests: the render goes by the setting as it stands
    // when it starts.
    host.settings().blockSize = 300;
    ASSERT_TRUE(run({}, 1000).ok);
    std::vector<RecordedCall> calls = recordedCallsOf(CallKind::Replacing);
    // 1000 frames make three blocks of 300 and one of 100, at positions 0, 300, 600 and 900.
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].samplePos, 300.0 * i);
        EXPECT_TRUE(calls[i].playing);
        EXPECT_EQ(calls[i].frames, i < 3 ? 300 : 100);
    }
}

TEST_F(Scheduler, ThePluginIsResumedBeforeAndSuspendedAfter)
{
    host.settings().sampleRate = 48000.0f;
    host.settings().blockSize = 256;
    load();
    ASSERT_TRUE(run({}, 512).ok);
    const std::vector<RecordedCall> &calls = recordedCalls();
    // Finds the first dispatcher call with this opcode and value, or gives -1. Since it is the
    // first, a suspend sent before the render would be found for "off" and fail the last check.
    auto indexOf = [&](VstInt32 opcode, VstIntPtr value) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == CallKind::Dispatch && calls[i].opcode == opcode && calls[i].value == value)
                return (int)i;
        return -1;
    };
    // The sample rate travels in the opt argument, so its call is looked up with a value of 0 and
    // the rate is checked further down; the block size is the value itself.
    int rate = indexOf(effSetSampleRate, 0), block = indexOf(effSetBlockSize, 256);
    int on = indexOf(effMainsChanged, 1), off = indexOf(effMainsChanged, 0);
    // Left at -1 if no process call was made, and then the order checks at the end fail instead of
    // passing by accident.
    int firstProcess = -1, lastProcess = -1;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].kind != CallKind::Replacing)
            continue;
        if (firstProcess < 0)
            firstProcess = (int)i;
        lastProcess = (int)i;
    }
    // Fatal, because the index is used on the log in the next line.
    ASSERT_GE(rate, 0);
    EXPECT_EQ(calls[rate].opt, 48000.0f);
    ASSERT_GE(block, 0);
    ASSERT_GE(on, 0);
    // Rate and block size have to be told while the plug-in is still suspended, so both calls come
    // before the one that switches it on.
    EXPECT_LT(rate, on);
    EXPECT_LT(block, on);
    EXPECT_LT(on, firstProcess);
    EXPECT_GT(off, lastProcess);
}

TEST_F(Scheduler, EveryDeclaredOutputHasItsOwnBuffer)
{
    // More channels than the two the sink keeps. The plug-in writes to each output it declares, so
    // each needs a buffer behind it; two that shared one would lower the count of distinct
    // pointers.
    RecordingPluginShape shape;
    shape.numInputs = 6;
    shape.numOutputs = 8;
    load(shape);
    ASSERT_TRUE(run({}, 100).ok);
    std::vector<RecordedCall> calls = recordedCallsOf(CallKind::Replacing);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].distinctOutputs, 8);
}

TEST_F(Scheduler, RefusesABlockSizeItCannotRender)
{
    load();
    // Nothing, a negative size, and one frame more than the largest block allowed.
    for (VstInt32 size : {0, -5, kMaxBlockFrames + 1})
    {
        host.settings().blockSize = size;
        RenderReport report = run({noteOn(0, 0, 1, 1)}, 100);
        EXPECT_FALSE(report.ok) << size;
        EXPECT_FALSE(report.error.empty());
    }
    // Checked after all three sizes: the refusal comes before anything is sent, even the event
    // that is due at frame 0.
    EXPECT_TRUE(recordedCallsOf(CallKind::Replacing).empty());
    EXPECT_TRUE(recordedCallsOf(CallKind::Events).empty());
}

// No create() was called here, so there is no plug-in to send to. The render has to report that
// and leave the sink empty.
TEST(SchedulerWithoutPlugin, RefusesToRender)
{
    CVstHost host;
    CMemorySink sink;
    RenderRequest request;
    request.frames = 10;
    RenderReport report = render(host, {}, request, CSilence(), sink);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(sink.left.empty());
}
} // namespace
