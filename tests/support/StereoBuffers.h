// Host-side audio buffers: two inputs, two outputs.
#pragma once

#include <vector>

// The pointer arrays lead into the vectors' storage. Resizing a vector, or copying the struct,
// does not update them, so they keep pointing at the earlier storage.
struct StereoBuffers
{
    explicit StereoBuffers(int frames, float inputValue = 0.0f, float outputValue = 0.0f)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            input[channel].assign(frames, inputValue);
            output[channel].assign(frames, outputValue);
            inputs[channel] = input[channel].data();
            outputs[channel] = output[channel].data();
        }
    }
    std::vector<float> input[2], output[2];
    float *inputs[2], *outputs[2];
};
