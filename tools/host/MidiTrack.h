// One MTrk chunk as events at ticks, and the tempo changes it holds.
#pragma once

#include "HostEvent.h"

#include <string>
#include <vector>

struct TickedEvent
{
    uint64_t tick;
    HostEvent event;
};

struct TempoChange
{
    uint64_t tick;
    uint32_t microsPerQuarter;
};

struct MidiTrackContent
{
    std::vector<TickedEvent> events;  // every track's events, appended track by track
    std::vector<TempoChange> tempos;
};

// Appends the events of one track; the error names the byte offset in the file.
bool parseMidiTrack(const uint8_t *data, size_t size, size_t fileOffset, MidiTrackContent &content,
                    std::string &error);
