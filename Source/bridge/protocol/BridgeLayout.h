// The memory a 64-bit plug-in shares with the 32-bit server that runs its twin: one named
// mapping per instance. Both compilers must lay it out alike, so it holds fixed-width fields
// only, every size is asserted, and nothing in it is a pointer.
#pragma once

#include "AEffect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bridge
{
constexpr uint32_t kMagic = 0x51425247;  // "GRBQ" in memory
constexpr uint32_t kLayoutVersion = 1;

constexpr int kMaxChannels = 8;
// Frames per exchange; a host's longer block goes over in pieces.
constexpr int kMaxFrames = 8192;
constexpr int kMaxEvents = 1024;
constexpr int kSysexBytes = 65536;
constexpr int kMaxBlockParameters = 512;
// getParameter answers from a copy the server keeps current; parameters past it ask.
constexpr int kCachedParameters = 1024;
// A chunk of the 32-bit plug-in: its machine's data (at most 16 MiB) and its own areas.
constexpr uint32_t kControlDataBytes = 24u << 20;
constexpr int kCallbackDataBytes = 4096;
constexpr uint32_t kNestedDataBytes = 4096;
constexpr int kQueuedCallbacks = 256;
constexpr int kTextBytes = 256;

static_assert(std::atomic<int32_t>::is_always_lock_free, "atomics in shared memory need no lock");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "atomics in shared memory need no lock");

// The steps of one exchange on a channel; only the side whose turn it is writes the call.
enum ExchangeState : int32_t
{
    kIdle = 0,
    kRequest,       // the plug-in asked; the server's turn
    kServing,       // the server took it
    kCallback,      // the server asks the host something in the middle of it; the plug-in's turn
    kCallbackDone,  // answered; the server's turn again
    kAnswer,        // the server answered; the plug-in's turn
    // A host that calls the plug-in again while it answers a callback (hosts read the plug-in's
    // names inside ioChanged): that call goes in the nested slot, the outer one stays intact.
    kNestedRequest,
    kNestedAnswer,
};

// A dispatcher call, a process call or a host callback, and its answer.
struct Call
{
    int64_t value;
    int64_t result;
    int32_t opcode;
    int32_t index;
    float opt;
    uint32_t dataSize;  // bytes of the call's data area in use, checked by the reader
};
static_assert(sizeof(Call) == 32, "call record");

// The state word and the wake-ups of one channel. A side that goes to sleep says so first, so
// the other signals only a sleeper: most exchanges of a busy audio thread need no system call.
struct ChannelHeader
{
    std::atomic<int32_t> state;
    std::atomic<int32_t> clientSleeping;
    std::atomic<int32_t> serverSleeping;
    int32_t reserved;
    Call request;
    Call callback;
    uint8_t callbackData[kCallbackDataBytes];
};
static_assert(sizeof(ChannelHeader) == 16 + 2 * 32 + kCallbackDataBytes, "channel header");

// What the host sees of the plug-in in its AEffect record, as the server's twin has it now.
struct EffectFields
{
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    int32_t initialDelay;
    int32_t uniqueID;
    int32_t version;
};
static_assert(sizeof(EffectFields) == 32, "effect fields");

// A host event as it crosses: a MIDI event's bytes as they are, a system exclusive dump's bytes
// in the block's sysex area.
struct BridgeEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    uint8_t data[16];
    uint32_t sysexOffset;
    uint32_t sysexSize;
};
static_assert(sizeof(BridgeEvent) == 40, "event record");

struct ParameterChange
{
    int32_t index;
    float value;
};

// One process call: the host's events and the parameters it set from its audio thread since
// the last block, then the audio both ways.
struct BlockArea
{
    int32_t frames;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t accumulating;  // process, not processReplacing: the outputs come with their content
    int32_t numEvents;
    uint32_t sysexUsed;
    int32_t numParameters;
    int32_t hasTime;
    // The host's time for this piece, asked once before the block: the plug-in's question for
    // it is answered from here, without a crossing.
    VstTimeInfo time;
    int32_t timeFilter;
    int32_t reserved;
    ParameterChange parameters[kMaxBlockParameters];
    BridgeEvent events[kMaxEvents];
    uint8_t sysex[kSysexBytes];
    float inputs[kMaxChannels][kMaxFrames];
    float outputs[kMaxChannels][kMaxFrames];
};

