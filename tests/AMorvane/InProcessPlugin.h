// An adapter linked into the test program, created through its entry by our host, so that
// tests can reach what no host sees.
#pragma once

#include "AMorvaneEdit.h"
#include "VstHost.h"

#include <gtest/gtest.h>

#include <vector>

class InProcessPlugin
{
public:
    explicit InProcessPlugin(const HostSettings &settings = HostSettings()) : host(settings)
    {
        if (host.create(createPluginInstance))
            plugin = static_cast<AMorvane *>(static_cast<AudioEffect *>(host.effect()->object));
    }

    CVstHost host;
    AMorvane *plugin = nullptr;
};

// Host-side audio buffers: two inputs, two outputs.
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
