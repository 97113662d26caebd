// The vector conversion loops against the scalar arithmetic they replace: the same bits for
// every sample, over random bit patterns (a NaN, infinities, negative zeros and denormals
// included, and levels on both sides of the output ceiling), at block lengths that leave every
// possible tail and at unaligned starts.
#include "SampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kBlockLengths[] = {1, 3, 17, 4095};

// The rules written out one sample at a time: a result that is NaN or infinite counts as 0.0, a
// finite one beyond ±64.0 as ±64.0, each noted in `findings`.
float referenceResult(const float *machine, bool ok, const float *output, bool accumulate, unsigned &findings)
{
    float result = ok ? *machine * kBuzzToHost : 0.0f;
    if (std::isnan(result) || std::isinf(result))
    {
        findings |= kResultNotFinite;
        result = 0.0f;
    }
    else if (std::fabs(result) > 64.0f)
    {
        findings |= kResultOverCeiling;
        result = std::copysign(64.0f, result);
    }
    return accumulate ? result + *output : result;
}

unsigned referenceMono(const float *machine, bool ok, float *left, float *right, int frames, bool accumulate)
{
    unsigned findings = 0;
    for (int i = 0; i < frames; ++i)
    {
        left[i] = referenceResult(&machine[i], ok, &left[i], accumulate, findings);
        right[i] = referenceResult(&machine[i], ok, &right[i], accumulate, findings);
    }
    return findings;
}

unsigned referenceStereo(const float *interleaved, bool ok, float *left, float *right, int frames, bool accumulate)
{
    unsigned findings = 0;
    for (int i = 0; i < frames; ++i)
    {
        left[i] = referenceResult(&interleaved[2 * i], ok, &left[i], accumulate, findings);
        right[i] = referenceResult(&interleaved[2 * i + 1], ok, &right[i], accumulate, findings);
    }
    return findings;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Random floats: a quarter arbitrary bit patterns, a quarter around the output ceiling in Buzz's
// range (64 * 32767 = 2097088), the rest spread over the ranges both sides use.
class RandomSamples
{
public:
    explicit RandomSamples(uint32_t seed) : m_engine(seed) {}

    std::vector<float> make(int count)
    {
        std::vector<float> samples(count);
        std::uniform_int_distribution<uint32_t> bits;
        std::uniform_real_distribution<float> buzz(-40000.0f, 40000.0f);
        std::uniform_real_distribution<float> nearCeiling(-2097200.0f, 2097200.0f);
        for (float &sample : samples)
        {
            uint32_t pattern = bits(m_engine);
            // Which of two NaNs a sum keeps is the compiler's choice of operand order, in the
            // rule as in the loops: every NaN here is the same one.
            if ((pattern & 0x7F800000u) == 0x7F800000u && (pattern & 0x007FFFFFu))
                pattern = 0x7FC00000u;
            float value;
            std::memcpy(&value, &pattern, sizeof(value));
            int pick = (int)(bits(m_engine) % 4);
            sample = pick == 0   ? value
                     : pick == 1 ? buzz(m_engine)
                     : pick == 2 ? std::copysign(2097050.0f, nearCeiling(m_engine)) + nearCeiling(m_engine) / 32.0f
                                 : buzz(m_engine) / 32767.0f;
        }
        return samples;
    }

private:
    std::mt19937 m_engine;
};

// Buffers that start one float past a 16-byte boundary when `skew` is 1.
struct Channel
{
    Channel(const std::vector<float> &values, int skew) : storage(values.size() + 4, 0.0f), data(&storage[skew])
    {
        std::copy(values.begin(), values.end(), data);
    }
    std::vector<float> storage;
    float *data;
};

void expectSameBits(const float *actual, const float *expected, int frames, const char *what)
{
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(bitsOf(actual[i]), bitsOf(expected[i])) << what << ", frame " << i << " of " << frames;
}

struct Case
{
    int frames;
    bool ok;
    bool accumulate;
    int skew;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int frames : kBlockLengths)
        for (int ok = 0; ok < 2; ++ok)
            for (int accumulate = 0; accumulate < 2; ++accumulate)
                for (int skew = 0; skew < 2; ++skew)
                    cases.push_back({frames, ok != 0, accumulate != 0, skew});
    return cases;
}
typedef unsigned (*ResultLoop)(const float *machine, bool ok, float *left, float *right, int frames,
                               bool accumulate);

