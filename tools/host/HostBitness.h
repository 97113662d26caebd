// The host is built twice from these sources: quarnel-host, a 32-bit program for the 32-bit
// plug-ins, and quarnel-host64, a 64-bit one for the 64-bit plug-ins that run them. What the
// program calls itself and which plug-ins it can load follow from the pointer size alone.
#pragma once

#include "PeFile.h"

constexpr bool kHostIs64Bit = sizeof(void *) == 8;

constexpr const char *kHostName = kHostIs64Bit ? "quarnel-host64" : "quarnel-host";
constexpr const char *kHostFileName = kHostIs64Bit ? "quarnel-host64.exe" : "quarnel-host.exe";
// "32-bit" or "64-bit", as the load errors say it.
constexpr const char *kHostBits = kHostIs64Bit ? "64-bit" : "32-bit";
// The processor a plug-in's PE header must name for this host to load it.
constexpr uint16_t kHostPeMachine = kHostIs64Bit ? kPeMachineAmd64 : kPeMachineI386;

// The plug-ins a sweep takes from beside the program unless told otherwise.
constexpr const char *kDefaultInstrument = kHostIs64Bit ? "OrvaleVst64.dll" : "OrvaleVst.dll";
constexpr const char *kDefaultEffect = kHostIs64Bit ? "MorvaneVst64.dll" : "MorvaneVst.dll";
