// The demo's machines sound as they should: the synth plays the pitch of its note, the delay
// repeats its input after the set time.
#include "InProcessPlugin.h"
#include "Deliverable.h"
#include "TestPaths.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kRate = 44100;

// Sends a single MIDI event. Its frame offset stays 0, so it belongs to the start of the next
// block. The event lives on the stack and is gone once this returns.
void sendNote(CVstHost &host, uint8_t status, uint8_t note, uint8_t velocity)
{
    VstMidiEvent event = {};
    event.type = kVstMidiType;
    event.byteSize = sizeof(event);
    event.midiData[0] = (char)status;
    event.midiData[1] = (char)note;
    event.midiData[2] = (char)velocity;
    VstEvents events = {};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent *>(&event);
    host.dispatch(effProcessEvents, 0, 0, &events);
}

// Renders `frames` of the left output in host blocks of 512 frames.
std::vector<float> render(InProcessPlugin &instance, int frames, const std::vector<float> &input = {})
{
    std::vector<float> left;
    StereoBuffers buffers(512);
    // Renders whole blocks only, so the result can be longer than asked: 22050 frames take 44
    // blocks and give 22528 samples. The next call continues from there.
    for (int done = 0; done < frames; done += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            // Frames past the end of the input are silent, so a short vector works as an impulse.
            float x = done + i < (int)input.size() ? input[done + i] : 0.0f;
            buffers.input[0][i] = buffers.input[1][i] = x;
        }
        instance.host.processReplacing(buffers.inputs, buffers.outputs, 512);
        left.insert(left.end(), buffers.output[0].begin(), buffers.output[0].end());
    }
    return left;
}

// Counts steps from below zero to zero or above, one per cycle for a simple wave, and scales them
// to a second. Over the 20002 samples used below, one crossing more or less moves the result by
// about 2.2 Hz, well inside the 2 percent allowed.
double risingCrossingsPerSecond(const std::vector<float> &samples, int from, int to)
{
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        crossings += (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ? 1 : 0;
    return crossings * (double)kRate / (to - from);
}

float peak(const std::vector<float> &samples, int from, int to)
{
    float level = 0.0f;
    for (int i = from; i < to; ++i)
        level = std::fabs(samples[i]) > level ? std::fabs(samples[i]) : level;
    return level;
}

TEST(DemoMachines, SynthPlaysThePitchOfItsNoteAndFallsSilentAfterNoteOff)
{
    if (!deliverable::kIsInstrument)
        GTEST_SKIP() << "the synth is the instrument's demo machine";
    InProcessPlugin instance;
    std::string path = binaryPath("DemoSynth.dll");
    ASSERT_TRUE(instance.plugin->loadMachine(path.c_str(), "DemoSynth.dll", true));
    render(instance, 512);
    // Gives 440, 220 and 880 Hz. No note is released before the next begins, so the pitch check
    // also shows that the new note takes over.
    for (int note : {69, 57, 81})
    {
        sendNote(instance.host, 0x90, (uint8_t)note, 100);
        std::vector<float> sound = render(instance, kRate / 2);
        double expected = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        EXPECT_NEAR(risingCrossingsPerSecond(sound, 2048, kRate / 2), expected, expected * 0.02) << note;
        float level = peak(sound, 0, kRate / 2);
        EXPECT_GT(level, 0.1f);
        EXPECT_LE(level, 1.0f);
    }
    // Releases the last note of the loop. Only the third second is checked, which leaves the sound
    // two seconds to die away to exact zero.
    sendNote(instance.host, 0x80, 81, 0);
    std::vector<float> tail = render(instance, 3 * kRate);
    EXPECT_EQ(peak(tail, 2 * kRate, 3 * kRate), 0.0f) << "silent once released";
}

TEST(DemoMachines, DelayRepeatsItsInputAfterTheSetTime)
{
    if (deliverable::kIsInstrument)
        GTEST_SKIP() << "the delay is the effect's demo machine";
    InProcessPlugin instance;
    std::string path = binaryPath("DemoDelay.dll");
    ASSERT_TRUE(instance.plugin->loadMachine(path.c_str(), "DemoDelay.dll", true));
    std::vector<float> impulse(1, 0.5f);  // left + right / 2 reaches the machine: 0.75
    std::vector<float> out = render(instance, kRate);
    EXPECT_EQ(peak(out, 0, kRate), 0.0f) << "silence in, silence out";
    out = render(instance, kRate, impulse);
    // The division drops the half frame: 16537.5 becomes 16537. The second echo at 33074 still
    // lies within the second rendered.
    const int delay = kRate * 375 / 1000;
    EXPECT_NEAR(out[0], 0.75f, 1e-4f) << "the dry signal";
    EXPECT_EQ(peak(out, 1, delay), 0.0f);
    // About 0.378 here, and about 0.158 for the second echo.
    EXPECT_NEAR(out[delay], 0.75f * 128.0f / 254.0f, 1e-3f) << "the first echo at 375 ms";
    EXPECT_NEAR(out[2 * delay], 0.75f * 128.0f / 254.0f * 0.95f * 112.0f / 254.0f, 1e-3f) << "fed back";
}
} // namespace
