// Prints Source/AMorvane/OscillatorTablesData.cpp to stdout. Built natively, not for Windows:
// the tables ship as constant data, so every machine the plug-in runs on reads the same
// samples, whatever its C library's sin returns.
//
// The data file's header says how to regenerate it; tests/osctables/check-generated.sh
// rebuilds this program and compares its output with the committed file.
#include "OscillatorTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
using Table = std::vector<short>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kLevel0Length = OSC_TABLE_SIZE / 2;

enum Waveform { kSine, kSawtooth, kPulse, kTriangle, kNoise, kSampledSaw };

// x, then h * x, each term divided by h (or h squared), summed in double with h rising. Since
// L is a power of two, 2 pi (i / L), i (2 pi / L) and 2 pi h i / L give the same table; what
// decides samples such as the sawtooth's level 9 reading -17706 is the last bit sin returns
// near multiples of pi, which is why the tables are generated once, not built at load time.
double harmonicSum(int waveform, int i, int length)
{
    const double x = 2.0 * kPi * i / length;
    if (waveform == kSine)
        return std::sin(x);
    double sum = 0.0;
    for (int h = 1; h <= length / 2; ++h) {
        if (waveform == kSawtooth)
            sum += std::sin(h * x) / h;
        else if (h % 2 == 0)
            continue;
        else if (waveform == kPulse)
            sum += std::sin(h * x) / h;
        else
            sum += ((h - 1) / 2 % 2 == 0 ? 1.0 : -1.0) * std::sin(h * x) / (double(h) * h);
    }
    return sum;
}

double amplitude(int waveform)
{
    static const double kAmplitudes[] = {32767.0, 17707.0, 32767.0, 26570.0};
    return kAmplitudes[waveform];
}

Table exactTable(int waveform)
{
    Table table(OSC_TABLE_SIZE, 0);
    for (int level = 0; level < OSC_LEVEL_COUNT; ++level) {
        const int length = oscLevelLength(level);
        for (int i = 0; i < length; ++i) {
            // The cast truncates toward zero, which the table's values depend on.
            const double value = harmonicSum(waveform, i, length) * amplitude(waveform);
            table[oscLevelStart(level) + i] = static_cast<short>(value);
        }
    }
    return table;
}

// splitmix64: tiny, well mixed, and the same sequence everywhere.
struct NoiseSource
{
    std::uint64_t state = 0x51A7E0DDBEEF2048ull;

    int next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<int>(z >> 48) - 32768;
    }
};

Table noiseTable()
{
    Table table(OSC_TABLE_SIZE, 0);
    NoiseSource noise;
    // Level 11 is a single sample, left at 0 so a one-sample read is silent.
    for (int level = 0; level < OSC_LEVEL_COUNT - 1; ++level)
        for (int i = 0; i < oscLevelLength(level); ++i)
            table[oscLevelStart(level) + i] = static_cast<short>(noise.next());
    return table;
}

struct Knot
{
    int position;
    int value;
};

// One period of an analogue-style sawtooth: a slow charge that tops out near 688 and droops,
// a discharge from 1550 that overshoots to the single -32768 at 1562, a floor that holds until
// about 1750, then the charge again. From 1760 to 2016 the knots follow
// y = 10827.14 - 35287.14 * exp(-(t - 1792) / 212.1655), the exponential through the rise's
// three reference points; on top of it rides a ringing that swells into the last eight samples
// before the period restarts at 0.
const Knot kSawKnots[] = {
    {0, 0},           {128, 4745},      {256, 7348},      {384, 8615},      {512, 9177},
    {640, 9358},      {688, 9364},      {768, 9339},      {1024, 9020},     {1280, 8589},
    {1536, 8283},     {1550, 8266},     {1551, 6500},     {1552, 2500},     {1553, -3000},
    {1554, -9500},    {1555, -16000},   {1556, -21500},   {1557, -25800},   {1558, -28900},
    {1559, -30900},   {1560, -32000},   {1561, -32550},   {1562, -32768},   {1563, -32380},
    {1566, -32020},   {1570, -32330},   {1576, -32120},   {1584, -32300},   {1600, -32200},
    {1650, -32150},   {1700, -31950},   {1730, -31700},   {1748, -31330},   {1754, -31000},
    {1760, -30205},   {1768, -28686},   {1776, -27224},   {1792, -24460},   {1824, -19520},
    {1856, -15271},   {1888, -11617},   {1920, -8475},    {1952, -5773},    {1984, -3449},
    {2016, -1450},    {2022, -1108},    {2026, -975},     {2030, -486},     {2034, -831},
    {2036, -496},     {2037, 57},       {2038, 539},      {2039, 631},      {2040, 417},
    {2041, -707},     {2042, -1672},    {2043, -1684},    {2044, 365},      {2045, 4729},
    {2046, 8978},     {2047, 9397},
};
constexpr int kKnotCount = sizeof(kSawKnots) / sizeof(kSawKnots[0]);

