// Which track plays which note, for a generator whose notes are spread over several tracks. A
// note-on takes a free track, the one released longest ago; with none free it takes over the
// one sounding longest. A note-off frees the track holding its note. Fixed in size; the thread
// that handles MIDI owns it.
#pragma once

#include <cstdint>

class CVoiceTable
{
public:
    static constexpr int kMostVoices = 16;

    void Reset(int voices);
    // The track the note plays on.
    int NoteOn(int note);
    // The track that held the note, or -1 when none does (it was taken over).
    int NoteOff(int note);

private:
    struct Voice
    {
        int nNote;
        bool bSounding;
        uint32_t nSince;  // when it started sounding, or was released
    };

    Voice m_Voices[kMostVoices] = {};
    int m_nVoices = 1;
    uint32_t m_nClock = 0;
};
