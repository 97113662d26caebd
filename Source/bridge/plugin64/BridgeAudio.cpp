// Blocks: the host's audio, events and audio-thread parameters go to the server together, in
// pieces of at most kMaxFrames frames. Audio thread only; nothing here allocates.
#include "CBridgePlugin.h"

#include "BlockCopy.h"
#include "Deliverable.h"
#include "ThreadId.h"

#include <algorithm>
#include <cstring>

using namespace bridge;

namespace
{
// Far more than a plug-in asks its host within one block (its time, its automation): a server
// that goes on asking is not going to answer.
constexpr int kCallbacksPerBlock = 4096;
}  // namespace

void CBridgePlugin::processReplacing(float **inputs, float **outputs, VstInt32 frames)
{
    runBlock(inputs, outputs, frames, false);
}

void CBridgePlugin::process(float **inputs, float **outputs, VstInt32 frames)
{
    runBlock(inputs, outputs, frames, true);
}

void CBridgePlugin::runBlock(float **inputs, float **outputs, VstInt32 frames, bool accumulating)
{
    m_nAudioThread.store(currentThreadId(), std::memory_order_relaxed);
    const int lastPiece = frames > 0 ? (frames - 1) / kMaxFrames : 0;
    // Our own counts, never the server's word, as they were when the host called: its arrays
    // hold this many, even when the server says in the middle of the block that it has more.
    m_nHostInputs = m_effect.numInputs;
    m_nHostOutputs = m_effect.numOutputs;
    // The host's position at the block's start; each piece gets its own from it.
    const VstTimeInfo *hostTime = reinterpret_cast<const VstTimeInfo *>(
        m_master(&m_effect, audioMasterGetTime, 0, kAllTimeFields, nullptr, 0.0f));
    for (int piece = 0; piece <= lastPiece; ++piece)
    {
        const int start = piece * kMaxFrames;
        const int count = std::min(kMaxFrames, frames - start);
        if (m_bFailed.load(std::memory_order_relaxed))
        {
            writeNeutralAudio(inputs, outputs, start, frames - start, accumulating);
            break;
        }
        fillBlockAudio(inputs, outputs, start, count, accumulating);
        fillBlockTime(hostTime, start);
        fillBlockEvents(piece, lastPiece);
        if (piece == 0)
            fillBlockParameters();
        if (!exchangeAudio())
        {
            writeNeutralAudio(inputs, outputs, start, frames - start, accumulating);
            break;
        }
        const BlockArea &block = m_shared.area()->audio.block;
        for (int channel = 0; channel < m_nHostOutputs; ++channel)
            if (outputs && outputs[channel])
                copyItems(outputs[channel] + start, block.outputs[channel], count);
        m_audio.header().state.store(kIdle, std::memory_order_release);
    }
    m_nPendingEvents = 0;
    m_nPendingSysex = 0;
}

void CBridgePlugin::fillBlockTime(const VstTimeInfo *hostTime, int pieceStart)
{
    BlockArea &block = m_shared.area()->audio.block;
    block.hasTime = hostTime ? 1 : 0;
    if (!hostTime)
        return;
    block.time = *hostTime;
    shiftTimeToPiece(block.time, pieceStart);
}

void CBridgePlugin::fillBlockAudio(float **inputs, float **outputs, int start, int frames, bool accumulating)
{
    BlockArea &block = m_shared.area()->audio.block;
    block.frames = frames;
    block.numInputs = m_nHostInputs;
    block.numOutputs = m_nHostOutputs;
    block.accumulating = accumulating ? 1 : 0;
    for (int channel = 0; channel < m_nHostInputs; ++channel)
    {
        if (inputs && inputs[channel])
            copyItems(block.inputs[channel], inputs[channel] + start, frames);
        else
            clearItems(block.inputs[channel], frames);
    }
    if (!accumulating)
        return;
    for (int channel = 0; channel < m_nHostOutputs; ++channel)
    {
        if (outputs && outputs[channel])
            copyItems(block.outputs[channel], outputs[channel] + start, frames);
        else
            clearItems(block.outputs[channel], frames);
    }
}

