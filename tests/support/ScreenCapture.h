// Pictures of what the X display really shows. Under Wine a window's device context reads
// back blank for text and control faces, and a plain read of the screen leaves windows of
// another depth undefined; the display's own import tool puts the picture together instead.
#pragma once

#include <windows.h>

#include <string>

// Writes the screen rectangle as a 24-bit bitmap file. Keeps the calling thread's windows
// painted while it waits.
bool captureScreenRect(const RECT &screenRect, const std::string &bitmapPath);
