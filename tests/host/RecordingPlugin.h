// A plug-in linked into the test program that records what the host does to it: every
// dispatcher call, the events of each effProcessEvents call as read from the raw block, and each
// process call with the position the time information gave.
//
// Replacing writes twice its input; accumulating adds its input plus one, so a test can tell
// which call ran and whether the host cleared the outputs.
#pragma once

#include "AEffect.h"

#include <vector>

struct RecordedEvent
{
    VstInt32 type, byteSize, deltaFrames, flags;
    std::vector<uint8_t> bytes;  // midiData[0..3] or the sysex dump
    int noteOffVelocity;
};

enum class CallKind
{
    Dispatch,
    Events,
    Replacing,
    Accumulating,
};

struct RecordedCall
{
    CallKind kind;
    VstInt32 opcode;
    VstIntPtr value;
    float opt;
    int frames;
    std::vector<RecordedEvent> events;
    double samplePos;
    bool playing;
    int distinctOutputs;  // of the plug-in's declared outputs, how many pointers differ
};

struct RecordingPluginShape
{
    VstInt32 flags = effFlagsCanReplacing | effFlagsIsSynth;
    VstInt32 numInputs = 2;
    VstInt32 numOutputs = 2;
};

// One instance at a time: the shape applies to the next entry call, and the log is cleared by it.
void setRecordingPluginShape(const RecordingPluginShape &shape);
AEffect *VSTCALLBACK recordingPluginEntry(audioMasterCallback master);
const std::vector<RecordedCall> &recordedCalls();
std::vector<RecordedCall> recordedCallsOf(CallKind kind);
