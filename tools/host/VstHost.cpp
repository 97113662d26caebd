/*
 * Hosts one plug-in: gets its entry point from a DLL or from the caller, opens its effect record,
 * forwards calls to it and answers its callbacks from the host settings. load and create both drop
 * the previous plug-in and end in open, which stores the host in the record's user field;
 * hostCallback finds its way back through that field. Event blocks sent and callbacks received are
 * kept so that a caller can look at them afterwards. With no plug-in open, dispatch answers 0 and
 * the process calls do nothing.
 */
#include "VstHost.h"

#include "LoadFailure.h"
#include "WideText.h"

#include <cstdio>
#include <cstring>

namespace
{
// The plug-in calls back with a null effect while its entry runs; this names the host then.
thread_local CVstHost *t_pLoadingHost = nullptr;

const char *categoryName(VstIntPtr category)
{
    static const char *const names[] = {"Unknown", "Effect", "Synth", "Analysis", "Mastering",
                                        "Spacializer", "RoomFx", "SurroundFx", "Restoration",
                                        "OfflineProcess", "Shell", "Generator"};
    // A category outside 0 to 11 gives "?" instead of an index past the table.
    return (category >= 0 && category < 12) ? names[category] : "?";
}
} // namespace

std::string fourCharText(VstInt32 id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        char c = (char)((uint32_t)id >> shift);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

std::string flagNames(VstInt32 flags)
{
    static const struct
    {
        VstInt32 bit;
        const char *name;
    } known[] = {{effFlagsHasEditor, "HasEditor"},         {effFlagsHasClip, "HasClip"},
                 {effFlagsHasVu, "HasVu"},                 {effFlagsCanMono, "CanMono"},
                 {effFlagsCanReplacing, "CanReplacing"},   {effFlagsProgramChunks, "ProgramChunks"},
                 {effFlagsIsSynth, "IsSynth"},             {effFlagsNoSoundInStop, "NoSoundInStop"},
                 {effFlagsExtIsAsync, "ExtIsAsync"},       {effFlagsExtHasBuffer, "ExtHasBuffer"},
                 {effFlagsCanDoubleReplacing, "CanDoubleReplacing"}};
    std::string text;
    // Bits found in the table are cleared from rest; what remains is printed as one hex number.
    // HasEditor with an extra bit 0x10000 that the table lacks gives "HasEditor 0x10000".
    VstInt32 rest = flags;
    for (const auto &flag : known)
    {
        if (!(flags & flag.bit))
            continue;
        text += text.empty() ? "" : " ";
        text += flag.name;
        rest &= ~flag.bit;
    }
    if (rest)
    {
        char unknown[32];
        std::snprintf(unknown, sizeof(unknown), "%s0x%lx", text.empty() ? "" : " ", (unsigned long)rest);
        text += unknown;
    }
    return text.empty() ? "none" : text;
}

CVstHost::CVstHost(const HostSettings &settings) : m_settings(settings) {}

CVstHost::~CVstHost()
{
    unload();
}

bool CVstHost::load(const std::string &dllPath)
{
    unload();
    // A plug-in's dependencies are looked for beside it first. That search leaves out the
    // program's own folder, so a second try takes the usual order, as a host that loads by full
    // path does.
    const std::wstring path = widen(dllPath);
    m_hModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Only a missing module is worth the second try. Other errors keep their code for the
    // explanation below.
    if (!m_hModule && GetLastError() == ERROR_MOD_NOT_FOUND)
        m_hModule = LoadLibraryW(path.c_str());
    if (!m_hModule)
    {
        m_lastError = explainLoadFailure(dllPath, GetLastError());
        return false;
    }
    // VSTPluginMain is the usual name of the entry; older plug-ins export it as main.
    PluginEntryProc entry = (PluginEntryProc)(void *)GetProcAddress(m_hModule, "VSTPluginMain");
    if (!entry)
        entry = (PluginEntryProc)(void *)GetProcAddress(m_hModule, "main");
    if (!entry)
    {
        m_lastError = dllPath + " exports neither VSTPluginMain nor main";
        unload();
        return false;
    }
    return open(entry);
}

bool CVstHost::create(PluginEntryProc entry)
{
    unload();
    return open(entry);
}

// Runs the entry and takes over the record it returns. On failure m_pEffect is still null, so
// unload frees the module without sending effClose to a record that was never accepted.
bool CVstHost::open(PluginEntryProc entry)
{
    // The pointer is per thread, so hosts that load plug-ins on different threads at the same time
    // do not get each other's callbacks.
    t_pLoadingHost = this;
    AEffect *effect = entry(hostCallback);
    t_pLoadingHost = nullptr;
    if (!effect || effect->magic != kEffectMagic)
    {
        m_lastError = effect ? "the plug-in's record has no VST magic" : "the plug-in's entry gave no plug-in";
        unload();
        return false;
    }
    m_pEffect = effect;
    // This must come before effOpen: t_pLoadingHost is already cleared, so callbacks made while
    // the plug-in opens reach the host through the user field alone.
    m_pEffect->user = this;
    dispatch(effOpen);
    return true;
}

// The effect is closed before the module is freed because its dispatcher is code inside that DLL.
// Both members are nulled, so calling this again, as load, create and the destructor may do, has
// no effect.
void CVstHost::unload()
{
    if (m_pEffect)
    {
        dispatch(effClose);
        m_pEffect = nullptr;
    }
    if (m_hModule)
    {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}

VstIntPtr CVstHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    return m_pEffect ? m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt) : 0;
}

