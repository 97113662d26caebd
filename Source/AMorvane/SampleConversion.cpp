#include "SampleConversion.h"

#include <xmmintrin.h>

namespace
{
// A silent machine's result counts as 0.0 whatever its buffer holds; 0.0 + o still turns a
// negative zero in the output into a positive one, as the scalar rule does.
template <bool kOk>
inline __m128 machineResult4(const float *machine, __m128 scale)
{
    return kOk ? _mm_mul_ps(_mm_loadu_ps(machine), scale) : _mm_setzero_ps();
}

template <bool kOk>
inline float machineResult1(const float *machine)
{
    return kOk ? *machine * kBuzzToHost : 0.0f;
}

template <bool kAccumulate>
inline __m128 onto4(__m128 result, const float *output)
{
    return kAccumulate ? _mm_add_ps(result, _mm_loadu_ps(output)) : result;
}

template <bool kAccumulate>
inline float onto1(float result, const float *output)
{
    return kAccumulate ? result + *output : result;
}

template <bool kOk, bool kAccumulate>
void monoResult(const float *machine, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 value = onto4<kAccumulate>(machineResult4<kOk>(machine + i, scale), left + i);
        _mm_storeu_ps(left + i, value);
        _mm_storeu_ps(right + i, value);
    }
    for (; i < frames; ++i)
    {
        float value = onto1<kAccumulate>(machineResult1<kOk>(machine + i), left + i);
        left[i] = value;
        right[i] = value;
    }
}

// Four frames are two loads of the interleaved buffer, split into lefts and rights.
template <bool kOk>
inline void splitResult4(const float *interleaved, __m128 scale, __m128 &left, __m128 &right)
{
    if (!kOk)
    {
        left = right = _mm_setzero_ps();
        return;
    }
    __m128 low = _mm_loadu_ps(interleaved);
    __m128 high = _mm_loadu_ps(interleaved + 4);
    left = _mm_mul_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), scale);
    right = _mm_mul_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), scale);
}

// The left output is stored before the right one is read, as in the scalar order.
template <bool kOk, bool kAccumulate>
void stereoResult(const float *interleaved, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 l, r;
        splitResult4<kOk>(interleaved + 2 * i, scale, l, r);
        _mm_storeu_ps(left + i, onto4<kAccumulate>(l, left + i));
        _mm_storeu_ps(right + i, onto4<kAccumulate>(r, right + i));
    }
    for (; i < frames; ++i)
    {
        left[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i), left + i);
        right[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i + 1), right + i);
    }
}
// One loop per case, [ok][accumulate], so that no loop tests either.
typedef void (*ResultLoop)(const float *machine, float *left, float *right, int frames);
const ResultLoop kMonoLoops[2][2] = {{monoResult<false, false>, monoResult<false, true>},
                                     {monoResult<true, false>, monoResult<true, true>}};
const ResultLoop kStereoLoops[2][2] = {{stereoResult<false, false>, stereoResult<false, true>},
                                       {stereoResult<true, false>, stereoResult<true, true>}};
} // namespace

void writeMonoResult(const float *machine, bool ok, float *left, float *right, int frames, bool accumulate)
{
    kMonoLoops[ok][accumulate](machine, left, right, frames);
}

void writeStereoResult(const float *interleaved, bool ok, float *left, float *right, int frames, bool accumulate)
{
    kStereoLoops[ok][accumulate](interleaved, left, right, frames);
}

void scaleToBuzz(const float *input, float *machine, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(machine + i, _mm_mul_ps(_mm_loadu_ps(input + i), scale));
    for (; i < frames; ++i)
        machine[i] = input[i] * kHostToBuzz;
}

void stereoToBuzz(const float *left, const float *right, float *mono, float *interleaved, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 l = _mm_mul_ps(_mm_loadu_ps(left + i), scale);
        __m128 r = _mm_mul_ps(_mm_loadu_ps(right + i), scale);
        _mm_storeu_ps(mono + i, l);
        _mm_storeu_ps(interleaved + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(interleaved + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
    for (; i < frames; ++i)
    {
        float l = left[i] * kHostToBuzz;
        mono[i] = l;
        interleaved[2 * i] = l;
        interleaved[2 * i + 1] = right[i] * kHostToBuzz;
    }
}

void clearFrames(float *output, int frames)
{
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(output + i, _mm_setzero_ps());
    for (; i < frames; ++i)
        output[i] = 0.0f;
}

// Backwards where the output starts inside the input, as a memmove would.
void copyFrames(const float *input, float *output, int frames)
{
    if (output == input)
        return;
    if (output > input && output < input + frames)
    {
        for (int i = frames - 1; i >= 0; --i)
            output[i] = input[i];
        return;
    }
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(output + i, _mm_loadu_ps(input + i));
    for (; i < frames; ++i)
        output[i] = input[i];
}
