// The six single-cycle waveforms handed to machines by GetOscillatorTable. Each table holds
// one period at twelve resolutions (levels) back to back; the data is constant and shared
// by every adapter in the process. Plain C++ with no platform headers: the native table
// generator includes it too, so the layout has one definition.
#pragma once

constexpr int OSC_TABLE_COUNT = 6;
constexpr int OSC_TABLE_SIZE = 4096;
constexpr int OSC_LEVEL_COUNT = 12;

// Level k holds 2048 >> k samples starting at 4096 - (4096 >> k); position 4095 is unused.
constexpr int oscLevelStart(int level) { return OSC_TABLE_SIZE - (OSC_TABLE_SIZE >> level); }
constexpr int oscLevelLength(int level) { return (OSC_TABLE_SIZE / 2) >> level; }

extern const short g_OscTables[OSC_TABLE_COUNT][OSC_TABLE_SIZE];

// Any thread, the audio thread included: a plain lookup. Callers check the range first.
inline const short *oscillatorTable(int waveform) { return g_OscTables[waveform]; }