// Every case of a result loop against its reference, from random machine buffers of
// `channels` interleaved samples per frame and random outputs to accumulate onto.
void expectResultLoopMatches(uint32_t seed, int channels, ResultLoop fast, ResultLoop reference)
{
    RandomSamples random(seed);
    for (const Case &c : allCases())
    {
        std::vector<float> machine = random.make(channels * c.frames), left = random.make(c.frames),
                           right = random.make(c.frames);
        Channel fastLeft(left, c.skew), fastRight(right, 1 - c.skew), fastMachine(machine, c.skew);
        unsigned fastFindings = fast(fastMachine.data, c.ok, fastLeft.data, fastRight.data, c.frames, c.accumulate);
        unsigned findings = reference(machine.data(), c.ok, left.data(), right.data(), c.frames, c.accumulate);
        SCOPED_TRACE(testing::Message() << "ok " << c.ok << ", accumulate " << c.accumulate << ", skew " << c.skew);
        EXPECT_EQ(fastFindings, findings) << c.frames << " frames";
        expectSameBits(fastLeft.data, left.data(), c.frames, "left");
        expectSameBits(fastRight.data, right.data(), c.frames, "right");
    }
}
} // namespace

TEST(SampleConversion, MonoResultMatchesTheScalarRuleBitForBit)
{
    expectResultLoopMatches(1, 1, writeMonoResult, referenceMono);
}

TEST(SampleConversion, StereoResultMatchesTheScalarRuleBitForBit)
{
    expectResultLoopMatches(2, 2, writeStereoResult, referenceStereo);
}

TEST(SampleConversion, InputScalingMatchesTheScalarRuleBitForBit)
{
    RandomSamples random(3);
    for (int frames : kBlockLengths)
    {
        std::vector<float> input = random.make(frames), expected(frames);
        Channel source(input, 1), machine(std::vector<float>(frames, 7.0f), 0);
        scaleToBuzz(source.data, machine.data, frames);
        for (int i = 0; i < frames; ++i)
            expected[i] = input[i] * kHostToBuzz;
        expectSameBits(machine.data, expected.data(), frames, "machine");
    }
}

TEST(SampleConversion, StereoInputMatchesTheScalarRuleBitForBit)
{
    RandomSamples random(4);
    for (int frames : kBlockLengths)
    {
        std::vector<float> left = random.make(frames), right = random.make(frames);
        std::vector<float> mono(frames), interleaved(2 * frames);
        for (int i = 0; i < frames; ++i)
        {
            mono[i] = left[i] * kHostToBuzz;
            interleaved[2 * i] = left[i] * kHostToBuzz;
            interleaved[2 * i + 1] = right[i] * kHostToBuzz;
        }
        Channel l(left, 1), r(right, 0), fastMono(std::vector<float>(frames), 1),
            fastInterleaved(std::vector<float>(2 * frames), 0);
        stereoToBuzz(l.data, r.data, fastMono.data, fastInterleaved.data, frames);
        expectSameBits(fastMono.data, mono.data(), frames, "mono");
        expectSameBits(fastInterleaved.data, interleaved.data(), 2 * frames, "interleaved");
    }
}

// One machine sample among quiet ones, in a vector lane (frame 1) and in the tail (frame 4).
struct GuardCase
{
    const char *what;
    float machine;
    float expected;
    unsigned findings;
};

const GuardCase kGuardCases[] = {
    {"a sane loud level, +18 dBFS", 8.0f * 32767.0f, 8.0f * 32767.0f * kBuzzToHost, 0},
    {"the ceiling itself", 64.0f / kBuzzToHost, 64.0f, 0},
    {"just past the ceiling", 2097200.0f, 64.0f, kResultOverCeiling},
    {"a blow-up, +600 dBFS", 1e30f, 64.0f, kResultOverCeiling},
    {"a negative blow-up", -1e30f, -64.0f, kResultOverCeiling},
    {"the largest float", 3.4028235e38f, 64.0f, kResultOverCeiling},
    {"infinity", __builtin_inff(), 0.0f, kResultNotFinite},
    {"not a number", __builtin_nanf(""), 0.0f, kResultNotFinite},
};

