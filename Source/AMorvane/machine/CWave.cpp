/*
 * Turns a caller's WaveSource into a finished CWave and answers lookups on it. Building checks the
 * whole source, copies every level's samples into one block, then sorts the level records by root
 * note. The later lookups make no checks of their own: nearestLevel and summarise count on at
 * least one level and on that sorted order.
 */
#include "CWave.h"

#include "BoundedText.h"

#include <new>

namespace
{
// Every sample of a wave together: 512 MB, past what a 32-bit process could hold anyway.
constexpr int64_t kMaxWaveSamples = int64_t(1) << 28;

// The low four bits hold the semitone, 1 to 12, so 0x4C passes while 0x4D, whose low bits are 13,
// is refused even inside the range.
bool isBuzzNote(int note)
{
    return note >= NOTE_MIN && note <= NOTE_MAX && (note & 15) >= 1 && (note & 15) <= 12;
}

bool isValidLevel(const WaveLevelSource &level)
{
    // The loop end is exclusive and may equal the frame count. The loop range is checked for
    // unlooped waves too, so a one-frame level must give 0 and 1.
    return level.pSamples && level.nFrames >= 1 && level.nFrames <= waves::kMaxFrames && isBuzzNote(level.nRootNote) &&
           level.nSampleRate >= waves::kMinSampleRate && level.nSampleRate <= waves::kMaxSampleRate &&
           level.nLoopStart >= 0 && level.nLoopStart < level.nLoopEnd && level.nLoopEnd <= level.nFrames;
}

bool isValidSource(const WaveSource &source)
{
    if (!source.pLevels || source.nLevels < 1 || source.nLevels > waves::kMaxLevels)
        return false;
    // Written as a negated range so that a NaN volume, which fails every comparison, is refused.
    if (!(source.fVolume >= 0.0f && source.fVolume <= waves::kMaxVolume) || (source.bBidirectional && !source.bLoop))
        return false;
    int64_t samples = 0;
    for (int i = 0; i < source.nLevels; ++i)
    {
        if (!isValidLevel(source.pLevels[i]))
            return false;
        samples += int64_t(source.pLevels[i].nFrames) * (source.bStereo ? 2 : 1);
    }
    return samples <= kMaxWaveSamples;
}

int flagsOf(const WaveSource &source)
{
    return (source.bLoop ? WF_LOOP : 0) | (source.bBidirectional ? WF_BIDIR_LOOP : 0) |
           (source.bStereo ? WF_STEREO : 0);
}

// Stable: levels of one root note keep the order they came in.
void sortByRootNote(CWaveLevel *levels, int count)
{
    for (int i = 1; i < count; ++i)
    {
        CWaveLevel moved = levels[i];
        int at = i;
        // Strictly greater, so equal notes never pass each other: in 0x41, 0x51, 0x41 the last
        // moves before 0x51 and stops behind the first.
        for (; at > 0 && levels[at - 1].RootNote > moved.RootNote; --at)
            levels[at] = levels[at - 1];
        levels[at] = moved;
    }
}
} // namespace

CWave *CWave::build(const WaveSource &source)
{
    if (!isValidSource(source))
        return nullptr;
    CWave *wave = new (std::nothrow) CWave;
    if (!wave)
        return nullptr;
    if (!wave->takeSamples(source, source.bStereo ? 2 : 1))
    {
        delete wave;
        return nullptr;
    }
    copyBoundedText(wave->m_szName, source.szName, sizeof(wave->m_szName));
    wave->m_Info.Flags = flagsOf(source);
    wave->m_Info.Volume = source.fVolume;
    // Only the records move; each carries its own pointer into the sample block.
    sortByRootNote(wave->m_Levels, wave->m_nLevels);
    return wave;
}

// All levels' samples in one block, level after level.
bool CWave::takeSamples(const WaveSource &source, int channels)
{
    int64_t total = 0;
    for (int i = 0; i < source.nLevels; ++i)
        total += int64_t(source.pLevels[i].nFrames) * channels;
    m_pSamples = new (std::nothrow) short[(size_t)total];
    if (!m_pSamples)
        return false;
    // Two stereo levels of 100 and 50 frames make a block of 300 shorts, the second starting at
    // 200.
    short *at = m_pSamples;
    for (int i = 0; i < source.nLevels; ++i)
    {
        const WaveLevelSource &from = source.pLevels[i];
        const int count = from.nFrames * channels;
        for (int sample = 0; sample < count; ++sample)
            at[sample] = from.pSamples[sample];
        // The level's length is kept in frames, not shorts: 100 stereo frames take 200 shorts.
        m_Levels[i] = {from.nFrames, at, from.nRootNote, from.nSampleRate, from.nLoopStart, from.nLoopEnd};
        at += count;
    }
    m_nLevels = source.nLevels;
    return true;
}

const CWaveLevel *CWave::level(int index) const
{
    return index >= 0 && index < m_nLevels ? &m_Levels[index] : nullptr;
}

const CWaveLevel *CWave::nearestLevel(int note) const
{
    // With roots 0x31, 0x41 and 0x51, note 0x45 chooses index 1, and note 0x21 stays at index 0.
    int chosen = 0;
    for (int i = 1; i < m_nLevels && m_Levels[i].RootNote <= note; ++i)
        chosen = i;
    return &m_Levels[chosen];
}

void CWave::summarise(WaveSummary &summary) const
{
    summary = {};
    summary.bPresent = true;
    copyBoundedText(summary.szName, m_szName, sizeof(summary.szName));
    summary.nFlags = m_Info.Flags;
    summary.fVolume = m_Info.Volume;
    summary.nLevels = m_nLevels;
    // After sorting this is the level with the lowest root note, not necessarily the first one
    // supplied.
    const CWaveLevel &first = m_Levels[0];
    summary.nFrames = first.numSamples;
    summary.nRootNote = first.RootNote;
    summary.nSampleRate = first.SamplesPerSec;
    summary.nLoopStart = first.LoopStart;
    summary.nLoopEnd = first.LoopEnd;
}
