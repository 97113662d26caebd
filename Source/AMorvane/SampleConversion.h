// Conversions between the host's samples (about ±1.0) and Buzz's (about ±32767).
// Audio thread; plain loops over caller-owned buffers.
#pragma once

// The single-precision float nearest to 1/32767 (bit pattern 0x38000100).
constexpr float kBuzzToHost = 1.0f / 32767.0f;
constexpr float kHostToBuzz = 32767.0f;

// A silent machine's result counts as 0.0 whatever its buffer holds.
inline void writeResult(float *output, float result, bool accumulate)
{
    *output = accumulate ? result + *output : result;
}

inline void writeMonoResult(const float *machine, bool ok, float *output, int frames, bool accumulate)
{
    for (int i = 0; i < frames; ++i)
        writeResult(&output[i], ok ? machine[i] * kBuzzToHost : 0.0f, accumulate);
}

inline void writeStereoResult(const float *interleaved, bool ok, float *left, float *right, int frames,
                              bool accumulate)
{
    for (int i = 0; i < frames; ++i)
    {
        writeResult(&left[i], ok ? interleaved[2 * i] * kBuzzToHost : 0.0f, accumulate);
        writeResult(&right[i], ok ? interleaved[2 * i + 1] * kBuzzToHost : 0.0f, accumulate);
    }
}

inline void scaleToBuzz(const float *input, float *machine, int frames)
{
    for (int i = 0; i < frames; ++i)
        machine[i] = input[i] * kHostToBuzz;
}

inline void interleaveToBuzz(const float *left, const float *right, float *interleaved, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        interleaved[2 * i] = left[i] * kHostToBuzz;
        interleaved[2 * i + 1] = right[i] * kHostToBuzz;
    }
}