double secant(int k)
{
    const Knot &a = kSawKnots[k], &b = kSawKnots[k + 1];
    return double(b.value - a.value) / (b.position - a.position);
}

double width(int k) { return kSawKnots[k + 1].position - kSawKnots[k].position; }

// Monotone cubic (Fritsch-Carlson) slopes: the curve never overshoots its knots, so the
// overshoot knot stays the only sample at the minimum.
double interiorSlope(int k)
{
    const double d0 = secant(k - 1), d1 = secant(k);
    if (d0 * d1 <= 0.0)
        return 0.0;
    const double w0 = 2.0 * width(k) + width(k - 1), w1 = width(k) + 2.0 * width(k - 1);
    return (w0 + w1) / (w0 / d0 + w1 / d1);
}

double endSlope(int inner, int outer)
{
    const double h0 = width(inner), h1 = width(outer), d0 = secant(inner), d1 = secant(outer);
    const double slope = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (slope * d0 <= 0.0)
        return 0.0;
    return (d0 * d1 < 0.0 && std::fabs(slope) > std::fabs(3.0 * d0)) ? 3.0 * d0 : slope;
}

double knotSlope(int k)
{
    if (k == 0)
        return endSlope(0, 1);
    if (k == kKnotCount - 1)
        return endSlope(kKnotCount - 2, kKnotCount - 3);
    return interiorSlope(k);
}

double hermite(int k, double t)
{
    const double s = (t - kSawKnots[k].position) / width(k), h = width(k);
    const double h00 = (1.0 + 2.0 * s) * (1.0 - s) * (1.0 - s), h10 = s * (1.0 - s) * (1.0 - s);
    const double h01 = s * s * (3.0 - 2.0 * s), h11 = s * s * (s - 1.0);
    return h00 * kSawKnots[k].value + h10 * h * knotSlope(k) + h01 * kSawKnots[k + 1].value +
           h11 * h * knotSlope(k + 1);
}

std::vector<double> sampledSawLevel0()
{
    std::vector<double> samples(kLevel0Length);
    int k = 0;
    for (int i = 0; i < kLevel0Length; ++i) {
        while (k < kKnotCount - 2 && kSawKnots[k + 1].position <= i)
            ++k;
        samples[i] = std::round(hermite(k, i));
    }
    return samples;
}

struct Harmonic
{
    double re, im;
};

// One twiddle table serves every level: at length L, phase step h * i maps to index
// h * i * (2048 / L) modulo 2048.
struct Twiddles
{
    std::vector<double> cosine, sine;

    Twiddles() : cosine(kLevel0Length), sine(kLevel0Length)
    {
        for (int n = 0; n < kLevel0Length; ++n) {
            cosine[n] = std::cos(2.0 * kPi * n / kLevel0Length);
            sine[n] = std::sin(2.0 * kPi * n / kLevel0Length);
        }
    }
};

// Complex Fourier coefficients c_h = (1/N) sum y(i) e^(-j 2 pi h i / N), h = 0 .. count-1.
std::vector<Harmonic> spectrum(const std::vector<double> &level0, int count, const Twiddles &tw)
{
    std::vector<Harmonic> c(count, Harmonic{0.0, 0.0});
    for (int h = 0; h < count; ++h) {
        for (int i = 0; i < kLevel0Length; ++i) {
            const int n = static_cast<int>((std::int64_t(h) * i) % kLevel0Length);
            c[h].re += level0[i] * tw.cosine[n];
            c[h].im -= level0[i] * tw.sine[n];
        }
        c[h].re /= kLevel0Length;
        c[h].im /= kLevel0Length;
    }
    return c;
}

