// Which track plays which held key of one MIDI channel. A pressed key takes a free track, the one
// released longest ago; with none free it takes over the one sounding longest, and the key it was
// taken from waits. A released key ends its own note only: its track goes back to the last key
// still held that waits (last-note priority, as on a monophonic synthesizer), or falls silent;
// the release of a waiting key, or of a key not held, changes nothing. Fixed in size; only its
// owner (CNoteVoices) touches it.
#pragma once

#include <cstdint>

class CVoiceTable
{
public:
    static constexpr int kMostVoices = 16;
    // Keys held at once; a key pressed past these makes the table forget the longest-held one
    // that waits (its release then changes nothing, and it never comes back).
    static constexpr int kMostHeldKeys = 32;
    // Move::nTrack when the machine is to get nothing, Move::nNote for a note-off.
    static constexpr int kNoTrack = -1;
    static constexpr int kSilence = -1;

    // What a key asks of the machine: the MIDI note nNote on track nTrack, or a note-off there.
    struct Move
    {
        int nTrack;
        int nNote;
    };

    void Clear();
    // The machine keeps the first `voices` tracks only: keys sounding beyond them are forgotten.
    void Limit(int voices);
    // `voices`: the tracks the key may take, 1 to kMostVoices.
    Move Press(int note, int voices);
    Move Release(int note);

private:
    struct Voice
    {
        bool bSounding;
        uint32_t nSince;  // when it started sounding, or was released
    };
    struct Key
    {
        int nNote;
        int nTrack;  // kNoTrack while it waits
    };

    int findKey(int note) const;
    void forgetKey(int position);
    void forgetLongestWaiting();
    int chooseTrack(int voices) const;
    void takeTrackFromItsKey(int track);

    Voice m_Voices[kMostVoices] = {};
    // Held keys, the longest held first.
    Key m_Keys[kMostHeldKeys] = {};
    int m_nKeys = 0;
    uint32_t m_nClock = 0;
};
static_assert(CVoiceTable::kMostHeldKeys > CVoiceTable::kMostVoices, "a full list of keys holds one that waits");
