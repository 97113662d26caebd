// The tick clock against host positions that real hosts give: computed in floating point with
// rounding either way, jumping, or unusable.
#include "CTickClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kFramesPerTick = 5512.5;  // 44.1 kHz, 120 BPM, 4 ticks per beat

// The frames at which the clock ticks over `blocks` blocks, driven as a processing call drives
// it; `position(b)` is the host's position in ticks at block b's start (NaN: none given).
template <class Position>
std::vector<long long> ticksOver(int blocks, int blockSize, Position position)
{
    CTickClock clock;
    std::vector<long long> ticks;
    for (int b = 0; b < blocks; ++b)
    {
        double ticksNow = position(b);
        if (std::isnan(ticksNow))
            clock.RunFree(5512);
        else
            clock.Follow(ticksNow, kFramesPerTick);
        for (int offset = 0; offset < blockSize;)
        {
            if (clock.TickDue())
            {
                ticks.push_back((long long)b * blockSize + offset);
                clock.Ticked();
            }
            int frames = clock.FramesToTick();
            frames = frames < blockSize - offset ? frames : blockSize - offset;
            EXPECT_GT(frames, 0);
            if (frames <= 0)
                return ticks;
            clock.Advance(frames);
            offset += frames;
        }
    }
    return ticks;
}

double exactTicks(long long frame)
{
    return (double)frame / kFramesPerTick;
}
} // namespace

TEST(TickClock, RoundingEitherWayNeverTicksTwiceNorSkips)
{
    // Ten seconds in blocks of 441 frames, the host's position off by a little each block.
    for (double error : {1e-9, -1e-9, 1e-7, -1e-7})
    {
        SCOPED_TRACE(error);
        std::vector<long long> ticks =
            ticksOver(1000, 441, [&](int b) { return exactTicks((long long)b * 441) + (b % 2 ? error : -error); });
        ASSERT_EQ(ticks.size(), 80u);
        for (size_t k = 0; k < ticks.size(); ++k)
            EXPECT_NEAR((double)ticks[k], std::ceil(k * kFramesPerTick), 1.0) << "tick " << k;
    }
}

TEST(TickClock, AJumpForwardTicksAtTheNextGridPointOnly)
{
    // Block 10 jumps from frame 5120 to tick 100.25.
    std::vector<long long> ticks = ticksOver(20, 512, [](int b) {
        return b < 10 ? exactTicks((long long)b * 512) : 100.25 + exactTicks((long long)(b - 10) * 512);
    });
    std::vector<long long> expected = {0, 5120 + 4135};  // 0.75 of a tick on
    EXPECT_EQ(ticks, expected);
}

TEST(TickClock, WithoutAUsablePositionItRunsOnFromWhereItStood)
{
    const double kUnusable[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                1e300};
    for (double unusable : kUnusable)
    {
        SCOPED_TRACE(unusable);
        CTickClock clock;
        clock.Follow(0.5, kFramesPerTick);
        clock.Advance(100);
        int pos = clock.PosInTick();
        int toTick = clock.FramesToTick();
        EXPECT_FALSE(clock.Follow(unusable, kFramesPerTick));
        EXPECT_FALSE(clock.Follow(1.0, unusable));
        EXPECT_EQ(clock.PosInTick(), pos);
        EXPECT_EQ(clock.FramesToTick(), toTick);
    }
    // A transport that stops 5120 frames into the first tick: the clock runs on at the record's
    // length from there.
    std::vector<long long> ticks =
        ticksOver(40, 512, [](int b) { return b < 10 ? exactTicks((long long)b * 512) : std::nan(""); });
    std::vector<long long> expected = {0, 5512, 2 * 5512, 3 * 5512};
    EXPECT_EQ(ticks, expected);
}
