/*
 * Puts one plug-in instance under load from two threads and counts what happened. The control
 * thread writes random notes into a ring and sets parameters; the audio thread drains the ring
 * into one event block, processes audio and checks the output. The counters are atomic, so a test
 * can read them while both threads run. Both threads use the instance until stop has joined them,
 * so it must outlive this object.
 */
#include "BusyHost.h"

#include "../fixtures/probe/ProbeShared.h"
#include "SampleConversion.h"

#include <random>

namespace
{
long long ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}
} // namespace

BusyHost::BusyHost(InProcessPlugin &instance, int frames)
    : m_instance(instance), m_nFrames(frames), m_buffers(frames), m_ring(), m_blockEvents(), m_eventBlock()
{
}

BusyHost::~BusyHost()
{
    stop();
}

void BusyHost::start()
{
    // A second start does nothing; assigning to a thread that is still joinable would end the
    // process.
    if (m_bRunning.exchange(true))
        return;
    m_audio = std::thread([this] { processLoop(); });
    m_control = std::thread([this] { controlLoop(); });
}

void BusyHost::stop()
{
    // Only the call that clears the flag joins, so the destructor may follow an explicit stop.
    if (!m_bRunning.exchange(false))
        return;
    m_audio.join();
    m_control.join();
}

double BusyHost::longestBlockMicroseconds() const
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e6 * (double)m_nLongestTicks.load() / (double)frequency.QuadPart;
}

void BusyHost::expectSoundWork() const
{
    EXPECT_EQ(badBlocks(), 0);
    EXPECT_GT(midiEvents(), 0);
    EXPECT_GT(automations(), 0);
}

void BusyHost::waitForBlocks(long long more) const
{
    // The block under way at the call counts as the first.
    long long target = m_nBlocks.load() + more;
    while (m_bRunning.load() && m_nBlocks.load() < target)
        std::this_thread::yield();
}

void BusyHost::processLoop()
{
    for (int i = 0; i < m_nFrames; ++i)
    {
        m_buffers.input[0][i] = 0.1f;
        m_buffers.input[1][i] = -0.1f;
    }
    while (m_bRunning.load())
    {
        long long start = ticksNow();
        passEventsOn();
        m_instance.host.processReplacing(m_buffers.inputs, m_buffers.outputs, m_nFrames);
        long long took = ticksNow() - start;
        // Load and store need not be one atomic step, as only this thread writes the value.
        if (took > m_nLongestTicks.load())
            m_nLongestTicks = took;
        if (!blockIsSound(m_buffers, m_nFrames))
            m_nBadBlocks.fetch_add(1);
        m_nBlocks.fetch_add(1);
    }
}

// Up to kEventsPerBlock events from the ring, spread over the block, in one effProcessEvents.
void BusyHost::passEventsOn()
{
    // Acquire pairs with the writer's release, so the events up to this index are complete.
    unsigned read = m_nRead.load(), written = m_nWritten.load(std::memory_order_acquire);
    int count = 0;
    for (; read != written && count < kEventsPerBlock; ++read, ++count)
    {
        m_blockEvents[count] = m_ring[read % kRingSize];
        // With 256 frames the offsets are 0, 16, 32 and so on: ascending and inside the block.
        m_blockEvents[count].deltaFrames = (count * m_nFrames) / kEventsPerBlock;
        m_eventBlock.events[count] = reinterpret_cast<VstEvent *>(&m_blockEvents[count]);
    }
    // Published only after the copies, because it lets the writer reuse those slots.
    m_nRead.store(read, std::memory_order_release);
    if (!count)
        return;
    m_eventBlock.numEvents = count;
    m_instance.host.dispatch(effProcessEvents, 0, 0, &m_eventBlock);
    m_nMidiEvents.fetch_add(count);
}

// Notes on and off on the first channels, and values for any parameter the machine has now.
void BusyHost::controlLoop()
{
    std::mt19937 random(12345);
    AEffect *effect = m_instance.host.effect();
    while (m_bRunning.load())
    {
        unsigned written = m_nWritten.load();
        // Unsigned subtraction gives the fill level even after the counters wrap. A full ring
        // skips the note.
        if (written - m_nRead.load(std::memory_order_acquire) < kRingSize)
        {
            VstMidiEvent &event = m_ring[written % kRingSize];
            event = VstMidiEvent();
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            bool on = random() % 2;
            event.midiData[0] = (char)((on ? 0x90 : 0x80) | random() % 4);
            event.midiData[1] = (char)(24 + random() % 72);
            // A note-on with velocity 0 means note-off in MIDI, so velocities start at 1.
            event.midiData[2] = (char)(on ? 1 + random() % 127 : 0);
            m_nWritten.store(written + 1, std::memory_order_release);
        }
        // Read anew each turn, since the count can change; zero would break the modulo below.
        VstInt32 parameters = effect->numParams;
        if (parameters > 0)
        {
            effect->setParameter(effect, (VstInt32)(random() % parameters), (float)(random() % 1001) / 1000.0f);
            m_nAutomations.fetch_add(1);
        }
        // About a thousand of each a second: a busy project, not a flood.
        Sleep(1);
    }
}

// A machine that is not fully set up writes kNotReadySample; a released one crashes.
bool blockIsSound(const StereoBuffers &buffers, int frames)
{
    // The second value is what a stereo generator's right channel makes of the same sample.
    const float notReady[] = {probe::kNotReadySample * kBuzzToHost, -0.5f * probe::kNotReadySample * kBuzzToHost};
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            float sample = buffers.output[channel][i];
            // Only a NaN differs from itself.
            if (sample != sample || sample == notReady[0] || sample == notReady[1])
                return false;
        }
    return true;
}
