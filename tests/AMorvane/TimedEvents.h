// MIDI events at frames of a block, sent to an in-process plug-in as a host sends them.
#pragma once

#include "VstHost.h"

#include <cstdint>
#include <vector>

struct TimedEvent
{
    int deltaFrames;
    uint8_t status, data1, data2;
};

// One effProcessEvents call, as a host makes it before the block's audio.
void sendEvents(CVstHost &host, const std::vector<TimedEvent> &timed);

// The Buzz note byte of a MIDI note: octave in the high nibble, semitone + 1 in the low.
inline int noteByte(int midiNote)
{
    return ((midiNote / 12) << 4) + midiNote % 12 + 1;
}
