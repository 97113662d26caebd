// The panel's slider arithmetic and mapping texts, without a window.
#include "MapText.h"
#include "SliderScale.h"

#include <gtest/gtest.h>

#include <string>

// The scale comes from the width of the range, not its upper end: -10..32757 spans exactly 32767
// and keeps scale 1. Both ends are then divided by the scale without moving the range to zero. For
// 1000..65535 the width 64535 gives about 1.97, so 1000 becomes 507 and 65535 becomes 33274, a
// position that can still lie above 32767.
TEST(SliderScale, WideRangesAreScaledIntoSixteenBits)
{
    struct ScaleCase
    {
        int minValue, maxValue;
        float scale;
        int minPosition, maxPosition;
    };
    const ScaleCase cases[] = {
        {0, 65534, 2.0f, 0, 32767}, {0, 200, 1.0f, 0, 200}, {0, 32767, 1.0f, 0, 32767},
        {-10, 32757, 1.0f, -10, 32757}, {1000, 65535, 64535.0f / 32767.0f, 507, 33274},
    };
    for (const ScaleCase &c : cases)
    {
        SCOPED_TRACE(c.maxValue);
        SliderScale scale = sliderScaleFor(c.minValue, c.maxValue);
        EXPECT_FLOAT_EQ(scale.fScale, c.scale);
        EXPECT_EQ(scale.nMin, c.minPosition);
        EXPECT_EQ(scale.nMax, c.maxPosition);
    }
}

// Fractions are dropped in both directions, 1001 / 2 giving 500 and 1.5 * 3 giving 4, so a value
// need not survive a round trip. Nothing is clamped to sixteen bits: 40000 passes unchanged.
TEST(SliderScale, PositionsAndValuesConvertByTruncation)
{
    EXPECT_EQ(valueFromSliderPosition(2.0f, 16384), 32768);
    EXPECT_EQ(sliderPositionFromValue(2.0f, 1001), 500);
    EXPECT_EQ(valueFromSliderPosition(1.5f, 3), 4);
    EXPECT_EQ(sliderPositionFromValue(1.0f, 40000), 40000);
    EXPECT_EQ(valueFromSliderPosition(1.0f, -3), -3);
}

// The tenth is cut to a whole number, 32767 giving 3276, and a result of zero is raised to one, so
// narrow and even empty ranges still move. The direction only sets the sign.
TEST(SliderScale, PagesAreATenthAndAtLeastOne)
{
    struct PageCase
    {
        int minPosition, maxPosition, direction, step;
    };
    const PageCase cases[] = {{0, 200, 1, 20}, {0, 200, -1, -20}, {0, 5, 1, 1}, {0, 5, -1, -1},
                              {0, 0, 1, 1},    {0, 32767, 1, 3276}, {-50, 50, -1, -10}};
    for (const PageCase &c : cases)
        EXPECT_EQ(sliderPageStep(c.minPosition, c.maxPosition, c.direction), c.step)
            << c.minPosition << ".." << c.maxPosition;
}

// A position above 32767 arrives as a negative short: 40000 comes in as -25536, and adding 65536
// brings it back into 35000..50000. A negative position that the range really holds, such as -5 in
// -10..10, must stay as it is, and 300 is not clamped to 200.
TEST(SliderScale, ThumbPositionsAreWidenedIntoHighRanges)
{
    struct ThumbCase
    {
        int position16, minPosition, maxPosition, position;
    };
    const ThumbCase cases[] = {
        {100, 0, 200, 100},
        {static_cast<short>(40000), 35000, 50000, 40000},
        {static_cast<short>(65535), 60000, 65535, 65535},
        {-5, -10, 10, -5},
        {300, 0, 200, 300},
    };
    for (const ThumbCase &c : cases)
        EXPECT_EQ(widenThumbPosition(c.position16, c.minPosition, c.maxPosition), c.position) << c.position16;
}

// Type 0 needs only a channel, so its note of -1 does not matter, while types 1 and 2 show "-"
// when channel or note is missing. Channels count from 0 but show from 1, and note 119 is 9 * 12 +
// 11, hence "B 9".
TEST(MapText, FollowsTheParameterTypeAndMapping)
{
    struct MapCase
    {
        int type, channel, note;
        bool changed;
        const char *text;
    };
    const MapCase cases[] = {
        {0, -1, 60, true, "-"},       {0, 0, -1, true, "Channel 1"},  {1, 0, 0, true, "Ch 1/Note C 0"},
        {2, 9, 60, true, "Ch 10/Note C 5"}, {3, 15, 119, true, "Ch 16/Note B 9"}, {2, 9, -1, true, "-"},
        {1, -1, 5, true, "-"},        {4, 0, 60, false, "untouched"}, {-1, 0, 60, false, "untouched"},
    };
    for (const MapCase &c : cases)
    {
        // Filled beforehand so that the unknown types 4 and -1 can be seen to leave the buffer
        // alone.
        char text[32] = "untouched";
        InputMapEntry entry = {c.channel, c.note, 0, {0, 0, 0}};
        EXPECT_EQ(formatMapText(c.type, entry, text, sizeof(text)), c.changed) << c.type;
        EXPECT_EQ(std::string(text), c.text) << c.type << " " << c.channel << " " << c.note;
    }
}

TEST(MapText, StaysWithinItsBuffer)
{
    // Room for seven characters and the terminator; a text cut short still counts as written.
    char text[8] = {};
    InputMapEntry entry = {9, 61, 0, {0, 0, 0}};
    ASSERT_TRUE(formatMapText(2, entry, text, sizeof(text)));
    EXPECT_EQ(std::string(text), "Ch 10/N");
}
