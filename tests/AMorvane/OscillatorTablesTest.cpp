// The oscillator tables machines read through GetOscillatorTable: layout, the exact harmonic
// tables, the noise table's statistics and the sampled sawtooth's shape at every level.
#include "OscillatorTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The values index the tables and the amplitude list further down, so their order matters. The
// first four are the waveforms built from harmonic sums, which loops from kSine to kTriangle rely
// on.
enum { kSine, kSawtooth, kPulse, kTriangle, kNoise, kSampledSaw };

// A view of one level inside a waveform's table. It owns nothing and stays valid as long as the
// table does.
struct Level
{
    const short *samples;
    int length;
};

// Neither argument is checked here: the waveform must be 0 to 5 and the level 0 to 11.
Level level(int waveform, int k)
{
    return {oscillatorTable(waveform) + oscLevelStart(k), oscLevelLength(k)};
}

double mean(const Level &l)
{
    double sum = 0.0;
    for (int i = 0; i < l.length; ++i)
        sum += l.samples[i];
    return sum / l.length;
}

// Complex Fourier coefficient (1/L) sum y(i) e^(-j 2 pi h i / L).
std::complex<double> harmonic(const Level &l, int h)
{
    std::complex<double> sum;
    // The phase index is reduced modulo the length before it becomes an angle, which keeps the
    // angle within one turn and the result accurate for high harmonics.
    for (int i = 0; i < l.length; ++i)
        sum += double(l.samples[i]) * std::polar(1.0, -2.0 * kPi * (h * i % l.length) / l.length);
    // Dividing by the length makes coefficients of levels with different lengths comparable.
    return sum / double(l.length);
}

TEST(OscillatorLayout, LevelsHalveAndFollowEachOther)
{
    struct Case
    {
        int level, length, start;
    };
    // Each start equals 4096 minus twice the length: level 0 gives 4096 - 4096 = 0, level 3 gives
    // 4096 - 512 = 3584 and level 11 gives 4096 - 2 = 4094.
    const Case cases[] = {{0, 2048, 0},    {1, 1024, 2048}, {2, 512, 3072}, {3, 256, 3584},
                          {4, 128, 3840},  {5, 64, 3968},   {6, 32, 4032},  {7, 16, 4064},
                          {8, 8, 4080},    {9, 4, 4088},    {10, 2, 4092},  {11, 1, 4094}};
    EXPECT_EQ(OSC_TABLE_COUNT, 6);
    EXPECT_EQ(OSC_LEVEL_COUNT, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(oscLevelLength(c.level), c.length);
        EXPECT_EQ(oscLevelStart(c.level), c.start);
    }
    // The last level ends at position 4094, so at least one entry of the table stays outside the
    // levels.
    EXPECT_LE(oscLevelStart(11) + oscLevelLength(11), OSC_TABLE_SIZE - 1);
}

TEST(OscillatorTables, EachWaveformHasItsOwnTable)
{
    for (int w = 0; w < OSC_TABLE_COUNT; ++w)
        EXPECT_EQ(oscillatorTable(w), g_OscTables[w]);
    for (int w = 1; w < OSC_TABLE_COUNT; ++w)
        EXPECT_NE(oscillatorTable(w), oscillatorTable(w - 1));
}

