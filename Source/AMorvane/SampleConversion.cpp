/*
 * Converts audio between the host's sample scale and Buzz's, four frames at a time with SSE2 and
 * the remainder singly. Towards the machine, samples are scaled and laid out as mono, interleaved
 * stereo or a downmix. On the way back they are scaled, results that are not finite become zero,
 * and the rest is written to or added onto the left and right outputs. The two result functions
 * pick a template instance from a table and report whether such a result turned up. Loads and
 * stores are unaligned, so buffers need no special alignment.
 */
#include "SampleConversion.h"

#include <emmintrin.h>

namespace
{
// A result that is not finite counts as 0.0: |x| < infinity fails for both infinities and for
// NaN. The others keep their bits. `invalid` collects the lanes that failed.
inline __m128 finiteOnly4(__m128 result, __m128 &invalid)
{
    // Clearing the sign bit gives the absolute value.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 infinity = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    // "Not less than" is also true for NaN; a greater-or-equal compare would let NaN through.
    __m128 notFinite = _mm_cmpnlt_ps(_mm_and_ps(result, magnitude), infinity);
    invalid = _mm_or_ps(invalid, notFinite);
    return _mm_andnot_ps(notFinite, result);
}

// The comparison is negated for NaN's sake, as in finiteOnly4. The flag is only raised here, so
// one bad sample marks the whole run.
inline float finiteOnly1(float result, bool &invalid)
{
    bool notFinite = !(__builtin_fabsf(result) < __builtin_inff());
    invalid |= notFinite;
    return notFinite ? 0.0f : result;
}

// A silent machine's result counts as 0.0 whatever its buffer holds; 0.0 + o still turns a
// negative zero in the output into a positive one, as the scalar rule does.
template <bool kOk>
inline __m128 machineResult4(const float *machine, __m128 scale, __m128 &invalid)
{
    // The test follows the scaling, so a product that overflows is caught too. Without kOk the
    // machine buffer is not read.
    return kOk ? finiteOnly4(_mm_mul_ps(_mm_loadu_ps(machine), scale), invalid) : _mm_setzero_ps();
}

template <bool kOk>
inline float machineResult1(const float *machine, bool &invalid)
{
    return kOk ? finiteOnly1(*machine * kBuzzToHost, invalid) : 0.0f;
}

// The output is read only when accumulating. The sum is not tested: an infinity already in the
// output stays there unreported.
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

// Whether any lane, or the tail, held a result that was not finite.
inline bool anyInvalid(__m128 invalid, bool tailInvalid)
{
    return _mm_movemask_ps(invalid) != 0 || tailInvalid;
}

// When accumulating, the sum is formed with the left output alone and stored to both sides.
template <bool kOk, bool kAccumulate>
bool monoResult(const float *machine, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    __m128 invalid = _mm_setzero_ps();
    bool tailInvalid = false;
    int i = 0;
    // With 10 frames this loop takes 0 to 7 and the tail 8 and 9; a count of zero runs neither.
    for (; i + 4 <= frames; i += 4)
    {
        __m128 value = onto4<kAccumulate>(machineResult4<kOk>(machine + i, scale, invalid), left + i);
        _mm_storeu_ps(left + i, value);
        _mm_storeu_ps(right + i, value);
    }
    for (; i < frames; ++i)
    {
        float value = onto1<kAccumulate>(machineResult1<kOk>(machine + i, tailInvalid), left + i);
        left[i] = value;
        right[i] = value;
    }
    return anyInvalid(invalid, tailInvalid);
}

// Four frames are two loads of the interleaved buffer, split into lefts and rights.
template <bool kOk>
inline void splitResult4(const float *interleaved, __m128 scale, __m128 &left, __m128 &right, __m128 &invalid)
{
    if (!kOk)
    {
        left = right = _mm_setzero_ps();
        return;
    }
    __m128 low = _mm_loadu_ps(interleaved);
    __m128 high = _mm_loadu_ps(interleaved + 4);
    // low holds L0 R0 L1 R1 and high L2 R2 L3 R3; the even positions give L0 to L3, the odd ones
    // R0 to R3.
    left = finiteOnly4(_mm_mul_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), scale), invalid);
    right = finiteOnly4(_mm_mul_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), scale), invalid);
}

