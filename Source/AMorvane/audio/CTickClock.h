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
    // places the clock anew. False, and nothing changed, for figures no clock can follow.
    bool Follow(double ticks, double framesPerTick);
    // Before a block without a usable host position.
    void RunFree(int samplesPerTick);

    // Frames from here to the next tick's start; 0 when it is due now. Asked at every slice:
    // the free-running answer is two integer operations.
    int FramesToTick() const
    {
        if (m_bFollowing)
            return FramesToGridPoint();
        return m_nPos < m_nSamplesPerTick ? m_nSamplesPerTick - m_nPos : 0;
    }
    bool TickDue() const { return FramesToTick() == 0; }
    // The machine was just given the due tick.
    void Ticked()
    {
        m_nPos = 0;
        if (m_bFollowing)
            ++m_nNextTick;
    }
    // A clock no machine ticks (the block went by without it) stops counting at a bound.
    void Advance(int frames)
    {
        m_nPos = m_nPos < kLongestWait - frames ? m_nPos + frames : kLongestWait;
        m_nBlockFrame = m_nBlockFrame < kLongestWait - frames ? m_nBlockFrame + frames : kLongestWait;
    }
    // Frames since the current tick began. It may pass a tick's length: the tick the record
    // says is shorter after the host's tempo moved, and a tick on the grid can be a frame longer.
    int PosInTick() const { return m_nPos; }

private:
    static constexpr int kLongestWait = 1 << 30;

    void Place(double ticks);
    int FramesToGridPoint() const;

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