TEST(OscillatorTables, ListedSamples)
{
    struct Case
    {
        int waveform, position, expected;
    };
    // The sine rows show that values are truncated, not rounded: 32767 * sin(2 pi / 2048) is about
    // 100.53 and is stored as 100, and the third sample, about 301.58, as 301. In the 8-sample
    // level, sin(45 degrees) gives 23169.77, stored as 23169.
    const Case cases[] = {
        // Sine: quarter points, truncation at the start, the 8-sample level.
        {kSine, 0, 0}, {kSine, 512, 32767}, {kSine, 1024, 0}, {kSine, 1536, -32767},
        {kSine, 1, 100}, {kSine, 2, 201}, {kSine, 3, 301},
        {kSine, 4080, 0}, {kSine, 4081, 23169}, {kSine, 4082, 32767}, {kSine, 4083, 23169},
        {kSine, 4084, 0}, {kSine, 4085, -23169}, {kSine, 4086, -32767}, {kSine, 4087, -23169},
        // Level 1 of each harmonic table starts at 0.
        {kSine, 2048, 0}, {kSawtooth, 2048, 0}, {kPulse, 2048, 0}, {kTriangle, 2048, 0},
        // Sawtooth: peaks either side of sample 0, level 1, and level 9's rounding residue.
        {kSawtooth, 0, 0}, {kSawtooth, 1, 32765}, {kSawtooth, 2047, -32765},
        {kSawtooth, 2049, 32737},
        {kSawtooth, 4088, 0}, {kSawtooth, 4089, 17707}, {kSawtooth, 4090, 0},
        {kSawtooth, 4091, -17706},
        // Pulse and triangle at level 9; the triangle's start and peaks at level 0.
        {kPulse, 4088, 0}, {kPulse, 4089, 32767}, {kPulse, 4090, 0}, {kPulse, 4091, -32767},
        {kTriangle, 4088, 0}, {kTriangle, 4089, 26570}, {kTriangle, 4090, 0},
        {kTriangle, 4091, -26570},
        {kTriangle, 0, 0}, {kTriangle, 1, 64}, {kTriangle, 2, 128}, {kTriangle, 3, 192},
        {kTriangle, 512, 32766}, {kTriangle, 1536, -32766},
        // Sampled sawtooth, level 0: the ramp, the rise after the floor, the closing ringing.
        {kSampledSaw, 0, 0}, {kSampledSaw, 128, 4745}, {kSampledSaw, 256, 7348},
        {kSampledSaw, 384, 8615}, {kSampledSaw, 512, 9177}, {kSampledSaw, 640, 9358},
        {kSampledSaw, 768, 9339}, {kSampledSaw, 1024, 9020}, {kSampledSaw, 1280, 8589},
        {kSampledSaw, 1536, 8283}, {kSampledSaw, 1792, -24460}, {kSampledSaw, 1920, -8475},
        {kSampledSaw, 2040, 417}, {kSampledSaw, 2041, -707}, {kSampledSaw, 2042, -1672},
        {kSampledSaw, 2043, -1684}, {kSampledSaw, 2044, 365}, {kSampledSaw, 2045, 4729},
        {kSampledSaw, 2046, 8978}, {kSampledSaw, 2047, 9397},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oscillatorTable(c.waveform)[c.position], c.expected)
            << "waveform " << c.waveform << " position " << c.position;
}

TEST(OscillatorTables, HarmonicTablesPeakWhereListed)
{
    struct Case
    {
        int waveform, level, peak;
    };
    // A waveform has one amplitude for all its levels, so the peak depends on how many harmonics a
    // level holds. At level 9 the pulse is a single sine and reaches 32767; at level 0 its odd
    // harmonics add up to about 0.926 at the peak, which gives 30341.
    const Case cases[] = {{kSawtooth, 0, 32765}, {kPulse, 0, 30341}, {kPulse, 9, 32767},
                          {kTriangle, 0, 32766}};
    for (const Case &c : cases) {
        const Level l = level(c.waveform, c.level);
        SCOPED_TRACE(testing::Message() << "waveform " << c.waveform << " level " << c.level);
        EXPECT_EQ(*std::max_element(l.samples, l.samples + l.length), c.peak);
        EXPECT_EQ(*std::min_element(l.samples, l.samples + l.length), -c.peak);
    }
}

