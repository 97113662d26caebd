// A note parameter takes what Buzz's pattern editor gives a machine: its no-value, note-off and
// the valid notes (twelve of every sixteen codes). Through the built plug-ins: the host's 0 to 1
// runs evenly over the valid notes and back, and a project holding values a machine could never
// have been given comes back with their defaults, and says so once.
#include "CountingMachine.h"

#include <cmath>

using triggercount::Counts;
using triggercount::ParamNote;

namespace
{
// The counting machine's Note runs from C-0 (0x01) to B-9 (0x9C): 120 valid notes.
constexpr int kValidNotes = 120;

int validNote(int step)
{
    return (step / 12) * 16 + step % 12 + 1;
}

class NoteValues : public CountingMachine, public ::testing::WithParamInterface<DeliverableCase>
{
};

struct HostNoteCase
{
    float hostValue;
    int note;
    const char *text;
};
} // namespace

// The effect ticks at every change: the machine's own record shows what it was given.
TEST_F(CountingMachine, TheHostsValueOfANoteIsTheNearestValidNote)
{
    ASSERT_TRUE(open(kEffect, 1));
    const HostNoteCase cases[] = {
        {0.0f, 0x01, "C 0"},
        {1.0f, 0x9C, "B 9"},
        {0.5f, 0x51, "C 5"},  // step 59.5 rounds to 60; linearly it was 78, a code of no note
        {12.0f / 119.0f, 0x11, "C 1"},
        {11.0f / 119.0f, 0x0C, "B 0"},
        {0.0042f, 0x01, "C 0"},
        {0.0043f, 0x02, "C#0"},
        {-0.5f, 0x01, "C 0"},
        {1.5f, 0x9C, "B 9"},
    };
    for (const HostNoteCase &c : cases)
    {
        SCOPED_TRACE(c.hostValue);
        automate(ParamNote, c.hostValue);
        play(1);
        EXPECT_EQ(counts().lastNote[0], c.note);
        EXPECT_EQ(display(ParamNote), std::string("Note - ") + c.text);
    }
    EXPECT_EQ(counts().invalidNotes, 0);
}

// A machine whose notes stop at B-4: the host's 0 to 1 spans its 60 notes, and MIDI keys above
// them play nothing and take no voice.
TEST_F(CountingMachine, NotesPastTheMachinesRangeAreNotGiven)
{
    ASSERT_TRUE(open(kInstrument, countingProject(2), "TriggerCountLowGen.dll"));
    automate(ParamNote, 1.0f);
    EXPECT_EQ(display(ParamNote), "Note - B 4");
    automate(ParamNote, 0.5f);
    EXPECT_EQ(display(ParamNote), "Note - F#2") << "step 29.5 of 59 rounds to 30";
    automate(ParamNote, 0.0f);
    play(kSecondOfBlocks);
    resetCounts();
    play(1, {noteOn(0, 0, 59, 100)});
    play(1, {noteOn(0, 0, 60, 100), noteOn(0, 0, 127, 100)});
    play(1, {noteOn(0, 0, 50, 100)});
    play(1, {noteOff(0, 0, 60)});
    play(kSecondOfBlocks);
    Counts seen = counts();
    EXPECT_EQ(seen.invalidNotes, 0);
    EXPECT_EQ(seen.notes[0], 1);
    EXPECT_EQ(seen.lastNote[0], 0x4C);
    EXPECT_EQ(seen.notes[1], 1) << "the keys past the range took no track";
    EXPECT_EQ(seen.lastNote[1], noteByte(50));
    EXPECT_EQ(seen.noteOffs[0] + seen.noteOffs[1], 0);
}

// A host reads back what it wrote and writes it again: every valid note stays itself.
TEST_P(NoteValues, EveryValidNoteSurvivesTheHostsRoundTrip)
{
    ASSERT_TRUE(open(GetParam(), 1));
    for (int step = 0; step < kValidNotes; ++step)
    {
        SCOPED_TRACE(step);
        automate(ParamNote, (float)step / (float)(kValidNotes - 1));
        float read = hostValue(ParamNote);
        EXPECT_FLOAT_EQ(read, (float)step / (float)(kValidNotes - 1));
        std::string text = display(ParamNote);
        automate(ParamNote, read);
        play(1);
        EXPECT_EQ(hostValue(ParamNote), read);
        EXPECT_EQ(display(ParamNote), text);
        if (!GetParam().isInstrument)
        {
            EXPECT_EQ(counts().lastNote[0], validNote(step));
        }
    }
}

// Automation sweeping the whole range, as a host's ramp does: no code of no note is given.
TEST_P(NoteValues, ASweepGivesTheMachineValidNotesOnly)
{
    ASSERT_TRUE(open(GetParam(), 1));
    for (int i = 0; i <= 1000; ++i)
    {
        automate(ParamNote, i / 1000.0f);
        play(1);  // the effect ticks with each change, the instrument at its regular ticks
    }
    Counts seen = counts();
    EXPECT_GT(seen.notes[0], 0);
    EXPECT_EQ(seen.invalidNotes, 0);
    EXPECT_EQ(display(ParamNote), "Note - B 9");
}

