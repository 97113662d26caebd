// The dispatcher calls the 64-bit plug-in passes on, made on the 32-bit plug-in from the main
// thread, which owns its windows.
#include "BoundedText.h"
#include "BridgeOpcodes.h"
#include "CBridgeServer.h"
#include "MissingImport.h"
#include "WideText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace bridge;

namespace
{
typedef AEffect *(VSTCALLBACK *PluginEntry)(audioMasterCallback);
}  // namespace

void CBridgeServer::serveControlIfAsked()
{
    // After closePlugin has set m_bQuit, no further request is taken up.
    if (m_control.state() == kRequest && !m_bQuit.load())
        serveControl();
}

void CBridgeServer::serveControl()
{
    ControlChannel &channel = m_shared.area()->control;
    channel.header.state.store(kServing);
    m_bServingControl.store(true);
    // Works on a copy, so the size that is checked is the size that is used, even if the shared
    // record changes meanwhile.
    Call call = channel.header.request;
    // An oversized call is treated as having no data rather than cut to fit.
    const uint32_t bytes = call.dataSize <= kControlDataBytes ? call.dataSize : 0;
    // From here the field means the size of the answer; it stays 0 unless the opcode's branch puts
    // data in.
    call.dataSize = 0;
    call.result = dispatchControl(call, channel.data, bytes, kControlDataBytes);
    // The call may have changed parameters or the plug-in's shape, so both shared copies are
    // renewed before the answer wakes the other side.
    refreshParameterCache();
    publishEffect();
    m_bServingControl.store(false);
    // The answer travels in the request's own record and must be complete before the post.
    channel.header.request = call;
    m_control.post(kAnswer);
}

// A call the host made while it answered one of the plug-in's callbacks; main thread, inside
// that callback's wait. The plug-in's own callbacks meanwhile are answered here.
void CBridgeServer::serveNested()
{
    NestedSlot &slot = m_shared.area()->control.nested;
    Call call = slot.call;
    const uint32_t bytes = call.dataSize <= kNestedDataBytes ? call.dataSize : 0;
    call.dataSize = 0;
    // Makes callback() answer the plug-in here while the control channel's callback record is
    // taken.
    m_bServingNested = true;
    // The plug-in is in the middle of a callback, with its code on this stack, so it must not be
    // closed or created now; both opcodes are answered 0.
    const bool allowed = call.opcode != kCreatePlugin && call.opcode != effClose;
    call.result = allowed ? dispatchControl(call, slot.data, bytes, kNestedDataBytes) : 0;
    m_bServingNested = false;
    refreshParameterCache();
    publishEffect();
    slot.call = call;
    m_control.post(kNestedAnswer);
}

int64_t CBridgeServer::dispatchControl(Call &call, uint8_t *data, uint32_t bytes, uint32_t capacity)
{
    // A repeated create keeps the existing plug-in and answers 1.
    if (call.opcode == kCreatePlugin)
        return m_pEffect || createPlugin() ? 1 : 0;
    if (!m_pEffect)
        return 0;
    switch (call.opcode)
    {
    case kSetParameter:
        m_pEffect->setParameter(m_pEffect, call.index, call.opt);
        return 0;
    case kGetParameter:
        // The value goes back in opt because the result is an integer and would lose the fraction.
        call.opt = m_pEffect->getParameter(m_pEffect, call.index);
        return 0;
    case effClose:
        closePlugin();
        return 1;
    case effEditClose:
        // Goes through m_editor, not straight to the plug-in, so that the popup is destroyed and
        // the editor counts as closed.
        m_editor.close(m_pEffect);
        return 0;
    }
    return dispatchToPlugin(call, data, bytes, capacity);
}

