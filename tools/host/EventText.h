// Events written on the command line: "FRAME:STATUS DATA1 DATA2,..." with frames in decimal and
// bytes in hex, such as "0:90 3C 64,22050:80 3C 00". One to three bytes make a short message;
// bytes that start with F0 make a system exclusive message of any length up to a limit.
#pragma once

#include "HostEvent.h"

#include <string>
#include <vector>

constexpr int64_t kMaxEventTextFrame = 1ll << 40;
constexpr size_t kMaxEventTextSysexBytes = 4096;

// Appends the events in the order written; the error names the item that is wrong.
bool parseEventText(const std::string &text, std::vector<HostEvent> &events, std::string &error);
