// Where the audio stands within the current Buzz tick, and how far it is to the next one. Buzz
// ticks every machine at the start of every tick and never lets a work call run across a tick's
// start; machines count ticks for note lengths, arpeggios and tick-synced delays, and read
// PosInTick for the frames since the tick began.
//
// While the host's transport plays and its time information gives a musical position, the
// ticks fall on the host's grid: one at every 1/TicksPerBeat of a beat, at the first frame at
// or after it. Otherwise the clock runs on from where it stands, a tick every SamplesPerTick
// frames. Audio thread only; nothing is allocated.
#pragma once

#include <cstdint>

class CTickClock
{
public:
    CTickClock() { Restart(); }

    // A new machine: its load ticked it, so the next tick is a whole tick away (or the host's
    // next grid point).
    void Restart();
    // Before a block, with the host's position in ticks and the length of a tick in frames at
    // its tempo. A position that does not continue the last one (a loop, a jump, a start)
    // places the clock anew.
    void Follow(double ticks, double framesPerTick);
    // Before a block without a usable host position.
    void RunFree(int samplesPerTick);

    // Frames from here to the next tick's start; 0 when it is due now.
    int FramesToTick() const;
    bool TickDue() const { return FramesToTick() == 0; }
    // The machine was just given the due tick.
    void Ticked();
    void Advance(int frames);
    // Frames since the current tick began, never a whole tick or more.
    int PosInTick() const;

private:
    void Place(double ticks);

    bool m_bFollowing;
    int m_nPos;             // frames since the current tick began
    int m_nSamplesPerTick;  // the free-running length
    // Following: the host's position at the block's start, the next grid point to tick at, the
    // frames of the block advanced so far and a tick's exact length.
    double m_dBlockTicks;
    int64_t m_nNextTick;
    int m_nBlockFrame;
    double m_dFramesPerTick;
};
