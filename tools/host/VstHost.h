// A small VST 2 host of our own: loads a plug-in DLL, answers its callbacks from settings,
// records every callback, and drives the plug-in through its AEffect record.
#pragma once

#include "AEffect.h"
#include "EventBlock.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct HostSettings
{
    VstIntPtr vstVersion = 2400;   // the answer to audioMasterVersion; 0 refuses the plug-in
    bool provideTimeInfo = true;   // false: audioMasterGetTime answers null
    double tempo = 120.0;          // BPM in the time information
    VstIntPtr ticksPerBeat = 0;    // the answer to audioMasterVendorSpecific with index 1
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 512;
    // Runs on the plug-in's thread before each of its questions is answered, as in a host whose
    // answers take their time while its other threads go on. Set while no other thread runs.
    std::function<void(VstInt32 opcode, VstInt32 index)> beforeAnswer;
};

struct HostCallbackRecord
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    bool hadEffect;  // the plug-in passed its AEffect pointer
};

// One effProcessEvents call: the frame its block starts at, the events, the plug-in's answer.
struct SentEventBlock
{
    int64_t blockStart;
    VstIntPtr answer;
    std::vector<SentEvent> events;
};

class CVstHost
{
public:
    explicit CVstHost(const HostSettings &settings = HostSettings());
    virtual ~CVstHost();

    typedef AEffect *(VSTCALLBACK *PluginEntryProc)(audioMasterCallback);

    // Loads the library, finds VSTPluginMain (or main), calls it, sends effOpen.
    bool load(const std::string &dllPath);
    // The same for a plug-in linked into this program.
    bool create(PluginEntryProc entry);
    // Sends effClose and releases the library.
    void unload();

    AEffect *effect() const { return m_pEffect; }
    HMODULE module() const { return m_hModule; }
    HostSettings &settings() { return m_settings; }
    const std::string &lastError() const { return m_lastError; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                       float opt = 0.0f);
    // A dispatcher text query into a zeroed buffer of the given size.
    std::string queryString(VstInt32 opcode, VstInt32 index = 0, size_t bufferSize = 256);

    void processReplacing(float **inputs, float **outputs, VstInt32 frames);
    void process(float **inputs, float **outputs, VstInt32 frames);

    // Sample rate and block size from the settings, then effMainsChanged on; and off again.
    void resume();
    void suspend();
    // The position the time information answers; playing sets the transport flag.
    void setTransport(double samplePos, bool playing);

    // Sends the events through effProcessEvents, deltaFrames counted from blockStart, and records
    // what the block held. The block stays valid until the next call, as plug-ins expect. Called
    // on the thread that processes, right before the process call; the record allocates, which
    // is acceptable in a test host only.
    VstIntPtr sendEvents(const HostEvent *events, size_t count, int64_t blockStart = 0);
    VstIntPtr sendEvents(const std::vector<HostEvent> &events, int64_t blockStart = 0);
    const std::vector<SentEventBlock> &sentEvents() const { return m_sent; }
    size_t countSentEvents() const;
    void clearSentEvents() { m_sent.clear(); }

    std::vector<HostCallbackRecord> callbacks() const;
    size_t countCallbacks(VstInt32 opcode) const;
    void clearCallbacks();

    // Unique ID, flags by name, channels, parameters, programs, category, product, vendor,
    // VST version: one "name: value" line each.
    std::string describeIdentity();

    // The audioMaster entry every loaded plug-in gets.
    static VstIntPtr VSTCALLBACK hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index,
                                              VstIntPtr value, void *ptr, float opt);

protected:
    virtual VstIntPtr answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                     float opt);

private:
    bool open(PluginEntryProc entry);

    HostSettings m_settings;
    HMODULE m_hModule = nullptr;
    AEffect *m_pEffect = nullptr;
    VstTimeInfo m_timeInfo = {};
    double m_samplePos = 0.0;
    bool m_bPlaying = false;
    CEventBlock m_eventBlock;
    std::vector<SentEventBlock> m_sent;
    std::string m_lastError;
    mutable std::mutex m_recordLock;
    std::vector<HostCallbackRecord> m_records;
    // Plug-ins ask for the time on every block: counted, not recorded, so that a long render
    // neither grows the record nor allocates on the audio thread.
    std::atomic<size_t> m_nTimeQueries{0};
};

std::string flagNames(VstInt32 flags);
std::string fourCharText(VstInt32 id);
