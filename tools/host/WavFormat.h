// The two sample formats of our WAV files, and what a RIFF file's 32-bit sizes allow.
#pragma once

#include <cstdint>

enum class WavSampleFormat
{
    Float32,
    Pcm16,
};

constexpr uint16_t kWavTagPcm = 1;
constexpr uint16_t kWavTagFloat = 3;
constexpr uint16_t kWavTagExtensible = 0xFFFE;

inline int wavBytesPerSample(WavSampleFormat format)
{
    return format == WavSampleFormat::Float32 ? 4 : 2;
}
