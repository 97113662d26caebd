// Conversions between the host's samples (about ±1.0) and Buzz's (about ±32767).
// Audio thread; loops over caller-owned buffers that allocate nothing and call nothing. Each
// sample gets exactly the single-precision operations of the scalar rule beside it, only four
// at a time, so results are the same bits whatever the block length.
#pragma once

// The single-precision float nearest to 1/32767 (bit pattern 0x38000100).
constexpr float kBuzzToHost = 1.0f / 32767.0f;
constexpr float kHostToBuzz = 32767.0f;

// The level guard: +36 dBFS, far above any sane signal. A machine that blows up stops here
// instead of reaching the host's next effect, its meters and the speakers.
constexpr float kOutputCeiling = 64.0f;

// What a result loop found in the machine's samples, as bits of its answer.
enum ResultFinding : unsigned
{
    kResultNotFinite = 1,     // NaN or infinite: left as 0.0
    kResultOverCeiling = 2,   // finite beyond ±kOutputCeiling: left at the ceiling
};

// left[i] = right[i] = r, r = machine[i] * kBuzzToHost (0.0 when !ok, or when r is NaN or
// infinite; ±kOutputCeiling where r lies beyond it); when accumulating, each channel takes r
// plus what it held itself. Answers the ResultFinding bits of the block, kept in two vector
// masks as it goes.
unsigned writeMonoResult(const float *machine, bool ok, float *left, float *right, int frames, bool accumulate);

// left[i] from interleaved[2i], right[i] from interleaved[2i + 1], by the same rule.
unsigned writeStereoResult(const float *interleaved, bool ok, float *left, float *right, int frames,
                           bool accumulate);

// machine[i] = input[i] * kHostToBuzz.
void scaleToBuzz(const float *input, float *machine, int frames);

// mono[i] and interleaved[2i] from left[i], interleaved[2i + 1] from right[i], in one pass.
void stereoToBuzz(const float *left, const float *right, float *mono, float *interleaved, int frames);

// The effect's mono mix, m = left[i] + right[i] * 0.5f, taken into the machine's buffers in the
// same pass (the host's buffers are only read): mono[i] = m * kHostToBuzz; and for stereo work
// interleaved[2i] = the same, interleaved[2i + 1] = right[i] * kHostToBuzz.
void downmixToBuzz(const float *left, const float *right, float *mono, int frames);
void downmixStereoToBuzz(const float *left, const float *right, float *mono, float *interleaved, int frames);

// The no-machine paths: output[i] = 0.0, and output[i] = input[i] (the same buffer, or buffers
// that overlap, are fine).
void clearFrames(float *output, int frames);
void copyFrames(const float *input, float *output, int frames);
