/*
 * Turns notes into pitches and measures a single frequency with a running two-value recurrence
 * instead of a full transform.
 */
#include "ToneStrength.h"

#include <cmath>

float machinePitchOf(int midiNote)
{
    // Twelve notes double the pitch: 57 gives 440 Hz, 69 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (midiNote - 57) / 12.0f);
}

float strengthAt(const std::vector<float> &signal, float hz, float rate)
{
    float coefficient = 2.0f * std::cos(2.0f * 3.14159265f * hz / rate);
    float s1 = 0.0f, s2 = 0.0f;
    for (float x : signal)
    {
        float s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can push this slightly below zero, hence the clamp before the root.
    float power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return signal.empty() ? 0.0f : std::sqrt(power > 0.0f ? power : 0.0f) * 2.0f / (float)signal.size();
}
