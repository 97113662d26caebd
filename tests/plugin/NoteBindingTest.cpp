// The MIDI binding of a machine's Note as its user makes it, in the Mapping dialog of the built
// plug-in's editor, kept by the project: reopened in a new instance, the Note plays from the
// channel it was saved with (or from none), and is saved so again.
#include "MachineThroughEditor.h"

#include "HostEvent.h"
#include "ProbeLog.h"
#include "resource.h"

#include <cstring>

namespace
{
// The probe: Volume and Cutoff globals, then Note and Trigger on each track.
constexpr int kNote = 2;
constexpr int kKey = 60;
constexpr int kEntryBytes = 12;
const std::string kMachine = "Probe.dll";

int32_t wordAt(const std::vector<uint8_t> &chunk, size_t offset)
{
    int32_t value = 0;
    if (offset + sizeof(value) <= chunk.size())
        std::memcpy(&value, &chunk[offset], sizeof(value));
    return value;
}

// The channel the chunk's mapping area holds for the Note: behind the header, the name and the
// value areas.
int32_t savedNoteChannel(const std::vector<uint8_t> &chunk)
{
    size_t mapping = 24;
    for (size_t word = 1; word <= 4; ++word)
        mapping += (size_t)wordAt(chunk, 4 * word);
    return wordAt(chunk, mapping + kNote * kEntryBytes);
}

struct BindingCase
{
    const char *title;
    const char *typedChannel;  // as the user types it, 1 to 16; null: Unmap pressed
    int32_t channel;           // as the table holds it
};

const BindingCase kBindings[] = {
    {"ChannelSix", "6", 5},
    {"Unmapped", nullptr, -1},
};

class NoteBinding : public ::testing::TestWithParam<std::tuple<DeliverableCase, BindingCase>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_buzz.add(deliverable(), deliverable().isInstrument ? "ProbeGenMono.dll" : "ProbeEffMono.dll",
                               kMachine));
    }
    const DeliverableCase &deliverable() const { return std::get<0>(GetParam()); }
    const BindingCase &binding() const { return std::get<1>(GetParam()); }
    int probeId() const { return deliverable().isInstrument ? 1 : 11; }

    bool bindInTheDialog(EditedPlugin &plugin)
    {
        const char *typed = binding().typedChannel;
        DialogScript driver("Mapping", [typed](HWND dialog) {
            if (typed)
                setItemText(dialog, IDC_CHANNEL, typed);
            sendClick(dialog, typed ? IDOK : IDC_UNMAP);
        });
        std::string error;
        bool opened = plugin.window.rightClickMapField(kNote, error);
        bool finished = driver.finish();
        EXPECT_TRUE(opened) << error;
        EXPECT_EQ(driver.problem(), "");
        return opened && finished;
    }

    // The ticks of one block that carried the key's note, after a note-on on the channel.
    int ticksWithTheNote(EditedPlugin &plugin, int channel)
    {
        const int noteValue = (kKey / 12) * 16 + kKey % 12 + 1;
        m_log.clear();
        plugin.host.sendEvents({noteOn(0, channel, kKey, 100)});
        StereoBuffers buffers(64);
        plugin.play(buffers, 64);
        int ticks = 0;
        for (const probe::Event &event : m_log.events())
            ticks += event.machine == probeId() && event.method == probe::EvTick && event.tracks[0] == noteValue;
        plugin.host.sendEvents({noteOff(0, channel, kKey)});
        plugin.play(buffers, 64);
        return ticks;
    }

    TestBuzz m_buzz;
    ProbeLog m_log;
};

TEST_P(NoteBinding, TheReopenedProjectPlaysTheNoteFromTheChannelItWasSavedWith)
{
    std::vector<std::vector<uint8_t>> chunks;
    {
        EditedPlugin plugin(deliverable());
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
        ASSERT_TRUE(bindInTheDialog(plugin));
        chunks.push_back(plugin.saveChunk());
        plugin.window.close();
    }
    ASSERT_EQ(savedNoteChannel(chunks[0]), binding().channel);

    EditedPlugin reopened(deliverable());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(reopened.restore(chunks[0], messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    for (int channel : {0, 5, 15})
        EXPECT_EQ(ticksWithTheNote(reopened, channel), channel == binding().channel ? 1 : 0) << "channel " << channel;
    chunks.push_back(reopened.saveChunk());
    EXPECT_EQ(savedNoteChannel(chunks[1]), binding().channel) << "saved again as it was";
    reopened.window.close();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, NoteBinding,
                         ::testing::Combine(::testing::Values(kInstrument, kEffect), ::testing::ValuesIn(kBindings)),
                         [](const ::testing::TestParamInfo<std::tuple<DeliverableCase, BindingCase>> &info) {
                             return std::string(std::get<0>(info.param).isInstrument ? "Instrument" : "Effect") +
                                    std::get<1>(info.param).title;
                         });
} // namespace