// The top half of each level's band fades out (raised cosine), which keeps the ringing of the
// discharge edge to a few per cent instead of the full Gibbs overshoot.
double bandTaper(int h, int nyquist)
{
    const int fadeStart = nyquist / 2;
    if (h <= fadeStart)
        return 1.0;
    return 0.5 * (1.0 + std::cos(kPi * (h - fadeStart) / (nyquist - fadeStart)));
}

// Levels 2 and smaller sit on a gentle low shelf: their average is about two thirds of level
// 0's and the fundamental 4.5 % down, less for each harmonic above, so they read like
// separately captured takes of the same oscillator rather than exact decimations. Phases
// are left alone.
double shelfGain(int level, int h)
{
    if (level < 2)
        return 1.0;
    return h == 0 ? 0.66 : 1.0 - 0.045 / h;
}

std::vector<double> bandLimitedLevel(const std::vector<Harmonic> &c, int level, const Twiddles &tw)
{
    const int length = oscLevelLength(level), nyquist = length / 2;
    const int stride = kLevel0Length / length;
    std::vector<double> samples(length, c[0].re * shelfGain(level, 0));
    for (int h = 1; h <= nyquist; ++h) {
        // The Nyquist harmonic has no partner above it: count it once.
        const double gain =
            (h == nyquist ? 1.0 : 2.0) * bandTaper(h, nyquist) * shelfGain(level, h);
        for (int i = 0; i < length; ++i) {
            const int n = static_cast<int>((std::int64_t(h) * i * stride) % kLevel0Length);
            samples[i] += gain * (c[h].re * tw.cosine[n] - c[h].im * tw.sine[n]);
        }
    }
    return samples;
}

// At a few coarse levels the edge still rings a little past full scale after the floor;
// like a capture that touches the converter's limit, those samples stay at -32768.
short saturated(double value)
{
    return static_cast<short>(std::min(32767L, std::max(-32768L, std::lround(value))));
}

Table sampledSawTable()
{
    const Twiddles tw;
    const std::vector<double> level0 = sampledSawLevel0();
    const std::vector<Harmonic> c = spectrum(level0, oscLevelLength(1) / 2 + 1, tw);
    Table table(OSC_TABLE_SIZE, 0);
    for (int i = 0; i < kLevel0Length; ++i)
        table[i] = static_cast<short>(level0[i]);
    for (int level = 1; level < OSC_LEVEL_COUNT; ++level) {
        const std::vector<double> samples = bandLimitedLevel(c, level, tw);
        for (int i = 0; i < oscLevelLength(level); ++i)
            table[oscLevelStart(level) + i] = saturated(samples[i]);
    }
    return table;
}

void printTable(const Table &table, const char *name, bool last)
{
    constexpr int kPerLine = 16;
    std::printf("    // %s\n    {\n", name);
    for (int i = 0; i < OSC_TABLE_SIZE; i += kPerLine) {
        std::printf("       ");
        for (int j = i; j < i + kPerLine; ++j)
            std::printf(" %6d,", table[j]);
        std::printf("\n");
    }
    std::printf("    }%s\n", last ? "" : ",");
}

void printHeader()
{
    std::printf("// Generated by tools/osctables/GenerateOscTables.cpp: do not edit by hand.\n"
                "// Regenerate from the repository root with\n"
                "//   sh tests/osctables/check-generated.sh --update\n"
                "// which builds the generator with the native g++ and writes its output here;\n"
                "// without --update the script checks that this file matches.\n"
                "#include \"OscillatorTables.h\"\n\n"
                "const short g_OscTables[OSC_TABLE_COUNT][OSC_TABLE_SIZE] = {\n");
}
} // namespace

int main()
{
    static const char *const kNames[OSC_TABLE_COUNT] = {
        "0: sine", "1: sawtooth, band-limited", "2: pulse, band-limited",
        "3: triangle, band-limited", "4: noise", "5: sampled sawtooth"};
    const Table tables[OSC_TABLE_COUNT] = {exactTable(kSine), exactTable(kSawtooth),
                                           exactTable(kPulse), exactTable(kTriangle),
                                           noiseTable(), sampledSawTable()};
    printHeader();
    for (int w = 0; w < OSC_TABLE_COUNT; ++w)
        printTable(tables[w], kNames[w], w == OSC_TABLE_COUNT - 1);
    std::printf("};\n");
    return 0;
}
