// Whether a plug-in took a saved state: after effSetChunk the host asks whether a machine runs,
// and reads the machine the state names. A plug-in that could not reload the machine runs none
// and keeps a message for its editor, which the host reads by opening the editor and answering
// its box.
#pragma once

#include "VstHost.h"

#include <cstdint>
#include <string>
#include <vector>

// The machine's file name in a chunk, read through the chunk's header; false for bytes that
// hold no usable name.
bool chunkMachineName(const uint8_t *chunk, size_t size, std::string &name);

// Whether the plug-in runs a machine now; it keeps a project also when it runs none (the
// machine disabled, or missing from this system).
bool runsMachine(CVstHost &host);
// The machine the plug-in runs now, by the state it gives; false when it runs none.
bool runningMachine(CVstHost &host, std::string &name);

// The texts of the boxes the plug-in's editor shows as it opens and idles, each answered as a
// user would; nothing when the editor cannot open (no display).
std::vector<std::string> readEditorMessages(CVstHost &host);
