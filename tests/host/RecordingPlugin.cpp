/*
 * Acts as a VST 2 plug-in that records each dispatcher and processing call the host makes, so
 * tests can check what was sent and in what order. setRecordingPluginShape() must come before
 * recordingPluginEntry(), which copies the shape into the effect and clears the log. Shape, log,
 * host callback and effect are globals, so one instance exists at a time. The log is read back
 * with recordedCalls() or recordedCallsOf().
 */
#include "RecordingPlugin.h"

#include <cstring>
#include <set>

namespace
{
// Offsets from the host's side of the record, not from our declaration of it. Pointer-sized
// fields sit on 8-byte boundaries in a 64-bit process.
constexpr bool kPointers64 = sizeof(void *) == 8;
// A 4-byte count and a pointer-sized field come before the pointers: 4 + 4 padding + 8 = 16 in
// 64-bit, 4 + 4 = 8 in 32-bit.
constexpr size_t kEventPointersOffset = kPointers64 ? 16 : 8;
// Four 4-byte fields precede the size. A pointer-sized field lies between it and the dump pointer,
// which puts that at 32 or 24.
constexpr size_t kSysexDumpBytesOffset = 16;
constexpr size_t kSysexDumpOffset = kPointers64 ? 32 : 24;

RecordingPluginShape g_shape;
std::vector<RecordedCall> g_calls;
audioMasterCallback g_master = nullptr;
AEffect g_effect;

// Copying the bytes avoids reading through a misaligned or wrongly typed pointer.
template <typename T> T fieldAt(const void *record, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char *>(record) + offset, sizeof(T));
    return value;
}

RecordedEvent readEvent(const VstEvent *event)
{
    RecordedEvent recorded = {event->type, event->byteSize, event->deltaFrames, event->flags, {}, 0};
    if (event->type == kVstMidiType)
    {
        const VstMidiEvent *midi = reinterpret_cast<const VstMidiEvent *>(event);
        recorded.bytes.assign(midi->midiData, midi->midiData + 4);
        recorded.noteOffVelocity = (uint8_t)midi->noteOffVelocity;
    }
    else if (event->type == kVstSysExType)
    {
        VstInt32 dumpBytes = fieldAt<VstInt32>(event, kSysexDumpBytesOffset);
        const char *dump = fieldAt<const char *>(event, kSysexDumpOffset);
        // A null dump or a size of 0 or less leaves the bytes empty, but the event is still
        // recorded.
        if (dump && dumpBytes > 0)
            recorded.bytes.assign(dump, dump + dumpBytes);
    }
    return recorded;
}

RecordedCall newCall(CallKind kind)
{
    RecordedCall call = {kind, 0, 0, 0.0f, 0, {}, 0.0, false, 0};
    return call;
}

VstIntPtr VSTCALLBACK dispatcher(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                 float opt)
{
    RecordedCall call = newCall(opcode == effProcessEvents ? CallKind::Events : CallKind::Dispatch);
    call.opcode = opcode;
    call.value = value;
    call.opt = opt;
    if (opcode == effProcessEvents && ptr)
    {
        VstInt32 count = fieldAt<VstInt32>(ptr, 0);
        const VstEvent *const *slots =
            reinterpret_cast<const VstEvent *const *>(static_cast<const char *>(ptr) + kEventPointersOffset);
        for (VstInt32 i = 0; i < count; ++i)
            call.events.push_back(readEvent(slots[i]));
    }
    g_calls.push_back(call);
    return opcode == effProcessEvents ? 1 : 0;
}

void recordProcess(CallKind kind, float **outputs, VstInt32 frames)
{
    RecordedCall call = newCall(kind);
    call.frames = frames;
    const VstTimeInfo *time =
        reinterpret_cast<const VstTimeInfo *>(g_master(&g_effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
    // -1 marks a host that gave no time, which position 0 could not.
    call.samplePos = time ? time->samplePos : -1.0;
    call.playing = time && (time->flags & kVstTransportPlaying);
    // Counts separate buffers: two outputs sharing one pointer give 1, and null entries are left
    // out.
    std::set<float *> distinct(outputs, outputs + g_effect.numOutputs);
    distinct.erase(nullptr);
    call.distinctOutputs = (int)distinct.size();
    g_calls.push_back(call);
}

// The two processing functions compute different results, which shows which one ran: an input of
// 0.5 becomes 1.0 here, while process() adds 1.5 to what the buffer holds.
void VSTCALLBACK processReplacing(AEffect *, float **inputs, float **outputs, VstInt32 frames)
{
    recordProcess(CallKind::Replacing, outputs, frames);
    for (int channel = 0; channel < 2; ++channel)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[channel][i] = 2.0f * inputs[channel][i];
}

void VSTCALLBACK process(AEffect *, float **inputs, float **outputs, VstInt32 frames)
{
    recordProcess(CallKind::Accumulating, outputs, frames);
    for (int channel = 0; channel < 2; ++channel)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[channel][i] += inputs[channel][i] + 1.0f;
}
} // namespace

void setRecordingPluginShape(const RecordingPluginShape &shape)
{
    g_shape = shape;
}

AEffect *VSTCALLBACK recordingPluginEntry(audioMasterCallback master)
{
    g_calls.clear();
    g_master = master;
    std::memset(&g_effect, 0, sizeof(g_effect));
    g_effect.magic = kEffectMagic;
    g_effect.dispatcher = dispatcher;
    g_effect.process = process;
    g_effect.processReplacing = processReplacing;
    g_effect.numInputs = g_shape.numInputs;
    g_effect.numOutputs = g_shape.numOutputs;
    g_effect.flags = g_shape.flags;
    g_effect.uniqueID = fourCharCode('R', 'e', 'c', 'P');
    return &g_effect;
}

// Refers to the live log, which the next recorded call extends and the next entry clears;
// recordedCallsOf() returns a copy.
const std::vector<RecordedCall> &recordedCalls()
{
    return g_calls;
}

std::vector<RecordedCall> recordedCallsOf(CallKind kind)
{
    std::vector<RecordedCall> calls;
    for (const RecordedCall &call : g_calls)
        if (call.kind == kind)
            calls.push_back(call);
    return calls;
}
