/*
 * Cuts the file into stretches of constant tempo, each knowing the time elapsed before it, so a
 * lookup needs one search and one multiplication. Time stays in whole units until the final
 * rounding, so rounding errors do not add up.
 */
#include "MidiTempo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 BPM until a file says otherwise
} // namespace

// With ticks up to 2^32 and tempos below 2^24, elapsed stays below 2^56: no overflow.
CTempoMap::CTempoMap(std::vector<TempoChange> changes, int ticksPerQuarter, double sampleRate)
    : m_dFramesPerUnit(sampleRate / (1e6 * ticksPerQuarter))
{
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    m_segments.push_back({0, kDefaultMicrosPerQuarter, 0});
    for (const TempoChange &change : changes)
    {
        const Segment &last = m_segments.back();
        uint64_t elapsed = last.elapsed + (change.tick - last.tick) * last.microsPerQuarter;
        // A change at tick 0 replaces the default tempo here instead of adding an empty segment.
        if (change.tick == last.tick)
            m_segments.back().microsPerQuarter = change.microsPerQuarter;
        else
            m_segments.push_back({change.tick, change.microsPerQuarter, elapsed});
    }
}

int64_t CTempoMap::frameAt(uint64_t tick) const
{
    auto after = std::upper_bound(m_segments.begin(), m_segments.end(), tick,
                                  [](uint64_t t, const Segment &segment) { return t < segment.tick; });
    // The first segment starts at tick 0, so there is always one before after. With 480 ticks per
    // quarter, 44100 Hz and the default tempo, tick 960 gives 480000000 units, which is frame
    // 44100.
    const Segment &segment = *(after - 1);
    uint64_t elapsed = segment.elapsed + (tick - segment.tick) * segment.microsPerQuarter;
    return (int64_t)std::llround((double)elapsed * m_dFramesPerUnit);
}
