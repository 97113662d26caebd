// Standard MIDI files built byte by byte in memory, for the reader's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

typedef std::vector<uint8_t> Bytes;

Bytes variableLength(uint32_t value);
Bytes bigEndian(uint32_t value, int bytes);
Bytes operator+(Bytes a, const Bytes &b);

// One track event: its delta-time, then the bytes as written (status or running data).
Bytes trackEvent(uint32_t delta, std::initializer_list<uint8_t> bytes);
Bytes tempoEvent(uint32_t delta, uint32_t microsPerQuarter);
Bytes endOfTrack(uint32_t delta = 0);

Bytes chunk(const char *id, const Bytes &body);
Bytes headerChunk(uint32_t format, uint32_t tracks, uint32_t division);
// A whole file: the header, then one MTrk chunk per body.
Bytes midiFile(uint32_t format, uint32_t division, std::initializer_list<Bytes> trackBodies);
