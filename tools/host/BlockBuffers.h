// The buffers a host hands to process calls: at least the stereo pair a sink takes, and every
// channel the plug-in may touch.
#pragma once

#include "AEffect.h"
#include "InputSignal.h"

#include <vector>

constexpr int kMaxRenderChannels = 64;

class CBlockBuffers
{
public:
    CBlockBuffers(const AEffect &effect, int frames);

    // Inputs past the stereo pair stay silent; every output starts silent.
    void prepare(const CInputSignal &input, int64_t start, int frames);

    float **inputs() { return m_inputs.data(); }
    float **outputs() { return m_outputs.data(); }

private:
    static size_t channelCount(VstInt32 declared);

    std::vector<float *> m_inputs, m_outputs;
    std::vector<std::vector<float>> m_inputStore, m_outputStore;
};