std::string CVstHost::queryString(VstInt32 opcode, VstInt32 index, size_t bufferSize)
{
    // The buffer starts zeroed, so a query the plug-in ignores gives an empty string. The extra
    // byte holds a terminator even when all bufferSize bytes are filled.
    std::vector<char> buffer(bufferSize + 1, 0);
    dispatch(opcode, index, 0, buffer.data());
    buffer[bufferSize] = 0;
    return std::string(buffer.data());
}

// If the plug-in has no such function the outputs are left as they were.
void CVstHost::processReplacing(float **inputs, float **outputs, VstInt32 frames)
{
    if (m_pEffect && m_pEffect->processReplacing)
        m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

void CVstHost::process(float **inputs, float **outputs, VstInt32 frames)
{
    if (m_pEffect && m_pEffect->process)
        m_pEffect->process(m_pEffect, inputs, outputs, frames);
}

// The rate and block size go out while the plug-in is still off, since plug-ins prepare for them
// when effMainsChanged turns them on.
void CVstHost::resume()
{
    dispatch(effSetSampleRate, 0, 0, nullptr, m_settings.sampleRate);
    dispatch(effSetBlockSize, 0, m_settings.blockSize);
    dispatch(effMainsChanged, 0, 1);
}

void CVstHost::suspend()
{
    dispatch(effMainsChanged, 0, 0);
}

void CVstHost::setTransport(double samplePos, bool playing)
{
    m_samplePos = samplePos;
    m_bPlaying = playing;
}

// Sends one block's events, with blockStart as the frame their offsets count from, and returns the
// plug-in's answer.
VstIntPtr CVstHost::sendEvents(const HostEvent *events, size_t count, int64_t blockStart)
{
    m_eventBlock.assign(events, count, blockStart);
    // The copy for the record is read before the dispatch, so it shows what was sent even if the
    // plug-in changes the block.
    SentEventBlock sent = {blockStart, 0, readEventBlock(m_eventBlock.events())};
    sent.answer = dispatch(effProcessEvents, 0, 0, m_eventBlock.events());
    m_sent.push_back(std::move(sent));
    return m_sent.back().answer;
}

VstIntPtr CVstHost::sendEvents(const std::vector<HostEvent> &events, int64_t blockStart)
{
    return sendEvents(events.data(), events.size(), blockStart);
}

size_t CVstHost::countSentEvents() const
{
    size_t count = 0;
    for (const SentEventBlock &block : m_sent)
        count += block.events.size();
    return count;
}

// Gives a copy taken under the lock, so the caller can walk it while more callbacks arrive. Time
// queries are not in it; they are only counted.
std::vector<HostCallbackRecord> CVstHost::callbacks() const
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    return m_records;
}

size_t CVstHost::countCallbacks(VstInt32 opcode) const
{
    // Time queries have no records to count, so their number comes from the counter.
    if (opcode == audioMasterGetTime)
        return m_nTimeQueries.load();
    std::lock_guard<std::mutex> guard(m_recordLock);
    size_t count = 0;
    for (const HostCallbackRecord &record : m_records)
        count += record.opcode == opcode ? 1 : 0;
    return count;
}

