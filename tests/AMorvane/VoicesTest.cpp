// Voices: a generator with several tracks plays a chord, each note on a track of its own, while
// one set of host parameters drives every track.
#include "ProbeMachines.h"
#include "TimedEvents.h"
#include "ToneStrength.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kLevel = 0, kVolume = 2;  // PolyTracks: Level, then the track's Note and Volume
constexpr int kTrackBytes = 2;

const int kChord[4] = {60, 64, 67, 72};  // C, E, G, C an octave up

class Voices : public ProbeFixture
{
protected:
    bool loadPoly()
    {
        if (!loadFile(kInstrument ? "PolyTracksGen.dll" : "PolyTracksEff.dll"))
            return false;
        // A first block: from then on this thread is the one that processes.
        StereoBuffers first(64);
        processReplacing(first, 64);
        return true;
    }

    // The tracks the machine was given, and the note each track sounds (0: none).
    int machineNotes(std::vector<int> &notes)
    {
        typedef int32_t(__cdecl * NotesProc)(int32_t *, int32_t);
        HMODULE module = GetModuleHandleA(kInstrument ? "PolyTracksGen.dll" : "PolyTracksEff.dll");
        int32_t raw[16] = {};
        int tracks = module ? exportOf<NotesProc>(module, "PolyTracksNotes")(raw, 16) : -1;
        notes.assign(raw, raw + 16);
        return tracks;
    }

    std::vector<float> play(const std::vector<TimedEvent> &events, int frames)
    {
        if (!events.empty())
            sendEvents(instance.host, events);
        StereoBuffers buffers(frames);
        processReplacing(buffers, frames);
        return buffers.output[0];
    }
};

std::vector<TimedEvent> noteOns(std::initializer_list<int> notes)
{
    std::vector<TimedEvent> events;
    for (int note : notes)
        events.push_back({0, 0x90, (uint8_t)note, 100});
    return events;
}
} // namespace

TEST_F(Voices, TheSettingIsClampedToWhatTheMachineCanPlay)
{
    ASSERT_TRUE(loadPoly());
    std::vector<int> notes;
    EXPECT_EQ(instance.plugin->getVoices(), 1);
    if (!kInstrument)
    {
        EXPECT_EQ(instance.plugin->getMaxVoices(), 1) << "effects play no notes";
        EXPECT_FALSE(instance.plugin->setVoices(4));
        EXPECT_EQ(instance.plugin->getVoices(), 1);
        EXPECT_EQ(machineNotes(notes), 1);
        return;
    }
    EXPECT_EQ(instance.plugin->getMaxVoices(), 16);
    EXPECT_TRUE(instance.plugin->setVoices(4));
    EXPECT_EQ(machineNotes(notes), 4) << "SetNumTracks(4)";
    EXPECT_FALSE(instance.plugin->setVoices(40));
    EXPECT_EQ(instance.plugin->getVoices(), 16);
    EXPECT_FALSE(instance.plugin->setVoices(0));
    EXPECT_EQ(instance.plugin->getVoices(), 1);
    EXPECT_EQ(machineNotes(notes), 1) << "back to the machine's own least";
    // A machine whose notes are not on its tracks keeps one voice.
    ASSERT_TRUE(load(Shape::GlobalsOnly));
    EXPECT_EQ(instance.plugin->getMaxVoices(), 1);
}

TEST_F(Voices, AChordSoundsAsItsNotesEachOnATrackOfItsOwn)
{
    if (!kInstrument)
        GTEST_SKIP() << "the instrument plays notes";
    ASSERT_TRUE(loadPoly());
    ASSERT_TRUE(instance.plugin->setVoices(4));
    std::vector<float> audio = play(noteOns({kChord[0], kChord[1], kChord[2], kChord[3]}), 8192);
    std::vector<int> notes;
    machineNotes(notes);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(notes[t], noteByte(kChord[t])) << "track " << t;
    EXPECT_EQ(notes[4], 0);
    for (int note : kChord)
        EXPECT_GT(strengthAt(audio, machinePitchOf(note), 44100.0f), 0.05f) << "note " << note;
    EXPECT_LT(strengthAt(audio, machinePitchOf(62), 44100.0f), 0.01f) << "a note not played";

    // The E's note-off silences its track only.
    play({{0, 0x80, (uint8_t)kChord[1], 0}}, 512);
    machineNotes(notes);
    EXPECT_EQ(notes[1], 0);
    EXPECT_EQ(notes[0], noteByte(kChord[0]));
    EXPECT_EQ(notes[3], noteByte(kChord[3]));
}

