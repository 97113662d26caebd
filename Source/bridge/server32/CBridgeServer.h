// The 32-bit server: runs the 32-bit plug-in for one 64-bit plug-in instance. Its main thread
// is the plug-in's window thread and serves the dispatcher calls; a thread of its own serves
// the blocks. One per process.
#pragma once

#include "CBridgeChannel.h"
#include "CServerEditor.h"
#include "CSharedArea.h"

#include <windows.h>

#include <atomic>

class CBridgeServer
{
public:
    CBridgeServer();
    ~CBridgeServer();

    // Opens what the plug-in made and says it is ready; false when anything is not as it must be.
    bool attach(const wchar_t *baseName, const wchar_t *pluginPath);
    // Serves until the plug-in is closed; the exit code.
    int run();

    // The 32-bit plug-in's host callback.
    static VstIntPtr VSTCALLBACK hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void *ptr, float opt);

private:
    // Dispatcher calls (ServerControl.cpp); main thread.
    void serveControlIfAsked();
    void serveControl();
    void serveNested();
    // data holds bytes of the call and has room for capacity bytes of the answer.
    int64_t dispatchControl(bridge::Call &call, uint8_t *data, uint32_t bytes, uint32_t capacity);
    int64_t dispatchToPlugin(bridge::Call &call, uint8_t *data, uint32_t bytes, uint32_t capacity);
    bool createPlugin();
    void tellLoadFailure(DWORD code, char *error);
    void closePlugin();
    void pumpMessages();
    bool makeTimerWindow();
    static LRESULT CALLBACK timerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Blocks (ServerAudio.cpp); the audio thread.
    static DWORD WINAPI audioThreadEntry(void *server);
    void serveAudio();
    void serveBlock();
    void deliverBlockEvents(const bridge::BlockArea &block);

    // Callbacks (ServerCallbacks.cpp); whichever thread the plug-in calls from.
    VstIntPtr callback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);
    VstIntPtr nestedCallback(CBridgeChannel &channel, bool windowThread, VstInt32 opcode, VstInt32 index,
                             VstIntPtr value, void *ptr, float opt);
    VstIntPtr ownCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);
    void queueCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);
    bool readHostFacts(bridge::HostFacts &facts) const;
    void publishEffect();
    void refreshParameterCache();
    void waitForCallbackAnswer(CBridgeChannel &channel, bool windowThread);
    VstIntPtr timeOfBlock();

    static CBridgeServer *s_pServer;

    CSharedArea m_shared;
    CServerEditor m_editor;
    CBridgeChannel m_control;
    CBridgeChannel m_audio;
    HANDLE m_hClientProcess = nullptr;
    HANDLE m_hAudioThread = nullptr;
    HWND m_hTimerWindow = nullptr;
    HMODULE m_hPlugin = nullptr;
    AEffect *m_pEffect = nullptr;
    wchar_t m_szPluginPath[1024] = {};
    DWORD m_nMainThread = 0;
    DWORD m_nAudioThread = 0;
    std::atomic<bool> m_bServingControl{false};
    std::atomic<bool> m_bServingAudio{false};
    bool m_bServingNested = false;
    std::atomic<bool> m_bQuit{false};
    CRITICAL_SECTION m_queueLock;

    // What the plug-in's pointers point to after a callback: ours, not the host's.
    VstTimeInfo m_time[3] = {};
    char m_szDirectory[bridge::kTextBytes] = {};
    // The block's events as 32-bit records.
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent *events[bridge::kMaxEvents];
    } m_events = {};
    VstEvent m_eventRecords[bridge::kMaxEvents] = {};
};
