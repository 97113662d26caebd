#include "SampleConversion.h"

#include <emmintrin.h>

namespace
{
// Lanes that held a result that was not finite, and lanes that held one beyond the ceiling:
// masks or-ed in step by step, so that the loop carries nothing slower than an or.
struct Findings4
{
    __m128 notFinite = _mm_setzero_ps();
    __m128 overCeiling = _mm_setzero_ps();
};

// A result that is not finite counts as 0.0: |x| < infinity fails for both infinities and for
// NaN. A finite one beyond the ceiling stops at it; the others keep their bits.
inline __m128 guarded4(__m128 result, Findings4 &findings)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 infinity = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 ceiling = _mm_set1_ps(kOutputCeiling);
    const __m128 floor = _mm_set1_ps(-kOutputCeiling);
    __m128 notFinite = _mm_cmpnlt_ps(_mm_and_ps(result, magnitude), infinity);
    findings.notFinite = _mm_or_ps(findings.notFinite, notFinite);
    __m128 finite = _mm_andnot_ps(notFinite, result);
    __m128 limited = _mm_min_ps(_mm_max_ps(finite, floor), ceiling);
    findings.overCeiling = _mm_or_ps(findings.overCeiling, _mm_cmpneq_ps(limited, finite));
    return limited;
}

inline float guarded1(float result, unsigned &findings)
{
    if (!(__builtin_fabsf(result) < __builtin_inff()))
    {
        findings |= kResultNotFinite;
        return 0.0f;
    }
    if (result > kOutputCeiling || result < -kOutputCeiling)
    {
        findings |= kResultOverCeiling;
        return result > 0.0f ? kOutputCeiling : -kOutputCeiling;
    }
    return result;
}

// A silent machine's result counts as 0.0 whatever its buffer holds; 0.0 + o still turns a
// negative zero in the output into a positive one, as the scalar rule does.
template <bool kOk>
inline __m128 machineResult4(const float *machine, __m128 scale, Findings4 &findings)
{
    return kOk ? guarded4(_mm_mul_ps(_mm_loadu_ps(machine), scale), findings) : _mm_setzero_ps();
}

template <bool kOk>
inline float machineResult1(const float *machine, unsigned &findings)
{
    return kOk ? guarded1(*machine * kBuzzToHost, findings) : 0.0f;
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

// The findings of the vector lanes and of the tail together.
inline unsigned allFindings(const Findings4 &findings, unsigned tail)
{
    return tail | (_mm_movemask_ps(findings.notFinite) ? kResultNotFinite : 0u) |
           (_mm_movemask_ps(findings.overCeiling) ? kResultOverCeiling : 0u);
}

template <bool kOk, bool kAccumulate>
unsigned monoResult(const float *machine, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    Findings4 findings;
    unsigned tail = 0;
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 value = machineResult4<kOk>(machine + i, scale, findings);
        _mm_storeu_ps(left + i, onto4<kAccumulate>(value, left + i));
        _mm_storeu_ps(right + i, onto4<kAccumulate>(value, right + i));
    }
    for (; i < frames; ++i)
    {
        float value = machineResult1<kOk>(machine + i, tail);
        left[i] = onto1<kAccumulate>(value, left + i);
        right[i] = onto1<kAccumulate>(value, right + i);
    }
    return allFindings(findings, tail);
}

// Four frames are two loads of the interleaved buffer, each guarded as it is (the rule is the
// same for every sample), then split into lefts and rights.
template <bool kOk>
inline void splitResult4(const float *interleaved, __m128 scale, __m128 &left, __m128 &right, Findings4 &findings)
{
    if (!kOk)
    {
        left = right = _mm_setzero_ps();
        return;
    }
    __m128 low = guarded4(_mm_mul_ps(_mm_loadu_ps(interleaved), scale), findings);
    __m128 high = guarded4(_mm_mul_ps(_mm_loadu_ps(interleaved + 4), scale), findings);
    left = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    right = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
}

// The left output is stored before the right one is read, as in the scalar order.
template <bool kOk, bool kAccumulate>
unsigned stereoResult(const float *interleaved, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    Findings4 findings;
    unsigned tail = 0;
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 l, r;
        splitResult4<kOk>(interleaved + 2 * i, scale, l, r, findings);
        _mm_storeu_ps(left + i, onto4<kAccumulate>(l, left + i));
        _mm_storeu_ps(right + i, onto4<kAccumulate>(r, right + i));
    }
    for (; i < frames; ++i)
    {
        left[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i, tail), left + i);
        right[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i + 1, tail), right + i);
    }
    return allFindings(findings, tail);
}
// One loop per case, [ok][accumulate], so that no loop tests either.
typedef unsigned (*ResultLoop)(const float *machine, float *left, float *right, int frames);
const ResultLoop kMonoLoops[2][2] = {{monoResult<false, false>, monoResult<false, true>},
                                     {monoResult<true, false>, monoResult<true, true>}};
const ResultLoop kStereoLoops[2][2] = {{stereoResult<false, false>, stereoResult<false, true>},
                                       {stereoResult<true, false>, stereoResult<true, true>}};
} // namespace

unsigned writeMonoResult(const float *machine, bool ok, float *left, float *right, int frames, bool accumulate)
{
    return kMonoLoops[ok][accumulate](machine, left, right, frames);
}

unsigned writeStereoResult(const float *interleaved, bool ok, float *left, float *right, int frames, bool accumulate)
{
    return kStereoLoops[ok][accumulate](interleaved, left, right, frames);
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

void downmixToBuzz(const float *left, const float *right, float *mono, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    const __m128 half = _mm_set1_ps(0.5f);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 mixed = _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(_mm_loadu_ps(right + i), half));
        _mm_storeu_ps(mono + i, _mm_mul_ps(mixed, scale));
    }
    for (; i < frames; ++i)
        mono[i] = (left[i] + right[i] * 0.5f) * kHostToBuzz;
}

void downmixStereoToBuzz(const float *left, const float *right, float *mono, float *interleaved, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    const __m128 half = _mm_set1_ps(0.5f);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 right4 = _mm_loadu_ps(right + i);
        __m128 l = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(right4, half)), scale);
        __m128 r = _mm_mul_ps(right4, scale);
        _mm_storeu_ps(mono + i, l);
        _mm_storeu_ps(interleaved + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(interleaved + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
    for (; i < frames; ++i)
    {
        float l = (left[i] + right[i] * 0.5f) * kHostToBuzz;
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
