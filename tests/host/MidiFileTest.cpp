// The MIDI file reader on files built in memory: timing through the tempo map, running
// status, merged tracks, and malformed files that must give an error and nothing worse.
#include "MidiBytes.h"
#include "MidiFile.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
// At 120 BPM a quarter note lasts 22050 frames; 441 ticks make a tick 50 frames.
constexpr uint32_t kTicks441 = 441;

// What one parsed event must be: its sample frame, its complete message with the status byte
// written out, and whether it is sysex.
struct Expected
{
    int64_t frame;
    Bytes bytes;
    bool sysex;
};

Expected note(int64_t frame, Bytes bytes)
{
    return {frame, bytes, false};
}

struct GoodFileCase
{
    const char *name;
    Bytes file;
    double rate;
    std::vector<Expected> events;
};

class MidiFileReads : public ::testing::TestWithParam<GoodFileCase>
{
};

TEST_P(MidiFileReads, EventsAtTheirFrames)
{
    const GoodFileCase &test = GetParam();
    MidiFile file;
    std::string error;
    ASSERT_TRUE(parseMidiFile(test.file.data(), test.file.size(), test.rate, file, error)) << error;
    // The sizes must agree before the loop, which indexes both lists by the expected count and
    // would run past a shorter result.
    ASSERT_EQ(file.events.size(), test.events.size());
    for (size_t i = 0; i < test.events.size(); ++i)
    {
        EXPECT_EQ(file.events[i].frame, test.events[i].frame) << "event " << i;
        EXPECT_EQ(file.events[i].bytes, test.events[i].bytes) << "event " << i;
        EXPECT_EQ(file.events[i].isSysex, test.events[i].sysex) << "event " << i;
    }
}

// Holds no set-tempo event, so the reader has to fall back to 120 BPM: 480 ticks are one quarter,
// half a second, which is frame 22050 at 44100 Hz and 24000 at 48000 Hz.
Bytes defaultTempoNote()
{
    return midiFile(0, 480, {trackEvent(0, {0x90, 0x3C, 0x64}) + trackEvent(480, {0x80, 0x3C, 0x00}) + endOfTrack()});
}

// 120 BPM, then 60 from tick 480, then 240 from tick 1440; 480 ticks a quarter.
Bytes tempoChanges()
{
    // Each stretch is timed at the tempo in force over it: ticks 0 to 480 take 22050 frames, the
    // next 960 take 88200 and end at 110250, and the last 480 take 11025 and end at 121275. The
    // two later tempo events follow a note on the same tick and must not move that note.
    return midiFile(0, 480,
                    {tempoEvent(0, 500000) + trackEvent(480, {0x90, 1, 1}) + tempoEvent(0, 1000000) +
                     trackEvent(480, {0x90, 2, 1}) + trackEvent(480, {0x90, 3, 1}) + tempoEvent(0, 250000) +
                     trackEvent(480, {0x90, 4, 1}) + endOfTrack()});
}

// Events without a status byte reuse the last one, and the expected bytes have it put back: 3E 64
// at tick 10 comes out as 90 3E 64 at frame 500. A note-on with velocity 0 stays a note-on.
Bytes runningStatus()
{
    return midiFile(0, kTicks441,
                    {trackEvent(0, {0x90, 0x3C, 0x64}) + trackEvent(10, {0x3E, 0x64}) + trackEvent(10, {0x40, 0x00}) +
                     trackEvent(10, {0x80, 0x3C, 0x00}) + trackEvent(0, {0x3E, 0x00}) + endOfTrack()});
}

// Program change and channel pressure carry one data byte. A reader that took two would swallow
// the following delta-time and lose its place in the track.
Bytes runningStatusOneDataByte()
{
    return midiFile(0, kTicks441,
                    {trackEvent(0, {0xC0, 0x05}) + trackEvent(1, {0x06}) + trackEvent(0, {0xD0, 0x40}) +
                     trackEvent(1, {0x41}) + endOfTrack()});
}

