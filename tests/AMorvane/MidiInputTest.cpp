// MIDI from the host: notes play note parameters, mapped note-ons set other parameters.
#include "NoteNames.h"
#include "ProbeMachines.h"

#include <array>
#include <cstring>

namespace
{
using namespace probe;

// The "Midi" machine: 0 Level (0..127), 1 Small (0..15), 2 Wide (word), 3 Mute (switch),
// 4 Note (track note), 5 Accent (track byte 0..127).
constexpr int kLevel = 0, kSmall = 1, kNote = 4, kAccent = 5;

// Sends short MIDI messages to the plug-in the way a VST host does and checks which parameter
// changed, to what value, and how often the machine ticked. Tests edit the plug-in's input map
// directly through map(): channel -1 means unbound, and note -1 on the note parameter makes it
// play whatever key arrives. The instrument gets that binding when it loads; the effect does not,
// so tests that play notes call bindNoteForEffect() first. send() clears the log before
// delivering, so ticks() speaks of the latest send only.
class MidiInput : public ProbeFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(loadFile(paramDllName("Midi"))); }

    void send(std::initializer_list<std::array<uint8_t, 3>> messages, int deltaFrames = 0)
    {
        std::vector<VstMidiEvent> midi;
        for (const auto &bytes : messages)
        {
            VstMidiEvent event = {};
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            event.deltaFrames = deltaFrames;
            std::memcpy(event.midiData, bytes.data(), 3);
            midi.push_back(event);
        }
        // VstEvents ends in an array of event pointers that is declared with a small fixed size.
        // Room for one pointer per message is added behind the struct, so the array can run past
        // its declared end for any number of messages.
        std::vector<uint8_t> block(sizeof(VstEvents) + midi.size() * sizeof(VstEvent *));
        VstEvents *events = reinterpret_cast<VstEvents *>(block.data());
        events->numEvents = (VstInt32)midi.size();
        // The addresses are taken only after the vector is complete, since push_back may move its
        // elements and leave earlier pointers dangling.
        for (size_t i = 0; i < midi.size(); ++i)
            events->events[i] = reinterpret_cast<VstEvent *>(&midi[i]);
        log.clear();
        // As a host does: the block's events, then its audio.
        instance.host.dispatch(effProcessEvents, 0, 0, events);
        StereoBuffers buffers(16);
        instance.host.processReplacing(buffers.inputs, buffers.outputs, 16);
    }
    void map(int index, int channel, int note, bool scale)
    {
        // The entry is changed in place in the plug-in's own table, so it holds for the next event
        // without a further call.
        InputMapEntry &entry = instance.plugin->getInputMap()[index];
        entry.nChannel = channel;
        entry.nNote = note;
        entry.bScale = scale ? 1 : 0;
    }
    int value(int index) { return instance.plugin->readParameterValue(index); }
    int ticks() { return log.count(paramId("Midi"), EvTick); }
    void bindNoteForEffect()
    {
        if (!kInstrument)
            map(kNote, 0, -1, true);
    }
};

TEST_F(MidiInput, InstrumentBindsItsNoteParameterToTheFirstChannelOnLoad)
{
    const InputMapEntry *map = instance.plugin->getInputMap();
    EXPECT_EQ(map[kNote].nNote, -1);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(map[i].nChannel, i == kNote && kInstrument ? 0 : -1) << i;
}

// Only note-on and note-off play: a controller, bend or pressure on the note's channel would
// retrigger the held note. A note-on of velocity 0 is a release; a key released already ends
// nothing.
TEST_F(MidiInput, NotesPlayTheNoteParameterAndTick)
{
    // The cases run in order and share the key state: the second release of key 60 is ignored only
    // because the one before it already ended the note.
    bindNoteForEffect();
    struct
    {
        // A note code holds the octave in its high four bits and the semitone, counted from 1, in
        // its low four. Key 60 is octave 5, semitone 1, so 0x51; key 119 gives 0x9C, and key 127,
        // above the highest note, is held at that same code.
        std::array<uint8_t, 3> message;
        int written;
        int ticks;
    } cases[] = {
        {{0x90, 60, 100}, 0x51, 1}, {{0x80, 60, 0}, 255, 1},   {{0x80, 60, 0}, 0x33, 0},
        {{0x90, 62, 100}, 0x53, 1}, {{0x90, 62, 0}, 255, 1},   {{0x90, 62, 0}, 0x33, 0},
        {{0x90, 0, 1}, 0x01, 1},    {{0x90, 119, 9}, 0x9C, 1}, {{0x90, 127, 9}, 0x9C, 1},
        {{0xB0, 7, 100}, 0x33, 0},  {{0x91, 60, 100}, 0x33, 0}, {{0xE0, 0, 64}, 0x33, 0},
        {{0xD0, 90, 0}, 0x33, 0},   {{0xA0, 60, 50}, 0x33, 0},
    };
    for (const auto &test : cases)
    {
        // 0x33 is a valid note that none of these messages produces, so reading it back means the
        // message left the parameter alone. Writing it without notification keeps it out of the
        // tick count.
        instance.plugin->writeParameterValue(kNote, 0x33, false);
        send({test.message});
        EXPECT_EQ(value(kNote), test.written) << std::hex << (int)test.message[0] << " " << (int)test.message[1];
        EXPECT_EQ(ticks(), test.ticks) << std::hex << (int)test.message[0];
    }
}

