// The 32-bit plug-in's host callback. In the middle of a call of the host's, the question goes
// back on that call's channel and the real host answers it; made on its own (its editor's
// user), what needs no answer is queued for the host's next editor idle, and the rest is
// answered from what the host said last.
#include "BlockCopy.h"
#include "BoundedText.h"
#include "BridgeOpcodes.h"
#include "CBridgeServer.h"
#include "ThreadId.h"

#include <algorithm>
#include <cstring>

using namespace bridge;

namespace
{
constexpr VstInt32 kTicksPerBeatQuery = 1;
constexpr VstIntPtr kProcessLevelUser = 1;
constexpr int kFactsReadAttempts = 16;
// Indexes into m_time. The plug-in is handed a pointer into the slot, so answers for the control
// call, the block and the plug-in's own callbacks each have a slot and do not overwrite one
// another.
enum TimeAnswer
{
    kTimeForControl,
    kTimeForAudio,
    kTimeOwn,
};

// Copies at most kHostTextBytes and turns the last copied byte into the terminator: the 6 bytes of
// "Hello" with its zero stay whole, while 6 bytes without a zero lose the last one. With no bytes
// it still writes a terminator, so the target needs room for at least one.
void copyHostText(void *to, const void *from, uint32_t bytes)
{
    if (!to)
        return;
    const uint32_t length = std::min(bytes, kHostTextBytes);
    char *text = static_cast<char *>(to);
    std::memcpy(text, from, length);
    text[length ? length - 1 : 0] = '\0';
}
}  // namespace

VstIntPtr VSTCALLBACK CBridgeServer::hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                  void *ptr, float opt)
{
    // The effect argument is not used: one process serves one plug-in, and the plug-in may call
    // from inside its entry function, before its effect is known here.
    return s_pServer ? s_pServer->callback(opcode, index, value, ptr, opt) : 0;
}

VstIntPtr CBridgeServer::callback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    const DWORD thread = currentThreadId();
    // The control channel has one callback record. During a nested call it still belongs to the
    // outer callback, which is waiting for its answer, so a further callback must not be posted
    // there and falls through to ownCallback.
    if (thread == m_nMainThread && m_bServingControl.load() && !m_bServingNested)
        return nestedCallback(m_control, true, opcode, index, value, ptr, opt);
    if (thread == m_nAudioThread && m_bServingAudio.load())
        return nestedCallback(m_audio, false, opcode, index, value, ptr, opt);
    return ownCallback(opcode, index, value, ptr, opt);
}

VstIntPtr CBridgeServer::nestedCallback(CBridgeChannel &channel, bool windowThread, VstInt32 opcode, VstInt32 index,
                                        VstIntPtr value, void *ptr, float opt)
{
    const CallbackKind kind = kindOfCallback(opcode);
    if (kind == CallbackKind::kUnsupported)
        return 0;
    // The time came with the block, so the audio thread needs no round trip to the host for it.
    if (!windowThread && opcode == audioMasterGetTime)
        return timeOfBlock();
    ChannelHeader &header = channel.header();
    Call &call = header.callback;
    // Starts from an empty record, so a callback without text does not carry the size or result of
    // the one before.
    call = Call{};
    call.value = value;
    call.opcode = opcode;
    call.index = index;
    call.opt = opt;
    if (kind == CallbackKind::kTextIn && ptr)
    {
        call.dataSize = copyBoundedText(header.callbackData, static_cast<const char *>(ptr), kCallbackDataBytes);
    }
    // A host asked about the plug-in's shape reads it from the record of the other side.
    publishEffect();
    channel.post(kCallback);
    waitForCallbackAnswer(channel, windowThread);
    // The channel's state was used for the callback's exchange. The outer call is still being
    // served, so its state is put back until its own answer is posted.
    header.state.store(kServing);
    // The size comes from shared memory; it is read once and capped before it is used for copying.
    const uint32_t bytes = std::min(call.dataSize, (uint32_t)kCallbackDataBytes);
    switch (kind)
    {
    case CallbackKind::kTimeOut:
    {
        // Anything but a whole VstTimeInfo counts as no time, and the plug-in gets a null pointer.
        if (call.result == 0 || bytes != sizeof(VstTimeInfo))
            return 0;
        VstTimeInfo &time = m_time[windowThread ? kTimeForControl : kTimeForAudio];
        std::memcpy(&time, header.callbackData, sizeof(time));
        return reinterpret_cast<VstIntPtr>(&time);
    }
    case CallbackKind::kTextOut:
        copyHostText(ptr, header.callbackData, bytes);
        return (VstIntPtr)call.result;
    case CallbackKind::kDirectoryOut:
    {
        // Zero bytes must be turned away here: length - 1 below would wrap to 4294967295 and write
        // far outside m_szDirectory.
        if (call.result == 0 || bytes == 0)
            return 0;
        const uint32_t length = std::min(bytes, (uint32_t)kTextBytes);
        std::memcpy(m_szDirectory, header.callbackData, length);
        m_szDirectory[length - 1] = '\0';
        return reinterpret_cast<VstIntPtr>(m_szDirectory);
    }
    default:
        return (VstIntPtr)call.result;
    }
}