// Each event goes with the piece its frame falls in, counted from that piece's start; events
// before the block go with the first, events past its end with the last, in the host's order.
void CBridgePlugin::fillBlockEvents(int piece, int lastPiece)
{
    BlockArea &block = m_shared.area()->audio.block;
    // Counted here, not in shared memory, where the server could change the count under us.
    int count = 0;
    block.sysexUsed = 0;
    for (int i = 0; i < m_nPendingEvents; ++i)
    {
        const BridgeEvent &event = m_pendingEvents[i];
        const int eventPiece = event.deltaFrames <= 0 ? 0 : std::min(event.deltaFrames / kMaxFrames, lastPiece);
        if (eventPiece != piece)
            continue;
        BridgeEvent &sent = block.events[count++];
        sent = event;
        if (piece > 0)
            sent.deltaFrames -= piece * kMaxFrames;
    }
    block.numEvents = count;
    if (count > 0 && m_nPendingSysex > 0)
    {
        copyItems(block.sysex, m_pendingSysex, m_nPendingSysex);
        block.sysexUsed = m_nPendingSysex;
    }
}

void CBridgePlugin::fillBlockParameters()
{
    BlockArea &block = m_shared.area()->audio.block;
    copyItems(block.parameters, m_pendingParameters, m_nPendingParameters);
    block.numParameters = m_nPendingParameters;
    m_nPendingParameters = 0;
}

bool CBridgePlugin::exchangeAudio()
{
    m_audio.post(kRequest);
    for (int callbacks = 0;; ++callbacks)
    {
        if (callbacks == kCallbacksPerBlock)
        {
            fail("asked without end in the middle of a block");
            return false;
        }
        // Each wait has the whole second: a block's callbacks are answered at once.
        WaitResult result = m_audio.waitFor(kCallback, kAnswer, kAudioTimeoutMs, m_server.handle(), false);
        if (result == WaitResult::kWatched)
        {
            fail("stopped");
            return false;
        }
        if (result == WaitResult::kTimedOut)
        {
            fail("did not answer a block within a second");
            return false;
        }
        if (m_audio.state() == kAnswer)
            return true;
        serveCallback(m_audio.header());
        m_audio.post(kCallbackDone);
    }
}

// Silence, or for the effect the input as it came, so a song goes on without the machine.
void CBridgePlugin::writeNeutralAudio(float **inputs, float **outputs, int start, int frames,
                                      bool accumulating) const
{
    if (!outputs || frames <= 0)
        return;
    for (int channel = 0; channel < m_nHostOutputs; ++channel)
    {
        float *out = outputs[channel];
        if (!out)
            continue;
        const bool passes = !deliverable::kIsInstrument && inputs && channel < m_nHostInputs && inputs[channel];
        const float *in = passes ? inputs[channel] : nullptr;
        for (int i = start; i < start + frames; ++i)
        {
            const float sample = in ? in[i] : 0.0f;
            out[i] = accumulating ? out[i] + sample : sample;
        }
    }
}

VstIntPtr CBridgePlugin::queueEvents(const VstEvents *events)
{
    if (!events)
        return 0;
    const int count = std::max(0, events->numEvents);
    for (int i = 0; i < count && m_nPendingEvents < kMaxEvents; ++i)
        if (events->events[i])
            queueEvent(*events->events[i]);
    return 1;
}

void CBridgePlugin::queueEvent(const VstEvent &event)
{
    BridgeEvent &kept = m_pendingEvents[m_nPendingEvents];
    kept.type = event.type;
    kept.byteSize = event.byteSize;
    kept.deltaFrames = event.deltaFrames;
    kept.flags = event.flags;
    kept.sysexOffset = 0;
    kept.sysexSize = 0;
    std::memcpy(kept.data, event.data, sizeof(kept.data));
    if (event.type == kVstSysExType)
    {
        const VstMidiSysexEvent &sysex = reinterpret_cast<const VstMidiSysexEvent &>(event);
        const uint32_t room = kSysexBytes - m_nPendingSysex;
        const uint32_t bytes = sysex.sysexDump && sysex.dumpBytes > 0 ? std::min((uint32_t)sysex.dumpBytes, room) : 0;
        copyItems(m_pendingSysex + m_nPendingSysex, reinterpret_cast<const uint8_t *>(sysex.sysexDump), bytes);
        kept.sysexOffset = m_nPendingSysex;
        kept.sysexSize = bytes;
        m_nPendingSysex += bytes;
        std::memset(kept.data, 0, sizeof(kept.data));
    }
    ++m_nPendingEvents;
}
