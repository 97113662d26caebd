// Reads WAV files: 16-bit PCM or 32-bit float, mono or stereo. A file is outside input: every
// size in it is checked against the bytes that are there.
#pragma once

#include "WavFormat.h"

#include <string>
#include <vector>

constexpr size_t kMaxWavReadBytes = 64u << 20;

struct WavAudio
{
    uint32_t sampleRate = 0;
    int channels = 0;
    WavSampleFormat format = WavSampleFormat::Float32;
    std::vector<float> left, right;  // right is a copy of left for a mono file
};

bool parseWav(const uint8_t *data, size_t size, WavAudio &audio, std::string &error);
bool readWavFile(const std::string &path, WavAudio &audio, std::string &error);
