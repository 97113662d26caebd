// MIDI events take effect at their frames: a block's work is split where its events fall, so a
// note starts where the host put it and a note shorter than a block is still heard.
#include "ProbeMachines.h"
#include "TimedEvents.h"
#include "TestPaths.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
using namespace probe;

constexpr int kNoteIndex = 2;  // the probe's track note, after Volume and Cutoff

// Where each Tick that carried a note fell in the block (the frames worked before it) with the
// note it saw, and the lengths of the work calls. The clock's own ticks show no note.
struct BlockRecord
{
    std::vector<std::pair<int, int>> ticks;
    std::vector<int> works;
};

BlockRecord recordOf(const std::vector<Event> &events)
{
    BlockRecord record;
    int frame = 0;
    for (const Event &event : events)
    {
        if (event.method == EvTick && event.tracks[0] != NOTE_NO)
            record.ticks.emplace_back(frame, event.tracks[0]);
        if (event.method == EvWork)
        {
            record.works.push_back(event.args[0]);
            frame += event.args[0];
        }
    }
    return record;
}

class EventTiming : public ProbeFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(load(Shape::Mono));
        instance.plugin->getInputMap()[kNoteIndex].nChannel = 0;
        // A block first: from then on the host is processing on this thread.
        StereoBuffers first(64);
        processReplacing(first, 64);
    }

    BlockRecord playBlock(const std::vector<TimedEvent> &events, int frames)
    {
        log.clear();
        sendEvents(instance.host, events);
        StereoBuffers buffers(frames);
        processReplacing(buffers, frames);
        return recordOf(log.events());
    }
};

} // namespace

TEST_F(EventTiming, ANoteTicksTheMachineAtItsFrameForEveryBlockSize)
{
    for (int frames : {32, 64, 100, 512, 4096, 8192})
    {
        SCOPED_TRACE(frames);
        int on = frames / 8, off = frames * 3 / 4;
        BlockRecord record = playBlock({{on, 0x90, 60, 100}, {off, 0x80, 60, 0}}, frames);
        std::vector<std::pair<int, int>> expected = {{on, noteByte(60)}, {off, NOTE_OFF}};
        EXPECT_EQ(record.ticks, expected);
        int worked = 0;
        for (int length : record.works)
        {
            EXPECT_LE(length, 256);
            EXPECT_GT(length, 0);
            worked += length;
        }
        EXPECT_EQ(worked, frames);
    }
}

TEST_F(EventTiming, OffsetsOutsideTheBlockOrOutOfOrderAreClampedInListOrder)
{
    struct ClampCase
    {
        const char *name;
        std::vector<TimedEvent> events;
        std::vector<std::pair<int, int>> ticks;
    };
    const ClampCase cases[] = {
        {"past the end", {{5000, 0x90, 60, 100}}, {{999, noteByte(60)}}},
        {"before the start", {{-20, 0x90, 62, 100}}, {{0, noteByte(62)}}},
        {"out of order", {{300, 0x90, 60, 100}, {100, 0x80, 60, 0}}, {{300, noteByte(60)}, {300, NOTE_OFF}}},
    };
    for (const ClampCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playBlock(c.events, 1000).ticks, c.ticks);
        // A key still held would come back at the next case's release.
        playBlock({{0, 0x80, 60, 0}, {0, 0x80, 62, 0}}, 64);
    }
}

// More events than the block table holds: those past it take effect at once, before the audio.
TEST_F(EventTiming, EventsPastTheTableApplyAtOnce)
{
    std::vector<TimedEvent> events;
    for (int i = 0; i < CBlockEvents::kCapacity; ++i)
        events.push_back({i, 0x90, 60, 100});
    events.push_back({900, 0x90, 72, 100});
    BlockRecord record = playBlock(events, 1024);
    ASSERT_FALSE(record.ticks.empty());
    EXPECT_EQ(record.ticks.front(), std::make_pair(0, noteByte(72))) << "the one past the table";
    EXPECT_EQ(static_cast<int>(record.ticks.size()), CBlockEvents::kCapacity + 1);
    EXPECT_EQ(record.ticks.back(), std::make_pair(CBlockEvents::kCapacity - 1, noteByte(60)));
}

