// The voice table: which track each held key plays on, and what a release gives the machine.
#include "CNoteVoices.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Plays keys into the voice table and checks the move each one gives back: the track to write to
// and the note or silence to put there. CVoiceTable is driven on its own by scripted sequences and
// at its limits, then CNoteVoices, which keeps the keys of each channel apart and takes requests
// from other threads. Each step depends on the keys before it, so the order within a test is part
// of what it checks.
constexpr int kNone = CVoiceTable::kNoTrack;
constexpr int kOff = CVoiceTable::kSilence;
constexpr int kC = 60, kD = 62, kE = 64, kF = 65;

struct Key
{
    bool bPress;
    int nNote;
    CVoiceTable::Move expected;
};

Key press(int note, int track, int plays)
{
    return {true, note, {track, plays}};
}

Key release(int note, int track, int plays)
{
    return {false, note, {track, plays}};
}

struct SequenceCase
{
    const char *title;
    int voices;
    std::vector<Key> keys;
};

// In the last row C and D hold tracks 0 and 1, then E takes 0 from C, and F takes 1 from D, which
// by then has sounded longer than E. Releasing F brings back D, pressed after C, and releasing E
// brings back C.
const SequenceCase kSequences[] = {
    {"one voice: a key released while another sounds changes nothing", 1,
     {press(kC, 0, kC), press(kD, 0, kD), release(kC, kNone, kOff), release(kD, 0, kOff)}},
    {"one voice: the sounding key's release brings back the last key held", 1,
     {press(kC, 0, kC), press(kD, 0, kD), press(kE, 0, kE), release(kE, 0, kD), release(kD, 0, kC),
      release(kC, 0, kOff)}},
    {"one voice: a key released while it waits never comes back", 1,
     {press(kC, 0, kC), press(kD, 0, kD), press(kE, 0, kE), release(kD, kNone, kOff), release(kE, 0, kC),
      release(kC, 0, kOff)}},
    {"a key never pressed, or released twice, changes nothing", 1,
     {release(kC, kNone, kOff), press(kC, 0, kC), release(kC, 0, kOff), release(kC, kNone, kOff)}},
    {"a key pressed again plays again where it sounds", 2,
     {press(kC, 0, kC), press(kD, 1, kD), press(kC, 0, kC), release(kC, 0, kOff), release(kD, 1, kOff)}},
    {"a free track first, the one released longest ago", 3,
     {press(kC, 0, kC), press(kD, 1, kD), press(kE, 2, kE), release(kD, 1, kOff), release(kC, 0, kOff),
      press(kF, 1, kF)}},
    {"no track free: the one sounding longest; its key comes back when the taker is released", 2,
     {press(kC, 0, kC), press(kD, 1, kD), press(kE, 0, kE), release(kE, 0, kC), release(kC, 0, kOff),
      release(kD, 1, kOff)}},
    {"of the keys waiting, the last pressed comes back first", 2,
     {press(kC, 0, kC), press(kD, 1, kD), press(kE, 0, kE), press(kF, 1, kF), release(kF, 1, kD),
      release(kE, 0, kC), release(kD, 1, kOff), release(kC, 0, kOff)}},
};

TEST(VoiceTable, KeySequences)
{
    for (const SequenceCase &test : kSequences)
    {
        SCOPED_TRACE(test.title);
        CVoiceTable table;
        for (size_t i = 0; i < test.keys.size(); ++i)
        {
            const Key &key = test.keys[i];
            CVoiceTable::Move move = key.bPress ? table.Press(key.nNote, test.voices) : table.Release(key.nNote);
            EXPECT_EQ(move.nTrack, key.expected.nTrack) << "step " << i;
            // With no track there is nothing to write, so the note in such a move is not compared
            // and the kOff beside kNone in the sequences is only a filler.
            if (move.nTrack != kNone)
            {
                EXPECT_EQ(move.nNote, key.expected.nNote) << "step " << i;
            }
        }
    }
}

