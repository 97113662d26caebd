// The host's dispatcher calls, carried to the server one at a time.
#include "BoundedText.h"
#include "BridgeOpcodes.h"
#include "CBridgePlugin.h"

#include <algorithm>
#include <cstring>

using namespace bridge;

namespace
{
// Calls that may load a machine or open windows: the server gets longer to answer.
bool isLoadingCall(VstInt32 opcode)
{
    return opcode == effOpen || opcode == effMainsChanged || opcode == effEditOpen || opcode == effSetProgram;
}
}  // namespace

// Close, events, editor idle and the chunk calls are taken out before the failure check, because
// each still has work to do on this side once the server is gone: freeing the object, keeping the
// project's data, delivering queued callbacks. Everything else answers 0 after a failure.
VstIntPtr CBridgePlugin::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    if (opcode == effClose)
    {
        // This deletes the object, so no member may be touched afterwards; only the constant is
        // returned.
        closeAndDelete();
        return 1;
    }
    if (opcode == effProcessEvents)
        return queueEvents(static_cast<const VstEvents *>(ptr));
    if (opcode == effEditIdle)
        return editorIdle();
    if (opcode == effGetChunk)
        return getChunk(static_cast<void **>(ptr), index);
    if (opcode == effSetChunk)
        return setChunk(ptr, value, index);
    if (m_bFailed.load())
        return 0;
    return dispatchToServer(opcode, index, value, ptr, opt);
}

// The rule for the opcode decides what crosses besides the plain numbers: text to the server, a
// window handle, or a record coming back through ptr.
VstIntPtr CBridgePlugin::dispatchToServer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    const OpcodeRule rule = ruleForOpcode(opcode, ptr != nullptr);
    if (rule.kind == OpcodeKind::kUnsupported)
        return 0;
    const bool writesThroughPointer =
        rule.kind == OpcodeKind::kTextOut || rule.kind == OpcodeKind::kRectOut || rule.kind == OpcodeKind::kPinOut;
    // These kinds read or write through ptr later on, so a null one ends the call before the
    // server is bothered.
    if ((writesThroughPointer || rule.kind == OpcodeKind::kTextIn) && !ptr)
        return 0;
    Call call = {};
    call.value = value;
    call.opcode = opcode;
    call.index = index;
    call.opt = opt;
    char text[kTextBytes];
    uint32_t bytes = 0;
    if (rule.kind == OpcodeKind::kTextIn)
    {
        bytes = copyBoundedText(text, static_cast<const char *>(ptr), kTextBytes);
    }
    if (rule.kind == OpcodeKind::kWindow)
    {
        // A window handle means the same in every process, and fits in 32 bits.
        m_hEditorParent = static_cast<HWND>(ptr);
        call.value = (int64_t)(intptr_t)ptr;
        // The parent window is stored first, so it is already in place while the host's facts are
        // refreshed.
        refreshHostFacts(true);
    }
    // The lock covers answerOf as well, since the answer still lies in shared memory and the next
    // call would overwrite it. A critical section lets its own thread in again, so a host that
    // calls back from inside a callback does not block itself here.
    EnterCriticalSection(&m_controlLock);
    VstIntPtr result = 0;
    if (controlCall(call, bytes ? text : nullptr, bytes, isLoadingCall(opcode) ? kLoadStallMs : kControlStallMs))
        result = answerOf(rule, call, ptr);
    LeaveCriticalSection(&m_controlLock);
    // The parent is forgotten even when the server did not answer.
    if (opcode == effEditClose)
        m_hEditorParent = nullptr;
    return result;
}

