// The figures the sweep takes of a render: its level, whether it holds only numbers, and the
// outline its pictures are drawn from.
#include "SweepAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Checks the level, finiteness, ceiling and outline functions on made-up buffers whose results can
// be worked out by hand. The two vectors are moved into a CMemorySink as its left and right
// channels, and the tests hand that to the function in question. Outline values are whole
// thousandths of full scale, with one low and one high for each slice.
CMemorySink audioOf(std::vector<float> left, std::vector<float> right)
{
    CMemorySink audio;
    audio.left = std::move(left);
    audio.right = std::move(right);
    return audio;
}

TEST(SweepAudio, RmsTakesBothChannels)
{
    EXPECT_DOUBLE_EQ(rmsOf(audioOf({0.5f, -0.5f}, {0.5f, 0.5f})), 0.5);
    // The squares are averaged over both channels: (1 + 1 + 0 + 0) / 4 = 0.5, whose root is about
    // 0.707. Averaging the two channels' own levels would give 0.5 instead.
    EXPECT_DOUBLE_EQ(rmsOf(audioOf({1.0f, 1.0f}, {0.0f, 0.0f})), std::sqrt(0.5));
    EXPECT_EQ(rmsOf(audioOf({}, {})), 0.0);
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float)std::sin(2.0 * 3.14159265358979323846 * 441.0 * (double)i / 44100.0);
    // At 441 Hz the second holds 441 whole cycles of 100 samples, so the mean square is one half
    // but for float rounding.
    EXPECT_NEAR(rmsOf(audioOf(sine, sine)), std::sqrt(0.5), 1e-6);
}

TEST(SweepAudio, NumbersThatAreNoSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Size alone does not matter here: 1e30 is far beyond full scale but still a number.
    EXPECT_TRUE(allFinite(audioOf({0.0f, 1e30f}, {-1e30f, 0.0f})));
    EXPECT_FALSE(allFinite(audioOf({0.0f, nan}, {0.0f, 0.0f})));
    EXPECT_FALSE(allFinite(audioOf({0.0f, 0.0f}, {-inf, 0.0f})));
}

// The plug-ins hold a machine's blow-up at ±64.0; a loud but sane level stays below.
TEST(SweepAudio, TheCeilingIsReachedAtSixtyFourInEitherChannel)
{
    EXPECT_FALSE(reachesCeiling(audioOf({8.0f, -63.99f}, {0.0f, 0.0f})));
    EXPECT_TRUE(reachesCeiling(audioOf({8.0f, 0.0f}, {0.0f, -64.0f})));
    EXPECT_TRUE(reachesCeiling(audioOf({64.0f}, {0.0f})));
    EXPECT_FALSE(reachesCeiling(audioOf({}, {})));
}

TEST(SweepAudio, TheOutlineHasTheExtremesOfEachSliceOfBothChannels)
{
    // Eight frames in four slices of two.
    CMemorySink audio = audioOf({0.1f, 0.2f, -0.5f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f},
                                {0.0f, -0.3f, 0.0f, 0.4f, 0.0f, 0.0f, 0.25f, 0.75f});
    WavePicture wave = pictureOf(audio, 4);
    // The second slice holds -0.5 and 0.0 on the left, 0.0 and 0.4 on the right, giving -500 and
    // 400.
    EXPECT_EQ(wave.low, (std::vector<int>{-300, -500, 0, 250}));
    EXPECT_EQ(wave.high, (std::vector<int>{200, 400, 0, 750}));
}

TEST(SweepAudio, TheOutlineIsClippedToFullScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WavePicture wave = pictureOf(audioOf({3.0f, -7.0f, nan}, {0.0f, 0.0f, nan}), 3);
    // The frame of NaN in both channels is drawn as 0, and 3.0 and -7.0 stop at 1000 and -1000.
    EXPECT_EQ(wave.low, (std::vector<int>{0, -1000, 0}));
    EXPECT_EQ(wave.high, (std::vector<int>{1000, 0, 0}));
}

TEST(SweepAudio, NoMorePointsThanFramesOrTheBound)
{
    // Two frames give two points although 96 are asked for.
    EXPECT_EQ(pictureOf(audioOf({0.1f, 0.2f}, {0.1f, 0.2f}), 96).low.size(), 2u);
    EXPECT_TRUE(pictureOf(audioOf({}, {}), 96).empty());
    std::vector<float> frames(100000, 0.5f);
    EXPECT_EQ(pictureOf(audioOf(frames, frames), 100000).low.size(), (size_t)sweep::kMaxWavePoints);
    EXPECT_TRUE(pictureOf(audioOf(frames, frames), -3).empty());
}
} // namespace
