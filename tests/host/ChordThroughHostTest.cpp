// A chord through quarnel-host.exe and the built instrument, from a saved state that a tool
// wrote with four voices: the generator's tracks each play a note of it. The same state
// without the voices plays the last note alone, as one voice always did.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "ToneStrength.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
void appendWord(std::vector<char> &bytes, int32_t word)
{
    char raw[4];
    std::memcpy(raw, &word, sizeof(raw));
    bytes.insert(bytes.end(), raw, raw + 4);
}

// The six-word header naming the machine with no areas, and the trailing area with `voices`
// and no data of the machine's own.
std::vector<char> stateWithVoices(const char *dll, int voices)
{
    std::vector<char> bytes;
    int32_t length = (int32_t)std::strlen(dll) + 1;
    for (int32_t word : {12, length, 0, 0, 0, 0})
        appendWord(bytes, word);
    bytes.insert(bytes.end(), dll, dll + length);
    for (int32_t word : {0x54414451, 1, 8, voices, 0})
        appendWord(bytes, word);
    return bytes;
}

std::vector<float> renderChord(int voices)
{
    CTempFile state(".bin"), out(".wav"), log(".txt");
    std::vector<char> bytes = stateWithVoices("PolyTracksGen.dll", voices);
    std::ofstream(state.path(), std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    std::string arguments = "--load-chunk \"" + state.path() +
                            "\" --events \"0:90 3C 64,0:90 40 64,0:90 43 64,0:90 48 64\" --seconds 1 --out \"" +
                            out.path() + "\" \"" + binaryPath("OrvaleVst.dll") + "\"";
    EXPECT_EQ(runProgram(arguments, log.path()), 0);
    WavAudio audio;
    std::string error;
    EXPECT_TRUE(readWavFile(out.path(), audio, error)) << error;
    return audio.left;
}
} // namespace

TEST(ChordThroughHost, FourVoicesPlayTheChordOneVoiceItsLastNote)
{
    BuzzSettings settings;
    BuzzInstall buzz;
    ASSERT_TRUE(settings.locked());
    ASSERT_TRUE(buzz.add(buzz.generators(), "PolyTracksGen.dll", "PolyTracksGen.dll"));
    ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    const int chord[] = {60, 64, 67, 72};

    std::vector<float> four = renderChord(4);
    ASSERT_GE(four.size(), 44100u);
    for (int note : chord)
        EXPECT_GT(strengthAt(four, machinePitchOf(note)), 0.05f) << "four voices, note " << note;

    std::vector<float> one = renderChord(1);
    ASSERT_GE(one.size(), 44100u);
    EXPECT_GT(strengthAt(one, machinePitchOf(72)), 0.05f) << "one voice plays the last note";
    for (int note : {60, 64, 67})
        EXPECT_LT(strengthAt(one, machinePitchOf(note)), 0.01f) << "one voice, note " << note;
}
