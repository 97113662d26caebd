// Buzz's main directory, decided once per process by the editor's settings step and read by
// the catalogue and by state restoring. At most 255 characters and a terminator.
#pragma once

constexpr int kBuzzPathSize = 256;
extern char g_szBuzzPath[kBuzzPathSize];