// Callbacks the server's plug-in made outside any call of ours (the user in its editor): the
// host gets them from its own user-interface thread, at the editor's next idle call.
struct QueuedCallback
{
    int64_t value;
    int32_t opcode;
    int32_t index;
    float opt;
    int32_t reserved;
};
static_assert(sizeof(QueuedCallback) == 24, "queued callback");

// What the host answered last to the questions a plug-in asks outside any call of ours, written
// by the plug-in under a sequence count (odd while writing).
struct HostFacts
{
    VstTimeInfo time;
    int64_t version;
    int64_t ticksPerBeat;
    int64_t sampleRate;
    int64_t blockSize;
    int64_t vendorVersion;
    int32_t hasTime;
    int32_t reserved;
    char vendor[64];
    char product[64];
};

enum ServerState : int32_t
{
    kServerStarting = 0,
    kServerReady = 1,
    kServerFailed = -1,
};

struct SharedHeader
{
    uint32_t magic;
    uint32_t layoutVersion;
    uint32_t totalBytes;
    uint32_t clientProcessId;
    std::atomic<int32_t> serverState;
    std::atomic<uint32_t> heartbeat;  // counts while the server's window thread turns
    std::atomic<int32_t> quit;
    std::atomic<uint32_t> factsSequence;
    EffectFields effect;
    HostFacts facts;
    std::atomic<uint32_t> queueWritten;
    std::atomic<uint32_t> queueRead;
    QueuedCallback queue[kQueuedCallbacks];
    std::atomic<int32_t> cachedParameterCount;
    float cachedParameters[kCachedParameters];
    char serverError[kTextBytes];
};

struct NestedSlot
{
    Call call;
    uint8_t data[kNestedDataBytes];
};

struct ControlChannel
{
    ChannelHeader header;
    NestedSlot nested;
    uint8_t data[kControlDataBytes];
};

struct AudioChannel
{
    ChannelHeader header;
    BlockArea block;
};

struct SharedArea
{
    alignas(64) SharedHeader header;
    alignas(64) AudioChannel audio;
    alignas(64) ControlChannel control;
};

// The two compilers must agree on every offset the other side reads.
static_assert(sizeof(HostFacts) == 264, "host facts");
static_assert(sizeof(BlockArea) == 634912 + 96, "block area");
static_assert(offsetof(SharedArea, audio) == 10880, "shared header");
static_assert(offsetof(SharedArea, control) == 649984 + 128, "audio channel");
static_assert(sizeof(SharedArea) == 25824128 + 128, "whole mapping");
// Extra dispatcher opcodes of ours, far from the VST ones.
enum BridgeOpcode : int32_t
{
    kCreatePlugin = 0x51420001,  // load the 32-bit plug-in and call its entry
    kSetParameter,               // index, opt: the value
    kGetParameter,               // index; the answer's opt is the value
};

// Every field the host may fill in its time information: asked for once per block.
constexpr VstIntPtr kAllTimeFields = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                                     kVstCyclePosValid | kVstTimeSigValid | kVstSmpteValid | kVstClockValid;

// How long a side spins for the other's next step before it sleeps: blocks longer than the
// wake-up they save, dispatcher calls briefly.
constexpr unsigned kAudioSpinUs = 150;
constexpr unsigned kControlSpinUs = 20;

// Control calls that may load a machine or ask the user wait longer for the server.
constexpr uint32_t kAudioTimeoutMs = 1000;
constexpr uint32_t kControlStallMs = 5000;
constexpr uint32_t kLoadStallMs = 30000;
}  // namespace bridge
