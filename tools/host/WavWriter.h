// Writes stereo WAV files block by block: RIFF, 32-bit float or 16-bit PCM, sizes filled in
// when the file is closed.
#pragma once

#include "AudioSink.h"
#include "WavFormat.h"

#include <cstdio>
#include <string>
#include <vector>

// The header for the given length: RIFF, fmt (and fact for float), the data chunk's header.
std::vector<uint8_t> wavHeader(WavSampleFormat format, uint32_t sampleRate, uint32_t frames);

// Full scale is 1.0; beyond it clips, and NaN becomes silence.
int16_t floatToPcm16(float sample);

class CWavWriter : public CAudioSink
{
public:
    ~CWavWriter() override;

    bool open(const std::string &path, double sampleRate, WavSampleFormat format, std::string &error);
    bool write(const float *left, const float *right, int frames) override;
    bool close(std::string &error);

    int64_t frames() const { return m_frames; }
    // The longest file whose sizes still fit RIFF's 32-bit fields.
    static int64_t maxFrames(WavSampleFormat format);

private:
    FILE *m_pFile = nullptr;
    WavSampleFormat m_format = WavSampleFormat::Float32;
    uint32_t m_sampleRate = 0;
    int64_t m_frames = 0;
    bool m_bFailed = false;
    std::vector<uint8_t> m_block;
};
