// Our callbacks table as an MSVC-built machine calls it. Each command makes the machine call
// one host service kRepeats times from one call site; a position we declared wrongly shows as
// a stray call, a wrong argument list as drift of the machine's stack pointer, or a crash
// inside the test named after the service.
#include "AbiMachineFixture.h"
#include "RawCall.h"

#include <ostream>
#include <string>

using namespace abimachine;

namespace
{

// hostCalls picks the counter that belongs to the service, and check compares what our table
// received with what the machine noted about the same calls.
struct ServiceCase
{
    const char *name;
    int command;
    int (*hostCalls)(const RecordingCallbacks &);
    void (*check)(const RecordingCallbacks &, const CallbackLoop &);
};

// GoogleTest uses this to print the parameter of a failing test; otherwise it would dump the bytes
// of the struct.
std::ostream &operator<<(std::ostream &out, const ServiceCase &c)
{
    return out << c.name;
}

// Here cb is the host's side and loop the machine's. The machine reads Flags and Volume through
// the pointer it got back, so this covers the layout of the wave record as well as the call.
void checkGetWave(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    EXPECT_EQ(cb.waveIndex, kWaveIndex);
    EXPECT_EQ(loop.returned, &cb.wave);
    EXPECT_EQ(loop.values[0], cb.wave.Flags);
    EXPECT_EQ(loop.number, cb.wave.Volume);
}

void checkGetOscillatorTable(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    EXPECT_EQ(cb.oscillatorWaveform, kOscillatorWaveform);
    EXPECT_EQ(loop.returned, cb.oscillator);
    EXPECT_EQ(loop.values[0], cb.oscillator[0]);
    EXPECT_EQ(loop.values[1], cb.oscillator[1]);
}

void checkSetMachineInterfaceEx(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    // The null check comes first, as two null pointers would also compare equal.
    EXPECT_NE(loop.passed[0], nullptr);
    EXPECT_EQ(cb.interfaceEx, loop.passed[0]);
}

// The host fills sample k with index * 1000 + k and answers `stereo`.
void checkInput(const RecordingCallbacks::InputCall &call, const CallbackLoop &loop, int index,
                int numsamples, bool stereo)
{
    // The machine recorded the pointers it passed, so comparing them with those received catches a
    // shifted or swapped argument.
    EXPECT_EQ(call.index, index);
    EXPECT_EQ(call.samples, loop.passed[0]);
    EXPECT_EQ(call.numsamples, numsamples);
    EXPECT_EQ(call.stereo, stereo);
    EXPECT_EQ(call.extra, loop.passed[1]);
    EXPECT_EQ(loop.result, stereo ? 1 : 0);
    EXPECT_EQ(loop.values[0], index * 1000);
    // The machine reports the last sample it got, and a stereo buffer holds two values per sample.
    // With index 2 and 10 samples, stereo ends at 2000 + 20 - 1 = 2019 and mono at 2009.
    EXPECT_EQ(loop.values[1], index * 1000 + (stereo ? 2 * numsamples : numsamples) - 1);
}

void checkGetStereoInput(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    // The stereo call passes a real pointer as its last argument and the mono call null, so both
    // kinds are seen to arrive.
    EXPECT_NE(cb.stereoInput.extra, nullptr);
    checkInput(cb.stereoInput, loop, kStereoInputIndex, kStereoInputSamples, true);
}

void checkGetMonoInput(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    EXPECT_EQ(cb.monoInput.extra, nullptr);
    checkInput(cb.monoInput, loop, kMonoInputIndex, kMonoInputSamples, false);
}

void checkGetEnvPoint(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    EXPECT_EQ(cb.envArgs[0], kEnvWave);
    EXPECT_EQ(cb.envArgs[1], kEnvIndex);
    EXPECT_EQ(cb.envArgs[2], kEnvPoint);
    EXPECT_EQ(loop.result, 1);
    // These three values travel back through pointers the machine passed, so they show that our
    // side wrote to the right addresses.
    EXPECT_EQ(loop.values[0], RecordingCallbacks::kEnvX);
    EXPECT_EQ(loop.values[1], RecordingCallbacks::kEnvY);
    EXPECT_EQ(loop.values[2], RecordingCallbacks::kEnvFlags);
}

void checkSetEventHandler(const RecordingCallbacks &cb, const CallbackLoop &loop)
{
    // The machine passes null for the machine argument. The handler arrives by value as two words,
    // so the parameter after it is found only if both sides agree on that size.
    EXPECT_EQ(cb.eventMachine, nullptr);
    EXPECT_EQ(cb.eventType, kEventType);
    EXPECT_NE(cb.eventHandler.words[0], 0u);
    EXPECT_EQ(cb.eventParam, loop.passed[0]);
}

const ServiceCase kServices[] = {
    {"GetWave", CommandGetWave, [](const RecordingCallbacks &cb) { return cb.waveCalls; },
     checkGetWave},
    {"GetOscillatorTable", CommandGetOscillatorTable,
     [](const RecordingCallbacks &cb) { return cb.oscillatorCalls; }, checkGetOscillatorTable},
    {"SetMachineInterfaceEx", CommandSetMachineInterfaceEx,
     [](const RecordingCallbacks &cb) { return cb.interfaceExCalls; }, checkSetMachineInterfaceEx},
    {"GetInputStereo", CommandGetStereoInput,
     [](const RecordingCallbacks &cb) { return cb.stereoInput.calls; }, checkGetStereoInput},
    {"GetInputMono", CommandGetMonoInput,
     [](const RecordingCallbacks &cb) { return cb.monoInput.calls; }, checkGetMonoInput},
    {"GetEnvPoint", CommandGetEnvPoint,
     [](const RecordingCallbacks &cb) { return cb.envPointCalls; }, checkGetEnvPoint},
    {"SetEventHandler", CommandSetEventHandler,
     [](const RecordingCallbacks &cb) { return cb.eventHandlerCalls; }, checkSetEventHandler},
};
// Only the number of rows is compared, so each row must name a different command.
static_assert(sizeof kServices / sizeof kServices[0] == CommandCount, "one case per command");
} // namespace

