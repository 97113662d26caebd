// A host at work on one instance: an audio thread that processes blocks without pause and
// passes on, before each block, the MIDI a second thread sends; that thread also automates
// the parameters, as a host's automation or a control surface does.
#pragma once

#include "InProcessPlugin.h"

#include <atomic>
#include <thread>

// No sample of a half-set-up probe (kNotReadySample) and no NaN in the block.
bool blockIsSound(const StereoBuffers &buffers, int frames);

class BusyHost
{
public:
    BusyHost(InProcessPlugin &instance, int frames);
    ~BusyHost();

    void start();
    void stop();

    long long blocks() const { return m_nBlocks.load(); }
    long long frames() const { return m_nBlocks.load() * m_nFrames; }
    long long badBlocks() const { return m_nBadBlocks.load(); }
    long long midiEvents() const { return m_nMidiEvents.load(); }
    long long automations() const { return m_nAutomations.load(); }
    // The longest processing call (events and audio), in microseconds: the audio thread's
    // longest wait.
    double longestBlockMicroseconds() const;
    // Test failures unless every block was sound and MIDI and automation went through.
    void expectSoundWork() const;
    // Waits until the audio thread has finished this many more blocks.
    void waitForBlocks(long long more) const;

private:
    static constexpr int kRingSize = 256;
    static constexpr int kEventsPerBlock = 16;

    void processLoop();
    void controlLoop();
    void passEventsOn();

    InProcessPlugin &m_instance;
    const int m_nFrames;
    StereoBuffers m_buffers;
    std::atomic<bool> m_bRunning{false};
    std::atomic<long long> m_nBlocks{0}, m_nBadBlocks{0}, m_nMidiEvents{0}, m_nAutomations{0};
    std::atomic<long long> m_nLongestTicks{0};
    // MIDI from the control thread to the audio thread: one writer, one reader, no lock.
    VstMidiEvent m_ring[kRingSize];
    std::atomic<unsigned> m_nWritten{0}, m_nRead{0};
    VstMidiEvent m_blockEvents[kEventsPerBlock];
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent *events[kEventsPerBlock];
    } m_eventBlock;
    std::thread m_audio, m_control;
};
