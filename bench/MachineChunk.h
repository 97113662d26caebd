// The saved state the benchmarks hand a plug-in to load a machine: a chunk naming the machine's
// DLL. Plain bytes, so the 32-bit and the 64-bit benchmark build it alike.
#pragma once

#include <vector>

// A saved state naming the DLL, with no values and `mapped` mapping entries of 128; with more
// than one voice, the trailing area that says how many.
std::vector<unsigned char> machineChunk(const char *machineDll, int mapped, int voices = 1);
