// The voice tables of the sixteen MIDI channels, with one owner: the thread that handles notes
// (the host's audio thread). A load or a change of the voices setting, on the user-interface
// thread, only asks for a reset; the owner makes it before the next key it handles. No lock and
// no wait on either side: two atomic loads per key.
#pragma once

#include "CVoiceTable.h"

#include <atomic>
#include <cstdint>

class CNoteVoices
{
public:
    static constexpr int kChannels = 16;

    // Any thread. A machine loads: every key is forgotten.
    void RequestClear(int voices);
    // Any thread. The voices setting changed.
    void RequestVoices(int voices);

    // The owner. A key of a track note parameter may take any of the voices, one of a global
    // note parameter only the parameter itself.
    CVoiceTable::Move Press(int channel, int note, bool onTracks);
    CVoiceTable::Move Release(int channel, int note);
    // The voices the tables play, as the owner last took them.
    int Voices() const { return m_nVoices; }

private:
    void takeRequests();

    CVoiceTable m_Tables[kChannels];
    std::atomic<uint32_t> m_nClearsAsked{0};
    std::atomic<int> m_nVoicesAsked{1};
    uint32_t m_nClearsTaken = 0;
    int m_nVoices = 1;
};
