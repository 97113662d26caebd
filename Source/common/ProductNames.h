// The two plug-ins, as users know them.
#pragma once

constexpr const char *kInstrumentProductName = "Orvale VST";
constexpr const char *kEffectProductName = "Morvane VST";
