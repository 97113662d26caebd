// What a wave of an instance's wavetable is made from, and what is read back of one. Plain
// records: the editor, the core and our host pass them; the wavetable checks every field.
#pragma once

#include <cstdint>

namespace waves
{
constexpr int kFirstWave = 1;
constexpr int kLastWave = 200;
// A wave's name, its terminator included.
constexpr int kNameSize = 64;
constexpr int kMaxLevels = 16;
// Frames of one level: about 12 minutes at 44.1 kHz.
constexpr int kMaxFrames = 1 << 25;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr float kMaxVolume = 16.0f;
} // namespace waves

// One level: frames of 16-bit samples (interleaved left, right for a stereo wave), played at
// `sampleRate` for the Buzz note `rootNote`; the loop runs from loopStart up to, not including,
// loopEnd, with 0 <= loopStart < loopEnd <= frames.
struct WaveLevelSource
{
    const int16_t *pSamples;
    int nFrames;
    int nRootNote;
    int nSampleRate;
    int nLoopStart;
    int nLoopEnd;
};

struct WaveSource
{
    const char *szName;  // null for none; cut to waves::kNameSize - 1 characters
    bool bStereo;
    bool bLoop;
    bool bBidirectional;  // only with bLoop
    float fVolume;        // 0 to waves::kMaxVolume
    const WaveLevelSource *pLevels;
    int nLevels;  // 1 to waves::kMaxLevels, in any order
};

// An empty wave has bPresent false and nothing else set. The level fields are the first level's
// (the lowest root note).
struct WaveSummary
{
    bool bPresent;
    char szName[waves::kNameSize];
    int nFlags;
    float fVolume;
    int nLevels;
    int nFrames;
    int nRootNote;
    int nSampleRate;
    int nLoopStart;
    int nLoopEnd;
};
