// A machine that counts ticks, through quarnel-host.exe and the built instrument: a note of four
// ticks lasts one beat (half a second at 120 BPM), and the machine's tick-synced tremolo turns
// soft halfway through every tick, whatever the host's block size.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// 44.1 kHz at 120 BPM and 4 ticks per beat: tick k starts at the first frame at or after
// k * 5512.5. The record's SamplesPerTick is 5512, so a tick turns soft 2756 frames in.
int tickStart(int tick)
{
    return (int)std::ceil(tick * 5512.5);
}

float expectedLevel(int frame)
{
    constexpr float kLoud = 16000.0f / 32767.0f, kSoft = 8000.0f / 32767.0f;
    if (frame >= tickStart(4))
        return 0.0f;
    int tick = 0;
    while (tickStart(tick + 1) <= frame)
        ++tick;
    return frame - tickStart(tick) < 2756 ? kLoud : kSoft;
}
} // namespace

TEST(TicksThroughHost, ANoteFourTicksLongLastsABeatWithATremoloOnEveryTick)
{
    BuzzSettings settings;
    BuzzInstall buzz;
    ASSERT_TRUE(settings.locked());
    ASSERT_TRUE(buzz.add(buzz.generators(), "TickLengthGen.dll", "TickLengthGen.dll"));
    ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    for (int block : {32, 512, 8192})
    {
        SCOPED_TRACE(block);
        CTempFile out(".wav"), log(".txt");
        std::string arguments = "--machine TickLengthGen.dll --events \"0:90 3C 64\" --block " + std::to_string(block) +
                                " --seconds 1 --out \"" + out.path() + "\" \"" + binaryPath("OrvaleVst.dll") + "\"";
        ASSERT_EQ(runProgram(arguments, log.path()), 0);
        WavAudio audio;
        std::string error;
        ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
        ASSERT_GE(audio.left.size(), 44100u);
        for (int frame = 0; frame < 44100; ++frame)
            ASSERT_NEAR(audio.left[frame], expectedLevel(frame), 0.002f) << "frame " << frame;
    }
}
