// A value reaches a machine's slot in the one tick after it was set, as a Buzz pattern row sets
// only what it holds: through the built plug-ins, a machine that counts the Ticks finding a value
// in each slot hears every note, trigger and change once, whatever ticks follow (other notes,
// other changes, the regular ticks).
#include "CountingMachine.h"

using triggercount::Counts;

namespace
{
class SlotsTickOnce : public CountingMachine
{
};

class NotesOnVoices : public SlotsTickOnce, public ::testing::WithParamInterface<int>
{
};
} // namespace

// Each note its own track's, once: the next note's tick, on another track, and the regular
// ticks show the earlier tracks no note.
TEST_P(NotesOnVoices, ANoteSoundsOnceOnItsOwnTrack)
{
    const int voices = GetParam();
    ASSERT_TRUE(open(kInstrument, voices));
    ASSERT_EQ(counts().tracks, voices);
    const int chord[] = {60, 64, 67, 71};
    for (int t = 0; t < voices; ++t)
        play(1, {noteOn(0, 0, chord[t], 100)});
    play(kSecondOfBlocks);
    Counts seen = counts();
    EXPECT_GE(seen.ticks, voices + 8) << "a tick for each note, then the regular ones";
    for (int t = 0; t < voices; ++t)
    {
        EXPECT_EQ(seen.notes[t], 1) << "track " << t;
        EXPECT_EQ(seen.lastNote[t], noteByte(chord[t])) << "track " << t;
        EXPECT_EQ(seen.noteOffs[t], 0) << "track " << t;
        EXPECT_EQ(seen.accents[t], 0) << "track " << t;
    }
    EXPECT_EQ(seen.hits, 0);
    EXPECT_EQ(seen.depths, 0) << "a state value set at the load is not set again";

    // The second note's release ends its track alone, and nothing sounds again with it.
    play(1, {noteOff(0, 0, chord[1])});
    play(kSecondOfBlocks);
    seen = counts();
    EXPECT_EQ(seen.noteOffs[1], 1);
    for (int t = 0; t < voices; ++t)
        EXPECT_EQ(seen.notes[t], 1) << "track " << t;
    EXPECT_EQ(seen.noteOffs[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Voices, NotesOnVoices, ::testing::Values(2, 3, 4));

// Notes within a long block, one of them at the frame a regular tick starts, another just after
// it: each has its tick, and the regular tick in between shows no note again.
TEST_F(SlotsTickOnce, NotesWithinALongBlockEachSoundOnce)
{
    ASSERT_TRUE(open(kInstrument, 4));
    const int chord[] = {60, 64, 67, 71};
    const int64_t frames[] = {0, 100, 5513, 5600};
    std::vector<HostEvent> events;
    for (int t = 0; t < 4; ++t)
        events.push_back(noteOn(frames[t], 0, chord[t], 100));
    host.sendEvents(events);
    StereoBuffers buffers(8192, 0.25f);
    host.processReplacing(buffers.inputs, buffers.outputs, 8192);
    play(kSecondOfBlocks);
    Counts seen = counts();
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ(seen.notes[t], 1) << "track " << t;
        EXPECT_EQ(seen.lastNote[t], noteByte(chord[t])) << "track " << t;
    }
}

// The host's value of a track parameter goes to every track once; the notes that follow do not
// carry it again.
TEST_F(SlotsTickOnce, AnAutomatedTriggerReachesEveryTrackInTheNextTickOnly)
{
    ASSERT_TRUE(open(kInstrument, 3));
    automate(triggercount::ParamAccent, 0.5f);
    automate(triggercount::ParamHit, 1.0f);
    play(1);
    play(1, {noteOn(0, 0, 60, 100)});
    play(1, {noteOn(0, 0, 62, 100)});
    play(kSecondOfBlocks);
    Counts seen = counts();
    EXPECT_EQ(seen.hits, 1);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(seen.accents[t], 1) << "track " << t;
    EXPECT_EQ(seen.notes[0], 1);
    EXPECT_EQ(seen.notes[1], 1);
}

// The host's Note is the first track's: the other tracks are not given it too.
TEST_F(SlotsTickOnce, AnAutomatedNotePlaysOnTheFirstTrackAlone)
{
    ASSERT_TRUE(open(kInstrument, 3));
    automate(triggercount::ParamNote, 0.5f);
    play(kSecondOfBlocks);
    Counts seen = counts();
    EXPECT_EQ(seen.notes[0], 1);
    EXPECT_EQ(seen.notes[1], 0);
    EXPECT_EQ(seen.notes[2], 0);
}

// The effect ticks at every change of the host's: each tick carries that change alone.
TEST_F(SlotsTickOnce, EachChangeOfTheEffectTicksWithThatChangeAlone)
{
    ASSERT_TRUE(open(kEffect, 1));
    // While the host plays, each change waits for its next block.
    for (auto change : {std::make_pair(triggercount::ParamHit, 1.0f), std::make_pair(triggercount::ParamAccent, 0.5f),
                        std::make_pair(triggercount::ParamDepth, 0.25f), std::make_pair(triggercount::ParamDepth, 0.75f)})
    {
        automate(change.first, change.second);
        play(1);
    }
    play(kSecondOfBlocks);
    Counts seen = counts();
    EXPECT_GE(seen.ticks, 4 + 8) << "one tick per change, then the regular ones";
    EXPECT_EQ(seen.hits, 1);
    EXPECT_EQ(seen.accents[0], 1);
    EXPECT_EQ(seen.depths, 2);
    EXPECT_EQ(seen.notes[0], 0);
}