// Runs under m_controlLock after a successful controlCall, and turns the answer's bytes into what
// the host expects behind ptr.
VstIntPtr CBridgePlugin::answerOf(const OpcodeRule &rule, const Call &call, void *ptr)
{
    const uint8_t *data = answerData();
    switch (rule.kind)
    {
    case OpcodeKind::kTextOut:
    {
        // The host reads its buffer whatever the answer: no text from the server is an empty one.
        const uint32_t bytes = std::min(call.dataSize, rule.textBytes);
        // The last copied byte becomes the terminator. With room for 8 and 20 bytes sent, 8 are
        // copied and text[7] is set to zero; with nothing sent, text[0] is.
        char *text = static_cast<char *>(ptr);
        std::memcpy(text, data, bytes);
        text[bytes ? bytes - 1 : 0] = '\0';
        break;
    }
    // A host told yes reads the record: without one of the right size the answer is no.
    case OpcodeKind::kRectOut:
        if (call.dataSize != sizeof(ERect))
            return 0;
        // The host gets a pointer, not a copy, so the rectangle lives in the object and stays
        // valid until the plug-in closes; the next such call overwrites it.
        std::memcpy(&m_rect, data, sizeof(ERect));
        *static_cast<ERect **>(ptr) = &m_rect;
        break;
    case OpcodeKind::kPinOut:
    {
        if (call.result == 0 || call.dataSize != sizeof(VstPinProperties))
            return 0;
        // The record is finished in a local copy, so the host's memory never holds labels without
        // a terminator.
        VstPinProperties pin;
        std::memcpy(&pin, data, sizeof(pin));
        pin.label[sizeof(pin.label) - 1] = '\0';
        pin.shortLabel[sizeof(pin.shortLabel) - 1] = '\0';
        std::memcpy(ptr, &pin, sizeof(pin));
        break;
    }
    default:
        break;
    }
    return (VstIntPtr)call.result;
}

// Must be asked under the lock and at the same callback depth as the call it belongs to, since the
// depth picks the slot.
const uint8_t *CBridgePlugin::answerData() const
{
    ControlChannel &channel = m_shared.area()->control;
    return m_nControlCallbacks > 0 ? channel.nested.data : channel.data;
}

// The caller holds m_controlLock. The call goes out and comes back in the same record, so on true
// it holds the server's result, value and data size; on false its result means nothing.
bool CBridgePlugin::controlCall(Call &call, const void *data, uint32_t bytes, DWORD stallMs)
{
    if (m_bFailed.load() || bytes > kControlDataBytes)
        return false;
    // The main slot is still taken by the outer request that led to this callback.
    if (m_nControlCallbacks > 0)
        return nestedControlCall(call, data, bytes, stallMs);
    ControlChannel &channel = m_shared.area()->control;
    if (bytes > 0)
        std::memcpy(channel.data, data, bytes);
    call.dataSize = bytes;
    channel.header.request = call;
    if (!exchangeControl(stallMs))
        return false;
    // The size is checked in this private copy, which the server can no longer change.
    call = channel.header.request;
    // The server's word on how much it wrote is checked like any other outside size.
    if (call.dataSize > kControlDataBytes)
        call.dataSize = 0;
    channel.header.state.store(kIdle);
    // Any call may change the plug-in's counts or delay, so the host's record is brought up to
    // date before the host gets its answer.
    applyEffectFields();
    return true;
}

// Posts the request and waits in slices until the answer comes, serving each callback the server
// makes on the way. False means that fail has already run.
bool CBridgePlugin::exchangeControl(DWORD stallMs)
{
    // Short slices let the heartbeat be looked at about ten times a second, however long the stall
    // time is.
    constexpr DWORD kSliceMs = 100;
    const SharedHeader &header = m_shared.area()->header;
    uint32_t beat = header.heartbeat.load();
    ULONGLONG lastSignOfLife = GetTickCount64();
    m_control.post(kRequest);
    for (;;)
    {
        WaitResult result = m_control.waitFor(kCallback, kAnswer, kSliceMs, m_server.handle(), true);
        if (result == WaitResult::kWatched)
        {
            fail("stopped");
            return false;
        }
        if (result == WaitResult::kArrived)
        {
            if (m_control.state() == kAnswer)
                return true;
            // While the count is above zero, a host call made from inside the callback takes the
            // nested slot instead of overwriting this request.
            ++m_nControlCallbacks;
            serveCallback(m_control.header());
            --m_nControlCallbacks;
            // A nested call may have failed during the callback; nobody is left to take its answer
            // then.
            if (m_bFailed.load())
                return false;
            m_control.post(kCallbackDone);
            // The time the host spent in the callback is not held against the server.
            lastSignOfLife = GetTickCount64();
            continue;
        }
        if (!serverShowsLife(beat, lastSignOfLife, stallMs))
            return false;
    }
}

// A server whose window thread turns is busy, not stuck: a dialog of its machine, say.
bool CBridgePlugin::serverShowsLife(uint32_t &beat, ULONGLONG &lastSignOfLife, DWORD stallMs)
{
    // Only a change matters, not its size or direction, so the counter may wrap around.
    const uint32_t now = m_shared.area()->header.heartbeat.load();
    if (now != beat)
    {
        beat = now;
        lastSignOfLife = GetTickCount64();
        return true;
    }
    // With a stallMs of 5000 and the last change at 10000, a look at 14900 still passes and one at
    // 15000 fails the server.
    if (GetTickCount64() - lastSignOfLife < stallMs)
        return true;
    fail("stopped answering");
    return false;
}

