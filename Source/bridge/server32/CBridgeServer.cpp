// Attaching to the plug-in's shared objects, and the main thread's loop.
#include "CBridgeServer.h"

#include <cwchar>

using namespace bridge;

namespace
{
constexpr wchar_t kTimerWindowClass[] = L"QuarnelBridgeTimer";
constexpr UINT_PTR kTimerId = 1;
// Turns the heartbeat and serves calls while a modal loop of the plug-in's holds the thread.
constexpr UINT kTimerMs = 10;
constexpr DWORD kLoopWaitMs = 50;
}  // namespace

CBridgeServer *CBridgeServer::s_pServer = nullptr;

CBridgeServer::CBridgeServer()
{
    InitializeCriticalSection(&m_queueLock);
    s_pServer = this;
}

CBridgeServer::~CBridgeServer()
{
    DeleteCriticalSection(&m_queueLock);
}

bool CBridgeServer::attach(const wchar_t *baseName, const wchar_t *pluginPath)
{
    if (std::wcslen(pluginPath) >= sizeof(m_szPluginPath) / sizeof(wchar_t) || !m_shared.open(baseName))
        return false;
    std::wcscpy(m_szPluginPath, pluginPath);
    SharedArea &area = *m_shared.area();
    m_hClientProcess = OpenProcess(SYNCHRONIZE, FALSE, area.header.clientProcessId);
    if (!m_hClientProcess)
        return false;
    m_control.attach(&area.control.header, m_shared.controlToServer(), m_shared.controlToClient(), true,
                     kControlSpinUs);
    m_audio.attach(&area.audio.header, m_shared.audioToServer(), m_shared.audioToClient(), true, kAudioSpinUs);
    m_nMainThread = GetCurrentThreadId();
    if (!makeTimerWindow())
        return false;
    m_hAudioThread = CreateThread(nullptr, 0, audioThreadEntry, this, 0, &m_nAudioThread);
    if (!m_hAudioThread)
        return false;
    area.header.serverState.store(kServerReady);
    SetEvent(m_shared.controlToClient());
    return true;
}

int CBridgeServer::run()
{
    SharedHeader &header = m_shared.area()->header;
    HANDLE handles[2] = {m_shared.controlToServer(), m_hClientProcess};
    while (!m_bQuit.load())
    {
        ChannelHeader &channel = m_control.header();
        channel.serverSleeping.store(1);
        DWORD result = WAIT_OBJECT_0;
        if (m_control.state() != kRequest)
            result = MsgWaitForMultipleObjects(2, handles, FALSE, kLoopWaitMs, QS_ALLINPUT);
        channel.serverSleeping.store(0);
        header.heartbeat.fetch_add(1);
        // Nothing of this process is any use once the host's is gone: no cleanup, no dialogs.
        if (result == WAIT_OBJECT_0 + 1)
            TerminateProcess(GetCurrentProcess(), 3);
        serveControlIfAsked();
        pumpMessages();
    }
    SetEvent(m_shared.audioToServer());
    WaitForSingleObject(m_hAudioThread, 2000);
    return 0;
}

void CBridgeServer::pumpMessages()
{
    MSG message;
    while (!m_bQuit.load() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        serveControlIfAsked();
    }
}

bool CBridgeServer::makeTimerWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = timerWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTimerWindowClass;
    RegisterClassW(&windowClass);
    m_hTimerWindow = CreateWindowW(kTimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    return m_hTimerWindow && SetTimer(m_hTimerWindow, kTimerId, kTimerMs, nullptr) != 0;
}

LRESULT CALLBACK CBridgeServer::timerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && s_pServer)
    {
        // Also inside a modal loop of the plug-in's, which keeps the main loop from watching.
        if (WaitForSingleObject(s_pServer->m_hClientProcess, 0) == WAIT_OBJECT_0)
            TerminateProcess(GetCurrentProcess(), 3);
        s_pServer->m_shared.area()->header.heartbeat.fetch_add(1);
        s_pServer->serveControlIfAsked();
        s_pServer->m_editor.follow(s_pServer->m_pEffect);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
