// A plug-in's saved state kept in a file of its own, so that a set-up survives the host.
#pragma once

#include "VstHost.h"

#include <string>

// The bank chunk the plug-in hands out, written to path; false (with a reason) when the
// plug-in has no state to give or the file cannot be written.
bool saveChunkFile(CVstHost &host, const std::string &path, std::string &error);

// The file's bytes handed to the plug-in as its bank chunk.
bool restoreChunkFile(CVstHost &host, const std::string &path, std::string &error);
