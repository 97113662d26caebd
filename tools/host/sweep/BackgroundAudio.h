// Plays a plug-in on a thread of its own, as a host's audio thread does, while the caller's
// thread does something else to it: loads another machine through the editor, say.
#pragma once

#include "InputSignal.h"
#include "VstHost.h"

#include <atomic>
#include <thread>

class CBackgroundAudio
{
public:
    CBackgroundAudio(CVstHost &host, const CInputSignal &input);
    ~CBackgroundAudio();
    CBackgroundAudio(const CBackgroundAudio &) = delete;
    CBackgroundAudio &operator=(const CBackgroundAudio &) = delete;

    // Resumes the plug-in, then the thread processes block after block until stop.
    void start();
    // Waits for the block in progress, then suspends the plug-in.
    void stop();
    // Until `blocks` more blocks were processed than when called; false after timeoutMs.
    bool waitForBlocks(long blocks, unsigned timeoutMs) const;

private:
    void run();

    CVstHost &m_host;
    const CInputSignal &m_input;
    std::atomic<bool> m_bStop{false};
    std::atomic<long> m_nBlocks{0};
    std::thread m_thread;
};
