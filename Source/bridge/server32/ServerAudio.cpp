// The server's audio thread: one block per exchange, made on the 32-bit plug-in as a host's
// audio thread would make it. Nothing here allocates.
#include "BlockCopy.h"
#include "CBlockPace.h"
#include "CBridgeServer.h"

#include <algorithm>
#include <cstring>

using namespace bridge;

static_assert(sizeof(VstMidiSysexEvent) == sizeof(VstEvent), "one record size for every event type");

namespace
{
constexpr DWORD kIdleWaitMs = 200;
}

DWORD WINAPI CBridgeServer::audioThreadEntry(void *server)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    static_cast<CBridgeServer *>(server)->serveAudio();
    return 0;
}

void CBridgeServer::serveAudio()
{
    CBlockPace pace;
    while (!m_bQuit.load(std::memory_order_relaxed))
    {
        pace.awaitNext(m_audio);
        if (m_audio.waitFor(kRequest, kRequest, kIdleWaitMs, nullptr, false) != WaitResult::kArrived)
            continue;
        if (m_bQuit.load())
            break;
        pace.arrived();
        serveBlock();
    }
}

void CBridgeServer::serveBlock()
{
    AudioChannel &channel = m_shared.area()->audio;
    channel.header.state.store(kServing, std::memory_order_relaxed);
    m_bServingAudio.store(true, std::memory_order_relaxed);
    BlockArea &block = channel.block;
    const int frames = std::clamp(block.frames, 0, kMaxFrames);
    // The outputs the plug-in's side reads back: what the plug-in does not write stays silent.
    const int outputCount = std::clamp(block.numOutputs, 0, kMaxChannels);
    if (!block.accumulating)
        for (int c = 0; c < outputCount; ++c)
            clearItems(block.outputs[c], frames);
    AEffect *effect = m_pEffect;
    if (effect)
    {
        const int parameters = std::clamp(block.numParameters, 0, kMaxBlockParameters);
        for (int i = 0; i < parameters; ++i)
            effect->setParameter(effect, block.parameters[i].index, block.parameters[i].value);
        deliverBlockEvents(block);
        float *inputs[kMaxChannels];
        float *outputs[kMaxChannels];
        for (int c = 0; c < kMaxChannels; ++c)
        {
            inputs[c] = block.inputs[c];
            outputs[c] = block.outputs[c];
        }
        if (block.accumulating)
            effect->process(effect, inputs, outputs, frames);
        else
            effect->processReplacing(effect, inputs, outputs, frames);
        // Only the host's values and mapped notes change parameters in a block; the plug-in's
        // own changes come with their callbacks.
        if (parameters > 0 || block.numEvents > 0)
            refreshParameterCache();
    }
    m_bServingAudio.store(false, std::memory_order_relaxed);
    m_audio.post(kAnswer);
}

void CBridgeServer::deliverBlockEvents(const BlockArea &block)
{
    const int count = std::clamp(block.numEvents, 0, kMaxEvents);
    const uint32_t sysexUsed = std::min(block.sysexUsed, (uint32_t)kSysexBytes);
    int delivered = 0;
    for (int i = 0; i < count; ++i)
    {
        // A copy: the dump's place is checked and used as one reading, whatever the plug-in's
        // side writes in the meantime.
        const BridgeEvent event = block.events[i];
        VstEvent &record = m_eventRecords[delivered];
        record.type = event.type;
        record.byteSize = event.byteSize;
        record.deltaFrames = event.deltaFrames;
        record.flags = event.flags;
        std::memcpy(record.data, event.data, sizeof(record.data));
        if (event.type == kVstSysExType)
        {
            // The dump must lie inside what the plug-in wrote of the sysex area.
            if (event.sysexOffset > sysexUsed || event.sysexSize > sysexUsed - event.sysexOffset)
                continue;
            VstMidiSysexEvent &sysex = reinterpret_cast<VstMidiSysexEvent &>(record);
            sysex.dumpBytes = (VstInt32)event.sysexSize;
            sysex.resvd1 = 0;
            sysex.sysexDump = reinterpret_cast<char *>(const_cast<uint8_t *>(block.sysex + event.sysexOffset));
            sysex.resvd2 = 0;
        }
        m_events.events[delivered++] = &record;
    }
    if (delivered == 0)
        return;
    m_events.numEvents = delivered;
    m_pEffect->dispatcher(m_pEffect, effProcessEvents, 0, 0, &m_events, 0.0f);
}
