/*
 * Builds MIDI data by joining byte vectors: events are added into a track body, chunk() puts an id
 * and a length in front, and midiFile() sets the header before the tracks. Apart from midiFile()
 * counting its tracks, values go in as given and no end-of-track is added, so malformed files can
 * be built from the same pieces.
 */
#include "MidiBytes.h"

// Seven bits go in each byte, lowest group first, then the order is reversed: 200 gives 0x48, then
// 0x81, and returns 81 48.
Bytes variableLength(uint32_t value)
{
    Bytes reversed(1, (uint8_t)(value & 0x7F));
    for (value >>= 7; value; value >>= 7)
        reversed.push_back((uint8_t)(0x80 | (value & 0x7F)));
    return Bytes(reversed.rbegin(), reversed.rend());
}

Bytes bigEndian(uint32_t value, int bytes)
{
    Bytes out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
    return out;
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes trackEvent(uint32_t delta, std::initializer_list<uint8_t> bytes)
{
    return variableLength(delta) + Bytes(bytes);
}

Bytes tempoEvent(uint32_t delta, uint32_t microsPerQuarter)
{
    return variableLength(delta) + Bytes{0xFF, 0x51, 0x03} + bigEndian(microsPerQuarter, 3);
}

Bytes endOfTrack(uint32_t delta)
{
    return trackEvent(delta, {0xFF, 0x2F, 0x00});
}

Bytes chunk(const char *id, const Bytes &body)
{
    return Bytes(id, id + 4) + bigEndian((uint32_t)body.size(), 4) + body;
}

Bytes headerChunk(uint32_t format, uint32_t tracks, uint32_t division)
{
    return chunk("MThd", bigEndian(format, 2) + bigEndian(tracks, 2) + bigEndian(division, 2));
}

Bytes midiFile(uint32_t format, uint32_t division, std::initializer_list<Bytes> trackBodies)
{
    Bytes file = headerChunk(format, (uint32_t)trackBodies.size(), division);
    for (const Bytes &body : trackBodies)
        file = file + chunk("MTrk", body);
    return file;
}
