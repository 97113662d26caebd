/*
 * Maps a parameter's range onto slider positions and back, dividing by a scale only when the span
 * passes 32767, so both conversions need the scale sliderScaleFor returned.
 */
#include "SliderScale.h"

namespace
{
constexpr float kWidestSpan = 32767.0f;
}

SliderScale sliderScaleFor(int minValue, int maxValue)
{
    float span = static_cast<float>(maxValue - minValue);
    if (span <= kWidestSpan)
        return {1.0f, minValue, maxValue};
    // A range of 0 to 65534 gives scale 2 and a slider from 0 to 32767.
    float scale = span / kWidestSpan;
    return {scale, static_cast<int>(minValue / scale), static_cast<int>(maxValue / scale)};
}

int sliderPositionFromValue(float scale, int value)
{
    return scale == 1.0f ? value : static_cast<int>(value / scale);
}

int valueFromSliderPosition(float scale, int position)
{
    if (scale == 1.0f)
        return position;
    float product = static_cast<float>(position) * scale;
    return static_cast<int>(product);
}

int sliderPageStep(int minPosition, int maxPosition, int direction)
{
    unsigned tenth = static_cast<unsigned>(maxPosition - minPosition) / 10u;
    int step = tenth == 0 ? 1 : static_cast<int>(tenth);
    return direction < 0 ? -step : step;
}

int widenThumbPosition(int position16, int minPosition, int maxPosition)
{
    if (position16 >= minPosition && position16 <= maxPosition)
        return position16;
    // With a range of 30000 to 50000, position -25536 lies 10000 above the minimum modulo 65536,
    // giving 40000.
    int candidate = minPosition + ((position16 - minPosition) % 65536 + 65536) % 65536;
    return candidate <= maxPosition ? candidate : position16;
}