INSTANTIATE_TEST_SUITE_P(Deliverables, NoteValues, ::testing::Values(kInstrument, kEffect), deliverableName);

namespace
{
struct RestoreCase
{
    const char *name;
    std::vector<uint8_t> values;  // Hit, Depth, Note, Accent, then Spread's four bytes
    int depthSeen;                // what the load's tick showed the machine
    int noteSeen;
    int spreadSeen;
    const char *message;          // "" for none
};

class RestoredValues : public ::testing::TestWithParam<RestoreCase>
{
protected:
    TestBuzz m_buzz;
};

std::string caseName(const ::testing::TestParamInfo<RestoreCase> &info)
{
    return info.param.name;
}
} // namespace

TEST_P(RestoredValues, ValuesOutOfRangeComeBackAsTheirDefaultsWithOneMessage)
{
    const RestoreCase &c = GetParam();
    ASSERT_TRUE(m_buzz.ready());
    ASSERT_TRUE(m_buzz.add(kEffect, "TriggerCountEff.dll", kCountingMachine));
    EditedPlugin plugin(kEffect);
    std::vector<std::string> messages;
    std::string error;
    ASSERT_TRUE(plugin.restore(countingProject(1, {2, 2, 4, 0}, c.values), messages, error)) << error;
    HMODULE machine = GetModuleHandleA(kCountingMachine);
    ASSERT_NE(machine, nullptr);
    typedef void(__cdecl * RecordProc)(Counts *);
    Counts seen = {};
    reinterpret_cast<RecordProc>(reinterpret_cast<void *>(GetProcAddress(machine, "TriggerCountRecord")))(&seen);
    EXPECT_EQ(seen.lastDepth, c.depthSeen);
    EXPECT_EQ(seen.lastNote[0], c.noteSeen);
    EXPECT_EQ(seen.invalidNotes, 0);
    EXPECT_EQ(seen.spread, c.spreadSeen);
    if (*c.message)
    {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    else
        EXPECT_TRUE(messages.empty()) << messages[0];
    // The host saves what the machine now holds.
    std::vector<uint8_t> saved = plugin.saveChunk();
    std::vector<uint8_t> again = countingProject(1, {2, 2, 4, 0}, c.values);
    size_t values = again.size() - c.values.size() - 20;
    ASSERT_GE(saved.size(), values + 4);
    EXPECT_EQ(saved[values + 1], c.depthSeen);
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(
    Projects, RestoredValues,
    ::testing::Values(
        RestoreCase{"InRange", {1, 100, 0x51, 5, 5, 0, 0, 0}, 100, 0x51, 5, ""},
        RestoreCase{"NoValuesAndNoteOff", {255, 255, 255, 255, 0, 0, 0, 0}, 255, 255, 0, ""},
        // A switch of 7, a Depth past 127, a note of semitone 14, a Spread past 10.
        RestoreCase{"OutOfRange", {7, 200, 0x4F, 100, 50, 0, 0, 0}, 64, 0, 2,
                    "4 values outside their ranges, now at their defaults (the first: Hit)"},
        RestoreCase{"NotePastItsRange", {255, 64, 0xA1, 255, 3, 0, 0, 0}, 64, 0, 3,
                    "1 value outside its range, now at its default (Note)"}),
    caseName);

// The panel's Note slider runs over every code of its range: where it stops at one that is no
// note, the machine keeps the note it had.
TEST(NoteSlider, StopsAtCodesOfNoNoteWithoutGivingThem)
{
    TestBuzz buzz;
    ASSERT_TRUE(buzz.ready());
    ASSERT_TRUE(buzz.add(kEffect, "TriggerCountEff.dll", kCountingMachine));
    EditedPlugin plugin(kEffect);
    std::vector<std::string> messages;
    std::string error;
    ASSERT_TRUE(plugin.openWith(kCountingMachine, messages, error)) << error;
    HMODULE machine = GetModuleHandleA(kCountingMachine);
    ASSERT_NE(machine, nullptr);
    typedef void(__cdecl * RecordProc)(Counts *);
    auto record = reinterpret_cast<RecordProc>(reinterpret_cast<void *>(GetProcAddress(machine, "TriggerCountRecord")));
    Counts seen = {};
    ASSERT_TRUE(plugin.window.moveSlider(ParamNote, 0x51, error)) << error;
    record(&seen);
    EXPECT_EQ(seen.lastNote[0], 0x51);
    for (int code : {0x4D, 0x4E, 0x50, 0x10, 0x0F})
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(plugin.window.moveSlider(ParamNote, code, error)) << error;
        record(&seen);
        EXPECT_EQ(seen.lastNote[0], 0x51);
        EXPECT_EQ(seen.invalidNotes, 0);
        EXPECT_EQ(plugin.host.queryString(effGetParamDisplay, ParamNote), "Note - C 5");
    }
    ASSERT_TRUE(plugin.window.moveSlider(ParamNote, 0x9C, error)) << error;
    record(&seen);
    EXPECT_EQ(seen.lastNote[0], 0x9C);
    plugin.window.close();
}