// The same sums with this platform's sin: the shipped data must agree everywhere but at the
// handful of samples that sit on a truncation boundary, where one ulp of sin decides.
int ruleSample(int waveform, int i, int length)
{
    const double x = 2.0 * kPi * i / length;
    double sum = waveform == kSine ? std::sin(x) : 0.0;
    // Harmonics stop at half the level's length, the highest it can represent. A level of one
    // sample gets none, so its sum stays 0.
    for (int h = 1; waveform != kSine && h <= length / 2; ++h) {
        // The sawtooth takes every harmonic at 1/h and the pulse the odd ones at 1/h. The triangle
        // takes the odd ones at 1/h squared with alternating sign: 1 is added, 3 subtracted, 5
        // added.
        if (waveform == kSawtooth)
            sum += std::sin(h * x) / h;
        else if (h % 2 == 1 && waveform == kPulse)
            sum += std::sin(h * x) / h;
        else if (h % 2 == 1)
            sum += ((h - 1) / 2 % 2 == 0 ? 1.0 : -1.0) * std::sin(h * x) / (double(h) * h);
    }
    // Indexed by waveform, so this is only valid for the first four; noise or the sampled sawtooth
    // would read past the end.
    static const double kAmplitudes[] = {32767.0, 17707.0, 32767.0, 26570.0};
    // The cast cuts toward zero, so a sum a hair below a whole number loses a full step. That is
    // how one ulp of sin can change a sample.
    return static_cast<int>(sum * kAmplitudes[waveform]);
}

TEST(OscillatorTables, HarmonicTablesFollowTheirSums)
{
    for (int w = kSine; w <= kTriangle; ++w) {
        int offByOne = 0;
        for (int k = 0; k < OSC_LEVEL_COUNT; ++k) {
            const Level l = level(w, k);
            for (int i = 0; i < l.length; ++i) {
                const int difference = std::abs(l.samples[i] - ruleSample(w, i, l.length));
                ASSERT_LE(difference, 1) << "waveform " << w << " level " << k << " sample " << i;
                // The assertion above leaves only 0 or 1, so the sum is the number of differing
                // samples. At most 8 of a waveform's 4095 may differ.
                offByOne += difference;
            }
        }
        EXPECT_LE(offByOne, 8) << "waveform " << w;
    }
}

// Compares each sample with the negated one mirrored around the level's start. Sample 0 is left
// out because its mirror would lie one past the end. A broken pair is met from both sides and
// counts twice, and the middle sample, which mirrors itself, must be 0.
int asymmetricSamples(const Level &l)
{
    int count = 0;
    for (int i = 1; i < l.length; ++i)
        count += l.samples[i] != -l.samples[l.length - i];
    return count;
}

TEST(OscillatorTables, HarmonicTablesAreOddWithinEachLevel)
{
    for (int w = kSine; w <= kTriangle; ++w)
        for (int k = 0; k < OSC_LEVEL_COUNT; ++k) {
            // Only the sawtooth's 4-sample level breaks symmetry, at samples 1 and 3.
            const int expected = (w == kSawtooth && k == 9) ? 2 : 0;
            // In that level, harmonic 2 should vanish at samples 1 and 3, but sin leaves a tiny
            // residue. At sample 3 it lifts the sum just above -1, so truncation gives -17706
            // opposite 17707.
            EXPECT_EQ(asymmetricSamples(level(w, k)), expected)
                << "waveform " << w << " level " << k;
        }
}

TEST(OscillatorTables, HarmonicLevelsStartAtZeroAndTheTwoSmallestAreSilent)
{
    for (int w = kSine; w <= kTriangle; ++w) {
        for (int k = 0; k < OSC_LEVEL_COUNT; ++k)
            EXPECT_EQ(level(w, k).samples[0], 0) << "waveform " << w << " level " << k;
        // These are positions 4092 to 4094. With two samples per cycle, harmonic 1 is read at 0
        // and at half a turn, where a sine is zero both times.
        for (int position = oscLevelStart(10); position < oscLevelStart(11) + 1; ++position)
            EXPECT_EQ(oscillatorTable(w)[position], 0)
                << "waveform " << w << " position " << position;
    }
}

// Pearson's correlation coefficient, from -1 to 1. Neither input may be constant, since its
// variance of 0 would make the division meaningless.
double correlation(const short *a, const short *b, int n)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int i = 0; i < n; ++i) {
        sa += a[i];
        sb += b[i];
        saa += double(a[i]) * a[i];
        sbb += double(b[i]) * b[i];
        sab += double(a[i]) * b[i];
    }
    const double cov = sab / n - sa / n * sb / n;
    return cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
}

