// A small effect for the demo: a feedback echo, working in place on the mono buffer the host
// hands it, with its delay line sized from the sample rate when it starts.
#include "MachineInterface.h"

namespace
{
// The last number is the default, here 375 ms. 0xFFFF, like 0xFF below, lies outside the range and
// means no new value, which Tick() tests for.
const CMachineParameter s_time = {pt_word, "Time", "Delay in ms (1-2000)", 1, 2000, 0xFFFF, MPF_STATE, 375};
const CMachineParameter s_feedback = {pt_byte, "Feedback", "Feedback (0-FE)", 0, 0xFE, 0xFF, MPF_STATE, 0x70};
const CMachineParameter s_wet = {pt_byte, "Wet", "Echo level (0-FE)", 0, 0xFE, 0xFF, MPF_STATE, 0x80};
const CMachineParameter *s_parameters[] = {&s_time, &s_feedback, &s_wet};

const CMachineInfo s_info = {
    MT_EFFECT, 15, 0, 0, 0, 3, 0, s_parameters, 0, nullptr,
    "Quarnel Demo Delay", "DemoDelay", "Quarnel", nullptr, nullptr,
};

#pragma pack(push, 1)
// The host writes parameter values here as raw bytes, so the fields must stay packed and in the
// order of s_parameters: one word, then two bytes.
struct Globals
{
    uint16_t time;
    uint8_t feedback, wet;
};
#pragma pack(pop)

constexpr int kMaxDelayMs = 2000;
} // namespace

class DemoDelay : public CMachineInterface
{
public:
    DemoDelay()
    {
        GlobalVals = &m_globals;
        TrackVals = nullptr;
        AttrVals = nullptr;
    }
    ~DemoDelay() { delete[] m_pLine; }

    void Init(CMachineDataInput *pi) override
    {
        m_nRate = pMasterInfo->SamplesPerSec > 0 ? pMasterInfo->SamplesPerSec : 44100;
        // One slot more than the longest delay, because m_nDelay must stay below m_nLength: at
        // 44100 Hz, 88201 slots for 88200 samples.
        m_nLength = m_nRate * kMaxDelayMs / 1000 + 1;
        m_pLine = new float[m_nLength];
        for (int i = 0; i < m_nLength; ++i)
            m_pLine[i] = 0.0f;
        // Comes last, as Tick() works with the rate and length set above.
        Tick();
    }

    void Tick() override
    {
        // Whole samples, the fraction dropped: 375 ms at 44100 Hz gives 16537.
        if (m_globals.time != 0xFFFF)
            m_nDelay = m_nRate * (m_globals.time < 1 ? 1 : m_globals.time) / 1000;
        // The largest setting, 0xFE, gives 0.95; staying below 1 makes each repeat weaker than the
        // one before, so the echo dies away.
        if (m_globals.feedback != 0xFF)
            m_fFeedback = 0.95f * (float)m_globals.feedback / 254.0f;
        if (m_globals.wet != 0xFF)
            m_fWet = (float)m_globals.wet / 254.0f;
        // Together with the lower limit this keeps the delay from 1 to m_nLength - 1, so a single
        // wrap in Work() always brings the read index into the line.
        if (m_nDelay >= m_nLength)
            m_nDelay = m_nLength - 1;
        if (m_nDelay < 1)
            m_nDelay = 1;
    }

    bool Work(float *psamples, int numsamples, int mode) override
    {
        if (!m_pLine)
            return false;
        for (int i = 0; i < numsamples; ++i)
        {
            // With m_nWrite at 10, a delay of 16537 and 88201 slots, this is -16527 and wraps to
            // 71674.
            int readAt = m_nWrite - m_nDelay;
            if (readAt < 0)
                readAt += m_nLength;
            float echo = m_pLine[readAt];
            // Without WM_READ the buffer's content is not input and counts as silence, while the
            // echoes already in the line play on.
            float dry = (mode & WM_READ) ? psamples[i] : 0.0f;
            // The echo goes back in scaled by the feedback alone; the wet level affects only what
            // is heard, not how long the repeats last.
            m_pLine[m_nWrite] = dry + echo * m_fFeedback;
            psamples[i] = dry + echo * m_fWet;
            if (++m_nWrite == m_nLength)
                m_nWrite = 0;
        }
        return true;
    }

private:
    Globals m_globals = {0xFFFF, 0xFF, 0xFF};
    float *m_pLine = nullptr;
    int m_nRate = 44100;
    int m_nLength = 0;
    int m_nWrite = 0;
    int m_nDelay = 1;
    float m_fFeedback = 0.5f;
    float m_fWet = 0.5f;
};

extern "C" {
__declspec(dllexport) const CMachineInfo *__cdecl GetInfo()
{
    return &s_info;
}

__declspec(dllexport) CMachineInterface *__cdecl CreateMachine()
{
    return new DemoDelay;
}
}