// Past the bound the longest-held key that waits is forgotten; the ones still kept come back.
TEST(VoiceTable, HeldKeysAreBounded)
{
    CVoiceTable table;
    // With n for kMostHeldKeys, notes 0 to n + 7 are pressed on one voice and the last n stay, the
    // sounding one included: 0 to 7 are forgotten, 8 to n + 7 are kept.
    const int pressed = CVoiceTable::kMostHeldKeys + 8;
    for (int note = 0; note < pressed; ++note)
        ASSERT_EQ(table.Press(note, 1).nTrack, 0);
    for (int note = 0; note < pressed - CVoiceTable::kMostHeldKeys; ++note)
        EXPECT_EQ(table.Release(note).nTrack, kNone) << "forgotten: " << note;
    // Newest first, so that each key released is the one sounding and hands the track to the note
    // just below it. The loop stops before note 8, the oldest kept, whose release finds nothing
    // waiting and gives silence.
    for (int note = pressed - 1; note > pressed - CVoiceTable::kMostHeldKeys; --note)
    {
        CVoiceTable::Move move = table.Release(note);
        EXPECT_EQ(move.nTrack, 0);
        EXPECT_EQ(move.nNote, note - 1);
    }
    EXPECT_EQ(table.Release(pressed - CVoiceTable::kMostHeldKeys).nNote, kOff);
}

TEST(VoiceTable, FewerVoicesForgetTheKeysOfTheTracksThatGo)
{
    CVoiceTable table;
    table.Press(kC, 3);
    table.Press(kD, 3);
    table.Press(kE, 3);
    table.Limit(2);
    EXPECT_EQ(table.Release(kE).nTrack, kNone);
    EXPECT_EQ(table.Release(kD).nTrack, 1);
    EXPECT_EQ(table.Press(kF, 2).nTrack, 1) << "of the two tracks, the free one";
}

// The channels play apart: the same key on another channel is another key.
TEST(NoteVoices, EachChannelHasItsOwnKeys)
{
    CNoteVoices voices;
    EXPECT_EQ(voices.Press(0, kC, true).nTrack, 0);
    EXPECT_EQ(voices.Press(1, kC, true).nTrack, 0);
    EXPECT_EQ(voices.Release(2, kC).nTrack, kNone);
    EXPECT_EQ(voices.Release(1, kC).nNote, kOff);
    EXPECT_EQ(voices.Release(0, kC).nNote, kOff);
}

// What another thread asks for is taken by the owner at its next key, never in between.
TEST(NoteVoices, RequestsFromAnotherThreadTakeEffectAtTheNextKey)
{
    CNoteVoices voices;
    // Joining at once makes the order certain: the request is complete before the owner's next
    // key, and the thread is there only so that the call comes from outside.
    std::thread([&] { voices.RequestVoices(2); }).join();
    EXPECT_EQ(voices.Voices(), 1) << "nothing taken before a key";
    EXPECT_EQ(voices.Press(0, kC, true).nTrack, 0);
    EXPECT_EQ(voices.Voices(), 2);
    EXPECT_EQ(voices.Press(0, kD, true).nTrack, 1);
    EXPECT_EQ(voices.Press(3, kE, false).nTrack, 0) << "a global note parameter has one voice";

    std::thread([&] { voices.RequestVoices(1); }).join();
    EXPECT_EQ(voices.Release(0, kD).nTrack, kNone) << "its track went with the voice";

    std::thread([&] { voices.RequestClear(2); }).join();
    EXPECT_EQ(voices.Release(3, kE).nTrack, kNone) << "a load forgets every key";
    // C was still held on track 0 before the clear; had it stayed, F would have gone to track 1.
    EXPECT_EQ(voices.Press(0, kF, true).nTrack, 0);
    EXPECT_EQ(voices.Press(0, kC, true).nTrack, 1);
}
} // namespace