// Bounds below are about five standard deviations of what white uniform noise gives.
TEST(OscillatorNoise, LargeLevelsAreCentredAndFillTheRange)
{
    for (int k = 0; k <= 2; ++k) {
        const Level l = level(kNoise, k);
        SCOPED_TRACE(k);
        // 18919 is the standard deviation of uniform 16-bit values, 65536 / sqrt(12). Averaging n
        // samples divides it by sqrt(n), so level 0 may be off centre by about 2090.
        EXPECT_LT(std::fabs(mean(l)), 5 * 18919.0 / std::sqrt(double(l.length)));
        // About 4 percent of uniform values lie below -30000, so even the 512 samples of level 2
        // are all but certain to contain one. The same holds at the top.
        EXPECT_LT(*std::min_element(l.samples, l.samples + l.length), -30000);
        EXPECT_GT(*std::max_element(l.samples, l.samples + l.length), 30000);
    }
}

TEST(OscillatorNoise, ValuesAreUniformOverTheSixteenBitRange)
{
    // Levels 0 to 10 in sixteen equal bins; chi-square with 15 degrees of freedom.
    constexpr int kBins = 16;
    int bins[kBins] = {};
    // The start of level 11 is also the number of samples before it, 4094. This leaves out the
    // last level, whose single sample is fixed at 0.
    const int count = oscLevelStart(11);
    // Adding 32768 moves the range to 0..65535, and dividing by 4096 gives bins 0 to 15: -32768
    // falls in bin 0, 0 in bin 8 and 32767 in bin 15.
    for (int position = 0; position < count; ++position)
        ++bins[(oscillatorTable(kNoise)[position] + 32768) / (65536 / kBins)];
    double chiSquare = 0.0;
    const double expected = double(count) / kBins;
    for (int b : bins)
        chiSquare += (b - expected) * (b - expected) / expected;
    // With 15 degrees of freedom the statistic averages 15 with a deviation of about 5.5, so 45 is
    // again more than five deviations out.
    EXPECT_LT(chiSquare, 45.0);
}

TEST(OscillatorNoise, NeighboursAndLevelsAreUncorrelated)
{
    for (int k = 0; k <= 3; ++k) {
        const Level l = level(kNoise, k);
        // Pairs each sample with its successor. There is one pair fewer than samples, so the
        // shifted pointer stays inside the level.
        EXPECT_LT(std::fabs(correlation(l.samples, l.samples + 1, l.length - 1)),
                  5.0 / std::sqrt(double(l.length)))
            << "level " << k;
    }
    // A smaller noise level must be neither the beginning of level 0 nor every second sample of
    // it, so both are correlated with level 1.
    const Level l0 = level(kNoise, 0), l1 = level(kNoise, 1);
    EXPECT_LT(std::fabs(correlation(l0.samples, l1.samples, l1.length)), 5.0 / std::sqrt(1024.0));
    std::vector<short> evenSamples;
    for (int i = 0; i < l0.length; i += 2)
        evenSamples.push_back(l0.samples[i]);
    EXPECT_LT(std::fabs(correlation(evenSamples.data(), l1.samples, l1.length)),
              5.0 / std::sqrt(1024.0));
}

TEST(OscillatorNoise, SingleSampleLevelIsZero)
{
    EXPECT_EQ(oscillatorTable(kNoise)[oscLevelStart(11)], 0);
    const Level l10 = level(kNoise, 10);
    // Unlike in the harmonic tables, the two-sample level is not silent here.
    EXPECT_FALSE(l10.samples[0] == 0 && l10.samples[1] == 0);
}

TEST(SampledSaw, FallsOnceToTheOnlyFullScaleSample)
{
    const Level l = level(kSampledSaw, 0);
    const short *lowest = std::min_element(l.samples, l.samples + l.length);
    EXPECT_EQ(*lowest, -32768);
    EXPECT_EQ(std::count(l.samples, l.samples + l.length, -32768), 1);
    // The fall starts at sample 1550, still above 8000, and ends at full scale within 13 samples.
    // The loop below requires every step of it to go down.
    EXPECT_GT(lowest - l.samples, 1550);
    EXPECT_LE(lowest - l.samples, 1563);
    EXPECT_GT(l.samples[1550], 8000);
    for (int i = 1550; i < lowest - l.samples; ++i)
        EXPECT_GT(l.samples[i], l.samples[i + 1]) << "sample " << i;
}

