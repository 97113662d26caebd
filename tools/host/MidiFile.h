// Standard MIDI files (format 0 and 1, ticks-per-quarter division) as a list of host events in
// sample frames: the tracks merged in time order through the file's tempo map. A file is
// outside input: a truncated or malformed one gives an error, never a read past its end.
#pragma once

#include "HostEvent.h"

#include <string>
#include <vector>

constexpr size_t kMaxMidiFileBytes = 16u << 20;
constexpr size_t kMaxMidiEvents = 1u << 21;
// Events later than this in a track make the file malformed; it keeps the tempo arithmetic exact.
constexpr uint64_t kMaxMidiTicks = 1ull << 32;

struct MidiFile
{
    int format = 0;
    int trackCount = 0;
    int ticksPerQuarter = 0;
    size_t tempoChanges = 0;
    std::vector<HostEvent> events;  // in frame order; meta events are not among them
};

bool parseMidiFile(const uint8_t *data, size_t size, double sampleRate, MidiFile &file, std::string &error);
bool readMidiFile(const std::string &path, double sampleRate, MidiFile &file, std::string &error);
