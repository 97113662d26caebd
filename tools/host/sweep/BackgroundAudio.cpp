#include "BackgroundAudio.h"

#include "BlockBuffers.h"
#include "Render.h"

#include <chrono>

CBackgroundAudio::CBackgroundAudio(CVstHost &host, const CInputSignal &input) : m_host(host), m_input(input) {}

CBackgroundAudio::~CBackgroundAudio()
{
    stop();
}

void CBackgroundAudio::start()
{
    if (m_thread.joinable() || !m_host.effect())
        return;
    m_bStop = false;
    m_host.resume();
    m_thread = std::thread([this] { run(); });
}

void CBackgroundAudio::stop()
{
    if (!m_thread.joinable())
        return;
    m_bStop = true;
    m_thread.join();
    m_host.suspend();
}

bool CBackgroundAudio::waitForBlocks(long blocks, unsigned timeoutMs) const
{
    const long target = m_nBlocks + blocks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_nBlocks < target)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The audio thread: no events (the caller's thread owns the event record), buffers of its own.
// Blocks come at the pace of the sample rate, as from a sound card: a thread that processed
// them without a pause would take the processor from the thread that loads.
void CBackgroundAudio::run()
{
    const int frames = m_host.settings().blockSize;
    const bool replacing = usesReplacing(ProcessCall::Auto, *m_host.effect());
    const auto blockTime = std::chrono::duration<double>(frames / (double)m_host.settings().sampleRate);
    CBlockBuffers buffers(*m_host.effect(), frames);
    auto due = std::chrono::steady_clock::now();
    for (int64_t start = 0; !m_bStop; start += frames)
    {
        buffers.prepare(m_input, start, frames);
        if (replacing)
            m_host.processReplacing(buffers.inputs(), buffers.outputs(), frames);
        else
            m_host.process(buffers.inputs(), buffers.outputs(), frames);
        ++m_nBlocks;
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
        std::this_thread::sleep_until(due);
    }
}
