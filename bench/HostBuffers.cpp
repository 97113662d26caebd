/*
 * Keeps one fixed noise signal per channel and hands out pointers into longer input and output
 * vectors, which place() shifts while the samples stay the same.
 */
#include "HostBuffers.h"

#include <algorithm>
#include <random>

CHostBuffers::CHostBuffers(int frames) : m_nFrames(frames)
{
    // Seeding with the frame count gives buffers of equal size the same signal.
    std::mt19937 engine(frames);
    std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
    for (int channel = 0; channel < 2; ++channel)
    {
        m_original[channel].resize(frames);
        for (float &sample : m_original[channel])
            sample = signal(engine);
        m_input[channel].assign(frames + kPlaces * kPlaceFloats, 0.0f);
        m_output[channel].assign(frames + kPlaces * kPlaceFloats, 0.0f);
    }
    place(0);
}

// The four buffers move by different steps, so that their places relative to each other
// change too.
void CHostBuffers::place(int number)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        int step = 2 * channel + 1;
        // Odd steps visit all 64 places before repeating; number 1 puts the inputs at places 1 and
        // 3, the outputs at 5 and 7.
        m_inputs[channel] = &m_input[channel][((number * step) % kPlaces) * kPlaceFloats];
        m_outputs[channel] = &m_output[channel][((number * (step + 4)) % kPlaces) * kPlaceFloats];
    }
    restoreInputs();
}

void CHostBuffers::restoreInputs()
{
    for (int channel = 0; channel < 2; ++channel)
        std::copy(m_original[channel].begin(), m_original[channel].end(), m_inputs[channel]);
}