namespace
{
// Another thread holds the machine, as the user interface does around a Save or the machine's
// own Lock, from construction until release().
class CMachineHeldElsewhere
{
public:
    explicit CMachineHeldElsewhere(AMorvane &plugin)
        : m_thread([this, &plugin] {
              plugin.lockMachine();
              m_bHeld = true;
              while (!m_bRelease)
                  SwitchToThread();
              plugin.unlockMachine();
              m_bHeld = false;
          })
    {
        while (!m_bHeld)
            SwitchToThread();
    }
    ~CMachineHeldElsewhere() { release(); }
    void release()
    {
        m_bRelease = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bRelease{false};
    std::thread m_thread;
};
} // namespace

// Blocks that go by without the machine keep their events for the first block that has it:
// each note there in its own Tick, in the order the host sent them, before the block's own.
TEST_F(EventTiming, EventsWaitInOrderWhileTheMachineIsHeldElsewhere)
{
    CMachineHeldElsewhere held(*instance.plugin);
    EXPECT_EQ(playBlock({{10, 0x90, 60, 100}, {200, 0x80, 60, 0}}, 512).works, std::vector<int>());
    EXPECT_EQ(playBlock({{0, 0x90, 62, 100}, {300, 0x80, 62, 0}}, 512).works, std::vector<int>());
    held.release();
    BlockRecord record = playBlock({{100, 0x90, 64, 100}}, 512);
    std::vector<std::pair<int, int>> expected = {
        {0, noteByte(60)}, {0, NOTE_OFF}, {0, noteByte(62)}, {0, NOTE_OFF}, {100, noteByte(64)}};
    EXPECT_EQ(record.ticks, expected);
}

namespace
{
// The demo synth over `total` frames in host blocks of `block`, the events at absolute frames.
std::vector<float> renderSynth(int block, int total, const std::vector<TimedEvent> &events)
{
    InProcessPlugin instance;
    std::string path = binaryPath("DemoSynth.dll");
    if (!instance.plugin->loadMachine(path.c_str(), "DemoSynth.dll", true))
        return {};
    // A block first, as the host's transport starts: the host then processes on this thread.
    StereoBuffers first(64);
    instance.host.processReplacing(first.inputs, first.outputs, 64);
    std::vector<float> left;
    StereoBuffers buffers(block);
    for (int start = 0; start < total; start += block)
    {
        std::vector<TimedEvent> inBlock;
        for (const TimedEvent &event : events)
            if (event.deltaFrames >= start && event.deltaFrames < start + block)
                inBlock.push_back({event.deltaFrames - start, event.status, event.data1, event.data2});
        if (!inBlock.empty())
            sendEvents(instance.host, inBlock);
        instance.host.processReplacing(buffers.inputs, buffers.outputs, block);
        left.insert(left.end(), buffers.output[0].begin(), buffers.output[0].end());
    }
    return left;
}
} // namespace

TEST(EventTimingThroughASynth, ANoteShorterThanABlockSoundsAndStartsAtItsFrame)
{
    if (!deliverable::kIsInstrument)
        GTEST_SKIP() << "the synth is the instrument's demo machine";
    constexpr int kTotal = 8192;
    const std::vector<TimedEvent> note = {{100, 0x90, 69, 100}, {3000, 0x80, 69, 0}};
    std::vector<float> reference = renderSynth(1, kTotal, note);
    ASSERT_EQ(static_cast<int>(reference.size()), kTotal);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(reference[i], 0.0f) << "nothing before the note, frame " << i;
    float level = 0.0f;
    for (int i = 100; i < 3000; ++i)
        level = std::fabs(reference[i]) > level ? std::fabs(reference[i]) : level;
    EXPECT_GT(level, 0.1f) << "the note sounds";
    for (int block : {32, 64, 512, 4096, 8192})
    {
        SCOPED_TRACE(block);
        std::vector<float> rendered = renderSynth(block, kTotal, note);
        ASSERT_EQ(rendered.size(), reference.size());
        for (int i = 0; i < kTotal; ++i)
            ASSERT_EQ(rendered[i], reference[i]) << "frame " << i;
    }
}
