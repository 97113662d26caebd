// The host of the 64-bit plug-ins under test: its callback answers as a plain host would and
// records what it was asked; a watcher closes the plug-in's message boxes and counts them.
#pragma once

#include "AEffect.h"

#include <cstddef>
#include <cstdint>

VstIntPtr VSTCALLBACK recordingHost(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                    float opt);

namespace host_record
{
void clear();
int callsOf(VstInt32 opcode);
// The longest text the plug-in handed with audioMasterCanDo.
size_t longestCanDo();

// Watches this process's windows for the plug-in's message boxes until the program ends.
void startBoxWatcher();
int boxesShown();
size_t lastBoxTextLength();
// Waits until at least count boxes were shown, at most ms.
bool waitForBoxes(int count, unsigned ms);
}  // namespace host_record