// A note-on of velocity 0 is a key's release: it sets nothing.
TEST_F(MidiInput, MappedNoteOnSetsTheParameterFromItsVelocity)
{
    map(kLevel, 0, 36, true);
    // Without scaling the velocity is stored as it is: 100 goes into Small although its range ends
    // at 15. With scaling, Level gets 127 for velocity 127 but 63 for 64.
    map(kSmall, 2, 40, false);
    struct
    {
        std::array<uint8_t, 3> message;
        int index;
        int expected;
    } cases[] = {
        {{0x90, 36, 127}, kLevel, 127}, {{0x90, 36, 64}, kLevel, 63}, {{0x90, 36, 0}, kLevel, 5},
        {{0x80, 36, 90}, kLevel, 5},    {{0x90, 37, 90}, kLevel, 5},  {{0x91, 36, 90}, kLevel, 5},
        {{0xB0, 36, 90}, kLevel, 5},    {{0x92, 40, 100}, kSmall, 100},
    };
    for (const auto &test : cases)
    {
        // The 5 is put back before each message, so an expected 5 means nothing was set.
        instance.plugin->writeParameterValue(test.index, 5, false);
        send({test.message});
        EXPECT_EQ(value(test.index), test.expected) << std::hex << (int)test.message[0] << " " << std::dec
                                                    << (int)test.message[1] << " " << (int)test.message[2];
    }
}

TEST_F(MidiInput, MappedValueTicksOnlyTheEffect)
{
    map(kLevel, 0, 36, true);
    send({{0x90, 36, 100}});
    EXPECT_EQ(ticks(), kInstrument ? 0 : 1);
}

TEST_F(MidiInput, MappedNoteOnDoesNotAlsoPlayTheNote)
{
    bindNoteForEffect();
    map(kLevel, 0, 36, true);
    instance.plugin->writeParameterValue(kNote, 0x33, false);
    send({{0x90, 36, 127}});
    EXPECT_EQ(value(kLevel), 127);
    EXPECT_EQ(value(kNote), 0x33);
    // Key 37 has no mapping of its own, so it reaches the note parameter; this shows that the
    // mapping takes key 36 only and not the whole channel.
    send({{0x90, 37, 127}});
    EXPECT_EQ(value(kNote), noteValueFromMidi(37));
}

// The table is scanned once: a note parameter met first must not play before a mapped value
// further on has had its turn.
TEST_F(MidiInput, MappedValueAfterTheNoteParameterStillWins)
{
    // The note parameter is at index 4 and Accent at 5, so a scan from the start meets the note
    // binding first.
    bindNoteForEffect();
    map(kAccent, 0, 36, false);
    instance.plugin->writeParameterValue(kNote, 0x33, false);
    send({{0x90, 36, 77}});
    EXPECT_EQ(value(kAccent), 77);
    EXPECT_EQ(value(kNote), 0x33);
    EXPECT_EQ(ticks(), kInstrument ? 0 : 1);
}

TEST_F(MidiInput, LowestMappedIndexWins)
{
    // Both entries match the same key. Only index 0 may take the velocity, and Accent has to keep
    // its 5.
    map(kLevel, 0, 36, false);
    map(kAccent, 0, 36, false);
    instance.plugin->writeParameterValue(kAccent, 5, false);
    send({{0x90, 36, 99}});
    EXPECT_EQ(value(kLevel), 99);
    EXPECT_EQ(value(kAccent), 5);
}

TEST_F(MidiInput, EventsOfOneCallApplyInOrderWhateverTheirOffset)
{
    bindNoteForEffect();
    // An offset of 500 lies far beyond the 16 frames that send() processes, yet both notes apply
    // at once: two ticks, with the later key's value left standing.
    send({{0x90, 60, 100}, {0x90, 62, 100}}, 500);
    EXPECT_EQ(value(kNote), noteValueFromMidi(62));
    EXPECT_EQ(ticks(), 2);
}

TEST_F(MidiInput, EventsAreIgnoredWithoutAMachineButNotWhenDisabled)
{
    bindNoteForEffect();
    // Disabling keeps the machine loaded, so its parameters can still be written. The failed load
    // further down leaves no machine at all, and then events have nowhere to go.
    instance.plugin->disableMachine();
    send({{0x90, 60, 100}});
    EXPECT_EQ(value(kNote), 0x51) << "a disabled machine still gets its notes";

    ASSERT_FALSE(loadFile("NotAMachine.dll"));
    send({{0x90, 60, 100}});
    EXPECT_TRUE(log.events().empty());
}

TEST_F(MidiInput, NoDefaultBindingWithoutAParameterNamedExactlyNote)
{
    ASSERT_TRUE(loadFile(paramDllName("Names")));
    // "Names" has "note" at 0 and a global byte "Note" at 3 before its track note.
    const InputMapEntry *map = instance.plugin->getInputMap();
    // The match is case-sensitive, so "note" at 0 stays unbound. The search ends at the first
    // exact match, so the track note at 5 is not bound either.
    EXPECT_EQ(map[0].nChannel, -1);
    EXPECT_EQ(map[3].nChannel, kInstrument ? 0 : -1);
    EXPECT_EQ(map[5].nChannel, -1);
}

TEST_F(MidiInput, ReloadUnmapsEverythingBeforeTheDefaultBinding)
{
    // Both entries are set to channels that no default uses, so a leftover from before the reload
    // could not pass for a fresh binding.
    map(kLevel, 3, 36, true);
    map(kNote, 5, -1, true);
    ASSERT_TRUE(loadFile(paramDllName("Midi")));
    const InputMapEntry *map = instance.plugin->getInputMap();
    EXPECT_EQ(map[kLevel].nChannel, -1);
    EXPECT_EQ(map[kNote].nChannel, kInstrument ? 0 : -1);
}
} // namespace
