// The bare data movement of each configuration: plain loops of ours doing the arithmetic the
// adapter does around a machine whose work returns at once, on the same buffers, in work calls
// of 256 frames through the same kind of scratch buffers, and nothing else (results that are
// NaN or infinite leave as 0.0 on both sides). The effect's downmix is a call of Buzz's DSP
// library on both sides.
#pragma once

enum class Configuration
{
    InstrumentMono,
    InstrumentStereo,
    EffectMono,         // the effect first mixes the right input into the left one
    EffectStereo,       // the same downmix, then stereo work
    EffectMdkStereo,    // stereo work without the downmix
};

// 16-byte aligned, as the adapter's own work buffers are.
struct alignas(16) BaselineScratch
{
    float mono[256];
    float interleaved[512];
};

void runBaseline(Configuration configuration, float **inputs, float **outputs, int frames, BaselineScratch &scratch);

// The downmix as a plain loop of ours, to compare the library's call with.