TEST(SampledSaw, HoldsItsFloorThenRisesLikeACharge)
{
    const Level l = level(kSampledSaw, 0);
    const int lowest = int(std::min_element(l.samples, l.samples + l.length) - l.samples);
    for (int i = lowest + 1; i <= 1750; ++i) {
        EXPECT_GE(l.samples[i], -32500) << "sample " << i;
        EXPECT_LE(l.samples[i], -31100) << "sample " << i;
    }
    // From the knee to the ringing the rise never falls back and keeps slowing down.
    int lastStep = 1 << 30;
    // Steps of 32 samples smooth out small irregularities. The loop compares eight steps, the last
    // from 1984 to 2016, and each must be positive and smaller than the one before.
    for (int i = 1760; i + 32 <= 2016; i += 32) {
        const int step = l.samples[i + 32] - l.samples[i];
        EXPECT_GT(step, 0) << "from " << i;
        EXPECT_LT(step, lastStep) << "from " << i;
        lastStep = step;
    }
    EXPECT_NEAR(l.samples[2016], -1450, 60);
}

TEST(SampledSaw, TopsOutNear9364AndAveragesNear1315)
{
    const Level l = level(kSampledSaw, 0);
    // The search stops before the fall because the ringing at the end of the cycle goes higher:
    // its last sample is 9397, above the ramp's top of about 9364.
    const short *top = std::max_element(l.samples, l.samples + 1550);
    EXPECT_NEAR(*top, 9364, 10);
    EXPECT_NEAR(top - l.samples, 640, 128);
    EXPECT_NEAR(mean(l), 1315, 30);
}

TEST(SampledSaw, SmallerLevelsKeepLevel0sLowHarmonics)
{
    const Level l0 = level(kSampledSaw, 0);
    const double fundamental = std::abs(harmonic(l0, 1));
    for (int k = 1; k <= 8; ++k) {
        const Level l = level(kSampledSaw, k);
        // Harmonics up to a quarter of the level's Nyquist limit.
        for (int h = 1; h <= std::max(1, l.length / 8); ++h) {
            const std::complex<double> reference = harmonic(l0, h), here = harmonic(l, h);
            // Harmonics below one percent of the fundamental are skipped, since rounding to whole
            // samples would distort their ratio and phase too much to compare.
            if (std::abs(reference) < 0.01 * fundamental)
                continue;
            SCOPED_TRACE(testing::Message() << "level " << k << " harmonic " << h);
            EXPECT_NEAR(std::abs(here) / std::abs(reference), 1.0, 0.06);
            // The argument of the quotient is the phase difference already wrapped to one turn, so
            // phases on either side of pi compare correctly. The limit of 0.15 radians is about
            // 8.6 degrees.
            EXPECT_LT(std::fabs(std::arg(here / reference)), 0.15);
        }
    }
}

TEST(SampledSaw, LevelsFundamentalAndAverage)
{
    struct Case
    {
        int firstLevel, lastLevel;
        double fundamental, fundamentalTolerance, average, averageTolerance;
    };
    // The levels form two groups whose tolerance bands do not overlap: the fundamental is at least
    // 6700 in levels 0 and 1 and at most 6560 from level 2 on, and the averages are likewise
    // apart. The fundamental is the size of the complex coefficient, half the amplitude of the
    // sine it stands for.
    const Case cases[] = {{0, 1, 6800, 100, 1315, 50}, {2, 8, 6400, 160, 870, 100}};
    for (const Case &c : cases)
        for (int k = c.firstLevel; k <= c.lastLevel; ++k) {
            const Level l = level(kSampledSaw, k);
            SCOPED_TRACE(k);
            EXPECT_NEAR(std::abs(harmonic(l, 1)), c.fundamental, c.fundamentalTolerance);
            EXPECT_NEAR(mean(l), c.average, c.averageTolerance);
        }
}
} // namespace
