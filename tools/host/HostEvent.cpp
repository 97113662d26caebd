/*
 * Builds the MIDI events a render plays. The note and controller helpers form a status byte, and
 * midiDataLength decides how many data bytes go with it, so an event holds just the bytes its
 * message has. Sortable frames are the only link between events.
 */
#include "HostEvent.h"

#include <algorithm>

namespace
{
// Only the low four bits of channel count, so 16 wraps to 0. Channel 1 with kind 0x90 gives 0x91.
uint8_t channelStatus(uint8_t kind, int channel)
{
    return (uint8_t)(kind | (channel & 0x0F));
}
} // namespace

int midiDataLength(uint8_t status)
{
    if (status < 0x80)
        return -1;
    // The mask folds 0xC0 to 0xDF onto 0xC0: 0xD3 & 0xE0 is 0xC0, while 0xB3 gives 0xA0.
    if (status < 0xF0)
        return (status & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure take one
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF0:
    case 0xF7:
    case 0xFF:
        return -1;
    }
    return 0;
}

HostEvent midiMessage(int64_t frame, const uint8_t *bytes, size_t length)
{
    HostEvent event;
    event.frame = frame;
    event.bytes.assign(bytes, bytes + std::min<size_t>(length, 3));
    return event;
}

HostEvent midiMessage(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t bytes[3] = {status, data1, data2};
    // A status that starts no short message yields -1 and is sent alone, without data bytes.
    int data = midiDataLength(status);
    return midiMessage(frame, bytes, data > 0 ? 1 + (size_t)data : 1);
}

HostEvent noteOn(int64_t frame, int channel, int key, int velocity)
{
    return midiMessage(frame, channelStatus(0x90, channel), (uint8_t)(key & 0x7F), (uint8_t)(velocity & 0x7F));
}

HostEvent noteOff(int64_t frame, int channel, int key, int velocity)
{
    return midiMessage(frame, channelStatus(0x80, channel), (uint8_t)(key & 0x7F), (uint8_t)(velocity & 0x7F));
}

HostEvent controller(int64_t frame, int channel, int number, int value)
{
    return midiMessage(frame, channelStatus(0xB0, channel), (uint8_t)(number & 0x7F), (uint8_t)(value & 0x7F));
}

HostEvent sysexMessage(int64_t frame, std::vector<uint8_t> bytes)
{
    HostEvent event;
    event.frame = frame;
    event.isSysex = true;
    event.bytes = std::move(bytes);
    return event;
}

void sortByFrame(std::vector<HostEvent> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const HostEvent &a, const HostEvent &b) { return a.frame < b.frame; });
}
