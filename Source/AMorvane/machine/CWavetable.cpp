/*
 * Keeps wave n in atomic slot n - 1 and swaps whole waves in and out. Setting and clearing both
 * end in publish, which chains the wave it displaced through that wave's own link, so retiring
 * allocates nothing. freeRetired later detaches the chain and deletes it.
 */
#include "CWavetable.h"

CWavetable::CWavetable()
{
    for (std::atomic<CWave *> &wave : m_pWaves)
        wave.store(nullptr, std::memory_order_relaxed);
}

CWavetable::~CWavetable()
{
    for (std::atomic<CWave *> &wave : m_pWaves)
        delete wave.exchange(nullptr);
    freeRetired();
}

// Acquire: the wave's fields and samples, written before it was published, are seen whole.
const CWave *CWavetable::wave(int number) const
{
    return isWaveNumber(number) ? m_pWaves[number - 1].load(std::memory_order_acquire) : nullptr;
}

bool CWavetable::setWave(int number, const WaveSource &source)
{
    if (!isWaveNumber(number))
        return false;
    // Built before the slot is touched, so a refused source leaves the current wave playing.
    CWave *wave = CWave::build(source);
    if (!wave)
        return false;
    publish(number, wave);
    return true;
}

bool CWavetable::clearWave(int number)
{
    if (!isWaveNumber(number))
        return false;
    publish(number, nullptr);
    return true;
}

bool CWavetable::summarise(int number, WaveSummary &summary) const
{
    summary = {};
    if (!isWaveNumber(number))
        return false;
    // The slot is read once, so the null test and the summary concern the same wave even if
    // another replaces it meanwhile.
    if (const CWave *current = wave(number))
        current->summarise(summary);
    return true;
}

// An exchange, not a store: of two threads setting one wave at once, each retires exactly the
// wave it replaced.
void CWavetable::publish(int number, CWave *wave)
{
    CWave *replaced = m_pWaves[number - 1].exchange(wave, std::memory_order_acq_rel);
    if (replaced)
        retire(replaced);
}

void CWavetable::retire(CWave *wave)
{
    CWave *head = m_pRetired.load(std::memory_order_relaxed);
    // A failed exchange reloads `head` with the current top, so the link must be set again on each
    // try.
    do
        wave->m_pNextRetired = head;
    while (!m_pRetired.compare_exchange_weak(head, wave, std::memory_order_release, std::memory_order_relaxed));
}

void CWavetable::freeRetired()
{
    CWave *wave = m_pRetired.exchange(nullptr, std::memory_order_acquire);
    while (wave)
    {
        // Read before the delete, which takes the link with it.
        CWave *next = wave->m_pNextRetired;
        delete wave;
        wave = next;
    }
}

int CWavetable::retiredCount() const
{
    int count = 0;
    for (const CWave *wave = m_pRetired.load(std::memory_order_acquire); wave; wave = wave->m_pNextRetired)
        ++count;
    return count;
}
