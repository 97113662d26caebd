#include "Baseline.h"

namespace
{
constexpr int kSlice = 256;
constexpr float kToHost = 1.0f / 32767.0f;
constexpr float kToBuzz = 32767.0f;

// A result that is NaN or infinite leaves as 0.0, as in the adapter.
inline float finiteOrZero(float value)
{
    return __builtin_fabsf(value) < __builtin_inff() ? value : 0.0f;
}

// The machine: called through a pointer the compiler cannot see through, so the scratch
// buffers are really written before it and read after it.
bool workAtOnce(float *, int)
{
    return true;
}
bool (*volatile g_work)(float *, int) = workAtOnce;

// The effect's mono mix, left + right / 2, goes into the scratch buffer with the scaling.
void monoSlice(bool effect, float **inputs, float *left, float *right, int offset, int frames,
               BaselineScratch &scratch)
{
    if (effect)
        for (int i = 0; i < frames; ++i)
            scratch.mono[i] = (inputs[0][offset + i] + inputs[1][offset + i] * 0.5f) * kToBuzz;
    g_work(scratch.mono, frames);
    for (int i = 0; i < frames; ++i)
    {
        float value = finiteOrZero(scratch.mono[i] * kToHost);
        left[i] = value;
        right[i] = value;
    }
}

void stereoSlice(bool effect, bool mixed, float **inputs, float *left, float *right, int offset, int frames,
                 BaselineScratch &scratch)
{
    if (effect)
        for (int i = 0; i < frames; ++i)
        {
            float input = inputs[0][offset + i];
            float l = (mixed ? input + inputs[1][offset + i] * 0.5f : input) * kToBuzz;
            scratch.mono[i] = l;
            scratch.interleaved[2 * i] = l;
            scratch.interleaved[2 * i + 1] = inputs[1][offset + i] * kToBuzz;
        }
    g_work(scratch.interleaved, frames);
    for (int i = 0; i < frames; ++i)
    {
        left[i] = finiteOrZero(scratch.interleaved[2 * i] * kToHost);
        right[i] = finiteOrZero(scratch.interleaved[2 * i + 1] * kToHost);
    }
}
} // namespace

void runBaseline(Configuration configuration, float **inputs, float **outputs, int frames, BaselineScratch &scratch)
{
    bool effect = configuration != Configuration::InstrumentMono && configuration != Configuration::InstrumentStereo;
    bool stereo = configuration != Configuration::InstrumentMono && configuration != Configuration::EffectMono;
    bool mixed = configuration != Configuration::EffectMdkStereo;
    for (int offset = 0; offset < frames; offset += kSlice)
    {
        int slice = frames - offset < kSlice ? frames - offset : kSlice;
        if (stereo)
            stereoSlice(effect, mixed, inputs, outputs[0] + offset, outputs[1] + offset, offset, slice, scratch);
        else
            monoSlice(effect, inputs, outputs[0] + offset, outputs[1] + offset, offset, slice, scratch);
    }
}