TEST(SampleConversion, TheGuardLimitsFiniteResultsBeyondTheCeilingAndSilencesTheOthers)
{
    for (const GuardCase &test : kGuardCases)
        for (int frame : {1, 4})
        {
            SCOPED_TRACE(testing::Message() << test.what << ", frame " << frame);
            std::vector<float> mono(5, 100.0f), interleaved(10, 100.0f), left(5), right(5);
            mono[frame] = interleaved[2 * frame + 1] = test.machine;
            EXPECT_EQ(writeMonoResult(mono.data(), true, left.data(), right.data(), 5, false), test.findings);
            EXPECT_EQ(bitsOf(left[frame]), bitsOf(test.expected));
            EXPECT_EQ(bitsOf(right[frame]), bitsOf(test.expected));
            EXPECT_EQ(writeStereoResult(interleaved.data(), true, left.data(), right.data(), 5, false), test.findings);
            EXPECT_EQ(bitsOf(right[frame]), bitsOf(test.expected));
            EXPECT_EQ(bitsOf(left[frame]), bitsOf(100.0f * kBuzzToHost)) << "the other channel is untouched";
        }
}

// Both findings of one block come back together, and accumulating adds onto the limited result.
TEST(SampleConversion, OneBlockAnswersBothFindingsAndAccumulatesOntoTheLimitedResult)
{
    std::vector<float> machine = {1e30f, __builtin_nanf(""), -1e30f, 0.0f, 5e29f}, left(5, 0.5f), right(5, -2.0f);
    EXPECT_EQ(writeMonoResult(machine.data(), true, left.data(), right.data(), 5, true),
              kResultOverCeiling | kResultNotFinite);
    EXPECT_EQ(left, (std::vector<float>{64.5f, 0.5f, -63.5f, 0.5f, 64.5f}));
    EXPECT_EQ(right, (std::vector<float>{62.0f, -2.0f, -66.0f, -2.0f, 62.0f})) << "onto what the right channel held";
}

// The silent rule keeps the output's value but not its sign of zero: 0.0 + -0.0 is +0.0.
TEST(SampleConversion, SilentAccumulationTurnsNegativeZeroPositive)
{
    std::vector<float> machine(5, 1234.0f), left(5, -0.0f), right(5, 9.0f);
    writeMonoResult(machine.data(), false, left.data(), right.data(), 5, true);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(bitsOf(left[i]), 0u) << i;
        EXPECT_EQ(right[i], 9.0f) << "each channel keeps its own value: " << i;
    }
}


TEST(SampleConversion, ClearingWritesPositiveZeros)
{
    RandomSamples random(5);
    for (int frames : kBlockLengths)
    {
        Channel output(random.make(frames + 1), 1);
        float after = output.data[frames];
        clearFrames(output.data, frames);
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ(bitsOf(output.data[i]), 0u) << "frame " << i << " of " << frames;
        EXPECT_EQ(bitsOf(output.data[frames]), bitsOf(after)) << "past the block";
    }
}

// Hosts may hand the same buffer as input and output; buffers that overlap otherwise copy as
// memmove copies them.
TEST(SampleConversion, CopyingMatchesMemmoveAlsoWhereBuffersOverlap)
{
    RandomSamples random(6);
    for (int frames : kBlockLengths)
        for (int shift : {-5, -1, 0, 1, 5, frames + 3})
        {
            std::vector<float> original = random.make(2 * frames + 16);
            std::vector<float> fast = original, expected = original;
            int from = 8, to = from + shift < 0 ? 0 : from + shift;
            copyFrames(fast.data() + from, fast.data() + to, frames);
            std::memmove(expected.data() + to, expected.data() + from, sizeof(float) * frames);
            SCOPED_TRACE(testing::Message() << "shift " << shift);
            expectSameBits(fast.data(), expected.data(), (int)fast.size(), "buffer");
        }
}
