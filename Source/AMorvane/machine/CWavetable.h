// An instance's 200 waves, numbered 1 to 200 as Buzz numbers them. A machine reads them on the
// audio thread through the host services, and keeps what they returned as long as it likes; the
// user sets and clears them on another thread.
//
// A wave is built whole, then published with one atomic exchange, so a reader sees the old wave
// or the new one, never a part. What it replaced is not freed but retired: a machine may still
// play from it (a voice keeps its level across work calls), and no count says when it stopped.
// Only the machine's release, once no call is inside it, ends every such use; freeRetired is
// called there and nowhere else.
#pragma once

#include "CWave.h"

#include <atomic>

class CWavetable
{
public:
    CWavetable();
    // No machine may be left to read any wave by then.
    ~CWavetable();
    CWavetable(const CWavetable &) = delete;
    CWavetable &operator=(const CWavetable &) = delete;

    // Any thread, the audio thread included: one atomic load, no lock, no allocation. Null
    // outside 1 to 200 and for an empty wave.
    const CWave *wave(int number) const;

    // The user-interface thread. False, and the wave left as it was, when the number lies
    // outside 1 to 200 or the source breaks a rule of WaveSource.h.
    bool setWave(int number, const WaveSource &source);
    // False for a number outside 1 to 200; an empty wave stays empty.
    bool clearWave(int number);
    // False, and the summary empty, for a number outside 1 to 200.
    bool summarise(int number, WaveSummary &summary) const;
    // Frees what was replaced. Only where no machine can use any pointer it was given again.
    void freeRetired();
    int retiredCount() const;

private:
    static bool isWaveNumber(int number) { return number >= waves::kFirstWave && number <= waves::kLastWave; }
    void publish(int number, CWave *wave);
    void retire(CWave *wave);

    std::atomic<CWave *> m_pWaves[waves::kLastWave];
    std::atomic<CWave *> m_pRetired{nullptr};
};