// The host's time as it came with the block; audio thread.
VstIntPtr CBridgeServer::timeOfBlock()
{
    const BlockArea &block = m_shared.area()->audio.block;
    if (!block.hasTime)
        return 0;
    m_time[kTimeForAudio] = block.time;
    return reinterpret_cast<VstIntPtr>(&m_time[kTimeForAudio]);
}

// Until the host answered; calls it makes meanwhile (only on the window thread's channel) are
// served on the way.
void CBridgeServer::waitForCallbackAnswer(CBridgeChannel &channel, bool windowThread)
{
    // On the audio channel both awaited states are the same, so the wait ends with the answer
    // alone. On the control channel a nested request ends it too.
    const int32_t nested = windowThread ? kNestedRequest : kCallbackDone;
    for (;;)
    {
        WaitResult result = channel.waitFor(kCallbackDone, nested, INFINITE, m_hClientProcess, windowThread);
        // The 64-bit side's process has ended and no answer will come. The plug-in's code is still
        // on this stack, so the process is ended at once instead of returning through it.
        if (result == WaitResult::kWatched)
            TerminateProcess(GetCurrentProcess(), 3);
        if (result != WaitResult::kArrived)
            continue;
        if (channel.state() == kCallbackDone)
            return;
        // The outer callback is still unanswered after this, so the loop goes back to waiting.
        serveNested();
    }
}

VstIntPtr CBridgeServer::ownCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    // Nothing is waited for here. The listed opcodes report success at once; other queued ones,
    // such as audioMasterAutomate, return 0.
    if (isQueueableCallback(opcode))
    {
        queueCallback(opcode, index, value, opt);
        // The host will do it; the plug-in goes on as if it had.
        return opcode == audioMasterSizeWindow || opcode == audioMasterIOChanged ||
               opcode == audioMasterUpdateDisplay || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit;
    }
    HostFacts facts;
    // 2400 stands for VST 2.4, so a plug-in that asks for the version still sees a 2.4 host when
    // the facts cannot be read; other questions get 0.
    if (!readHostFacts(facts))
        return opcode == audioMasterVersion ? 2400 : 0;
    switch (opcode)
    {
    case audioMasterVersion:
        return (VstIntPtr)facts.version;
    case audioMasterGetTime:
        if (!facts.hasTime)
            return 0;
        m_time[kTimeOwn] = facts.time;
        return reinterpret_cast<VstIntPtr>(&m_time[kTimeOwn]);
    case audioMasterVendorSpecific:
        return index == kTicksPerBeatQuery ? (VstIntPtr)facts.ticksPerBeat : 0;
    case audioMasterGetSampleRate:
        // The result is an integer, so a fraction of the rate is dropped.
        return (VstIntPtr)facts.sampleRate;
    case audioMasterGetBlockSize:
        return (VstIntPtr)facts.blockSize;
    case audioMasterGetVendorVersion:
        return (VstIntPtr)facts.vendorVersion;
    case audioMasterGetVendorString:
        copyHostText(ptr, facts.vendor, sizeof(facts.vendor));
        return 1;
    case audioMasterGetProductString:
        copyHostText(ptr, facts.product, sizeof(facts.product));
        return 1;
    case audioMasterGetCurrentProcessLevel:
        return kProcessLevelUser;
    }
    return 0;
}

