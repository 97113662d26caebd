// What the 64-bit plug-in tells its user, and the checks behind it.
#pragma once

#include <windows.h>

#include <cstddef>

// A message box owned by the top window of owner (or none); the host's user-interface thread.
void tellUser(HWND owner, const char *text);
// The same from a thread of its own, so that no thread of the host's waits for the user; the
// library stays loaded until the box is closed. Any thread.
void tellUserAside(const char *text);
// False, with the reason in error, when the file is not there.
bool findBesideUs(const wchar_t *path, char *error, size_t errorSize);
// The server's own words from shared memory, cut at their buffer's end.
void boundedServerText(char *to, size_t toSize, const char *from);
