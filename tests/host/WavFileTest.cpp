// WAV files: the header read field by field at its fixed offsets, samples read back, and the
// reader on damaged files.
#include "TempFile.h"
#include "WavReader.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Reads a little-endian number. The top byte is made unsigned before the shift, because as an int
// a value of 0x80 or more would be pushed into the sign bit. The caller must make sure that four
// bytes exist at the offset.
uint32_t le32(const Bytes &bytes, size_t offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | ((uint32_t)bytes[offset + 3] << 24);
}

uint16_t le16(const Bytes &bytes, size_t offset)
{
    return (uint16_t)(bytes[offset] | (bytes[offset + 1] << 8));
}

std::string idAt(const Bytes &bytes, size_t offset)
{
    return std::string(bytes.begin() + offset, bytes.begin() + offset + 4);
}

// One sample format with the header values it must lead to.
struct HeaderCase
{
    const char *name;
    WavSampleFormat format;
    uint32_t rate;
    uint16_t tag, bits;
    size_t dataOffset;  // where the samples start
};

class WavWriterHeader : public ::testing::TestWithParam<HeaderCase>
{
};

std::vector<float> ramp(int frames, float step, float start)
{
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = start + step * i;
    return samples;
}

// Writes 1000 frames in three calls and then checks the header against the finished file. The
// sizes can be right only if the writer adds up the frames of all calls by the time it is closed.
TEST_P(WavWriterHeader, DescribesTheData)
{
    const HeaderCase &test = GetParam();
    const int frames = 1000;
    std::vector<float> left = ramp(frames, 0.001f, -0.5f), right = ramp(frames, -0.0005f, 0.25f);
    CTempFile file(".wav");
    CWavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file.path(), test.rate, test.format, error)) << error;
    ASSERT_TRUE(writer.write(left.data(), right.data(), 300));
    // A block of no frames must succeed and leave the count alone.
    ASSERT_TRUE(writer.write(left.data() + 300, right.data() + 300, 0));
    ASSERT_TRUE(writer.write(left.data() + 300, right.data() + 300, 700));
    ASSERT_TRUE(writer.close(error)) << error;
    EXPECT_EQ(writer.frames(), frames);

    Bytes bytes = file.read();
    // Bytes per stereo frame: 2 * 32 / 8 = 8 for float and 2 * 16 / 8 = 4 for PCM, which makes
    // files of 58 + 8000 and 44 + 4000 bytes.
    const uint32_t align = 2 * test.bits / 8;
    ASSERT_EQ(bytes.size(), test.dataOffset + frames * align);
    EXPECT_EQ(idAt(bytes, 0), "RIFF");
    // The RIFF size leaves out its own id and size field, hence the 8 bytes less than the file.
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(idAt(bytes, 8), "WAVE");
    EXPECT_EQ(idAt(bytes, 12), "fmt ");
    const uint32_t fmtSize = le32(bytes, 16);
    EXPECT_EQ(le16(bytes, 20), test.tag);
    EXPECT_EQ(le16(bytes, 22), 2);
    EXPECT_EQ(le32(bytes, 24), test.rate);
    EXPECT_EQ(le32(bytes, 28), test.rate * align);
    EXPECT_EQ(le16(bytes, 32), align);
    EXPECT_EQ(le16(bytes, 34), test.bits);
    // The fmt body starts at offset 20, so the next chunk is at 38 for float and at 36 for PCM.
    size_t next = 20 + fmtSize;
    if (test.tag == kWavTagFloat)
    {
        EXPECT_EQ(fmtSize, 18u);
        EXPECT_EQ(le16(bytes, 36), 0) << "no extension";
        EXPECT_EQ(idAt(bytes, next), "fact");
        EXPECT_EQ(le32(bytes, next + 4), 4u);
        EXPECT_EQ(le32(bytes, next + 8), (uint32_t)frames);
        // The fact chunk takes 8 bytes of id and size and 4 of frame count, which moves the data
        // chunk from 38 to 50 and its samples to 58.
        next += 12;
    }
    else
    {
        EXPECT_EQ(fmtSize, 16u);
    }
    EXPECT_EQ(idAt(bytes, next), "data");
    EXPECT_EQ(le32(bytes, next + 4), frames * align);
    EXPECT_EQ(next + 8, test.dataOffset);

    // The first frame, interleaved left then right.
    if (test.tag == kWavTagFloat)
    {
        float first[2];
        std::memcpy(first, bytes.data() + test.dataOffset, sizeof(first));
        // Float samples are stored as they are, so the comparison is exact.
        EXPECT_EQ(first[0], left[0]);
        EXPECT_EQ(first[1], right[0]);
    }
    else
    {
        // The cast brings back the sign, which le16 drops; the first left sample is negative.
        EXPECT_EQ((int16_t)le16(bytes, test.dataOffset), floatToPcm16(left[0]));
        EXPECT_EQ((int16_t)le16(bytes, test.dataOffset + 2), floatToPcm16(right[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WavWriterHeader,
                         ::testing::Values(HeaderCase{"Float", WavSampleFormat::Float32, 44100, 3, 32, 58},
                                           HeaderCase{"Pcm16", WavSampleFormat::Pcm16, 48000, 1, 16, 44}),
                         [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

// Values beyond full scale and very small ones must survive, because the float format neither
// clips nor rounds.
TEST(WavWriterData, FloatSamplesComeBackExactly)
{
    std::vector<float> left = {0.0f, 1.0f, -1.0f, 3.5f, -1e-30f, 0.123456789f};
    std::vector<float> right = {-0.0f, 0.5f, 2.0f, -7.25f, 1e30f, -0.987654321f};
    CTempFile file(".wav");
    CWavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file.path(), 96000.0, WavSampleFormat::Float32, error)) << error;
    ASSERT_TRUE(writer.write(left.data(), right.data(), (int)left.size()));
    ASSERT_TRUE(writer.close(error));
    WavAudio audio;
    ASSERT_TRUE(readWavFile(file.path(), audio, error)) << error;
    EXPECT_EQ(audio.sampleRate, 96000u);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.format, WavSampleFormat::Float32);
    EXPECT_EQ(audio.left, left);
    EXPECT_EQ(audio.right, right);
}

// Both ramps stay within -1 and 1, so nothing is clipped and rounding is the only loss. That is at
// most half a step of 1/32767; the extra hundredth leaves room for float arithmetic.
TEST(WavWriterData, Pcm16ComesBackWithinOneStep)
{
    std::vector<float> left = ramp(500, 0.004f, -1.0f), right = ramp(500, -0.003f, 0.7f);
    CTempFile file(".wav");
    CWavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file.path(), 22050.0, WavSampleFormat::Pcm16, error));
    ASSERT_TRUE(writer.write(left.data(), right.data(), 500));
    ASSERT_TRUE(writer.close(error));
    WavAudio audio;
    ASSERT_TRUE(readWavFile(file.path(), audio, error)) << error;
    EXPECT_EQ(audio.format, WavSampleFormat::Pcm16);
    ASSERT_EQ(audio.left.size(), 500u);
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_NEAR(audio.left[i], left[i], 0.51f / 32767) << i;
        ASSERT_NEAR(audio.right[i], right[i], 0.51f / 32767) << i;
    }
}

