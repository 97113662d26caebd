// Buzz's DSP library, imported at load time. The real library is MSVC-built C++ with
// __fastcall functions; dsplib.def maps these names onto its decorated exports.
#pragma once

extern "C" {
void __fastcall dsplibInit(int samplesPerSec);
// out[i] += in[i] * amp for n samples.
void __fastcall dsplibAddScaled(float *out, const float *in, unsigned long n, float amp);
}