class HostServicesAbiTest : public AbiMachineFixture,
                            public ::testing::WithParamInterface<ServiceCase>
{
};

TEST_P(HostServicesAbiTest, ArgumentsArriveAndAnswersReachTheMachine)
{
    const ServiceCase &c = GetParam();
    // This one call makes the machine call the host kRepeats times. Both sides count: a call that
    // went to another position leaves the host's count short even if the machine's is right.
    machine->Command(c.command);
    const CallbackLoop &loop = seen().loops[c.command];
    EXPECT_EQ(c.hostCalls(callbacks), kRepeats);
    EXPECT_EQ(loop.calls, kRepeats);
    // The answer must be the same on each repeat, and the stack pointer must not move between
    // them.
    EXPECT_EQ(loop.changed, 0);
    EXPECT_EQ(loop.stackDrift, 0);
    EXPECT_EQ(callbacks.strays, 0) << "last stray call at position " << callbacks.lastStraySlot;
    // The detailed check comes last and reads what the repeated calls left behind on both sides.
    c.check(callbacks, loop);
}

// GoogleTest builds the test names from these strings, so they have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Services, HostServicesAbiTest, ::testing::ValuesIn(kServices),
                         [](const ::testing::TestParamInfo<ServiceCase> &info) {
                             return std::string(info.param.name);
                         });

// What the host does with a gDeleteMachine handler: call the code in word 0 on the machine,
// adjusted by word 1, with the registered parameter.
using EventHandlerAbiTest = AbiMachineFixture;

TEST_F(EventHandlerAbiTest, HandlerRunsOnTheMachine)
{
    machine->Command(CommandSetEventHandler);
    // This has to be fatal, because the handler registered here is called as code further down.
    ASSERT_EQ(callbacks.eventHandlerCalls, kRepeats);
    const EventHandlerPtr &handler = callbacks.eventHandler;
    EXPECT_EQ(handler.words[1], 0u) << "single inheritance: no this-adjustment";
    const void *code = reinterpret_cast<const void *>(static_cast<uintptr_t>(handler.words[0]));
    uint32_t self = rawBits(machine) + handler.words[1];
    // The call follows MSVC's convention for methods: the object in ECX, the parameter on the
    // stack. EDX carries nothing, so it gets 0.
    RawResult result = callRaw(code, self, 0, {rawBits(callbacks.eventParam)});
    // A bool comes back in the low byte of EAX and the upper bytes may hold anything, hence the
    // mask.
    EXPECT_EQ(result.eax & 0xFF, 1u);
    EXPECT_EQ(result.popped, 4);
    // Exactly one call shows that registering the handler did not already run it.
    EXPECT_EQ(seen().eventHandlerCalls, 1);
    EXPECT_EQ(seen().eventHandlerThis, machine);
    EXPECT_EQ(seen().eventHandlerParam, callbacks.eventParam);
}
