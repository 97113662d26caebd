// Buzz note values and their names, shared by the parameter texts and the editor.
#pragma once

// A note byte holds octave * 16 + semitone + 1; 0 is no note, 255 note off.
constexpr int kNoteNone = 0;
constexpr int kNoteOff = 255;
constexpr int kHighestMidiNote = 119;
// Codes in an octave: twelve notes, then four no machine is given.
constexpr int kOctaveCodes = 16;
constexpr int kNotesPerOctave = 12;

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

// A code Buzz's pattern editor can give a machine as a note: a low half of 1 to 12 (C to B).
// The low halves 0 and 13 to 15 are no note, nor are the no-value and note-off.
constexpr bool isValidNote(int value)
{
    return value > kNoteNone && value < kNoteOff && (value - 1) % kOctaveCodes < kNotesPerOctave;
}

// How many valid notes lie from 1 up to `value`.
constexpr int validNotesUpTo(int value)
{
    return value < 1 ? 0
                     : kNotesPerOctave * (value / kOctaveCodes) +
                           (value % kOctaveCodes < kNotesPerOctave ? value % kOctaveCodes : kNotesPerOctave);
}

// The valid note that is the count-th one from 1 on (count 1: 0x01, count 13: 0x11).
constexpr int validNoteNumbered(int count)
{
    return ((count - 1) / kNotesPerOctave) * kOctaveCodes + (count - 1) % kNotesPerOctave + 1;
}
