// Registration of a window class of our own for one module.
#pragma once

#include <windows.h>

struct WindowClassSpec
{
    const char *pszName;
    WNDPROC pfnProc;
    HINSTANCE hInstance;
    HBRUSH hBackground;
};

// Class style 0, no extra bytes, no icon, cursor or menu.
bool RegisterWindowClass(const WindowClassSpec &spec);
bool UnregisterWindowClass(const char *pszName, HINSTANCE hInstance);