void CBridgeServer::queueCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt)
{
    // These callbacks tell of a changed shape or parameter. The shared copies are renewed before
    // the entry is queued, so whoever takes the entry finds the new values.
    if (opcode == audioMasterIOChanged || opcode == audioMasterUpdateDisplay || opcode == audioMasterAutomate)
    {
        publishEffect();
        refreshParameterCache();
    }
    SharedHeader &header = m_shared.area()->header;
    // The plug-in may call from several threads; the lock lets one writer at a time claim a slot.
    EnterCriticalSection(&m_queueLock);
    // Both counters run on and are reduced only to pick the slot. Written 12 and read 9 mean 3
    // entries waiting, and the unsigned difference stays right when a counter wraps.
    const uint32_t written = header.queueWritten.load(std::memory_order_relaxed);
    // A full queue drops the newest: the host has not called idle for a while.
    if (written - header.queueRead.load(std::memory_order_acquire) < (uint32_t)kQueuedCallbacks)
    {
        QueuedCallback &queued = header.queue[written % kQueuedCallbacks];
        queued.value = value;
        queued.opcode = opcode;
        queued.index = index;
        queued.opt = opt;
        queued.reserved = 0;
        // Stored last and with release, so a reader that loads the counter with acquire sees the
        // entry complete.
        header.queueWritten.store(written + 1, std::memory_order_release);
    }
    LeaveCriticalSection(&m_queueLock);
}

// Takes a consistent copy without a lock. An odd sequence number means a write is under way, and a
// number that changed during the copy spoils it: 6 before and 6 after is good, 7 is skipped, 6
// then 8 is tried again. After 16 attempts it gives up, and facts must then not be used.
bool CBridgeServer::readHostFacts(HostFacts &facts) const
{
    const SharedHeader &header = m_shared.area()->header;
    for (int attempt = 0; attempt < kFactsReadAttempts; ++attempt)
    {
        const uint32_t before = header.factsSequence.load(std::memory_order_acquire);
        if (before & 1)
            continue;
        std::memcpy(&facts, &header.facts, sizeof(facts));
        std::atomic_thread_fence(std::memory_order_acquire);
        if (header.factsSequence.load(std::memory_order_relaxed) == before)
        {
            // Ends both texts whatever the other side wrote, since they are later read as strings.
            facts.vendor[sizeof(facts.vendor) - 1] = '\0';
            facts.product[sizeof(facts.product) - 1] = '\0';
            return true;
        }
    }
    return false;
}

void CBridgeServer::publishEffect()
{
    const AEffect *effect = m_pEffect;
    // Still null while the plug-in's entry function runs and again during effClose; the fields
    // then keep what they had.
    if (!effect)
        return;
    EffectFields &fields = m_shared.area()->header.effect;
    fields.numPrograms = effect->numPrograms;
    fields.numParams = effect->numParams;
    fields.numInputs = effect->numInputs;
    fields.numOutputs = effect->numOutputs;
    fields.flags = effect->flags;
    fields.initialDelay = effect->initialDelay;
    fields.uniqueID = effect->uniqueID;
    fields.version = effect->version;
}

// Copies the first kCachedParameters values at most. The count is stored last with release, so a
// reader that acquires it finds that many values in place; without a plug-in it becomes 0.
void CBridgeServer::refreshParameterCache()
{
    SharedHeader &header = m_shared.area()->header;
    AEffect *effect = m_pEffect;
    const int count = effect ? std::clamp(effect->numParams, 0, kCachedParameters) : 0;
    for (int i = 0; i < count; ++i)
        header.cachedParameters[i] = effect->getParameter(effect, i);
    header.cachedParameterCount.store(count, std::memory_order_release);
}
