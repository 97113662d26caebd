// A host takes a chunk while it plays, as hosts do for undo steps and autosave, of a machine
// whose Save takes 400 ms. Meanwhile the audio thread cannot have the machine: the blocks go by
// without it, and their notes wait for the first block that has it, in their order.
#include "MachineThroughEditor.h"

#include "HostEvent.h"

#include <atomic>
#include <thread>

namespace
{
const std::string kMachine = "SlowSave.dll";
constexpr int kFrames = 256;
constexpr uint8_t kBuzzNoteOff = 255;
// The plug-in holds this many events back; the rest of a block past them is counted.
constexpr int kHeldEvents = 512;

typedef int32_t(__cdecl *NotesProc)(uint8_t *notes, int32_t capacity);
typedef int32_t(__cdecl *InsideProc)();
typedef void(__cdecl *ResetProc)();

// A MIDI key and the note Buzz gives a machine for it (octave × 16 + semitone + 1).
struct KeyNote
{
    int key;
    uint8_t buzzNote;
};

const KeyNote kKeys[] = {{60, 0x51}, {62, 0x53}, {64, 0x55}, {65, 0x56}, {67, 0x58}};

// The fixture's record, read through its exports in the machine the plug-in loaded.
class CSlowSaveRecord
{
public:
    // Once the plug-in has loaded the machine.
    bool bind()
    {
        HMODULE module = GetModuleHandleA(kMachine.c_str());
        m_notes = module ? reinterpret_cast<NotesProc>(reinterpret_cast<void *>(GetProcAddress(module, "SlowSaveNotes")))
                         : nullptr;
        m_inside = module ? reinterpret_cast<InsideProc>(reinterpret_cast<void *>(GetProcAddress(module, "SlowSaveInside")))
                          : nullptr;
        m_reset = module ? reinterpret_cast<ResetProc>(reinterpret_cast<void *>(GetProcAddress(module, "SlowSaveReset")))
                         : nullptr;
        return m_notes && m_inside && m_reset;
    }
    std::vector<uint8_t> notes() const
    {
        std::vector<uint8_t> notes(2048);
        notes.resize((size_t)m_notes(notes.data(), (int32_t)notes.size()));
        return notes;
    }
    bool insideSave() const { return m_inside() != 0; }
    void reset() const { m_reset(); }

private:
    NotesProc m_notes = nullptr;
    InsideProc m_inside = nullptr;
    ResetProc m_reset = nullptr;
};

// The host's thread that takes the chunk; it returns once the machine is inside its Save.
class CChunkTaker
{
public:
    CChunkTaker(EditedPlugin &plugin, const CSlowSaveRecord &record)
        : m_thread([&plugin, this] { m_nBytes = plugin.saveChunk().size(); })
    {
        DWORD start = GetTickCount();
        while (!record.insideSave() && GetTickCount() - start < 5000)
            SwitchToThread();
    }
    ~CChunkTaker() { finish(); }
    size_t finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_nBytes;
    }

private:
    std::atomic<size_t> m_nBytes{0};
    std::thread m_thread;
};

class EventsWhileBusy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_buzz.add(kInstrument, "SlowSaveGen.dll", kMachine));
        std::vector<std::string> messages;
        std::string error;
        ASSERT_TRUE(m_plugin.openWith(kMachine, messages, error)) << error;
        ASSERT_TRUE(m_record.bind());
        // The host has played before: the thread that processes is known.
        playBlock({});
        m_record.reset();
    }
    void TearDown() override { m_plugin.window.close(); }

    // One block on this thread, the events first; the boxes the editor showed meanwhile.
    std::vector<std::string> playBlock(const std::vector<HostEvent> &events)
    {
        int64_t start = m_nBlocks++ * kFrames;
        std::vector<HostEvent> timed = events;
        for (HostEvent &event : timed)
            event.frame += start;
        m_plugin.host.sendEvents(timed, start);
        return m_plugin.play(m_buffers, kFrames);
    }

    TestBuzz m_buzz;
    EditedPlugin m_plugin{kInstrument};
    CSlowSaveRecord m_record;
    StereoBuffers m_buffers{kFrames};
    int64_t m_nBlocks = 0;
};

// The note's on and off within one block.
std::vector<HostEvent> shortNote(int key)
{
    return {noteOn(10, 0, key, 100), noteOff(120, 0, key)};
}

std::vector<uint8_t> playedAndEnded(size_t count)
{
    std::vector<uint8_t> notes;
    for (size_t i = 0; i < count; ++i)
    {
        notes.push_back(kKeys[i].buzzNote);
        notes.push_back(kBuzzNoteOff);
    }
    return notes;
}
} // namespace

TEST_F(EventsWhileBusy, ANoteWithinOneBlockIsPlayedAndEndedOnceTheSaveIsDone)
{
    CChunkTaker chunk(m_plugin, m_record);
    ASSERT_TRUE(m_record.insideSave());
    playBlock(shortNote(kKeys[0].key));
    ASSERT_TRUE(m_record.insideSave()) << "the block went by while the machine saved";
    EXPECT_EQ(m_record.notes(), std::vector<uint8_t>());
    EXPECT_GT(chunk.finish(), 0u);
    playBlock({});
    EXPECT_EQ(m_record.notes(), playedAndEnded(1));
}

TEST_F(EventsWhileBusy, NotesOfSeveralMissedBlocksKeepTheirOrder)
{
    const size_t notes = sizeof(kKeys) / sizeof(kKeys[0]);
    CChunkTaker chunk(m_plugin, m_record);
    for (const KeyNote &key : kKeys)
        EXPECT_EQ(playBlock(shortNote(key.key)), std::vector<std::string>());
    ASSERT_TRUE(m_record.insideSave()) << "the blocks went by while the machine saved";
    EXPECT_GT(chunk.finish(), 0u);
    playBlock({});
    EXPECT_EQ(m_record.notes(), playedAndEnded(notes));
    // The blocks after it play as ever.
    m_record.reset();
    playBlock(shortNote(kKeys[0].key));
    EXPECT_EQ(m_record.notes(), playedAndEnded(1));
}

// Past what the plug-in holds back, events are counted and the user hears of them once.
TEST_F(EventsWhileBusy, EventsPastTheHoldAreReportedOnce)
{
    std::vector<HostEvent> flood;
    for (int i = 0; i < kHeldEvents / 2 + 10; ++i)
    {
        flood.push_back(noteOn(i % kFrames, 0, kKeys[0].key, 100));
        flood.push_back(noteOff(i % kFrames, 0, kKeys[0].key));
    }
    std::vector<std::string> messages;
    {
        CChunkTaker chunk(m_plugin, m_record);
        messages = playBlock(flood);
        ASSERT_TRUE(m_record.insideSave()) << "the block went by while the machine saved";
        EXPECT_GT(chunk.finish(), 0u);
    }
    for (int block = 0; block < 3; ++block)
    {
        std::vector<std::string> shown = playBlock({});
        messages.insert(messages.end(), shown.begin(), shown.end());
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("20 MIDI events for the machine SlowSave.dll were dropped"), std::string::npos)
        << messages[0];
    // The held ones played, each note ended before the next began; those past them did not.
    std::vector<uint8_t> held;
    for (int i = 0; i < kHeldEvents / 2; ++i)
        held.insert(held.end(), {kKeys[0].buzzNote, kBuzzNoteOff});
    EXPECT_EQ(m_record.notes(), held);
    {
        CChunkTaker chunk(m_plugin, m_record);
        playBlock(flood);
        EXPECT_GT(chunk.finish(), 0u);
    }
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(playBlock({}), std::vector<std::string>());
}