void CVstHost::clearCallbacks()
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_records.clear();
    m_nTimeQueries.store(0);
}

std::string CVstHost::describeIdentity()
{
    if (!m_pEffect)
        return std::string();
    char text[1024];
    // The temporary strings behind the c_str() calls live until snprintf returns.
    std::snprintf(text, sizeof(text),
                  "unique ID: %s\nflags: %s\ninputs: %ld\noutputs: %ld\nparameters: %ld\nprograms: %ld\n"
                  "category: %s\nproduct: %s\nvendor: %s\nVST version: %ld\n",
                  fourCharText(m_pEffect->uniqueID).c_str(), flagNames(m_pEffect->flags).c_str(),
                  (long)m_pEffect->numInputs, (long)m_pEffect->numOutputs, (long)m_pEffect->numParams,
                  (long)m_pEffect->numPrograms, categoryName(dispatch(effGetPlugCategory)),
                  queryString(effGetProductString, 0, kVstMaxProductStrLen).c_str(),
                  queryString(effGetVendorString, 0, kVstMaxVendorStrLen).c_str(),
                  (long)dispatch(effGetVstVersion));
    return text;
}

VstIntPtr VSTCALLBACK CVstHost::hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void *ptr, float opt)
{
    // The loading host also covers a plug-in that passes its record during the entry, before open
    // has set user.
    CVstHost *host = (effect && effect->user) ? static_cast<CVstHost *>(effect->user) : t_pLoadingHost;
    // With no host to ask, the version is answered as 2400 and everything else as 0.
    if (!host)
        return opcode == audioMasterVersion ? 2400 : 0;
    // Asked on the audio thread, once a block: no locked operation, and a count that only tests
    // of one thread read exactly.
    if (opcode == audioMasterGetTime)
        host->m_nTimeQueries.store(host->m_nTimeQueries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
    {
        std::lock_guard<std::mutex> guard(host->m_recordLock);
        // The last field notes whether the callback came with an effect record or with null.
        host->m_records.push_back({opcode, index, value, opt, effect != nullptr});
    }
    // The lock is released by now, so the hook may itself call callbacks() or countCallbacks()
    // without a deadlock.
    if (host->m_settings.beforeAnswer)
        host->m_settings.beforeAnswer(opcode, index);
    return host->answerCallback(opcode, index, value, ptr, opt);
}

VstIntPtr CVstHost::answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return m_settings.vstVersion;
    case audioMasterGetTime:
        if (!m_settings.provideTimeInfo)
            return 0;
        m_timeInfo.samplePos = m_samplePos;
        m_timeInfo.sampleRate = m_settings.sampleRate;
        m_timeInfo.tempo = m_settings.tempo;
        // Beats since the start, at the one tempo this host plays.
        m_timeInfo.ppqPos = m_samplePos / m_settings.sampleRate * m_settings.tempo / 60.0;
        m_timeInfo.timeSigNumerator = 4;
        m_timeInfo.timeSigDenominator = 4;
        m_timeInfo.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | (m_bPlaying ? kVstTransportPlaying : 0);
        // The plug-in gets a pointer to a member of the host, so the contents hold until the next
        // time query overwrites them.
        return (VstIntPtr)&m_timeInfo;
    case audioMasterVendorSpecific:
        // Index 1 asks for the ticks per beat; other vendor requests get 0.
        return index == 1 ? m_settings.ticksPerBeat : 0;
    case audioMasterGetSampleRate:
        // The cast drops a fraction: 44100.5 is answered as 44100.
        return (VstIntPtr)m_settings.sampleRate;
    case audioMasterGetBlockSize:
        return m_settings.blockSize;
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
        return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        // strncpy pads with zeros up to the given length, so the plug-in's buffer needs room for
        // kVstMaxVendorStrLen - 1 bytes, not just for the name.
        if (ptr)
            std::strncpy(static_cast<char *>(ptr), "Quarnel test host", kVstMaxVendorStrLen - 1);
        return ptr ? 1 : 0;
    case audioMasterGetLanguage:
        return 1;
    }
    // Opcodes without a case get 0, the usual VST answer for a request the host does not support.
    return 0;
}
