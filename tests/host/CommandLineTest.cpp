// The options of quarnel-host, parsed without running anything.
#include "HostBitness.h"
#include "HostCommand.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Hands argument lists to parseHostCommand and checks the HostCommand it fills or the error text
// it gives. The accepted and the refused command lines stand in two tables, each driving one
// parameterised test that goes through parse(), which puts the program name in front so that a row
// lists only what follows it. An accepted row carries a predicate over the parsed command and the
// expected answer of wantsRender; a refused row carries a piece of the message. The sweep tests at
// the end stand apart, one of them because its outcome depends on the bitness of the host.
bool parse(std::vector<const char *> args, HostCommand &command, std::string &error)
{
    // args is the function's own copy, so the insertion leaves the table row it came from
    // unchanged.
    args.insert(args.begin(), "quarnel-host");
    // The count includes the program name, so {"p.dll"} arrives as two arguments. Unlike the argv
    // of main, the array has no null pointer after its last element, so the parser has to stop by
    // the count.
    return parseHostCommand((int)args.size(), args.data(), command, error);
}

// One command line that must be accepted, with what has to be true of the result.
struct GoodCommandCase
{
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of characters GoogleTest accepts in a name, which rules out spaces and dashes.
    const char *name;
    std::vector<const char *> args;
    // A predicate instead of a whole expected command, so a row looks only at the fields its
    // options touch. When it returns false the test does not tell which field differed, only which
    // row.
    std::function<bool(const HostCommand &)> holds;
    // The expected answer of wantsRender for the parsed command, kept apart from the predicate so
    // that every row has to state it.
    bool renders;
};

class CommandLineReads : public ::testing::TestWithParam<GoodCommandCase>
{
};

TEST_P(CommandLineReads, TheOptions)
{
    HostCommand command;
    std::string error;
    // Stops here on a refusal, since the predicate would otherwise judge a command that was never
    // completely parsed.
    ASSERT_TRUE(parse(GetParam().args, command, error)) << error;
    EXPECT_TRUE(GetParam().holds(command));
    EXPECT_EQ(wantsRender(command), GetParam().renders);
}

