/*
 * Computes each sample from its absolute frame number. No source keeps a play position, so blocks
 * of any size join without a seam and a repeated request gives the same samples.
 */
#include "InputSignal.h"

#include <algorithm>
#include <cmath>

void CSilence::fill(int64_t startFrame, float *left, float *right, int frames) const
{
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
}

CTestTone::CTestTone(double frequency, double sampleRate, float level)
    : m_dRadiansPerFrame(2.0 * 3.14159265358979323846 * frequency / sampleRate), m_fLevel(level)
{
}

float CTestTone::sampleAt(int64_t frame) const
{
    return m_fLevel * (float)std::sin(m_dRadiansPerFrame * (double)frame);
}

void CTestTone::fill(int64_t startFrame, float *left, float *right, int frames) const
{
    for (int i = 0; i < frames; ++i)
        left[i] = right[i] = sampleAt(startFrame + i);
}

CRecordedInput::CRecordedInput(std::vector<float> left, std::vector<float> right)
    : m_left(std::move(left)), m_right(std::move(right))
{
    // Tests the member, as the parameter has been moved from.
    if (m_right.empty())
        m_right = m_left;
}

void CRecordedInput::fill(int64_t startFrame, float *left, float *right, int frames) const
{
    for (int i = 0; i < frames; ++i)
    {
        // As unsigned, a negative frame becomes a huge index, so one comparison gives silence both
        // before the recording and after it.
        uint64_t frame = (uint64_t)(startFrame + i);
        left[i] = frame < m_left.size() ? m_left[frame] : 0.0f;
        right[i] = frame < m_right.size() ? m_right[frame] : 0.0f;
    }
}
