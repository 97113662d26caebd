// What an effect gets on its inputs during a render.
#pragma once

#include <cstdint>
#include <vector>

class CInputSignal
{
public:
    virtual ~CInputSignal() {}
    // Both channels of the frames from startFrame on.
    virtual void fill(int64_t startFrame, float *left, float *right, int frames) const = 0;
};

class CSilence : public CInputSignal
{
public:
    void fill(int64_t startFrame, float *left, float *right, int frames) const override;
};

// The same sine on both channels.
class CTestTone : public CInputSignal
{
public:
    CTestTone(double frequency, double sampleRate, float level = 0.5f);
    void fill(int64_t startFrame, float *left, float *right, int frames) const override;
    float sampleAt(int64_t frame) const;

private:
    double m_dRadiansPerFrame;
    float m_fLevel;
};

// Recorded audio, then silence; a mono recording feeds both channels.
class CRecordedInput : public CInputSignal
{
public:
    CRecordedInput(std::vector<float> left, std::vector<float> right);
    void fill(int64_t startFrame, float *left, float *right, int frames) const override;

private:
    std::vector<float> m_left, m_right;
};