// The generator at the end turns each row's name into the test's suffix, giving for example
// Commands/CommandLineReads.TheOptions/IdentityOnly, so one row can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineReads,
    ::testing::Values(
        GoodCommandCase{"IdentityOnly", {"p.dll"},
                        [](const HostCommand &c) {
                            // These are the values left when no option is given. Negative seconds
                            // stand for no length given: they differ from an explicit 0, which
                            // LengthAloneRenders expects to ask for a render, and cannot be typed,
                            // since -1 is refused in the other table.
                            return c.pluginPath == "p.dll" && c.call == ProcessCall::Auto &&
                                   c.format == WavSampleFormat::Float32 && c.seconds < 0;
                        },
                        false},
        GoodCommandCase{"HostAnswers",
                        {"--vst-version", "0", "--no-time-info", "--tempo", "93.5", "--ticks", "8", "--rate", "48000",
                         "--block", "64", "p.dll"},
                        [](const HostCommand &c) {
                            // Exact comparison is sound here because 93.5 and 48000 have exact
                            // binary representations. Settings alone do not ask for a render,
                            // hence the false below.
                            return c.settings.vstVersion == 0 && !c.settings.provideTimeInfo &&
                                   c.settings.tempo == 93.5 && c.settings.ticksPerBeat == 8 &&
                                   c.settings.sampleRate == 48000.0f && c.settings.blockSize == 64;
                        },
                        false},
        GoodCommandCase{"EventsRepeat", {"--events", "0:90 3C 64", "p.dll", "--events", "9:80 3C 00"},
                        [](const HostCommand &c) {
                            // The plug-in stands between the two options, so options after it must
                            // still be read, and the vector comparison also demands that the
                            // events keep their order.
                            return c.eventTexts == std::vector<std::string>{"0:90 3C 64", "9:80 3C 00"};
                        },
                        true},
        GoodCommandCase{"Rendering",
                        {"--midi", "a.mid", "--out", "o.wav", "--seconds", "2.5", "--accumulate", "--pcm16", "p.dll"},
                        [](const HostCommand &c) {
                            return c.midiPath == "a.mid" && c.outPath == "o.wav" && c.seconds == 2.5 &&
                                   c.call == ProcessCall::Accumulating && c.format == WavSampleFormat::Pcm16;
                        },
                        true},
        GoodCommandCase{"LengthAloneRenders", {"--seconds", "0", "p.dll"},
                        [](const HostCommand &c) { return c.seconds == 0.0; }, true},
        GoodCommandCase{"Inputs", {"--replacing", "--input-tone", "440", "p.dll"},
                        [](const HostCommand &c) { return c.toneHz == 440.0 && c.call == ProcessCall::Replacing; },
                        false},
        GoodCommandCase{"InputFile", {"--input", "in.wav", "p.dll"},
                        [](const HostCommand &c) { return c.inputPath == "in.wav"; }, false},
        GoodCommandCase{"HelpNeedsNoPlugin", {"--help"}, [](const HostCommand &c) { return c.help; }, false},
        GoodCommandCase{"SweepNeedsNoPlugin", {"--sweep", "C:\\Buzz\\Gear"},
                        [](const HostCommand &c) {
                            // Nothing but the folder is given, so the report name and the 30
                            // seconds are defaults; a change to either default has to be made here
                            // too.
                            return c.sweepFolder == "C:\\Buzz\\Gear" && c.pluginPath.empty() &&
                                   c.instrumentPath.empty() && c.effectPath.empty() &&
                                   c.reportPath == "quarnel-sweep.html" && c.timeLimitSeconds == 30.0;
                        },
                        false},
        GoodCommandCase{"SweepWithItsOptions",
                        {"--sweep", "G", "--instrument", "i.dll", "--effect", "e.dll", "--report", "r.html",
                         "--time-limit", "4.5", "--seconds", "0.2"},
                        [](const HostCommand &c) {
                            // The 0.2 has no exact binary form, so this equality needs the parser
                            // to round the text to the same double as the compiler does. The row
                            // expects a render because --seconds is given, even though the command
                            // is a sweep.
                            return c.instrumentPath == "i.dll" && c.effectPath == "e.dll" && c.reportPath == "r.html" &&
                                   c.timeLimitSeconds == 4.5 && c.seconds == 0.2;
                        },
                        true},
        GoodCommandCase{"SweepChild", {"--sweep-machine", "Synth.dll", "p.dll"},
                        [](const HostCommand &c) {
                            return c.sweepMachine == "Synth.dll" && c.pluginPath == "p.dll" && c.sweepDsplib.empty();
                        },
                        false},
        GoodCommandCase{"ShortHelp", {"-h"}, [](const HostCommand &c) { return c.help; }, false},
        GoodCommandCase{"Version", {"--version"}, [](const HostCommand &c) { return c.version; }, false},
        GoodCommandCase{"ValuesJoinedWithEquals",
                        {"--rate=48000", "--seconds=2", "--events=0:90 3C 64", "--out=a=b.wav", "p.dll"},
                        [](const HostCommand &c) {
                            // Only the first equals sign separates option from value:
                            // --out=a=b.wav yields a=b.wav, and the spaces inside the joined event
                            // text survive.
                            return c.settings.sampleRate == 48000.0f && c.seconds == 2.0 &&
                                   c.eventTexts == std::vector<std::string>{"0:90 3C 64"} && c.outPath == "a=b.wav";
                        },
                        true},
        GoodCommandCase{"AfterTheDoubleDashAllIsThePlugin", {"--seconds", "1", "--", "-odd.dll"},
                        [](const HostCommand &c) { return c.pluginPath == "-odd.dll" && c.seconds == 1.0; }, true},
        GoodCommandCase{"BuzzPathWithAPlugin", {"--buzz-path", "C:\\Buzz", "p.dll"},
                        [](const HostCommand &c) { return c.buzzPath == "C:\\Buzz" && c.pluginPath == "p.dll"; },
                        false},
        GoodCommandCase{"BuzzPathAlone", {"--buzz-path=C:\\Buzz"},
                        [](const HostCommand &c) { return c.buzzPath == "C:\\Buzz" && c.pluginPath.empty(); },
                        false}),
    [](const ::testing::TestParamInfo<GoodCommandCase> &info) { return std::string(info.param.name); });

// One command line that must be refused, with the text its error has to contain.
struct BadCommandCase
{
    const char *name;
    std::vector<const char *> args;
    // Searched for as a part of the message, so the wording around it may change without breaking
    // the row.
    const char *error;
};

class CommandLineRefuses : public ::testing::TestWithParam<BadCommandCase>
{
};

