// The identity of the deliverable being built, chosen by the build switch.
#pragma once

#include "FourCharCode.h"
#include "ProductNames.h"

#include <cstdint>

#if defined(QUARNEL_INSTRUMENT) == defined(QUARNEL_EFFECT)
#error "build with exactly one of QUARNEL_INSTRUMENT and QUARNEL_EFFECT"
#endif

namespace deliverable
{
#if defined(QUARNEL_INSTRUMENT)
// Both branches define the same five names, so code that uses them compiles unchanged in either
// build. A name added to one branch is needed in the other too.
constexpr bool kIsInstrument = true;
constexpr int32_t kUniqueId = fourCharCode('Q', 'r', 'n', 'I');
constexpr const char *kProductString = kInstrumentProductName;
constexpr const char *kModuleName = "OrvaleVst";
constexpr const char *kGearFolder = "\\Gear\\Generators\\";
#else
constexpr bool kIsInstrument = false;
// Packs to 0x51726E45. The instrument's id is 0x51726E49, so only the lowest byte tells the two
// apart.
constexpr int32_t kUniqueId = fourCharCode('Q', 'r', 'n', 'E');
constexpr const char *kProductString = kEffectProductName;
constexpr const char *kModuleName = "MorvaneVst";
// Separators at both ends: a root folder goes in front without one, a file name follows directly.
constexpr const char *kGearFolder = "\\Gear\\Effects\\";
#endif
constexpr const char *kVendorString = "Vantrel Sofware";
constexpr int32_t kPluginVersion = 1;
} // namespace deliverable
