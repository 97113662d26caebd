// Buzz note values and their names, shared by the parameter texts and the editor.
#pragma once

// A note byte holds octave * 16 + semitone + 1; 0 is no note, 255 note off.
constexpr int kNoteNone = 0;
constexpr int kNoteOff = 255;
constexpr int kHighestMidiNote = 119;

// One printf format per semitone, taking the octave, in 8-byte slots.
extern const char g_szNoteNames[12][8];
// The text shown for no value.
extern const char g_szNoneText[];

// The note value a MIDI note becomes; notes above 119 play as 119.
constexpr int noteValueFromMidi(int midiNote)
{
    int n = midiNote > kHighestMidiNote ? kHighestMidiNote : midiNote;
    return (n / 12) * 16 + (n % 12) + 1;
}