// The host called again from inside a callback: the call takes the nested slot, and the server,
// which waits for that callback's answer, serves it there. Its own callbacks it answers itself.
bool CBridgePlugin::nestedControlCall(Call &call, const void *data, uint32_t bytes, DWORD stallMs)
{
    NestedSlot &slot = m_shared.area()->control.nested;
    if (bytes > kNestedDataBytes)
        return false;
    if (bytes > 0)
        std::memcpy(slot.data, data, bytes);
    call.dataSize = bytes;
    // The outer request and its data stay untouched, because the slot has a record and a buffer of
    // its own.
    slot.call = call;
    uint32_t beat = m_shared.area()->header.heartbeat.load();
    ULONGLONG lastSignOfLife = GetTickCount64();
    m_control.post(kNestedRequest);
    for (;;)
    {
        // Only the nested answer ends this wait; callbacks are not served at this depth.
        WaitResult result = m_control.waitFor(kNestedAnswer, kNestedAnswer, 100, m_server.handle(), true);
        if (result == WaitResult::kWatched)
        {
            fail("stopped");
            return false;
        }
        if (result == WaitResult::kArrived)
            break;
        if (!serverShowsLife(beat, lastSignOfLife, stallMs))
            return false;
    }
    call = slot.call;
    if (call.dataSize > kNestedDataBytes)
        call.dataSize = 0;
    // Still inside the callback the server waits on.
    m_control.header().state.store(kCallback);
    applyEffectFields();
    return true;
}

// The host may hand back the very pointer getChunk gave it. A vector cannot be assigned from its
// own elements, so the copy is skipped then. After a failure the data is still kept, though the
// call returns 0.
VstIntPtr CBridgePlugin::setChunk(void *data, VstIntPtr bytes, VstInt32 isPreset)
{
    if (!data || bytes <= 0 || (uint64_t)bytes > kControlDataBytes)
        return 0;
    // Kept for the project: a host that saves after the server is gone still saves this.
    if (data != m_chunk.data())
        m_chunk.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + bytes);
    Call call = {};
    call.opcode = effSetChunk;
    call.index = isPreset;
    call.value = bytes;
    EnterCriticalSection(&m_controlLock);
    bool answered = controlCall(call, data, (uint32_t)bytes, kLoadStallMs);
    LeaveCriticalSection(&m_controlLock);
    return answered ? (VstIntPtr)call.result : 0;
}

// The pointer handed out belongs to m_chunk and holds only until the next getChunk or setChunk
// changes it. When there is nothing to give, *data is left alone.
VstIntPtr CBridgePlugin::getChunk(void **data, VstInt32 isPreset)
{
    if (!data)
        return 0;
    Call call = {};
    call.opcode = effGetChunk;
    call.index = isPreset;
    EnterCriticalSection(&m_controlLock);
    // The result and the size written must agree: 5000 and 5000 is taken. A size beyond the buffer
    // was set to 0 by controlCall and so never matches. A refused answer from a living server
    // empties m_chunk, while a failed server leaves the last saved state in it.
    if (controlCall(call, nullptr, 0, kControlStallMs) && call.result > 0 && (uint64_t)call.result == call.dataSize)
    {
        const uint8_t *saved = answerData();
        m_chunk.assign(saved, saved + call.dataSize);
    }
    else if (!m_bFailed.load())
        m_chunk.clear();
    LeaveCriticalSection(&m_controlLock);
    if (m_chunk.empty())
        return 0;
    *data = m_chunk.data();
    return (VstIntPtr)m_chunk.size();
}

// Queued callbacks go to the host even after a failure; only the rest needs the server.
VstIntPtr CBridgePlugin::editorIdle()
{
    deliverQueuedCallbacks();
    if (m_bFailed.load())
        return 0;
    refreshHostFacts(false);
    Call call = {};
    call.opcode = effEditIdle;
    EnterCriticalSection(&m_controlLock);
    controlCall(call, nullptr, 0, kControlStallMs);
    LeaveCriticalSection(&m_controlLock);
    return 0;
}
