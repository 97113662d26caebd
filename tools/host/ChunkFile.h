// A plug-in's saved state kept in a file of its own, so that a set-up survives the host.
#pragma once

#include "VstHost.h"

#include <cstdint>
#include <string>
#include <vector>

// The bank chunk the plug-in hands out, written to path; false (with a reason) when the
// plug-in has no state to give or the file cannot be written.
bool saveChunkFile(CVstHost &host, const std::string &path, std::string &error);

// A state file's bytes, refused when it cannot be read, is empty or names no machine.
bool readChunkFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &error);

// The bytes handed to the plug-in as its bank chunk; true only when the plug-in then runs the
// machine they name. A plug-in that cannot reload it answers the call all the same.
bool restoreChunk(CVstHost &host, const std::vector<uint8_t> &bytes, std::string &error);

bool restoreChunkFile(CVstHost &host, const std::string &path, std::string &error);
