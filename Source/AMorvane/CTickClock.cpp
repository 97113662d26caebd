#include "CTickClock.h"

#include <cmath>

namespace
{
// Hosts compute their position in floating point: a grid point this close counts as reached.
constexpr double kGridTolerance = 1e-6;
// A position further back than this behind the last tick is a jump back, not rounding.
constexpr double kBackwardJump = 0.01;
// Beyond this many ticks a position cannot be held as a tick count; the clock then runs free.
constexpr double kLargestPosition = 1e15;
constexpr int kLongestWait = 1 << 30;
} // namespace

void CTickClock::Restart()
{
    m_bFollowing = false;
    m_nPos = 0;
    m_nSamplesPerTick = 1;
    m_dBlockTicks = 0.0;
    m_nNextTick = 0;
    m_nBlockFrame = 0;
    m_dFramesPerTick = 1.0;
}

// A position on the grid ticks now; one between grid points is that far into its tick.
void CTickClock::Place(double ticks)
{
    double next = std::ceil(ticks - kGridTolerance);
    m_nNextTick = (int64_t)next;
    double into = ticks - (next - 1.0);
    m_nPos = into >= 1.0 - kGridTolerance ? 0 : (int)(into * m_dFramesPerTick);
}

void CTickClock::Follow(double ticks, double framesPerTick)
{
    if (!(std::fabs(ticks) < kLargestPosition) || !(framesPerTick >= 1.0) || !(framesPerTick < kLargestPosition))
    {
        RunFree(m_nSamplesPerTick);
        return;
    }
    m_dFramesPerTick = framesPerTick;
    m_dBlockTicks = ticks;
    m_nBlockFrame = 0;
    double next = (double)m_nNextTick;
    bool continues = m_bFollowing && ticks >= next - 1.0 - kBackwardJump && ticks < next + 1.0;
    m_bFollowing = true;
    if (!continues)
        Place(ticks);
}

void CTickClock::RunFree(int samplesPerTick)
{
    m_bFollowing = false;
    m_nSamplesPerTick = samplesPerTick < 1 ? 1 : samplesPerTick;
}

int CTickClock::FramesToTick() const
{
    double frames;
    if (m_bFollowing)
        frames = std::ceil(((double)m_nNextTick - m_dBlockTicks) * m_dFramesPerTick - kGridTolerance) - m_nBlockFrame;
    else
        frames = (double)m_nSamplesPerTick - m_nPos;
    if (frames <= 0.0)
        return 0;
    return frames < 2147483647.0 ? (int)frames : 2147483647;
}

void CTickClock::Ticked()
{
    m_nPos = 0;
    if (m_bFollowing)
        ++m_nNextTick;
}

// A clock no machine ticks (the block went by without it) stops counting at a bound.
void CTickClock::Advance(int frames)
{
    m_nPos = m_nPos < kLongestWait - frames ? m_nPos + frames : kLongestWait;
    m_nBlockFrame = m_nBlockFrame < kLongestWait - frames ? m_nBlockFrame + frames : kLongestWait;
}

int CTickClock::PosInTick() const
{
    int length = m_bFollowing ? (int)m_dFramesPerTick : m_nSamplesPerTick;
    if (m_nPos >= length)
        return length > 0 ? length - 1 : 0;
    return m_nPos;
}