// The left output is stored before the right one is read, as in the scalar order.
template <bool kOk, bool kAccumulate>
bool stereoResult(const float *interleaved, float *left, float *right, int frames)
{
    const __m128 scale = _mm_set1_ps(kBuzzToHost);
    __m128 invalid = _mm_setzero_ps();
    bool tailInvalid = false;
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 l, r;
        splitResult4<kOk>(interleaved + 2 * i, scale, l, r, invalid);
        // If both outputs are one buffer, accumulating adds the right result onto the sum just
        // stored.
        _mm_storeu_ps(left + i, onto4<kAccumulate>(l, left + i));
        _mm_storeu_ps(right + i, onto4<kAccumulate>(r, right + i));
    }
    for (; i < frames; ++i)
    {
        left[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i, tailInvalid), left + i);
        right[i] = onto1<kAccumulate>(machineResult1<kOk>(interleaved + 2 * i + 1, tailInvalid), right + i);
    }
    return anyInvalid(invalid, tailInvalid);
}
// One loop per case, [ok][accumulate], so that no loop tests either.
typedef bool (*ResultLoop)(const float *machine, float *left, float *right, int frames);
const ResultLoop kMonoLoops[2][2] = {{monoResult<false, false>, monoResult<false, true>},
                                     {monoResult<true, false>, monoResult<true, true>}};
const ResultLoop kStereoLoops[2][2] = {{stereoResult<false, false>, stereoResult<false, true>},
                                       {stereoResult<true, false>, stereoResult<true, true>}};
} // namespace

// With ok false the return value is false, and the outputs are cleared or, when accumulating, keep
// their content.
bool writeMonoResult(const float *machine, bool ok, float *left, float *right, int frames, bool accumulate)
{
    return kMonoLoops[ok][accumulate](machine, left, right, frames);
}

// The interleaved buffer holds 2 * frames floats, left first; it is not read when ok is false.
bool writeStereoResult(const float *interleaved, bool ok, float *left, float *right, int frames, bool accumulate)
{
    return kStereoLoops[ok][accumulate](interleaved, left, right, frames);
}

// Works in place too, since each group is loaded before it is stored. Values that are not finite
// pass through.
void scaleToBuzz(const float *input, float *machine, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(machine + i, _mm_mul_ps(_mm_loadu_ps(input + i), scale));
    for (; i < frames; ++i)
        machine[i] = input[i] * kHostToBuzz;
}

// The mono buffer gets the left channel alone; interleaved needs room for 2 * frames floats.
void stereoToBuzz(const float *left, const float *right, float *mono, float *interleaved, int frames)
{
    const __m128 scale = _mm_set1_ps(kHostToBuzz);
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 l = _mm_mul_ps(_mm_loadu_ps(left + i), scale);
        __m128 r = _mm_mul_ps(_mm_loadu_ps(right + i), scale);
        _mm_storeu_ps(mono + i, l);
        // The low halves interleave to L0 R0 L1 R1, the high halves to L2 R2 L3 R3.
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

// Left counts in full and right by half, without a limit: 1.0 on both sides gives 1.5 before
// scaling.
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
    // Same order of operations as above, so a frame's result does not depend on which loop takes
    // it.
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
    // With output one sample past input, a forward copy would overwrite input[1] before reading
    // it.
    if (output > input && output < input + frames)
    {
        for (int i = frames - 1; i >= 0; --i)
            output[i] = input[i];
        return;
    }
    // An output that starts before the input may overlap it: each group is loaded before its
    // store, which lands only on samples already read.
    int i = 0;
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(output + i, _mm_loadu_ps(input + i));
    for (; i < frames; ++i)
        output[i] = input[i];
}
