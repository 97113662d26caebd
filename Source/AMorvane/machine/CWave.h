// One wave of the wavetable, built whole before anyone sees it and never changed afterwards: a
// machine may read it on the audio thread, keep its levels and samples across work calls, while
// the user sets another wave in its place.
#pragma once

#include "MachineInterface.h"
#include "WaveSource.h"

class CWave
{
public:
    // Null when the source breaks a rule of WaveSource.h or memory runs out.
    static CWave *build(const WaveSource &source);
    ~CWave() { delete[] m_pSamples; }
    CWave(const CWave &) = delete;
    CWave &operator=(const CWave &) = delete;

    const CWaveInfo &info() const { return m_Info; }
    const char *name() const { return m_szName; }
    // Null outside 0 to the level count - 1.
    const CWaveLevel *level(int index) const;
    // The last level whose root note is not above `note`; the first when all are.
    const CWaveLevel *nearestLevel(int note) const;
    void summarise(WaveSummary &summary) const;

    // The wavetable's list of replaced waves, which only its user-interface side touches.
    CWave *m_pNextRetired = nullptr;

private:
    CWave() = default;
    bool takeSamples(const WaveSource &source, int channels);

    char m_szName[waves::kNameSize] = {};
    CWaveInfo m_Info = {};
    int m_nLevels = 0;
    // In rising root-note order.
    CWaveLevel m_Levels[waves::kMaxLevels] = {};
    short *m_pSamples = nullptr;
};
