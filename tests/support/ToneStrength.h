// Which pitches a rendered signal holds, for tests that play notes into tone machines.
#pragma once

#include <vector>

// The pitch the test machines give a MIDI note: they play Buzz's A-4 at 440 Hz, and the
// plug-in hands MIDI note 60 over as C-5.
float machinePitchOf(int midiNote);

// The strength of one frequency in the signal (Goertzel), scaled so that a full-scale square
// wave at that frequency gives about 0.64.
float strengthAt(const std::vector<float> &signal, float hz, float rate = 44100.0f);
