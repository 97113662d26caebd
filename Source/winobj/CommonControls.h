// The common controls' window classes, registered from comctl32.dll on first use.
#pragma once

#include <windows.h>

// `classes`: the ICC_... flags of InitCommonControlsEx. True once they are registered.
bool RegisterCommonControls(DWORD classes);
