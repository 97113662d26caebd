// Renders through the built plug-ins with no machine loaded: the effect passes its input
// through, the instrument is silent but gets every event. Run through the command's own code
// and through quarnel-host.exe.
#include "HostCommand.h"
#include "HostProgram.h"
#include "MidiBytes.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "WavReader.h"
#include "WavWriter.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace
{
// What one run of the command gave. The error text comes from parsing if that failed, otherwise
// from the run itself.
struct CommandResult
{
    int exitCode;
    std::string report, error;
};

// Runs the command inside the test process, by the same two steps of parsing and running, so that
// tests can read the report and the error apart from each other.
CommandResult runCommand(std::vector<std::string> args)
{
    std::vector<const char *> argv = {"quarnel-host"};
    // The loop variable must stay a reference: argv keeps pointers into the strings of args, and a
    // copy would be gone at the end of each round.
    for (const std::string &arg : args)
        argv.push_back(arg.c_str());
    HostCommand command;
    // Starts at 2, the code for a bad command line, which is what remains when parsing fails and
    // the command isn't run.
    CommandResult result = {2, "", ""};
    if (parseHostCommand((int)argv.size(), argv.data(), command, result.error))
        result.exitCode = runHostCommand(command, result.report, result.error);
    return result;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Tone stands for the host's input unchanged, sample for sample, and Silence for exact zeros.
enum class Output
{
    Tone,
    Silence,
};

struct RenderCase
{
    const char *name;
    const char *dll;
    std::vector<std::string> options;
    Output output;
    // The plug-in function the report must name, which shows that the options really chose that
    // way of processing.
    const char *call;
};

class CommandRender : public ::testing::TestWithParam<RenderCase>
{
};

// Must be the same frequency as the 997 written out in the option strings, because the output is
// compared with a tone made from this value.
const double kToneHz = 997.0;

// The effect must give back the tone it was fed, while the accumulating and the instrument cases
// must give zeros for the same input. Both channels are checked, since the tone goes to both.
TEST_P(CommandRender, WritesWhatThePluginGives)
{
    const RenderCase &test = GetParam();
    CTempFile out(".wav");
    std::vector<std::string> args = test.options;
    args.insert(args.end(), {"--input-tone", "997", "--seconds", "0.5", "--out", out.path(), binaryPath(test.dll)});
    CommandResult result = runCommand(args);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    // The semicolon is part of the search, because "through process" alone would also be found in
    // "through processReplacing".
    EXPECT_TRUE(contains(result.report, std::string("through ") + test.call + ";")) << result.report;
    // Half a second at 44100 Hz is 22050 frames.
    EXPECT_TRUE(contains(result.report, "wrote " + out.path() + ": 2 channels, 32-bit float, 44100 Hz, 22050 frames"))
        << result.report;

    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 22050u);
    CTestTone tone(kToneHz, 44100.0);
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        // Compared without a tolerance: the file holds 32-bit floats and the samples pass through
        // unchanged, so there is no rounding to allow for.
        float expected = test.output == Output::Tone ? tone.sampleAt((int64_t)i) : 0.0f;
        ASSERT_EQ(audio.left[i], expected) << "frame " << i;
        ASSERT_EQ(audio.right[i], expected) << "frame " << i;
    }
}

// The cases show the defaults too: without an option the effect runs through processReplacing and
// the instrument through process, and --accumulate and --replacing switch them over. The odd block
// size doesn't divide the length: 66 blocks of 333 frames make 21978 of the 22050, which leaves 72
// for the last one.
INSTANTIATE_TEST_SUITE_P(
    Deliverables, CommandRender,
    ::testing::Values(RenderCase{"EffectPassesItsInput", "MorvaneVst.dll", {}, Output::Tone, "processReplacing"},
                      RenderCase{"EffectInOddBlocks", "MorvaneVst.dll", {"--block", "333"}, Output::Tone,
                                 "processReplacing"},
                      RenderCase{"EffectAccumulatingAddsNothing", "MorvaneVst.dll", {"--accumulate"}, Output::Silence,
                                 "process"},
                      RenderCase{"InstrumentIsSilent", "OrvaleVst.dll", {"--events", "0:90 3C 64,11025:80 3C 00"},
                                 Output::Silence, "process"},
                      RenderCase{"InstrumentReplacingIsSilent", "OrvaleVst.dll", {"--replacing"}, Output::Silence,
                                 "processReplacing"}),
    [](const ::testing::TestParamInfo<RenderCase> &info) { return std::string(info.param.name); });

