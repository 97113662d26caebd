// What the benchmark's counting build of the 32-bit server shares with the 64-bit benchmark: a
// named mapping and two auto-reset events, named after the value of an environment variable
// that the benchmark sets before it loads a plug-in (the plug-in's server inherits it). Fixed-
// width fields only: one side is a 32-bit process, the other a 64-bit one.
#pragma once

#include "CountedCalls.h"

#include <cstdint>
#include <cwchar>

namespace servercounts
{
constexpr wchar_t kEnvironmentName[] = L"QUARNEL_BENCH_COUNTS";
constexpr wchar_t kAreaSuffix[] = L"-area";
constexpr wchar_t kToServerSuffix[] = L"-to-server";  // the benchmark: start, then stop
constexpr wchar_t kToBenchSuffix[] = L"-to-bench";    // the server: counting, then counted
constexpr int kNameChars = 128;
constexpr int kBaseChars = kNameChars - 16;  // the environment's value: room for each suffix
constexpr int kMaxCalls = 1024;

enum Phase : int32_t
{
    kWaiting = 0,
    kCounting,  // hooked and reset: the blocks may start
    kCounted,   // the calls below are those made between start and stop
    kFailed,    // no module could be hooked
};

struct Area
{
    int32_t phase;
    int32_t hookedModules;
    int32_t callCount;      // records in use below: the functions called at least once
    uint32_t windowThread;  // its calls count apart (nApartCalls): a timer's, not the blocks'
    // Calls into Buzz's DSP library between start and stop, on every thread, as the stand-in
    // dsplib.dll counts them; -1 when the server holds no dsplib.dll that counts.
    int32_t dsplibCalls;
    CountedCall calls[kMaxCalls];
};
static_assert(sizeof(Area) == 20 + kMaxCalls * sizeof(CountedCall), "the same area in both processes");

inline void objectName(wchar_t (&name)[kNameChars], const wchar_t *base, const wchar_t *suffix)
{
    std::swprintf(name, kNameChars, L"%ls%ls", base, suffix);
}
}  // namespace servercounts
