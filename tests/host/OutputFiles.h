// What a run of quarnel-host left behind, read back by the tests.
#pragma once

#include <string>

std::string fileText(const std::string &path);
// The left channel's RMS level of a WAV file; -1 when it cannot be read or is empty.
double rmsOf(const std::string &wavPath);
