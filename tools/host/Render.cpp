/*
 * Drives a plug-in through a render in fixed-size blocks, the last one shorter if need be. For
 * each block the automation is applied, the due events are sent, the input is prepared, the
 * transport is set and the plug-in processes; the output then goes to the sink. Two cursors move
 * forward through the sorted automation and events, which is why both lists must be in frame
 * order. The renderer fills in the caller's report as it goes.
 */
#include "Render.h"

#include "BlockBuffers.h"

#include <algorithm>

namespace
{
class CRenderer
{
public:
    CRenderer(CVstHost &host, const std::vector<HostEvent> &events, const RenderRequest &request,
              const CInputSignal &input, CAudioSink &sink, RenderReport &report)
        : m_host(host), m_events(events), m_automation(request.automation), m_input(input), m_sink(sink),
          m_report(report), m_buffers(*host.effect(), host.settings().blockSize)
    {
    }

    // On the audio thread before the block, as hosts play their automation.
    void automateBlock(int64_t end)
    {
        AEffect *effect = m_host.effect();
        // Takes changes up to the block's end, so with blocks of 512 a change at frame 700 is set
        // before frame 512 is rendered. If one parameter changes twice in a block, the later value
        // holds for all of it.
        while (m_automation && m_nextAutomation < m_automation->size() &&
               (*m_automation)[m_nextAutomation].frame < end)
        {
            const HostAutomation &change = (*m_automation)[m_nextAutomation++];
            effect->setParameter(effect, change.index, change.value);
        }
    }

    bool renderBlock(int64_t start, int frames)
    {
        automateBlock(start + frames);
        size_t end = eventsDueBefore(m_events, m_next, start + frames);
        // With nothing due there may be no element at m_next to take the address of.
        if (end > m_next)
            m_host.sendEvents(&m_events[m_next], end - m_next, start);
        m_report.eventsSent += end - m_next;
        m_next = end;
        m_buffers.prepare(m_input, start, frames);
        m_host.setTransport((double)start, true);
        if (m_report.replacing)
            m_host.processReplacing(m_buffers.inputs(), m_buffers.outputs(), frames);
        else
            m_host.process(m_buffers.inputs(), m_buffers.outputs(), frames);
        ++m_report.blocks;
        m_report.frames += frames;
        return m_sink.write(m_buffers.outputs()[0], m_buffers.outputs()[1], frames);
    }

    size_t eventsLeft() const { return m_events.size() - m_next; }

private:
    CVstHost &m_host;
    const std::vector<HostEvent> &m_events;
    const std::vector<HostAutomation> *m_automation;
    size_t m_nextAutomation = 0;
    const CInputSignal &m_input;
    CAudioSink &m_sink;
    RenderReport &m_report;
    CBlockBuffers m_buffers;
    size_t m_next = 0;
};

bool checkRequest(CVstHost &host, const RenderRequest &request, RenderReport &report)
{
    int blockSize = host.settings().blockSize;
    // CRenderer dereferences the effect in its constructor and sizes its buffers by the block
    // size, so both are checked before one is made.
    if (!host.effect())
        report.error = "no plug-in is loaded";
    else if (blockSize < 1 || blockSize > kMaxBlockFrames)
        report.error = "block size " + std::to_string(blockSize) + " is not in 1.." +
                       std::to_string(kMaxBlockFrames);
    else if (request.frames < 0)
        report.error = "negative length";
    return report.error.empty();
}
} // namespace

size_t eventsDueBefore(const std::vector<HostEvent> &events, size_t first, int64_t endFrame)
{
    size_t end = first;
    // The end is exclusive: with events at 0, 511 and 512, a block ending at 512 takes the first
    // two, and the third opens the next block.
    while (end < events.size() && events[end].frame < endFrame)
        ++end;
    return end;
}

bool usesReplacing(ProcessCall call, const AEffect &effect)
{
    // Only Auto looks at the plug-in's flag; an explicit choice is followed whatever the plug-in
    // declares.
    if (call == ProcessCall::Auto)
        return (effect.flags & effFlagsCanReplacing) != 0;
    return call == ProcessCall::Replacing;
}

RenderReport render(CVstHost &host, const std::vector<HostEvent> &events, const RenderRequest &request,
                    const CInputSignal &input, CAudioSink &sink)
{
    RenderReport report;
    if (!checkRequest(host, request, report))
        return report;
    report.replacing = usesReplacing(request.call, *host.effect());
    CRenderer renderer(host, events, request, input, sink, report);
    const int blockSize = host.settings().blockSize;
    host.resume();
    bool written = true;
    // 1000 frames in blocks of 512 render as 512 and 488. A failed write ends the loop after its
    // block, and with 0 frames no block runs, though resume and suspend still do.
    for (int64_t start = 0; written && start < request.frames; start += blockSize)
    {
        written = renderer.renderBlock(start, (int)std::min<int64_t>(blockSize, request.frames - start));
        if (request.progress)
            request.progress(request.progressContext, report.frames);
    }
    // The transport is stopped at the frame really reached, which is short of the request if a
    // write failed.
    host.setTransport((double)report.frames, false);
    host.suspend();
    report.eventsAfterEnd = renderer.eventsLeft();
    report.ok = written;
    if (!written)
        report.error = "the audio could not be written";
    return report;
}
