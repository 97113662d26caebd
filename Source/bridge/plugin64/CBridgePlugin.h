// The 64-bit plug-in: the host's AEffect record on this side, the 32-bit plug-in of the same
// kind in a server process of its own on the other. Every host call crosses to the server
// through shared memory; every callback of the 32-bit plug-in comes back and goes to the host.
#pragma once

#include "CBridgeChannel.h"
#include "CServerLauncher.h"
#include "CSharedArea.h"

#include <windows.h>

#include <atomic>
#include <vector>

class CBridgePlugin
{
public:
    // The host's entry: starts the server, makes the 32-bit plug-in there; null when it cannot,
    // after telling the user why.
    static AEffect *create(audioMasterCallback master);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);
    // Audio thread: nothing here allocates; the wake-up and the wait are the only system calls.
    void processReplacing(float **inputs, float **outputs, VstInt32 frames);
    void process(float **inputs, float **outputs, VstInt32 frames);
    // Any thread; from the audio thread the value goes with the next block.
    void setParameter(VstInt32 index, float value);
    // Any thread; answered from the values the server keeps current.
    float getParameter(VstInt32 index);

private:
    explicit CBridgePlugin(audioMasterCallback master);
    ~CBridgePlugin();
    CBridgePlugin(const CBridgePlugin &) = delete;
    CBridgePlugin &operator=(const CBridgePlugin &) = delete;

    // Creation (CBridgePlugin.cpp).
    bool start(char *error, size_t errorSize);
    bool startServer(char *error, size_t errorSize);
    bool waitForServer(char *error, size_t errorSize);
    void fillEffect();
    void applyEffectFields();
    void closeAndDelete();

    // Dispatcher calls (BridgeDispatch.cpp); any thread but the audio one, one at a time.
    bool exchangeControl(DWORD stallMs);
    // Where the last control call's answer lies: the nested slot's data inside a callback.
    const uint8_t *answerData() const;
    bool nestedControlCall(bridge::Call &call, const void *data, uint32_t bytes, DWORD stallMs);
    bool serverShowsLife(uint32_t &beat, ULONGLONG &lastSignOfLife, DWORD stallMs);
    bool controlCall(bridge::Call &call, const void *data, uint32_t bytes, DWORD stallMs);
    VstIntPtr dispatchToServer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);
    VstIntPtr answerOf(const struct OpcodeRule &rule, const bridge::Call &call, void *ptr);
    VstIntPtr setChunk(void *data, VstIntPtr bytes, VstInt32 isPreset);
    VstIntPtr getChunk(void **data, VstInt32 isPreset);
    VstIntPtr editorIdle();
    bool isAudioThread() const;

    // Blocks (BridgeAudio.cpp); audio thread.
    void runBlock(float **inputs, float **outputs, VstInt32 frames, bool accumulating);
    bool exchangeAudio();
    void fillBlockAudio(float **inputs, float **outputs, int start, int frames, bool accumulating);
    void fillBlockEvents(int piece, int lastPiece);
    void fillBlockParameters();
    void fillBlockTime(const VstTimeInfo *hostTime, int pieceStart);
    void writeNeutralAudio(float **inputs, float **outputs, int start, int frames, bool accumulating) const;
    VstIntPtr queueEvents(const VstEvents *events);
    void queueEvent(const VstEvent &event);

    // The 32-bit plug-in's callbacks (BridgeCallbacks.cpp).
    void serveCallback(bridge::ChannelHeader &channel);
    static void shiftTimeToPiece(VstTimeInfo &time, int pieceStart);
    void deliverQueuedCallbacks();
    VstIntPtr callHostPlain(const bridge::Call &call);
    void refreshHostFacts(bool force);
    void cacheParameter(VstInt32 index, float value);

    // A server that stopped answering (BridgeFailure.cpp).
    void fail(const char *reason);

    AEffect m_effect;
    audioMasterCallback m_master;
    CSharedArea m_shared;
    CServerLauncher m_server;
    CBridgeChannel m_control;
    CBridgeChannel m_audio;
    CRITICAL_SECTION m_controlLock;
    std::atomic<bool> m_bFailed{false};
    char m_szFailure[512] = {};
    // What getChunk handed the host last, or what the host restored: the project keeps it
    // even when the server is gone.
    std::vector<uint8_t> m_chunk;
    ERect m_rect = {};
    HWND m_hEditorParent = nullptr;
    std::atomic<DWORD> m_nAudioThread{0};
    ULONGLONG m_nFactsRefreshed = 0;
    // Callbacks of the control channel being answered now; only the lock's owner counts them.
    int m_nControlCallbacks = 0;

    // The channels the host's arrays of the block in progress hold.
    int m_nHostInputs = 0;
    int m_nHostOutputs = 0;
    // Kept on the audio thread until the next block.
    bridge::BridgeEvent m_pendingEvents[bridge::kMaxEvents];
    int m_nPendingEvents = 0;
    uint8_t m_pendingSysex[bridge::kSysexBytes];
    uint32_t m_nPendingSysex = 0;
    bridge::ParameterChange m_pendingParameters[bridge::kMaxBlockParameters];
    int m_nPendingParameters = 0;
};
