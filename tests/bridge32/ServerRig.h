// The 64-bit plug-in's part, played by a test: the shared objects, a server process started on
// them, and the exchanges a plug-in makes, each with a time limit.
#pragma once

#include "CBridgeChannel.h"
#include "CSharedArea.h"

#include <windows.h>

#include <string>

class CServerRig
{
public:
    static constexpr DWORD kAnswerMs = 10000;

    CServerRig();
    ~CServerRig();
    CServerRig(const CServerRig &) = delete;
    CServerRig &operator=(const CServerRig &) = delete;

    bool made() const { return m_shared.area() != nullptr; }
    bridge::SharedArea &area() const { return *m_shared.area(); }
    const wchar_t *name() const { return m_shared.baseName(); }

    // Starts the built server with the given arguments after the program's name; by default
    // this rig's name and the plug-in beside the test program.
    bool start(const std::wstring &arguments);
    bool startWith(const char *pluginFile);
    bool waitReady(DWORD ms) const;
    // The server's exit code once it ended within ms, STILL_ACTIVE otherwise.
    DWORD waitExit(DWORD ms) const;
    bool running() const { return waitExit(0) == STILL_ACTIVE; }

    // A dispatcher call with bytes of data already in the control area; callbacks are answered
    // as a plain host would. False when no answer came in time; the answer is in call.
    bool control(bridge::Call &call, DWORD ms = kAnswerMs);
    // The block as it stands in the audio area; false when no answer came in time.
    bool block(DWORD ms = kAnswerMs);

    // What every working server must still do: name its plug-in, and answer a plain block
    // with finite audio.
    std::string effectName();
    bool saneBlockIsFinite();

private:
    bool exchange(CBridgeChannel &channel, DWORD ms);

    CSharedArea m_shared;
    CBridgeChannel m_control;
    CBridgeChannel m_audio;
    PROCESS_INFORMATION m_process = {};
};

// The plain block the cases spoil: a stereo replacing block of 256 frames, nothing else.
void fillSaneBlock(bridge::BlockArea &block);
std::wstring widen(const std::string &text);
