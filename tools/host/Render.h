// Renders a plug-in block by block: the events due in a block go out through effProcessEvents
// with their offset in it, then the block's process call runs on buffers the host owns.
// Everything here runs on the caller's thread, which acts as the host's audio thread.
#pragma once

#include "AudioSink.h"
#include "InputSignal.h"
#include "VstHost.h"

#include <string>
#include <vector>

enum class ProcessCall
{
    Auto,          // processReplacing if the plug-in declares it, else process
    Replacing,
    Accumulating,  // process, adding onto outputs the host cleared
};

// A host's automation: the parameter set to the value before the block holding the frame.
struct HostAutomation
{
    int64_t frame;
    VstInt32 index;
    float value;
};

struct RenderRequest
{
    int64_t frames = 0;
    ProcessCall call = ProcessCall::Auto;
    // In frame order; may be null.
    const std::vector<HostAutomation> *automation = nullptr;
    // Called after each block with the frames rendered so far; may be null.
    void (*progress)(void *context, int64_t framesDone) = nullptr;
    void *progressContext = nullptr;
};

struct RenderReport
{
    bool ok = false;
    std::string error;
    bool replacing = false;
    int64_t frames = 0;
    size_t blocks = 0;
    size_t eventsSent = 0;
    size_t eventsAfterEnd = 0;  // due after the last frame, so never sent
};

constexpr int kMaxBlockFrames = 1 << 16;

// Past the last of events[first..] due before endFrame; the events are in frame order.
size_t eventsDueBefore(const std::vector<HostEvent> &events, size_t first, int64_t endFrame);

bool usesReplacing(ProcessCall call, const AEffect &effect);

// The events must be in frame order (sortByFrame). Sends effMainsChanged around the render.
RenderReport render(CVstHost &host, const std::vector<HostEvent> &events, const RenderRequest &request,
                    const CInputSignal &input, CAudioSink &sink);
