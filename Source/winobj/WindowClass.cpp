/*
 * Registers and unregisters a window class, reducing the system's results to true or false; fields
 * left unset stay zero.
 */
#include "WindowClass.h"

bool RegisterWindowClass(const WindowClassSpec &spec)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = spec.pfnProc;
    windowClass.hInstance = spec.hInstance;
    windowClass.hbrBackground = spec.hBackground;
    windowClass.lpszClassName = spec.pszName;
    return RegisterClassA(&windowClass) != 0;
}

bool UnregisterWindowClass(const char *pszName, HINSTANCE hInstance)
{
    return UnregisterClassA(pszName, hInstance) != 0;
}
