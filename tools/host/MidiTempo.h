// A MIDI file's tempo map: tick positions to sample frames.
#pragma once

#include "MidiTrack.h"

class CTempoMap
{
public:
    // Changes at the same tick: the last one in the list holds.
    CTempoMap(std::vector<TempoChange> changes, int ticksPerQuarter, double sampleRate);
    int64_t frameAt(uint64_t tick) const;

private:
    struct Segment
    {
        uint64_t tick;
        uint64_t microsPerQuarter;
        uint64_t elapsed;  // microseconds times ticks per quarter, from tick 0 to this segment
    };
    std::vector<Segment> m_segments;
    double m_dFramesPerUnit;
};
