// What quarnel-host renders, read and checked before the plug-in loads, and the render itself
// with its progress said as it goes.
#pragma once

#include "HostCommand.h"

#include <memory>
#include <vector>

struct RenderPlan
{
    std::vector<HostEvent> events;
    std::unique_ptr<CInputSignal> input;
    int64_t inputFrames = 0;  // of an input file
    int64_t frames = 0;
    std::vector<uint8_t> chunk;  // the state for --load-chunk
};

// Reads the events, the MIDI file, the input file and the state file, and chooses the length.
// Problems that do not stop the render are said as warnings.
bool planRender(const HostCommand &command, RenderPlan &plan, CHostReport &report, std::string &error);

bool renderPlan(CVstHost &host, const HostCommand &command, const RenderPlan &plan, CHostReport &report,
                std::string &error);

// Renders longer than this say how far they are, every tenth of the way.
constexpr double kProgressAfterSeconds = 5.0;
