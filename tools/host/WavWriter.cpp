/*
 * Streams stereo audio to disk without knowing its length beforehand: open writes a header for
 * zero frames, write converts and appends blocks while counting frames, and close seeks back to
 * put the real header over the first one. That works because the header's length depends on the
 * sample format alone. A failure is remembered until the next open that creates a file, so later
 * writes are refused and close reports the file as incomplete.
 */
#include "WavWriter.h"

#include "WideText.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint16_t kChannels = 2;

// Low byte first whatever the host's byte order; higher bits are dropped, so 0x1234 becomes 34 12.
void put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putId(std::vector<uint8_t> &out, const char *id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)id[i]);
}

void putFloat(std::vector<uint8_t> &out, float sample)
{
    uint32_t bits;
    std::memcpy(&bits, &sample, sizeof(bits));
    put32(out, bits);
}
} // namespace

// Scaling by 32767 keeps both signs symmetric: -1.0 gives -32767, and -32768 is never produced.
int16_t floatToPcm16(float sample)
{
    // NaN is the one value unequal to itself; it would pass through both clipping comparisons
    // below.
    if (!(sample == sample))
        return 0;
    float clipped = sample > 1.0f ? 1.0f : (sample < -1.0f ? -1.0f : sample);
    return (int16_t)std::lrint(clipped * 32767.0f);
}

// Float data carries a fact chunk and an 18-byte fmt, as the format asks of non-PCM data.
std::vector<uint8_t> wavHeader(WavSampleFormat format, uint32_t sampleRate, uint32_t frames)
{
    const bool isFloat = format == WavSampleFormat::Float32;
    const uint32_t frameBytes = kChannels * (uint32_t)wavBytesPerSample(format);
    const uint32_t fmtBytes = isFloat ? 18 : 16;
    const uint32_t dataBytes = frames * frameBytes;
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 36 plus the data for PCM, 50 plus the
    // data for float.
    put32(out, 4 + (8 + fmtBytes) + (isFloat ? 12 : 0) + 8 + dataBytes);
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, fmtBytes);
    put16(out, isFloat ? kWavTagFloat : kWavTagPcm);
    put16(out, kChannels);
    put32(out, sampleRate);
    put32(out, sampleRate * frameBytes);
    put16(out, frameBytes);
    put16(out, frameBytes / kChannels * 8);
    if (isFloat)
    {
        put16(out, 0);
        putId(out, "fact");
        put32(out, 4);
        put32(out, frames);
    }
    putId(out, "data");
    put32(out, dataBytes);
    return out;
}

// PCM has a 44-byte header and 4-byte frames, so the limit is (4294967295 - 44) / 4 = 1073741812
// frames.
int64_t CWavWriter::maxFrames(WavSampleFormat format)
{
    const int64_t headerBytes = (int64_t)wavHeader(format, 0, 0).size();
    return (0xFFFFFFFFll - headerBytes) / (kChannels * wavBytesPerSample(format));
}

CWavWriter::~CWavWriter()
{
    std::string ignored;
    close(ignored);
}

bool CWavWriter::open(const std::string &path, double sampleRate, WavSampleFormat format, std::string &error)
{
    close(error);
    error.clear();
    // Written as a negated range so that NaN is rejected too.
    if (!(sampleRate >= 1.0 && sampleRate < 4294967296.0 / 8))
    {
        error = "sample rate out of range for a WAV file";
        return false;
    }
    m_pFile = openFile(path, "wb");
    if (!m_pFile)
    {
        error = "cannot create " + path;
        return false;
    }
    m_format = format;
    m_sampleRate = (uint32_t)std::lround(sampleRate);
    m_frames = 0;
    m_bFailed = false;
    std::vector<uint8_t> header = wavHeader(format, m_sampleRate, 0);
    m_bFailed = std::fwrite(header.data(), 1, header.size(), m_pFile) != header.size();
    return !m_bFailed;
}

bool CWavWriter::write(const float *left, const float *right, int frames)
{
    // The limit is checked before anything is written, so a block that would cross it is refused
    // whole.
    if (!m_pFile || m_bFailed || frames < 0 || m_frames + frames > maxFrames(m_format))
    {
        m_bFailed = true;
        return false;
    }
    m_block.clear();
    for (int i = 0; i < frames; ++i)
    {
        for (float sample : {left[i], right[i]})
        {
            if (m_format == WavSampleFormat::Float32)
                putFloat(m_block, sample);
            else
                put16(m_block, (uint16_t)floatToPcm16(sample));
        }
    }
    m_bFailed = std::fwrite(m_block.data(), 1, m_block.size(), m_pFile) != m_block.size();
    m_frames += frames;
    return !m_bFailed;
}

bool CWavWriter::close(std::string &error)
{
    if (!m_pFile)
        return true;
    // The frame count fits 32 bits because write stops at maxFrames.
    std::vector<uint8_t> header = wavHeader(m_format, m_sampleRate, (uint32_t)m_frames);
    bool ok = !m_bFailed && std::fseek(m_pFile, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), m_pFile) == header.size();
    // fclose comes first in the expression so that the file is closed even after an earlier
    // failure; it can also fail itself when buffered data is flushed.
    ok = std::fclose(m_pFile) == 0 && ok;
    m_pFile = nullptr;
    if (!ok)
        error = "the WAV file could not be written completely";
    return ok;
}
