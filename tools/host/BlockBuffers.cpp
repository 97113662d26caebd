/*
 * Gives each channel a zeroed vector of its own and hands out raw pointers into them; these stay
 * valid because no vector is resized after construction.
 */
#include "BlockBuffers.h"

#include <algorithm>

CBlockBuffers::CBlockBuffers(const AEffect &effect, int frames)
    : m_inputs(channelCount(effect.numInputs)), m_outputs(channelCount(effect.numOutputs))
{
    m_inputStore.assign(m_inputs.size(), std::vector<float>(frames, 0.0f));
    m_outputStore.assign(m_outputs.size(), std::vector<float>(frames, 0.0f));
    for (size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i] = m_inputStore[i].data();
    for (size_t i = 0; i < m_outputs.size(); ++i)
        m_outputs[i] = m_outputStore[i].data();
}

void CBlockBuffers::prepare(const CInputSignal &input, int64_t start, int frames)
{
    // At most the constructor's frame count, as nothing here checks it.
    input.fill(start, m_inputs[0], m_inputs[1], frames);
    for (size_t i = 2; i < m_inputs.size(); ++i)
        std::fill(m_inputs[i], m_inputs[i] + frames, 0.0f);
    for (float *output : m_outputs)
        std::fill(output, output + frames, 0.0f);
}

size_t CBlockBuffers::channelCount(VstInt32 declared)
{
    // A plug-in declaring 0 channels gets 2, so prepare can index the pair; 100 becomes 64.
    return (size_t)std::min(std::max(declared, (VstInt32)2), (VstInt32)kMaxRenderChannels);
}