TEST_P(CommandLineRefuses, WithAnError)
{
    HostCommand command;
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, command, error));
    // Checks the reason as well as the refusal; a line turned down for some other fault would
    // otherwise pass unnoticed.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineRefuses,
    ::testing::Values(BadCommandCase{"NoPlugin", {"--out", "o.wav"}, "no plug-in"},
                      BadCommandCase{"TwoPlugins", {"a.dll", "b.dll"}, "more than one plug-in"},
                      BadCommandCase{"UnknownOption", {"--chunky", "p.dll"}, "unknown option --chunky"},
                      BadCommandCase{"MissingValue", {"p.dll", "--out"}, "--out needs a value"},
                      BadCommandCase{"BlockZero", {"--block", "0", "p.dll"}, "--block 0: expected"},
                      BadCommandCase{"BlockTooLarge", {"--block", "65537", "p.dll"}, "--block"},
                      BadCommandCase{"BlockNotANumber", {"--block", "12x", "p.dll"}, "--block 12x"},
                      BadCommandCase{"RateTooLow", {"--rate", "10", "p.dll"}, "--rate"},
                      BadCommandCase{"RateNotFinite", {"--rate", "inf", "p.dll"}, "--rate"},
                      BadCommandCase{"NegativeSeconds", {"--seconds", "-1", "p.dll"}, "--seconds"},
                      BadCommandCase{"SecondsNotANumber", {"--seconds", "nan", "p.dll"}, "--seconds"},
                      BadCommandCase{"NegativeTicks", {"--ticks", "-2", "p.dll"}, "--ticks"},
                      BadCommandCase{"BothCalls", {"--accumulate", "--replacing", "p.dll"}, "not both"},
                      BadCommandCase{"ToneAndFile", {"--input", "a.wav", "--input-tone", "440", "p.dll"},
                                     "--input-tone 440"},
                      BadCommandCase{"FileAndTone", {"--input-tone", "440", "--input", "a.wav", "p.dll"}, "--input a.wav"},
                      BadCommandCase{"SweepAndAPlugin", {"--sweep", "G", "p.dll"}, "--sweep takes no plug-in"},
                      BadCommandCase{"SweepAndAMachine", {"--sweep", "G", "--machine", "m.dll"}, "every machine itself"},
                      BadCommandCase{"SweepOfNothing", {"--sweep", ""}, "--sweep : expected a Buzz Gear folder"},
                      BadCommandCase{"NoTimeLimit", {"--sweep", "G", "--time-limit", "0"}, "--time-limit 0"},
                      BadCommandCase{"SweepChildWithAFolder", {"--sweep-machine", "Gear\\m.dll", "p.dll"},
                                     "--sweep-machine"},
                      BadCommandCase{"SweepChildWithoutAPlugin", {"--sweep-machine", "m.dll"}, "no plug-in"},
                      BadCommandCase{"ValueForASwitch", {"--pcm16=yes", "p.dll"}, "--pcm16 takes no value"},
                      BadCommandCase{"UnknownJoinedOption", {"--frob=1", "p.dll"}, "unknown option --frob"},
                      BadCommandCase{"JoinedBadValue", {"--block=0", "p.dll"}, "--block 0: expected"},
                      BadCommandCase{"TwoPluginsAfterTheDoubleDash", {"--", "a.dll", "b.dll"}, "more than one plug-in"},
                      BadCommandCase{"AnEmptyBuzzPath", {"--buzz-path", "", "p.dll"}, "--buzz-path"},
                      BadCommandCase{"SweepAndAChildsDsplib", {"--sweep", "G", "--sweep-dsplib", "d.dll"},
                                     "picks each machine's dsplib.dll itself"},
                      BadCommandCase{"AnEmptyChildsDsplib", {"--sweep-machine", "m.dll", "--sweep-dsplib", "", "p.dll"},
                                     "--sweep-dsplib"}),
    [](const ::testing::TestParamInfo<BadCommandCase> &info) { return std::string(info.param.name); });

// The 32-bit host's sweep runs its machines against the named Buzz folder's dsplib.dll; the
// 64-bit host's machines run in their 32-bit server, which the sweep cannot hand one.
TEST(CommandLineSweep, TakesABuzzPathInTheThirtyTwoBitHostOnly)
{
    HostCommand command;
    std::string error;
    // Kept in a variable instead of asserted, since a refusal is the right result in one of the
    // two builds.
    const bool parsed = parse({"--sweep", "G", "--buzz-path", "C:\\Buzz"}, command, error);
    EXPECT_EQ(parsed, !kHostIs64Bit) << error;
    if (kHostIs64Bit)
    {
        EXPECT_NE(error.find("the 64-bit plug-ins' machines run in their 32-bit server"), std::string::npos) << error;
    }
    else
    {
        // Reached only in the 32-bit build, where the path must arrive unchanged.
        EXPECT_EQ(command.buzzPath, "C:\\Buzz");
    }
}

// The option that --sweep refuses is accepted beside --sweep-machine. The machine is a bare file
// name, as a folder in it is refused, while the library keeps its full path.
TEST(CommandLineSweep, TheChildTakesTheDsplibItIsGiven)
{
    HostCommand command;
    std::string error;
    ASSERT_TRUE(parse({"--sweep-machine", "m.dll", "--sweep-dsplib", "C:\\Buzz\\dsplib.dll", "p.dll"}, command, error))
        << error;
    EXPECT_EQ(command.sweepDsplib, "C:\\Buzz\\dsplib.dll");
    EXPECT_EQ(command.sweepMachine, "m.dll");
}
} // namespace
