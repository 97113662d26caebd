// The 32-bit plug-in's editor as the server shows it in the host's editor window. On Windows
// the editor is made a child of the host's window. Wine does not draw a child window of one
// process inside a window of another (the area stays black), so there the editor lives in a
// borderless window of ours, owned by the host's top window and kept over the host's editor
// window as it moves, shows and hides. Main thread.
#pragma once

#include "AEffect.h"

#include <windows.h>

class CServerEditor
{
public:
    CServerEditor() = default;
    ~CServerEditor();

    VstIntPtr open(AEffect *effect, HWND hostWindow);
    void close(AEffect *effect);
    // Called from the server's timer: follows the host's window.
    void follow(AEffect *effect);
    bool isOpen() const { return m_hHostWindow != nullptr; }

private:
    static bool runsUnderWine();
    bool makeOverlay(AEffect *effect);

    HWND m_hHostWindow = nullptr;
    HWND m_hOverlay = nullptr;
    RECT m_placed = {};
    bool m_bShown = false;
};