struct PcmCase
{
    float sample;
    int16_t value;
};

class Pcm16Conversion : public ::testing::TestWithParam<PcmCase>
{
};

TEST_P(Pcm16Conversion, ScalesRoundsAndClips)
{
    EXPECT_EQ(floatToPcm16(GetParam().sample), GetParam().value);
}

// The scale is 32767 on both sides, so -1 gives -32767 and the value -32768 does not occur here.
// Rounding goes to the nearest step: 0.5 is 16383.5 and becomes 16384, -0.25 is -8191.75 and
// becomes -8192. Infinities clip like other large values, and NaN becomes silence.
INSTANTIATE_TEST_SUITE_P(Samples, Pcm16Conversion,
                         ::testing::Values(PcmCase{0.0f, 0}, PcmCase{1.0f, 32767}, PcmCase{-1.0f, -32767},
                                           PcmCase{0.5f, 16384}, PcmCase{-0.25f, -8192},
                                           PcmCase{1.0f / 32767, 1}, PcmCase{0.4f / 32767, 0},
                                           PcmCase{2.0f, 32767}, PcmCase{-100.0f, -32767},
                                           PcmCase{INFINITY, 32767}, PcmCase{-INFINITY, -32767},
                                           PcmCase{NAN, 0}));

// The sizes of the longest file still fit RIFF's 32-bit fields; one frame more would not.
TEST(WavWriterLimits, LongestFileFitsTheSizeFields)
{
    for (WavSampleFormat format : {WavSampleFormat::Float32, WavSampleFormat::Pcm16})
    {
        const uint64_t frames = (uint64_t)CWavWriter::maxFrames(format);
        // Eight bytes for float and four for PCM. The sums are done in 64 bits, so going past the
        // 32-bit limit shows as a larger number and does not wrap.
        const uint64_t frameBytes = 2 * wavBytesPerSample(format);
        const uint64_t headerBytes = wavHeader(format, 44100, 0).size();
        EXPECT_LE(headerBytes + frames * frameBytes, 0xFFFFFFFFull);
        EXPECT_GT(headerBytes + (frames + 1) * frameBytes, 0xFFFFFFFFull);
        Bytes header = wavHeader(format, 44100, (uint32_t)frames);
        // The stored size is 8 less than the file. Adding it back as a 64-bit number keeps the
        // comparison honest close to the limit.
        EXPECT_EQ(le32(header, 4) + 8ull, headerBytes + frames * frameBytes) << "no wrap-around";
    }
}

