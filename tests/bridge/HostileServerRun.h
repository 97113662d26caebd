// One case of the 64-bit plug-ins against the hostile server: a folder of its own with a copy
// of the plug-in, the hostile server under the real server's name and a stand-in for the
// 32-bit plug-in, and the plug-in loaded from there by our host while the server plays the
// case. Unloaded and removed at the end; a case that does not end in time ends the program.
#pragma once

#include "GuardedBuffer.h"
#include "VstHost.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A host's buffers for one block, its arrays of channel pointers ending where a page faults:
// a plug-in that reads one channel more than the host has crashes at once.
class CHostBlock
{
public:
    CHostBlock(int inputs, int outputs, int frames);

    float **inputs() const { return reinterpret_cast<float **>(m_pInputs->data()); }
    float **outputs() const { return reinterpret_cast<float **>(m_pOutputs->data()); }
    int frames() const { return m_nFrames; }
    bool outputsAre(float value) const;
    bool outputsAreInputs() const;

private:
    int m_nFrames;
    std::vector<std::vector<float>> m_in, m_out;
    std::unique_ptr<GuardedBuffer> m_pInputs, m_pOutputs;
};

// Our host, also keeping the longest text the plug-in asked it about.
class CCanDoHost : public CVstHost
{
public:
    size_t longestCanDo() const { return m_nLongestCanDo; }

protected:
    VstIntPtr answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) override;

private:
    std::atomic<size_t> m_nLongestCanDo{0};
};

class CHostileRun
{
public:
    static constexpr DWORD kCaseLimitMs = 60000;

    CHostileRun(const char *caseName, const char *pluginName);
    ~CHostileRun();
    CHostileRun(const CHostileRun &) = delete;
    CHostileRun &operator=(const CHostileRun &) = delete;

    // Loads the plug-in from the case's folder; false, with the host's reason, when it makes none.
    bool load();
    CCanDoHost &host() { return m_host; }
    AEffect *effect() const { return m_host.effect(); }
    // An instrument's neutral audio is silence; an effect's is its input.
    bool instrument() const { return m_bInstrument; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                       float opt = 0.0f);
    unsigned lastDispatchMs() const { return m_nDispatchMs; }
    // processReplacing from a thread of its own, as a host's audio thread; the milliseconds it took.
    unsigned process(const CHostBlock &block);

private:
    bool prepareFolder();
    static DWORD WINAPI watch(void *run);

    std::string m_case;
    std::string m_plugin;
    std::string m_folder;
    bool m_bInstrument;
    CCanDoHost m_host;
    unsigned m_nDispatchMs = 0;
    HANDLE m_hDone;
    HANDLE m_hWatchdog;
};