TEST(CommandRenderInput, TheEffectPassesAWavFileThenSilence)
{
    const int frames = 3000;
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i)
    {
        // The two channels follow different patterns, with periods of 200 and 7 frames, so swapped
        // channels or a shifted block would show. The values are multiples of 1/128 and 1/16,
        // which a float holds exactly; the left runs from -0.78125 to 0.7734375, the right from
        // -0.25 to 0.125.
        left[i] = (float)((i % 200) - 100) / 128.0f;
        right[i] = -0.25f + (float)(i % 7) / 16.0f;
    }
    CTempFile in(".wav"), out("-out.wav");
    CWavWriter writer;
    std::string error;
    // Float32 keeps the samples as they are; 16-bit output would round them and break the exact
    // comparison below.
    ASSERT_TRUE(writer.open(in.path(), 44100.0, WavSampleFormat::Float32, error));
    ASSERT_TRUE(writer.write(left.data(), right.data(), frames));
    ASSERT_TRUE(writer.close(error));

    // 0.1 s is 4410 frames, more than the 3000 in the file, so the last 1410 frames must be
    // silent.
    CommandResult result =
        runCommand({"--input", in.path(), "--seconds", "0.1", "--out", out.path(), binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    WavAudio audio;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 4410u);
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        ASSERT_EQ(audio.left[i], i < (size_t)frames ? left[i] : 0.0f) << i;
        ASSERT_EQ(audio.right[i], i < (size_t)frames ? right[i] : 0.0f) << i;
    }
}

// The 3.007 s expected at 50 % is what blocks of 512 frames give. Half of 264600 is frame 132300,
// which lies in the 259th block, and that block ends at frame 132608, or 3.007 s.
TEST(CommandRenderProgress, ALongRenderSaysEachTenth)
{
    CommandResult result = runCommand({"--input-tone", "997", "--seconds", "6", binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "rendering 264600 frames (6.000 s)\n")) << result.report;
    // Runs from 10 to 90 %. The end has no tenth of its own, as the check after the loop shows.
    for (int tenth = 1; tenth < 10; ++tenth)
        EXPECT_TRUE(contains(result.report, "rendering: " + std::to_string(tenth * 10) + " % (")) << result.report;
    // Said at the end of the block that passes the tenth.
    EXPECT_TRUE(contains(result.report, "rendering: 50 % (3.007 s of 6.000 s)")) << result.report;
    EXPECT_FALSE(contains(result.report, "rendering: 100 %")) << result.report;
}

