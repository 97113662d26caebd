// Making the plug-in and its server, the host's entries, and closing.
#include "CBridgePlugin.h"

#include "BlockCopy.h"
#include "BridgeMessages.h"
#include "Deliverable.h"
#include "ThreadId.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>

using namespace bridge;

namespace
{
constexpr wchar_t kServerProgram[] = L"QuarnelBridge32.exe";
// Thirty seconds for the server to report itself ready.
constexpr DWORD kServerStartMs = 30000;
// How long the destructor lets the server leave by itself before it is killed.
constexpr DWORD kServerEndMs = 3000;
// The fields a host may read from our record that the server's twin decides.
constexpr VstInt32 kForwardedFlags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks |
                                     effFlagsIsSynth | effFlagsNoSoundInStop | effFlagsCanMono;

// A null record or one without the VST magic yields null, and the entries below then do nothing or
// return zero.
CBridgePlugin *objectOf(AEffect *effect)
{
    return effect && effect->magic == kEffectMagic ? static_cast<CBridgePlugin *>(effect->object) : nullptr;
}

VstIntPtr VSTCALLBACK dispatchEntry(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                    float opt)
{
    CBridgePlugin *plugin = objectOf(effect);
    return plugin ? plugin->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void VSTCALLBACK processEntry(AEffect *effect, float **inputs, float **outputs, VstInt32 frames)
{
    CBridgePlugin *plugin = objectOf(effect);
    // A negative frame count is dropped here, before it reaches the block code.
    if (plugin && frames >= 0)
        plugin->process(inputs, outputs, frames);
}

void VSTCALLBACK processReplacingEntry(AEffect *effect, float **inputs, float **outputs, VstInt32 frames)
{
    CBridgePlugin *plugin = objectOf(effect);
    if (plugin && frames >= 0)
        plugin->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK setParameterEntry(AEffect *effect, VstInt32 index, float value)
{
    CBridgePlugin *plugin = objectOf(effect);
    if (plugin)
        plugin->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect *effect, VstInt32 index)
{
    CBridgePlugin *plugin = objectOf(effect);
    return plugin ? plugin->getParameter(index) : 0.0f;
}
}  // namespace

// The record returned is a member of the object, so it lives exactly as long as the plug-in: until
// the host sends effClose.
AEffect *CBridgePlugin::create(audioMasterCallback master)
{
    // A host that does not answer the version question gets no plug-in, as from the 32-bit one.
    if (!master || master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    CBridgePlugin *plugin = new (std::nothrow) CBridgePlugin(master);
    if (!plugin)
        return nullptr;
    char error[512] = {};
    if (!plugin->start(error, sizeof(error)))
    {
        // A server that could not make the plug-in has nothing left to close.
        plugin->m_server.terminate();
        // Without this, the destructor could wait up to three seconds for a server that has
        // nothing to do.
        delete plugin;
        tellUser(nullptr, error);
        return nullptr;
    }
    return &plugin->m_effect;
}

// The counts and flags stay zero until the server's first answer fills them in; object leads each
// host entry back to this instance.
CBridgePlugin::CBridgePlugin(audioMasterCallback master) : m_effect(), m_master(master)
{
    InitializeCriticalSection(&m_controlLock);
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = dispatchEntry;
    m_effect.process = processEntry;
    m_effect.setParameter = setParameterEntry;
    m_effect.getParameter = getParameterEntry;
    m_effect.processReplacing = processReplacingEntry;
    m_effect.ioRatio = 1.0f;
    m_effect.object = this;
    // Stands until applyEffectFields puts the server's own id in its place.
    m_effect.uniqueID = deliverable::kUniqueId;
}

// The server is ended while the shared memory is still there, and the lock goes last. Since end
// clears the handle, the launcher's own destructor finds nothing more to do.
CBridgePlugin::~CBridgePlugin()
{
    m_server.end(kServerEndMs);
    m_shared.close();
    DeleteCriticalSection(&m_controlLock);
}

// Shared memory comes first, then its header and channels, then the process, then the 32-bit
// plug-in in it. The server therefore never finds a half-filled header. On false, error holds the
// reason and the caller deletes the object.
bool CBridgePlugin::start(char *error, size_t errorSize)
{
    if (!m_shared.create())
    {
        std::snprintf(error, errorSize, "Could not make the memory shared with the 32-bit server (error %lu).",
                      GetLastError());
        return false;
    }
    SharedArea &area = *m_shared.area();
    area.header.magic = kMagic;
    area.header.layoutVersion = kLayoutVersion;
    area.header.totalBytes = sizeof(SharedArea);
    area.header.clientProcessId = GetCurrentProcessId();
    m_audio.attach(&area.audio.header, m_shared.audioToServer(), m_shared.audioToClient(), false, kAudioSpinUs);
    m_control.attach(&area.control.header, m_shared.controlToServer(), m_shared.controlToClient(), false,
                     kControlSpinUs);
    // The rest of the host's facts are asked for once the host knows this plug-in.
    area.header.facts.version = m_master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    // The second step runs only if the first worked, so the error text of the step that failed is
    // kept.
    if (!startServer(error, errorSize) || !waitForServer(error, errorSize))
        return false;
    Call call = {};
    call.opcode = kCreatePlugin;
    EnterCriticalSection(&m_controlLock);
    // An answer alone is not enough: the server must also report 1 for a plug-in that was made.
    bool created = controlCall(call, nullptr, 0, kLoadStallMs) && call.result == 1;
    LeaveCriticalSection(&m_controlLock);
    if (!created)
    {
        // If the server stopped or hung, the reason was written on this side; if it answered with
        // a refusal, its own words lie in the shared header.
        if (m_bFailed.load())
            std::snprintf(error, errorSize, "%s", m_szFailure);
        else
            boundedServerText(error, errorSize, area.header.serverError);
        return false;
    }
    fillEffect();
    return true;
}

bool CBridgePlugin::startServer(char *error, size_t errorSize)
{
    wchar_t folder[1024];
    // The 64 characters held back leave room for the file name. The folder has at most 959
    // characters, and with the 19 of the server's name and the terminator that makes 979 of 1024.
    if (!ownModuleFolder(folder, 1024 - 64))
    {
        std::snprintf(error, errorSize, "Could not find the folder of the 64-bit plug-in.");
        return false;
    }
    wchar_t program[1024];
    wchar_t plugin[1024];
    std::swprintf(program, 1024, L"%ls%ls", folder, kServerProgram);
    std::swprintf(plugin, 1024, L"%ls%hs.dll", folder, deliverable::kModuleName);
    // Both files are checked first, so the user reads which one is missing instead of a bare
    // system error.
    if (!findBesideUs(program, error, errorSize) || !findBesideUs(plugin, error, errorSize))
        return false;
    return m_server.start(program, m_shared.baseName(), plugin, error, errorSize);
}

// Polls the server's state until it is ready, has failed, has ended or the time is up.
bool CBridgePlugin::waitForServer(char *error, size_t errorSize)
{
    HANDLE handles[2] = {m_shared.controlToClient(), m_server.handle()};
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < kServerStartMs)
    {
        int32_t state = m_shared.area()->header.serverState.load();
        if (state == kServerReady)
            return true;
        if (state == kServerFailed)
            break;
        // Index 1 is the process handle, so this means the server has ended. A signal on the first
        // handle or the 100 ms running out just leads to another look at the state.
        if (WaitForMultipleObjects(2, handles, FALSE, 100) == WAIT_OBJECT_0 + 1)
            break;
    }
    // The server may have become ready between the last look and the end of the loop.
    if (m_shared.area()->header.serverState.load() == kServerReady)
        return true;
    std::snprintf(error, errorSize,
                  "The 32-bit server did not start (exit code %lu). Is QuarnelBridge32.exe beside the plug-in, "
                  "and can this system run 32-bit programs?",
                  m_server.hasEnded() ? m_server.exitCode() : 0);
    return false;
}

void CBridgePlugin::fillEffect()
{
    applyEffectFields();
    m_effect.flags &= kForwardedFlags;
}

// Runs after each answered control call. The counts come from another process and are brought into
// range before the host can read them: 70000 parameters become 65536, and -1 becomes 0.
void CBridgePlugin::applyEffectFields()
{
    const EffectFields &fields = m_shared.area()->header.effect;
    m_effect.numPrograms = std::max(0, fields.numPrograms);
    m_effect.numParams = std::clamp(fields.numParams, 0, 1 << 16);
    m_effect.numInputs = std::clamp(fields.numInputs, 0, kMaxChannels);
    m_effect.numOutputs = std::clamp(fields.numOutputs, 0, kMaxChannels);
    m_effect.flags = fields.flags & kForwardedFlags;
    m_effect.initialDelay = std::max(0, fields.initialDelay);
    m_effect.uniqueID = fields.uniqueID;
    m_effect.version = fields.version;
}

// The lock must be left before the delete, because the destructor destroys it. Whether the server
// answers the close makes no difference: the object goes either way.
void CBridgePlugin::closeAndDelete()
{
    if (!m_bFailed.load())
    {
        Call call = {};
        call.opcode = effClose;
        EnterCriticalSection(&m_controlLock);
        controlCall(call, nullptr, 0, kControlStallMs);
        LeaveCriticalSection(&m_controlLock);
    }
    delete this;
}

void CBridgePlugin::setParameter(VstInt32 index, float value)
{
    if (index < 0)
        return;
    // Cached before it is sent, so getParameter returns the new value at once, on whichever path
    // it travels.
    cacheParameter(index, value);
    // The audio thread must not wait for the lock or the server, so its change is only noted for
    // the next block.
    if (isAudioThread())
    {
        // The list has a fixed size, and a full one takes no more.
        if (m_nPendingParameters < kMaxBlockParameters)
            m_pendingParameters[m_nPendingParameters++] = {index, value};
        return;
    }
    Call call = {};
    call.opcode = kSetParameter;
    call.index = index;
    call.opt = value;
    EnterCriticalSection(&m_controlLock);
    controlCall(call, nullptr, 0, kControlStallMs);
    LeaveCriticalSection(&m_controlLock);
}

// Takes the cached value without a lock where there is one. Only an index beyond the cache costs a
// call to the server.
float CBridgePlugin::getParameter(VstInt32 index)
{
    const SharedHeader &header = m_shared.area()->header;
    // Both limits are needed: the count comes from shared memory and could exceed the array.
    if (index >= 0 && index < std::min(header.cachedParameterCount.load(), kCachedParameters))
        return header.cachedParameters[index];
    // The audio thread gets 0 here rather than a wait for the server.
    if (index < 0 || index >= m_effect.numParams || isAudioThread() || m_bFailed.load())
        return 0.0f;
    Call call = {};
    call.opcode = kGetParameter;
    call.index = index;
    EnterCriticalSection(&m_controlLock);
    // The value comes back in opt, the same field setParameter sends it in.
    float value = controlCall(call, nullptr, 0, kControlStallMs) ? call.opt : 0.0f;
    LeaveCriticalSection(&m_controlLock);
    return value;
}

void CBridgePlugin::cacheParameter(VstInt32 index, float value)
{
    // Parameters past the array are not cached; getParameter asks the server for those.
    if (index >= 0 && index < kCachedParameters)
        m_shared.area()->header.cachedParameters[index] = value;
}

bool CBridgePlugin::isAudioThread() const
{
    // The stored id starts at 0, which no Windows thread has, so until it is set no caller counts
    // as the audio thread.
    return currentThreadId() == m_nAudioThread.load(std::memory_order_relaxed);
}
