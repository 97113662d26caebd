// Keys as a keyboard plays them, through the plug-in's processEvents: a release ends its own
// key's note only, and where the voices are fewer than the keys held, the last key still held
// comes back when the one sounding is released. The probe logs each track's note at each Tick.
#include "ProbeMachines.h"
#include "TimedEvents.h"

#include <array>

namespace
{
using namespace probe;

// The probe: Volume and Cutoff globals, then Note and Trigger on each of its two tracks.
constexpr int kVolume = 0, kNote = 2;
constexpr int kMappedKey = 36;
constexpr int kC = 60, kD = 62, kE = 64;

// One Tick as the machine saw it: the note slot of track 0 and of track 1.
using Tick = std::array<int, 2>;

struct Step
{
    uint8_t status, key, velocity;
    std::vector<Tick> ticks;
};

Step on(int key, Tick tick)
{
    return {0x90, (uint8_t)key, 100, {tick}};
}

Step off(int key, std::vector<Tick> ticks)
{
    return {0x80, (uint8_t)key, 0, std::move(ticks)};
}

int n(int key)
{
    return noteByte(key);
}

constexpr int kNo = NOTE_NO, kOff = NOTE_OFF;

struct KeysCase
{
    const char *title;
    int voices;
    std::vector<Step> steps;
};

const KeysCase kCases[] = {
    {"one voice: C, D, C released: D still sounds", 1,
     {on(kC, {n(kC), kNo}), on(kD, {n(kD), kNo}), off(kC, {}), off(kD, {{kOff, kNo}})}},
    {"one voice: the sounding key released, the last one held plays again", 1,
     {on(kC, {n(kC), kNo}), on(kD, {n(kD), kNo}), on(kE, {n(kE), kNo}), off(kE, {{n(kD), kNo}}),
      off(kD, {{n(kC), kNo}}), off(kC, {{kOff, kNo}})}},
    {"one voice: a key released while it waits does not come back", 1,
     {on(kC, {n(kC), kNo}), on(kD, {n(kD), kNo}), on(kE, {n(kE), kNo}), off(kD, {}), off(kE, {{n(kC), kNo}}),
      off(kC, {{kOff, kNo}})}},
    {"a note-on of velocity 0 is a release", 1,
     {on(kC, {n(kC), kNo}), on(kD, {n(kD), kNo}), {0x90, kC, 0, {}}, {0x90, kD, 0, {{kOff, kNo}}}}},
    {"a key never pressed changes nothing", 1, {off(kC, {}), {0x90, kD, 0, {}}}},
    {"a release on another channel is another key", 1, {on(kC, {n(kC), kNo}), {0x81, kC, 0, {}}}},
    {"two voices: each key on a track of its own", 2,
     {on(kC, {n(kC), kNo}), on(kD, {kNo, n(kD)}), off(kC, {{kOff, kNo}}), off(kD, {{kNo, kOff}})}},
    {"two voices: a note taken over comes back when the key that took it is released", 2,
     {on(kC, {n(kC), kNo}), on(kD, {kNo, n(kD)}), on(kE, {n(kE), kNo}), off(kE, {{n(kC), kNo}}),
      off(kD, {{kNo, kOff}}), off(kC, {{kOff, kNo}})}},
    {"two voices: a key taken over and released meanwhile stays away", 2,
     {on(kC, {n(kC), kNo}), on(kD, {kNo, n(kD)}), on(kE, {n(kE), kNo}), off(kC, {}), off(kE, {{kOff, kNo}}),
      off(kD, {{kNo, kOff}})}},
};

class HeldKeys : public ProbeFixture
{
protected:
    void SetUp() override { start(1); }

    // The probe loaded anew with this many voices, and the first block, with its regular tick,
    // played. The effect has no default binding: its user maps the Note.
    void start(int voices)
    {
        ASSERT_TRUE(load(Shape::Mono));
        instance.plugin->getInputMap()[kNote].nChannel = 0;
        ASSERT_TRUE(instance.plugin->setVoices(voices));
        StereoBuffers first(64);
        processReplacing(first, 64);
    }

    // One block of one event; the Ticks it gave the machine.
    std::vector<Tick> play(uint8_t status, uint8_t key, uint8_t velocity)
    {
        log.clear();
        sendEvents(instance.host, {{0, status, key, velocity}});
        StereoBuffers buffers(16);
        processReplacing(buffers, 16);
        std::vector<Tick> ticks;
        for (const Event &event : log.events())
            if (event.machine == probeId(Shape::Mono) && event.method == EvTick)
                ticks.push_back({event.tracks[0], event.tracks[kTrackBytes]});
        return ticks;
    }
};

TEST_F(HeldKeys, EachReleaseEndsItsOwnKeysNote)
{
    for (const KeysCase &test : kCases)
    {
        if (test.voices > instance.plugin->getMaxVoices())
            continue;
        SCOPED_TRACE(test.title);
        start(test.voices);
        for (size_t i = 0; i < test.steps.size(); ++i)
        {
            const Step &step = test.steps[i];
            EXPECT_EQ(play(step.status, step.key, step.velocity), step.ticks) << "step " << i;
        }
    }
}

// A mapped key's note-on sets its value and plays no note: its release ends no note, and a
// note-on of velocity 0 sets nothing.
TEST_F(HeldKeys, AMappedKeysReleaseEndsNoNote)
{
    InputMapEntry &volume = instance.plugin->getInputMap()[kVolume];
    volume = {0, kMappedKey, 0, {}};
    // The effect ticks for a mapped value; the instrument's machine sees it at its next tick.
    const std::vector<Tick> valueTicks = kInstrument ? std::vector<Tick>{} : std::vector<Tick>{{kNo, kNo}};
    EXPECT_EQ(play(0x90, kC, 100), (std::vector<Tick>{{n(kC), kNo}}));
    EXPECT_EQ(play(0x90, kMappedKey, 90), valueTicks);
    EXPECT_EQ(instance.plugin->readParameterValue(kVolume), 90);
    EXPECT_EQ(play(0x80, kMappedKey, 0), std::vector<Tick>{}) << "C still sounds";
    EXPECT_EQ(play(0x90, kMappedKey, 0), std::vector<Tick>{});
    EXPECT_EQ(instance.plugin->readParameterValue(kVolume), 90) << "a release sets no value";
    EXPECT_EQ(play(0x80, kC, 0), (std::vector<Tick>{{kOff, kNo}}));
}
} // namespace
