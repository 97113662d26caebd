// Where Buzz is installed: decided once per process by the first editor object, from our
// settings file, from Buzz's own registry record confirmed by the user, or by the user's pick.
#pragma once

// User-interface thread, from the first editor's constructor. Fills g_szBuzzPath; may show
// ownerless modal message boxes and the folder browser, and writes the settings file unless
// it already held a value.
void ResolveBuzzPath();

// Shows the shell's folder browser without an owner. On a pick with a file-system path, copies
// that path into output (256 bytes, always terminated) and returns true; otherwise leaves
// output alone and returns false. A null title shows "Select Directory".
bool BrowseForFolder(char *output, const char *title);
