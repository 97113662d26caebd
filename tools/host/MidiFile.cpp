/*
 * Turns the bytes of a MIDI file into one list of events at sample frames. The header gives the
 * track count and the division, then the tracks are appended to one shared MidiTrackContent. Ticks
 * become frames only after the last track is read, because a tempo change in one track also moves
 * the events of the others. The steps share one error string, and its being empty is what counts
 * as success.
 */
#include "MidiFile.h"

#include "ByteReader.h"
#include "FileBytes.h"
#include "MidiTempo.h"
#include "MidiTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool hasId(const uint8_t *id, const char *expected)
{
    return std::memcmp(id, expected, 4) == 0;
}

const char *divisionProblem(uint32_t format, uint32_t tracks, uint32_t division)
{
    if (format > 1)
        return "only formats 0 and 1 are supported";
    if (tracks == 0)
        return "the file declares no tracks";
    // The top bit marks SMPTE division; with it clear, the value is the ticks per quarter note, so
    // 0x01E0 is 480.
    if (division & 0x8000)
        return "SMPTE time division is not supported (only ticks per quarter note)";
    // CTempoMap divides by this number, so a zero must stop here.
    if (division == 0)
        return "a division of 0 ticks per quarter note";
    return nullptr;
}

// The result is read from error alone, so error must be empty on entry; parseMidiFile clears it. A
// header chunk longer than six bytes is accepted and the surplus skipped: a length of 8 skips 2
// bytes.
bool readHeader(CByteReader &reader, MidiFile &file, std::string &error)
{
    const uint8_t *id;
    uint32_t length = 0, format = 0, tracks = 0, division = 0;
    if (!reader.take(4, id) || !hasId(id, "MThd") || !reader.bigEndian(4, length))
        error = "not a standard MIDI file (no MThd header)";
    else if (length < 6 || !reader.bigEndian(2, format) || !reader.bigEndian(2, tracks) ||
             !reader.bigEndian(2, division) || !reader.skip(length - 6))
        error = "header chunk of " + std::to_string(length) + " bytes in a file of " +
                std::to_string(reader.offset() + reader.remaining());
    else if (const char *problem = divisionProblem(format, tracks, division))
        error = problem;
    file.format = (int)format;
    file.trackCount = (int)tracks;
    file.ticksPerQuarter = (int)division;
    return error.empty();
}

// Chunks other than MTrk are skipped, as the file format allows.
bool readTracks(CByteReader &reader, int trackCount, MidiTrackContent &content, std::string &error)
{
    // The count rises only for MTrk chunks, yet the loop still ends: each pass consumes at least
    // the eight bytes of a chunk header or fails.
    for (int track = 0; track < trackCount;)
    {
        const uint8_t *id = nullptr, *data = nullptr;
        uint32_t length = 0;
        size_t chunkOffset = reader.offset();
        if (!reader.take(4, id) || !reader.bigEndian(4, length))
            error = "the file ends after " + std::to_string(track) + " of " + std::to_string(trackCount) +
                    " tracks";
        else if (!reader.take(length, data))
            error = "chunk at byte " + std::to_string(chunkOffset) + " claims " + std::to_string(length) +
                    " bytes, past the end of the file";
        else if (hasId(id, "MTrk") && !parseMidiTrack(data, length, chunkOffset + 8, content, error))
            error = "track " + std::to_string(track + 1) + ", " + error;
        // Must come before id is used again, since a failed take may have left it null.
        if (!error.empty())
            return false;
        track += hasId(id, "MTrk") ? 1 : 0;
    }
    return true;
}

void toFrames(MidiTrackContent &content, const MidiFile &file, double sampleRate, std::vector<HostEvent> &out)
{
    // Stable, so events at the same tick keep file order within a track, and an earlier track goes
    // before a later one.
    std::stable_sort(content.events.begin(), content.events.end(),
                     [](const TickedEvent &a, const TickedEvent &b) { return a.tick < b.tick; });
    CTempoMap tempoMap(content.tempos, file.ticksPerQuarter, sampleRate);
    out.clear();
    out.reserve(content.events.size());
    for (TickedEvent &ticked : content.events)
    {
        ticked.event.frame = tempoMap.frameAt(ticked.tick);
        out.push_back(std::move(ticked.event));
    }
}
} // namespace

bool parseMidiFile(const uint8_t *data, size_t size, double sampleRate, MidiFile &file, std::string &error)
{
    file = MidiFile();
    error.clear();
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(sampleRate > 0.0 && std::isfinite(sampleRate)))
    {
        error = "invalid sample rate";
        return false;
    }
    CByteReader reader(data, size);
    MidiTrackContent content;
    if (!readHeader(reader, file, error) || !readTracks(reader, file.trackCount, content, error))
        return false;
    file.tempoChanges = content.tempos.size();
    toFrames(content, file, sampleRate, file.events);
    return true;
}

bool readMidiFile(const std::string &path, double sampleRate, MidiFile &file, std::string &error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, kMaxMidiFileBytes, bytes, error))
        return false;
    if (parseMidiFile(bytes.data(), bytes.size(), sampleRate, file, error))
        return true;
    // Only parse errors get the path put in front; an error from readFileBytes is passed on as it
    // came.
    error = path + ": " + error;
    return false;
}