TEST(WavWriterLimits, RefusesPathsItCannotCreateAndBadRates)
{
    CWavWriter writer;
    std::string error;
    EXPECT_FALSE(writer.open("Z:\\no\\such\\folder\\out.wav", 44100.0, WavSampleFormat::Float32, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    CTempFile file(".wav");
    // Zero and negative rates mean nothing, and 1e12 does not fit the header's 32-bit rate field.
    for (double rate : {0.0, -1.0, 1e12})
        EXPECT_FALSE(writer.open(file.path(), rate, WavSampleFormat::Float32, error)) << rate;
    float sample = 0.0f;
    EXPECT_FALSE(writer.write(&sample, &sample, 1)) << "nothing is open";
}

// Wraps chunks in a RIFF header. The size counts the four letters of "WAVE" and the chunks but not
// the first 8 bytes: 40 bytes of chunks give a size of 44 in a file of 52.
Bytes riff(const Bytes &chunks)
{
    Bytes out = {'R', 'I', 'F', 'F'};
    uint32_t size = 4 + (uint32_t)chunks.size();
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(size >> (8 * i)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// The size is that of the body alone. No padding is added after an odd body, so a test that needs
// the pad byte appends it itself.
Bytes wavChunk(const char *id, const Bytes &body)
{
    Bytes out(id, id + 4);
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(body.size() >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A plain 16-byte fmt chunk at 44100 Hz, stored as 0x44, 0xAC. Only the tag is written with both
// bytes; channels, alignment and bits must stay below 256. The bytes-per-second field is left at
// zero, and the reader must accept that.
Bytes fmt(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t align)
{
    return wavChunk("fmt ", Bytes{(uint8_t)tag, (uint8_t)(tag >> 8), (uint8_t)channels, 0, 0x44, 0xAC, 0, 0,
                                  0, 0, 0, 0, (uint8_t)align, 0, (uint8_t)bits, 0});
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The LIST chunk has an odd body of three bytes, so the reader must skip the pad byte after it to
// find the data. The samples 0x7FFF and 0x8001 are 32767 and -32767, which read back as exactly 1
// and -1.
TEST(WavReader, MonoFeedsBothChannels)
{
    Bytes bytes = riff(fmt(1, 1, 16, 2) + wavChunk("LIST", Bytes{1, 2, 3}) + Bytes{0} +
                       wavChunk("data", Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00}));
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(parseWav(bytes.data(), bytes.size(), audio, error)) << error;
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.sampleRate, 44100u);
    EXPECT_EQ(audio.left, (std::vector<float>{1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(audio.right, audio.left);
}

// The tag 0xFFFE says that the real format stands in the extension. That has 22 bytes after the
// first 18, hence the 40, and its sub-format starts with 3 for float. The rest of the sub-format
// stays zero here, and the file must still be read.
TEST(WavReader, ReadsTheExtensibleForm)
{
    Bytes body = {0xFE, 0xFF, 2, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 8, 0, 32, 0, 22, 0, 32, 0, 3, 0, 0, 0, 3, 0};
    body.resize(40, 0);
    float samples[2] = {0.25f, -0.75f};
    Bytes data(8);
    std::memcpy(data.data(), samples, 8);
    Bytes bytes = riff(wavChunk("fmt ", body) + wavChunk("data", data));
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(parseWav(bytes.data(), bytes.size(), audio, error)) << error;
    EXPECT_EQ(audio.left, std::vector<float>{0.25f});
    EXPECT_EQ(audio.right, std::vector<float>{-0.75f});
}

// A damaged file and a part of the message that the reader must give for it.
struct BadWavCase
{
    const char *name;
    Bytes file;
    const char *error;
};

class WavReaderRefuses : public ::testing::TestWithParam<BadWavCase>
{
};

TEST_P(WavReaderRefuses, WithAnError)
{
    WavAudio audio;
    std::string error;
    EXPECT_FALSE(parseWav(GetParam().file.data(), GetParam().file.size(), audio, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Two stereo frames of 16-bit samples, or four mono ones.
const Bytes kFourSamples = {1, 0, 2, 0, 3, 0, 4, 0};

// Most files are whole except for one fault, so the message shows which check caught it.
// ChunkPastTheEnd announces 0x7FFFFFFF bytes and holds two. ShortExtensibleFmt has the extensible
// tag on a 16-byte body, which leaves no room for the extension. WrongAlignment gives 0 where two
// 16-bit channels need 4.
INSTANTIATE_TEST_SUITE_P(
    Files, WavReaderRefuses,
    ::testing::Values(
        BadWavCase{"Empty", {}, "not a RIFF"},
        BadWavCase{"NotWave", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF"},
        BadWavCase{"ChunkPastTheEnd", riff(fmt(1, 2, 16, 4) + Bytes{'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}),
                   "longer than the file"},
        BadWavCase{"ChunkHeaderCut", riff(fmt(1, 2, 16, 4) + Bytes{'d', 'a'}), "chunk truncated"},
        BadWavCase{"DataBeforeFmt", riff(wavChunk("data", kFourSamples) + fmt(1, 2, 16, 4)), "before the fmt"},
        BadWavCase{"NoData", riff(fmt(1, 2, 16, 4)), "no data chunk"},
        BadWavCase{"ShortFmt", riff(wavChunk("fmt ", Bytes{1, 0, 2, 0, 0x44}) + wavChunk("data", kFourSamples)),
                   "fmt chunk too short"},
        BadWavCase{"ShortExtensibleFmt", riff(fmt(0xFFFE, 2, 16, 4) + wavChunk("data", kFourSamples)),
                   "extensible fmt chunk too short"},
        BadWavCase{"EightBit", riff(fmt(1, 2, 8, 2) + wavChunk("data", kFourSamples)), "only 16-bit PCM"},
        BadWavCase{"Float64", riff(fmt(3, 1, 64, 8) + wavChunk("data", kFourSamples)), "only 16-bit PCM"},
        BadWavCase{"Compressed", riff(fmt(2, 2, 16, 4) + wavChunk("data", kFourSamples)), "only 16-bit PCM"},
        BadWavCase{"ThreeChannels", riff(fmt(1, 3, 16, 6) + wavChunk("data", kFourSamples)), "3 channels"},
        BadWavCase{"NoChannels", riff(fmt(1, 0, 16, 0) + wavChunk("data", kFourSamples)), "0 channels"},
        BadWavCase{"WrongAlignment", riff(fmt(1, 2, 16, 0) + wavChunk("data", kFourSamples)), "block alignment"}),
    [](const ::testing::TestParamInfo<BadWavCase> &info) { return std::string(info.param.name); });

// The whole file has 52 bytes, and each length from 0 to 51 is tried. A cut leaves the size fields
// as they were, so they promise more than is there, and the reader must notice this wherever the
// cut falls.
TEST(WavReader, EveryShorterFileIsRefused)
{
    Bytes whole = riff(fmt(1, 2, 16, 4) + wavChunk("data", kFourSamples));
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(parseWav(whole.data(), whole.size(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 2u);
    for (size_t size = 0; size < whole.size(); ++size)
    {
        Bytes cut(whole.begin(), whole.begin() + size);
        EXPECT_FALSE(parseWav(cut.data(), cut.size(), audio, error)) << size << " bytes";
    }
}

// Six bytes of data hold one frame of 4 and half of another, which is dropped without an error.
// The single byte after the chunk is too short for a chunk header and must not spoil the file
// either.
TEST(WavReader, DropsAPartialLastFrame)
{
    Bytes bytes = riff(fmt(1, 2, 16, 4) + wavChunk("data", Bytes{1, 0, 2, 0, 3, 0}) + Bytes{0});
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(parseWav(bytes.data(), bytes.size(), audio, error)) << error;
    EXPECT_EQ(audio.left.size(), 1u);
}
} // namespace
