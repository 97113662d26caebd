// The command a user typed: a note shorter than the host's block, through quarnel-host.exe and
// the built instrument with the demo synth chosen in its editor. It must be heard.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ShortNoteThroughHost, ANoteShorterThanTheBlockIsHeardWhereItWasPut)
{
    BuzzSettings settings;
    BuzzInstall buzz;
    ASSERT_TRUE(settings.locked());
    ASSERT_TRUE(buzz.add(buzz.generators(), "DemoSynth.dll", "DemoSynth.dll"));
    ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    CTempFile out(".wav"), log(".txt");
    std::string arguments = "--machine DemoSynth.dll --events \"1000:90 3C 64,3000:80 3C 00\" --block 4096 "
                            "--seconds 1 --out \"" + out.path() + "\" \"" + binaryPath("OrvaleVst.dll") + "\"";
    ASSERT_EQ(runProgram(arguments, log.path()), 0);
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_GE(audio.left.size(), 4096u);
    float before = 0.0f, during = 0.0f;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        float level = std::fabs(audio.left[i]);
        if (i < 1000)
            before = level > before ? level : before;
        else if (i < 3000)
            during = level > during ? level : during;
    }
    EXPECT_EQ(before, 0.0f) << "nothing before the note's frame";
    EXPECT_GT(during, 0.1f) << "the note sounds between its on and off";
}