// A pointer means nothing in the other process, so the opcode's rule says what ptr stands for.
// Each branch gives the plug-in memory of this process and copies contents between it and data;
// call.dataSize tells how much goes back.
int64_t CBridgeServer::dispatchToPlugin(Call &call, uint8_t *data, uint32_t bytes, uint32_t capacity)
{
    AEffect *effect = m_pEffect;
    const OpcodeRule rule = ruleForOpcode(call.opcode, false);
    const VstIntPtr value = (VstIntPtr)call.value;
    switch (rule.kind)
    {
    case OpcodeKind::kTextOut:
    {
        char text[kTextBytes] = {};
        VstIntPtr result = effect->dispatcher(effect, call.opcode, call.index, value, text, call.opt);
        call.dataSize = copyBoundedText(data, text, rule.textBytes);
        return result;
    }
    case OpcodeKind::kTextIn:
    {
        char text[kTextBytes];
        // Leaves room for the terminator: with kTextBytes or more bytes, the last place in text is
        // the zero.
        const uint32_t length = std::min(bytes, (uint32_t)kTextBytes - 1);
        std::memcpy(text, data, length);
        text[length] = '\0';
        return effect->dispatcher(effect, call.opcode, call.index, value, text, call.opt);
    }
    case OpcodeKind::kRectOut:
    {
        ERect *rect = nullptr;
        VstIntPtr result = effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
        // Without a rectangle dataSize stays 0, so the other side can tell there is none.
        if (rect)
        {
            std::memcpy(data, rect, sizeof(ERect));
            call.dataSize = sizeof(ERect);
        }
        return result;
    }
    case OpcodeKind::kWindow:
    {
        // The host's window, of another process: a handle is the same number everywhere.
        HWND parent = reinterpret_cast<HWND>((intptr_t)(int32_t)call.value);
        return m_editor.open(effect, parent);
    }
    case OpcodeKind::kChunkOut:
    {
        void *chunk = nullptr;
        VstIntPtr size = effect->dispatcher(effect, effGetChunk, call.index, 0, &chunk, 0.0f);
        // A chunk that does not fit is refused whole, since a cut one could not be restored.
        if (size <= 0 || !chunk || (uint32_t)size > capacity)
            return 0;
        std::memcpy(data, chunk, size);
        call.dataSize = (uint32_t)size;
        return size;
    }
    case OpcodeKind::kChunkIn:
    {
        // The size the host named must match the bytes that arrived: a value of 100 with 96 bytes
        // is refused. An oversized call also ends here, its byte count having been set to 0.
        if (bytes == 0 || call.value != (int64_t)bytes)
            return 0;
        // The plug-in checks a chunk area by area as it reads it: from a copy of ours, which the
        // other side cannot change between a check and a read.
        std::vector<uint8_t> chunk(data, data + bytes);
        return effect->dispatcher(effect, effSetChunk, call.index, (VstIntPtr)bytes, chunk.data(), 0.0f);
    }
    case OpcodeKind::kPinOut:
    {
        // Zeroed first, because the whole record is sent back even when the plug-in fills in
        // nothing.
        VstPinProperties pin = {};
        VstIntPtr result = effect->dispatcher(effect, call.opcode, call.index, value, &pin, call.opt);
        std::memcpy(data, &pin, sizeof(pin));
        call.dataSize = sizeof(pin);
        return result;
    }
    case OpcodeKind::kPlain:
        return effect->dispatcher(effect, call.opcode, call.index, value, nullptr, call.opt);
    default:
        return 0;
    }
}

// Failures leave a text in the shared header. m_pEffect is set only after the checks, so callbacks
// and nested calls made while the entry function runs find no plug-in and are handled without one.
bool CBridgeServer::createPlugin()
{
    char *error = m_shared.area()->header.serverError;
    m_hPlugin = LoadLibraryW(m_szPluginPath);
    if (!m_hPlugin)
    {
        tellLoadFailure(GetLastError(), error);
        return false;
    }
    // VSTPluginMain is the VST 2.4 name of the entry; older plug-ins export main.
    PluginEntry entry = (PluginEntry)(void *)GetProcAddress(m_hPlugin, "VSTPluginMain");
    if (!entry)
        entry = (PluginEntry)(void *)GetProcAddress(m_hPlugin, "main");
    AEffect *effect = entry ? entry(hostCallback) : nullptr;
    if (!effect || effect->magic != kEffectMagic)
    {
        std::snprintf(error, kTextBytes, "The 32-bit plug-in %ls made no plug-in.", m_szPluginPath);
        return false;
    }
    // serveBlock passes arrays of kMaxChannels pointers, and a plug-in with more channels would
    // read past their end.
    if (effect->numInputs > kMaxChannels || effect->numOutputs > kMaxChannels)
    {
        std::snprintf(error, kTextBytes, "The 32-bit plug-in has more than %d channels.", kMaxChannels);
        return false;
    }
    m_pEffect = effect;
    return true;
}

// The DLL that is missing comes first: the text has room for little of a long path.
void CBridgeServer::tellLoadFailure(DWORD code, char *error)
{
    // Windows gives this code, 126, also when the plug-in is there but a DLL it imports is not, so
    // the imports are searched. Another code, such as 193 for a wrong file format, goes straight
    // to the general text.
    const std::string missing = code == ERROR_MOD_NOT_FOUND ? firstMissingImport(narrow(m_szPluginPath)) : "";
    if (missing.empty())
        std::snprintf(error, kTextBytes, "The 32-bit server could not load %ls (error %lu).", m_szPluginPath, code);
    else
        std::snprintf(error, kTextBytes,
                      "The 32-bit plug-in needs %s, which the server finds neither beside it nor on its DLL search "
                      "path (error %lu loading %ls).",
                      missing.c_str(), code, m_szPluginPath);
}

void CBridgeServer::closePlugin()
{
    // No block may be inside the plug-in while it goes.
    m_bQuit.store(true);
    SetEvent(m_shared.audioToServer());
    WaitForSingleObject(m_hAudioThread, 2000);
    AEffect *effect = m_pEffect;
    // The editor is closed while the effect is still alive, since closing it calls the plug-in's
    // dispatcher.
    if (m_editor.isOpen())
        m_editor.close(effect);
    // Cleared before effClose: a callback from inside that call, and the refresh in serveControl
    // after it, must not read an effect that the plug-in may have freed.
    m_pEffect = nullptr;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
