/*
 * Reads a WAV file into separate left and right float samples. readWavFile fetches the bytes,
 * parseWav checks the RIFF header, and readChunks walks the chunks until the first data chunk,
 * which decode converts by the format that readFmt accepted. The fmt chunk must come before the
 * data, and chunks of other kinds are passed over. Failures come back as false with the reason in
 * error, and a failed parse leaves the audio empty.
 */
#include "WavReader.h"

#include "ByteReader.h"
#include "FileBytes.h"

#include <cstring>

namespace
{
bool fail(std::string &error, const char *why)
{
    error = why;
    return false;
}

struct FmtChunk
{
    uint32_t tag = 0, channels = 0, sampleRate = 0, blockAlign = 0, bits = 0;
};

// The result is whether error is still empty, so error must be empty on entry; parseWav clears it.
bool readFmt(const uint8_t *data, size_t size, FmtChunk &fmt, std::string &error)
{
    CByteReader reader(data, size);
    uint32_t byteRate;
    // The reads follow the chunk's layout and end at byte 16. For the extensible form the skip of
    // 8 passes the extension size, valid bits and channel mask, and the real tag replaces the one
    // read first. The alignment test at the end also protects decode, which divides by blockAlign
    // and steps by it: 16-bit stereo must give 2 * 16 / 8 = 4.
    if (!reader.littleEndian(2, fmt.tag) || !reader.littleEndian(2, fmt.channels) ||
        !reader.littleEndian(4, fmt.sampleRate) || !reader.littleEndian(4, byteRate) ||
        !reader.littleEndian(2, fmt.blockAlign) || !reader.littleEndian(2, fmt.bits))
        error = "fmt chunk too short";
    // The extensible form names the real format in the first two bytes of its subformat.
    else if (fmt.tag == kWavTagExtensible && !(reader.skip(8) && reader.littleEndian(2, fmt.tag)))
        error = "extensible fmt chunk too short";
    else if (fmt.channels < 1 || fmt.channels > 2)
        error = std::to_string(fmt.channels) + " channels (only mono and stereo)";
    else if (!((fmt.tag == kWavTagPcm && fmt.bits == 16) || (fmt.tag == kWavTagFloat && fmt.bits == 32)))
        error = "only 16-bit PCM and 32-bit float samples are supported";
    else if (fmt.blockAlign != fmt.channels * fmt.bits / 8)
        error = "block alignment " + std::to_string(fmt.blockAlign) + " does not match the format";
    return error.empty();
}

float sampleAt(const uint8_t *bytes, const FmtChunk &fmt)
{
    // The bytes FF 7F make 32767 and so exactly 1.0; the lowest value, -32768, comes out just
    // below -1.0.
    if (fmt.tag == kWavTagPcm)
        return (float)(int16_t)(bytes[0] | (bytes[1] << 8)) / 32767.0f;
    // The top byte is cast first because shifting it as an int could reach the sign bit. memcpy
    // then takes the bits over as a float without converting the value.
    uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
    float sample;
    std::memcpy(&sample, &bits, sizeof(sample));
    return sample;
}

// A partial frame at the end is dropped.
void decode(const uint8_t *data, size_t size, const FmtChunk &fmt, WavAudio &audio)
{
    const size_t sampleBytes = fmt.bits / 8;
    // With 4 bytes per frame, 10 bytes give 2 frames and the last 2 are left out.
    const size_t frames = size / fmt.blockAlign;
    audio.left.resize(frames);
    audio.right.resize(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const uint8_t *frame = data + i * fmt.blockAlign;
        audio.left[i] = sampleAt(frame, fmt);
        // Mono is copied to the right side, so both vectors have equal length; audio.channels
        // still says 1.
        audio.right[i] = fmt.channels == 2 ? sampleAt(frame + sampleBytes, fmt) : audio.left[i];
    }
}

bool readChunks(CByteReader &reader, WavAudio &audio, std::string &error)
{
    FmtChunk fmt;
    bool haveFmt = false;
    while (reader.remaining() > 0)
    {
        const uint8_t *id, *data;
        uint32_t size;
        if (!reader.take(4, id) || !reader.littleEndian(4, size) || !reader.take(size, data))
            return fail(error, "chunk truncated or longer than the file");
        // A chunk of 5 bytes is followed by one pad byte. The result is ignored because a missing
        // pad at the end of the file is allowed.
        reader.skip(size & 1);  // chunks are padded to even sizes; the last pad may be missing
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            // A later fmt chunk before the data replaces the earlier one.
            if (!readFmt(data, size, fmt, error))
                return false;
            haveFmt = true;
        }
        else if (std::memcmp(id, "data", 4) == 0)
        {
            if (!haveFmt)
                return fail(error, "data chunk before the fmt chunk");
            audio.sampleRate = fmt.sampleRate;
            audio.channels = (int)fmt.channels;
            audio.format = fmt.tag == kWavTagPcm ? WavSampleFormat::Pcm16 : WavSampleFormat::Float32;
            decode(data, size, fmt, audio);
            // Chunks after the data are not looked at. A data chunk of size 0 succeeds with no
            // frames.
            return true;
        }
    }
    return fail(error, "no data chunk");
}
} // namespace

bool parseWav(const uint8_t *data, size_t size, WavAudio &audio, std::string &error)
{
    // Starting from a fresh result keeps samples of an earlier file from surviving a failure.
    audio = WavAudio();
    error.clear();
    CByteReader reader(data, size);
    const uint8_t *riff, *wave;
    uint32_t riffSize;
    // The RIFF size is read only to step over it; the chunk sizes are held against the bytes
    // really present.
    if (!reader.take(4, riff) || !reader.littleEndian(4, riffSize) || !reader.take(4, wave) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    return readChunks(reader, audio, error);
}

bool readWavFile(const std::string &path, WavAudio &audio, std::string &error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, kMaxWavReadBytes, bytes, error))
        return false;
    if (parseWav(bytes.data(), bytes.size(), audio, error))
        return true;
    // parseWav does not know the path, so it is added here; a message from readFileBytes is passed
    // on unchanged.
    error = path + ": " + error;
    return false;
}