// The first track holds the tempo alone. The others meet at tick 20, frame 1000, where the event
// of the earlier track must come first: 90 02 01 before 91 05 01.
Bytes twoTracksMerged()
{
    return midiFile(1, kTicks441,
                    {tempoEvent(0, 500000) + endOfTrack(),
                     trackEvent(0, {0x90, 1, 1}) + trackEvent(20, {0x90, 2, 1}) + trackEvent(20, {0x90, 3, 1}) +
                         endOfTrack(),
                     trackEvent(10, {0x91, 4, 1}) + trackEvent(10, {0x91, 5, 1}) + trackEvent(10, {0x91, 6, 1}) +
                         endOfTrack()});
}

// The tempo of a later track applies to the events of an earlier one.
Bytes tempoFromAnotherTrack()
{
    // The note-off at tick 882 spans both tempos: 441 ticks at the default give 22050 frames and
    // 441 at 60 BPM give 44100, so it lands on 66150. Timing the first track before the tempo
    // events of both are gathered would give 44100.
    return midiFile(1, kTicks441,
                    {trackEvent(0, {0x90, 1, 1}) + trackEvent(882, {0x80, 1, 0}) + endOfTrack(),
                     tempoEvent(441, 1000000) + endOfTrack()});
}

// The length byte 0x05 counts what follows it, so the expected sysex keeps 0xF0 and drops the
// length. The 0xF7 packet gives no event, but its delta of 2 ticks still counts and puts the note
// at frame 100.
Bytes sysexAndPackets()
{
    return midiFile(0, kTicks441,
                    {trackEvent(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + trackEvent(2, {0xF7, 0x02, 0xF8, 0xF7}) +
                     trackEvent(0, {0x90, 1, 1}) + endOfTrack()});
}

Bytes metaEvents()
{
    return midiFile(0, kTicks441,
                    {trackEvent(0, {0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd'}) + trackEvent(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}) +
                     trackEvent(3, {0x90, 1, 1}) + trackEvent(0, {0xFF, 0x01, 0x00}) + endOfTrack()});
}

// A longer header, an unknown chunk before the track, bytes after the end of the track, and a
// track beyond the declared count.
Bytes unusualLayout()
{
    // The header declares 8 bytes, so its length and not a fixed 6 must decide where the next
    // chunk starts. One track is declared, which leaves a single event: tick 4, frame 200.
    Bytes header = chunk("MThd", bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(kTicks441, 2) + Bytes{0xAB, 0xCD});
    return header + chunk("XFIH", Bytes{1, 2, 3}) +
           chunk("MTrk", trackEvent(4, {0x90, 1, 1}) + endOfTrack() + Bytes{0x00, 0x90}) +
           chunk("MTrk", trackEvent(0, {0x90, 2, 2}) + endOfTrack());
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiFileReads,
    ::testing::Values(
        GoodFileCase{"DefaultTempo", defaultTempoNote(), kRate,
                     {note(0, {0x90, 0x3C, 0x64}), note(22050, {0x80, 0x3C, 0x00})}},
        GoodFileCase{"AnotherSampleRate", defaultTempoNote(), 48000.0,
                     {note(0, {0x90, 0x3C, 0x64}), note(24000, {0x80, 0x3C, 0x00})}},
        GoodFileCase{"SetTempoAtStart", midiFile(0, 480, {tempoEvent(0, 250000) + trackEvent(480, {0x90, 1, 1}) + endOfTrack()}),
                     kRate, {note(11025, {0x90, 1, 1})}},
        GoodFileCase{"TempoChanges", tempoChanges(), kRate,
                     {note(22050, {0x90, 1, 1}), note(66150, {0x90, 2, 1}), note(110250, {0x90, 3, 1}),
                      note(121275, {0x90, 4, 1})}},
        GoodFileCase{"RunningStatus", runningStatus(), kRate,
                     {note(0, {0x90, 0x3C, 0x64}), note(500, {0x90, 0x3E, 0x64}), note(1000, {0x90, 0x40, 0x00}),
                      note(1500, {0x80, 0x3C, 0x00}), note(1500, {0x80, 0x3E, 0x00})}},
        GoodFileCase{"RunningStatusOneDataByte", runningStatusOneDataByte(), kRate,
                     {note(0, {0xC0, 0x05}), note(50, {0xC0, 0x06}), note(50, {0xD0, 0x40}), note(100, {0xD0, 0x41})}},
        GoodFileCase{"TwoTracksMerged", twoTracksMerged(), kRate,
                     {note(0, {0x90, 1, 1}), note(500, {0x91, 4, 1}), note(1000, {0x90, 2, 1}),
                      note(1000, {0x91, 5, 1}), note(1500, {0x91, 6, 1}), note(2000, {0x90, 3, 1})}},
        GoodFileCase{"TempoFromAnotherTrack", tempoFromAnotherTrack(), kRate,
                     {note(0, {0x90, 1, 1}), note(66150, {0x80, 1, 0})}},
        GoodFileCase{"SysexAndPackets", sysexAndPackets(), kRate,
                     {{0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, true}, note(100, {0x90, 1, 1})}},
        GoodFileCase{"MetaEventsAreNotSent", metaEvents(), kRate, {note(150, {0x90, 1, 1})}},
        GoodFileCase{"UnusualLayout", unusualLayout(), kRate, {note(200, {0x90, 1, 1})}},
        GoodFileCase{"EmptyTrack", midiFile(0, 96, {endOfTrack()}), kRate, {}}),
    [](const ::testing::TestParamInfo<GoodFileCase> &info) { return std::string(info.param.name); });

TEST(MidiFileHeader, ReportsFormatTracksAndTempoChanges)
{
    Bytes bytes = tempoChanges();
    MidiFile file;
    std::string error;
    ASSERT_TRUE(parseMidiFile(bytes.data(), bytes.size(), kRate, file, error)) << error;
    EXPECT_EQ(file.format, 0);
    EXPECT_EQ(file.trackCount, 1);
    EXPECT_EQ(file.ticksPerQuarter, 480);
    // The set-tempo event at tick 0 counts too, although it repeats the default.
    EXPECT_EQ(file.tempoChanges, 3u);
}

// The error is matched as a substring, so the wording around it is free to change.
struct BadFileCase
{
    const char *name;
    Bytes file;
    const char *error;
};

class MidiFileRefuses : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(MidiFileRefuses, WithAnError)
{
    const BadFileCase &test = GetParam();
    MidiFile file;
    std::string error;
    EXPECT_FALSE(parseMidiFile(test.file.data(), test.file.size(), kRate, file, error));
    EXPECT_NE(error.find(test.error), std::string::npos) << "the error was: " << error;
}

Bytes oneTrack(const Bytes &body)
{
    return midiFile(0, kTicks441, {body});
}

Bytes note60()
{
    return trackEvent(0, {0x90, 0x3C, 0x64});
}

// Seventeen of the longest delta-times pass 2^32 ticks.
Bytes tooLateTrack()
{
    // Sixteen deltas of 2^28 - 1 ticks reach 4294967280, still 16 short of 2^32, so it is the
    // seventeenth that crosses. The status byte is written once and the later notes use running
    // status.
    Bytes body = trackEvent(0x0FFFFFFF, {0x90, 1, 1});
    for (int i = 0; i < 16; ++i)
        body = body + trackEvent(0x0FFFFFFF, {0x01, 0x01});
    return body + endOfTrack();
}

// Track lengths are tried at 1000 with 4 bytes present and at 0xFFFFFFFF, where adding the length
// to a 32-bit offset would wrap round and seem to fit; the five-byte meta length decodes to that
// same value. A division with its top bit set means SMPTE time. Meta and sysex events cancel
// running status, so data bytes after them are refused even though a note came before.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiFileRefuses,
    ::testing::Values(
        BadFileCase{"Empty", {}, "no MThd"},
        BadFileCase{"NotMidi", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D'}, "no MThd"},
        BadFileCase{"HeaderTooShort", chunk("MThd", Bytes{0, 0, 0, 1}), "header chunk of 4 bytes"},
        BadFileCase{"HeaderPastTheEnd", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0}, "header chunk"},
        BadFileCase{"Format2", midiFile(2, 96, {endOfTrack()}), "formats 0 and 1"},
        BadFileCase{"SmpteDivision", midiFile(0, 0xE728, {endOfTrack()}), "SMPTE"},
        BadFileCase{"ZeroDivision", midiFile(0, 0, {endOfTrack()}), "division of 0"},
        BadFileCase{"NoTracks", headerChunk(0, 0, 96), "no tracks"},
        BadFileCase{"TrackLengthPastTheEnd",
                    headerChunk(0, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0, 0x03, 0xE8} + endOfTrack(),
                    "past the end of the file"},
        BadFileCase{"HugeTrackLength", headerChunk(0, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF},
                    "past the end of the file"},
        BadFileCase{"FewerTracksThanDeclared", headerChunk(1, 2, 96) + chunk("MTrk", endOfTrack()), "1 of 2 tracks"},
        BadFileCase{"ChunkHeaderCutShort", headerChunk(0, 1, 96) + Bytes{'M', 'T', 'r'}, "0 of 1 tracks"},
        BadFileCase{"MissingEndOfTrack", oneTrack(note60()), "no end-of-track"},
        BadFileCase{"EndsAfterADeltaTime", oneTrack(note60() + Bytes{0x00}), "ends after a delta-time"},
        BadFileCase{"TruncatedNote", oneTrack(Bytes{0x00, 0x90, 0x3C}), "inside a channel message"},
        BadFileCase{"TruncatedDelta", oneTrack(note60() + Bytes{0x81}), "delta-time"},
        BadFileCase{"DeltaOfFiveBytes", oneTrack(Bytes{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 1, 1} + endOfTrack()),
                    "longer than four bytes"},
        BadFileCase{"EventsTooLate", oneTrack(tooLateTrack()), "past 4294967296 ticks"},
        BadFileCase{"MetaPastTheTrack", oneTrack(Bytes{0x00, 0xFF, 0x01, 0x32, 'a'}), "meta event"},
        BadFileCase{"MetaLengthTooLong", oneTrack(Bytes{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}), "meta event"},
        BadFileCase{"MetaWithoutType", oneTrack(Bytes{0x00, 0xFF}), "meta event"},
        BadFileCase{"SysexPastTheTrack", oneTrack(Bytes{0x00, 0xF0, 0x64, 0x01, 0xF7}), "sysex event"},
        BadFileCase{"DataWithoutStatus", oneTrack(trackEvent(0, {0x3C, 0x64}) + endOfTrack()), "no running status"},
        BadFileCase{"RunningStatusAfterMeta",
                    oneTrack(note60() + trackEvent(0, {0xFF, 0x01, 0x00}) + trackEvent(0, {0x3C, 0x00}) + endOfTrack()),
                    "no running status"},
        BadFileCase{"RunningStatusAfterSysex",
                    oneTrack(note60() + trackEvent(0, {0xF0, 0x01, 0xF7}) + trackEvent(0, {0x3C, 0x00}) + endOfTrack()),
                    "no running status"},
        BadFileCase{"SystemStatusInAFile", oneTrack(trackEvent(0, {0xF1, 0x00}) + endOfTrack()), "status byte 0xF1"},
        BadFileCase{"StatusWhereDataBelongs", oneTrack(trackEvent(0, {0x90, 0x3C, 0x90}) + endOfTrack()),
                    "status byte where a data byte"},
        BadFileCase{"ShortSetTempo", oneTrack(trackEvent(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}) + endOfTrack()),
                    "set-tempo event of 2 bytes"},
        BadFileCase{"ZeroTempo", oneTrack(tempoEvent(0, 0) + endOfTrack()), "tempo of 0"}),
    [](const ::testing::TestParamInfo<BadFileCase> &info) { return std::string(info.param.name); });

// The position names the start of the event, its delta-time, and not the byte that is wrong: 0xF4
// itself is at byte 27.
TEST(MidiFileErrors, NameTheTrackAndTheByte)
{
    // Header 14 bytes, the first track's header 8: the bad event starts at byte 26.
    Bytes bytes = midiFile(0, 96, {note60() + trackEvent(0, {0xF4}) + endOfTrack()});
    MidiFile file;
    std::string error;
    ASSERT_FALSE(parseMidiFile(bytes.data(), bytes.size(), kRate, file, error));
    EXPECT_NE(error.find("track 1, byte 26:"), std::string::npos) << error;

    // Tracks count from 1. The first track ends at 14 + 8 + 4 = 26, the second chunk header takes
    // 8 more, and the cut-off event starts at 34.
    Bytes second = midiFile(1, 96, {endOfTrack(), Bytes{0x00, 0x90}});
    ASSERT_FALSE(parseMidiFile(second.data(), second.size(), kRate, file, error));
    EXPECT_NE(error.find("track 2, byte 34:"), std::string::npos) << error;
}

// Mixes kinds of input for the cutting and damaging tests: deltas of one, two and three bytes (3,
// 200, 0x4000), running status, sysex, messages with one and two data bytes, and a tempo in each
// track. Tempo and meta events are not sent, which leaves five events.
Bytes richFile()
{
    return midiFile(1, kTicks441,
                    {tempoEvent(0, 400000) + trackEvent(0, {0xFF, 0x03, 0x02, 'h', 'i'}) + endOfTrack(5),
                     trackEvent(3, {0x90, 0x3C, 0x64}) + trackEvent(200, {0x3C, 0x00}) +
                         trackEvent(1, {0xF0, 0x03, 0x01, 0x02, 0xF7}) + trackEvent(0x4000, {0xB0, 0x07, 0x7F}) +
                         tempoEvent(1, 600000) + trackEvent(2, {0xC1, 0x09}) + endOfTrack()});
}

TEST(MidiFileTruncated, EveryShorterFileIsRefused)
{
    Bytes whole = richFile();
    MidiFile file;
    std::string error;
    ASSERT_TRUE(parseMidiFile(whole.data(), whole.size(), kRate, file, error)) << error;
    ASSERT_EQ(file.events.size(), 5u);
    // Starts at 0, where the vector is empty and its data pointer may be null, and stops one byte
    // short of the whole file, which was accepted above.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        // A copy of exactly that size, so reading one byte past it is caught by tools that watch.
        Bytes cut(whole.begin(), whole.begin() + size);
        EXPECT_FALSE(parseMidiFile(cut.data(), cut.size(), kRate, file, error)) << size << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

// The chunk lengths stay true to the cut, so each cut ends the track early instead.
TEST(MidiFileTruncated, EveryShorterTrackIsRefused)
{
    // The end-of-track comes last, so each shorter body lacks at least part of it. Some cuts fall
    // inside an event and others between two, and the error must name the track in both cases.
    Bytes body = trackEvent(3, {0x90, 0x3C, 0x64}) + trackEvent(200, {0x3C, 0x00}) +
                 trackEvent(1, {0xF0, 0x03, 0x01, 0x02, 0xF7}) + tempoEvent(0x4000, 600000) + endOfTrack();
    MidiFile file;
    std::string error;
    for (size_t size = 0; size < body.size(); ++size)
    {
        Bytes bytes = oneTrack(Bytes(body.begin(), body.begin() + size));
        EXPECT_FALSE(parseMidiFile(bytes.data(), bytes.size(), kRate, file, error)) << size << " bytes";
        EXPECT_NE(error.find("track 1"), std::string::npos) << error;
    }
}

// Whatever a damaged file holds, what comes out is well formed.
TEST(MidiFileDamaged, GivesWellFormedEventsOrAnError)
{
    const Bytes whole = richFile();
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced. The
    // shift drops the low bits, which in a generator of this kind follow short cycles.
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        Bytes damaged = whole;
        for (int n = 1 + next() % 4; n > 0; --n)
            damaged[next() % damaged.size()] = (uint8_t)next();
        MidiFile file;
        std::string error;
        if (!parseMidiFile(damaged.data(), damaged.size(), kRate, file, error))
        {
            ASSERT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        for (size_t i = 0; i < file.events.size(); ++i)
        {
            const HostEvent &event = file.events[i];
            ASSERT_GE(event.frame, 0);
            ASSERT_TRUE(i == 0 || file.events[i - 1].frame <= event.frame) << "round " << round;
            ASSERT_FALSE(event.bytes.empty());
            // A sysex event starts with 0xF0; anything else must be a channel message, status 0x80
            // to 0xEF and at most three bytes, so meta events and 0xF7 packets may not appear.
            if (event.isSysex)
                ASSERT_EQ(event.bytes[0], 0xF0);
            else
                ASSERT_TRUE(event.bytes[0] >= 0x80 && event.bytes[0] < 0xF0 && event.bytes.size() <= 3);
        }
    }
    // If no file were accepted, the checks on events would not have run and the test would prove
    // little.
    EXPECT_GT(accepted, 0) << "some damage leaves a readable file";
}

TEST(MidiFileLimits, LongestDeltaTimesStayExact)
{
    // One tick a quarter at the slowest tempo: every delta-time of 2^28 - 1 ticks is ~52 days.
    Bytes body = tempoEvent(0, 0xFFFFFF) + trackEvent(0x0FFFFFFF, {0x90, 1, 1});
    // With these, fifteen notes end at 15 * (2^28 - 1) = 4026531825 ticks, within 32 bits. Ticks
    // times microseconds times rate would be about 3e21, beyond a 64-bit integer, so a conversion
    // that multiplied everything first in integers would overflow.
    for (int i = 0; i < 14; ++i)
        body = body + trackEvent(0x0FFFFFFF, {0x01, 0x01});
    Bytes bytes = midiFile(0, 1, {body + endOfTrack()});
    MidiFile file;
    std::string error;
    ASSERT_TRUE(parseMidiFile(bytes.data(), bytes.size(), kRate, file, error)) << error;
    ASSERT_EQ(file.events.size(), 15u);
    for (int i = 0; i < 15; ++i)
    {
        // The cast comes first because the product in int would overflow from the ninth event on.
        // The largest frame, about 3e15, is below 2^53, so a double can still hold it exactly.
        long double ticks = (long double)(i + 1) * 0x0FFFFFFF;
        long double frames = ticks * 0xFFFFFF / 1e6L * kRate;
        EXPECT_NEAR((double)file.events[i].frame, (double)frames, 4.0) << "event " << i;
    }
}

TEST(MidiFileLimits, TooManyEventsAreRefused)
{
    Bytes body = trackEvent(0, {0x90, 0x3C, 0x64});
    // Three bytes a note: a delta of 0 and two data bytes under running status. With the first
    // note this makes kMaxMidiEvents + 1 events in an otherwise well-formed track, so the count is
    // the reason for refusal.
    body.reserve(kMaxMidiEvents * 3 + 16);
    for (size_t i = 0; i < kMaxMidiEvents; ++i)
        body.insert(body.end(), {0x00, 0x3C, 0x64});
    Bytes bytes = oneTrack(body + endOfTrack());
    MidiFile file;
    std::string error;
    EXPECT_FALSE(parseMidiFile(bytes.data(), bytes.size(), kRate, file, error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

TEST(MidiFileLimits, RefusesAnInvalidSampleRate)
{
    Bytes bytes = defaultTempoNote();
    MidiFile file;
    std::string error;
    // NaN is neither above nor below zero, so a test for rate <= 0 alone would let it through.
    for (double rate : {0.0, -44100.0, std::nan("")})
        EXPECT_FALSE(parseMidiFile(bytes.data(), bytes.size(), rate, file, error)) << rate;
}

TEST(MidiFileOnDisk, ReadsAFile)
{
    CTempFile midi(".mid");
    ASSERT_TRUE(midi.write(twoTracksMerged()));
    MidiFile file;
    std::string error;
    ASSERT_TRUE(readMidiFile(midi.path(), kRate, file, error)) << error;
    EXPECT_EQ(file.trackCount, 3);
    ASSERT_EQ(file.events.size(), 6u);
    EXPECT_EQ(file.events.back().frame, 2000);
}

TEST(MidiFileOnDisk, RefusesMissingOversizedAndBrokenFiles)
{
    MidiFile file;
    std::string error;
    EXPECT_FALSE(readMidiFile("Z:\\no\\such\\file.mid", kRate, file, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    CTempFile big(".mid");
    Bytes huge = defaultTempoNote();
    huge.resize(kMaxMidiFileBytes + 1, 0);
    ASSERT_TRUE(big.write(huge));
    EXPECT_FALSE(readMidiFile(big.path(), kRate, file, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    CTempFile broken(".mid");
    // The content is at fault here, and the message must still carry the path, which
    // parseMidiFile() is not given.
    ASSERT_TRUE(broken.write(oneTrack(note60())));
    EXPECT_FALSE(readMidiFile(broken.path(), kRate, file, error));
    EXPECT_NE(error.find(broken.path()), std::string::npos) << "the error names the file: " << error;
}
} // namespace
