// Slider arithmetic of the parameter panel. Scroll messages carry 16-bit positions, so a range
// wider than 32767 is shown on a slider scaled down to fit.
#pragma once

struct SliderScale
{
    float fScale;  // 1.0 unless the range is wider than 32767
    int nMin;      // the slider's range
    int nMax;
};

SliderScale sliderScaleFor(int minValue, int maxValue);
int sliderPositionFromValue(float scale, int value);
int valueFromSliderPosition(float scale, int position);
// A page moves a tenth of the range, and never less than one position.
int sliderPageStep(int minPosition, int maxPosition, int direction);
// The thumb's 16-bit position widened into a range that may lie above 32767: a span of at
// most 32767 holds one value of each 16-bit residue.
int widenThumbPosition(int position16, int minPosition, int maxPosition);