TEST(CommandRenderProgress, AShortRenderSaysNoTenths)
{
    CommandResult result = runCommand({"--input-tone", "997", "--seconds", "2", binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    // The colon matters: the line that announces the render says "rendering" followed by the frame
    // count, so it isn't taken for a progress line.
    EXPECT_FALSE(contains(result.report, "rendering: ")) << result.report;
}

// Writes a file with a constant level in each channel, for tests where only its length and rate
// count. The chain stops at the first step that fails, and the caller gets false without the
// error's text.
bool writeInputFile(const CTempFile &file, double rate, int frames)
{
    CWavWriter writer;
    std::string error;
    std::vector<float> left(frames, 0.25f), right(frames, -0.25f);
    return writer.open(file.path(), rate, WavSampleFormat::Float32, error) &&
           writer.write(left.data(), right.data(), frames) && writer.close(error);
}

// An input file sets the length, not the one second after the (absent) last event.
TEST(CommandRenderInput, LastsAsLongAsTheInputFile)
{
    CTempFile in(".wav"), out("-out.wav");
    ASSERT_TRUE(writeInputFile(in, 44100.0, 3000));
    // Neither --seconds nor --events is given, so the file's 3000 frames are the only thing that
    // can set the length.
    CommandResult result = runCommand({"--input", in.path(), "--out", out.path(), binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "rendered 3000 frames")) << result.report;
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    EXPECT_EQ(audio.left.size(), 3000u);
    EXPECT_FALSE(contains(result.report, "warning:")) << result.report;
}

// --seconds is the length of the whole render and isn't added to the input: 44100 frames come out,
// not 47100. The first 3000 are the file and the rest is the tail.
TEST(CommandRenderInput, SecondsGiveATailAfterTheInput)
{
    CTempFile in(".wav"), out("-out.wav");
    ASSERT_TRUE(writeInputFile(in, 44100.0, 3000));
    CommandResult result =
        runCommand({"--input", in.path(), "--seconds", "1", "--out", out.path(), binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "rendered 44100 frames")) << result.report;
}

// The longer of the two lengths wins. The event at frame 5000 needs 5001 frames and one second
// more, 5001 + 44100 = 49101, which is past the end of the 3000-frame input.
TEST(CommandRenderInput, EventsLaterThanTheInputGetTheirSecond)
{
    CTempFile in(".wav");
    ASSERT_TRUE(writeInputFile(in, 44100.0, 3000));
    CommandResult result =
        runCommand({"--input", in.path(), "--events", "5000:90 3C 64", binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "rendered 49101 frames")) << result.report;
}

// A differing rate is no error, and the input isn't resampled: all 4800 frames are rendered one
// for one, so they last about 0.109 s at 44100 Hz instead of 0.1 s. The report must therefore name
// the option that avoids this.
TEST(CommandRenderInput, AnotherSampleRateIsWarnedOf)
{
    CTempFile in(".wav"), out("-out.wav");
    ASSERT_TRUE(writeInputFile(in, 48000.0, 4800));
    CommandResult result = runCommand({"--input", in.path(), "--out", out.path(), binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "warning: " + in.path() + " is at 48000 Hz and the host renders at 44100 Hz"))
        << result.report;
    EXPECT_TRUE(contains(result.report, "--rate 48000")) << result.report;
    EXPECT_TRUE(contains(result.report, "rendered 4800 frames")) << result.report;

    // The same input with the suggested --rate must run without the warning.
    CommandResult matched =
        runCommand({"--rate", "48000", "--input", in.path(), "--out", out.path(), binaryPath("MorvaneVst.dll")});
    ASSERT_EQ(matched.exitCode, 0) << matched.error;
    EXPECT_FALSE(contains(matched.report, "warning:")) << matched.report;
}

// The events are given with the later one first, so the length must come from the latest frame and
// not from the last in the list: 22050 + 1 + 44100 = 66151 frames.
TEST(CommandRenderLength, DefaultsToTheLastEventAndOneSecond)
{
    CTempFile out(".wav");
    CommandResult result = runCommand({"--events", "22050:80 3C 00,0:90 3C 64", "--pcm16", "--out", out.path(),
                                       binaryPath("OrvaleVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "sent 2 events")) << result.report;
    EXPECT_TRUE(contains(result.report, "16-bit PCM, 44100 Hz, 66151 frames")) << result.report;
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    EXPECT_EQ(audio.format, WavSampleFormat::Pcm16);
    EXPECT_EQ(audio.left.size(), 66151u);
}

// One second ends at frame 44100, so the event at 50000 is never reached. An explicit --seconds
// isn't stretched to fit it; the report says how many events were left out.
TEST(CommandRenderLength, EventsAfterTheEndAreCountedNotSent)
{
    CommandResult result =
        runCommand({"--events", "10:90 3C 64,50000:80 3C 00", "--seconds", "1", binaryPath("OrvaleVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "sent 1 events (1 more fall after the end")) << result.report;
    EXPECT_FALSE(contains(result.report, "wrote")) << "no --out, no file";
}

TEST(CommandRenderMidi, PlaysAMidiFileIntoTheInstrument)
{
    CTempFile midi(".mid"), out(".wav");
    // The tempo stands in a track of its own and must hold for the notes in the other one. With
    // 480 ticks to a quarter of 250000 microseconds, tick 960 is 0.5 s, frame 22050. The second
    // note event has no status byte, so the reader must reuse 0x90; its velocity of 0 ends the
    // note.
    ASSERT_TRUE(midi.write(midiFile(1, 480,
                                    {tempoEvent(0, 250000) + endOfTrack(),
                                     trackEvent(0, {0x90, 0x3C, 0x64}) + trackEvent(960, {0x3C, 0x00}) + endOfTrack()})));
    // The event on the command line is added to those of the file: two note events and this one
    // make the three sent. The tempo and the end of track aren't counted.
    CommandResult result =
        runCommand({"--midi", midi.path(), "--events", "100:B0 07 64", "--out", out.path(), binaryPath("OrvaleVst.dll")});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.report, "sent 3 events")) << result.report;
    // Two quarters at 240 BPM end at frame 22050.
    EXPECT_TRUE(contains(result.report, "66151 frames")) << result.report;
}

struct FailingCase
{
    const char *name;
    // BROKEN and OUT are replaced by the paths of temporary files, and an argument containing .dll
    // goes through binaryPath. Others are passed on as written.
    std::vector<std::string> args;
    int exitCode;
    const char *error;
};

class CommandFails : public ::testing::TestWithParam<FailingCase>
{
};

// Inputs are checked before the plug-in loads, so a bad one leaves no output file behind.
TEST_P(CommandFails, WithTheExitCodeAndNoFile)
{
    CTempFile out(".wav"), broken(".mid");
    // A note-on whose velocity is missing: the track ends after the key number, in the middle of
    // the message.
    ASSERT_TRUE(broken.write(midiFile(0, 96, {trackEvent(0, {0x90, 0x3C})})));
    std::vector<std::string> args;
    // Takes a copy of each argument, since it is rewritten here and the parameter is const.
    for (std::string arg : GetParam().args)
    {
        if (arg == "BROKEN")
            arg = broken.path();
        else if (arg == "OUT")
            arg = out.path();
        else if (arg.find(".dll") != std::string::npos)
            arg = binaryPath(arg.c_str());
        args.push_back(arg);
    }
    CommandResult result = runCommand(args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_TRUE(contains(result.error, GetParam().error)) << result.error;
    EXPECT_TRUE(out.read().empty()) << "no WAV file was written";
}

// Code 2 is for what can be told from the command line and its input files, code 1 for a plug-in
// that won't load. Events are counted from one in messages, so the 5 without bytes is event 2.
// EventTooLateForAWav gives no --seconds, which makes the length follow from the event; a WAV
// file's sizes are 32-bit numbers and can't hold either of the two long renders.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandFails,
    ::testing::Values(
        FailingCase{"BrokenMidiFile", {"--midi", "BROKEN", "--out", "OUT", "OrvaleVst.dll"}, 2, "inside a channel"},
        FailingCase{"MissingMidiFile", {"--midi", "Z:\\none.mid", "--out", "OUT", "OrvaleVst.dll"}, 2, "cannot open"},
        FailingCase{"BadEvents", {"--events", "0:90 3C 64,5", "--out", "OUT", "OrvaleVst.dll"}, 2, "event 2"},
        FailingCase{"MissingInputFile", {"--input", "Z:\\none.wav", "--out", "OUT", "MorvaneVst.dll"}, 2, "cannot open"},
        FailingCase{"TooLongForAWav", {"--seconds", "9999999", "--out", "OUT", "MorvaneVst.dll"}, 2,
                    "more than a WAV file holds"},
        FailingCase{"EventTooLateForAWav", {"--events", "1000000000000:90 3C 64", "--out", "OUT", "OrvaleVst.dll"}, 2,
                    "more than a WAV file holds"},
        FailingCase{"NoSuchPlugin", {"--out", "OUT", "Z:\\none.dll"}, 1, "cannot load"},
        FailingCase{"MachineWithAFolder", {"--machine", "Gear/DemoSynth", "OrvaleVst.dll"}, 2, "without a folder"},
        FailingCase{"UnknownOption", {"--frobnicate", "OrvaleVst.dll"}, 2, "unknown option"}),
    [](const ::testing::TestParamInfo<FailingCase> &info) { return std::string(info.param.name); });

// Goes through the real program once for what the tests above check in process: the exit code, the
// printed report and the samples in the file.
TEST(HostProgram, RendersTheEffectToAWavFile)
{
    CTempFile out(".wav"), printed(".txt");
    std::string arguments = "--input-tone 997 --seconds 0.1 --events \"0:90 3C 64\" --out \"" + out.path() + "\" \"" +
                            binaryPath("MorvaneVst.dll") + "\"";
    ASSERT_EQ(runProgram(arguments, printed.path()), 0);
    std::vector<uint8_t> text = printed.read();
    std::string report(text.begin(), text.end());
    EXPECT_TRUE(contains(report, "product: Morvane VST")) << report;
    EXPECT_TRUE(contains(report, "sent 1 events")) << report;
    EXPECT_TRUE(contains(report, "wrote " + out.path())) << report;
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(out.path(), audio, error)) << error;
    ASSERT_EQ(audio.left.size(), 4410u);
    CTestTone tone(kToneHz, 44100.0);
    for (size_t i = 0; i < audio.left.size(); ++i)
        ASSERT_EQ(audio.right[i], tone.sampleAt((int64_t)i)) << i;
}

std::string printedBy(const CTempFile &printed)
{
    std::vector<uint8_t> text = printed.read();
    return std::string(text.begin(), text.end());
}

// A bad command line gets the reason and one line pointing at --help, not the whole usage.
TEST(HostProgram, ExitsWithTwoOnABadCommandLine)
{
    CTempFile printed(".txt");
    // A block size of 0 is refused while the options are read, so the message names the option and
    // its value.
    EXPECT_EQ(runProgram("--block 0 \"" + binaryPath("MorvaneVst.dll") + "\"", printed.path()), 2);
    std::string report = printedBy(printed);
    EXPECT_TRUE(contains(report, "--block 0: expected")) << report;
    EXPECT_TRUE(contains(report, "Try 'quarnel-host --help'")) << report;
    EXPECT_FALSE(contains(report, "usage: quarnel-host")) << report;
}

TEST(HostProgram, PrintsTheUsageForHelpAndTheVersion)
{
    for (const char *option : {"--help", "-h"})
    {
        // A new file for each option, so the text printed for --help can't satisfy the checks for
        // -h.
        CTempFile printed(".txt");
        EXPECT_EQ(runProgram(option, printed.path()), 0) << option;
        std::string report = printedBy(printed);
        EXPECT_TRUE(contains(report, "usage: quarnel-host")) << report;
        EXPECT_TRUE(contains(report, "Exit codes: 0 done; 1 ")) << report;
        EXPECT_TRUE(contains(report, "--buzz-path DIR")) << report;
    }
    CTempFile printed(".txt");
    EXPECT_EQ(runProgram("--version", printed.path()), 0);
    // The version is joined to the text as a neighbouring string literal, so QUARNEL_VERSION must
    // be defined as a quoted string.
    EXPECT_TRUE(contains(printedBy(printed), "quarnel-host " QUARNEL_VERSION)) << printedBy(printed);
}

// Values may be joined to their option with an equals sign, and after the double dash the next
// argument is the plug-in. The quotes stand in the middle of --out=, where Windows argument
// parsing drops them and keeps the path as part of one argument.
TEST(HostProgram, TakesJoinedValuesAndADoubleDash)
{
    CTempFile out(".wav"), printed(".txt");
    ASSERT_EQ(runProgram("--input-tone=997 --seconds=0.1 --out=\"" + out.path() + "\" -- \"" +
                             binaryPath("MorvaneVst.dll") + "\"",
                         printed.path()),
              0)
        << printedBy(printed);
    EXPECT_TRUE(contains(printedBy(printed), "wrote " + out.path() + ": 2 channels, 32-bit float, 44100 Hz, 4410 frames"))
        << printedBy(printed);
}

// Each step is said as it ends, in order, so that the last line tells where a crash happened.
TEST(HostProgram, SaysEachStepInOrder)
{
    CTempFile out(".wav"), printed(".txt");
    // 0.2 s at 44100 Hz gives the 8820 frames named in the steps below.
    ASSERT_EQ(runProgram("--input-tone 997 --seconds 0.2 --out \"" + out.path() + "\" \"" +
                             binaryPath("MorvaneVst.dll") + "\"",
                         printed.path()),
              0);
    const std::string report = printedBy(printed);
    const char *steps[] = {"loading ", "plug-in: ", "product: Morvane VST", "rendering 8820 frames (0.200 s)",
                           "rendered 8820 frames", "wrote "};
    // Each search starts where the previous step was found, so a step printed too early isn't seen
    // and the assertion fails. With "rendered" printed before "rendering", for example, the search
    // for "rendered" would begin behind it and find nothing.
    size_t at = 0;
    for (const char *step : steps)
    {
        size_t found = report.find(step, at);
        ASSERT_NE(found, std::string::npos) << "\"" << step << "\" after the steps before it in:\n" << report;
        at = found;
    }
}
} // namespace
