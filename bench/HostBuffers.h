// The host's two inputs and two outputs for the benchmark. The inputs can be put back to their
// first contents, since the effect's downmix changes the left one in place, and all four can be
// moved to another place in memory: where buffers lie relative to each other decides whether
// loads wait on stores to addresses alike in their low bits, which changes a loop's speed by a
// third.
#pragma once

#include <vector>

class CHostBuffers
{
public:
    explicit CHostBuffers(int frames);

    // Buffers at one of 64 places, 16 bytes apart, chosen by the number; then restoreInputs().
    void place(int number);
    void restoreInputs();
    float **inputs() { return m_inputs; }
    float **outputs() { return m_outputs; }

private:
    static constexpr int kPlaces = 64;
    static constexpr int kPlaceFloats = 4;

    int m_nFrames;
    std::vector<float> m_original[2], m_input[2], m_output[2];
    float *m_inputs[2], *m_outputs[2];
};
