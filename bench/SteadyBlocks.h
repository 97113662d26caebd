// The blocks of a steady-state count, made on the calling thread as a host's audio thread makes
// them: a note-on that sets a mapped parameter (where there are mappings), a note-on and a
// note-off that play a note parameter (where one is mapped), an automated parameter, then
// processReplacing and process. Through the AEffect record only, so both benchmarks share it.
// With a pause, the thread sleeps that long before each block, as a host's audio thread waits
// for its device.
#pragma once

#include "AEffect.h"
#include "HostBuffers.h"

void runSteadyBlocks(AEffect *effect, CHostBuffers &buffers, int blockSize, int blocks, unsigned pauseMs = 0);
