// MIDI the host sends, timed in sample frames from the start of a render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct HostEvent
{
    int64_t frame = 0;
    bool isSysex = false;
    // 1-3 bytes of a short message, or a whole system exclusive message from F0 on.
    std::vector<uint8_t> bytes;
};

// Data bytes that follow a status byte, -1 where the status starts no short message (F0, F7, FF
// and data bytes).
int midiDataLength(uint8_t status);

// Any 1-3 byte message; extra bytes are dropped, so a test can also send malformed ones.
HostEvent midiMessage(int64_t frame, const uint8_t *bytes, size_t length);
// A message of the length its status byte implies.
HostEvent midiMessage(int64_t frame, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0);
HostEvent noteOn(int64_t frame, int channel, int key, int velocity);
HostEvent noteOff(int64_t frame, int channel, int key, int velocity = 0);
HostEvent controller(int64_t frame, int channel, int number, int value);
HostEvent sysexMessage(int64_t frame, std::vector<uint8_t> bytes);

// Orders by frame; events at the same frame keep their order.
void sortByFrame(std::vector<HostEvent> &events);