// Free tracks first, the one released longest ago; with none free, the one sounding longest.
TEST_F(Voices, ANoteTakesAFreeTrackOrTheOneSoundingLongest)
{
    if (!kInstrument)
        GTEST_SKIP() << "the instrument plays notes";
    ASSERT_TRUE(loadPoly());
    ASSERT_TRUE(instance.plugin->setVoices(3));
    std::vector<int> notes;
    play(noteOns({60, 62, 64}), 64);
    play({{0, 0x80, 62, 0}, {10, 0x80, 60, 0}}, 64);  // track 1 freed first, then track 0
    play(noteOns({65}), 64);
    machineNotes(notes);
    EXPECT_EQ(notes[1], noteByte(65)) << "the track released longest ago";
    play(noteOns({67, 69}), 64);  // 67 takes track 0, the last free one; 69 takes over the oldest
    machineNotes(notes);
    EXPECT_EQ(notes[0], noteByte(67));
    EXPECT_EQ(notes[2], noteByte(69)) << "64 was sounding longest";
    play({{0, 0x80, 64, 0}}, 64);  // its track was taken over: the note-off finds nothing
    machineNotes(notes);
    EXPECT_EQ(notes[2], noteByte(69));
}

// One set of host parameters drives every track: a value written to the first track's
// parameter reaches the same parameter of every track; notes stay on their own.
TEST_F(Voices, TheFirstTracksParametersDriveEveryTrack)
{
    if (!kInstrument)
        GTEST_SKIP() << "the instrument has voices";
    ASSERT_TRUE(loadPoly());
    ASSERT_TRUE(instance.plugin->setVoices(3));
    instance.plugin->setParameter(kVolume, 0.25f);  // 0x20
    play({}, 64);
    uint8_t *volume = instance.plugin->findParameterByName("Volume");
    ASSERT_NE(volume, nullptr);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(volume[t * kTrackBytes], 0x20) << "track " << t;
    EXPECT_EQ(instance.plugin->readParameterValue(kVolume), 0x20);
    play(noteOns({60, 64}), 64);
    uint8_t *note = instance.plugin->findParameterByName("Note");
    EXPECT_EQ(note[0], noteByte(60));
    EXPECT_EQ(note[kTrackBytes], noteByte(64));
    EXPECT_EQ(instance.plugin->readParameterValue(kLevel), 0x80) << "the global is one";
}

// One voice, the default: every note on the first track. A key's release ends its own note
// only: the first key's, once the second sounds, ends nothing.
TEST_F(Voices, OneVoicePlaysEveryNoteOnTheFirstTrack)
{
    if (!kInstrument)
        GTEST_SKIP() << "the instrument plays notes";
    ASSERT_TRUE(loadPoly());
    std::vector<int> notes;
    play(noteOns({60, 64}), 64);
    machineNotes(notes);
    EXPECT_EQ(notes[0], noteByte(64));
    EXPECT_EQ(notes[1], 0);
    play({{0, 0x80, 60, 0}}, 64);
    machineNotes(notes);
    EXPECT_EQ(notes[0], noteByte(64)) << "the second key is still held";
    play({{0, 0x80, 64, 0}}, 64);
    machineNotes(notes);
    EXPECT_EQ(notes[0], 0);
}

// Every tick after the load's shows each track no-value where nothing was written since: a
// chord's second note does not play its first again, nor does the next regular tick.
TEST_F(Voices, ARegularTickShowsNoNoteOnAnyTrack)
{
    if (!kInstrument)
        GTEST_SKIP() << "the instrument plays notes";
    ASSERT_TRUE(load(Shape::Mono));  // a probe of two tracks, which logs the tracks at each Tick
    ASSERT_TRUE(instance.plugin->setVoices(2));
    instance.host.settings().provideTimeInfo = false;
    play({}, 64);
    log.clear();
    play(noteOns({60, 64}), 6000);
    std::vector<std::array<uint8_t, 4>> ticks;
    for (const probe::Event &event : log.events())
        if (event.method == probe::EvTick)
            ticks.push_back({event.tracks[0], event.tracks[1], event.tracks[2], event.tracks[3]});
    ASSERT_GE(ticks.size(), 3u) << "two notes and a regular tick";
    EXPECT_EQ(ticks[0][0], noteByte(60));
    EXPECT_EQ(ticks[0][2], NOTE_NO);
    EXPECT_EQ(ticks[1][0], NOTE_NO) << "the first note is not played again";
    EXPECT_EQ(ticks[1][2], noteByte(64)) << "the second note on the second track";
    EXPECT_EQ(ticks.back()[0], NOTE_NO);
    EXPECT_EQ(ticks.back()[2], NOTE_NO);
}
