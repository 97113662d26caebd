// One case: a folder of its own with a copy of a 64-bit plug-in, the hostile server under the
// real server's name and a stand-in for the 32-bit plug-in; the plug-in loaded from there and
// made with the server playing the case; closed and unloaded at the end.
#pragma once

#include "AEffect.h"
#include "GuardedBuffer.h"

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
    bool outputsFinite() const;

private:
    int m_nFrames;
    std::vector<std::vector<float>> m_in, m_out;
    std::unique_ptr<GuardedBuffer> m_pInputs, m_pOutputs;
};

class CCaseRun
{
public:
    CCaseRun(const char *caseName, const char *pluginName);
    ~CCaseRun();
    CCaseRun(const CCaseRun &) = delete;
    CCaseRun &operator=(const CCaseRun &) = delete;

    AEffect *effect() const { return m_pEffect; }
    // An instrument's neutral audio is silence; an effect's is its input.
    bool instrument() const { return m_bInstrument; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                       float opt = 0.0f);
    // processReplacing from a thread of its own, as a host's audio thread; the milliseconds it took.
    unsigned process(const CHostBlock &block);
    // The milliseconds the last dispatch took.
    unsigned lastDispatchMs() const { return m_nDispatchMs; }
    std::string effectName();

    void expect(bool ok, const char *what, int line);
    int failures() const { return m_nFailures; }

private:
    bool prepareFolder(const char *pluginName);

    std::string m_folder;
    void *m_hModule = nullptr;
    AEffect *m_pEffect = nullptr;
    unsigned m_nDispatchMs = 0;
    int m_nFailures = 0;
    bool m_bInstrument;
};

#define CHECK(run, condition) (run).expect((condition), #condition, __LINE__)
